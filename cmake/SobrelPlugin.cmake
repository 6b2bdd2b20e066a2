include(SobrelSources)
include(SobrelAssets)
include(SobrelArithmetic)
include(SobrelSanitizers)

# Identity that hosts store in their projects: never change these codes or the
# LV2 URI once released.
set(SOBREL_COMPANY "Tessal Audio")
set(SOBREL_PRODUCT "Sobrel Subharmonic Synthesizer")
set(SOBREL_MANUFACTURER_CODE Tssl)
set(SOBREL_PLUGIN_CODE Sbrl)
set(SOBREL_LV2_URI "https://tessal.audio/plugins/sobrel")

function(sobrel_add_plugin_target target)
    set(formats VST3 LV2 Standalone)
    if(APPLE)
        list(APPEND formats AU)
    endif()

    juce_add_plugin(${target}
        COMPANY_NAME "${SOBREL_COMPANY}"
        PRODUCT_NAME "${SOBREL_PRODUCT}"
        VERSION "${PROJECT_VERSION}"
        PLUGIN_MANUFACTURER_CODE ${SOBREL_MANUFACTURER_CODE}
        PLUGIN_CODE ${SOBREL_PLUGIN_CODE}
        NEEDS_CURL TRUE
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        COPY_PLUGIN_AFTER_BUILD FALSE
        VST3_CATEGORIES Fx
        AU_MAIN_TYPE kAudioUnitType_Effect
        LV2URI "${SOBREL_LV2_URI}"
        FORMATS ${formats})

    sobrel_collect_sources(sources)
    target_sources(${target} PRIVATE ${sources})

    # Only this file sees the addresses, so changing them rebuilds one file.
    set_source_files_properties("${PROJECT_SOURCE_DIR}/updates/UpdateAddresses.cpp"
        PROPERTIES COMPILE_DEFINITIONS
            "SOBREL_UPDATE_BASE_URL=\"${SOBREL_UPDATE_BASE_URL}\";SOBREL_SITE_URL=\"${SOBREL_SITE_URL}\"")

    sobrel_strict_warnings(${sources})
    sobrel_exact_arithmetic(${sources})
    sobrel_juce_as_system_headers(${target})

    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")

    target_compile_definitions(${target}
        PUBLIC
            # Debian's JUCE ignores the LV2URI argument above.
            JucePlugin_LV2URI="${SOBREL_LV2_URI}"
            JUCE_WEB_BROWSER=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            # Debian strips JUCE's bundled FLAC and Ogg Vorbis.
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_MODAL_LOOPS_PERMITTED=1)

    if(SOBREL_BUILD_TESTS)
        # Tests turn every framework assertion into a failure through the logger.
        target_compile_definitions(${target} PUBLIC JUCE_LOG_ASSERTIONS=1)
    endif()

    # The update check drives libcurl itself (updates/HttpGet.cpp), so that a
    # request can be stopped at once in any stage.
    find_package(CURL 7.87 REQUIRED)

    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_dsp
            juce::juce_gui_extra
            CURL::libcurl
        PUBLIC
            juce::juce_recommended_config_flags)

    sobrel_embed_assets(${target})
    sobrel_sanitize(${target} "${sources}")
endfunction()

# Test and benchmark executables link the shared-code library and see what
# its sources see, without compiling the framework a second time.
function(sobrel_link_shared_code target)
    target_link_libraries(${target} PRIVATE Sobrel)
    target_include_directories(${target} PRIVATE
        "$<TARGET_PROPERTY:Sobrel,INCLUDE_DIRECTORIES>")
    target_compile_definitions(${target} PRIVATE
        "$<TARGET_PROPERTY:Sobrel,COMPILE_DEFINITIONS>")
    sobrel_juce_as_system_headers(${target})
    target_compile_options(${target} PRIVATE ${SOBREL_WARNING_FLAGS} ${SOBREL_ARITHMETIC_FLAGS})
endfunction()
