/*
 * Draws the plate key from an embedded picture scaled so the plate fits the component and centred
 * in it. The caption is then written in the brand font inside the image's caption area, mapped
 * through that same transform, with a keyboard focus ring around it. The form, wide or short by
 * shape, picks the geometry and the pictures; the button's state picks which picture.
 */
#include "editor/hw/HwPlateButton.h"

#include "editor/hw/FocusRing.h"
#include "editor/hw/PanelImage.h"
#include "toolkit/glass/BrandFont.h"

#include "SobrelAssets.h"

namespace sobrel::hw
{
namespace
{
// The plate and its caption area within the key images, in image pixels. The
// plate is 100 pixels high and centred at y = 82 in both forms.
struct KeyGeometry
{
    // Plate width and left edge, and the caption area, all in image pixels.
    float plateWidth, plateLeft;
    juce::Rectangle<float> caption;
};

constexpr float plateHeight = 100.0f;
constexpr float plateCentreY = 82.0f;

KeyGeometry geometryFor (bool wide)
{
    if (wide)
        return { 386.0f, 197.0f, { 211.0f, 70.0f, 569.0f - 211.0f, 118.0f - 70.0f } };

    return { 180.0f, 90.0f, { 104.0f, 70.0f, 256.0f - 104.0f, 118.0f - 70.0f } };
}

juce::AffineTransform imageTransform (const KeyGeometry& key, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    // The plate fills the smaller fit, less a margin: a 68x34 short key gives margin 2 and scale
    // min(66/180, 32/100) = 0.32.
    const auto margin = h / 17.0f;
    const auto scale = juce::jmin (juce::jmax (0.0f, (w - margin) / key.plateWidth),
                                   juce::jmax (0.0f, (h - margin) / plateHeight));

    // The plate's centre, (180, 82) on the short key, lands on the component's centre.
    return anchoredTransform ({ key.plateLeft + key.plateWidth / 2.0f, plateCentreY }, scale, { w / 2.0f, h / 2.0f });
}

juce::Image keyImage (bool wide, int state)
{
    using namespace SobrelAssets;

    // Any state but 0 shows the down picture, so a wide key that is on is drawn pressed.
    if (wide)
        return state == 0 ? embeddedImage (button_presets_up_png, button_presets_up_pngSize)
                          : embeddedImage (button_presets_down_png, button_presets_down_pngSize);

    switch (state)
    {
        case 1:  return embeddedImage (button_solo_down_png, button_solo_down_pngSize);
        case 2:  return embeddedImage (button_solo_lit_png, button_solo_lit_pngSize);
        default: return embeddedImage (button_solo_up_png, button_solo_up_pngSize);
    }
}
} // namespace

juce::Rectangle<float> HwPlateButton::captionBox (int width, int height)
{
    const auto key = geometryFor (isWideForm (width, height));
    // The caption area's corners through the same transform as the image.
    return key.caption.transformedBy (imageTransform (key, width, height));
}

void HwPlateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto width = getWidth(), height = getHeight();
    const bool wide = isWideForm (width, height);
    // Held down wins over toggled on: 1 pressed, 2 lit, 0 up.
    const int state = down ? 1 : getToggleState() ? 2 : 0;
    const auto key = geometryFor (wide);

    drawPanelImage (g, keyImage (wide, state), imageTransform (key, width, height));

    const auto caption = captionBox (width, height);
    const auto h = (float) height;

    const auto print = juce::Colour (0xFFD6D3CC);
    g.setColour (getToggleState() ? juce::Colour (0xFFFFE6DF) : print.withAlpha (highlighted ? 1.0f : 0.9f));
    // A 34-pixel-high key gets a 12-point caption.
    g.setFont (orlen5::brandFont (h * 6.0f / 17.0f, false).withExtraKerningFactor (0.06f));
    g.drawText (getButtonText(), caption, juce::Justification::centred, true);

    if (showFocusRing && hasKeyboardFocus (false))
    {
        // The ring is h/34 thick and reaches twice that beyond the caption sideways, once that
        // above and below.
        const auto t = h / 34.0f;
        g.setColour (focusRingColour);
        g.drawRoundedRectangle (caption.expanded (2.0f * t, t), 2.0f * t, t);
    }
}
} // namespace sobrel::hw
