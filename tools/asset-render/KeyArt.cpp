/*
 * Renders a rectangular plate key in its panel opening, as raised, pressed or lit, with an
 * optional lamp window near the top. Each pixel combines a dark opening around the fixed hole, a
 * soft drop shadow and the key face. The face is moved down when pressed and shaded as plastic
 * with a bevelled edge. Every shape is a rounded box measured with roundedBoxDistance(), and
 * coverage() of those distances gives the antialiased edges.
 */
#include "Artwork.h"
#include "Shading.h"

namespace sobrel::art
{
namespace
{
constexpr float plateTop = 32.0f;
constexpr float plateHeight = 100.0f;
constexpr float corner = 9.0f;
constexpr float bevel = 6.0f;

// Signed distance to a rounded rectangle: negative inside, zero on the edge. At the centre of a
// 100 × 100 box with r = 9 it gives -50.
float roundedBoxDistance (float x, float y, juce::Rectangle<float> box, float r)
{
    const auto qx = std::abs (x - box.getCentreX()) - (0.5f * box.getWidth() - r);
    const auto qy = std::abs (y - box.getCentreY()) - (0.5f * box.getHeight() - r);
    const auto ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
    return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - r;
}
} // namespace

juce::Image renderPlateKey (int width, int height, int plateLeft, int plateWidth, KeyState state, bool withLamp)
{
    const bool pressed = state == KeyState::pressed;
    const bool lit = state == KeyState::lit;
    // Pressing moves the face 2 px down while the opening stays put.
    const auto travel = pressed ? 2.0f : 0.0f;
    const juce::Rectangle<float> hole ((float) plateLeft, plateTop, (float) plateWidth, plateHeight);
    const auto face = hole.translated (0, travel);
    // The lamp strip is inset 30 px from each side of the face, starts 10 px below its top and is
    // 9 px high.
    const auto lamp = juce::Rectangle<float> (face.getX() + 30.0f, face.getY() + 10.0f, face.getWidth() - 60.0f, 9.0f);
    const Rgb lampColour { 1.0f, 0.17f, 0.07f };

    Canvas canvas (width, height);
    canvas.shade ({ 0, 0, width, height }, 2, [&] (float x, float y, float fp)
    {
        // The opening in the panel the key sits in.
        Rgba result = layer ({ 0.008f, 0.008f, 0.01f }, 0.92f * coverage (roundedBoxDistance (x, y, hole.expanded (3.0f), corner + 3.0f), fp));

        // When pressed the shadow is closer, tighter and lighter, as for a key sitting lower.
        const auto shadowOffset = pressed ? juce::Point<float> (1.0f, 2.0f) : juce::Point<float> (2.0f, 6.0f);
        const auto blur = pressed ? 4.0f : 9.0f;
        const auto shadowDistance = roundedBoxDistance (x - shadowOffset.x, y - shadowOffset.y, face, corner);
        result = over (layer ({}, (pressed ? 0.5f : 0.65f) * (1.0f - smoothstep (-blur, blur, shadowDistance))), result);

        const auto sd = roundedBoxDistance (x, y, face, corner);
        // Pixels off the face keep only the opening and shadow.
        const auto cover = coverage (sd, fp);
        if (cover <= 0)
            return result;

        // Rounded edge: the surface turns away along the distance gradient.
        const auto gx = roundedBoxDistance (x + 0.5f, y, face, corner) - roundedBoxDistance (x - 0.5f, y, face, corner);
        const auto gy = roundedBoxDistance (x, y + 0.5f, face, corner) - roundedBoxDistance (x, y - 0.5f, face, corner);
        // The edge tilt is 1.4 at the outline and fades to 0 within bevel px inside it, leaving
        // the middle flat.
        const auto edge = 1.4f * (1.0f - smoothstep (0.0f, bevel, -sd));
        // A slight tilt that varies from top to bottom of the plate, reaching 0.07 at its top and
        // bottom edges.
        const auto crown = 0.07f * (y - face.getCentreY()) / (0.5f * plateHeight);
        const auto n = normalise ({ gx * edge, gy * edge + crown, 1 });
        // Pressed keys are darkened to 82 %.
        auto c = plastic ({ 0.06f, 0.06f, 0.065f }, n, 0.2f, 14.0f, 0.35f) * (pressed ? 0.82f : 1.0f);

        if (withLamp)
        {
            const auto lampDistance = roundedBoxDistance (x, y, lamp, 4.5f);
            const auto window = coverage (lampDistance, fp);
            // Shifting the distance by 1.5 px widens the covered area, so a dark rim surrounds the
            // window.
            const auto rim = coverage (lampDistance - 1.5f, fp);
            c = mix (c, Rgb { 0.015f, 0.012f, 0.012f }, rim);
            if (lit)
            {
                // Lit glow also spills onto the face around the window, decaying over about 7 px.
                c = c + lampColour * (0.45f * std::exp (-std::max (0.0f, lampDistance) / 7.0f));
                // across is -1 at the lamp's top edge, 0 at its centre and 1 at its bottom.
                const auto across = (y - lamp.getCentreY()) / (0.5f * lamp.getHeight());
                const auto glass = lampColour * (0.85f + 0.2f * (1.0f - across * across)) + Rgb { 0.35f, 0.12f, 0.08f } * (1.0f - std::abs (across));
                c = mix (c, glass, window);
            }
            else
            {
                // The unlit window gets a faint highlight over its top 3 px.
                const auto top = 1.0f - smoothstep (lamp.getY(), lamp.getY() + 3.0f, y);
                c = mix (c, Rgb { 0.11f, 0.016f, 0.014f } + Rgb { 0.18f, 0.1f, 0.1f } * top, window);
            }
        }

        return over (layer (c, cover), result);
    });
    return canvas.toImage();
}
} // namespace sobrel::art
