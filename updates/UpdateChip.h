#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tessal::updates
{
// The small "UPDATE <version>" chip: dark glass with a coloured dot at rest,
// a lit pill in the notice colour while hovered or pressed.
class UpdateChip : public juce::Component
{
public:
    UpdateChip() = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // What the chip shows now: the text, or "UPDATE" alone when the version
    // does not fit (the lit pill leaves more room than the dot and glass).
    juce::String shownText() const;

    juce::String text;
    juce::Colour colour;
    bool hovered = false;
    bool pressed = false;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChip)
};
} // namespace tessal::updates
