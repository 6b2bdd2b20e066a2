#include "processor/OutputPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sobrel
{
namespace
{
// Samples per run: the smoother values and the clipper's inputs of a run are
// made first, so the clipper, whose memory is only the previous sample's
// input and integral, can then work through four samples at a time.
constexpr int runLength = 64;

struct RunValues
{
    alignas (16) float blend[runLength];
    alignas (16) float gain[runLength];
    alignas (16) float clipMix[runLength];
    alignas (16) float power[runLength];
    alignas (16) float wet[runLength];
};

void fillSmootherValues (RunValues& v, OutputSmoothers& s, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        v.blend[i] = s.blendCurve.getNextValue();
        v.gain[i] = s.outputGain.getNextValue();
        v.clipMix[i] = s.clipAmount.getNextValue();
        v.power[i] = s.powerFade.getNextValue();
    }
    for (int i = n; i < ((n + 3) & ~3); ++i)
        v.blend[i] = v.gain[i] = v.clipMix[i] = v.power[i] = 0.0f;
}

#if SOBREL_LOGCOSH_SSE
// The power switch for four samples: exactly dry at 0, exactly processed at 1.
inline __m128 crossfade4 (__m128 dry, __m128 processed, __m128 power) noexcept
{
    const __m128 mixed = _mm_add_ps (dry, _mm_mul_ps (_mm_sub_ps (processed, dry), power));
    const __m128 full = _mm_cmpge_ps (power, _mm_set1_ps (1.0f));
    const __m128 off = _mm_cmple_ps (power, _mm_setzero_ps());
    const __m128 r = _mm_or_ps (_mm_and_ps (full, processed), _mm_andnot_ps (full, mixed));
    return _mm_or_ps (_mm_and_ps (off, dry), _mm_andnot_ps (off, r));
}

// One channel of one run. x and F hold the previous sample's clipper input and
// integral at index 0 and this run's from index 1; both are padded to whole
// vectors, the padding is computed and dropped.
void clipChannelRun (const RunValues& v, float* channel, int n, bool solo, bool clipIdle, ClipState& state) noexcept
{
    alignas (16) float dry[runLength];
    alignas (16) float out[runLength];
    float x[runLength + 4];
    double F[runLength + 4];

    std::memcpy (dry, channel, sizeof (float) * (size_t) n);
    const int padded = (n + 3) & ~3;
    std::fill (dry + n, dry + padded, 0.0f);
    std::fill (x + 1 + n, x + 1 + padded, 0.0f);

    x[0] = state.previousInput;
    F[0] = state.previousIntegral;

    for (int i = 0; i < padded; i += 4)
    {
        const __m128 wet = _mm_load_ps (v.wet + i);
        const __m128 xv = solo ? wet : _mm_add_ps (_mm_load_ps (dry + i), wet);
        _mm_storeu_ps (x + 1 + i, xv);
    }

    if (clipIdle)
    {
        // Clip is 0 throughout: the clipper passes x, and its memory is
        // brought up to date once at the chunk's end.
        for (int i = 0; i < padded; i += 4)
        {
            const __m128 d = _mm_load_ps (dry + i);
            const __m128 processed = _mm_mul_ps (_mm_loadu_ps (x + 1 + i), _mm_load_ps (v.gain + i));
            _mm_store_ps (out + i, crossfade4 (d, processed, _mm_load_ps (v.power + i)));
        }
        state.previousInput = x[n];
    }
    else
    {
        logCoshRun (x + 1, F + 1, padded);

        const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const __m128d limit = _mm_set1_pd (clipQuotientThreshold);
        const __m128 zero = _mm_setzero_ps();

        for (int i = 0; i < padded; i += 4)
        {
            // Steps and quotients in double precision, two lanes at a time;
            // the step of two floats is exact there.
            const __m128 xv = _mm_loadu_ps (x + 1 + i);
            const __m128 pv = _mm_loadu_ps (x + i);
            const __m128d d0 = _mm_sub_pd (_mm_cvtps_pd (xv), _mm_cvtps_pd (pv));
            const __m128d d1 = _mm_sub_pd (_mm_cvtps_pd (_mm_movehl_ps (xv, xv)), _mm_cvtps_pd (_mm_movehl_ps (pv, pv)));
            const __m128d q0 = _mm_div_pd (_mm_sub_pd (_mm_loadu_pd (F + 1 + i), _mm_loadu_pd (F + i)), d0);
            const __m128d q1 = _mm_div_pd (_mm_sub_pd (_mm_loadu_pd (F + 3 + i), _mm_loadu_pd (F + 2 + i)), d1);
            __m128 clipped = _mm_movelh_ps (_mm_cvtpd_ps (q0), _mm_cvtpd_ps (q1));

            const int apart = _mm_movemask_pd (_mm_cmpgt_pd (_mm_and_pd (d0, magnitude), limit))
                              | (_mm_movemask_pd (_mm_cmpgt_pd (_mm_and_pd (d1, magnitude), limit)) << 2);
            if (apart != 0xf)
            {
                // Inputs too close for the difference quotient: tanh of their mean.
                alignas (16) float lanes[4];
                _mm_store_ps (lanes, clipped);
                for (int k = 0; k < 4; ++k)
                    if ((apart & (1 << k)) == 0)
                        lanes[k] = std::tanh ((x[i + k] + x[i + k + 1]) * 0.5f);
                clipped = _mm_load_ps (lanes);
            }

            const __m128 clipMix = _mm_load_ps (v.clipMix + i);
            const __m128 mixedClip = _mm_add_ps (xv, _mm_mul_ps (_mm_sub_ps (clipped, xv), clipMix));
            const __m128 clipOn = _mm_cmpgt_ps (clipMix, zero);
            const __m128 shaped = _mm_or_ps (_mm_and_ps (clipOn, mixedClip), _mm_andnot_ps (clipOn, xv));

            const __m128 dv = _mm_load_ps (dry + i);
            const __m128 processed = _mm_mul_ps (shaped, _mm_load_ps (v.gain + i));
            _mm_store_ps (out + i, crossfade4 (dv, processed, _mm_load_ps (v.power + i)));
        }

        state.previousInput = x[n];
        state.previousIntegral = F[n];
    }

    std::memcpy (channel, out, sizeof (float) * (size_t) n);
}

float wetAndPeak (RunValues& v, const float* sub, int n, float peak) noexcept
{
    const int whole = n & ~3;
    const __m128 signMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 peaks = _mm_set1_ps (peak);
    for (int i = 0; i < whole; i += 4)
    {
        const __m128 wet = _mm_mul_ps (_mm_load_ps (v.blend + i), _mm_loadu_ps (sub + i));
        _mm_store_ps (v.wet + i, wet);
        peaks = _mm_max_ps (peaks, _mm_mul_ps (_mm_load_ps (v.power + i), _mm_and_ps (wet, signMask)));
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, peaks);
    peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));

    for (int i = whole; i < n; ++i)
    {
        v.wet[i] = v.blend[i] * sub[i];
        peak = std::max (peak, v.power[i] * std::abs (v.wet[i]));
    }
    for (int i = n; i < ((n + 3) & ~3); ++i)
        v.wet[i] = 0.0f;
    return peak;
}
#else
void clipChannelRun (const RunValues& v, float* channel, int n, bool solo, bool clipIdle, ClipState& state) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float dry = channel[i];
        const float x = solo ? v.wet[i] : dry + v.wet[i];
        float shaped = x;
        if (clipIdle)
            state.previousInput = x;
        else
            shaped = softClip (state, x, v.clipMix[i]);
        channel[i] = crossfade (dry, shaped * v.gain[i], v.power[i]);
    }
}

float wetAndPeak (RunValues& v, const float* sub, int n, float peak) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        v.wet[i] = v.blend[i] * sub[i];
        peak = std::max (peak, v.power[i] * std::abs (v.wet[i]));
    }
    return peak;
}
#endif
} // namespace

float runOutputPass (const float* sub, float* const* channels, int numChannels, int numSamples, bool subSolo,
                     OutputSmoothers smoothers, std::array<ClipState, 2>& clipState) noexcept
{
    // With Clip at 0 for the whole chunk no sample reads the clipper's
    // integral; only the memory at the chunk's end has to be current for when
    // Clip comes up, so the integral is taken once per channel, not per sample.
    const bool clipIdle = ! smoothers.clipAmount.isSmoothing() && smoothers.clipAmount.getCurrentValue() <= 0.0f;
    const bool steady = ! smoothers.blendCurve.isSmoothing() && ! smoothers.outputGain.isSmoothing()
                        && ! smoothers.clipAmount.isSmoothing() && ! smoothers.powerFade.isSmoothing();

    RunValues v;
    if (steady)
        fillSmootherValues (v, smoothers, runLength);

    float peak = 0.0f;
    for (int start = 0; start < numSamples; start += runLength)
    {
        const int n = std::min (runLength, numSamples - start);
        if (! steady)
            fillSmootherValues (v, smoothers, n);

        peak = wetAndPeak (v, sub + start, n, peak);
        for (int c = 0; c < numChannels; ++c)
            clipChannelRun (v, channels[c] + start, n, subSolo, clipIdle, clipState[(size_t) c]);
    }

    if (clipIdle && numSamples > 0)
        for (int c = 0; c < numChannels; ++c)
            clipState[(size_t) c].previousIntegral = logCosh (clipState[(size_t) c].previousInput);

    return peak;
}
} // namespace sobrel
