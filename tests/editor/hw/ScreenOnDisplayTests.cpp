/*
 * Puts ScreenFixture's screen in a real desktop window next to a focusable button, so the
 * display's v-blank and real keyboard focus changes reach it. The fixture skips itself when no
 * display exists, and its tests pump the message loop until a condition holds rather than calling
 * the screen's refresh directly.
 */
#include "tests/editor/hw/ScreenTestSupport.h"

using namespace sobrel::test;
using orlen5::test::pumpMessages;
using orlen5::test::pumpUntil;
using Texts = std::vector<std::string>;

namespace
{
// The screen in a real window beside another focusable control, so the
// display's v-blank and real focus changes reach it.
struct ScreenOnDisplay : ScreenFixture
{
    juce::Component window;
    juce::TextButton elsewhere { "elsewhere" };

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setBounds (50, 50, width, height + 40);
        window.addAndMakeVisible (*screen);
        elsewhere.setBounds (0, height, 80, 30);
        elsewhere.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (elsewhere);
        // windowIsTemporary gives a bare window with no title bar or taskbar entry.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        // Lets the window appear and settle before a test starts.
        pumpMessages (100);
    }

    void TearDown() override
    {
        // The screen is destroyed while the window is still on the desktop, before that window
        // leaves it.
        screen.reset();
        window.removeFromDesktop();
    }

    bool focus (juce::Component& c)
    {
        c.grabKeyboardFocus();
        // Focus can arrive only after queued messages run, so this waits for it and reports
        // whether it came.
        return pumpUntil ([&c] { return c.hasKeyboardFocus (false); });
    }

    juce::Image snapshot()
    {
        // At scale 1, snapshot pixel positions match the screen's units.
        return screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);
    }
};
} // namespace

TEST_F (ScreenOnDisplay, TheDisplaysVBlankDrainsTheInputFifo)
{
    // A real clock in seconds, so refreshes follow the display's actual timing.
    screen->setRefreshClock ([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; });
    pushInput (processor, sine (251.953125, 48000.0, 4096));
    // Only the v-blank drains the fifo here; pumpUntil fails if it never fires.
    EXPECT_TRUE (pumpUntil ([this] { return processor.inputFifo.getNumReady() == 0; }));
    EXPECT_TRUE (pumpUntil ([this] { return screen->displayLevels[146] > 0.0f; }));
}

TEST_F (ScreenOnDisplay, FocusRingShowsAfterKeysOnlyAndLosingFocusEndsTheRun)
{
    const auto p = plot();
    const auto ringPixelIsLit = [&]
    {
        // The ring's left edge, half-way down the plot, over the dark screen.
        const auto c = snapshot().getPixelAt ((int) p.left + 1, (int) (p.top + p.height * 0.5f));
        return c.getBrightness() > 0.3f;
    };

    ASSERT_TRUE (focus (*screen));
    EXPECT_FALSE (screen->showFocusRing) << "focus given directly, as a click does";
    EXPECT_FALSE (ringPixelIsLit());

    // An arrow key: the ring shows and a step run opens.
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (screen->showFocusRing);
    EXPECT_TRUE (ringPixelIsLit());

    // A click hides it again.
    press (lineX() + 100.0f);
    EXPECT_FALSE (screen->showFocusRing);
    EXPECT_FALSE (ringPixelIsLit());

    // Focus moves on: the run ends at once.
    ASSERT_TRUE (screen->coalescer.isGestureOpen());
    ASSERT_TRUE (focus (elsewhere));
    EXPECT_FALSE (screen->coalescer.isGestureOpen());
    EXPECT_EQ (host.texts(), (Texts { "begin detect", "set detect", "end detect" }));
}

TEST_F (ScreenOnDisplay, APressOnTheLineTakesFocusAndHidingTheWindowEndsTheDrag)
{
    ASSERT_TRUE (focus (elsewhere));
    dragFromLine ({ 10.0f });
    // The grab itself takes focus away from the button.
    EXPECT_TRUE (pumpUntil ([this] { return screen->hasKeyboardFocus (false); }));

    screen->setVisible (false);
    EXPECT_FALSE (screen->dragging);
    EXPECT_EQ (host.texts(), (Texts { "begin detect", "set detect", "end detect" }));
}
