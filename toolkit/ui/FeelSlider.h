#pragma once

#include "toolkit/ui/Feel.h"
#include "toolkit/ui/HostModifiers.h"
#include "toolkit/ui/MillisecondClock.h"
#include "toolkit/ui/WheelStepper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orlen5::ui
{
// A slider that moves the way its FeelSpec says: fine drags with the host's
// fine modifier, detents and a snap target, reset by double-click or by a
// click with the host's reset modifier, and wheel and arrow steps on the grid
// gathered into one drag notification that closes 400 ms after the last step.
// Host gestures follow the slider's drag notifications, so a parameter
// attachment turns each into exactly one begin ... end.
class FeelSlider : public juce::Slider,
                   private juce::Timer
{
public:
    FeelSlider();
    ~FeelSlider() override;

    // Called before the slider starts any gesture of its own, so the owner can
    // close other controls' gestures on the same parameter.
    std::function<void()> onInteraction;

    void setFeel (const FeelSpec& newFeel);
    const FeelSpec& getFeel() const noexcept { return feel; }

    void endStepGesture();
    bool isStepGestureOpen() const noexcept { return stepGesture != nullptr; }

    // One look at the step gesture's quiet time: ends the gesture once the
    // clock shows 400 ms without a step. The slider's 60 ms timer does this
    // while it polls (from the first step until the gesture ends); tests
    // that time the quiet exactly move their clock and poll by hand.
    void pollStepGesture();
    bool isPollingStepGesture() const noexcept { return isTimerRunning(); }

    bool prepareGesture (bool endStep);
    void applyGridSteps (int n, bool fine);

    // The host's modifiers are detected once per process; tests and unusual
    // owners may give the slider others.
    void setHostModifiers (const HostModifiers& newModifiers) { modifiers = newModifiers; }
    void setClock (MillisecondClock newClock) { clock = std::move (newClock); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void startedDragging() override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    class PreparedGestureCall;

    static constexpr int pollIntervalMs = 60;
    static constexpr int maxExtraGridSteps = 8;

    void timerCallback() override;
    static bool isPointerDown() noexcept;
    std::unique_ptr<ScopedDragNotification> startDragNotification();

    FeelSpec feel;
    WheelStepper wheel;
    juce::Point<float> virtualMouse, lastMouse;
    bool fineDrag = false;
    std::unique_ptr<ScopedDragNotification> stepGesture;
    bool openingStepGesture = false;
    bool preparing = false;
    bool inOwnGesture = false;
    juce::uint32 lastStepMs = 0;
    int idleTimeoutMs = 400;
    juce::Time lastWheelEventTime;
    HostModifiers modifiers = hostModifiers();
    MillisecondClock clock = systemMillisecondClock();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelSlider)
};
} // namespace orlen5::ui
