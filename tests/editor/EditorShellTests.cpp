/*
 * Checks the plugin editor as a whole, using a fixture that builds a real processor, a recording
 * host and the editor on it. The checks cover the design size and each child's rectangle, how
 * every child scales when the editor is resized within a fixed aspect, and the order in which
 * children are declared and added. They also cover which controls use the amber glass look, the
 * accessibility names and keyboard focus, and that closing the editor ends every open parameter
 * gesture. Layout cases are written as absolute rectangles at the 1160 × 640 design size and at
 * scaled sizes, so any layout change has to be mirrored here.
 */
#include "editor/EditorLayout.h"
#include "toolkit/ui/Settings.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sobrel::test;
using R = juce::Rectangle<int>;

namespace
{
using EditorShell = EditorFixture;
} // namespace

TEST_F (EditorShell, CreateEditorReturnsTheHardwarePanel)
{
    // createEditor hands back an owning raw pointer; wrapping it at once deletes the editor at the
    // end of the test.
    std::unique_ptr<juce::AudioProcessorEditor> made (processor.createEditor());
    EXPECT_NE (dynamic_cast<SobrelAudioProcessorEditor*> (made.get()), nullptr);
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (EditorShell, OpensAtTheDesignSizeWithEveryChildOnItsRectangle)
{
    auto& e = *editor;
    EXPECT_EQ (e.getWidth(), 1160);
    EXPECT_EQ (e.getHeight(), 640);

    EXPECT_EQ (e.screen.getBounds(), R (90, 30, 980, 200));
    EXPECT_EQ (e.chipStrip.getBounds(), R (330, 244, 500, 40));
    EXPECT_EQ (e.soloButton.getBounds(), R (850, 246, 60, 34));
    EXPECT_EQ (e.presetsButton.getBounds(), R (168, 246, 130, 34));
    EXPECT_EQ (e.optionsDots.getBounds(), R (1046, 250, 34, 26));
    EXPECT_EQ (e.vuMeter.getBounds(), R (460, 320, 220, 112));
    EXPECT_EQ (e.blendKnob.getBounds(), R (82, 312, 236, 236));
    EXPECT_EQ (e.resonanceKnob.getBounds(), R (361, 477, 118, 118));
    EXPECT_EQ (e.detectKnob.getBounds(), R (511, 477, 118, 118));
    EXPECT_EQ (e.overrideKnob.getBounds(), R (661, 477, 118, 118));
    EXPECT_EQ (e.outputKnob.getBounds(), R (862, 302, 149, 149));
    EXPECT_EQ (e.clipKnob.getBounds(), R (883, 483, 105, 105));
    EXPECT_EQ (e.engageToggle.getBounds(), R (792, 504, 40, 64));
    EXPECT_EQ (e.powerToggle.getBounds(), R (1070, 488, 40, 64));
    EXPECT_EQ (e.powerLamp.getBounds(), R (1063, 413, 54, 54));

    // Six boxes, each 158 wide, stepped by 162, so a 4-pixel gap separates neighbours: 6 + 162 ×
    // i.
    const int boxX[] = { 6, 168, 330, 492, 654, 816 };

    for (size_t i = 0; i < 6; ++i)
    {
        ASSERT_NE (e.valueBoxes[i], nullptr);
        // The boxes sit on the screen, in its coordinates.
        EXPECT_EQ (e.valueBoxes[i]->getParentComponent(), &e.screen);
        EXPECT_EQ (e.valueBoxes[i]->getBounds(), R (boxX[i], 4, 158, 44));
    }
}

TEST_F (EditorShell, ResizingScalesEveryChildAndTheValueBoxFonts)
{
    // Each row gives an editor size and the rectangles expected there, each one the design value
    // times width / 1160, rounded; at 1740 the scale is 1.5, so the screen's 90, 30, 980, 200
    // becomes 135, 45, 1470, 300 and the box font of 14 becomes 21.
    struct Case
    {
        int width, height;
        R screen, blend, lamp;
        int boxWidth, boxHeight;
        float fontHeight;
        R noticeChip; // follows the bottom-left corner
    };

    // The notice chip scales its x and size but measures its y up from the bottom: 640 − 30 = 610
    // at design size and 960 − 45 = 915 at 1.5×. At 1000 wide the scale is about 0.862, yet the
    // expected box font is 13.3 rather than 14 × 0.862 ≈ 12.07.
    const Case cases[] = {
        { 1740, 960, { 135, 45, 1470, 300 }, { 123, 468, 353, 353 }, { 1595, 620, 81, 81 }, 237, 66, 21.0f, { 27, 915, 195, 33 } },
        { 1000, 552, { 78, 26, 845, 172 }, { 71, 269, 203, 203 }, { 916, 356, 46, 46 }, 136, 38, 13.3f, { 15, 527, 112, 18 } },
        { 1160, 640, { 90, 30, 980, 200 }, { 82, 312, 236, 236 }, { 1063, 413, 54, 54 }, 158, 44, 14.0f, { 18, 610, 130, 22 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // The cases run on the same editor in turn, and the last one returns to the design size,
        // so scaling down and back up must restore the original rectangles.
        editor->setSize (c.width, c.height);
        EXPECT_EQ (editor->screen.getBounds(), c.screen);
        EXPECT_FLOAT_EQ (editor->screen.uiScale, (float) c.width / 1160.0f);
        EXPECT_EQ (editor->blendKnob.getBounds(), c.blend);
        EXPECT_EQ (editor->powerLamp.getBounds(), c.lamp);
        ASSERT_NE (editor->updateNotice, nullptr);
        // The update notice is an overlay over the whole editor, so it follows every resize and
        // recomputes its chip area.
        EXPECT_EQ (editor->updateNotice->getBounds(), R (0, 0, c.width, c.height));
        EXPECT_EQ (editor->updateNotice->chipArea, c.noticeChip);

        for (auto& box : editor->valueBoxes)
        {
            EXPECT_EQ (box->getWidth(), c.boxWidth);
            EXPECT_EQ (box->getHeight(), c.boxHeight);
            EXPECT_NEAR (box->getEditor().getFont().getHeight(), c.fontHeight, 1e-4f);
        }
    }
}

TEST_F (EditorShell, ResizingDropsThePlateCache)
{
    // Painting through a snapshot fills the plate cache, which the first assertion depends on.
    editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_TRUE (editor->plateCache.isValid());

    // 1300 / 1.8125 = 717.24, rounded to 717, keeps the fixed aspect so the constrainer leaves the
    // request as it is.
    editor->setSize (1300, juce::roundToInt (1300 / 1.8125));
    EXPECT_FALSE (editor->plateCache.isValid());

    // A fresh paint rebuilds the cache at the new width instead of reusing the dropped one.
    editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (editor->plateCache.getWidth(), 1300);
}

TEST_F (EditorShell, TheHostCannotLeaveTheSizeLimitsOrTheAspect)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // 1.8125 is 1160 / 640, the design aspect; the limits 1000 × 552 and 1740 × 960 keep that
    // ratio after rounding.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.8125);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1000);
    EXPECT_EQ (constrainer->getMinimumHeight(), 552);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1740);
    EXPECT_EQ (constrainer->getMaximumHeight(), 960);
    EXPECT_TRUE (editor->isResizable());

    struct Case
    {
        R asked;
        int width, height;
    };

    // A request that is too small clamps to the minimum and one that is too large to the maximum,
    // while 1450 × 800 (exactly 1450 / 1.8125) passes unchanged; the height check allows one pixel
    // for aspect rounding.
    const Case cases[] = {
        { { 0, 0, 400, 200 }, 1000, 552 },
        { { 0, 0, 3000, 2000 }, 1740, 960 },
        { { 0, 0, 1450, 800 }, 1450, 800 },
    };

    for (const auto& c : cases)
    {
        editor->setBoundsConstrained (c.asked);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_NEAR (editor->getHeight(), c.height, 1);
    }
}

TEST_F (EditorShell, MembersAreDeclaredInOwnershipOrder)
{
    // Members die in reverse order of declaration: attachments before the
    // controls they drive, the glass look before nothing that uses it, and the
    // corner's look first of all.
    auto& e = *editor;
    // Members with the same access control lie at increasing addresses in declaration order, so
    // comparing addresses checks the declared order and with it the destruction order; std::less
    // is used because built-in < on unrelated pointers is unspecified.
    const void* order[] = {
        &e.userPresetMenu, &e.plateCache, &e.plateCacheScale, &e.glassLookAndFeel, &e.screen, &e.chipStrip,
        &e.vuMeter, &e.blendKnob, &e.resonanceKnob, &e.detectKnob, &e.overrideKnob, &e.outputKnob, &e.clipKnob,
        &e.valueBoxes, &e.engageToggle, &e.powerToggle, &e.soloButton, &e.optionsDots, &e.presetsButton,
        &e.powerLamp, &e.sliderAttachments, &e.buttonAttachments, &e.tooltipHost, &e.updateNotice,
        &e.shortcuts, &e.shortcutSheet, &e.cornerResizerLnF,
    };

    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_TRUE (std::less<const void*>() (order[i - 1], order[i])) << i;

    // audioProcessor is a reference, so its address is that of the processor it refers to.
    EXPECT_EQ (&e.audioProcessor, &processor);
}

TEST_F (EditorShell, ChildrenAreAddedInTheirOrderWithTheCornerAboveAll)
{
    auto& e = *editor;
    // The expected stacking order of the panel's children, bottom to top; the update notice comes
    // last so it sits over every control.
    const std::vector<juce::Component*> expected {
        &e.screen, &e.chipStrip, &e.vuMeter, &e.powerLamp,
        &e.blendKnob, &e.resonanceKnob, &e.detectKnob, &e.overrideKnob, &e.outputKnob, &e.clipKnob,
        &e.engageToggle, &e.powerToggle, &e.presetsButton, &e.soloButton, &e.optionsDots, e.updateNotice.get(),
    };

    std::vector<juce::Component*> panel;
    juce::ResizableCornerComponent* corner = nullptr;

    // The tooltip window is left out of the comparison, and the resize corner is picked out to be
    // checked on its own.
    for (auto* child : e.getChildren())
    {
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;
        else if (dynamic_cast<juce::TooltipWindow*> (child) == nullptr)
            panel.push_back (child);
    }

    EXPECT_EQ (panel, expected);

    ASSERT_NE (corner, nullptr);
    EXPECT_TRUE (corner->isAlwaysOnTop());
    EXPECT_EQ (&corner->getLookAndFeel(), &e.cornerResizerLnF);
}

TEST_F (EditorShell, OnlyThePresetsButtonAndTheOptionsDotsWearTheAmberGlassLook)
{
    auto& e = *editor;
    EXPECT_EQ (&e.presetsButton.getLookAndFeel(), &e.glassLookAndFeel);
    EXPECT_EQ (&e.optionsDots.getLookAndFeel(), &e.glassLookAndFeel);

    // Everything else, menus and dialogs included, keeps the framework's look.
    auto& standard = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&e.getLookAndFeel(), &standard);
    EXPECT_EQ (&e.soloButton.getLookAndFeel(), &standard);
    EXPECT_EQ (&e.blendKnob.getLookAndFeel(), &standard);

    // The glass look carries its own colours for the popup-menu highlight, the text selection and
    // the caret.
    EXPECT_EQ (e.glassLookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xe6ffc98fu));
    EXPECT_EQ (e.glassLookAndFeel.findColour (juce::TextEditor::highlightColourId), juce::Colour (0x59ffc98fu));
    EXPECT_EQ (e.glassLookAndFeel.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffffc98fu));
}

TEST_F (EditorShell, NamesItselfForAssistiveTechnologyAndWaitsToBeClickedForKeys)
{
    EXPECT_EQ (editor->getTitle(), "Tessal Sobrel");
    EXPECT_EQ (editor->getDescription(), "Subharmonic synthesizer: phase-locked sub you can see and trust");

    // Keys work once the user clicks into the panel; opening it takes no focus
    // away from the host.
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    // Either nothing has focus, or whatever has it lies outside the editor.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused == nullptr || (focused != editor.get() && ! editor->isParentOf (focused)));
}

TEST_F (EditorShell, ClosingTheEditorMidGestureEndsEveryOpenGesture)
{
    auto& e = *editor;

    // A drag on the Blend knob, a wheel run on the Clip box, a drag on the
    // screen's line: all open at once when the host closes the window.
    const auto centre = e.blendKnob.getLocalBounds().getCentre().toFloat();
    // All three gestures are started and left open: each gets a press and a drag but no release.
    press (e.blendKnob, centre);
    drag (e.blendKnob, centre, centre.translated (0, -30));
    // valueBoxes[4] is the box whose wheel gesture is reported on "clip".
    wheel (*e.valueBoxes[4], 10);
    const auto line = detectLinePoint();
    press (e.screen, line);
    drag (e.screen, line, line.translated (40, 0));

    ASSERT_EQ (eventsOn (host.events, "blend").front(), "begin");
    ASSERT_EQ (eventsOn (host.events, "clip").front(), "begin");
    ASSERT_EQ (eventsOn (host.events, "detect").front(), "begin");
    // While gestures are still open, nestingFault reports a missing end, so a non-empty result
    // proves there is something left to close.
    ASSERT_FALSE (nestingFault (host.events).empty());

    // Destroying the editor is what must send the end for each open gesture.
    editor.reset();

    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_EQ (eventsOn (host.events, "blend").back(), "end");
    EXPECT_EQ (eventsOn (host.events, "clip").back(), "end");
    EXPECT_EQ (eventsOn (host.events, "detect").back(), "end");
}

TEST_F (EditorShell, EndingAllGesturesWithNothingOpenTellsTheHostNothing)
{
    // Runs on a freshly opened editor whose host log was cleared by openEditor.
    editor->endControlGestures();
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorShell, ACachedNewerVersionShowsTheUpdateChipAtTheBottomLeft)
{
    orlen5::ui::Settings settings;
    // Caches a newer version with a check time of now, so the editor treats the cached result as
    // current when it next opens.
    settings.writeText ("updates.Sbrl.latest", "0.3.0");
    settings.writeText ("updates.Sbrl.checkedAt", juce::String (juce::Time::currentTimeMillis()));

    editor.reset();
    // The editor is reopened so the notice reads, at construction, the settings written above.
    openEditor();
    auto& notice = *editor->updateNotice;
    auto& chip = notice.getChip();

    EXPECT_TRUE (chip.isVisible());
    EXPECT_EQ (chip.text, "UPDATE 0.3.0");
    // chipArea is the scaled bottom-left rectangle checked in the resize test.
    EXPECT_TRUE (notice.chipArea.contains (chip.getBounds())) << chip.getBounds().toString();

    // The overlay lets clicks through to the panel everywhere but the chip.
    editor->setVisible (true);
    // The full-size overlay sits on top, yet hit testing still reaches the knob beneath it.
    EXPECT_EQ (editor->getComponentAt (editor->blendKnob.getBounds().getCentre()), &editor->blendKnob);
    EXPECT_EQ (editor->getComponentAt (chip.getBounds().getCentre()), &chip);

    // Resets the cached version written at the start of the test.
    settings.writeText ("updates.Sbrl.latest", {});
}
