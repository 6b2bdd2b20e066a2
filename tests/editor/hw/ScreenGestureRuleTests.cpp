#include "tests/editor/hw/ScreenTestSupport.h"

#include "toolkit/ui/FeelSlider.h"
#include "toolkit/ui/ParameterValueEntry.h"

using namespace sobrel::test;
using juce::ModifierKeys;
using Texts = std::vector<std::string>;

namespace
{
const std::string begin = "begin detect", set = "set detect", end = "end detect";

// Stands in for the panel's Detect knob: a feel slider that can be told to
// let go, as the knob does when another control takes over its parameter
// (a release for an open drag, and the end of a wheel or arrow run).
struct DetectKnobStandIn : orlen5::ui::FeelSlider
{
    bool held = false;

    void mouseDown (const juce::MouseEvent& e) override
    {
        held = true;
        FeelSlider::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        held = false;
        FeelSlider::mouseUp (e);
    }

    void endInteraction()
    {
        endStepGesture();

        if (held)
            mouseUp (orlen5::test::pointerEvent (*this, { 50, 50 }, {}, { 50, 50 }));
    }
};

// The screen with the Detect knob and the Detect value box on the same
// parameter, their hooks wired as the editor wires them.
struct DetectControls : ScreenFixture
{
    DetectKnobStandIn knob;
    std::unique_ptr<juce::SliderParameterAttachment> knobAttachment;
    orlen5::ui::ParameterValueEntry box { detect, "DETECT", {}, nullptr };

    DetectControls()
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setBounds (0, 0, 100, 100);
        knob.setFeel (sobrel::hw::detectFeel());
        knob.setClock (clock.function());
        knob.setHostModifiers (orlen5::ui::hostModifiersFor (false));
        knobAttachment = std::make_unique<juce::SliderParameterAttachment> (detect, knob);

        box.setBounds (0, 0, 158, 44);
        box.setFeel (sobrel::hw::detectFeel());
        box.setClock (clock.function());
        box.setHostModifiers (orlen5::ui::hostModifiersFor (false));

        box.onBeforeGesture = [this]
        {
            knob.endInteraction();
            screen->endDetectGesture();
        };
        knob.onInteraction = [this]
        {
            box.closeGestureAndRepaint();
            box.cancelEdit();
            screen->endDetectGesture();
        };
        screen->onInteraction = [this]
        {
            knob.endInteraction();
            box.closeGestureAndRepaint();
            box.cancelEdit();
        };

        host.clear();
    }

    ~DetectControls() override
    {
        screen->onInteraction = nullptr;
        box.onBeforeGesture = nullptr;
        knob.onInteraction = nullptr;
        knob.endInteraction();
        box.closeGestureAndRepaint();
        screen->endDetectGesture();
        knobAttachment.reset();
    }

    void boxWheel (juce::int64 timeMs)
    {
        box.mouseWheelMove (orlen5::test::pointerEvent (box, { 50, 20 }, {}, { 50, 20 }, timeMs), orlen5::test::wheelNotch (0.42f));
    }

    void knobPressAndMove()
    {
        knob.mouseDown (orlen5::test::pointerEvent (knob, { 50, 50 }, orlen5::test::leftButton(), { 50, 50 }));
        knob.mouseDrag (orlen5::test::pointerEvent (knob, { 50, 20 }, orlen5::test::leftButton(), { 50, 50 }));
    }

    // The host's events since the last call, then forgets them.
    Texts take()
    {
        auto t = host.texts();
        host.clear();
        return t;
    }
};
} // namespace

TEST_F (DetectControls, OnlyOneGestureOnDetectIsEverOpenAcrossScreenKnobAndValueBox)
{
    // The box's wheel run is open when the line is grabbed: it ends first.
    boxWheel (1000);
    boxWheel (1100);
    dragFromLine ({ 20.0f });
    EXPECT_EQ (take(), (Texts { begin, set, set, end, begin, set }));

    // The screen's drag is open when the knob is grabbed.
    knobPressAndMove();
    EXPECT_EQ (take(), (Texts { end, begin, set }));

    // The knob is held when the wheel turns on the line.
    wheel (0.42f, 2000);
    EXPECT_FALSE (knob.held);
    EXPECT_EQ (take(), (Texts { end, begin, set }));

    // The screen's wheel run is open when an arrow key reaches the box.
    box.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (take(), (Texts { end, begin, set }));

    // The box's run is open when the line is reset with the modifier.
    press (lineX(), ModifierKeys::commandModifier);
    EXPECT_EQ (take(), (Texts { end, begin, set, end }));
    EXPECT_FLOAT_EQ (detectHz(), 350.0f);

    // A typed value in the box is dropped, not committed, when the line is grabbed.
    box.beginEdit();
    box.getEditor().setText ("123", false);
    dragFromLine ({ 20.0f });
    EXPECT_FALSE (box.isEditing());
    release();
    EXPECT_EQ (take(), (Texts { begin, set, end }));
    EXPECT_NE (detectHz(), 123.0f);

    // A knob wheel step while the screen's arrow run is open.
    key (juce::KeyPress::downKey);
    knob.mouseWheelMove (orlen5::test::pointerEvent (knob, { 50, 50 }, {}, { 50, 50 }, 3000), orlen5::test::wheelNotch (0.42f));
    EXPECT_EQ (take(), (Texts { begin, set, end, begin, set }));

    knob.endInteraction();
    EXPECT_EQ (host.mostOpenAtOnce, 1);
    EXPECT_TRUE (host.allClosed());
}
