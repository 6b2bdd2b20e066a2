/*
 * Renders frames of the panel knob: a shadow, a knurled skirt and a domed cap carrying a red
 * pointer. KnobStrip::Body shades the knob once without the pointer into a base canvas when it is
 * built. frame() copies that base and re-shades only the rectangle around the pointer, with the
 * same shade() function and sample count. Pixels outside the patch therefore equal the base
 * exactly, so frames differ only where the pointer is.
 */
#include "Artwork.h"
#include "Shading.h"

namespace sobrel::art
{
namespace
{
constexpr float centreX = 0.5f;
constexpr float centreY = 0.48524f;
constexpr float radiusOfWidth = 0.3301f;
// Cap radius and the pointer's start, end and half width are fractions of the knob radius.
constexpr float capRadius = 0.74f; // of the knob radius
constexpr float pointerInner = 0.14f;
constexpr float pointerOuter = 0.66f;
constexpr float pointerHalfWidth = 0.028f;
// The same sample count goes to the base and to every patch, so re-shaded pixels match the ones
// around them.
constexpr int samples = 3;
} // namespace

struct KnobStrip::Body
{
    int size;
    int ridges;
    float cx, cy, radius;
    Canvas base;

    Body (int imageSize, int ridgeCount)
        : size (imageSize),
          ridges (ridgeCount),
          cx (centreX * (float) imageSize),
          cy (centreY * (float) imageSize),
          radius (radiusOfWidth * (float) imageSize),
          base (imageSize, imageSize)
    {
        // The costly full shading happens once here, without the pointer.
        base.shade (bodyArea(), samples, [this] (float x, float y, float fp) { return shade (x, y, fp, 0.0f, false); });
    }

    juce::Rectangle<int> bodyArea() const
    {
        // 1.1 radii covers the shadow: its circle is offset by about 0.034 and ends at 1.035, so
        // it reaches about 1.07.
        const auto reach = radius * 1.1f;
        return juce::Rectangle<float> (cx - reach, cy - reach, 2 * reach, 2 * reach).getSmallestIntegerContainer();
    }

    Rgba shade (float x, float y, float fp, float pointerRadians, bool withPointer) const
    {
        // Normalised so the skirt's rim is at u = 1.
        const auto dx = (x - cx) / radius, dy = (y - cy) / radius;
        const auto u = std::sqrt (dx * dx + dy * dy);
        const auto f = fp / radius;
        const Vec3 radial = u > 1e-6f ? Vec3 { dx / u, dy / u, 0 } : Vec3 {};
        const Vec3 tangent { -radial.y, radial.x, 0 };

        // A soft contact shadow, thrown away from the light, ending before the
        // printed scale around the knob.
        const auto sx = dx - 0.015f, sy = dy - 0.03f;
        const auto shadowDistance = std::sqrt (sx * sx + sy * sy);
        Rgba result = layer ({}, 0.6f * (1.0f - smoothstep (0.94f, 1.035f, shadowDistance)));

        const auto skirtCover = coverage (u - 1.0f, f);
        if (skirtCover <= 0)
            return result;

        // Knurled skirt: a shallow cone rolling off at the rim, with ridges
        // whose flanks catch the light one after the other.
        const auto theta = std::atan2 (dy, dx);
        // phase rises by 1 per ridge, so the sine below completes ridges cycles around the knob.
        const auto phase = theta * (float) ridges / (2.0f * pi);
        const auto wave = std::sin (2.0f * pi * phase);
        // Knurling fades in between 0.78 and 0.84 and is halved toward the rim.
        const auto knurlZone = smoothstep (0.78f, 0.84f, u) * (1.0f - 0.5f * smoothstep (0.95f, 1.0f, u));
        // Each ridge flank tilts the normal along the tangent, with the sign taken from the wave.
        const auto tangentialSlope = 0.85f * (wave < 0 ? -1.0f : 1.0f) * std::pow (std::abs (wave), 0.8f) * knurlZone;
        // The skirt steepens toward the rim, then rolls off sharply past 0.93.
        const auto radialSlope = mix (0.12f, 0.38f, smoothstep (capRadius, 0.86f, u)) + 1.1f * smoothstep (0.93f, 1.0f, u);
        const auto skirtNormal = normalise (radial * radialSlope + tangent * tangentialSlope + Vec3 { 0, 0, 1 });
        const auto valley = 0.72f + 0.28f * (0.5f - 0.5f * std::cos (2.0f * pi * phase + pi)) * knurlZone + 0.28f * (1.0f - knurlZone);
        // Darkens the skirt right where the cap meets it.
        const auto occlusion = 0.35f + 0.65f * smoothstep (capRadius, capRadius + 0.08f, u);
        const auto skirt = plastic ({ 0.05f, 0.05f, 0.055f }, skirtNormal, 0.42f, 20.0f, 0.3f) * (valley * occlusion);
        result = over (layer (skirt, skirtCover), result);

        const auto capCover = coverage (u - capRadius, f);
        if (capCover <= 0)
            return result;

        // Domed cap: gently curved on top, rolled over at its edge.
        const auto q = u / capRadius;
        // q is 1 at the cap edge, where the extra slope rolls the dome over.
        const auto capSlope = 0.55f * q + 1.6f * smoothstep (0.88f, 1.0f, q);
        const auto capNormal = normalise (radial * capSlope + Vec3 { 0, 0, 1 });
        const Rgb capAlbedo { 0.30f, 0.04f, 0.035f };
        auto cap = plastic (capAlbedo, capNormal, 0.5f, 48.0f, 0.22f) + plastic ({}, capNormal, 0.07f, 5.0f);

        if (withPointer)
        {
            // 0° points straight up, since image y runs down, and angles increase clockwise: 90°
            // gives (1, 0), to the right.
            const Vec3 dir { std::sin (pointerRadians), -std::cos (pointerRadians), 0 };
            const auto along = dx * dir.x + dy * dir.y;
            const auto across = dx * dir.y - dy * dir.x;
            // Clamping along to the pointer's span turns the distance into a capsule from 0.14 to
            // 0.66 with half width 0.028.
            const auto t = std::clamp (along, pointerInner, pointerOuter);
            const auto ex = along - t;
            const auto sd = std::sqrt (ex * ex + across * across) - pointerHalfWidth;
            const auto pointerCover = coverage (sd, f);
            if (pointerCover > 0)
            {
                // The paint uses the cap normal, so the pointer follows the dome's shading.
                const auto paint = plastic ({ 0.95f, 0.07f, 0.04f }, capNormal, 0.3f, 48.0f, 0.45f) + Rgb { 0.22f, 0.0f, 0.0f };
                cap = mix (cap, paint, pointerCover);
            }
        }

        return over (layer (cap, capCover), result);
    }
};

// Building the strip does the base shading; each frame() afterwards costs only a patch.
KnobStrip::KnobStrip (int imageSize, int ridges) : body (std::make_unique<Body> (imageSize, ridges)) {}
KnobStrip::~KnobStrip() = default;

juce::Image KnobStrip::frame (float pointerDegrees) const
{
    const auto& b = *body;
    // Copies the cached base canvas so it stays free of any pointer.
    auto canvas = b.base;
    const auto radians = pointerDegrees * pi / 180.0f;
    const auto dirX = std::sin (radians), dirY = -std::cos (radians);

    // Only the pointer differs between frames: re-shade just around it.
    const auto margin = (pointerHalfWidth * b.radius) + 3.0f;
    const juce::Point<float> a { b.cx + dirX * pointerInner * b.radius, b.cy + dirY * pointerInner * b.radius };
    const juce::Point<float> e { b.cx + dirX * pointerOuter * b.radius, b.cy + dirY * pointerOuter * b.radius };
    // The rectangle spans the pointer's two end points, grown by the margin and rounded out to
    // whole pixels.
    const auto area = juce::Rectangle<float> (a, e).expanded (margin).getSmallestIntegerContainer();
    canvas.shade (area, samples, [&] (float x, float y, float fp) { return b.shade (x, y, fp, radians, true); });
    return canvas.toImage();
}
} // namespace sobrel::art
