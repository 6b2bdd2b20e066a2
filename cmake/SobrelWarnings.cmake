# Our own sources build with -Wall -Wextra. JUCE's module headers are marked
# as system headers so their warnings do not drown ours; JUCE's own .cpp files
# keep the framework's defaults.
set(SOBREL_WARNING_FLAGS -Wall -Wextra)

function(sobrel_strict_warnings)
    foreach(src IN LISTS ARGN)
        set_property(SOURCE "${src}" APPEND PROPERTY COMPILE_OPTIONS ${SOBREL_WARNING_FLAGS})
    endforeach()
endfunction()

function(sobrel_juce_as_system_headers target)
    target_compile_options(${target} PRIVATE "-isystem${JUCE_MODULES_DIR}")
endfunction()
