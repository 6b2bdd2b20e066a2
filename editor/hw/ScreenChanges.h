#pragma once

#include "editor/hw/ScreenPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sobrel::hw
{
// The part of the screen to draw again: a few rectangles in component
// coordinates, or all of it. Fixed storage, so collecting it never
// allocates; rectangles beyond the storage fold into the last one.
class ScreenDirtyArea
{
public:
    static constexpr int capacity = 256;

    void add (juce::Rectangle<float> area);
    void addAll() noexcept { all = true; }
    void clear() noexcept;

    // Merges neighbouring rectangles, the pair that grows least first,
    // until at most maxRects are left.
    void reduceTo (int maxRects) noexcept;

    bool coversAll() const noexcept { return all; }
    bool isEmpty() const noexcept { return ! all && count == 0; }
    int size() const noexcept { return count; }
    const juce::Rectangle<int>* begin() const noexcept { return rects.data(); }
    const juce::Rectangle<int>* end() const noexcept { return rects.data() + count; }

private:
    void add (juce::Rectangle<int> area);

    std::array<juce::Rectangle<int>, capacity> rects;
    int count = 0;
    bool all = false;
};

// Adds where `after` is drawn differently from `before`: the union of where
// each changed part was and where it now is, with room for anti-aliasing,
// stroke joins and glyphs. A new size or scale needs everything.
void addChangedAreas (const ScreenPicture& before, const ScreenPicture& after, ScreenDirtyArea& area);
} // namespace sobrel::hw
