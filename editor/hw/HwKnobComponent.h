#pragma once

#include "editor/hw/KeyboardFocusComponent.h"
#include "editor/hw/KnobFrames.h"
#include "toolkit/ui/FeelSlider.h"

#include <functional>
#include <optional>

namespace sobrel::hw
{
// The panel's rotary knob: a feel slider drawn from a film strip of knob
// photographs. It keeps track of its own mouse drag so that whatever it has
// open (a drag or a run of wheel and arrow steps) can be closed from outside,
// and the host always receives an end for every begin.
class HwKnobComponent : public KeyboardFocusComponent<orlen5::ui::FeelSlider>
{
public:
    explicit HwKnobComponent (bool hero);
    ~HwKnobComponent() override;

    // Receives the knob's formatted value while the user is touching it.
    std::function<void (const juce::String&)> onValueText;

    // Where the pointer stands for a value, 0 at the start of the arc and 1 at
    // its end. Empty: linear in the value over the slider's range. A knob whose
    // printed scale is not linear in its value (the logarithmic frequency
    // scales) sets the scale's own position function, so the pointer reads true
    // against the print.
    std::function<float (double value)> scalePosition;

    // Called just before the knob hands the end of a mouse drag to the
    // slider, so that its attachment can end the host gesture from here: the
    // slider goes on using itself after telling its listeners of the end.
    std::function<void()> onDragEnding;

    // True while the framework's slider handles a press, a drag or a
    // double-click of this knob. It tells its listeners of a drag's start, of
    // values and of a drag's end in the middle of that, and goes on using
    // itself afterwards; so whatever a listener would tell the host then waits
    // for onSliderReturned, called once the slider is done.
    bool isInSliderCall() const noexcept { return sliderCallDepth > 0; }
    std::function<void()> onSliderReturned;

    // Closes whatever this knob has open: its step gesture and its drag, the
    // latter by a release with the last event the drag saw.
    void endInteraction();

    bool isHero() const noexcept { return hero; }

    // The pointer's position 0..1 for the current value, as painted.
    float pointerPosition() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void valueChanged() override;

private:
    void releaseDrag (const juce::MouseEvent&);

    template <typename Call>
    void callSlider (Call&&);

    bool dragging = false;
    int sliderCallDepth = 0;
    std::optional<juce::MouseEvent> lastMouseEvent;
    bool hero;
    assets::KnobFrameCacheHandle frameCaches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwKnobComponent)
};
} // namespace sobrel::hw
