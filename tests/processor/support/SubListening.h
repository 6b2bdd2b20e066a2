#pragma once

#include "../ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// Listening to the sub alone: a signal through the processor with Blend 1 and
// Sub Solo, and what a listener hears of the result.
namespace sobrel::test
{
constexpr double pi = 3.14159265358979323846;

using Signal = std::function<float (double seconds)>;

// The sub of a signal, played the same on both channels in blocks of 512.
inline std::vector<float> subOf (const Signal& signal, double rate, double seconds, float detect, float resonance = 0.0f)
{
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> input (2, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = signal (i / rate);
        input.setSample (0, i, v);
        input.setSample (1, i, v);
    }

    SobrelAudioProcessor p;
    setParameter (p, "blend", 1.0f);
    setParameter (p, "subSolo", 1.0f);
    setParameter (p, "detect", detect);
    setParameter (p, "resonance", resonance);
    p.prepareToPlay (rate, 512);
    const auto out = processInBlocks (p, input, { 512 });
    return { out.getReadPointer (0), out.getReadPointer (0) + n };
}


// The part of x from `from` to `to` seconds.
inline std::vector<float> stretch (const std::vector<float>& x, double rate, double from, double to)
{
    const auto a = std::min (x.size(), (size_t) (from * rate)), b = std::min (x.size(), (size_t) (to * rate));
    return { x.begin() + (std::ptrdiff_t) a, x.begin() + (std::ptrdiff_t) b };
}

// Over the stretch from `from` to `to` seconds.
inline double rms (const std::vector<float>& x, double rate, double from, double to)
{
    const auto part = stretch (x, rate, from, to);
    return part.empty() ? 0.0 : rms (part.data(), (int) part.size());
}

// The amplitude of the sine at hz in x, over a whole number of its periods.
inline double amplitudeAt (const std::vector<float>& x, double hz, double rate)
{
    const auto n = (size_t) std::floor (std::floor ((double) x.size() * hz / rate) * rate / hz);
    double c = 0.0, s = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double phase = 2.0 * pi * hz * (double) i / rate;
        c += x[i] * std::cos (phase);
        s += x[i] * std::sin (phase);
    }
    return n > 0 ? 2.0 * std::sqrt (c * c + s * s) / (double) n : 0.0;
}

// The share of the power of x that lies in a sine at hz: what a listener
// hears as that one tone.
inline double shareOfPowerAt (const std::vector<float>& x, double hz, double rate)
{
    double c = 0.0, s = 0.0, total = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double phase = 2.0 * pi * hz * (double) i / rate;
        c += x[i] * std::cos (phase);
        s += x[i] * std::sin (phase);
        total += (double) x[i] * (double) x[i];
    }
    const double n = (double) x.size();
    return total > 0.0 ? 2.0 * (c * c + s * s) / (n * total) : 0.0;
}


// Uniform noise between -1 and 1 that is the same for the same instant in
// every render, so a signal with an offset and without it differ by the
// offset alone.
inline float noiseAt (double seconds)
{
    auto z = (std::uint64_t) std::llround (seconds * 1e7) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (float) ((double) (z >> 11) / (double) (1ull << 52) - 1.0);
}

inline float dbfs (double db) { return (float) std::pow (10.0, db / 20.0); }
} // namespace sobrel::test
