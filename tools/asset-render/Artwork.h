#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace sobrel::art
{
// Film strip of the panel knob: frame k points at -135 + k * degreesPerFrame
// degrees (clockwise from straight up). The knob's centre sits at
// (0.5, 0.48524) of the image size and its radius is 0.3301 of the width.
class KnobStrip
{
public:
    KnobStrip (int imageSize, int ridges);
    ~KnobStrip();

    juce::Image frame (float pointerDegrees) const;

private:
    struct Body;
    std::unique_ptr<Body> body;
};

// Lever toggle: pivot at (0.5, 0.46512) of the image size; the bezel's
// diameter is 0.3859 of the width.
juce::Image renderToggle (int imageSize, bool leverUp);

// Power lamp: centred; the chrome ring's outer diameter is 0.615 of the width.
juce::Image renderJewel (int imageSize, bool lit);

// Plate key: the key's plate is plateWidth x 100 at plateLeft, centred at
// y = 82; the caption is drawn by the component, so the face stays plain.
enum class KeyState { raised, pressed, lit };
juce::Image renderPlateKey (int width, int height, int plateLeft, int plateWidth, KeyState state, bool withLamp);
} // namespace sobrel::art
