/*
 * Defines the toolkit's dark glass look. The constructor fills the framework's colour table from
 * the palette, then calls setAccent, which stores the accent pair and refreshes the colours
 * derived from it. Buttons paint through drawWetPill when toggled and drawGlassChip otherwise,
 * with an accent ring when focused; combo boxes reuse the chip and add a drawn chevron. Slider
 * value labels are recognised by their Slider parent and drawn in the brand font at the size
 * valueTypeFor picks, and getLabelFont returns the same font so the typing editor matches.
 */
#include "toolkit/glass/GlassLookAndFeel.h"

#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/GlassDrawing.h"
#include "toolkit/glass/PaintHelpers.h"
#include "toolkit/glass/Palette.h"

namespace orlen5::glass
{
GlassLookAndFeel::GlassLookAndFeel()
{
    const auto transparent = juce::Colours::transparentBlack;

    setColour (juce::ResizableWindow::backgroundColourId, field);
    setColour (juce::Label::textColourId, textMid);
    setColour (juce::Label::textWhenEditingColourId, textHi);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxTextColourId, textHi);
    setColour (juce::TextEditor::backgroundColourId, chip);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    setColour (juce::TextEditor::textColourId, textHi);
    setColour (juce::ComboBox::backgroundColourId, chip);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::textColourId, textMid);
    setColour (juce::ComboBox::arrowColourId, textDim);
    setColour (juce::PopupMenu::backgroundColourId, chip);
    setColour (juce::PopupMenu::textColourId, textMid);

    // setAccent runs last, so the accent-derived colour ids exist from construction on. It also
    // sets the default accent pair that the painting methods read.
    setAccent (juce::Colour (0xffff4a2b), juce::Colour (0xffff7861));
}

GlassLookAndFeel::~GlassLookAndFeel() = default;

// The pair feeds the pills, focus rings and toggled text at every paint, and four colour ids are
// refreshed here. Slider text boxes already created keep the editing outline they were given.
void GlassLookAndFeel::setAccent (juce::Colour newAccent, juce::Colour newAccentLight)
{
    accent = newAccent;
    accentLight = newAccentLight;

    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 0xe6));
    setColour (juce::PopupMenu::highlightedTextColourId, textOnLight);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x59));
    setColour (juce::CaretComponent::caretColourId, accent);
}

float GlassLookAndFeel::valueTypeFor (const juce::Component& component)
{
    // A missing property reads as false. Example: with no o5TightValue, the size is 13.5; with
    // o5TightValue set to true, it is 10.5.
    const bool tight = component.getProperties().getWithDefault ("o5TightValue", false);
    return tight ? 10.5f : 13.5f;
}

//==============================================================================
void GlassLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const detail::FadeWhenDisabled fade (g, button);

    // The body is inset 2 px on each side, and a corner of half its height makes a pill. Example:
    // a 30 px tall button gives a body 26 px tall with corner 13.
    const auto body = detail::area (2.0f, 2.0f, (float) button.getWidth() - 4.0f, (float) button.getHeight() - 4.0f);
    const auto corner = body.getHeight() / 2.0f;

    // The toggled pill sits a further 0.6 px inside the body on each side, hence 2.6 and the 1.2
    // smaller size.
    if (button.getToggleState())
        drawWetPill (g, detail::area (2.6f, 2.6f, body.getWidth() - 1.2f, body.getHeight() - 1.2f),
                     accent, accentLight, corner, shouldDrawButtonAsDown);
    else
        drawGlassChip (g, body, corner, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Only the button's own focus counts: a focused child is not the button.
    if (juce::Component::getCurrentlyFocusedComponent() == &button)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xa6));
        // The ring is outset 1.4 px beyond the body on each side (2.0 - 1.4 = 0.6, size + 2.8),
        // with its corner grown by 1.4 to stay concentric.
        g.drawRoundedRectangle (detail::area (0.6f, 0.6f, body.getWidth() + 2.8f, body.getHeight() + 2.8f),
                                corner + 1.4f, 1.2f);
    }
}

juce::Font GlassLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return brandFont (10.5f, true).withExtraKerningFactor (0.08f);
}

void GlassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                       bool shouldDrawButtonAsHighlighted, bool)
{
    const detail::FadeWhenDisabled fade (g, button);

    const int w = button.getWidth(), h = button.getHeight();
    // The font comes through getTextButtonFont, so overriding that method changes both the
    // measured and the drawn text.
    g.setFont (getTextButtonFont (button, h));

    const auto text = button.getButtonText();
    // 4 px side margins; jmax keeps the width at zero rather than negative for buttons narrower
    // than 8 px.
    const juce::Rectangle<int> textArea (4, 0, juce::jmax (0, w - 8), juce::jmax (0, h));

    const auto draw = [&] (juce::Rectangle<int> where, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawFittedText (text, where, juce::Justification::centred, 1, 0.0f);
    };

    if (button.getToggleState())
    {
        // On a toggled pill, a darker accent copy drawn 1 px lower sits under the light text and
        // reads as an embossed shadow.
        draw (textArea.translated (0, 1), accent.darker (0.55f).withAlpha ((juce::uint8) 0x8c));
        draw (textArea, textOnLight);
    }
    else
    {
        draw (textArea, shouldDrawButtonAsHighlighted ? textHi : textMid);
    }
}

juce::Font GlassLookAndFeel::getPopupMenuFont()
{
    return brandFont (13.0f, false);
}

void GlassLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                     int, int, int, int, juce::ComboBox& box)
{
    const auto body = detail::area (0.8f, 0.8f, (float) width - 1.6f, (float) height - 1.6f);
    // The framework's button-area arguments are ignored. The whole box is a chip inset 0.8 px, and
    // hovering the box counts as highlighted.
    drawGlassChip (g, body, 8.0f, box.isMouseOver (false), isButtonDown);

    // hasKeyboardFocus(true) also counts a focused child, such as the box's own text label.
    // Buttons, in contrast, count only their own focus.
    if (box.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xa6));
        g.drawRoundedRectangle (body, 8.0f, 1.0f);
    }

    // The chevron is centred 14 px in from the body's right edge and 0.5 px below its middle, 8 px
    // wide and 4.5 px tall.
    const auto cx = 0.8f + body.getWidth() - 14.0f;
    const auto cy = 0.8f + body.getHeight() / 2.0f + 0.5f;

    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 2.5f);
    chevron.lineTo (cx + 4.0f, cy - 2.0f);

    g.setColour (textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font GlassLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return brandFont (10.5f, true).withExtraKerningFactor (0.06f);
}

void GlassLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only labels whose direct parent is a Slider are drawn here. Every other label keeps the
    // default drawing.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());

    if (slider == nullptr)
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    // While the value is typed, the open editor is all there is to see.
    if (label.isBeingEdited())
        return;

    g.setColour (label.isEnabled() ? textHi : textHi.withAlpha ((juce::uint8) 0x66));
    // The size follows the slider's o5TightValue through valueTypeFor, the same size getLabelFont
    // returns.
    g.setFont (brandFont (valueTypeFor (*slider), true));
    g.drawFittedText (label.getText(), juce::Rectangle<int> (0, 0, label.getWidth(), label.getHeight()),
                      label.getJustificationType(), 1, 0.0f);
}

juce::Font GlassLookAndFeel::getLabelFont (juce::Label& label)
{
    // This matches drawLabel's font, so the editor opened on a value label types at the size the
    // value is shown.
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
        return brandFont (valueTypeFor (*slider), true);

    return label.getFont();
}

juce::Label* GlassLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The framework builds the box first, and the look then restyles it: transparent at rest, a
    // chip background and accent outline while editing.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);

    box->setJustificationType (juce::Justification::centred);
    box->setColour (juce::Label::textColourId, textHi);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::backgroundWhenEditingColourId, chip);
    // The outline takes the accent at the moment the box is made; a later setAccent does not reach
    // boxes that already exist.
    box->setColour (juce::Label::outlineWhenEditingColourId, accent.withAlpha ((juce::uint8) 0x99));

    // The framework's box pins the slider's own highlight colour on the label,
    // and its editor copies it. Dropping it lets the editor find the look's
    // selection colour, which follows the accent.
    box->removeColour (juce::TextEditor::highlightColourId);

    return box;
}
} // namespace orlen5::glass
