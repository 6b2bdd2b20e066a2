# The engine's kernels are written once on vectors of any width and give the
# same bits at every width, and the same as their scalar forms (VectorLanes.h).
# That holds only while no multiply and add are fused into one rounding, which
# a compiler may otherwise do on any processor that has the instruction. Every
# source of ours, and every test and benchmark that compiles the engine's
# headers, builds with contraction off.
set(SOBREL_ARITHMETIC_FLAGS "$<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off>")

function(sobrel_exact_arithmetic)
    foreach(src IN LISTS ARGN)
        set_property(SOURCE "${src}" APPEND PROPERTY COMPILE_OPTIONS ${SOBREL_ARITHMETIC_FLAGS})
    endforeach()
endfunction()

