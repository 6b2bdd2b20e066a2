#include "processor/FastSine.h"
#include "processor/LogCosh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// The engine's kernels give the same bits at every vector width and the same
// as their scalar forms. A build for a newer processor, where a compiler may
// fuse a multiply and an add into one rounding, must keep them: here the
// four-lane kernels are built for a processor with fused multiply-add and
// held to the scalar forms, built for the baseline. (Optimised even in a debug
// build: only the optimiser fuses.)
#if defined(__x86_64__) || defined(_M_X64)
namespace
{
#define SOBREL_FOR_FMA __attribute__ ((target ("avx,fma"), optimize ("O2")))

SOBREL_FOR_FMA void sinesOnAProcessorWithFma (const double* x, double* sine, double* cosine)
{
    sobrel::lanes::Of<4>::Double v, s, c;
    sobrel::lanes::load (v, x);
    sobrel::sineCosineLanes<4> (v, s, c);
    sobrel::lanes::store (sine, s);
    sobrel::lanes::store (cosine, c);
}

SOBREL_FOR_FMA void logCoshOnAProcessorWithFma (const float* x, double* result)
{
    sobrel::logCoshLanes<4> (x, result);
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (ExactArithmetic, KernelsBuiltForFusedMultiplyAddKeepTheirBits)
{
    __builtin_cpu_init();
    if (! __builtin_cpu_supports ("avx") || ! __builtin_cpu_supports ("fma"))
        GTEST_SKIP() << "this processor has no fused multiply-add to build the kernels for";

    std::mt19937 rng (5);
    std::uniform_real_distribution<double> phase (-0.5, 7.0);
    std::uniform_real_distribution<float> audio (-3.0f, 3.0f);
    int mismatches = 0;
    for (int i = 0; i < 4000; i += 4)
    {
        double x[4], sine[4], cosine[4];
        float y[4];
        double integral[4];
        for (int k = 0; k < 4; ++k)
        {
            x[k] = phase (rng);
            y[k] = audio (rng);
        }
        sinesOnAProcessorWithFma (x, sine, cosine);
        logCoshOnAProcessorWithFma (y, integral);
        for (int k = 0; k < 4; ++k)
        {
            const auto sc = sobrel::sineCosine (x[k]);
            mismatches += sameBits (sine[k], sc.sine) && sameBits (cosine[k], sc.cosine) ? 0 : 1;
            mismatches += sameBits (integral[k], sobrel::logCosh (y[k])) ? 0 : 1;
        }
    }
    EXPECT_EQ (mismatches, 0);
}
#endif
