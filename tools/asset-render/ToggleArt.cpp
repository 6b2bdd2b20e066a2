/*
 * Renders the lever toggle switch one pixel at a time. renderToggle maps each sample into bezel
 * radii around the pivot, then stacks a drop shadow, black bezel, hex nut, threaded bushing, the
 * lever's shadow and the lever from bottom to top with over. Lever gives the lever's signed
 * distance and surface normal, pointing up or down according to its direction. hexDistance gives
 * the nut's distance and the facet whose normal tilts the nut's chamfer. The canvas averages 3 x 3
 * samples per pixel.
 */
#include "Artwork.h"
#include "Shading.h"

namespace sobrel::art
{
namespace
{
// The pivot is given as a fraction of the image height and the bezel diameter as a fraction of its
// width; the other sizes are in bezel radii. For a 512 px image the centre is at y ≈ 238.1 and the
// bezel radius ≈ 98.8 px.
constexpr float pivotY = 0.46512f;
constexpr float bezelDiameterOfWidth = 0.3859f;
constexpr float bezelOpening = 0.70f;
constexpr float nutApothem = 0.55f;
constexpr float bushingRadius = 0.33f;
constexpr float holeRadius = 0.19f;
constexpr float leverLength = 1.42f;
constexpr float leverBaseHalfWidth = 0.16f;
constexpr float leverTipHalfWidth = 0.105f;
constexpr float ballRadius = 0.2f;

// The largest projection onto six directions 60 degrees apart, minus the apothem, is negative
// inside the hexagon; facet gets the winning direction, which is the outward normal of the nearest
// side. For example (0.6, 0) gives 0.05, just outside.
float hexDistance (float x, float y, Vec3& facet)
{
    auto best = -1.0e9f;
    for (int i = 0; i < 6; ++i)
    {
        const auto a = (float) i * pi / 3.0f;
        const Vec3 n { std::cos (a), std::sin (a), 0 };
        const auto d = x * n.x + y * n.y;
        if (d > best)
        {
            best = d;
            facet = n;
        }
    }
    return best - nutApothem;
}

struct Lever
{
    float direction; // -1 up, +1 down

    // Distance to the lever's outline (shaft and ball) in bezel radii.
    float distance (float x, float y) const
    {
        // along runs from the pivot towards the tip; the shaft is a tapered box between along = 0
        // and leverLength, and the min with the ball, centred 0.02 past the tip, joins the two
        // shapes.
        const auto along = y * direction;
        const auto t = std::clamp (along / leverLength, 0.0f, 1.0f);
        const auto halfWidth = mix (leverBaseHalfWidth, leverTipHalfWidth, t);
        const auto shaft = std::max ({ std::abs (x) - halfWidth, -along, along - leverLength });
        const auto bx = x, by = along - (leverLength + 0.02f);
        const auto ball = std::sqrt (bx * bx + by * by) - ballRadius;
        return std::min (shaft, ball);
    }

    Vec3 normal (float x, float y) const
    {
        const auto along = y * direction;
        const auto by = along - (leverLength + 0.02f);
        // Inside the ball the normal is a hemisphere's; multiplying by direction turns the
        // lever-space y back into image y.
        if (x * x + by * by < ballRadius * ballRadius)
        {
            const auto nx = x / ballRadius, ny = by * direction / ballRadius;
            return normalise ({ nx, ny, std::sqrt (std::max (0.0f, 1.0f - nx * nx - ny * ny)) });
        }
        // The lever leans out towards the viewer, so its front faces slightly
        // away from the direction it points.
        const auto axis = normalise ({ 0, 0.45f * direction, 0.9f });
        // Removing the part of +z that lies along the axis leaves front perpendicular to the
        // lever.
        const auto front = normalise (Vec3 { 0, 0, 1 } - axis * axis.z);
        const auto t = std::clamp (along / leverLength, 0.0f, 1.0f);
        // Clamping u to ±0.98 keeps some front component in the normal even at the shaft's edge.
        const auto u = std::clamp (x / mix (leverBaseHalfWidth, leverTipHalfWidth, t), -0.98f, 0.98f);
        return normalise (Vec3 { u, 0, 0 } + front * std::sqrt (1.0f - u * u));
    }
};
} // namespace

juce::Image renderToggle (int imageSize, bool leverUp)
{
    const auto cx = 0.5f * (float) imageSize, cy = pivotY * (float) imageSize;
    const auto radius = 0.5f * bezelDiameterOfWidth * (float) imageSize;
    const Lever lever { leverUp ? -1.0f : 1.0f };

    Canvas canvas (imageSize, imageSize);
    canvas.shade ({ 0, 0, imageSize, imageSize }, 3, [&] (float px, float py, float fp)
    {
        // The footprint is scaled into bezel radii as well, so edges stay about one sample wide at
        // any image size.
        const auto x = (px - cx) / radius, y = (py - cy) / radius, f = fp / radius;
        const auto u = std::sqrt (x * x + y * y);
        // At the exact centre radial is zero, which avoids dividing by u = 0.
        const Vec3 radial = u > 1e-6f ? Vec3 { x / u, y / u, 0 } : Vec3 {};

        // The drop shadow is offset down and to the right and fades out between 0.94 and 1.08
        // radii.
        const auto sx = x - 0.03f, sy = y - 0.06f;
        Rgba result = layer ({}, 0.55f * (1.0f - smoothstep (0.94f, 1.08f, std::sqrt (sx * sx + sy * sy))));

        Vec3 facet;
        const auto nutDistance = hexDistance (x, y, facet);

        // Black bezel with a rounded profile, dark recess inside it.
        const auto bezelCover = coverage (u - 1.0f, f);
        if (bezelCover > 0)
        {
            // t runs from 0 at the opening to 1 at the rim, so slope runs from -0.765 to +0.935
            // and tilts the normal one way and then the other, which shades a rounded lip.
            const auto t = clamp01 ((u - bezelOpening) / (1.0f - bezelOpening));
            const auto slope = 1.7f * (t - 0.45f);
            const auto bezel = plastic ({ 0.045f, 0.045f, 0.05f }, normalise (radial * slope + Vec3 { 0, 0, 1 }), 0.35f, 18.0f, 0.3f);
            const auto recess = Rgb { 0.012f, 0.012f, 0.014f };
            auto c = mix (recess, bezel, coverage (bezelOpening - u, f));
            // Darkens the bezel for about 0.1 radii around the nut, a contact shadow.
            c = c * (0.45f + 0.55f * smoothstep (0.0f, 0.1f, nutDistance));
            result = over (layer (c, bezelCover), result);
        }

        // Hex nut: flat machined top, chamfered towards its six sides.
        const auto nutCover = coverage (nutDistance, f);
        if (nutCover > 0)
        {
            // The chamfer tilt rises from 0 at 0.11 inside the nut's edge to 1.1 at the edge,
            // towards the facet.
            const auto chamfer = 1.1f * smoothstep (-0.11f, 0.0f, nutDistance);
            auto c = chrome (normalise (facet * chamfer + Vec3 { 0, 0, 1 }), 0.45f) * 0.92f;
            // Darkens the nut just outside the bushing.
            c = c * (0.55f + 0.45f * smoothstep (0.0f, 0.06f, u - bushingRadius));
            result = over (layer (c, nutCover), result);
        }

        // Threaded bushing with the lever's hole.
        const auto bushingCover = coverage (u - bushingRadius, f);
        if (bushingCover > 0)
        {
            const auto t = clamp01 ((u - holeRadius) / (bushingRadius - holeRadius));
            auto c = chrome (normalise (radial * (1.6f * (t - 0.4f)) + Vec3 { 0, 0, 1 }), 0.15f);
            // Inside holeRadius the bushing turns near black, which draws the hole.
            c = mix (Rgb { 0.02f, 0.02f, 0.022f }, c, coverage (holeRadius - u, f));
            result = over (layer (c, bushingCover), result);
        }

        // The lever's soft shadow, thrown down and right.
        const auto shadowDistance = lever.distance (x - 0.09f, y - 0.14f);
        result = over (layer ({}, 0.5f * (1.0f - smoothstep (-0.03f, 0.12f, shadowDistance))), result);

        const auto leverCover = coverage (lever.distance (x, y), f);
        if (leverCover > 0)
            result = over (layer (chrome (lever.normal (x, y), 0.05f), leverCover), result);

        return result;
    });
    return canvas.toImage();
}
} // namespace sobrel::art
