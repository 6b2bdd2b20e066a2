// The screen repaints only what changed. What a window shows after each
// refresh, having repainted only the area the screen asked for, must be
// exactly what a fresh paint of what the screen should show then shows, also
// when the state moves on before the window paints; the value boxes on the screen are left
// alone unless their own text changed; and neither refreshes
// nor the paints they ask for make an allocation once the screen has run
// through everything once.

#include "tests/editor/hw/ScreenScenario.h"
#include "tests/editor/hw/ScreenWindow.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/RendererAllocations.h"
#include "tests/support/RepaintRecorder.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

using namespace sobrel::test;


TEST (ScreenRepaints, WhatTheWindowShowsAfterEachRefreshIsAFreshPaintOfWhatItShouldShow)
{
    // At its place in the editor, the screen may start part-way through a
    // pixel (135 units at 1.5 is 202.5 pixels): its grid image is then
    // resampled, and at a cut the renderer may leave a pixel two units off.
    struct Case
    {
        int editorWidth;
        float pixelScale;
        bool inPlace;
    };

    for (const auto& c : { Case { 1160, 1.0f, false }, Case { 1740, 1.5f, false }, Case { 1740, 2.0f, false },
                           Case { 1000, 1.5f, false }, Case { 1740, 1.5f, true } })
    {
        SCOPED_TRACE (testing::Message() << c.editorWidth << " wide at pixel scale " << c.pixelScale << (c.inPlace ? " in place" : ""));
        OpenEditor open (c.editorWidth);
        auto& screen = open.screen();
        auto& repaints = RepaintRecorder::install (screen);
        WindowPicture window (screen, c.pixelScale, c.inPlace ? screen.getPosition() : juce::Point<int>());
        int refreshes = 0;

        ScreenScenario scenario (open.processor, screen);
        scenario.run ([&] (const juce::String& what)
        {
            ++refreshes;
            window.repaint (repaints.take());
            const auto d = window.compareWithTheMoment();
            EXPECT_EQ (d.elsewhere, 0) << "refresh " << refreshes << " (" << what << ")";
            EXPECT_LE (d.largestAtCut, c.inPlace ? 2 : 1) << "refresh " << refreshes << " (" << what << ")";
        });

        EXPECT_GT (refreshes, 30);
    }
}

namespace
{
// The screen busy: a bass line under two locked slots, the sub swelling, the
// clip bar up and a readout moving as a knob turns, so that every refresh
// asks for the trace, the humps, the clip bar and the readout to be drawn
// again. The value boxes are hidden: they repaint themselves when their own
// text changes, which is no part of the screen's frame.
struct BusyScreen
{
    OpenEditor open;
    sobrel::hw::HwScreenComponent& screen;
    orlen5::test::ManualClock clock;
    juce::Random noise { 7 };
    juce::int64 sample = 0;
    int refreshes = 0;

    explicit BusyScreen (int editorWidth)
        : open (editorWidth), screen (open.screen())
    {
        for (auto& box : open.editor->valueBoxes)
            box->setVisible (false);

        screen.setClock (clock.function());
        screen.setHostModifiers (orlen5::ui::hostModifiersFor (false));
        setPlain (sobrel::ids::clip, 0.5f);
        processor().slotState[0] = 2;
        processor().slotSubHz[0] = 27.5f;
        processor().slotState[1] = 2;
        processor().slotSubHz[1] = 41.2f;
    }

    SobrelAudioProcessor& processor() { return open.processor; }

    void setPlain (const juce::String& id, float value)
    {
        auto& p = *processor().parameters.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void refresh()
    {
        const auto i = refreshes++;
        processor().subLevel = 0.2f + 0.05f * (float) (i % 10);

        std::vector<float> block (2048);
        for (auto& x : block)
        {
            const auto t = (double) sample++ / 48000.0;
            x = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t)
                         + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t))
              + 0.01f * (noise.nextFloat() - 0.5f);
        }
        pushInput (processor(), block);

        screen.transientText = "BLEND  " + juce::String (50 + i) + " %";
        screen.transientUntilMs = clock.now + 1400;
        screen.needsRepaint = true;
        clock.now += 30;
        screen.onVBlank();
    }

    juce::Point<float> onTheLine() const
    {
        const auto plot = sobrel::hw::screenPlot ((float) screen.getWidth(), (float) screen.getHeight(), screen.uiScale);
        return { plot.xForHz (screen.detectHz), plot.top + plot.height * 0.5f };
    }
};
} // namespace

TEST (ScreenRepaints, AChangeBetweenTheRequestAndThePaintWaitsForTheNextFrame)
{
    // Whatever moves after a refresh asked for its frame and before the
    // window paints it (host automation arrives on the audio thread at any
    // time; a window may paint long after the request) shows at the next
    // refresh, whole: never a window of two frames.
    struct Change
    {
        const char* what;
        std::function<void (BusyScreen&)> make;
    };

    const Change changes[] = {
        { "Detect automated", [] (BusyScreen& b) { b.setPlain (sobrel::ids::detect, 420.0f); } },
        { "the line grabbed", [] (BusyScreen& b)
          {
              const auto at = b.onTheLine();
              b.screen.mouseDown (orlen5::test::pointerEvent (b.screen, at, orlen5::test::leftButton(), at));
          } },
        { "the readout runs out", [] (BusyScreen& b) { b.clock.now += 1500; } },
        { "the clip bar grows", [] (BusyScreen& b)
          {
              b.setPlain (sobrel::ids::clip, 1.0f);
              b.processor().subLevel = 0.9f;
          } },
        { "a slot moves and another lets go", [] (BusyScreen& b)
          {
              b.processor().slotSubHz[0] = 33.0f;
              b.processor().slotState[1] = 1;
          } },
    };

    struct Window
    {
        int editorWidth;
        float pixelScale;
    };

    for (const auto& w : { Window { 1160, 1.0f }, Window { 1740, 2.0f } })
    {
        for (const auto& change : changes)
        {
            SCOPED_TRACE (testing::Message() << change.what << ", " << w.editorWidth << " wide at pixel scale " << w.pixelScale);
            BusyScreen busy (w.editorWidth);
            auto& repaints = RepaintRecorder::install (busy.screen);
            WindowPicture window (busy.screen, w.pixelScale, {});

            for (int i = 0; i < 4; ++i)
            {
                busy.refresh();
                window.repaint (repaints.take());
            }

            busy.refresh();
            const auto askedFor = freshPaint (busy.screen, w.pixelScale);
            change.make (busy);
            window.repaint (repaints.take());

            auto d = window.compareWith (askedFor);
            EXPECT_EQ (d.elsewhere, 0) << "the frame asked for";
            EXPECT_LE (d.largestAtCut, 1) << "the frame asked for";

            busy.screen.onVBlank();
            window.repaint (repaints.take());
            d = window.compareWithTheMoment();
            EXPECT_EQ (d.elsewhere, 0) << "the next frame";
            EXPECT_LE (d.largestAtCut, 1) << "the next frame";
        }
    }
}

TEST (ScreenRepaints, ValueBoxesRepaintOnlyWhenTheirTextChangesAndABassLineUnderAReadoutRepaintsLittle)
{
    OpenEditor open (1740);
    auto& screen = open.screen();
    auto& repaints = RepaintRecorder::install (screen);
    const auto& boxes = open.editor->valueBoxes;
    const auto screenArea = screen.getWidth() * screen.getHeight();

    std::array<float, 6> shownValues {};
    for (size_t i = 0; i < boxes.size(); ++i)
        shownValues[i] = boxes[i]->getValue();

    int refreshes = 0, readouts = 0;
    ScreenScenario scenario (open.processor, screen);
    scenario.run ([&] (const juce::String& what)
    {
        const auto area = repaints.take();

        if (++refreshes == 1)
            return; // the first refresh draws a new window whole

        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto value = boxes[i]->getValue();
            EXPECT_EQ (area.intersects (boxes[i]->getBounds()), value != shownValues[i])
                << "refresh " << refreshes << " (" << what << "), value box " << i;
            shownValues[i] = value;
        }

        // The trace and the sub move a little at every refresh, the readout
        // changes; everything else stands.
        if (what == "readout")
        {
            ++readouts;
            int repainted = 0;
            for (const auto& r : area)
                repainted += r.getWidth() * r.getHeight();

            EXPECT_LT (repainted, screenArea / 3) << "refresh " << refreshes;
        }
    });

    EXPECT_EQ (readouts, 5);

    // The host tells the box of every value it sets, also of one that shows
    // as the same text: the box repaints only for a new text.
    struct Notification
    {
        const char* id;
        size_t box;
        float from, to;
        bool textChanges;
    };

    for (const auto& n : { Notification { "blend", 0, 0.3f, 0.3f, false },
                           Notification { "detect", 2, 250.0f, 250.0f, false },
                           Notification { "output", 5, 0.0f, 0.001f, false },
                           Notification { "blend", 0, 0.5f, 0.50004f, false },
                           Notification { "output", 5, 0.0f, -0.004f, false },
                           Notification { "overrideFreq", 3, 55.0f, 55.04f, false },
                           Notification { "blend", 0, 0.3f, 0.3001f, true },
                           Notification { "detect", 2, 250.0f, 250.1f, true },
                           Notification { "output", 5, 0.0f, 0.01f, true },
                           Notification { "output", 5, 0.0f, -0.01f, true },
                           Notification { "clip", 4, 0.0f, 1.0f, true } })
    {
        SCOPED_TRACE (testing::Message() << n.id << " " << n.from << " to " << n.to);
        auto& parameter = *open.processor.parameters.getParameter (n.id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (n.from));
        repaints.take();

        parameter.setValueNotifyingHost (parameter.convertTo0to1 (n.to));
        EXPECT_EQ (repaints.take().intersects (boxes[n.box]->getBounds()), n.textChanges);
    }
}

TEST (ScreenRepaints, RefreshesAllocateNothingOnceTheScreenHasRunThroughEverything)
{
    OpenEditor open (1740);
    auto& screen = open.screen();
    ScreenScenario scenario (open.processor, screen);

    // The first run makes whatever is made once: texts, the grid image.
    scenario.run ([&] (const juce::String&) { freshPaint (screen, 1.0f); });

    std::vector<std::pair<juce::String, std::size_t>> allocations;
    allocations.reserve (100);
    std::size_t lastCount = 0;

    scenario.refreshScreen = [&]
    {
        RealtimeGuard guard;
        screen.onVBlank();
        lastCount = guard.allocations();
    };

    scenario.run ([&] (const juce::String& what)
    {
        if (lastCount > 0)
            allocations.emplace_back (what, lastCount);

        freshPaint (screen, 1.0f); // draws in between, as a window would
    });

    for (const auto& [what, count] : allocations)
        ADD_FAILURE() << what << ": " << count << " allocations";
}

TEST (ScreenRepaints, PaintsAfterRefreshesAllocateOnlyTheStrokersScratchOnceTheScreenHasRunThroughEverything)
{
    // What the framework's renderer allocates inside its own calls is kept
    // apart (see RendererWithAllocationsSetAside): the count is of what the
    // screen's and the value boxes' painting allocates, juce::Graphics'
    // helpers included. The one thing left is the framework's stroker, which
    // allocates two scratch blocks (its flattening stack and its list of
    // edges) for every outline it strokes: the trace's, and a hump's per
    // locked slot while the sub sounds.
    constexpr std::size_t strokerScratchPerOutline = 2;
    for (const auto pixelScale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (testing::Message() << "pixel scale " << pixelScale);
        OpenEditor open (1740);
        auto& screen = open.screen();
        auto& repaints = RepaintRecorder::install (screen);
        auto canvas = freshPaint (screen, pixelScale);
        std::array<std::size_t, RendererWithAllocationsSetAside::numCalls> renderers {};

        // Repaints what the refresh asked for, as the window does; returns
        // what the paint itself allocated.
        const auto paintRequested = [&]
        {
            RendererWithAllocationsSetAside renderer (canvas);
            std::size_t allocations = 0;
            repaintAreaThrough (renderer, canvas, pixelScale, repaints.take(), {}, [&] (juce::Graphics& g)
            {
                RealtimeGuard guard;
                screen.paintEntireComponent (g, true);
                allocations = guard.allocations();
            });

            for (size_t i = 0; i < renderers.size(); ++i)
                renderers[i] += renderer.allocationsByCall()[i];

            return allocations;
        };

        ScreenScenario scenario (open.processor, screen);

        // The first run makes whatever is made once.
        scenario.run ([&] (const juce::String&) { paintRequested(); });

        std::vector<std::pair<juce::String, std::size_t>> allocations;
        allocations.reserve (100);
        renderers.fill (0);

        scenario.run ([&] (const juce::String& what)
        {
            std::size_t outlines = 1;
            if (open.processor.subLevel.load() > 0.0f)
                for (size_t k = 0; k < open.processor.slotState.size(); ++k)
                    outlines += open.processor.slotState[k].load() == 2 && open.processor.slotSubHz[k].load() > 0.0f ? 1 : 0;

            if (const auto count = paintRequested(); count > strokerScratchPerOutline * outlines)
                allocations.emplace_back (what, count);
        });

        juce::String inRenderer;
        for (size_t i = 0; i < renderers.size(); ++i)
            inRenderer << RendererWithAllocationsSetAside::callNames[i] << " " << (int) renderers[i] << ", ";

        for (const auto& [what, count] : allocations)
            ADD_FAILURE() << what << ": " << count << " allocations (the renderer's own, set aside: " << inRenderer << ")";
    }
}
