#pragma once

#include "editor/hw/ScreenGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstring>

namespace sobrel::hw
{
inline constexpr int screenDisplayPoints = 220;
inline constexpr int screenSlots = 3;

// How far a point of the trace (0..1 of the plot's height) must move before
// the trace is worth drawing again.
inline constexpr float traceVisibleChange = 0.002f;

using ScreenTrace = std::array<float, screenDisplayPoints>;

// Two traces the same to the bit: told at less cost than point by point, for
// a quiet screen compares its trace at every refresh.
inline bool sameTrace (const ScreenTrace& a, const ScreenTrace& b) noexcept
{
    return std::memcmp (a.data(), b.data(), sizeof (a)) == 0;
}

// One generator slot as the screen shows it: drawn only while locked on a
// positive frequency.
struct ScreenSlot
{
    bool locked = false;
    float subHz = 0.0f;

    bool operator== (const ScreenSlot& other) const noexcept { return locked == other.locked && subHz == other.subHz; }
    bool operator!= (const ScreenSlot& other) const noexcept { return ! operator== (other); }
};

// Everything the screen draws that can change while it runs. Painting draws
// one of these, and comparing the one last asked for with the next tells
// where the screen has to be drawn again.
struct ScreenPicture
{
    float width = 0.0f, height = 0.0f, scale = 1.0f; // component size and design-unit scale
    ScreenTrace levels {};
    float detectHz = 0.0f;
    bool dragging = false;
    std::array<ScreenSlot, screenSlots> slots {};
    float subLevel = 0.0f;
    float clip = 0.0f;
    juce::String modeText, rightText;
    bool focusRing = false;

    ScreenPlot plot() const noexcept { return screenPlot (width, height, scale); }
    float fontHeight() const noexcept { return 11.0f * scale; }

    // The same in every part: a quick answer for a screen on which nothing
    // moves.
    bool operator== (const ScreenPicture& other) const noexcept
    {
        return width == other.width && height == other.height && scale == other.scale && sameTrace (levels, other.levels)
            && detectHz == other.detectHz && dragging == other.dragging && slots == other.slots
            && subLevel == other.subLevel && clip == other.clip && modeText == other.modeText
            && rightText == other.rightText && focusRing == other.focusRing;
    }
};

// The two below look at every point of a trace and count the points rather
// than stop at the first, so that the compiler compares several at once.

// Some point of the trace stands above a level.
inline bool anyPointAbove (const ScreenTrace& levels, float level) noexcept
{
    int above = 0;

    for (size_t i = 0; i < (size_t) screenDisplayPoints; ++i)
        above += levels[i] > level ? 1 : 0;

    return above > 0;
}

// The trace has moved visibly when a point has.
inline bool traceMovedVisibly (const ScreenTrace& from, const ScreenTrace& to) noexcept
{
    if (sameTrace (from, to))
        return false;

    int moved = 0;

    for (size_t i = 0; i < (size_t) screenDisplayPoints; ++i)
        moved += std::abs (to[i] - from[i]) > traceVisibleChange ? 1 : 0;

    return moved > 0;
}

// Where each part of the picture goes, in component units. Painting and the
// changed areas both place things through these, so a repaint always covers
// what is drawn.

inline float spectrumX (const ScreenPlot& plot, int point) noexcept
{
    return plot.left + (float) point / (screenDisplayPoints - 1) * plot.width;
}

inline float spectrumY (const ScreenPlot& plot, float level) noexcept
{
    return plot.baseline() - level * (plot.height - 30.0f);
}

// The trace as a closed outline: up from the baseline at the plot's left
// edge, along the points, down to the baseline at its right edge and back.
// Made into a path kept by the caller, which keeps its storage.
inline void makeSpectrumPath (juce::Path& path, const ScreenPlot& plot, const ScreenTrace& levels)
{
    path.clear();
    path.startNewSubPath (plot.left, plot.baseline());

    for (int i = 0; i < screenDisplayPoints; ++i)
        path.lineTo (spectrumX (plot, i), spectrumY (plot, levels[(size_t) i]));

    path.lineTo (plot.right(), plot.baseline());
    path.closeSubPath();
}

// Where a text drawn in a box can leave pixels: across, it stays inside (a
// long one ends in an ellipsis); a font taller than its box spills above and
// below.
inline juce::Rectangle<float> textArea (juce::Rectangle<float> box, float fontHeight) noexcept
{
    return box.withSizeKeepingCentre (box.getWidth() + 6.0f, juce::jmax (box.getHeight(), fontHeight) + 4.0f);
}

inline juce::Rectangle<float> detectLabelBox (const ScreenPlot& plot, float xd) noexcept
{
    return { juce::jmin (xd + 6.0f, plot.right() - 120.0f), plot.top + 6.0f, 114.0f, 14.0f };
}

// The sub's level on the humps' scale: -54 dB at the floor, +3 dB at the top.
// A level that is not a finite positive number counts as none.
inline float humpLevel (float subLevel) noexcept
{
    if (! std::isfinite (subLevel) || ! (subLevel > 0.0f))
        return 0.0f;

    const auto db = juce::jmax (20.0f * std::log10 (subLevel), -60.0f);
    return juce::jlimit (0.0f, 1.0f, (db + 54.0f) / 57.0f);
}

// Humps are drawn only while there is a sub at all.
inline bool subPresent (float subLevel) noexcept
{
    return std::isfinite (subLevel) && subLevel > 0.0f;
}

inline float humpHeight (const ScreenPlot& plot, float subLevel, int slot) noexcept
{
    constexpr float slotScale[screenSlots] = { 1.0f, 0.7f, 0.7f };
    return (plot.height - 34.0f) * humpLevel (subLevel) * slotScale[slot];
}

// The first slot's hump carries its frequency once it is tall enough to.
inline bool humpLabelled (int slot, float hk) noexcept
{
    return slot == 0 && hk > 12.0f;
}

inline juce::Rectangle<float> fundamentalTick (const ScreenPlot& plot, float fundamentalHz) noexcept
{
    return { std::trunc (plot.xForHz (fundamentalHz)), plot.baseline() - 24.0f, 1.0f, 20.0f };
}

inline juce::Rectangle<float> fundamentalLabelBox (const ScreenPlot& plot, float fundamentalHz) noexcept
{
    return { plot.xForHz (fundamentalHz) - 16.0f, plot.baseline() - 38.0f, 32.0f, 12.0f };
}

inline juce::Rectangle<float> humpLabelBox (const ScreenPlot& plot, float subHz, float hk) noexcept
{
    return { plot.xForHz (subHz) - 46.0f, plot.baseline() - hk - 16.0f, 96.0f, 13.0f };
}

// A low hill under the sub frequency, from 0.72 f to 1.42 f, made into a
// path kept by the caller.
inline void makeHumpPath (juce::Path& hump, const ScreenPlot& plot, float subHz, float hk)
{
    const auto yb = plot.baseline();
    const auto xf = plot.xForHz (subHz);
    hump.clear();
    hump.startNewSubPath (plot.xForHz (0.72f * subHz), yb);
    hump.quadraticTo (xf - 12.0f, yb - 0.12f * hk, xf, yb - hk);
    hump.quadraticTo (xf + 13.0f, yb - 0.12f * hk, plot.xForHz (1.42f * subHz), yb);
}

// How far a hump's 2-unit outline can reach past its hull: half its width,
// its longest mitre and a pixel of anti-aliasing.
inline constexpr float humpOutlineReach = 1.0f + 6.0f + 1.0f;

// Every point the hump's outline is built from, control points included.
inline juce::Rectangle<float> humpHull (const ScreenPlot& plot, float subHz, float hk) noexcept
{
    const auto yb = plot.baseline();
    const auto xf = plot.xForHz (subHz);
    const auto left = juce::jmin (plot.xForHz (0.72f * subHz), xf - 12.0f);
    const auto right = juce::jmax (plot.xForHz (1.42f * subHz), xf + 13.0f);
    return { left, yb - hk, right - left, hk };
}

// The clip bar grows upward from just below the DETECT label; none while
// clip or the sub is too small to show.
inline bool clipBarShown (float clip, float subLevel) noexcept
{
    return clip > 0.001f && humpLevel (subLevel) > 0.02f;
}

inline juce::Rectangle<float> clipBar (const ScreenPlot& plot, float clip, float subLevel) noexcept
{
    const auto c = clip * humpLevel (subLevel);
    return { plot.right() - 5.0f, plot.top + 6.0f + 40.0f * (1.0f - c), 3.0f, 40.0f * c + 2.0f };
}

// Where a bar of any height can be.
inline juce::Rectangle<float> clipBarRange (const ScreenPlot& plot) noexcept
{
    return { plot.right() - 5.0f, plot.top + 6.0f, 3.0f, 42.0f };
}

inline juce::Rectangle<float> modeTextBox (const ScreenPlot& plot, float s) noexcept
{
    return { plot.left + 8.0f * s, plot.top, juce::jmax (0.0f, plot.right() - plot.left - 8.0f * s), 18.0f * s };
}

inline juce::Rectangle<float> rightTextBox (const ScreenPlot& plot, float s) noexcept
{
    return { plot.left + 370.0f * s, plot.top,
             juce::jmax (0.0f, juce::jmax (0.0f, plot.right() - plot.left - 370.0f * s) - 8.0f * s), 18.0f * s };
}

inline juce::Rectangle<float> focusRingOutline (const ScreenPlot& plot) noexcept
{
    return { plot.left + 0.5f, plot.top + 0.5f, juce::jmax (0.0f, plot.width - 1.0f), juce::jmax (0.0f, plot.height - 1.0f) };
}
} // namespace sobrel::hw
