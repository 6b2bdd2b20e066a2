/*
 * Shows the power lamp. A parameter attachment turns each power value into the lit flag and a
 * repaint, and paint picks the lit or off embedded image and scales it about the component's
 * whole-pixel centre.
 */
#include "editor/hw/Jewel.h"

#include "editor/hw/PanelImage.h"

#include "SobrelAssets.h"

namespace sobrel::hw
{
Jewel::Jewel (juce::RangedAudioParameter& power)
    : powerAttachment (power,
                       [this] (float value)
                       {
                           // Any value above one half counts as on, so a 0/1 switch gives off at 0
                           // and lit at 1.
                           lit = value > 0.5f;
                           repaint();
                       },
                       nullptr)
{
    setInterceptsMouseClicks (false, false);
    // Sets lit from the parameter's current value before the first paint, so the default of true
    // does not stand.
    powerAttachment.sendInitialUpdate();
}

void Jewel::paint (juce::Graphics& g)
{
    const auto image = lit ? embeddedImage (SobrelAssets::jewel_lit_png, SobrelAssets::jewel_lit_pngSize)
                           : embeddedImage (SobrelAssets::jewel_off_png, SobrelAssets::jewel_off_pngSize);

    // The lamp's ring (0.615 of the image) spans 0.62 of the component.
    if (image.isValid())
        drawAnchoredImage (g, image, { 0.5f, 0.5f }, 0.62f * (float) getWidth() / (0.615f * (float) image.getWidth()),
                           integerCentre (getWidth(), getHeight()));
}
} // namespace sobrel::hw
