/*
 * Sizes, places and paints tooltip cards for the framework's tooltip window. getTooltipBounds lays
 * the tip out at maxTextWidth, adds padding and puts the card on the side of the pointer that
 * faces the parent's centre. drawTooltip paints a gradient card with a faint top highlight and an
 * outline, then lays the text out again at the same width so its line breaks match the
 * measurement. Both go through makeTooltipLayout, which splits the tip at its first separator into
 * a bold, bright name and a dimmer rest. The window installs this look and feel on itself and
 * removes it in its destructor.
 */
#include "toolkit/ui/GlassTooltip.h"

#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/Palette.h"

#include <cmath>

namespace orlen5::ui
{
namespace
{
// Total padding around the text, across and down; drawTooltip insets the text by half of each plus
// the half-pixel edge, giving 12.5 and 9.5.
constexpr int padX = 24, padY = 18;

// Rounds the fractional layout size up, so the card is at least as large as the laid-out text.
juce::Point<int> measuredSize (const juce::TextLayout& layout)
{
    return { (int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()) };
}
} // namespace

namespace detail
{
juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString s;
    s.setLineSpacing (2.0f);
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);

    // indexOf gives -1 when the separator is absent, which fails the test below and sends the
    // whole tip down the single-style path.
    const auto n = text.indexOf (juce::String::fromUTF8 (" \xe2\x80\x94 "));

    // n counts the characters before the separator: a separator at the very start (n 0) or a name
    // longer than 47 characters keeps the tip in one style. The second part starts at the
    // separator, so the separator is drawn in the dimmer style.
    if (n >= 1 && n <= 47)
    {
        s.append (text.substring (0, n), brandFont (13.0f, true), glass::textHi);
        s.append (text.substring (n), brandFont (13.0f, false), glass::textMid);
    }
    else
    {
        s.append (text, brandFont (13.0f, false), glass::textMid);
    }

    juce::TextLayout layout;
    layout.createLayout (s, maxWidth);
    return layout;
}
} // namespace detail

//==============================================================================
juce::Rectangle<int> GlassTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> pos,
                                                                juce::Rectangle<int> parentArea)
{
    const auto text = measuredSize (detail::makeTooltipLayout (tipText, maxTextWidth));
    const int w = text.x + padX, h = text.y + padY;

    const int cx = parentArea.getX() + parentArea.getWidth() / 2;
    const int cy = parentArea.getY() + parentArea.getHeight() / 2;

    // Example: parent 0..800 wide, so cx is 400. A pointer at x 600 with a card 200 wide gives x =
    // 600 - 200 - 12 = 388, left of the pointer. A pointer at x 100 gives x 118. constrainedWithin
    // then shifts the card back inside the parent.
    const int x = pos.x > cx ? pos.x - w - 12 : pos.x + 18;
    const int y = pos.y > cy ? pos.y - h - 8 : pos.y + 22;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void GlassTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // One pixel less than the window, so the outline drawn on the half-pixel offset stays inside
    // the bounds; jmax keeps a zero-size window from giving negative sizes.
    const auto fw = (float) juce::jmax (0, width - 1);
    const auto fh = (float) juce::jmax (0, height - 1);

    juce::Path card;
    card.addRoundedRectangle (0.5f, 0.5f, fw, fh, 7.0f);

    const auto top = glass::bar.brighter (0.05f).withAlpha ((juce::uint8) 0xfb);
    const auto bottom = glass::glassBg.withAlpha ((juce::uint8) 0xfb);
    g.setGradientFill (juce::ColourGradient (top, fw / 2.0f + 0.5f, 0.5f, bottom, fw / 2.0f + 0.5f, fh + 0.5f, false));
    g.fillPath (card);

    {
        // The saved state limits the clip to this block, so the one-pixel highlight is cut to the
        // rounded card and later drawing is not clipped.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (card);
        g.setColour (glass::textHi.withAlpha ((juce::uint8) 0x0e));
        g.fillRect (juce::Rectangle<float> (4.7f, 1.3f, juce::jmax (0.0f, fw - 8.4f), 1.0f));
    }

    g.setColour (glass::line);
    g.drawRoundedRectangle (0.5f, 0.5f, fw, fh, 7.0f, 1.0f);

    // The card was sized from the text laid out at the widest line allowed.
    // Laying it out again at that same width keeps every line break the
    // measurement had; only a card cut to fit its parent wraps narrower.
    auto layout = detail::makeTooltipLayout (text, maxTextWidth);

    // When constrainedWithin made the card narrower than measured, the text is laid out again for
    // the narrower space, which may add line breaks.
    if (measuredSize (layout).x > width - padX)
        layout = detail::makeTooltipLayout (text, (float) juce::jmax (0, width - padX));

    layout.draw (g, { 12.5f, 9.5f, juce::jmax (0.0f, fw - 24.0f), juce::jmax (0.0f, fh - 18.0f) });
}

//==============================================================================
GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delayMs)
    : juce::TooltipWindow (parent, delayMs)
{
    // The framework makes its window opaque; the card has rounded corners.
    setOpaque (false);
    setLookAndFeel (&glassLookAndFeel);
}

GlassTooltipWindow::~GlassTooltipWindow()
{
    // The look and feel is a member; clearing it here, before members are destroyed, keeps the
    // window from referring to a destroyed look and feel.
    setLookAndFeel (nullptr);
}
} // namespace orlen5::ui
