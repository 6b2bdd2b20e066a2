/*
 * Draws the update chip and tracks its hover and press state. Each mouse event sets one flag and
 * repaints, and paint chooses the lit pill or the glass-and-dot look from those flags. Both the
 * fit check in shownText and the drawing use the font from chipFont, so the decision to shorten
 * matches what is drawn.
 */
#include "updates/UpdateChip.h"

#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/GlassDrawing.h"
#include "toolkit/glass/Palette.h"

namespace tessal::updates
{
namespace
{
juce::Font chipFont()
{
    return orlen5::brandFont (9.5f, true).withExtraKerningFactor (0.14f);
}
} // namespace

void UpdateChip::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void UpdateChip::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void UpdateChip::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void UpdateChip::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();

    // The click is delivered on release, after the pressed look has been cleared.
    if (onClick)
        onClick();
}

juce::String UpdateChip::shownText() const
{
    const bool lit = hovered || pressed;
    const float fw = (float) juce::jmax (0, getWidth() - 1);
    // The lit pill only needs a small margin, while the resting look must also fit the dot and the
    // gap. For example, width 119 gives fw 118, so there are 110 pixels of room when lit and 100
    // at rest.
    const float room = fw - (lit ? 8.0f : 18.0f);

    // Only text that begins with "UPDATE " is shortened; any other text is drawn whole and clipped
    // by drawText.
    if (text.startsWith ("UPDATE ") && chipFont().getStringWidthFloat (text) > room)
        return "UPDATE";

    return text;
}

void UpdateChip::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float fw = (float) juce::jmax (0, w - 1);
    const float fh = (float) juce::jmax (0, h - 1);
    const float corner = fh / 2.0f;
    const auto font = chipFont();
    const auto shown = shownText();

    g.setFont (font);

    if (hovered || pressed)
    {
        orlen5::glass::drawWetPill (g, getLocalBounds().toFloat().reduced (1.1f),
                                    colour, colour.brighter (0.35f), corner, pressed);
        g.setColour (orlen5::glass::textOnLight);
        g.drawText (shown, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }

    orlen5::glass::drawGlassChip (g, { 0.5f, 0.5f, fw, fh }, corner, false, false);

    // Dot, a 6-pixel gap and the text, centred together.
    const float tw = font.getStringWidthFloat (shown);
    // The 10 is the 4-pixel dot plus the 6-pixel gap. With fw 118 and a 60-pixel text, x is 59.5 -
    // 35 = 24.5 and the text starts at 34.5.
    const float x = fw / 2.0f + 0.5f - (10.0f + tw) / 2.0f;

    g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
    g.fillEllipse (x, fh / 2.0f + 0.5f - 2.0f, 4.0f, 4.0f);

    g.setColour (orlen5::glass::textHi);
    g.drawText (shown, juce::Rectangle<float> (x + 10.0f, 0.5f, tw + 2.0f, fh),
                juce::Justification::centredLeft, true);
}
} // namespace tessal::updates
