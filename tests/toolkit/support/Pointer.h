#pragma once

// Synthetic pointer and wheel events for driving components directly, without
// a window or a real mouse.

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlen5::test
{
inline juce::ModifierKeys leftButton (int keyFlags = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keyFlags);
}

inline juce::MouseEvent pointerEvent (juce::Component& target, juce::Point<float> position,
                                      juce::ModifierKeys mods, juce::Point<float> downPosition,
                                      juce::int64 timeMs = 0, int clicks = 1)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target, &target, juce::Time (timeMs), downPosition, juce::Time (timeMs),
             clicks, position != downPosition };
}

inline juce::MouseWheelDetails wheelNotch (float deltaY, bool smooth = false)
{
    juce::MouseWheelDetails w;
    w.deltaX = 0.0f;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

// Holds the process-wide "a mouse button is down" state, as the windowing
// system sets it during a real press.
struct ScopedButtonHeld
{
    ScopedButtonHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier); }
    ~ScopedButtonHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons(); }
};
} // namespace orlen5::test
