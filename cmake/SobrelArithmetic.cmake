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

# For measuring the baseline on a processor that has AVX: the kernels' wide
# arms then run the baseline, as on a processor without AVX.
option(SOBREL_BASELINE_ONLY "Run the engine's kernels on the baseline instruction set even where the processor has AVX" OFF)
if(SOBREL_BASELINE_ONLY)
    set_property(SOURCE "${PROJECT_SOURCE_DIR}/processor/InstructionSet.cpp"
                 APPEND PROPERTY COMPILE_DEFINITIONS SOBREL_BASELINE_ONLY=1)
endif()
