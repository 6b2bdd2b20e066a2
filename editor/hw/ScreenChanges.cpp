/*
 * Works out which parts of the screen must be drawn again between two pictures. addChangedAreas
 * compares a before and an after ScreenPicture part by part. Each add function turns a changed
 * part into rectangles covering where it was and where it now is, grown by how far strokes and
 * anti-aliasing reach. ScreenDirtyArea collects these in fixed storage, merging a new rectangle
 * into the last when that costs no more area, and reduceTo later trims the list by joining
 * neighbours.
 */
#include "editor/hw/ScreenChanges.h"

#include <algorithm>

namespace sobrel::hw
{
namespace
{
// How far a drawn part reaches beyond the geometry it is drawn from, in
// component units, a pixel of anti-aliasing at the smallest pixel scale
// included.
constexpr float antiAliasing = 1.0f;
constexpr float edgeReach = 2.0f; // filled rectangles

// The trace's 1-unit outline reaches past a vertex by half its width, or
// further where a sharp bend is mitred; the framework bevels a mitre that
// would reach three widths past its edge.
constexpr float outlineHalfWidth = 0.5f;
constexpr float longestMitre = 3.05f;

juce::int64 areaOf (juce::Rectangle<int> r) noexcept
{
    return (juce::int64) r.getWidth() * r.getHeight();
}

// Where the trace's outline bends at a vertex, how far it reaches from it.
float outlineReach (juce::Point<float> previous, juce::Point<float> vertex, juce::Point<float> next) noexcept
{
    const auto in = vertex - previous;
    const auto out = next - vertex;
    const auto lengths = in.getDistanceFromOrigin() * out.getDistanceFromOrigin();

    // A zero-length edge, as when two vertices coincide, has no bend to measure, so the widest
    // reach is assumed.
    if (! (lengths > 0.0f))
        return longestMitre + antiAliasing;

    // A mitre reaches half the width over the cosine of half the bend.
    const auto cosBend = juce::jlimit (-1.0f, 1.0f, in.getDotProduct (out) / lengths);
    const auto cosHalfBend = std::sqrt ((1.0f + cosBend) * 0.5f);
    // Past the limit the join is bevelled, so the reach stops at longestMitre. A straight run
    // gives cosHalfBend 1 and a reach of 0.5 + 1 = 1.5; a right angle gives 0.707 and a reach of
    // about 1.71.
    const auto mitre = cosHalfBend > outlineHalfWidth / longestMitre ? outlineHalfWidth / cosHalfBend : longestMitre;
    return mitre + antiAliasing;
}

// The trace is a closed outline from the baseline at the plot's left edge
// (vertex 0) through the 220 points (vertices 1 to 220) to the baseline at
// its right edge (vertex 221), and back along the baseline.
class TraceOutline
{
public:
    TraceOutline (const ScreenPicture& p, const ScreenPlot& plot)
    {
        const auto yb = plot.baseline();
        vertices[0] = { plot.left, yb };

        for (int i = 0; i < screenDisplayPoints; ++i)
            vertices[(size_t) i + 1] = { spectrumX (plot, i), spectrumY (plot, p.levels[(size_t) i]) };

        vertices[numVertices - 1] = { plot.right(), yb };

        // Indices wrap so the end vertices also see the baseline edge that closes the outline.
        for (size_t v = 0; v < numVertices; ++v)
        {
            // The ends also turn onto the baseline.
            const auto previous = v == 0 ? vertices[numVertices - 1] : vertices[v - 1];
            const auto next = v == numVertices - 1 ? vertices[0] : vertices[v + 1];
            reaches[v] = outlineReach (previous, vertices[v], next);
        }
    }

    static constexpr size_t numVertices = screenDisplayPoints + 2;
    std::array<juce::Point<float>, numVertices> vertices;
    std::array<float, numVertices> reaches;
};

// The edge from vertex v - 1 to vertex v changed when either end moved.
void addSpectrum (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    if (sameTrace (before.levels, after.levels))
        return;

    const auto moved = [&] (size_t vertex)
    {
        return vertex >= 1 && vertex <= (size_t) screenDisplayPoints
            && before.levels[vertex - 1] != after.levels[vertex - 1];
    };

    // sameTrace compares bits, so 0 against -0 fails it; this scan by value then finds nothing
    // moved and adds nothing.
    bool anyMoved = false;

    for (size_t v = 1; v <= (size_t) screenDisplayPoints && ! anyMoved; ++v)
        anyMoved = moved (v);

    if (! anyMoved)
        return;

    const TraceOutline was (before, plot), is (after, plot);

    // Edge v joins vertices v - 1 and v. Both outlines share one plot, so their x positions match
    // and only the heights differ.
    for (size_t v = 1; v < TraceOutline::numVertices; ++v)
    {
        if (! moved (v - 1) && ! moved (v))
            continue;

        // The widest join reach at either end, before or after, pads the box.
        const auto reach = juce::jmax (was.reaches[v - 1], was.reaches[v], is.reaches[v - 1], is.reaches[v]);
        const float ys[] = { was.vertices[v - 1].y, was.vertices[v].y, is.vertices[v - 1].y, is.vertices[v].y };
        const auto [top, bottom] = std::minmax ({ ys[0], ys[1], ys[2], ys[3] });
        area.add (juce::Rectangle<float>::leftTopRightBottom (is.vertices[v - 1].x, top, is.vertices[v].x, bottom).expanded (reach));
    }
}

void addDetect (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    const auto xdBefore = plot.xForHz (before.detectHz);
    const auto xdAfter = plot.xForHz (after.detectHz);

    // A change of dragging alone redraws the line where it stands, even with x unchanged.
    if (xdBefore == xdAfter && before.dragging == after.dragging)
        return;

    // The shade's edge and the line, between where they were and are.
    area.add (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (xdBefore, xdAfter), plot.top,
                                                          juce::jmax (xdBefore, xdAfter) + 1.0f, plot.baseline())
                  .expanded (edgeReach));
    // The label follows the line, so its old and new boxes are both added.
    area.add (textArea (detectLabelBox (plot, xdBefore), before.fontHeight()));
    area.add (textArea (detectLabelBox (plot, xdAfter), after.fontHeight()));
}

void addSlot (const ScreenPicture& p, const ScreenPlot& plot, int k, ScreenDirtyArea& area)
{
    const auto& slot = p.slots[(size_t) k];

    if (! slot.locked)
        return;

    // Tick and label mark the fundamental, twice the sub frequency.
    area.add (fundamentalTick (plot, 2.0f * slot.subHz).expanded (edgeReach));
    area.add (textArea (fundamentalLabelBox (plot, 2.0f * slot.subHz), p.fontHeight()));

    if (! subPresent (p.subLevel))
        return;

    const auto hk = humpHeight (plot, p.subLevel, k);
    area.add (humpHull (plot, slot.subHz, hk).expanded (humpOutlineReach));

    if (humpLabelled (k, hk))
        area.add (textArea (humpLabelBox (plot, slot.subHz, hk), p.fontHeight()));
}

void addHumps (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    // Hump heights follow the sub level, so a level change moves every locked slot's hump even
    // when the slot is unchanged.
    const bool levelMoved = subPresent (before.subLevel) != subPresent (after.subLevel)
                         || humpLevel (before.subLevel) != humpLevel (after.subLevel);

    for (int k = 0; k < screenSlots; ++k)
    {
        const auto& was = before.slots[(size_t) k];
        const auto& is = after.slots[(size_t) k];

        if (was != is || (levelMoved && (was.locked || is.locked)))
        {
            // Adding both pictures covers the hump where it was and where it is now; addSlot skips
            // whichever side is unlocked.
            addSlot (before, plot, k, area);
            addSlot (after, plot, k, area);
        }
    }
}

void addClipBar (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    const bool was = clipBarShown (before.clip, before.subLevel);
    const bool is = clipBarShown (after.clip, after.subLevel);

    // The bar's height is clip times hump level, so while shown a change in either redraws its
    // whole range.
    if (was != is
        || (is && (before.clip != after.clip || humpLevel (before.subLevel) != humpLevel (after.subLevel))))
        area.add (clipBarRange (plot).expanded (edgeReach));
}

void addTexts (const ScreenPicture& before, const ScreenPicture& after, const ScreenPlot& plot, ScreenDirtyArea& area)
{
    // Both pictures share one scale here, since addChangedAreas sends a scale change to a full
    // redraw.
    if (before.modeText != after.modeText)
        area.add (textArea (modeTextBox (plot, after.scale), after.fontHeight()));

    if (before.rightText != after.rightText)
        area.add (textArea (rightTextBox (plot, after.scale), after.fontHeight()));

    if (before.focusRing != after.focusRing)
    {
        // Only the ring's four 1-unit sides are added, not the plot inside them.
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
    // Infinite or NaN edges cannot be rounded to pixels, so the whole screen is marked instead.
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

        // Only the last rectangle is checked, so one covered by an earlier rectangle is still
        // stored.
        if (last.contains (area))
            return;

        // Neighbours merge while one rectangle costs no more than two.
        const auto merged = last.getUnion (area);

        // Once storage is full, everything folds into the last. A last 0,0 10x10 and a new 10,0
        // 10x10 give a union of 200, no more than 100 + 100, so they merge.
        if (count == capacity || areaOf (merged) <= areaOf (last) + areaOf (area))
        {
            last = merged;
            return;
        }
    }

    rects[(size_t) count++] = area;
}

void ScreenDirtyArea::reduceTo (int maxRects) noexcept
{
    // Only neighbours in storage order are merged; a maxRects below 1 counts as 1.
    while (count > juce::jmax (1, maxRects))
    {
        int best = 0;
        juce::int64 bestGrowth = 0;

        for (int i = 0; i + 1 < count; ++i)
        {
            const auto& a = rects[(size_t) i];
            const auto& b = rects[(size_t) i + 1];
            const auto growth = areaOf (a.getUnion (b)) - areaOf (a) - areaOf (b);

            // Overlapping pairs can have negative growth; ties keep the earlier pair.
            if (i == 0 || growth < bestGrowth)
            {
                best = i;
                bestGrowth = growth;
            }
        }

        rects[(size_t) best] = rects[(size_t) best].getUnion (rects[(size_t) best + 1]);
        // Closes the gap left by the absorbed rectangle.
        std::copy (rects.begin() + best + 2, rects.begin() + count, rects.begin() + best + 1);
        --count;
    }
}

void ScreenDirtyArea::clear() noexcept
{
    // Resets the full-screen flag too.
    count = 0;
    all = false;
}

void addChangedAreas (const ScreenPicture& before, const ScreenPicture& after, ScreenDirtyArea& area)
{
    // Every placement derives from the plot, so a new size or scale moves everything.
    if (before.width != after.width || before.height != after.height || before.scale != after.scale)
    {
        area.addAll();
        return;
    }

    // With size and scale equal, after's plot serves both pictures.
    const auto plot = after.plot();
    addSpectrum (before, after, plot, area);
    addDetect (before, after, plot, area);
    addHumps (before, after, plot, area);
    addClipBar (before, after, plot, area);
    addTexts (before, after, plot, area);
}
} // namespace sobrel::hw
