#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sobrel::hw
{
// A colour constant that is fixed at compile time, so the panel's colours hold
// their values before any static constructor has run, and that converts to a
// framework colour wherever one is wanted.
struct ArgbColour
{
    juce::uint32 argb;

    juce::Colour colour() const noexcept { return juce::Colour (argb); }
    operator juce::Colour() const noexcept { return colour(); }
};

// The panel's own colours: the brushed plate, its two print colours and the
// black of its recesses and the screen.
struct HwPalette
{
    const char* paletteName;
    ArgbColour plateBase;
    ArgbColour printPrimary;
    ArgbColour printSecondary;
    ArgbColour deepBlack;
    bool darkPlate;

    // Labels, scale ticks and numbers choose their print by style.
    juce::Colour print (bool secondary) const noexcept { return secondary ? printSecondary : printPrimary; }
};

inline constexpr HwPalette paletteA {
    "OBSIDIAN",
    { 0xFF17181B },
    { 0xFFE8E6E0 },
    { 0xFF9B9891 },
    { 0xFF07080A },
    true,
};

// The VU meter's overload zone and its red print.
inline constexpr ArgbColour redPrint { 0xFF9E2418 };
} // namespace sobrel::hw
