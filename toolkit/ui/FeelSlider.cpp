#include "toolkit/ui/FeelSlider.h"

#include "toolkit/ui/GridStep.h"

#include <cmath>

namespace orlen5::ui
{
// Restores inOwnGesture on every way out of a press, double-click or step,
// unless a callback deleted the slider meanwhile.
class FeelSlider::PreparedGestureCall
{
public:
    explicit PreparedGestureCall (FeelSlider& s) : slider (&s), previous (s.inOwnGesture) {}

    ~PreparedGestureCall()
    {
        if (auto* s = slider.getComponent())
            static_cast<FeelSlider*> (s)->inOwnGesture = previous;
    }

    PreparedGestureCall (const PreparedGestureCall&) = delete;
    PreparedGestureCall& operator= (const PreparedGestureCall&) = delete;

private:
    juce::Component::SafePointer<juce::Component> slider;
    bool previous;
};

namespace
{
// A drag notification whose slider was deleted by the drag-start callbacks
// must not run its destructor, which would touch the deleted slider.
void forgetWithoutEnding (std::unique_ptr<juce::Slider::ScopedDragNotification>& notification)
{
    ::operator delete (static_cast<void*> (notification.release()));
}
} // namespace

FeelSlider::FeelSlider() = default;

FeelSlider::~FeelSlider()
{
    stopTimer();
    stepGesture.reset();
    onInteraction = nullptr;
}

void FeelSlider::setFeel (const FeelSpec& newFeel)
{
    feel = newFeel;
}

void FeelSlider::endStepGesture()
{
    stopTimer();
    stepGesture.reset();
}

bool FeelSlider::isPointerDown() noexcept
{
    // A key or wheel step while a button is held would open a second gesture
    // inside a drag (on this control or another one on the same parameter).
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

std::unique_ptr<juce::Slider::ScopedDragNotification> FeelSlider::startDragNotification()
{
    juce::Component::SafePointer<FeelSlider> safe (this);
    auto notification = std::make_unique<ScopedDragNotification> (*this);

    if (safe == nullptr)
        forgetWithoutEnding (notification);

    return notification;
}

bool FeelSlider::prepareGesture (bool endStep)
{
    if (preparing)
        return false;

    juce::Component::SafePointer<FeelSlider> safe (this);
    preparing = true;

    if (endStep)
        endStepGesture();

    if (safe != nullptr && onInteraction)
    {
        auto callback = onInteraction;
        callback();
    }

    if (safe == nullptr)
        return false;

    preparing = false;
    return isEnabled();
}

void FeelSlider::mouseDown (const juce::MouseEvent& e)
{
    if (preparing)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    if (! isPlainLeftPress (e.mods))
    {
        endStepGesture();

        if (safe != nullptr)
            juce::Slider::mouseDown (e);

        return;
    }

    if (! prepareGesture (true))
        return;

    PreparedGestureCall call (*this);
    inOwnGesture = true;

    if (isDoubleClickReturnEnabled() && e.mods.withoutMouseButtons() == modifiers.reset)
    {
        // The reset click is one complete gesture of its own; the framework's
        // press handling would start a drag on top of it.
        auto drag = startDragNotification();

        if (safe == nullptr)
            return;

        setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);

        if (safe == nullptr)
        {
            forgetWithoutEnding (drag);
            return;
        }

        drag.reset();
        return;
    }

    virtualMouse = lastMouse = e.position;
    fineDrag = (e.mods.getRawFlags() & modifiers.fine.getRawFlags()) != 0;
    juce::Slider::mouseDown (e);
}

void FeelSlider::mouseDrag (const juce::MouseEvent& e)
{
    fineDrag = (e.mods.getRawFlags() & modifiers.fine.getRawFlags()) != 0;

    const auto delta = e.position - lastMouse;
    lastMouse = e.position;

    const auto factor = fineDrag ? (float) feel.fineDragFactor : 1.0f;
    virtualMouse += delta * factor;

    // The framework measures a drag from the press position; feeding it a
    // position that moved only factor times as far slows the drag without a
    // jump when the modifier changes mid-drag.
    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (virtualMouse));
}

void FeelSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<FeelSlider> safe (this);
    juce::Slider::mouseUp (e);

    if (safe != nullptr)
        fineDrag = false;
}

void FeelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (preparing)
        return;

    if (! isPlainLeftPress (e.mods))
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);

        return;
    }

    if (! prepareGesture (true))
        return;

    PreparedGestureCall call (*this);
    inOwnGesture = true;

    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void FeelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (! isEnabled() || ! isScrollWheelEnabled() || isTwoValue() || isThreeValue())
    {
        juce::Slider::mouseWheelMove (e, details);
        return;
    }

    // Some platforms deliver the same wheel event twice.
    if (e.eventTime == lastWheelEventTime)
        return;

    lastWheelEventTime = e.eventTime;

    if (e.mods.isAnyMouseButtonDown() || isPointerDown() || ! (getMinimum() < getMaximum()))
        return;

    const int n = wheel.step (details, e.eventTime);

    if (n == 0)
    {
        if (stepGesture != nullptr)
            lastStepMs = clock(); // a slow swipe keeps its gesture

        return;
    }

    juce::Component::SafePointer<FeelSlider> safe (this);
    hideTextBox (false);

    if (safe != nullptr)
        applyGridSteps (n, e.mods.isShiftDown());
}

bool FeelSlider::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto mods = key.getModifiers().withoutMouseButtons();

    if (mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
    {
        const auto code = key.getKeyCode();
        const int direction = (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)   ? 1
                            : (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey) ? -1
                                                                                                    : 0;
        if (direction != 0)
        {
            applyGridSteps (direction, mods.isShiftDown());
            return true;
        }
    }

    return juce::Slider::keyPressed (key);
}

void FeelSlider::applyGridSteps (int n, bool fine)
{
    if (preparing || ! isEnabled() || n == 0 || isPointerDown())
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    if (stepGesture == nullptr && ! prepareGesture (false))
        return;

    PreparedGestureCall call (*this);
    inOwnGesture = true;
    lastStepMs = clock();

    if (stepGesture == nullptr)
    {
        const auto wasOpening = openingStepGesture;
        openingStepGesture = true;
        auto notification = startDragNotification();

        if (safe == nullptr)
            return;

        openingStepGesture = wasOpening;
        stepGesture = std::move (notification);
    }

    if (! isTimerRunning())
        startTimer (pollIntervalMs);

    const int direction = n > 0 ? 1 : -1;
    const double start = getValue();

    const auto stepOnce = [&] (double from)
    {
        if (feel.mode == FeelSpec::Mode::proportional)
        {
            const auto step = stepSize (feel, fine);

            if (! (step > 0.0))
                return from;

            return proportionOfLengthToValue (stepProportion (valueToProportionOfLength (from), direction, step));
        }

        return stepOnGrid (from, direction, feel, fine, getMinimum(), getMaximum());
    };

    double v = start;

    for (int i = 0; i < std::abs (n); ++i)
        v = stepOnce (v);

    setValue (v, juce::sendNotificationSync);

    // The slider snaps to the values its parameter can hold, which can be
    // coarser than the grid near here (Detect holds tenths of a hertz; a fine
    // step lands on a grid point 0.006 Hz away). A step snapped back onto the
    // value it started from would leave the key or wheel stuck, so it goes on
    // to the next grid point; setting an unchanged value notifies nobody.
    for (int extra = 0; extra < maxExtraGridSteps && safe != nullptr && getValue() == start; ++extra)
    {
        const auto next = stepOnce (v);

        if (next == v)
            break;

        v = next;
        setValue (v, juce::sendNotificationSync);
    }
}

void FeelSlider::timerCallback()
{
    pollStepGesture();
}

void FeelSlider::pollStepGesture()
{
    if ((juce::uint32) (clock() - lastStepMs) >= (juce::uint32) idleTimeoutMs)
    {
        stopTimer();
        stepGesture.reset();
    }
}

void FeelSlider::startedDragging()
{
    if (inOwnGesture)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    if (! openingStepGesture)
        endStepGesture();

    if (safe != nullptr && onInteraction)
    {
        auto callback = onInteraction;
        callback();
    }
}

double FeelSlider::snapValue (double value, DragMode dragMode)
{
    if (dragMode == notDragging || fineDrag)
        return value;

    if (! (feel.detentStep > 0.0))
        return value;

    if (feel.snapRadius > 0.0 && std::abs (value - feel.snapTarget) <= feel.snapRadius)
        return feel.snapTarget;

    const auto detent = std::round (value / feel.detentStep) * feel.detentStep;
    return std::abs (value - detent) <= feel.detentWidth ? detent : value;
}
} // namespace orlen5::ui
