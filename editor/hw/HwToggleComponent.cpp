#include "editor/hw/HwToggleComponent.h"

#include "editor/hw/FocusRing.h"
#include "editor/hw/PanelImage.h"

#include "SobrelAssets.h"

namespace sobrel::hw
{
void HwToggleComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto image = getToggleState() ? embeddedImage (SobrelAssets::toggle_up_png, SobrelAssets::toggle_up_pngSize)
                                        : embeddedImage (SobrelAssets::toggle_down_png, SobrelAssets::toggle_down_pngSize);

    // The lever's pivot lands on the centre; the bezel's reference width
    // (0.3859 of the image) spans three quarters of the component.
    if (image.isValid())
        drawAnchoredImage (g, image, { 0.5f, 0.46512f }, 0.75f * (float) getWidth() / (0.3859f * (float) image.getWidth()),
                           integerCentre (getWidth(), getHeight()));

    if (showFocusRing && hasKeyboardFocus (false))
        paintRectFocusRing (g, getWidth(), getHeight());
}
} // namespace sobrel::hw
