#pragma once

// Small per-pixel shading kit for the panel artwork: every surface is
// described by a signed distance (for antialiased edges) and a normal (for the
// light), so the images get smooth, band-free shading from one light.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace sobrel::art
{
constexpr float pi = 3.14159265358979f;

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+ (Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline Vec3 operator- (Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline Vec3 operator* (Vec3 a, float k) { return { a.x * k, a.y * k, a.z * k }; }
inline float dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 normalise (Vec3 v)
{
    const auto len = std::sqrt (dot (v, v));
    return len > 0 ? v * (1.0f / len) : Vec3 { 0, 0, 1 };
}

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
inline float mix (float a, float b, float t) { return a + (b - a) * t; }

inline float smoothstep (float e0, float e1, float x)
{
    const auto t = clamp01 ((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+ (Rgb a, Rgb b) { return { a.r + b.r, a.g + b.g, a.b + b.b }; }
inline Rgb operator* (Rgb a, float k) { return { a.r * k, a.g * k, a.b * k }; }
inline Rgb operator* (Rgb a, Rgb b) { return { a.r * b.r, a.g * b.g, a.b * b.b }; }
inline Rgb mix (Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

// Premultiplied colour with coverage.
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba layer (Rgb c, float alpha)
{
    return { clamp01 (c.r) * alpha, clamp01 (c.g) * alpha, clamp01 (c.b) * alpha, alpha };
}

inline Rgba over (Rgba top, Rgba under)
{
    const auto k = 1.0f - top.a;
    return { top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k };
}

// Antialiased coverage of a shape whose signed distance (negative inside) is
// sd, for a sample of the given footprint.
inline float coverage (float sd, float footprint) { return clamp01 (0.5f - sd / footprint); }

// One key light from the upper left, the same for every image of the panel.
inline Vec3 lightDirection() { return normalise ({ -0.45f, -0.62f, 0.64f }); }
inline Vec3 halfVector() { return normalise (lightDirection() + Vec3 { 0, 0, 1 }); }

// Dielectric surface: lit colour plus a white highlight.
inline Rgb plastic (Rgb albedo, Vec3 n, float specular, float shininess, float ambient = 0.24f)
{
    const auto diffuse = std::max (0.0f, dot (n, lightDirection()));
    const auto highlight = specular * std::pow (std::max (0.0f, dot (n, halfVector())), shininess);
    const auto shade = ambient + (1.0f - ambient) * diffuse;
    return albedo * shade + Rgb { highlight, highlight, highlight };
}

// Polished metal: a studio environment (bright above, dark band at the
// horizon, grey floor) plus the key light's reflection.
inline Rgb chrome (Vec3 n, float roughness = 0.0f)
{
    const auto r = normalise (n * (2.0f * n.z) - Vec3 { 0, 0, 1 });
    const auto up = -r.y;
    auto env = up > 0 ? mix (0.46f, 0.92f, std::pow (up, 0.7f)) : mix (0.40f, 0.22f, std::min (1.0f, -up * 1.6f));
    env -= 0.30f * std::exp (-((up + 0.08f) * (up + 0.08f)) / 0.012f);
    env = mix (env, 0.5f, roughness);
    const auto shininess = mix (90.0f, 20.0f, roughness);
    const auto spot = 1.4f * std::pow (std::max (0.0f, dot (r, lightDirection())), shininess);
    const auto e = env + spot;
    return { e * 0.93f, e * 0.95f, e * 0.99f };
}

class Canvas
{
public:
    Canvas (int w, int h) : width (w), height (h), pixels ((size_t) (w * h)) {}

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    Rgba& at (int x, int y) { return pixels[(size_t) (y * width + x)]; }
    const Rgba& at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    // Replaces every pixel of the area with the average of ss x ss samples of
    // fn (x, y, footprint) taken at sub-pixel centres.
    void shade (juce::Rectangle<int> area, int ss, const std::function<Rgba (float, float, float)>& fn)
    {
        area = area.getIntersection ({ 0, 0, width, height });
        const auto footprint = 1.0f / (float) ss;
        const auto weight = 1.0f / (float) (ss * ss);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                Rgba sum;
                for (int j = 0; j < ss; ++j)
                    for (int i = 0; i < ss; ++i)
                    {
                        const auto s = fn ((float) x + ((float) i + 0.5f) * footprint,
                                           (float) y + ((float) j + 0.5f) * footprint, footprint);
                        sum = { sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a };
                    }
                at (x, y) = { sum.r * weight, sum.g * weight, sum.b * weight, sum.a * weight };
            }
    }

    juce::Image toImage() const
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        const auto toByte = [] (float v) { return (juce::uint8) juce::roundToInt (clamp01 (v) * 255.0f); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto& p = at (x, y);
                const auto a = clamp01 (p.a);
                // Stored premultiplied; a colour may never exceed its coverage.
                auto* out = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                out->setARGB (toByte (a), toByte (std::min (p.r, a)), toByte (std::min (p.g, a)), toByte (std::min (p.b, a)));
            }
        return image;
    }

private:
    int width, height;
    std::vector<Rgba> pixels;
};
} // namespace sobrel::art
