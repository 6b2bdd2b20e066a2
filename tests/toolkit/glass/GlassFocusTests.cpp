/*
 * Checks GlassLookAndFeel's focus and hover rings and the colours of its in-place editors on real
 * components in a desktop window, because keyboard focus needs a peer. The fixture builds a window
 * holding a button, a button with a focusable child, an editable combo box, a rotary slider and a
 * linear slider with an editable value box. It shows the window and pumps messages until it is
 * showing, and skips every test where no display exists. Each test moves focus with focus(),
 * records one draw call of the look and looks for fills in the ring colour.
 */
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/RecordingGraphics.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/glass/Palette.h"

#include <gtest/gtest.h>

using juce::Colour;
using orlen5::glass::GlassLookAndFeel;
using orlen5::test::pumpUntil;
using orlen5::test::Recording;
using orlen5::test::RecordingContext;
using Op = RecordingContext::Op;

namespace
{
const Colour amber { 0xffffc98f };

// Focus rings and text editing need keyboard focus, so a window on a display.
struct GlassOnDisplayFixture : ::testing::Test
{
    GlassLookAndFeel lf;
    juce::Component window;
    juce::TextButton button { "PRESETS" };
    juce::TextButton holder { "HOLDER" };
    juce::Component holderChild;
    juce::ComboBox combo;
    juce::Slider rotary { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider withBox { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };

    void SetUp() override
    {
        // GTEST_SKIP inside SetUp stops the test body from running, so headless runs pass as
        // skipped.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setLookAndFeel (&lf);
        button.setWantsKeyboardFocus (true);
        // The child can take focus itself, which lets a test focus a component inside the holder
        // but not the holder.
        holderChild.setWantsKeyboardFocus (true);
        holder.addAndMakeVisible (holderChild);
        holderChild.setBounds (4, 4, 10, 10);
        combo.setEditableText (true);
        combo.addItem ("One", 1);
        rotary.setWantsKeyboardFocus (true);
        withBox.setTextBoxIsEditable (true);
        withBox.setRange (0.0, 1.0);
        withBox.setLookAndFeel (&lf); // makes its value box with this look

        button.setBounds (10, 10, 90, 28);
        holder.setBounds (110, 10, 90, 28);
        combo.setBounds (10, 50, 160, 30);
        rotary.setBounds (10, 90, 100, 100);
        withBox.setBounds (120, 90, 240, 30);

        for (auto* c : std::initializer_list<juce::Component*> { &button, &holder, &combo, &rotary, &withBox })
            window.addAndMakeVisible (c);

        window.setBounds (100, 100, 400, 220);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        // A fatal failure in SetUp means the test body does not run, so no test draws against a
        // window that never appeared.
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); }));
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        withBox.setLookAndFeel (nullptr);
        window.setLookAndFeel (nullptr);
    }

    // Passes false so only c itself counts; a focused child does not. Returns false if focus never
    // arrives before pumpUntil gives up.
    static bool focus (juce::Component& c)
    {
        c.grabKeyboardFocus();
        return pumpUntil ([&c] { return c.hasKeyboardFocus (false); });
    }
};
} // namespace

TEST_F (GlassOnDisplayFixture, ButtonRingShowsOnlyForTheButtonsOwnFocus)
{
    // The focus ring is the caret colour at alpha 0xa6, so it follows the accent.
    const auto ring = lf.findColour (juce::CaretComponent::caretColourId).withAlpha ((juce::uint8) 0xa6);

    ASSERT_TRUE (focus (button));
    Recording focused;
    lf.drawButtonBackground (focused.g, button, {}, false, false);
    const auto rings = focused.context.fillsOfColour (ring);
    ASSERT_EQ (rings.size(), 1u);

    // Body (2, 2, 86, 24); the ring 1.4 outside it, 1.2 thick.
    const auto expected = juce::Rectangle<float> (0.6f, 0.6f, 88.8f, 26.8f).expanded (0.6f);
    EXPECT_NEAR (rings[0].bounds().getX(), expected.getX(), 0.05f);
    EXPECT_NEAR (rings[0].bounds().getRight(), expected.getRight(), 0.05f);
    EXPECT_NEAR (rings[0].bounds().getBottom(), expected.getBottom(), 0.05f);

    // Focus now sits in the holder's child, not the holder, so the holder draws no ring.
    ASSERT_TRUE (focus (holderChild));
    Recording child;
    lf.drawButtonBackground (child.g, holder, {}, false, false);
    EXPECT_TRUE (child.context.fillsOfColour (ring).empty());
}

TEST_F (GlassOnDisplayFixture, ComboBoxRingShowsWhileItsTextHasFocus)
{
    const auto ring = lf.findColour (juce::CaretComponent::caretColourId).withAlpha ((juce::uint8) 0xa6);

    Recording unfocused;
    lf.drawComboBox (unfocused.g, 160, 30, false, 0, 0, 0, 0, combo);
    EXPECT_TRUE (unfocused.context.fillsOfColour (ring).empty());

    juce::Label* text = nullptr;

    // The editable text is a Label among the combo's children; the loop keeps the last Label it
    // finds.
    for (auto* child : combo.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            text = label;

    ASSERT_NE (text, nullptr);
    ASSERT_TRUE (focus (*text));

    Recording focused;
    lf.drawComboBox (focused.g, 160, 30, false, 0, 0, 0, 0, combo);
    EXPECT_EQ (focused.context.fillsOfColour (ring).size(), 1u);
}

TEST_F (GlassOnDisplayFixture, FocusedRotaryShowsOnlyTheFocusRing)
{
    // Rotary rings use textHi rather than the caret colour: a stronger alpha for focus and a
    // fainter one for hover.
    const auto focusRing = orlen5::glass::textHi.withAlpha ((juce::uint8) 0xa6);
    const auto hoverRing = orlen5::glass::textHi.withAlpha ((juce::uint8) 0x40);

    ASSERT_TRUE (focus (rotary));

    // The pointer over it too, as the window would report a move.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // A mouse move at the rotary's centre, in window coordinates, so the rotary sees the pointer
    // over it.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            rotary.getBounds().getCentre().toFloat(), juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
    ASSERT_TRUE (pumpUntil ([this] { return rotary.isMouseOverOrDragging(); }));

    Recording r;
    lf.drawRotarySlider (r.g, 0, 0, 100, 100, 0.5f, -2.4f, 2.4f, rotary);
    const auto rings = r.context.fillsOfColour (focusRing);
    ASSERT_EQ (rings.size(), 1u);
    // The ring on (5, 5, 90, 90) with a 1.3 stroke spans 90 + 0.65 * 2 = 91.3.
    EXPECT_NEAR (rings[0].bounds().getWidth(), 90.0f + 1.3f, 0.05f); // (5, 5, 90, 90), 1.3 thick
    EXPECT_TRUE (r.context.fillsOfColour (hoverRing).empty());

    // Hovered alone: the fainter, thinner ring.
    ASSERT_TRUE (focus (button));
    Recording hovered;
    lf.drawRotarySlider (hovered.g, 0, 0, 100, 100, 0.5f, -2.4f, 2.4f, rotary);
    EXPECT_TRUE (hovered.context.fillsOfColour (focusRing).empty());
    const auto faint = hovered.context.fillsOfColour (hoverRing);
    ASSERT_EQ (faint.size(), 1u);
    // The hover stroke is 0.8, so the width is 90.8.
    EXPECT_NEAR (faint[0].bounds().getWidth(), 90.0f + 0.8f, 0.05f);
}

TEST_F (GlassOnDisplayFixture, ValueBoxBeingEditedDrawsNothingAndItsEditorFollowsTheAccent)
{
    juce::Label* box = nullptr;

    for (auto* child : withBox.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    ASSERT_NE (box, nullptr);

    // The box was made before the re-tint.
    lf.setAccent (amber, Colour (0xffffd9ae));
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId).getARGB(), 0x59ffc98fu);
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffffc98fu);
    EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0x99ff4a2bu);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), orlen5::glass::chip);

    Recording r;
    lf.drawLabel (r.g, *box);
    // While its editor is showing, the label records no operations at all, so nothing shows behind
    // the editor.
    EXPECT_TRUE (r.context.ops.empty());

    // The editor is closed with its contents discarded before TearDown takes the window down.
    box->hideEditor (true);
}
