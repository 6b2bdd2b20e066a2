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
constexpr float humpScale[] = { 1.0f, 0.7f, 0.7f };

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

// The sub's level on the humps' scale: -54 dB at the floor, +3 dB at the top.
// A level that is not a finite positive number counts as none.
float humpLevel (float subLevel)
{
    if (! std::isfinite (subLevel) || ! (subLevel > 0.0f))
        return 0.0f;

    const auto db = juce::jmax (20.0f * std::log10 (subLevel), -60.0f);
    return juce::jlimit (0.0f, 1.0f, (db + 54.0f) / 57.0f);
}
} // namespace

void HwScreenComponent::paintGrid (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (paletteA.deepBlack);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));

    const auto plot = screenPlot (w, h, uiScale);
    g.setFont (orlen5::brandFont (11.0f * uiScale, false));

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
    const auto s = uiScale;
    const auto plot = screenPlot ((float) getWidth(), (float) getHeight(), s);
    const auto yb = plot.baseline();
    // 1. The static grid, drawn once per size and pixel scale.
    paintCachedLayer (g, gridCache, gridScale, getWidth(), getHeight(), [this] (juce::Graphics& layer) { paintGrid (layer); });

    const auto font = orlen5::brandFont (11.0f * s, false);
    g.setFont (font);

    // 2. The spectrum.
    {
        juce::Path spectrum;
        spectrum.startNewSubPath (plot.left, yb);
        const auto span = plot.height - 30.0f;

        for (int i = 0; i < numDisplayPoints; ++i)
            spectrum.lineTo (plot.left + (float) i / (numDisplayPoints - 1) * plot.width,
                             yb - displayLevels[(size_t) i] * span);

        spectrum.lineTo (plot.right(), yb);
        spectrum.closeSubPath();
        g.setColour (spectrumFill);
        g.fillPath (spectrum);
        g.setColour (spectrumStroke);
        g.strokePath (spectrum, juce::PathStrokeType (1.0f));
    }

    // 3. The band below Detect and its line.
    const auto xd = plot.xForHz (detectHz);
    g.setColour (detectShade);
    g.fillRect (juce::Rectangle<float> (plot.left, plot.top, xd - plot.left, plot.height - 16.0f));

    const auto lineColour = detectLine.withAlpha (dragging ? 1.0f : 0.85f);
    g.setColour (lineColour);
    verticalLine (g, xd, plot);
    g.drawText ("DETECT", juce::Rectangle<float> (juce::jmin (xd + 6.0f, plot.right() - 120.0f), plot.top + 6.0f, 114.0f, 14.0f),
                juce::Justification::centredLeft, true);

    // 4. A hump per locked generator slot at its sub, with a tick at the
    //    fundamental it follows.
    const auto subLevel = audioProcessor.subLevel.load (std::memory_order_relaxed);
    const bool subPresent = std::isfinite (subLevel) && subLevel > 0.0f;
    const auto hl = humpLevel (subLevel);

    for (size_t k = 0; k < 3; ++k)
    {
        const auto f = audioProcessor.slotSubHz[k].load (std::memory_order_relaxed);

        if (audioProcessor.slotState[k].load (std::memory_order_relaxed) != 2 || ! (f > 0.0f))
            continue;

        const auto xFundamental = plot.xForHz (2.0f * f);
        g.setColour (fundamentalColour);
        g.fillRect (juce::Rectangle<float> (std::trunc (xFundamental), yb - 24.0f, 1.0f, 20.0f));
        g.drawText (screenFrequencyText (2.0f * f), juce::Rectangle<float> (xFundamental - 16.0f, yb - 38.0f, 32.0f, 12.0f),
                    juce::Justification::centred, true);

        if (! subPresent)
            continue;

        const auto hk = (plot.height - 34.0f) * hl * humpScale[k];
        const auto xf = plot.xForHz (f);
        juce::Path hump;
        hump.startNewSubPath (plot.xForHz (0.72f * f), yb);
        hump.quadraticTo (xf - 12.0f, yb - 0.12f * hk, xf, yb - hk);
        hump.quadraticTo (xf + 13.0f, yb - 0.12f * hk, plot.xForHz (1.42f * f), yb);
        g.setColour (humpFill);
        g.fillPath (hump);
        g.setColour (humpStroke);
        g.strokePath (hump, juce::PathStrokeType (2.0f));

        if (k == 0 && hk > 12.0f)
            g.drawText (screenFrequencyText (f) + " Hz  SUB", juce::Rectangle<float> (xf - 46.0f, yb - hk - 16.0f, 96.0f, 13.0f),
                        juce::Justification::centred, true);
    }

    // 5. The clip bar grows upward from just below the DETECT label.
    const auto clip = param (clipValue);

    if (clip > 0.001f && hl > 0.02f)
    {
        const auto c = clip * hl;
        g.setColour (clipColour.withAlpha ((juce::uint8) juce::roundToInt (juce::jmin (1.0f, 0.5f + 0.4f * clip) * 255.0f)));
        g.fillRect (juce::Rectangle<float> (plot.right() - 5.0f, plot.top + 6.0f + 40.0f * (1.0f - c), 3.0f, 40.0f * c + 2.0f));
    }

    // 6. The header texts.
    g.setColour (modeColour);
    g.drawText (modeText, juce::Rectangle<float> (plot.left + 8.0f * s, plot.top, juce::jmax (0.0f, plot.right() - plot.left - 8.0f * s), 18.0f * s),
                juce::Justification::centredLeft, true);

    g.setColour (presetColour);
    g.drawText (transientShowing (0) ? transientText : presetText,
                juce::Rectangle<float> (plot.left + 370.0f * s, plot.top,
                                        juce::jmax (0.0f, juce::jmax (0.0f, plot.right() - plot.left - 370.0f * s) - 8.0f * s), 18.0f * s),
                juce::Justification::centredRight, true);

    // 7. The focus ring, for keyboard users only.
    if (showFocusRing && hasKeyboardFocus (false))
    {
        g.setColour (focusRingColour);
        g.drawRect (juce::Rectangle<float> (plot.left + 0.5f, plot.top + 0.5f,
                                            juce::jmax (0.0f, plot.width - 1.0f), juce::jmax (0.0f, plot.height - 1.0f)),
                    1.0f);
    }
}
} // namespace sobrel::hw
