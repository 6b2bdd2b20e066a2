/*
 * Tests ChipStripComponent, a strip of six chips. Each chip shows its slot's state, read from the
 * processor's slotState and slotSubHz atomics, and toggles a chipN parameter when clicked or
 * keyed. The fixture sets the strip to 500 x 40 and gives it a ManualClock. Tests write the
 * atomics through slot(), call poll() by hand (it reports whether anything visible changed), and
 * read the drawn text and colour of one chip's rectangle. Clicks and keys are checked through the
 * begin, set and end gestures the GestureRecorder logs. The hold of a lost lock is timed with the
 * manual clock, including across the millisecond counter's wrap.
 */
#include "editor/hw/ChipStripComponent.h"
#include "editor/hw/ScreenTexts.h"
#include "processor/PluginProcessor.h"
#include "tests/support/Pixels.h"
#include "tests/support/RepaintRecorder.h"
#include "tests/editor/support/PanelTextRecorder.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orlen5::test;
using sobrel::hw::ChipStripComponent;
using Texts = std::vector<std::string>;

namespace
{
// chip() and its cell arithmetic assume this size.
constexpr int W = 500, H = 40;

// Chip i of a 500 x 40 strip: cells of (500 - 14) / 6 = 81 units, each chip 77
// wide from x = 9 + 81 i, from y = 5 to 35.
juce::Rectangle<float> chip (int i) { return { 9.0f + 81.0f * (float) i, 5.0f, 77.0f, 30.0f }; }
// Chip 1's centre, e.g., is (128.5, 20).
juce::Point<float> inChip (int i) { return chip (i).getCentre(); }

// bright and dim share one RGB and differ only in alpha (0xFF against 0x73); ready and mute share
// another RGB.
const juce::uint32 bright = 0xFFFFC98F, dim = 0x73FFC98F, ready = 0x99AB9B85, mute = 0x6BAB9B85;

// Members are built in declaration order, so the processor exists before the recorder and the
// strip take it, and the strip is destroyed first.
struct ChipFixture : ::testing::Test
{
    SobrelAudioProcessor processor;
    GestureRecorder host { processor };
    ManualClock clock;
    ChipStripComponent strip { processor };

    ChipFixture()
    {
        strip.setBounds (0, 0, W, H);
        strip.setVisible (true);
        // poll() reads time from the manual clock, so the hold tests control elapsed time exactly
        // through clock.now.
        strip.setClock (clock.function());
    }

    // k is the slot index from 0. In these tests state 2 with a frequency shows hertz, state 1
    // shows READY, and a drop from 2 starts the dim hold.
    void slot (int k, int state, float hz)
    {
        processor.slotState[(size_t) k].store (state);
        processor.slotSubHz[(size_t) k].store (hz);
    }

    // n counts from 1, like the parameter ids, so chip index i is parameter i + 1.
    float chipValue (int n) { return processor.parameters.getParameter (sobrel::ids::chip (n))->getValue(); }

    void setChip (int n, bool on)
    {
        processor.parameters.getParameter (sobrel::ids::chip (n))->setValueNotifyingHost (on ? 1.0f : 0.0f);
        // Clears the gestures this setup call produced, so the tests see only the strip's own.
        host.clear();
    }

    // The one text drawn in chip i: what it says and its colour.
    std::pair<juce::String, juce::uint32> shown (int i)
    {
        const auto texts = sobrel::test::recordTexts (strip, chip (i));
        // Anything other than exactly one text gives a "<n texts>" string with colour 0, so the
        // comparison fails with a readable value.
        if (texts.size() != 1)
            return { "<" + juce::String ((int) texts.size()) + " texts>", 0 };
        return { texts[0].text, texts[0].colour.getARGB() };
    }

    void pressAndRelease (juce::Point<float> down, juce::Point<float> up, juce::ModifierKeys mods = leftButton())
    {
        // Both events carry the press point as the mouse-down position, as a real press and
        // release would.
        strip.mouseDown (pointerEvent (strip, down, mods, down));
        strip.mouseUp (pointerEvent (strip, up, mods, down));
    }
};

using Shown = std::pair<juce::String, juce::uint32>;
} // namespace

TEST (ChipText, OneDecimalBelowAHundredHertzWholeHertzAbove)
{
    // Halves of a hertz go to the even neighbour, as in every frequency the
    // panel prints.
    const std::pair<float, const char*> cases[] = {
        { 62.4f, "62.4 Hz" }, { 27.5f, "27.5 Hz" }, { 99.94f, "99.9 Hz" }, { 99.96f, "100 Hz" },
        { 120.4f, "120 Hz" }, { 120.5f, "120 Hz" }, { 121.5f, "122 Hz" }, { 0.04f, "0.0 Hz" }, { 250.0f, "250 Hz" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (sobrel::hw::panelHertzText (hz), text) << hz;
}

TEST_F (ChipFixture, ChipsShowTheirSlotsAndTheReservedChipsADash)
{
    slot (0, 2, 62.4f);
    slot (1, 2, 99.96f);
    slot (2, 1, 40.0f);
    strip.poll();

    // Chips 4 to 6 (index 3..5) are reserved and show an em dash (U+2014) in the READY colour.
    const std::pair<int, Shown> expected[] = {
        { 0, { "62.4Hz", bright } }, // the drawn glyphs: whitespace draws none
        { 1, { "100Hz", bright } },
        { 2, { "READY", ready } },
        { 3, { juce::String::charToString (0x2014), ready } },
        { 4, { juce::String::charToString (0x2014), ready } },
        { 5, { juce::String::charToString (0x2014), ready } },
    };
    for (const auto& [i, text] : expected)
        EXPECT_EQ (shown (i), text) << "chip " << i + 1;

    // A muted chip says so even while its slot is locked.
    setChip (2, false);
    // Slot index 1 drives chip index 1, whose parameter is chip 2, the one just turned off.
    slot (1, 2, 120.4f);
    EXPECT_EQ (shown (1), (Shown { "MUTE", mute }));
    setChip (2, true);
    EXPECT_EQ (shown (1), (Shown { "120Hz", bright }));
}

TEST_F (ChipFixture, ChipsPrintAFrequencyAsTheRestOfThePanelAndOneThatIsNoNumberAsTheDash)
{
    // The drawn glyphs: whitespace draws none. Halves above 100 Hz go to the
    // even neighbour, as on the screen and the knobs.
    const std::pair<float, const char*> cases[] = { { 62.4f, "62.4Hz" }, { 99.96f, "100Hz" }, { 120.5f, "120Hz" }, { 121.5f, "122Hz" } };

    for (const auto& [hz, text] : cases)
    {
        slot (0, 2, hz);
        EXPECT_EQ (shown (0), (Shown { text, bright })) << hz;
        // Ties the chip text to the screen's formatter, so the two can never drift apart.
        EXPECT_EQ (shown (0).first, sobrel::hw::screenFrequencyText (hz) + "Hz") << hz;
    }

    const auto dash = juce::String::charToString (0x2014);

    // A NaN or infinite frequency on a locked slot shows the dash, still in the bright colour.
    for (const float hz : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        slot (0, 2, hz);
        EXPECT_EQ (shown (0), (Shown { dash, bright })) << hz;
    }
}

TEST_F (ChipFixture, TextSizesFollowTheChipHeight)
{
    slot (0, 2, 55.0f);
    const auto texts = sobrel::test::recordTexts (strip, { 0, 0, W, H });
    ASSERT_GE (texts.size(), 3u);
    // The chip is 30 tall at H = 40, so the hertz text is 0.52 × 30 = 15.6.
    EXPECT_NEAR (texts[0].font.getHeight(), 0.52f * 30.0f, 0.01f); // the Hz text, bold
    EXPECT_TRUE (texts[0].font.isBold());
    EXPECT_NEAR (texts[1].font.getHeight(), 12.0f, 0.01f); // READY: 0.4 h
    EXPECT_FALSE (texts[1].font.isBold());

    // Short chips keep their labels legible.
    strip.setBounds (0, 0, W, 30);
    const auto small = sobrel::test::recordTexts (strip, { 0, 0, W, 30 });
    ASSERT_GE (small.size(), 2u);
    EXPECT_NEAR (small[1].font.getHeight(), 9.5f, 0.01f);
}

TEST_F (ChipFixture, ALostLockStaysDimForItsHoldThenReady)
{
    // This first poll is what records the lock, and the hold counts from it.
    slot (0, 2, 62.4f);
    EXPECT_TRUE (strip.poll());
    const auto lockedAt = clock.now;

    // The slot loses its lock and its frequency.
    slot (0, 1, 0.0f);
    // The first poll that sees the loss still shows the last frequency, now dim.
    clock.now += ChipStripComponent::pollIntervalMs;
    EXPECT_TRUE (strip.poll());
    EXPECT_EQ (shown (0), (Shown { "62.4Hz", dim }));

    // 1599 ms after the last poll that saw the lock, the chip is still dim, and poll reports no
    // change.
    clock.now = lockedAt + 1599;
    EXPECT_FALSE (strip.poll()) << "nothing visible changed";
    EXPECT_EQ (shown (0), (Shown { "62.4Hz", dim }));

    // At 1600 ms the hold ends: the chip shows READY, and poll reports the change.
    clock.now = lockedAt + 1600;
    EXPECT_TRUE (strip.poll()) << "the hold lapsing repaints";
    EXPECT_EQ (shown (0), (Shown { "READY", ready }));

    // A lock seen again starts a new hold from that poll.
    slot (0, 2, 31.0f);
    // Lock seen at time T; it is lost at T + 1000, still inside the 1600 ms hold, so the chip
    // shows the new frequency dimmed.
    strip.poll();
    slot (0, 0, 0.0f);
    clock.now += 1000;
    strip.poll();
    EXPECT_EQ (shown (0), (Shown { "31.0Hz", dim }));
}

TEST_F (ChipFixture, HoldSurvivesTheMillisecondCounterWrapping)
{
    // 256 ms before the 32-bit counter wraps.
    clock.now = 0xFFFFFF00u;
    slot (1, 2, 45.0f);
    strip.poll();
    slot (1, 1, 45.0f);
    // Elapsed time must be taken modulo 2^32 (0x100 - 0xFFFFFF00 = 0x200); comparing raw values
    // would see time run backwards.
    clock.now = 0x00000100u; // 512 ms later
    strip.poll();
    EXPECT_EQ (shown (1), (Shown { "45.0Hz", dim }));
}

TEST_F (ChipFixture, RepaintsOnlyWhenWhatItShowsChanges)
{
    // The only change before the first poll is the first poll itself.
    EXPECT_TRUE (strip.poll()) << "the first poll always draws";
    EXPECT_FALSE (strip.poll());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // 40.2 to 40.9 keeps the whole hertz at 40 and is expected to report no change, while 41.0
    // does. Switching off the reserved chip 6 changes nothing drawn.
    const Step steps[] = {
        { "lock", [this] { slot (0, 2, 40.2f); }, true },
        { "same whole hertz", [this] { slot (0, 2, 40.9f); }, false },
        { "next whole hertz", [this] { slot (0, 2, 41.0f); }, true },
        { "nothing", [] {}, false },
        { "slot 3 assigned", [this] { slot (2, 1, 0.0f); }, true },
        { "chip 2 off", [this] { setChip (2, false); }, true },
        { "reserved chip off", [this] { setChip (5, false); }, false },
        { "chip 2 on", [this] { setChip (2, true); }, true },
    };

    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (strip.poll(), step.repaints) << step.what;
    }
}

// The tests above poll by hand, for the exact timing; here only the strip's
// own timer looks at the slots, and the test waits for what it does (the
// waits only guard against a hang). The strip is on no screen, so each
// repaint asked for is its own.
TEST_F (ChipFixture, ItsOwnTimerPicksUpANewLockAndItsLoss)
{
    // Records the areas the strip asks to repaint, and these must come only from its timer.
    auto& requests = sobrel::test::RepaintRecorder::install (strip);
    requests.take(); // installing asks for one
    // Pumps the message loop until a repaint request arrives; false means the wait timed out.
    const auto timerAsksForARepaint = [&requests]
    {
        juce::RectangleList<int> asked;
        return pumpUntil ([&] { asked.add (requests.take()); return ! asked.isEmpty(); });
    };

    slot (0, 2, 41.0f);
    ASSERT_TRUE (timerAsksForARepaint()) << "the timer never looked";

    slot (0, 1, 0.0f);
    ASSERT_TRUE (timerAsksForARepaint()) << "the timer stopped looking";

    // Only a poll that saw the lock holds its frequency now.
    EXPECT_EQ (shown (0), (Shown { "41.0Hz", dim }));
}

TEST_F (ChipFixture, AClickTogglesItsChipAsOneGesture)
{
    // Chips start on, so a click on chip 2 sets it to 0 in one begin, set, end, and focus moves to
    // the clicked chip.
    pressAndRelease (inChip (1), inChip (1));
    EXPECT_EQ (host.texts(), (Texts { "begin chip2On", "set chip2On", "end chip2On" }));
    EXPECT_FLOAT_EQ (chipValue (2), 0.0f);
    EXPECT_EQ (strip.getFocusedChip(), 1);

    host.clear();
    // Chip 1 spans x 90..167 and y 5..35, so (158.5, 30) is still inside it.
    pressAndRelease (inChip (1), inChip (1).translated (30, 10)); // still on the chip
    EXPECT_EQ (host.texts(), (Texts { "begin chip2On", "set chip2On", "end chip2On" }));
    EXPECT_FLOAT_EQ (chipValue (2), 1.0f);
}

TEST_F (ChipFixture, PressesThatDoNotEndOnTheirChipChangeNothing)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // In the gap case, chip 1 ends at x 86 and chip 2 starts at 90, so x 87 is in neither; in the
    // below-the-chips case, y 36 is under the chips' bottom at 35.
    const std::pair<const char*, std::function<void()>> cases[] = {
        { "release over the next chip", [this] { pressAndRelease (inChip (0), inChip (1)); } },
        { "release in the gap between chips", [this] { pressAndRelease (inChip (0), { 87.0f, 20.0f }); } },
        { "right click", [this, right] { pressAndRelease (inChip (0), inChip (0), right); } },
        { "reserved chips", [this] { for (int i = 3; i < 6; ++i) pressAndRelease (inChip (i), inChip (i)); } },
        { "below the chips", [this] { pressAndRelease ({ 40.0f, 36.0f }, { 40.0f, 36.0f }); } },
        { "drag off and back", [this]
          {
              // Once the pointer drags off the chip, the press is abandoned, even if the pointer
              // returns before release.
              strip.mouseDown (pointerEvent (strip, inChip (0), leftButton(), inChip (0)));
              strip.mouseDrag (pointerEvent (strip, inChip (1), leftButton(), inChip (0)));
              strip.mouseDrag (pointerEvent (strip, inChip (0), leftButton(), inChip (0)));
              strip.mouseUp (pointerEvent (strip, inChip (0), leftButton(), inChip (0)));
          } },
        { "pointer left the strip", [this]
          {
              strip.mouseDown (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
              strip.mouseExit (pointerEvent (strip, { 600.0f, 20.0f }, leftButton(), inChip (2)));
              strip.mouseUp (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
          } },
        { "focus lost", [this]
          {
              strip.mouseDown (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
              strip.focusLost (juce::Component::focusChangedDirectly);
              strip.mouseUp (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
          } },
    };

    for (const auto& [what, act] : cases)
    {
        act();
        EXPECT_TRUE (host.events.empty()) << what;
        host.clear();
    }

    // Every chip parameter must still read 1, so no case toggled anything.
    for (int n = 1; n <= 6; ++n)
        EXPECT_FLOAT_EQ (chipValue (n), 1.0f) << n;
}

TEST_F (ChipFixture, CtrlClickIsAPlainClickWhereCtrlIsTheCommandKey)
{
    // On a platform where Command is a separate key, the test is skipped.
    if constexpr (juce::ModifierKeys::commandModifier != juce::ModifierKeys::ctrlModifier)
        GTEST_SKIP() << "on macOS Ctrl-click is the pop-up click";

    pressAndRelease (inChip (0), inChip (0), leftButton (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (host.texts(), (Texts { "begin chip1On", "set chip1On", "end chip1On" }));
}

TEST_F (ChipFixture, KeysMoveAmongTheFirstThreeChipsAndToggleTheFocusedOne)
{
    // Returns whether the strip consumed the key.
    const auto key = [this] (int code, int mods = 0) { return strip.keyPressed (juce::KeyPress (code, juce::ModifierKeys (mods), 0)); };

    EXPECT_EQ (strip.getFocusedChip(), 0);
    // Focus cycles only over chip indexes 0..2, wrapping at both ends.
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (strip.getFocusedChip(), 2) << "Left from chip 1 wraps to chip 3";
    EXPECT_TRUE (strip.showFocusRing);
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (strip.getFocusedChip(), 0) << "Right from chip 3 wraps to chip 1";
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (strip.getFocusedChip(), 1);

    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_TRUE (key (juce::KeyPress::spaceKey));
    EXPECT_EQ (host.texts(), (Texts { "begin chip2On", "set chip2On", "end chip2On", "begin chip2On", "set chip2On", "end chip2On" }));
    // Return and space each toggle the focused chip: first to 0, then back to 1.
    EXPECT_EQ (host.setValues(), (std::vector<float> { 0.0f, 1.0f }));

    host.clear();
    // Keys with Command or Alt, other arrows and letters are not consumed, move no focus and send
    // nothing.
    EXPECT_FALSE (key (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier));
    EXPECT_FALSE (key (juce::KeyPress::spaceKey, juce::ModifierKeys::altModifier));
    EXPECT_FALSE (key (juce::KeyPress::upKey));
    EXPECT_FALSE (key ('a'));
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (strip.getFocusedChip(), 1);

    // The press is at (2, 2), outside every chip, yet it still hides the ring.
    strip.mouseDown (pointerEvent (strip, { 2.0f, 2.0f }, leftButton(), { 2.0f, 2.0f }));
    EXPECT_FALSE (strip.showFocusRing) << "any mouse use hides the ring";
}

TEST (ChipStrip, AMissingParameterReadsOffAndItsTogglesDoNothing)
{
    SobrelAudioProcessor processor;
    GestureRecorder host { processor };
    // Only chip 1 gets a parameter; the other entries stay empty.
    auto params = ChipStripComponent::ChipParameters {};
    params[0] = processor.parameters.getParameter ("chip1On");
    // Built straight from the atomics and the parameter array rather than from the processor.
    ChipStripComponent strip (processor.slotSubHz, processor.slotState, params);
    strip.setBounds (0, 0, W, H);
    processor.slotState[1].store (2);
    processor.slotSubHz[1].store (50.0f);

    // Slot 1 is locked at 50 Hz, but chip 2 has no parameter and reads as off, so it shows MUTE.
    EXPECT_EQ (sobrel::test::recordTexts (strip, chip (1)).at (0).text, "MUTE");
    EXPECT_EQ (sobrel::test::recordTexts (strip, chip (0)).at (0).text, "READY");

    // Focus still moves, and return is consumed, though with no parameter it sends no gesture.
    EXPECT_TRUE (strip.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (strip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "consumed all the same";
    strip.mouseDown (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
    strip.mouseUp (pointerEvent (strip, inChip (2), leftButton(), inChip (2)));
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ChipFixture, LockedChipGlowsAmberAndTheCellsStayDarkOtherwise)
{
    const auto warmth = [] (const sobrel::test::MeanColour& m) { return m.r - m.b; };
    // A strip of text-free cell area: the bottom rows of each chip, below the text.
    const auto lowerBand = [] (int i) { return chip (i).toNearestInt().withTrimmedTop (24).withTrimmedLeft (3).withTrimmedRight (3); };

    const auto idle = sobrel::test::snapshot (strip);
    slot (0, 2, 55.0f);
    const auto locked = sobrel::test::snapshot (strip);

    // The locked chip's lower band must get warmer (red minus blue) by more than 10.
    EXPECT_GT (warmth (sobrel::test::meanColour (locked, lowerBand (0))), warmth (sobrel::test::meanColour (idle, lowerBand (0))) + 10.0);
    // The neighbouring chip, plus a 1 px margin, must stay pixel for pixel the same.
    EXPECT_EQ (sobrel::test::countDifferences (idle, locked, chip (1).toNearestInt().expanded (1)), 0);
    // An idle cell must stay dark, with mean brightness below 20.
    EXPECT_LT (sobrel::test::meanColour (idle, lowerBand (1)).brightness(), 20.0);
}
