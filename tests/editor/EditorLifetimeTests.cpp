// A host may close the editor from inside any gesture call it receives. Every
// gesture a user makes on a control, and every command the editor runs while a
// control holds a gesture open, must survive that: nothing may touch the
// editor once it is gone, and the host must still see each gesture end exactly
// once. The tables are worth most under the address sanitizer, which reports
// any touch of freed memory.

#include "editor/FactoryPresetMenu.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/support/MenuEntries.h"
#include "toolkit/ui/Settings.h"

#include <gtest/gtest.h>

using namespace sobrel::test;
using juce::KeyPress;
using Kind = orlen5::test::HostEvent::Kind;

namespace
{
// Gestures that stay open while a command runs: open() starts each one, and finish() carries it on
// to its end if the editor survives.
enum class Gesture { knobDrag, boxWheelRun, typedEntry, lineDrag, chipPress };
// Commands run with a gesture held open; destruction resets the editor directly, without going
// through the host.
enum class Command { factoryItem, userItem, previousKey, nextKey, tooltipsItem, updatesItem, shortcutsItem, destruction };

// Commands that always call the host after closing the open gestures.
bool changesParameters (Command c)
{
    // Only these four must lead to the host closing the editor; the options items and destruction
    // may make no host call at all, so closing is optional for them.
    return c == Command::factoryItem || c == Command::userItem || c == Command::previousKey || c == Command::nextKey;
}

// The options items store their choice; the next tests find it as it was.
struct KeepOptionSettings
{
    // Declared before the two flags so that it exists when their initialisers read from it; both
    // values fall back to true when nothing is stored.
    orlen5::ui::Settings settings;
    const bool tooltips = settings.readBool (orlen5::ui::Settings::showTooltipsKey, true);
    const bool updates = settings.readBool (orlen5::ui::Settings::checkForUpdatesKey, true);

    // Runs even when an ASSERT leaves the test body early, so a failed test still leaves the
    // options as it found them.
    ~KeepOptionSettings()
    {
        settings.writeBool (orlen5::ui::Settings::showTooltipsKey, tooltips);
        settings.writeBool (orlen5::ui::Settings::checkForUpdatesKey, updates);
    }
};

struct EditorLifetime : EditorFixture
{
    // A point in chipStrip's local coordinates; press and release both use it, so the release
    // lands on the chip that was pressed.
    const juce::Point<float> chipOne { 47.5f, 20.0f };
    // Set by open() for a line drag, so finish() continues the drag from the same point.
    juce::Point<float> lineAt;

    // Leaves the gesture begun but unfinished, so a command runs while the host holds an open
    // gesture for that control.
    void open (Gesture g)
    {
        auto& e = *editor;

        switch (g)
        {
            case Gesture::knobDrag:
            {
                // The press alone may not send a value; the 15-pixel upward drag makes sure the
                // drag has begun and moved.
                const auto centre = e.clipKnob.getLocalBounds().getCentre().toFloat();
                press (e.clipKnob, centre);
                drag (e.clipKnob, centre, centre.translated (0, -15));
                break;
            }
            case Gesture::boxWheelRun:
                // A single wheel step starts a run that stays open until it goes quiet, and
                // nothing here waits for that.
                wheel (*e.valueBoxes[4], 10);
                break;
            case Gesture::typedEntry:
                // The false passed to setText sets the field's text without sending a text-change
                // notification, so the typed value is only pending until commitEdit in finish().
                e.valueBoxes[1]->beginEdit();
                e.valueBoxes[1]->getEditor().setText ("40", false);
                break;
            case Gesture::lineDrag:
                lineAt = detectLinePoint();
                press (e.screen, lineAt);
                drag (e.screen, lineAt, lineAt.translated (25, 0));
                break;
            case Gesture::chipPress:
                press (e.chipStrip, chipOne);
                break;
        }
    }

    // What the user does next with the control, when the editor is still
    // there: the gesture goes on or ends as it would have.
    void finish (Gesture g)
    {
        auto& e = *editor;

        switch (g)
        {
            case Gesture::knobDrag:
            {
                const auto centre = e.clipKnob.getLocalBounds().getCentre().toFloat();
                drag (e.clipKnob, centre, centre.translated (0, -25));
                release (e.clipKnob, centre, centre.translated (0, -25));
                break;
            }
            case Gesture::boxWheelRun:
                // A second step while the run is still open continues the same run rather than
                // starting a new one.
                wheel (*e.valueBoxes[4], 60);
                break;
            case Gesture::typedEntry:
                e.valueBoxes[1]->commitEdit();
                break;
            case Gesture::lineDrag:
                drag (e.screen, lineAt, lineAt.translated (40, 0));
                release (e.screen, lineAt, lineAt.translated (40, 0));
                break;
            case Gesture::chipPress:
                release (e.chipStrip, chipOne, chipOne);
                break;
        }
    }

    // Takes the editor by reference because the caller passes *raw, which stays the same object
    // even after the host resets the owning pointer during the call.
    void run (Command c, SobrelAudioProcessorEditor& e, std::vector<MenuEntry>& options)
    {
        switch (c)
        {
            case Command::factoryItem:   e.handlePresetsMenuResult (sobrel::presets::factoryMenuId (23)); break;
            // loadBaseId selects the first user preset, which the test saves before the loop.
            case Command::userItem:      e.handlePresetsMenuResult (tessal::presets::UserPresetMenu::loadBaseId); break;
            case Command::previousKey:   e.keyPressed (KeyPress ('[', {}, '[')); break;
            case Command::nextKey:       e.keyPressed (KeyPress (']', {}, ']')); break;
            // Indices follow the order of entriesOf(buildOptionsMenu()); the test asserts four
            // entries, so 1 to 3 are in range.
            case Command::tooltipsItem:  options[1].action(); break;
            case Command::updatesItem:   options[2].action(); break;
            case Command::shortcutsItem: options[3].action(); break;
            // Destroys the editor while the gesture is still open; its end must then come from the
            // editor's destruction.
            case Command::destruction:   editor.reset(); break;
        }
    }
};
} // namespace

TEST_F (EditorLifetime, AHostThatClosesTheEditorInAnyCallOfAnyCommandLeavesNothingOpen)
{
    // Restores both options when the test ends, whatever the tooltips and updates items changed.
    const KeepOptionSettings keep;

    // The user preset that the user item loads: the first in the list.
    editor->applyPreset (4);
    ASSERT_TRUE (editor->userPresetMenu.saveAs ("Lifetime", false).succeeded());

    const std::pair<Gesture, const char*> gestures[] = {
        { Gesture::knobDrag, "knob drag" }, { Gesture::boxWheelRun, "value-box wheel run" }, { Gesture::typedEntry, "typed entry" },
        { Gesture::lineDrag, "line drag" }, { Gesture::chipPress, "chip press" },
    };
    const std::pair<Command, const char*> commands[] = {
        { Command::factoryItem, "factory item" }, { Command::userItem, "user item" }, { Command::previousKey, "[" },
        { Command::nextKey, "]" }, { Command::tooltipsItem, "Show tooltips" }, { Command::updatesItem, "Check for updates" },
        { Command::shortcutsItem, "Keyboard shortcuts" }, { Command::destruction, "destruction" },
    };
    // Which host call triggers the close: the first begin, the first value or the first end that
    // reaches the host.
    const std::pair<Kind, const char*> kinds[] = { { Kind::begin, "begin" }, { Kind::set, "value" }, { Kind::end, "end" } };

    // 5 gestures × 8 commands × 3 host calls = 120 combinations, each on a newly opened editor.
    for (const auto& g : gestures)
        for (const auto& c : commands)
            for (const auto& k : kinds)
            {
                SCOPED_TRACE (std::string (g.second) + " / " + c.second + " / host closes in " + k.second);
                const auto gesture = g.first;
                const auto command = c.first;
                const auto kind = k.first;

                // A new editor for each combination, since the previous one was destroyed at the
                // end of the last pass or during it.
                openEditor();
                // Building the presets menu fills the user list that the userItem id refers to.
                editor->buildPresetsMenu(); // the user list the item refers to
                auto options = entriesOf (editor->buildOptionsMenu());
                // Stops the combination if the options menu does not have exactly the four entries
                // that run() indexes.
                ASSERT_EQ (options.size(), 4u);

                open (gesture);

                bool closedByHost = false;
                // Closes the editor on the first event of the chosen kind only; the null check
                // stops a second matching event from resetting it again.
                host.onEvent = [&] (const orlen5::test::HostEvent& e)
                {
                    if (e.kind == kind && editor != nullptr)
                    {
                        closedByHost = true;
                        editor.reset();
                    }
                };

                // Captured before running, because the host may reset editor in the middle of
                // run(); the command keeps using this object, and any touch of it after the close
                // is what the sanitizer reports.
                auto* raw = editor.get();
                run (command, *raw, options);
                // Cleared so that finish() and the final reset cannot trigger another close.
                host.onEvent = nullptr;

                if (changesParameters (command))
                {
                    EXPECT_TRUE (closedByHost) << "the command calls the host, which closes the editor";
                }

                // If the host closed the editor, finish() would touch freed controls, so the
                // gesture is carried on only while the editor exists.
                if (editor != nullptr)
                    finish (gesture);

                // Destroying the editor must end any gesture still open; the checks below see the
                // result.
                editor.reset();

                // nestingFault returns an empty string when begin, value and end arrive in a valid
                // order; allClosed requires every begun gesture to have ended.
                EXPECT_EQ (nestingFault (host.events), "");
                EXPECT_TRUE (host.allClosed());
                // Clears the host's record so the next combination starts with no events and no
                // open gestures.
                host.clear();
            }
}

namespace
{
// A user's own gesture on one control, event by event as the framework would
// deliver it. Wheel and key runs end when they go quiet, so their last step
// waits for that.
enum class Live
{
    // The first seven act on the clip knob or its value box, the next three on the screen's line,
    // and the last three on the chip strip, the engage lever and the solo button.
    knobDrag, knobDoubleClick, knobResetClick, knobWheel, knobKeys, boxWheel, typedEntry,
    lineDrag, lineDoubleClick, lineWheel, chipClick, leverClick, soloClick
};

// The knob's press, drag and release send the begin, the values and the end
// of its drag; every row reaches each of the three calls.
const std::pair<Live, const char*> liveGestures[] = {
    { Live::knobDrag, "KnobPressDragRelease" }, { Live::knobDoubleClick, "KnobDoubleClick" },
    { Live::knobResetClick, "KnobAltClick" },
    { Live::knobWheel, "KnobWheelStep" }, { Live::knobKeys, "ArrowKeyOnTheKnob" },
    { Live::boxWheel, "ValueBoxWheelStep" }, { Live::typedEntry, "TypedEntryAndEnter" },
    { Live::lineDrag, "LinePressDragRelease" }, { Live::lineDoubleClick, "LineDoubleClick" },
    { Live::lineWheel, "LineWheelStep" }, { Live::chipClick, "ChipClick" },
    { Live::leverClick, "EngageClick" }, { Live::soloClick, "SoloClick" },
};

// Which host call closes the editor; the names become the suffix of each test's name.
const std::pair<Kind, const char*> hostCalls[] = { { Kind::begin, "Begin" }, { Kind::set, "Value" }, { Kind::end, "End" } };

// Each row runs in a process of its own, so that a sanitizer report names it.
struct LiveLifetime : EditorFixture, ::testing::WithParamInterface<std::tuple<size_t, size_t>>
{
    using Step = std::function<void()>;

    // Away from the defaults, so that the resets have something to send.
    // The step runs go quiet on a clock of the test's own.
    void prepare()
    {
        // Both values must differ from their defaults, otherwise a reset click or double-click
        // would change nothing and send no host call.
        setPlain (sobrel::ids::clip, 0.3f);
        setPlain (sobrel::ids::detect, 200.0f);
        // These three controls end their step runs on this fixture's ManualClock, so quietThen can
        // end a run without real waiting.
        editor->clipKnob.setClock (clock.function());
        editor->valueBoxes[4]->setClock (clock.function());
        editor->screen.setClock (clock.function());
        // Clears the host events that setPlain caused, so the close triggers only on events the
        // gesture sends.
        host.clear();
    }

    // The run's quiet time passes, and its timer looks, as it would by itself.
    Step quietThen (std::function<void()> poll)
    {
        // Moves the clock 1000 ahead, which the test takes as past the quiet time, then lets the
        // control's own check end the run as its timer would.
        return [this, poll] { clock.now += 1000; poll(); };
    }

    orlen5::test::ManualClock clock;

    // Press and release at one point make a click without a drag.
    static void clickAtCentre (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        press (c, centre);
        release (c, centre, centre);
    }

    static juce::MouseEvent doubleClick (juce::Component& c, juce::Point<float> at)
    {
        // Used only to build the event passed straight to mouseDoubleClick, so no press or release
        // is sent with it.
        return orlen5::test::pointerEvent (c, at, orlen5::test::leftButton(), at, 0, 2);
    }

    // All steps are built before the first one runs; each captures e, the editor itself, and the
    // loop in the test never calls a step once the host has reset the editor.
    std::vector<Step> steps (Live g)
    {
        auto& e = *editor;
        // Computed from the live editor now, because the steps may run after it is gone.
        const auto knobCentre = e.clipKnob.getLocalBounds().getCentre().toFloat();
        const auto line = detectLinePoint();
        const juce::Point<float> chipOne { 47.5f, 20.0f };

        switch (g)
        {
            case Live::knobDrag:
                return { [&e, knobCentre] { press (e.clipKnob, knobCentre); },
                         [&e, knobCentre] { drag (e.clipKnob, knobCentre, knobCentre.translated (0, -15)); },
                         [&e, knobCentre] { drag (e.clipKnob, knobCentre, knobCentre.translated (0, -25)); },
                         [&e, knobCentre] { release (e.clipKnob, knobCentre, knobCentre.translated (0, -25)); } };
            case Live::knobDoubleClick:
                return { [&e, knobCentre] { e.clipKnob.mouseDoubleClick (doubleClick (e.clipKnob, knobCentre)); } };
            case Live::knobResetClick:
            {
                const auto alt = orlen5::test::leftButton (juce::ModifierKeys::altModifier);
                return { [&e, knobCentre, alt] { press (e.clipKnob, knobCentre, alt); },
                         [&e, knobCentre] { release (e.clipKnob, knobCentre, knobCentre); } };
            }
            case Live::knobWheel:
                // The wheel step opens the run, and the quiet step closes it with its end.
                return { [&e] { wheel (e.clipKnob, 10); }, quietThen ([&e] { e.clipKnob.pollStepGesture(); }) };
            case Live::knobKeys:
                return { [&e] { e.clipKnob.keyPressed (KeyPress (KeyPress::upKey)); },
                         quietThen ([&e] { e.clipKnob.pollStepGesture(); }) };
            case Live::boxWheel:
                return { [&e] { wheel (*e.valueBoxes[4], 10); }, quietThen ([&e] { e.valueBoxes[4]->pollWheelGesture(); }) };
            case Live::typedEntry:
                return { [&e] { clickAtCentre (*e.valueBoxes[1]); },
                         [&e] { e.valueBoxes[1]->getEditor().setText ("40", true); },
                         [&e] { e.valueBoxes[1]->getEditor().keyPressed (KeyPress (KeyPress::returnKey)); },
                         [this] { orlen5::test::pumpUntil ([this] { return editor == nullptr || ! editor->valueBoxes[1]->isEditing(); }); } };
            case Live::lineDrag:
                return { [&e, line] { press (e.screen, line); },
                         [&e, line] { drag (e.screen, line, line.translated (25, 0)); },
                         [&e, line] { drag (e.screen, line, line.translated (40, 0)); },
                         [&e, line] { release (e.screen, line, line.translated (40, 0)); } };
            case Live::lineDoubleClick:
                return { [&e, line] { e.screen.mouseDoubleClick (doubleClick (e.screen, line)); } };
            case Live::lineWheel:
                // Built by hand rather than with the wheel helper so that the event is delivered
                // at the line point on the screen.
                return { [&e, line] { e.screen.mouseWheelMove (orlen5::test::pointerEvent (e.screen, line, {}, line, 10),
                                                                orlen5::test::wheelNotch (0.42f)); },
                         quietThen ([&e] { e.screen.coalescer.poll(); }) };
            case Live::chipClick:
                return { [&e, chipOne] { press (e.chipStrip, chipOne); },
                         [&e, chipOne] { release (e.chipStrip, chipOne, chipOne); } };
            case Live::leverClick:
                return { [&e] { clickAtCentre (e.engageToggle); } };
            case Live::soloClick:
                return { [&e] { clickAtCentre (e.soloButton); } };
        }

        // Reached only for a value outside the enum, which yields no steps, so closedByHost stays
        // false and the row fails.
        return {};
    }
};
} // namespace

TEST_P (LiveLifetime, AHostThatClosesTheEditorInThisCallOfAUsersOwnGestureLeavesNothingOpen)
{
    // Each parameter pair indexes the two tables; the same tables name the test.
    const auto gesture = liveGestures[std::get<0> (GetParam())].first;
    const auto kind = hostCalls[std::get<1> (GetParam())].first;

    prepare();

    bool closedByHost = false;
    host.onEvent = [&] (const orlen5::test::HostEvent& e)
    {
        if (e.kind == kind && editor != nullptr)
        {
            closedByHost = true;
            editor.reset();
        }
    };

    // A step runs only while the editor exists, so none touches controls after the host's close.
    for (auto& step : steps (gesture))
        if (editor != nullptr)
            step();

    host.onEvent = nullptr;
    // A row where the gesture never sends the chosen call would pass without testing anything, so
    // the close must have happened.
    EXPECT_TRUE (closedByHost) << "the gesture reaches that call";

    // Resets the editor if it is still alive, so any gesture left open must end through
    // destruction before the checks.
    editor.reset();
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_TRUE (host.allClosed());
}

// 13 gestures × 3 host calls = 39 tests, named like KnobPressDragRelease_Begin.
INSTANTIATE_TEST_SUITE_P (EveryGestureAndCall, LiveLifetime,
                          ::testing::Combine (::testing::Range (size_t { 0 }, std::size (liveGestures)),
                                              ::testing::Range (size_t { 0 }, std::size (hostCalls))),
                          [] (const auto& info)
                          {
                              return std::string (liveGestures[std::get<0> (info.param)].second) + "_"
                                   + hostCalls[std::get<1> (info.param)].second;
                          });
