#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlen5::ui
{
// Draws tips as small dark glass cards. A tip written "Name — description"
// shows the name bold and bright and the rest regular and dimmer.
class GlassTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    GlassTooltipLookAndFeel() = default;
    ~GlassTooltipLookAndFeel() override = default;

    // Widest text line of a card before it wraps.
    static constexpr float maxTextWidth = 316.0f;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};

// The framework's tooltip window in the glass style. Given a parent it is a
// child of that parent, so tips stay inside the editor.
class GlassTooltipWindow : public juce::TooltipWindow
{
public:
    GlassTooltipWindow (juce::Component* parent, int delayMs);
    ~GlassTooltipWindow() override;

private:
    GlassTooltipLookAndFeel glassLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassTooltipWindow)
};

namespace detail
{
// The tip's two-style text laid out for a maximum width: the part before the
// first " — " bold in the bright text colour when that part is 1 to 47
// characters long, everything else regular in the normal text colour.
juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth);
} // namespace detail
} // namespace orlen5::ui
