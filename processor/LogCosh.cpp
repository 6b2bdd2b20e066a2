/*
 * Runs the logCosh kernel over an array, four lanes per step under an AVX target when the
 * processor has it, else two, with identical bits either way.
 */
#include "processor/LogCosh.h"

#include "processor/InstructionSet.h"

namespace sobrel
{
namespace
{
void logCoshRunPairs (const float* x, double* result, int n) noexcept
{
    for (int i = 0; i < n; i += 2)
        logCoshLanes<2> (x + i, result + i);
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__ ((target ("avx"))) void logCoshRunQuads (const float* x, double* result, int n) noexcept
{
    // With n a multiple of 4, both this loop and the pair loop end exactly at n, leaving no
    // remainder.
    for (int i = 0; i < n; i += 4)
        logCoshLanes<4> (x + i, result + i);
}
#endif
} // namespace

void logCoshRun (const float* x, double* result, int n, [[maybe_unused]] bool allowWide) noexcept
{
#if defined(__x86_64__) || defined(_M_X64)
    if (allowWide && avxAvailable())
    {
        logCoshRunQuads (x, result, n);
        return;
    }
#endif
    logCoshRunPairs (x, result, n);
}
} // namespace sobrel
