#pragma once

#include <array>

namespace sobrel::presets
{
// One factory preset: plain parameter values in the units the parameters
// display, not normalised ones. Presets always switch the chips on and leave
// power, override and solo alone.
struct FactoryPreset
{
    const char* name;
    const char* source;
    const char* genre;
    float blend;
    float detectHz;
    float resonance;
    float clip;
    float outputDb;
};

inline constexpr int numFactoryPresets = 32;

// Rows of one source are contiguous; the presets menu starts a section
// whenever the source changes.
extern const std::array<FactoryPreset, numFactoryPresets> factory;

// Index of the factory row the given plain values are, or -1. Any of the three
// generator chips off means no match; chips 4 to 6 are never looked at.
int matchFactory (float blend, float detectHz, float resonance, float clip, float outputDb,
                  float chip1On, float chip2On, float chip3On) noexcept;
} // namespace sobrel::presets
