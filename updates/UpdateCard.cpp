/*
 * Draws the update card's tinted glow, glass background and outline, and, only while showUpdate is
 * set, its heading and version line. Button clicks are forwarded to the optional handlers.
 * Download and Later start hidden, and Close is shown from the start.
 */
#include "updates/UpdateCard.h"

#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/Palette.h"

namespace tessal::updates
{
UpdateCard::UpdateCard (juce::Colour noticeColour) : colour (noticeColour)
{
    downloadButton.onClick = [this] { if (onDownload) onDownload(); };
    laterButton.onClick    = [this] { if (onLater) onLater(); };
    closeButton.onClick    = [this] { if (onClose) onClose(); };

    addChildComponent (downloadButton);
    addChildComponent (laterButton);
    addAndMakeVisible (closeButton);
}

juce::String UpdateCard::versionLine() const
{
    return "Version " + info.latest + " is available. You have " + info.current + ".";
}

void UpdateCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (colour.withAlpha ((juce::uint8) 0x1A));
    // The tint has alpha 0x1A and is 2 px larger on every side than the card drawn next.
    g.fillRoundedRectangle (-2.0f, -2.0f, w + 4.0f, h + 4.0f, 20.0f);

    g.setColour (orlen5::glass::glassBg);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 18.0f);

    g.setColour (orlen5::glass::line);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 18.0f, 1.0f);

    if (! showUpdate)
        return;

    const int textWidth = getWidth() - 52;

    g.setColour (colour);
    g.setFont (orlen5::brandFont (9.5f, true).withExtraKerningFactor (0.2f));
    g.drawText ("UPDATE AVAILABLE", 26, 26, textWidth, 14, juce::Justification::topLeft, true);

    g.setColour (orlen5::glass::textHi);
    g.setFont (orlen5::brandFont (13.0f, false));
    g.drawText (versionLine(), 26, 48, textWidth, 18, juce::Justification::topLeft, true);
}

void UpdateCard::resized()
{
    const int w = getWidth();
    // With a width of 360: b is 308, half is 149, left is 149, gap is 10 and right is 149, so
    // Later gets min(149, 149, 110) = 110 px.
    const int b = juce::jmax (0, w - 52);
    const int half = (b - 10) / 2;
    const int left = juce::jmax (0, juce::jmin (b, half));
    // For very small widths, jmax and jmin keep every size at zero or more.
    const int gap = juce::jmin (10, b - left);
    const int right = b - left - gap;

    closeButton.setBounds (w - 110, 22, 84, 26);
    downloadButton.setBounds (26, 72, left, 30);
    laterButton.setBounds (26 + left + gap, 72, juce::jmax (0, juce::jmin (half, right, 110)), 30);
}
} // namespace tessal::updates
