/*
 * Probes the processor for AVX once, during static initialisation, and hands every later caller
 * the cached answer.
 */
#include "processor/InstructionSet.h"

namespace sobrel
{
namespace
{
const bool hasAvx = []
{
#if (defined(__x86_64__) || defined(_M_X64)) && ! defined(SOBREL_BASELINE_ONLY)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}();
} // namespace

bool avxAvailable() noexcept
{
    return hasAvx;
}
} // namespace sobrel
