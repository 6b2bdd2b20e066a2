# A tree configured with SOBREL_SANITIZERS=ON builds the shared code and
# everything linked with it under AddressSanitizer (LeakSanitizer included)
# and UndefinedBehaviorSanitizer. Build tools such as the asset renderer stay
# plain: they are not under test.
option(SOBREL_SANITIZERS "Build the shared code and the tests with AddressSanitizer and UBSan" OFF)

# Memory errors are looked for everywhere, the framework's own code included:
# that is where a freed component is usually touched again.
set(SOBREL_ADDRESS_FLAGS -fsanitize=address -fno-omit-frame-pointer)

# Undefined behaviour is looked for in our code and at every call we make;
# the framework's sources are left out, which more than halves the time its
# largest file takes to build with these checks. Without recovery any report
# ends the process with a failure; UBSan would otherwise print and carry on.
set(SOBREL_UNDEFINED_FLAGS -fsanitize=undefined -fno-sanitize-recover=all)

# target: the shared-code library; sources: our own files among its sources.
function(sobrel_sanitize target sources)
    if(NOT SOBREL_SANITIZERS)
        return()
    endif()
    target_compile_options(${target}
        PUBLIC ${SOBREL_ADDRESS_FLAGS}
        INTERFACE ${SOBREL_UNDEFINED_FLAGS})
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS ${SOBREL_UNDEFINED_FLAGS})
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
endfunction()
