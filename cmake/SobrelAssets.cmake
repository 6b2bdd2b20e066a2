# The panel's images are rendered at build time by our own tool and embedded
# as the resource namespace SobrelAssets; no rendered image is committed.
# juce_add_binary_data wants its files at configure time, so the framework's
# binary-data tool is driven here directly.

set(SOBREL_ASSET_TOOL_DIR "${CMAKE_CURRENT_LIST_DIR}/../tools/asset-render")

function(sobrel_asset_file_names out_var)
    set(names)
    foreach(k RANGE 0 90)
        string(LENGTH "${k}" len)
        math(EXPR pad "3 - ${len}")
        string(REPEAT "0" ${pad} zeros)
        list(APPEND names "knob_hero_${zeros}${k}.png")
    endforeach()
    foreach(k RANGE 0 60)
        string(LENGTH "${k}" len)
        math(EXPR pad "3 - ${len}")
        string(REPEAT "0" ${pad} zeros)
        list(APPEND names "knob_small_${zeros}${k}.png")
    endforeach()
    list(APPEND names toggle_up.png toggle_down.png jewel_lit.png jewel_off.png
                      button_presets_up.png button_presets_down.png
                      button_solo_up.png button_solo_down.png button_solo_lit.png)
    set(${out_var} ${names} PARENT_SCOPE)
endfunction()

function(sobrel_add_asset_renderer)
    if(TARGET sobrel_asset_renderer)
        return()
    endif()
    set(sources
        "${SOBREL_ASSET_TOOL_DIR}/Main.cpp"
        "${SOBREL_ASSET_TOOL_DIR}/KnobArt.cpp"
        "${SOBREL_ASSET_TOOL_DIR}/ToggleArt.cpp"
        "${SOBREL_ASSET_TOOL_DIR}/JewelArt.cpp"
        "${SOBREL_ASSET_TOOL_DIR}/KeyArt.cpp")
    juce_add_console_app(sobrel_asset_renderer PRODUCT_NAME "Sobrel Asset Renderer")
    target_sources(sobrel_asset_renderer PRIVATE ${sources})
    sobrel_strict_warnings(${sources})
    sobrel_juce_as_system_headers(sobrel_asset_renderer)
    # The shading runs per sample; keep it quick even in a Debug tree.
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS -O2)
    target_compile_definitions(sobrel_asset_renderer PRIVATE
        JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_DISPLAY_SPLASH_SCREEN=0)
    target_link_libraries(sobrel_asset_renderer PRIVATE
        juce::juce_graphics
        juce::juce_recommended_config_flags)
endfunction()

# A second tree of the same sources (the sanitizer tree) can take the images
# another tree has already rendered and embedded instead of building the
# renderer and rendering them again. That tree must be built first.
set(SOBREL_ASSETS_FROM "" CACHE PATH
    "A build tree of these sources whose embedded panel images to link (empty: render them here)")

function(sobrel_link_assets_from tree target)
    set(code_dir "${tree}/sobrel_assets/code")
    if(NOT EXISTS "${code_dir}/SobrelAssets.h")
        message(FATAL_ERROR "SOBREL_ASSETS_FROM: ${tree} has not embedded the panel images yet")
    endif()
    add_library(SobrelAssets STATIC IMPORTED)
    set_target_properties(SobrelAssets PROPERTIES
        IMPORTED_LOCATION "${tree}/${CMAKE_STATIC_LIBRARY_PREFIX}SobrelAssets${CMAKE_STATIC_LIBRARY_SUFFIX}"
        INTERFACE_INCLUDE_DIRECTORIES "${code_dir}")
    target_link_libraries(${target} PUBLIC SobrelAssets)
    target_include_directories(${target} PUBLIC "${code_dir}")
endfunction()

# Renders the images, embeds them as SobrelAssets and links them into target.
function(sobrel_embed_assets target)
    if(SOBREL_ASSETS_FROM)
        sobrel_link_assets_from("${SOBREL_ASSETS_FROM}" ${target})
        return()
    endif()

    sobrel_add_asset_renderer()

    set(root "${CMAKE_BINARY_DIR}/sobrel_assets")
    set(png_dir "${root}/png")
    set(code_dir "${root}/code")
    file(MAKE_DIRECTORY "${png_dir}" "${code_dir}")

    sobrel_asset_file_names(names)
    set(pngs)
    set(list_text "")
    foreach(name IN LISTS names)
        list(APPEND pngs "${png_dir}/${name}")
        string(APPEND list_text "${png_dir}/${name}\n")
    endforeach()
    set(input_list "${root}/input_file_list")
    file(CONFIGURE OUTPUT "${input_list}" CONTENT "${list_text}")

    add_custom_command(OUTPUT ${pngs}
        COMMAND sobrel_asset_renderer "${png_dir}"
        DEPENDS sobrel_asset_renderer
        COMMENT "Rendering the panel images"
        VERBATIM)

    list(LENGTH names count)
    set(code)
    foreach(index RANGE 1 ${count})
        list(APPEND code "${code_dir}/BinaryData${index}.cpp")
    endforeach()
    list(APPEND code "${code_dir}/SobrelAssets.h")

    add_custom_command(OUTPUT ${code}
        COMMAND juce::juceaide binarydata SobrelAssets SobrelAssets.h "${code_dir}" "${input_list}"
        DEPENDS ${pngs} "${input_list}"
        COMMENT "Embedding the panel images"
        VERBATIM)

    add_library(SobrelAssets STATIC ${code})
    target_compile_features(SobrelAssets PRIVATE cxx_std_17)
    # The VST3 and LV2 are shared objects that take the images in with the editor.
    set_target_properties(SobrelAssets PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(SobrelAssets INTERFACE "${code_dir}")

    target_link_libraries(${target} PUBLIC SobrelAssets)
    # Tests see the shared code's include directories through its property.
    target_include_directories(${target} PUBLIC "${code_dir}")
endfunction()

# A look at the artwork without a host: `cmake --build <tree> --target
# panel_preview` writes the images, a contact sheet, the painted plate and the
# real editor at 1000, 1160 (1x and 2x) and 1740 wide to <tree>/panel-preview.
function(sobrel_add_panel_preview)
    set(source "${SOBREL_ASSET_TOOL_DIR}/../panel-preview/Main.cpp")
    sobrel_add_asset_renderer()
    add_executable(sobrel_panel_preview "${source}")
    sobrel_link_shared_code(sobrel_panel_preview)
    set(folder "${CMAKE_BINARY_DIR}/panel-preview")
    add_custom_target(panel_preview
        COMMAND sobrel_asset_renderer "${folder}/images" --sheet
        COMMAND sobrel_panel_preview "${folder}"
        COMMENT "Writing the panel preview to ${folder}"
        VERBATIM)
endfunction()
