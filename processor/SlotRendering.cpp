#include "processor/SlotRendering.h"

#include "processor/FastSine.h"
#include "processor/InstructionSet.h"

#include <algorithm>

namespace sobrel
{
namespace
{
constexpr int runLength = 64;

// What the generator leaves after each sample of a run.
struct GeneratorRun
{
    alignas (16) double phase[runLength];
    alignas (16) float lockLevel[runLength];
    alignas (16) float envelope[runLength];
};

// The heard output of one sample: the sine of the phase at the lock level,
// with the second and third harmonics from sin 2p = 2 sin p cos p and
// sin 3p = sin p (3 - 4 sin^2 p). Silent at lock level 0.
inline float heardSample (double phase, float lockLevel, float harmonicsAmount) noexcept
{
    if (lockLevel == 0.0f)
        return 0.0f;

    const auto sc = sineCosine (phase);
    float s = (float) sc.sine * lockLevel;
    if (harmonicsAmount > 0.0f && s != 0.0f)
    {
        const float h2 = (float) (2.0 * sc.sine * sc.cosine);
        const float h3 = (float) (sc.sine * (3.0 - 4.0 * sc.sine * sc.sine));
        s += (0.5f * h2 + 0.3f * h3) * harmonicsAmount * lockLevel;
    }
    return s;
}

// heardSample for four samples at a time, lane by lane the same steps. The
// four doubles are two registers on the baseline and one inside an AVX
// function; the floats are one register either way.
template <bool harmonics>
__attribute__ ((always_inline)) inline void addHeardQuads (const GeneratorRun& run, int n, float harmonicsAmount,
                                                           float* sum, float* weight) noexcept
{
    using D = lanes::Of<4>::Double;
    using F = lanes::Of<4>::Float;

    for (int i = 0; i + 4 <= n; i += 4)
    {
        D phase, sine, cosine;
        lanes::load (phase, run.phase + i);
        sineCosineLanes<4> (phase, sine, cosine);

        F lock, env, total, weights;
        lanes::load (lock, run.lockLevel + i);
        lanes::load (env, run.envelope + i);
        const F silent {};
        F s = lock != 0.0f ? __builtin_convertvector (sine, F) * lock : silent;

        if (harmonics)
        {
            const F h2 = __builtin_convertvector ((2.0 * sine) * cosine, F);
            const F h3 = __builtin_convertvector (sine * (3.0 - (4.0 * sine) * sine), F);
            const F added = s + ((0.5f * h2 + 0.3f * h3) * harmonicsAmount) * lock;
            s = s != 0.0f ? added : s;
        }

        lanes::load (total, sum + i);
        lanes::load (weights, weight + i);
        lanes::store (sum + i, total + s * env);
        lanes::store (weight + i, weights + env);
    }
}

void addHeardRunBaseline (const GeneratorRun& run, int n, float harmonicsAmount, float* sum, float* weight) noexcept
{
    if (harmonicsAmount > 0.0f)
        addHeardQuads<true> (run, n, harmonicsAmount, sum, weight);
    else
        addHeardQuads<false> (run, n, harmonicsAmount, sum, weight);
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__ ((target ("avx"))) void addHeardRunAvx (const GeneratorRun& run, int n, float harmonicsAmount, float* sum,
                                                      float* weight) noexcept
{
    if (harmonicsAmount > 0.0f)
        addHeardQuads<true> (run, n, harmonicsAmount, sum, weight);
    else
        addHeardQuads<false> (run, n, harmonicsAmount, sum, weight);
}
#endif

void addHeardRun (const GeneratorRun& run, int n, float harmonicsAmount, float* sum, float* weight,
                  [[maybe_unused]] bool allowWide) noexcept
{
#if defined(__x86_64__) || defined(_M_X64)
    if (allowWide && avxAvailable())
        addHeardRunAvx (run, n, harmonicsAmount, sum, weight);
    else
#endif
        addHeardRunBaseline (run, n, harmonicsAmount, sum, weight);

    for (int i = n & ~3; i < n; ++i)
    {
        sum[i] += heardSample (run.phase[i], run.lockLevel[i], harmonicsAmount) * run.envelope[i];
        weight[i] += run.envelope[i];
    }
}

// Nothing heard in the run: the slot adds silence, still weighted, and its
// envelope.
void addSilentRun (const GeneratorRun& run, int n, float* sum, float* weight) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        sum[i] += 0.0f * run.envelope[i];
        weight[i] += run.envelope[i];
    }
}
} // namespace

void renderSlot (GeneratorSlot& slot, const float* low, float harmonicsAmount, float* sum, float* weight, int n,
                 bool allowWide) noexcept
{
    // Local copies, so the filter and generator state stay in registers.
    BandPass bandPass = slot.bandPass;
    SubGenerator generator = slot.generator;
    generator.updateSteps();
    GeneratorRun run;

    for (int start = 0; start < n; start += runLength)
    {
        const int m = std::min (runLength, n - start);
        bool anyHeard = false;
        for (int i = 0; i < m; ++i)
        {
            const float y = bandPass.process (low[start + i]);
            generator.followInput (y);
            anyHeard |= generator.advancePhase (y);
            run.phase[i] = generator.phase;
            run.lockLevel[i] = generator.lockLevel;
            run.envelope[i] = generator.envelope;
        }

        if (anyHeard)
            addHeardRun (run, m, harmonicsAmount, sum + start, weight + start, allowWide);
        else
            addSilentRun (run, m, sum + start, weight + start);
    }

    slot.bandPass = bandPass;
    slot.generator = generator;
}
} // namespace sobrel
