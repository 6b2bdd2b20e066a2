/*
 * Renders the power lamp: a drop shadow, an optional red glow, a chrome ring with a dark seat, and
 * a faceted stone inside it. renderJewel() maps every pixel to coordinates where the ring's outer
 * edge is at radius 1, then layers each part with over() in back-to-front order. coverage() on a
 * signed distance gives each edge its antialiasing. The facet normals from facetNormal() drive
 * both the stone's inner shading and its sparkle.
 */
#include "Artwork.h"
#include "Shading.h"

namespace sobrel::art
{
namespace
{
constexpr float ringDiameterOfWidth = 0.615f;
constexpr float ringInner = 0.70f;
constexpr float stoneRadius = 0.66f;
constexpr int facets = 12;

// Facet normal of a cut stone: a flat table, then two rings of facets whose
// sectors are offset by half a facet.
Vec3 facetNormal (float x, float y)
{
    // r is 1 at the stone edge. Below 0.42 lies the flat table, 0.42–0.74 the inner ring and
    // beyond it the outer ring.
    const auto r = std::sqrt (x * x + y * y) / stoneRadius;
    if (r < 0.42f)
        return { 0, 0, 1 };
    const auto sector = 2.0f * pi / (float) facets;
    const auto theta = std::atan2 (y, x);
    const bool outer = r >= 0.74f;
    const auto shifted = theta + (outer ? 0.5f * sector : 0.0f);
    // Sectors are 30° with 12 facets. An inner-ring point at 10° gets a normal centred at 15°, an
    // outer-ring point at 10° is shifted to 25° and centred at 0°, so the rings are offset by half
    // a facet.
    const auto centre = (std::floor (shifted / sector) + (outer ? 0.0f : 0.5f)) * sector;
    const auto slope = outer ? 0.95f : 0.42f;
    return normalise ({ std::cos (centre) * slope, std::sin (centre) * slope, 1 });
}
} // namespace

juce::Image renderJewel (int imageSize, bool lit)
{
    const auto c0 = 0.5f * (float) imageSize;
    // Everything below is in units of this radius, so the ring's outer edge is at u = 1.
    const auto radius = 0.5f * ringDiameterOfWidth * (float) imageSize;
    const Rgb glowColour { 1.0f, 0.16f, 0.06f };
    const auto inner = normalise ({ 0.35f, 0.55f, 0.75f });

    Canvas canvas (imageSize, imageSize);
    canvas.shade ({ 0, 0, imageSize, imageSize }, 3, [&] (float px, float py, float fp)
    {
        const auto x = (px - c0) / radius, y = (py - c0) / radius, f = fp / radius;
        const auto u = std::sqrt (x * x + y * y);
        const Vec3 radial = u > 1e-6f ? Vec3 { x / u, y / u, 0 } : Vec3 {};

        Rgba result;
        if (lit)
        {
            const auto fade = 1.0f - smoothstep (1.3f, 1.62f, u);
            // The glow is full strength inside u = 0.92, decays beyond it, and fades to nothing
            // between u = 1.3 and 1.62.
            result = layer (glowColour, 0.62f * std::exp (-std::max (0.0f, u - 0.92f) / 0.2f) * fade);
        }
        const auto sx = x - 0.03f, sy = y - 0.06f;
        // A soft shadow, its centre slightly offset, ending around the ring's edge.
        result = over (layer ({}, 0.5f * (1.0f - smoothstep (0.93f, 1.07f, std::sqrt (sx * sx + sy * sy)))), result);

        const auto ringCover = coverage (u - 1.0f, f);
        if (ringCover <= 0)
            return result;

        // Polished ring with a torus profile; a dark seat inside it.
        const auto t = clamp01 ((u - ringInner) / (1.0f - ringInner));
        auto ring = chrome (normalise (radial * (2.2f * (t - 0.5f)) + Vec3 { 0, 0, 1 }), 0.08f);
        if (lit)
            ring = ring + glowColour * (0.35f * (1.0f - t));
        // Inside ringInner the ring colour gives way to the nearly black seat.
        ring = mix (Rgb { 0.01f, 0.008f, 0.008f }, ring, coverage (ringInner - u, f));
        result = over (layer (ring, ringCover), result);

        const auto stoneCover = coverage (u - stoneRadius, f);
        if (stoneCover <= 0)
            return result;

        const auto n = facetNormal (x, y);
        const auto internal = 0.5f + 0.5f * dot (n, inner);
        // The high exponent keeps the sparkle to facets turned almost exactly toward the half
        // vector.
        const auto sparkle = std::pow (std::max (0.0f, dot (n, halfVector())), 90.0f);
        const auto r = u / stoneRadius;
        Rgb stone;
        if (lit)
        {
            // The lit stone also gets a warm bloom that falls off quickly from the centre.
            stone = Rgb { 0.95f, 0.1f, 0.05f } * (0.35f + 0.75f * internal)
                  + Rgb { 0.5f, 0.26f, 0.18f } * std::exp (-r * r / 0.06f);
        }
        else
        {
            stone = Rgb { 0.23f, 0.018f, 0.016f } * (0.45f + 1.0f * internal) + chrome (n, 0.3f) * 0.05f;
        }
        stone = stone + Rgb { 1, 1, 1 } * (0.85f * sparkle);
        return over (layer (stone, stoneCover), result);
    });
    return canvas.toImage();
}
} // namespace sobrel::art
