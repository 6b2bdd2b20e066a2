/*
 * Draws a VU meter for the processor's sub level. The constructor keeps a pointer to the atomic
 * level and starts a timer. Each tick, poll maps the level to a needle position from 0 to 1, eases
 * the needle toward it and repaints only when it has visibly moved. paint takes the static face
 * (housing, well, plate, scale and texts) from a cache that resized empties. Over that face it
 * draws the well's dimming, the needle clipped to the well, and the glass.
 */
#include "editor/hw/HwVuComponent.h"

#include "editor/assets/HwPalette.h"
#include "editor/hw/CachedLayer.h"
#include "processor/PluginProcessor.h"
#include "toolkit/glass/BrandFont.h"

#include <cmath>

namespace sobrel::hw
{
namespace
{
const juce::Colour ink { 0xFF2A221A };
const juce::Colour needleColour { 0xFF1C1712 };

constexpr float scaleHalfAngle = 0.62f;

juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

// A point at a radius and an angle (clockwise from straight up) round a pivot.
juce::Point<float> polar (juce::Point<float> pivot, float radius, float angle)
{
    // Angle 0 points straight up, and positive angles turn clockwise because y grows downward:
    // polar(p, r, 0) is (p.x, p.y - r).
    return { pivot.x + radius * std::sin (angle), pivot.y - radius * std::cos (angle) };
}

void strokeArc (juce::Graphics& g, juce::Point<float> pivot, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    // addCentredArc measures angles the same way as polar, so arcs and ticks drawn at the same
    // angle line up.
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness));
}
} // namespace

// Delegates to the atomic-level constructor with the processor's subLevel, which must outlive this
// component.
HwVuComponent::HwVuComponent (SobrelAudioProcessor& processor) : HwVuComponent (processor.subLevel) {}

HwVuComponent::HwVuComponent (const std::atomic<float>& subLevel) : subLevelSource (&subLevel)
{
    // It handles no mouse events, but stays under the pointer so that its
    // tooltip can be found.
    startTimer (pollIntervalMs);
}

HwVuComponent::~HwVuComponent()
{
    // Stops polling before the members poll and repaint use are torn down.
    stopTimer();
}

float HwVuComponent::needleTarget (float level) noexcept
{
    // Converts to dB, with a floor of -40 dB; zero or negative levels also give -40.
    const auto db = level > 0.0f ? juce::jmax (-40.0f, 20.0f * std::log10 (level)) : -40.0f;
    // Maps -23 dB to 0 and +3 dB to 1, clamped. For example, a level of 1.0 (0 dB) gives 23/26 ≈
    // 0.885, and 0.1 (-20 dB) gives 3/26 ≈ 0.115.
    return juce::jlimit (0.0f, 1.0f, (db + 23.0f) / 26.0f);
}

void HwVuComponent::timerCallback()
{
    poll();
}

bool HwVuComponent::poll()
{
    // Relaxed is enough, because only this one value is read and nothing else is ordered against
    // it.
    const auto target = needleTarget (subLevelSource->load (std::memory_order_relaxed));
    // Closes a tenth of the gap each tick; from rest toward 1 the needle reads 0.1, 0.19, 0.271
    // and so on.
    needle += (target - needle) * 0.1f;

    // Written as a negation so that a NaN difference also repaints nothing; smaller moves are not
    // worth a repaint.
    if (! (std::abs (needle - lastDrawnNeedle) > 0.0015f))
        return false;

    lastDrawnNeedle = needle;
    repaint();
    return true;
}

void HwVuComponent::resized()
{
    // Empties the face cache, which was drawn for the old size.
    faceCache = {};
}

void HwVuComponent::paintFace (juce::Graphics& g) const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The plate is inset 10 units on each side and the well 8; jmax keeps both sizes non-negative
    // on a tiny component.
    const auto fw = juce::jmax (0.0f, W - 20.0f), fh = juce::jmax (0.0f, H - 20.0f);
    const auto iw = juce::jmax (0.0f, W - 16.0f), ih = juce::jmax (0.0f, H - 16.0f);
    const juce::Rectangle<float> well { 8.0f, 8.0f, iw, ih };

    // Housing.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF26272B), 0.0f, 0.0f, juce::Colour (0xFF121316), 0.0f, H, false));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 6.0f);
    g.setColour (white (0x24));
    g.fillRect (juce::Rectangle<float> (6.0f, 0.0f, W - 12.0f, 1.0f));
    g.setColour (black (0x99));
    g.fillRect (juce::Rectangle<float> (6.0f, H - 1.0f, W - 12.0f, 1.0f));
    g.setColour (black (0x80));
    g.drawRoundedRectangle (0.0f, 0.0f, W, H, 6.0f, 1.0f);

    // Well.
    g.setColour (black (0xC4));
    g.drawRoundedRectangle (8.5f, 8.5f, juce::jmax (0.0f, iw - 1.0f), juce::jmax (0.0f, ih - 1.0f), 3.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (black (0xB2), 0.0f, 8.0f, juce::Colours::transparentBlack, 0.0f, 8.0f + 0.22f * ih, false));
    g.fillRoundedRectangle (well, 3.0f);
    g.setColour (white (0x39));
    g.fillRect (juce::Rectangle<float> (11.0f, 8.0f + ih, iw - 6.0f, 1.0f));
    g.setColour (black (0xB2));
    g.drawRoundedRectangle (well, 3.0f, 1.0f);

    // Plate, lit from below its centre, shaded along its top and left edges.
    juce::ColourGradient plate (juce::Colour (0xFFEACB90), 10.0f + 0.5f * fw, fh + 2.0f, juce::Colour (0xFFAB8449), 10.0f, 10.0f, true);
    plate.addColour (0.5, juce::Colour (0xFFD2AB6C));
    g.setGradientFill (plate);
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, fw, fh));
    g.setGradientFill (juce::ColourGradient (black (0x3D), 0.0f, 10.0f, juce::Colours::transparentBlack, 0.0f, 18.0f, false));
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, fw, 8.0f));
    g.setGradientFill (juce::ColourGradient (black (0x26), 10.0f, 0.0f, juce::Colours::transparentBlack, 16.0f, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, 6.0f, fh));

    // Scale, centred on a pivot below the plate.
    const juce::Point<float> pivot { 10.0f + 0.5f * fw, 10.0f + 1.55f * fh };
    const auto r = 1.28f * fh;

    g.setColour (ink.withAlpha ((juce::uint8) 0xD9));
    strokeArc (g, pivot, 0.905f * r, -scaleHalfAngle, scaleHalfAngle, 1.0f);
    g.setColour (redPrint);
    // The red arc starts at the seventh tick, the "0" mark: -0.62 + 6 × (1.24 / 7) ≈ 0.442857, and
    // it runs to the scale's right end.
    strokeArc (g, pivot, 0.885f * r, 0.442857146f, scaleHalfAngle, 3.2f);

    const char* const labels[] = { "-20", "-10", "-7", "-5", "-3", "-1", "0", "+3" };
    // Eight labels leave seven equal gaps across the 1.24-radian scale, about 0.177 radians each.
    const auto step = 2.0f * scaleHalfAngle / 7.0f;
    g.setFont (orlen5::brandFont (0.115f * fh, false));

    for (int i = 0; i < 8; ++i)
    {
        // The first six labels are in ink; "0" and "+3" are printed in red.
        const auto colour = i < 6 ? ink : redPrint.colour();
        const auto a = -scaleHalfAngle + (float) i * step;

        g.setColour (colour);
        g.drawLine ({ polar (pivot, 0.87f * r, a), polar (pivot, 0.945f * r, a) }, i == 6 ? 1.8f : 1.2f);

        if (i < 7)
        {
            // A minor tick halfway between each pair of major ticks, so seven in all and none
            // after the last.
            const auto minor = -scaleHalfAngle + ((float) i + 0.5f) * step;
            g.setColour (colour.withAlpha ((juce::uint8) 0xCC));
            g.drawLine ({ polar (pivot, 0.885f * r, minor), polar (pivot, 0.93f * r, minor) }, 0.8f);
        }

        const auto p = polar (pivot, 1.02f * r, a);
        g.setColour (colour);
        g.drawText (labels[i], juce::Rectangle<float> (p.x - 16.0f, p.y - 6.0f, 32.0f, 12.0f), juce::Justification::centred, true);
    }

    g.setColour (ink.withAlpha ((juce::uint8) 0xE6));
    g.setFont (orlen5::brandFont (0.175f * fh, true));
    g.drawText ("VU", juce::Rectangle<float> (10.0f, 10.0f + 0.44f * fh, fw, juce::jmax (0.0f, 0.56f * fh)), juce::Justification::centred, true);
    g.setColour (ink.withAlpha ((juce::uint8) 0xD9));
    g.setFont (orlen5::brandFont (0.095f * fh, false).withExtraKerningFactor (0.12f));
    g.drawText ("SUB LEVEL", juce::Rectangle<float> (10.0f, 10.0f + 0.68f * fh, fw, juce::jmax (0.0f, 0.32f * fh)), juce::Justification::centred, true);
}

void HwVuComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto iw = juce::jmax (0.0f, W - 16.0f), ih = juce::jmax (0.0f, H - 16.0f);
    const juce::Rectangle<float> well { 8.0f, 8.0f, iw, ih };

    paintCachedLayer (g, faceCache, faceScale, getWidth(), getHeight(), [this] (juce::Graphics& face) { paintFace (face); });

    // The well darkens slightly while the needle rests low.
    const auto dim = (1.0f - juce::jmin (4.0f * needle, 1.0f)) * 0.24f;

    // Skips a fill that would add less than about one unit of alpha.
    if (dim > 0.004f)
    {
        g.setColour (black (juce::roundToInt (dim * 255.0f)));
        g.fillRect (well);
    }

    {
        // The needle's pivot lies far below the well; only the part over the
        // scale shows.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (8, 8, juce::roundToInt (iw), juce::roundToInt (ih));

        const juce::Point<float> pivot { 8.0f + 0.5f * iw, 8.0f + 1.55f * ih };
        // Needle 0 and 1 map to the scale's left and right ends, and 0.5 points straight up.
        const auto a = -scaleHalfAngle + 2.0f * scaleHalfAngle * needle;
        const auto tip = polar (pivot, 0.93f * 1.28f * ih, a);

        g.setColour (black (0x38));
        // The shadow is offset right and down from the needle, and more at the tip than at the
        // pivot.
        g.drawLine (pivot.x + 2.0f, pivot.y, tip.x + 2.5f, tip.y + 2.0f, 1.6f);
        g.setColour (needleColour);
        g.drawLine (pivot.x, pivot.y, tip.x, tip.y, 1.8f);
    }

    // Glass: a shade along the top, a faint diagonal reflection, a lit lower lip.
    g.setGradientFill (juce::ColourGradient (black (0x40), 0.0f, 8.0f, juce::Colours::transparentBlack, 0.0f, 8.0f + 0.3f * ih, false));
    g.fillRect (well);

    juce::Path reflection;
    reflection.startNewSubPath (8.0f + 0.12f * iw, 8.0f);
    reflection.lineTo (8.0f + 0.3f * iw, 8.0f);
    reflection.lineTo (8.0f + 0.2f * iw, 8.0f + ih);
    reflection.lineTo (8.0f + 0.06f * iw, 8.0f + ih);
    reflection.closeSubPath();
    g.setColour (white (0x09));
    g.fillPath (reflection);

    g.setColour (white (0x14));
    g.fillRect (juce::Rectangle<float> (11.0f, 8.0f + ih - 1.0f, iw - 6.0f, 1.0f));
}
} // namespace sobrel::hw
