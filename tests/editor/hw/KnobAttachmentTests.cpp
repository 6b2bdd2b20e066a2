/*
 * Checks KnobAttachment against the framework's SliderAttachment, and checks how a knob's gesture
 * ends. The first test binds two identical knobs to the same parameter, one through each
 * attachment. It then compares their values, texts, proportions, snapping and range settings as
 * the parameter moves, and checks that a change made on the knob reaches the parameter. The second
 * test starts a drag or wheel gesture and installs a host hook that destroys both the attachment
 * and the knob on the gesture's end event. It then ends the gesture in four ways, and the knob
 * must be gone with the host log showing exactly one end.
 */
#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/KnobAttachment.h"
#include "processor/PluginProcessor.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

using namespace orlen5::test;
using sobrel::hw::HwKnobComponent;
using sobrel::hw::KnobAttachment;
using Texts = std::vector<std::string>;

TEST (KnobAttachment, BindsAKnobAsTheFrameworksSliderAttachmentDoes)
{
    SobrelAudioProcessor processor;

    // Each parameter id is checked on its own, and SCOPED_TRACE names it on failure.
    for (const char* id : { "blend", "resonance", "detect", "overrideFreq", "clip", "output" })
    {
        SCOPED_TRACE (id);
        auto& parameter = *processor.parameters.getParameter (id);
        // Both knobs are built with the same flag, so the attachment is the only difference
        // between them.
        HwKnobComponent ours (false), theirs (false);
        KnobAttachment attachment (parameter, ours);
        juce::AudioProcessorValueTreeState::SliderAttachment reference (processor.parameters, id, theirs);

        // The two ends and a few uneven interior values are used, so that differences in skew or
        // rounding would show.
        for (const float normalised : { 0.0f, 0.137f, 0.5f, 0.91f, 1.0f })
        {
            parameter.setValueNotifyingHost (normalised);
            EXPECT_EQ (ours.getValue(), theirs.getValue()) << normalised;
            EXPECT_EQ (ours.getTextFromValue (ours.getValue()), theirs.getTextFromValue (theirs.getValue()));
            EXPECT_EQ (ours.valueToProportionOfLength (ours.getValue()), theirs.valueToProportionOfLength (theirs.getValue()));
            // Snapping a value 3% below the current one compares the interval snapping that each
            // attachment installs on its knob.
            EXPECT_EQ (ours.snapValue (ours.getValue() * 0.97, juce::Slider::notDragging),
                       theirs.snapValue (theirs.getValue() * 0.97, juce::Slider::notDragging));
        }

        EXPECT_EQ (ours.getRange(), theirs.getRange());
        EXPECT_EQ (ours.getInterval(), theirs.getInterval());
        EXPECT_EQ (ours.getSkewFactor(), theirs.getSkewFactor());
        EXPECT_EQ (ours.getDoubleClickReturnValue(), theirs.getDoubleClickReturnValue());
        EXPECT_EQ (ours.getValueFromText ("123"), theirs.getValueFromText ("123"));

        // A change made on the knob reaches the parameter.
        ours.setValue (ours.proportionOfLengthToValue (0.25), juce::sendNotificationSync);
        EXPECT_EQ (theirs.getValue(), ours.getValue());
    }
}

TEST (KnobAttachment, AHostThatClosesTheEditorAsAGestureEndsNeverReturnsIntoTheKnob)
{
    // However the knob's gesture ends, the host's end comes from the knob's own
    // code and nothing of the knob is touched after it.
    TestProcessor processor;
    GestureRecorder host { processor };
    // The clock only moves when the test advances it, which lets the quiet-wheel case end a wheel
    // run at a chosen moment.
    ManualClock clock;

    struct Case
    {
        const char* what;
        bool wheel;
        std::function<void (HwKnobComponent&)> end;
    };
    // There are four ways to end a gesture: a mouse release, endInteraction during a drag,
    // endInteraction during a wheel run, and a wheel run that times out when polled after the
    // clock has moved 1000 units.
    const Case cases[] = {
        { "release", false, [] (HwKnobComponent& k) { k.mouseUp (pointerEvent (k, { 59, 30 }, leftButton(), { 59, 59 })); } },
        { "closed from outside", false, [] (HwKnobComponent& k) { k.endInteraction(); } },
        { "wheel run closed from outside", true, [] (HwKnobComponent& k) { k.endInteraction(); } },
        { "wheel run gone quiet", true, [&clock] (HwKnobComponent& k)
          {
              clock.now += 1000;
              // ASSERT_TRUE inside the lambda leaves only the lambda, not the whole test.
              ASSERT_TRUE (k.isPollingStepGesture());
              k.pollStepGesture();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The knob and its attachment are held in unique_ptr so that the host hook can destroy
        // them while the knob's own call is still running.
        auto knob = std::make_unique<HwKnobComponent> (false);
        knob->setBounds (0, 0, 118, 118);
        knob->setClock (clock.function());
        auto attachment = std::make_unique<KnobAttachment> (*processor.unit, *knob);
        // The parameter is reset to 0.5 for each case, so the drag or wheel always produces a
        // change and therefore a "set".
        processor.unit->setValueNotifyingHost (0.5f);
        // The log is cleared after setup, so only the gesture's own events are compared.
        host.clear();

        if (c.wheel)
        {
            knob->mouseWheelMove (pointerEvent (*knob, { 59, 59 }, {}, { 59, 59 }, 10), wheelNotch (0.42f));
        }
        else
        {
            knob->mouseDown (pointerEvent (*knob, { 59, 59 }, leftButton(), { 59, 59 }));
            knob->mouseDrag (pointerEvent (*knob, { 59, 30 }, leftButton(), { 59, 59 }));
        }

        // Both gesture paths must log a begin and a set before any end. The ASSERT stops the case
        // here if they do not.
        ASSERT_EQ (host.texts(), (Texts { "begin unit", "set unit" }));

        // When the end arrives, the hook destroys the attachment first and then the knob it was
        // built on, mimicking a host that closes the editor.
        host.onEvent = [&] (const HostEvent& e)
        {
            if (e.kind == HostEvent::Kind::end)
            {
                attachment.reset();
                knob.reset();
            }
        };

        // A raw pointer is kept because the hook empties knob during the call. The call stays
        // valid only if the knob touches nothing of itself after reporting the end.
        auto* raw = knob.get();
        c.end (*raw);
        // The hook is cleared so that it cannot reset the objects of the next case.
        host.onEvent = nullptr;

        // A null knob shows that the hook really ran during the end.
        EXPECT_EQ (knob, nullptr);
        EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit" }));
    }
}
