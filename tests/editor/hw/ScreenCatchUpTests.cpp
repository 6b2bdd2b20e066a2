// Whatever the screen should show reaches the window within two refreshes of
// the change, however the change comes and whatever else is going on at the
// time: the window, repainted only where the screen asked, is compared with a
// fresh paint of what the screen should show at that moment.

#include "processor/ParameterIds.h"
#include "tests/editor/hw/ScreenTestSupport.h"
#include "tests/editor/hw/ScreenWindow.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sobrel::test;
namespace ids = sobrel::ids;

namespace
{
constexpr int lockedState = 2, idleState = 0;

// What goes on around the change: a bass line playing with the sub sounding
// under a locked slot, silence, or silence under a locked slot whose sub has
// gone quiet. The slot is the third one, so the changes below have the first
// to themselves.
struct Background
{
    const char* name;
    bool playing;
    bool slotLocked;
    float subLevel;
};

const Background backgrounds[] = {
    { "audio playing", true, true, 0.3f },
    { "quiet", false, false, 0.0f },
    { "quiet with a slot locked", false, true, 0.0f },
};

// The screen in the editor, refreshed by hand 30 ms apart, in a window that
// repaints what it is asked to.
class ScreenInUse
{
public:
    explicit ScreenInUse (const Background& b)
        : background (b)
    {
        screen.setClock (clock.function());
        publishSlot (2, b.slotLocked ? lockedState : idleState, 41.2f);
        setSub (b.subLevel);
    }

    // Returns the area the refresh asked the window to repaint.
    juce::RectangleList<int> refresh()
    {
        if (background.playing)
            feed (1440);

        clock.now += 30;
        screen.onVBlank();
        auto area = repaints.take();
        window.repaint (area);
        return area;
    }

    // The message thread stalls: the next refresh comes this much later.
    void stall (juce::uint32 ms) { clock.now += ms; }

    void setPlain (const juce::String& id, float value)
    {
        auto& p = *open.processor.parameters.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // What the engine publishes at the end of a block.
    void publishSlot (size_t k, int state, float subHz)
    {
        open.processor.slotState[k] = state;
        open.processor.slotSubHz[k] = subHz;
    }

    void setSub (float level) { open.processor.subLevel = level; }

    // A readout as the editor shows one while a knob turns.
    void showReadout (const juce::String& text)
    {
        screen.transientText = text;
        screen.transientUntilMs = clock.now + 1400;
        screen.needsRepaint = true;
    }

    const Background& background;
    OpenEditor open { 1160 };
    sobrel::hw::HwScreenComponent& screen { open.screen() };
    RepaintRecorder& repaints { RepaintRecorder::install (screen) };
    WindowPicture window { screen, 1.0f, {} };
    orlen5::test::ManualClock clock;

private:
    // A 55 Hz note, written as the audio thread writes the input.
    void feed (int samples)
    {
        pushInput (open.processor, sine (55.0, 48000.0, samples, sample));
        sample += samples;
    }

    int sample = 0;
};

struct Path
{
    const char* what;
    std::function<void (ScreenInUse&)> before, change;
};

void overrideEngagedAt45 (ScreenInUse& s)
{
    s.setPlain (ids::overrideFreq, 45.0f);
    s.setPlain (ids::overrideOn, 1.0f);
    s.publishSlot (0, lockedState, 22.5f);
}

void subUnderALockedSlot (ScreenInUse& s)
{
    s.publishSlot (0, lockedState, 27.5f);
    s.setSub (0.4f);
}

const Path paths[] = {
    { "the override engages and its slot locks after the mode text was drawn", nullptr,
      [] (ScreenInUse& s)
      {
          s.setPlain (ids::overrideFreq, 45.0f);
          s.setPlain (ids::overrideOn, 1.0f);
          s.refresh();
          s.publishSlot (0, lockedState, 22.5f);
      } },
    { "the override frequency automated from 45 to 60 Hz", overrideEngagedAt45,
      [] (ScreenInUse& s)
      {
          s.setPlain (ids::overrideFreq, 60.0f);
          s.publishSlot (0, lockedState, 30.0f);
      } },
    { "the override disengaged and its slot lets go after the mode text was drawn", overrideEngagedAt45,
      [] (ScreenInUse& s)
      {
          s.setPlain (ids::overrideOn, 0.0f);
          s.refresh();
          s.publishSlot (0, idleState, 22.5f);
      } },
    { "a readout's end and its grace passing within one late refresh", [] (ScreenInUse& s) { s.showReadout ("BLEND  61 %"); },
      [] (ScreenInUse& s)
      {
          // The last refresh on time shows the readout 5 ms before its end;
          // the next comes 50 ms later.
          s.clock.now = s.screen.transientUntilMs - 35;
          s.refresh();
          s.stall (20);
      } },
    { "the sub stopping under a slot that stays locked", subUnderALockedSlot, [] (ScreenInUse& s) { s.setSub (0.0f); } },
    { "the sub falling below its sounding level under a slot that stays locked", subUnderALockedSlot,
      [] (ScreenInUse& s) { s.setSub (0.00005f); } },
    { "a slot locking while the sub is silent", [] (ScreenInUse& s) { s.setSub (0.0f); },
      [] (ScreenInUse& s) { s.publishSlot (0, lockedState, 27.5f); } },
    // A path the screen has always drawn, here so that a Detect change it
    // fails to ask for shows.
    { "Detect automated", nullptr, [] (ScreenInUse& s) { s.setPlain (ids::detect, 180.0f); } },
};
} // namespace

TEST (ScreenCatchesUp, WhatTheScreenShouldShowReachesTheWindowWithinTwoRefreshesOfAnyChange)
{
    for (const auto& background : backgrounds)
    {
        for (const auto& path : paths)
        {
            SCOPED_TRACE (testing::Message() << path.what << ", " << background.name);
            ScreenInUse s (background);

            if (path.before)
                path.before (s);

            for (int i = 0; i < 3; ++i)
                s.refresh();

            EXPECT_EQ (s.window.compareWithTheMoment().elsewhere, 0) << "before the change";
            const auto shownBefore = s.window.image().createCopy();

            path.change (s);
            s.refresh();
            s.refresh();

            const auto d = s.window.compareWithTheMoment();
            EXPECT_EQ (d.elsewhere, 0);
            EXPECT_LE (d.largestAtCut, 1);
            EXPECT_FALSE (sameImages (s.window.paintOfTheMoment(), shownBefore)) << "the change shows on the screen";

            if (! background.playing)
            {
                EXPECT_TRUE (s.refresh().isEmpty()) << "then, with nothing moving, nothing more is asked for";
            }
        }
    }
}
