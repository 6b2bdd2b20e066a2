/*
 * Draws the options button as three dots in the secondary print colour, more opaque when hovered
 * or pressed. It adds the rectangular focus ring only for keyboard use.
 */
#include "editor/hw/MenuDots.h"

#include "editor/assets/HwPalette.h"
#include "editor/hw/FocusRing.h"

namespace sobrel::hw
{
MenuDots::MenuDots() : PlainPressButton<juce::Button> ("options") {}

void MenuDots::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto alpha = down ? 1.0f : highlighted ? 0.95f : 0.8f;
    g.setColour (paletteA.printSecondary.colour().withAlpha (alpha));

    // Scales with height: a 20-pixel button gives dots of radius 1.7, centred 5.78 pixels apart.
    const auto r = 0.085f * (float) getHeight();
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;

    for (const auto dx : { -3.4f * r, 0.0f, 3.4f * r })
        g.fillEllipse (cx + dx - r, cy - r, 2.0f * r, 2.0f * r);

    if (showFocusRing && hasKeyboardFocus (false))
        paintRectFocusRing (g, getWidth(), getHeight());
}
} // namespace sobrel::hw
