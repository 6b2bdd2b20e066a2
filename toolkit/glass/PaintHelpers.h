#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small pieces shared by the glass look's drawing routines.
namespace orlen5::glass::detail
{
// A rectangle whose computed width or height may have gone negative on a tiny
// component: the size is clamped to zero.
inline juce::Rectangle<float> area (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

// Saves the graphics state for a whole drawing routine and, when the component
// or an ancestor is disabled, draws everything inside a 38 % transparency
// layer, so overlapping parts fade as one.
class FadeWhenDisabled
{
public:
    FadeWhenDisabled (juce::Graphics& graphics, const juce::Component& component)
        : g (graphics), faded (! component.isEnabled())
    {
        g.saveState();

        if (faded)
            g.beginTransparencyLayer (0.38f);
    }

    ~FadeWhenDisabled()
    {
        if (faded)
            g.endTransparencyLayer();

        g.restoreState();
    }

private:
    juce::Graphics& g;
    const bool faded;

    JUCE_DECLARE_NON_COPYABLE (FadeWhenDisabled)
};
} // namespace orlen5::glass::detail
