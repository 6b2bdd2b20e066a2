#include "editor/hw/HwScreenComponent.h"

#include "editor/assets/HwPalette.h"
#include "editor/hw/CachedLayer.h"
#include "editor/hw/FocusRing.h"
#include "editor/hw/ScreenGeometry.h"
#include "editor/hw/ScreenTexts.h"
#include "processor/PluginProcessor.h"
#include "toolkit/glass/BrandFont.h"

#include <cmath>

namespace sobrel::hw
{
namespace
{
const juce::Colour gridLineColour { 0x0DFFFFFFu };
const juce::Colour gridLabelColour { 0x47FFFFFFu };
const juce::Colour spectrumFill { 0x249AA2ACu };
const juce::Colour spectrumStroke { 0x4C9AA2ACu };
const juce::Colour detectShade { 0x0BFFB36Bu };
const juce::Colour detectLine { 0xFFFFC98Fu };
const juce::Colour fundamentalColour { 0xB2D8DEE6u };
const juce::Colour humpFill { 0x2EFFC98Fu };
const juce::Colour humpStroke { 0xFFFFD9AEu };
const juce::Colour clipColour { 0xFFCF3A20u };
const juce::Colour modeColour { 0xFFE8DCC8u };
const juce::Colour presetColour { 0xFFC8B69Du };

constexpr float gridFrequencies[] = { 31.5f, 63.0f, 125.0f, 250.0f, 500.0f, 1000.0f };

const juce::String& detectText()
{
    static const juce::String text ("DETECT");
    return text;
}

juce::String gridLabel (float hz)
{
    return hz >= 1000.0f ? juce::String ("1k") : juce::String ((int) hz);
}

// A vertical line one unit wide from just below the plot's top to the
// baseline; nothing when the plot is too short to hold one.
void verticalLine (juce::Graphics& g, float x, const ScreenPlot& plot)
{
    const auto top = plot.top + 4.0f;
    const auto bottom = plot.baseline();

    if (bottom > top)
        g.fillRect (juce::Rectangle<float> (std::trunc (x), top, 1.0f, bottom - top));
}
} // namespace

void HwScreenComponent::paintGrid (juce::Graphics& g, const ScreenPicture& p)
{
    g.setColour (paletteA.deepBlack);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, p.width, p.height));

    const auto plot = p.plot();
    g.setFont (orlen5::brandFont (p.fontHeight(), false));

    for (const auto hz : gridFrequencies)
    {
        const auto x = plot.xForHz (hz);
        g.setColour (gridLineColour);
        verticalLine (g, x, plot);

        juce::Rectangle<float> box (x - 18.0f, plot.top + plot.height - 15.0f, 36.0f, 12.0f);

        if (box.getRight() > plot.right())
            box.setX (plot.right() - 38.0f);

        g.setColour (gridLabelColour);
        g.drawText (gridLabel (hz), box, juce::Justification::centred, true);
    }
}

void HwScreenComponent::paint (juce::Graphics& g)
{
    // The window repaints the area last asked for whenever it gets round to
    // it; whatever changed since is drawn after the next request.
    paintPicture (g, paintsTheMoment ? currentPicture() : requestedPicture);
}

void HwScreenComponent::paintPicture (juce::Graphics& g, const ScreenPicture& p)
{
    const auto s = p.scale;
    const auto plot = p.plot();
    const auto fontHeight = p.fontHeight();

    // Text and small shapes wholly outside the clip are not even laid out.
    const auto inClip = [&g] (juce::Rectangle<float> area) { return g.clipRegionIntersects (area.getSmallestIntegerContainer()); };

    // 1. The static grid, drawn once per size and pixel scale (a resize drops
    //    it, and takes the picture of the new size at once). It covers the
    //    whole screen, so it is copied rather than blended where it can be.
    paintCachedLayer (g, gridCache, gridScale, (int) p.width, (int) p.height,
                      [this, &p] (juce::Graphics& layer) { paintGrid (layer, p); }, true);

    useTextFont (g, fontHeight);

    // 2. The spectrum.
    makeSpectrumPath (spectrumShape, plot, p.levels);
    g.setColour (spectrumFill);
    g.fillPath (spectrumShape);
    g.setColour (spectrumStroke);
    strokeOutline (g, spectrumShape, 1.0f);

    // 3. The band below Detect and its line.
    const auto xd = plot.xForHz (p.detectHz);
    g.setColour (detectShade);
    g.fillRect (juce::Rectangle<float> (plot.left, plot.top, xd - plot.left, plot.height - 16.0f));

    g.setColour (detectLine.withAlpha (p.dragging ? 1.0f : 0.85f));
    verticalLine (g, xd, plot);

    if (inClip (textArea (detectLabelBox (plot, xd), fontHeight)))
        g.drawText (detectText(), detectLabelBox (plot, xd), juce::Justification::centredLeft, true);

    // 4. A hump per locked generator slot at its sub, with a tick at the
    //    fundamental it follows.
    for (int k = 0; k < screenSlots; ++k)
    {
        const auto& slot = p.slots[(size_t) k];

        if (! slot.locked)
            continue;

        const auto f = slot.subHz;
        g.setColour (fundamentalColour);
        g.fillRect (fundamentalTick (plot, 2.0f * f));

        if (inClip (textArea (fundamentalLabelBox (plot, 2.0f * f), fontHeight)))
            g.drawText (frequencyLabels.forHz (2.0f * f).plain, fundamentalLabelBox (plot, 2.0f * f), juce::Justification::centred, true);

        if (! subPresent (p.subLevel))
            continue;

        const auto hk = humpHeight (plot, p.subLevel, k);

        if (inClip (humpHull (plot, f, hk).expanded (humpOutlineReach)))
        {
            makeHumpPath (humpShape, plot, f, hk);
            g.setColour (humpFill);
            g.fillPath (humpShape);
            g.setColour (humpStroke);
            strokeOutline (g, humpShape, 2.0f);
        }

        g.setColour (humpStroke);

        if (humpLabelled (k, hk) && inClip (textArea (humpLabelBox (plot, f, hk), fontHeight)))
            g.drawText (frequencyLabels.forHz (f).sub, humpLabelBox (plot, f, hk), juce::Justification::centred, true);
    }

    // 5. The clip bar grows upward from just below the DETECT label.
    if (clipBarShown (p.clip, p.subLevel))
    {
        g.setColour (clipColour.withAlpha ((juce::uint8) juce::roundToInt (juce::jmin (1.0f, 0.5f + 0.4f * p.clip) * 255.0f)));
        g.fillRect (clipBar (plot, p.clip, p.subLevel));
    }

    // 6. The header texts.
    g.setColour (modeColour);

    if (inClip (textArea (modeTextBox (plot, s), fontHeight)))
        g.drawText (p.modeText, modeTextBox (plot, s), juce::Justification::centredLeft, true);

    g.setColour (presetColour);

    if (inClip (textArea (rightTextBox (plot, s), fontHeight)))
        g.drawText (p.rightText, rightTextBox (plot, s), juce::Justification::centredRight, true);

    // 7. The focus ring, for keyboard users only.
    if (p.focusRing)
    {
        g.setColour (focusRingColour);
        g.drawRect (focusRingOutline (plot), 1.0f);
    }
}

void HwScreenComponent::strokeOutline (juce::Graphics& g, const juce::Path& path, float thickness)
{
    // What Graphics::strokePath does, into a path that keeps its storage.
    juce::PathStrokeType (thickness).createStrokedPath (outlineShape, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillPath (outlineShape);
}

void HwScreenComponent::useTextFont (juce::Graphics& g, float height)
{
    // A font made anew would be allocated on every paint.
    if (height != textFontHeight)
    {
        textFont = orlen5::brandFont (height, false);
        textFontHeight = height;
    }

    g.setFont (textFont);
}
} // namespace sobrel::hw
