/*
 * Builds the brand font from an options record with no name, which makeFont maps to the default
 * sans-serif.
 */
#include "toolkit/glass/BrandFont.h"

#include "toolkit/JuceCompat.h"

namespace orlen5
{
juce::Font brandFont (float size, bool bold)
{
    const auto options = compat::FontOptions()
                             .withHeight (size)
                             .withStyle (bold ? "Bold" : "Regular");
    return compat::makeFont (options);
}
} // namespace orlen5
