#include "editor/hw/CornerResizerLnF.h"

namespace sobrel::hw
{
void CornerResizerLnF::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto W = (float) w, H = (float) h;

    // Each groove is a shadow with a faint lit edge just inside it.
    for (const auto d : { 4.0f, 8.0f, 12.0f })
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.drawLine (W - d, H, W, H - d, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));
        g.drawLine (W - d + 1.0f, H, W, H - d + 1.0f, 1.0f);
    }
}
} // namespace sobrel::hw
