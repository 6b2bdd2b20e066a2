#include "editor/hw/HwScreenComponent.h"

#include "editor/hw/CompleteGesture.h"
#include "editor/hw/ScreenGeometry.h"
#include "toolkit/JuceCompat.h"

#include <cmath>

namespace sobrel::hw
{
namespace
{
// The line can be dragged between the ends of the Detect range only; pulling
// past an end stores no overshoot, so turning back moves it at once.
const double lowestDragLogHz = std::log (100.0);
const double highestDragLogHz = std::log (500.0);

// A drag across the whole plot spans the whole axis.
const double axisLogSpan = std::log ((double) screenAxisRatio);

constexpr float lineGrabDistance = 14.0f; // design units either side

int arrowDirection (int keyCode) noexcept
{
    if (keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::rightKey)
        return 1;

    if (keyCode == juce::KeyPress::downKey || keyCode == juce::KeyPress::leftKey)
        return -1;

    return 0;
}
} // namespace

bool HwScreenComponent::isOnLine (juce::Point<float> position) const
{
    const auto plot = screenPlot ((float) getWidth(), (float) getHeight(), uiScale);
    return plot.contains (position) && std::abs (position.x - plot.xForHz (detectHz)) < lineGrabDistance * uiScale;
}

bool HwScreenComponent::wheelRunGoesOn (juce::Point<float> position) const
{
    return wheelRunAt.has_value() && *wheelRunAt == position && coalescer.isGestureOpen();
}

void HwScreenComponent::callInteractionHook()
{
    // A copy, so the hook may replace or clear itself.
    if (auto hook = onInteraction)
        hook();
}

void HwScreenComponent::endDetectGesture()
{
    juce::Component::SafePointer<HwScreenComponent> safe (this);
    coalescer.endNow();

    if (safe == nullptr)
        return;

    wheelStepper.remainder = 0.0f;
    wheelRunAt.reset();

    if (dragging)
    {
        dragging = false;
        needsRepaint = true;
        detectParam->endChangeGesture();
    }
}

void HwScreenComponent::resetDetect()
{
    setAsCompleteGesture (*detectParam, detectParam->convertFrom0to1 (detectParam->getDefaultValue()));
}

void HwScreenComponent::stepDetect (int steps, bool fine)
{
    juce::Component::SafePointer<HwScreenComponent> safe (this);

    // Only the first step of a run may close the other controls' gestures;
    // later steps belong to the run the screen already holds.
    if (! coalescer.isGestureOpen())
        callInteractionHook();

    if (safe != nullptr)
        coalescer.stepBy (steps, detectFeel(), fine);
}

//==============================================================================
void HwScreenComponent::mouseDown (const juce::MouseEvent& e)
{
    KeyboardFocusComponent::mouseDown (e); // hides the focus ring

    if (! orlen5::ui::isPlainLeftPress (e.mods) || ! isOnLine (e.position))
        return;

    juce::Component::SafePointer<HwScreenComponent> safe (this);
    endDetectGesture();

    if (safe == nullptr)
        return;

    callInteractionHook();

    if (safe == nullptr)
        return;

    // Focus can only go to a component on screen.
    if (isShowing())
        grabKeyboardFocus();

    if (safe == nullptr)
        return;

    // The same reset chord as the knobs and value boxes: the reset modifier
    // alone, so a fine drag with both keys held stays a drag there and here.
    if (e.mods.withoutMouseButtons() == modifiers.reset)
    {
        resetDetect();
        return;
    }

    dragLogHz = std::log ((double) detectHz);
    lastDragX = e.position.x;
    dragging = true;
    needsRepaint = true;
    detectAttachment.beginGesture();
}

void HwScreenComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto plot = screenPlot ((float) getWidth(), (float) getHeight(), uiScale);

    if (! (plot.width > 0.0f))
        return;

    const bool fine = (e.mods.getRawFlags() & modifiers.fine.getRawFlags()) != 0;
    const double factor = fine ? 0.1 : 1.0;

    dragLogHz += (double) (e.position.x - lastDragX) / plot.width * axisLogSpan * factor;
    lastDragX = e.position.x;
    dragLogHz = juce::jlimit (lowestDragLogHz, highestDragLogHz, dragLogHz);

    const auto normalised = detectParam->convertTo0to1 ((float) std::exp (dragLogHz));

    if (! orlen5::compat::approximatelyEqual (normalised, detectParam->getValue()))
        detectParam->setValueNotifyingHost (normalised);
}

void HwScreenComponent::mouseUp (const juce::MouseEvent&)
{
    endDetectGesture();
}

void HwScreenComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    KeyboardFocusComponent::mouseDoubleClick (e); // hides the focus ring

    if (! orlen5::ui::isPlainLeftPress (e.mods) || ! isOnLine (e.position))
        return;

    juce::Component::SafePointer<HwScreenComponent> safe (this);
    endDetectGesture();

    if (safe != nullptr)
        callInteractionHook();

    if (safe != nullptr)
        resetDetect();
}

void HwScreenComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Not the mixin's: that would pass the event on to the editor. A wheel
    // over the screen but away from the line does nothing at all.
    setFocusRing (false);

    if (dragging || ! (isOnLine (e.position) || wheelRunGoesOn (e.position)))
        return;

    wheelRunAt = e.position;
    const int steps = wheelStepper.step (wheel, e.eventTime);

    if (steps == 0)
    {
        coalescer.keepAlive(); // a slow swipe keeps its run open
        return;
    }

    stepDetect (steps, e.mods.isShiftDown());
}

bool HwScreenComponent::keyPressed (const juce::KeyPress& key)
{
    setFocusRing (true);

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        endDetectGesture();
        return true;
    }

    const auto mods = key.getModifiers();
    const int direction = arrowDirection (key.getKeyCode());

    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() || direction == 0)
        return false;

    if (! dragging)
    {
        // Keys that start a run of their own leave no wheel run to go on with.
        if (! coalescer.isGestureOpen())
            wheelRunAt.reset();

        stepDetect (direction, mods.isShiftDown());
    }

    return true;
}

void HwScreenComponent::mouseExit (const juce::MouseEvent&)
{
    juce::Component::SafePointer<HwScreenComponent> safe (this);
    coalescer.endNow();

    if (safe != nullptr)
    {
        wheelStepper.remainder = 0.0f;
        wheelRunAt.reset();
    }
}

void HwScreenComponent::focusLost (FocusChangeType cause)
{
    KeyboardFocusComponent::focusLost (cause); // hides the focus ring

    juce::Component::SafePointer<HwScreenComponent> safe (this);
    endDetectGesture();

    if (safe != nullptr)
        requestPicture();
}

void HwScreenComponent::visibilityChanged()
{
    if (! isShowing())
        endDetectGesture();
}

juce::MouseCursor HwScreenComponent::getMouseCursor()
{
    return dragging ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor;
}
} // namespace sobrel::hw
