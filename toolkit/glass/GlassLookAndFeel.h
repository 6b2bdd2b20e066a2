#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace orlen5::glass
{
// The toolkit's look: widgets drawn as dark glass chips with one accent pair.
// Text buttons are glass chips, or lit wet pills while toggled on; combo boxes,
// slider value boxes, menus, text editors and sliders take the glass palette.
// Whatever is not overridden keeps the framework's V4 look.
class GlassLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // One cached tactile cap: the sprite of one requested size, rendered for
    // one quantised accent and one pixel scale.
    struct CapSprite
    {
        int size = 0;            // as requested; 0 = never used
        juce::Colour tint;       // the quantised accent it was rendered with
        juce::Image image;       // null until first rendered
        float scale = 0.0f;      // pixel scale it was rendered for
        std::uint64_t lastUse = 0;
    };

    static constexpr int capSpriteSlots = 24;

    GlassLookAndFeel();
    ~GlassLookAndFeel() override;

    // Re-tints the accent pair. Components pick it up at their next paint and
    // the cap cache notices the new tint by itself; nothing repaints here.
    void setAccent (juce::Colour newAccent, juce::Colour newAccentLight);

    // The cap sprite of this size at this pixel scale, tinted by the accent.
    // The reference stays valid until a later call re-renders the same slot.
    const juce::Image& capSpriteFor (int size, float scale);

    // Font height of a slider's value text: tighter when the component's
    // "o5TightValue" property is true.
    static float valueTypeFor (const juce::Component& component);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    std::uint64_t useClock = 0;
    std::array<CapSprite, capSpriteSlots> capSprites;
    juce::Colour accent { 0xffff4a2b };
    juce::Colour accentLight { 0xffff7861 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassLookAndFeel)
};
} // namespace orlen5::glass
