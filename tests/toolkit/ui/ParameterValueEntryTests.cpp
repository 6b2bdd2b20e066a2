/*
 * Tests for ParameterValueEntry cover a box that edits a parameter by typed text, reset clicks,
 * wheel notches and arrow keys, each turned into host gestures that GestureRecorder logs.
 * BoxFixture builds the box on trim with a manual clock, non-Pro Tools modifiers, dB text
 * converters and an onBeforeGesture hook that notes how many host events existed at its first
 * call. Typed entries are parsed, checked against the range, snapped to the interval and sent as
 * one begin, set and end. Invalid entries leave the editor open with an error message.
 * BoxOnDisplayFixture adds a real window so keyboard focus loss can be tested.
 */
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"
#include "toolkit/ui/NumberParsing.h"
#include "toolkit/ui/ParameterValueEntry.h"

#include <gtest/gtest.h>

using namespace orlen5::test;
using juce::ModifierKeys;
using orlen5::ui::FeelSpec;
using orlen5::ui::ParameterValueEntry;
using Texts = std::vector<std::string>;

namespace
{
// The complete log of one single-value gesture on trim.
const Texts oneGesture { "begin trim", "set trim", "end trim" };

struct BoxFixture : ::testing::Test
{
    TestProcessor processor;
    GestureRecorder host { processor };
    ManualClock clock;
    std::unique_ptr<ParameterValueEntry> box;
    int beforeGesture = 0;
    // Starts far from any real count, so a check for zero shows that the hook ran before the first
    // host event.
    size_t eventsAtFirstCall = 999;

    BoxFixture()
    {
        box = std::make_unique<ParameterValueEntry> (*processor.trim, "Trim", "Output trim", nullptr);
        box->setBounds (0, 0, 80, 40);
        box->setClock (clock.function());
        box->setHostModifiers (orlen5::ui::hostModifiersFor (false));
        box->setTextConverters ([] (float v) { return juce::String (v, 2) + " dB"; },
                                [] (const juce::String& t) { return orlen5::ui::parseNumberWithSuffix (t, "dB"); });
        box->onBeforeGesture = [this]
        {
            // Only the first call records the count, while beforeGesture counts every call.
            if (beforeGesture++ == 0)
                eventsAtFirstCall = host.events.size();
        };
    }

    float trim() const { return processor.trim->get(); }
    float norm (float db) const { return processor.trim->convertTo0to1 (db); }

    // Opens the editor if needed, then sets the text with notification; pumping posted messages
    // lets the box see the change.
    void type (const juce::String& text)
    {
        if (! box->isEditing())
            box->beginEdit();

        box->getEditor().setText (text, true);
        deliverPostedMessages(); // the editor reports text changes asynchronously
    }

    // Presses at the centre of the 80 by 40 box, adding the given key flags to the button state.
    void click (int keyFlags = 0, ModifierKeys buttons = ModifierKeys (ModifierKeys::leftButtonModifier))
    {
        const juce::Point<float> at { 40, 20 };
        box->mouseDown (pointerEvent (*box, at, buttons.withFlags (keyFlags), at));
    }

    // Sends one wheel event at the given timestamp with the given modifiers.
    void wheel (juce::int64 timeMs, ModifierKeys mods = {})
    {
        box->mouseWheelMove (pointerEvent (*box, { 40, 20 }, mods, { 40, 20 }, timeMs), wheelNotch (0.42f));
    }
};
} // namespace

// Surrounding spaces and an uppercase suffix are accepted. An eventsAtFirstCall of 0 shows the
// hook ran before the begin.
TEST_F (BoxFixture, TypedValueWithSuffixAndSpacesIsOneGesture)
{
    type ("  -6 DB ");
    EXPECT_TRUE (box->commitEdit());

    EXPECT_EQ (host.texts(), oneGesture);
    EXPECT_FLOAT_EQ (host.setValues()[0], norm (-6.0f));
    EXPECT_FLOAT_EQ (trim(), -6.0f);
    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->getEditor().isVisible());
    EXPECT_EQ (eventsAtFirstCall, 0u);
}

TEST_F (BoxFixture, UnreadableOrOutOfRangeEntriesAreRefusedWithTheRangeMessage)
{
    // The entries fail for different reasons: unreadable, float overflow, infinity, hex, or
    // outside -12..12 dB (12.01, -13). The text is kept so it can be corrected, and the message
    // shows the range through the box's formatter.
    for (const auto* entry : { "abc", "1e39", "inf", "12.01", "-13", "0x10" })
    {
        type (entry);
        EXPECT_FALSE (box->commitEdit()) << entry;
        EXPECT_TRUE (box->isShowingError()) << entry;
        EXPECT_TRUE (box->isEditing());
        EXPECT_EQ (box->getEditor().getText(), entry);
        EXPECT_EQ (box->getEditor().getTooltip(), "Invalid value. Enter -12.00 dB to 12.00 dB");
        EXPECT_EQ (box->getDescription(), "Invalid value. Enter -12.00 dB to 12.00 dB");
    }

    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (trim(), 0.0f);

    // Any change to the rejected text clears the mark and the message.
    type ("0x10 ");
    EXPECT_FALSE (box->isShowingError());
    EXPECT_EQ (box->getEditor().getTooltip(), "Output trim");
    EXPECT_TRUE (box->getDescription().isEmpty());
}

TEST_F (BoxFixture, EntriesSnapToTheParametersInterval)
{
    // 3.14159 snaps to 3.14 on the 0.01 dB interval; typing 12, the top of the range, gives a
    // normalized 1.0.
    type ("3.14159");
    EXPECT_TRUE (box->commitEdit());
    EXPECT_FLOAT_EQ (trim(), 3.14f);
    EXPECT_FLOAT_EQ (host.setValues().at (0), norm (3.14f));

    // The range ends themselves are accepted.
    host.clear();
    type ("12");
    EXPECT_TRUE (box->commitEdit());
    EXPECT_EQ (host.texts(), oneGesture);
    EXPECT_FLOAT_EQ (host.setValues()[0], 1.0f);
}

TEST_F (BoxFixture, AnEntryEqualToTheValueAfterSnappingSendsNothing)
{
    // 0.004 snaps to 0.00, which equals the current value, so commitEdit succeeds without any
    // gesture.
    type ("0.004");
    EXPECT_TRUE (box->commitEdit());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, ReturnWithoutTypingClosesAndSendsNothing)
{
    box->beginEdit();
    ASSERT_TRUE (box->getEditor().isVisible());
    // The editor opens holding the current value as the fixture's formatter writes it.
    EXPECT_EQ (box->getEditor().getText(), "0.00 dB");

    box->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages(); // the editor reports Return asynchronously

    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->getEditor().isVisible());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, ReturnInTheEditorCommitsAndEscapeCancels)
{
    type ("4.5");
    box->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
    EXPECT_FLOAT_EQ (trim(), 4.5f);
    EXPECT_EQ (host.texts(), oneGesture);

    host.clear();
    type ("-3");
    // The box itself handles Escape, even with shift, and drops the typed -3 without sending.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (box->isEditing());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, ResetClickSetsTheDefaultAsOneGesture)
{
    processor.trim->setValueNotifyingHost (norm (5.0f));
    host.clear();

    // With non-Pro Tools modifiers the reset click sets the 0 dB default in one gesture, and the
    // hook runs before the begin.
    click (orlen5::ui::hostModifiersFor (false).reset.getRawFlags());
    EXPECT_EQ (host.texts(), oneGesture);
    EXPECT_FLOAT_EQ (trim(), 0.0f);
    EXPECT_FALSE (box->isEditing());
    EXPECT_EQ (eventsAtFirstCall, 0u);

    // At the default already: nothing to send.
    host.clear();
    click (orlen5::ui::hostModifiersFor (false).reset.getRawFlags());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, InProToolsAltClickResets)
{
    box->setHostModifiers (orlen5::ui::hostModifiersFor (true));
    processor.trim->setValueNotifyingHost (norm (5.0f));
    host.clear();

    // With Pro Tools modifiers alt alone is the reset click.
    click (ModifierKeys::altModifier);
    EXPECT_EQ (host.texts(), oneGesture);
    EXPECT_FLOAT_EQ (trim(), 0.0f);
}

TEST_F (BoxFixture, OtherClicksOpenTheEditorOrDoNothing)
{
    // Command with shift opens the editor rather than resetting. The right click does nothing, and
    // the hook ran once in total, for the click that opened the editor.
    click (ModifierKeys::commandModifier | ModifierKeys::shiftModifier);
    EXPECT_TRUE (box->isEditing());
    box->cancelEdit();

    click (0, ModifierKeys (ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (box->isEditing());
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (beforeGesture, 1);
}

TEST_F (BoxFixture, WheelNotchesAreOneGestureEndedWhenThePointerLeaves)
{
    box->setFeel (halfDecibelGrid());

    for (int i = 0; i < 3; ++i)
    {
        // Three notches 100 ms apart at 0.5 dB each give 1.5 dB. Leaving the box ends the gesture
        // at once rather than after the quiet time.
        wheel (1000 + 100 * i);
        clock.now += 100;
    }

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "set trim" }));
    EXPECT_FLOAT_EQ (trim(), 1.5f);

    box->mouseExit (pointerEvent (*box, { 100, 20 }, {}, { 100, 20 }));
    EXPECT_EQ (host.texts().back(), "end trim");
    EXPECT_FALSE (box->getCoalescer().isGestureOpen());
}

TEST_F (BoxFixture, WheelGestureEndsFourHundredMsAfterTheLastNotch)
{
    box->setFeel (halfDecibelGrid());
    // pollWheelGesture applies the same 400 ms quiet time as the coalescer: open at 399 ms, closed
    // at 400.
    wheel (1000);
    clock.now += 399;
    EXPECT_TRUE (box->getCoalescer().isPolling());
    box->pollWheelGesture();
    EXPECT_TRUE (box->getCoalescer().isGestureOpen());
    clock.now += 1;
    box->pollWheelGesture();
    EXPECT_FALSE (box->getCoalescer().isGestureOpen());
    EXPECT_EQ (host.texts(), oneGesture);
}

TEST_F (BoxFixture, WheelDoesNothingWhileEditingOrWithAButtonHeld)
{
    box->setFeel (halfDecibelGrid());
    // A wheel event with the left button held is ignored, as is a wheel event while the editor is
    // open.
    wheel (1000, ModifierKeys (ModifierKeys::leftButtonModifier));

    box->beginEdit();
    wheel (2000);
    box->cancelEdit();

    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, ArrowsStepReturnEditsAndHeldButtonsBlockSteps)
{
    box->setFeel (halfDecibelGrid());

    // Up adds 0.5 dB and shift with down removes the 0.1 dB fine step, giving 0.4 dB; command with
    // up is not handled.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::downKey, ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (trim(), 0.4f, 1e-5f);
    EXPECT_FALSE (box->keyPressed (juce::KeyPress (juce::KeyPress::upKey, ModifierKeys::commandModifier, 0)));

    {
        ScopedButtonHeld held;
        // With a mouse button held the key is still consumed, but no step is made.
        EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    }
    EXPECT_NEAR (trim(), 0.4f, 1e-5f);

    // Alt with Return opens the editor, and the log shows the arrow gesture ended. A plain letter
    // is not handled.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, ModifierKeys::altModifier, 0)));
    EXPECT_TRUE (box->isEditing());
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "end trim" }));
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
}

TEST_F (BoxFixture, DisablingClosesTheEditorAndTheGesture)
{
    box->setFeel (halfDecibelGrid());
    box->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // Disabling ends the open arrow gesture and closes an open editor. While disabled, clicks,
    // wheel events and arrow keys do nothing.
    box->setEnabled (false);
    EXPECT_EQ (host.texts(), oneGesture);

    box->setEnabled (true);
    type ("7");
    box->setEnabled (false);
    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->getEditor().isVisible());

    host.clear();
    click();
    wheel (5000);
    EXPECT_FALSE (box->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (box->isEditing());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, AHookThatDeletesTheBoxStopsTheEdit)
{
    // The hook destroys the box during the click; the click must then stop without sending
    // anything.
    box->onBeforeGesture = [this] { box.reset(); };
    click();
    EXPECT_EQ (box, nullptr);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxFixture, NewConvertersCancelAnEditAndFormatTheValue)
{
    // Changing the converters cancels the edit in progress, and reopening formats the value with
    // the new one-decimal formatter.
    type ("3");
    box->setTextConverters ([] (float v) { return juce::String (v, 1); },
                            [] (const juce::String& t) { return orlen5::ui::parseNumberWithSuffix (t, ""); });
    EXPECT_FALSE (box->isEditing());
    box->beginEdit();
    EXPECT_EQ (box->getEditor().getText(), "0.0");
}

TEST_F (BoxFixture, DefaultFormatterIsTheParametersOwnText)
{
    // Without converters the editor shows the parameter's own text at up to 64 characters, and is
    // named after the title followed by "exact value".
    ParameterValueEntry plain (*processor.trim, "Trim", {}, nullptr);
    plain.beginEdit();
    const juce::RangedAudioParameter& trim = *processor.trim;
    EXPECT_EQ (plain.getEditor().getText(), trim.getText (trim.getValue(), 64));
    EXPECT_EQ (plain.getEditor().getText(), "0.00");
    EXPECT_EQ (plain.getEditor().getName(), "Trim exact value");
    EXPECT_EQ (plain.getTitle(), "Trim");
}

TEST_F (BoxFixture, EditorCoversTheValueRowAtEveryScale)
{
    // At 80 by 40 and scale 1 the editor sits at (5, 18, 70, 19). Doubling both size and scale
    // doubles every coordinate. In an 8 by 10 box the width and height drop to 0 while the origin
    // stays.
    EXPECT_EQ (box->getEditor().getBounds(), juce::Rectangle<int> (5, 18, 70, 19));

    box->setSize (160, 80);
    box->setScale (2.0f);
    EXPECT_EQ (box->getEditor().getBounds(), juce::Rectangle<int> (10, 36, 140, 38));

    box->setSize (8, 10);
    box->setScale (1.0f);
    EXPECT_EQ (box->getEditor().getBounds(), juce::Rectangle<int> (5, 18, 0, 0));
}

TEST_F (BoxFixture, ErrorShowsInTheOutline)
{
    // Samples the outline's top edge at the box's horizontal centre from a snapshot.
    const auto topEdge = [this]
    {
        const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
        return image.getPixelAt (40, 0);
    };

    const auto normal = topEdge();
    type ("abc");
    box->commitEdit();
    const auto error = topEdge();

    // The error outline is clearly red, with red more than 40 above green, while the normal
    // outline keeps red and green within 10.
    EXPECT_GT ((int) error.getRed() - (int) error.getGreen(), 40);
    EXPECT_LT (std::abs ((int) normal.getRed() - (int) normal.getGreen()), 10);
}

// Keyboard focus needs a window on a display.
struct BoxOnDisplayFixture : BoxFixture
{
    juce::Component window;
    juce::TextButton elsewhere { "elsewhere" };

    // Tests are skipped when no display exists. Otherwise the box and a focusable button go into a
    // temporary window brought to the front, and messages are pumped so it appears.
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setBounds (100, 100, 200, 120);
        window.addAndMakeVisible (*box);
        elsewhere.setBounds (100, 0, 80, 30);
        elsewhere.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (elsewhere);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        pumpMessages (100);
    }

    void TearDown() override
    {
        // The box is destroyed while its window is still on the desktop.
        box.reset();
        window.removeFromDesktop();
    }

    // Returns whether the editor gained keyboard focus within pumpUntil's wait.
    bool focusEditor()
    {
        box->beginEdit();
        return pumpUntil ([this] { return box->getEditor().hasKeyboardFocus (false); });
    }
};

TEST_F (BoxOnDisplayFixture, ClickingElsewhereAppliesAValidEntryAndDropsAnInvalidOne)
{
    // Moving focus elsewhere commits a valid entry as one gesture. For an invalid entry, the
    // commit is refused first; focus loss then drops it, clears the error mark and sends nothing.
    ASSERT_TRUE (focusEditor());
    type ("2.5");
    elsewhere.grabKeyboardFocus();
    // The editor reports focus loss asynchronously, after a round trip to the display.
    EXPECT_TRUE (pumpUntil ([this] { return ! box->isEditing(); }));
    EXPECT_EQ (host.texts(), oneGesture);
    EXPECT_FLOAT_EQ (trim(), 2.5f);

    host.clear();
    ASSERT_TRUE (focusEditor());
    type ("way too loud");
    EXPECT_FALSE (box->commitEdit());
    elsewhere.grabKeyboardFocus();
    // The editor reports focus loss asynchronously, after a round trip to the display.
    EXPECT_TRUE (pumpUntil ([this] { return ! box->isEditing(); }));
    EXPECT_FALSE (box->isShowingError());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (BoxOnDisplayFixture, DestroyingAFocusedEditorNeverCommits)
{
    // Destroying the box while its focused editor holds "9" sends nothing, even after pending
    // messages are delivered.
    ASSERT_TRUE (focusEditor());
    type ("9");
    box.reset();
    pumpMessages (20);
    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (trim(), 0.0f);
}
