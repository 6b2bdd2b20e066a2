#include "editor/hw/ChipStripComponent.h"
#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/HwPlateButton.h"
#include "editor/hw/HwToggleComponent.h"
#include "editor/hw/MenuDots.h"
#include "editor/hw/PresetButton.h"
#include "processor/PluginProcessor.h"
#include "tests/support/Pixels.h"
#include "tests/toolkit/support/GestureHost.h"

#include <gtest/gtest.h>

using namespace orlen5::test;

namespace
{
// The panel's focusable controls in a window of their own, in tab order.
// Keys and clicks go in through the window's peer, as the windowing system
// would deliver them, so focus moves the way it does in a host.
struct PanelOnDisplay : ::testing::Test
{
    SobrelAudioProcessor processor;
    GestureRecorder host { processor };
    juce::Component window;
    sobrel::hw::HwKnobComponent knob { false };
    sobrel::hw::HwToggleComponent lever;
    sobrel::hw::HwPlateButton solo;
    sobrel::hw::MenuDots dots;
    sobrel::hw::ChipStripComponent chips { processor };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> leverAttachment, soloAttachment;
    juce::int64 time = 100000;

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setBounds (50, 50, 760, 200);
        knob.setBounds (10, 10, 118, 118);
        lever.setBounds (140, 10, 40, 64);
        solo.setBounds (200, 10, 60, 34);
        solo.setButtonText ("SOLO");
        dots.setBounds (280, 10, 34, 26);
        chips.setBounds (10, 140, 500, 40);

        int order = 1;
        for (auto* c : controls())
        {
            c->setWantsKeyboardFocus (true);
            c->setExplicitFocusOrder (order++);
            window.addAndMakeVisible (c);
        }

        knobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, "resonance", knob);
        leverAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, "overrideOn", lever);
        soloAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, "subSolo", solo);

        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }));
        host.clear();
    }

    void TearDown() override
    {
        knob.endInteraction();
        knobAttachment.reset();
        leverAttachment.reset();
        soloAttachment.reset();
        window.removeFromDesktop();
    }

    std::vector<juce::Component*> controls() { return { &knob, &lever, &solo, &dots, &chips }; }

    bool ringShown (juce::Component& c)
    {
        if (auto* k = dynamic_cast<sobrel::hw::HwKnobComponent*> (&c)) return k->showFocusRing;
        if (auto* t = dynamic_cast<sobrel::hw::HwToggleComponent*> (&c)) return t->showFocusRing;
        if (auto* p = dynamic_cast<sobrel::hw::HwPlateButton*> (&c)) return p->showFocusRing;
        if (auto* d = dynamic_cast<sobrel::hw::MenuDots*> (&c)) return d->showFocusRing;
        return chips.showFocusRing;
    }

    bool press (int keyCode)
    {
        return window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    void mouse (juce::Component& c, juce::Point<float> local, juce::ModifierKeys mods)
    {
        // The framework reads the live pointer position for hovering, so the
        // real pointer goes there too.
        juce::Desktop::setMousePosition (c.localPointToGlobal (local).roundToInt());
        const auto inWindow = window.getLocalPoint (&c, local);
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
        time += 1000; // far enough apart never to make a double-click
    }

    void click (juce::Component& c, juce::Point<float> local)
    {
        mouse (c, local, {});
        mouse (c, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouse (c, local, {});
    }

    void click (juce::Component& c) { click (c, c.getLocalBounds().getCentre().toFloat()); }

    // A pixel of a ring drawn on nothing else: the ring's colour at some
    // coverage (a one-unit line rarely covers a whole pixel).
    static bool isRing (juce::Colour c)
    {
        return sobrel::test::near (c.getRed(), 0xD6, 12) && sobrel::test::near (c.getGreen(), 0xD3, 12)
            && sobrel::test::near (c.getBlue(), 0xCC, 12) && c.getAlpha() >= 0x60;
    }
};
} // namespace

TEST_F (PanelOnDisplay, TabShowsEachControlsRingAndTheMouseHidesIt)
{
    knob.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return knob.hasKeyboardFocus (false); }));
    EXPECT_FALSE (knob.showFocusRing) << "focus given by the program is not keyboard use";

    // Tab walks the controls in order; each shows its ring on arrival.
    for (auto* c : { (juce::Component*) &lever, (juce::Component*) &solo, (juce::Component*) &dots, (juce::Component*) &chips })
    {
        EXPECT_TRUE (press (juce::KeyPress::tabKey));
        ASSERT_TRUE (pumpUntil ([c] { return c->hasKeyboardFocus (false); })) << c->getName();
        EXPECT_TRUE (ringShown (*c)) << c->getName();
    }

    // Clicking a control takes the focus but never shows a ring.
    for (auto* c : controls())
    {
        click (*c, { 3.0f, 3.0f });
        ASSERT_TRUE (pumpUntil ([c] { return c->hasKeyboardFocus (false); })) << c->getName();
        EXPECT_FALSE (ringShown (*c)) << c->getName();
    }
}

TEST_F (PanelOnDisplay, ReturnOnAFocusedLeverShowsItsRingAndFlipsIt)
{
    lever.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return lever.hasKeyboardFocus (false); }));

    click (lever);
    EXPECT_TRUE (lever.getToggleState());
    EXPECT_FALSE (lever.showFocusRing);
    host.clear();

    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (lever.showFocusRing);
    ASSERT_TRUE (pumpUntil ([this] { return ! lever.getToggleState(); }));
    EXPECT_EQ (host.texts(), (std::vector<std::string> { "begin overrideOn", "set overrideOn", "end overrideOn" }));

    // The ring: a rounded outline just inside the lever's edge.
    const auto picture = sobrel::test::snapshot (lever);
    EXPECT_TRUE (isRing (picture.getPixelAt (20, 1))) << picture.getPixelAt (20, 1).toString();
    EXPECT_TRUE (isRing (picture.getPixelAt (1, 32))) << picture.getPixelAt (1, 32).toString();
    EXPECT_EQ (picture.getPixelAt (20, 3).getAlpha(), 0) << "nothing else near the edge";

    click (lever);
    EXPECT_EQ (sobrel::test::snapshot (lever).getPixelAt (20, 1).getAlpha(), 0);
}

TEST_F (PanelOnDisplay, RingsAreDrawnWhereEachControlPutsThem)
{
    // Knob: an ellipse 3 units outside its radius, r = 118 x 0.5 / 1.55 = 38.06.
    knob.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return knob.hasKeyboardFocus (false); }));
    const auto knobBefore = sobrel::test::snapshot (knob);
    press (juce::KeyPress::upKey);
    EXPECT_TRUE (knob.showFocusRing);
    const auto knobRing = sobrel::test::snapshot (knob);
    const auto ringY = (int) (59.0 - 38.06 - 3.0); // 17.9: the row the top of the ring crosses
    EXPECT_TRUE (isRing (knobRing.getPixelAt (59, ringY))) << knobRing.getPixelAt (59, ringY).toString();
    EXPECT_EQ (knobBefore.getPixelAt (59, ringY).getAlpha(), 0);
    EXPECT_EQ (sobrel::test::countDifferences (knobBefore, knobRing, { 0, 0, 118, ringY - 2 }), 0);

    // Plate key: round its caption, t = 34 / 34 = 1 unit thick, 2 units beyond
    // the caption at its sides and 1 above and below. The caption spans
    // x 5.68 .. 54.32 and y 13.16 .. 28.52 at this size; the ring lies on the
    // key's dark plate.
    solo.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return solo.hasKeyboardFocus (false); }));
    const auto keyBefore = sobrel::test::snapshot (solo);
    press ('x');
    EXPECT_TRUE (solo.showFocusRing);
    const auto key = sobrel::test::snapshot (solo);
    for (const auto& p : { juce::Point<int> (3, 20), juce::Point<int> (56, 20), juce::Point<int> (30, 12), juce::Point<int> (30, 29) })
        EXPECT_GT (key.getPixelAt (p.x, p.y).getBrightness(), keyBefore.getPixelAt (p.x, p.y).getBrightness() + 0.25f) << p.toString();
    EXPECT_EQ (sobrel::test::countDifferences (keyBefore, key, { 0, 0, 60, 10 }), 0);
    EXPECT_EQ (sobrel::test::countDifferences (keyBefore, key, { 8, 15, 44, 12 }), 0) << "nothing inside the caption changes";

    // Chip strip: round the focused chip only, following Left and Right.
    chips.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return chips.hasKeyboardFocus (false); }));
    press (juce::KeyPress::rightKey);
    const auto strip = sobrel::test::snapshot (chips);
    // Chip 2 spans x 90 .. 167; its ring is the outline inset by half a unit.
    EXPECT_TRUE (isRing (strip.getPixelAt (128, 5))) << strip.getPixelAt (128, 5).toString();
    EXPECT_FALSE (isRing (strip.getPixelAt (47, 5))) << "chip 1 has no ring";
}

TEST_F (PanelOnDisplay, HoverDiscFollowsTheRealPointerOverTheKnob)
{
    const auto away = sobrel::test::snapshot (knob);
    mouse (knob, { 59.0f, 59.0f }, {});
    ASSERT_TRUE (pumpUntil ([this] { return knob.isMouseOver(); }));
    const auto over = sobrel::test::snapshot (knob);
    EXPECT_GT (sobrel::test::meanColour (over, { 30, 30, 58, 58 }).brightness(),
               sobrel::test::meanColour (away, { 30, 30, 58, 58 }).brightness() + 2.0);

    mouse (chips, { 480.0f, 20.0f }, {});
    ASSERT_TRUE (pumpUntil ([this] { return ! knob.isMouseOver(); }));
    EXPECT_EQ (sobrel::test::countDifferences (sobrel::test::snapshot (knob), away), 0);
}

TEST_F (PanelOnDisplay, KnobLosingFocusMidDragEndsItsGestureOnce)
{
    mouse (knob, { 59.0f, 59.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    mouse (knob, { 59.0f, 40.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (knob.hasKeyboardFocus (false));
    EXPECT_EQ (host.texts(), (std::vector<std::string> { "begin resonance", "set resonance" }));

    dots.grabKeyboardFocus();
    EXPECT_EQ (host.texts(), (std::vector<std::string> { "begin resonance", "set resonance", "end resonance" }));

    mouse (knob, { 59.0f, 20.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    mouse (knob, { 59.0f, 20.0f }, {});
    EXPECT_EQ (host.events.size(), 3u) << "the real release comes to nothing";
}

TEST_F (PanelOnDisplay, RightClicksAndRightDragsNeverPressAControl)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    sobrel::hw::PresetButton presets;
    int presses = 0;
    presets.onPress = [&presses] { ++presses; };
    presets.setButtonText ("PRESETS");
    presets.setBounds (330, 10, 130, 34);
    presets.setWantsKeyboardFocus (true);
    window.addAndMakeVisible (presets);

    auto all = controls();
    all.push_back (&presets);
    const char* names[] = { "knob", "lever", "solo key", "options dots", "chip strip", "presets key" };

    for (size_t i = 0; i < all.size(); ++i)
    {
        auto* c = all[i];
        SCOPED_TRACE (names[i]);
        // The click takes the keyboard focus, as every click does; with the
        // pointer still on the control, it looks just as it did when hovered.
        const auto centre = c->getLocalBounds().getCentre().toFloat();
        const auto moved = centre.translated (2, -8);
        mouse (*c, moved, {});
        ASSERT_TRUE (pumpUntil ([c] { return c->isMouseOver(); }));
        const auto hovered = sobrel::test::snapshot (*c);

        mouse (*c, centre, right);
        EXPECT_TRUE (c->hasKeyboardFocus (false));
        mouse (*c, moved, right);
        mouse (*c, moved, {});
        pumpMessages (30);

        EXPECT_EQ (sobrel::test::countDifferences (sobrel::test::snapshot (*c), hovered, c->getLocalBounds()), 0)
            << "still drawn as the right click left it";
    }

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (presses, 0);
    EXPECT_FALSE (lever.getToggleState());

    click (lever);
    EXPECT_TRUE (lever.getToggleState()) << "a left click through the same path does";
}
