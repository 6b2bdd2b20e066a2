#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::hw
{
// The look of the editor's resize corner: three engraved diagonal lines.
class CornerResizerLnF : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
} // namespace sobrel::hw
