/*
 * Builds the plate's print font from the platform's default sans-serif face.
 */
#include "editor/hw/PanelFont.h"

namespace sobrel::hw
{
juce::Font panelFont (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace sobrel::hw
