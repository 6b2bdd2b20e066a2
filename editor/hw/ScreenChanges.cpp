#include "editor/hw/ScreenChanges.h"

#include <algorithm>

namespace sobrel::hw
{
namespace
{
// How far a drawn part reaches beyond the geometry it is drawn from, in
// component units: a stroke's half width plus its longest mitred joint
// (three widths, where the framework bevels instead), and a pixel of
// anti-aliasing at the smallest pixel scale.
constexpr float spectrumReach = 0.5f + 3.0f + 1.5f; // the 1-unit outline
constexpr float humpReach = 1.0f + 6.0f + 1.0f;     // the 2-unit outline
constexpr float edgeReach = 2.0f;                   // filled rectangles

juce::int64 areaOf (juce::Rectangle<int> r) noexcept
{
    return (juce::int64) r.getWidth() * r.getHeight();
}

// Text stays inside its box across (a long one ends in an ellipsis), but a
// font taller than its box spills above and below.
juce::Rectangle<float> textArea (juce::Rectangle<float> box, float fontHeight) noexcept
{
    return box.withSizeKeepingCentre (box.getWidth() + 6.0f, juce::jmax (box.getHeight(), fontHeight) + 4.0f);
}

// The outline between point j - 1 and point j; the ends of the trace sit on
// the baseline at the plot's edges.
void addSpectrum (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    constexpr int n = screenDisplayPoints;

    const auto x = [&plot] (int point) { return point < 0 ? plot.left : (point >= n ? plot.right() : spectrumX (plot, point)); };
    const auto y = [&plot] (const ScreenPicture& p, int point)
    { return point < 0 || point >= n ? plot.baseline() : spectrumY (plot, p.levels[(size_t) point]); };
    const auto moved = [&] (int point)
    { return point >= 0 && point < n && before.levels[(size_t) point] != after.levels[(size_t) point]; };

    for (int j = 0; j <= n; ++j)
    {
        if (! moved (j - 1) && ! moved (j))
            continue;

        const float ys[] = { y (before, j - 1), y (before, j), y (after, j - 1), y (after, j) };
        const auto [top, bottom] = std::minmax ({ ys[0], ys[1], ys[2], ys[3] });
        area.add (juce::Rectangle<float>::leftTopRightBottom (x (j - 1), top, x (j), bottom).expanded (spectrumReach));
    }
}

void addDetect (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    const auto xdBefore = plot.xForHz (before.detectHz);
    const auto xdAfter = plot.xForHz (after.detectHz);

    if (xdBefore == xdAfter && before.dragging == after.dragging)
        return;

    // The shade's edge and the line, between where they were and are.
    area.add (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (xdBefore, xdAfter), plot.top,
                                                          juce::jmax (xdBefore, xdAfter) + 1.0f, plot.baseline())
                  .expanded (edgeReach));
    area.add (textArea (detectLabelBox (plot, xdBefore), before.fontHeight()));
    area.add (textArea (detectLabelBox (plot, xdAfter), after.fontHeight()));
}

void addSlot (const ScreenPicture& p, const ScreenPlot& plot, int k, ScreenDirtyArea& area)
{
    const auto& slot = p.slots[(size_t) k];

    if (! slot.locked)
        return;

    area.add (fundamentalTick (plot, 2.0f * slot.subHz).expanded (edgeReach));
    area.add (textArea (fundamentalLabelBox (plot, 2.0f * slot.subHz), p.fontHeight()));

    if (! subPresent (p.subLevel))
        return;

    const auto hk = humpHeight (plot, p.subLevel, k);
    area.add (humpHull (plot, slot.subHz, hk).expanded (humpReach));

    if (humpLabelled (k, hk))
        area.add (textArea (humpLabelBox (plot, slot.subHz, hk), p.fontHeight()));
}

void addHumps (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    const bool levelMoved = subPresent (before.subLevel) != subPresent (after.subLevel)
                         || humpLevel (before.subLevel) != humpLevel (after.subLevel);

    for (int k = 0; k < screenSlots; ++k)
    {
        const auto& was = before.slots[(size_t) k];
        const auto& is = after.slots[(size_t) k];

        if (was != is || (levelMoved && (was.locked || is.locked)))
        {
            addSlot (before, plot, k, area);
            addSlot (after, plot, k, area);
        }
    }
}

void addClipBar (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    const bool was = clipBarShown (before.clip, before.subLevel);
    const bool is = clipBarShown (after.clip, after.subLevel);

    if (was != is
        || (is && (before.clip != after.clip || humpLevel (before.subLevel) != humpLevel (after.subLevel))))
        area.add (clipBarRange (plot).expanded (edgeReach));
}

void addTexts (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    if (before.modeText != after.modeText)
        area.add (textArea (modeTextBox (plot, after.scale), after.fontHeight()));

    if (before.rightText != after.rightText)
        area.add (textArea (rightTextBox (plot, after.scale), after.fontHeight()));

    if (before.focusRing != after.focusRing)
    {
        const auto ring = focusRingOutline (plot);
        area.add (ring.withHeight (1.0f).expanded (edgeReach));
        area.add (ring.withTrimmedTop (ring.getHeight() - 1.0f).expanded (edgeReach));
        area.add (ring.withWidth (1.0f).expanded (edgeReach));
        area.add (ring.withTrimmedLeft (ring.getWidth() - 1.0f).expanded (edgeReach));
    }
}
} // namespace

void ScreenDirtyArea::add (juce::Rectangle<float> area)
{
    if (! (std::isfinite (area.getX()) && std::isfinite (area.getY())
           && std::isfinite (area.getRight()) && std::isfinite (area.getBottom())))
    {
        addAll();
        return;
    }

    add (area.getSmallestIntegerContainer());
}

void ScreenDirtyArea::add (juce::Rectangle<int> area)
{
    if (all || area.isEmpty())
        return;

    if (count > 0)
    {
        auto& last = rects[(size_t) count - 1];

        if (last.contains (area))
            return;

        // Neighbours merge while one rectangle costs no more than two.
        const auto merged = last.getUnion (area);

        if (count == capacity || areaOf (merged) <= areaOf (last) + areaOf (area))
        {
            last = merged;
            return;
        }
    }

    rects[(size_t) count++] = area;
}

void ScreenDirtyArea::addFrom (const ScreenDirtyArea& other)
{
    if (other.all)
        addAll();

    for (const auto& r : other)
        add (r);
}

void ScreenDirtyArea::reduceTo (int maxRects) noexcept
{
    while (count > juce::jmax (1, maxRects))
    {
        int best = 0;
        juce::int64 bestGrowth = 0;

        for (int i = 0; i + 1 < count; ++i)
        {
            const auto& a = rects[(size_t) i];
            const auto& b = rects[(size_t) i + 1];
            const auto growth = areaOf (a.getUnion (b)) - areaOf (a) - areaOf (b);

            if (i == 0 || growth < bestGrowth)
            {
                best = i;
                bestGrowth = growth;
            }
        }

        rects[(size_t) best] = rects[(size_t) best].getUnion (rects[(size_t) best + 1]);
        std::copy (rects.begin() + best + 2, rects.begin() + count, rects.begin() + best + 1);
        --count;
    }
}

void ScreenDirtyArea::clear() noexcept
{
    count = 0;
    all = false;
}

void addChangedAreas (const ScreenPicture& before, const ScreenPicture& after, ScreenDirtyArea& area)
{
    if (before.width != after.width || before.height != after.height || before.scale != after.scale)
    {
        area.addAll();
        return;
    }

    const auto plot = after.plot();
    addSpectrum (before, after, plot, area);
    addDetect (before, after, plot, area);
    addHumps (before, after, plot, area);
    addClipBar (before, after, plot, area);
    addTexts (before, after, plot, area);
}
} // namespace sobrel::hw
