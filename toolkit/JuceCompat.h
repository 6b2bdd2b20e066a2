#pragma once

// The one place that bridges framework versions. Code that needs a name from
// a newer framework release uses it from here, never through its own version
// checks.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace orlen5::compat
{
// A newer framework's approximatelyEqual compares against an absolute floor as
// well as a relative tolerance; ours is relative only. The toolkit relies on
// the absolute floor when values sit at zero. Two non-finite values count as
// equal only when they are exactly equal.
template <typename T>
constexpr bool approximatelyEqual (T a, T b) noexcept
{
    if (a == b)
        return true;

    const auto diff = a > b ? a - b : b - a;

    if (! (diff - diff == T())) // an infinity or NaN among the operands
        return false;

    const auto absA = a < T() ? -a : a;
    const auto absB = b < T() ? -b : b;
    const auto largest = absA > absB ? absA : absB;
    return diff <= std::numeric_limits<T>::min()
        || diff <= std::numeric_limits<T>::epsilon() * largest;
}

// Newer framework releases describe a font by an options record before
// building it. Ours builds fonts straight from constructor arguments, so this
// record carries the same three settings and makeFont turns it into a Font.
// An empty name means the platform's default sans-serif, which this framework
// spells as a placeholder name rather than an empty one.
class FontOptions
{
public:
    FontOptions() = default;

    [[nodiscard]] FontOptions withName (const juce::String& newName) const   { auto o = *this; o.name = newName; return o; }
    [[nodiscard]] FontOptions withStyle (const juce::String& newStyle) const { auto o = *this; o.style = newStyle; return o; }
    [[nodiscard]] FontOptions withHeight (float newHeight) const             { auto o = *this; o.height = newHeight; return o; }

    const juce::String& getName() const noexcept  { return name; }
    const juce::String& getStyle() const noexcept { return style; }
    float getHeight() const noexcept              { return height; }

private:
    juce::String name;
    juce::String style;
    float height = 14.0f;
};

inline juce::Font makeFont (const FontOptions& options)
{
    const auto name = options.getName().isEmpty() ? juce::Font::getDefaultSansSerifFontName()
                                                  : options.getName();

    if (options.getStyle().isEmpty())
        return juce::Font (name, options.getHeight(), juce::Font::plain);

    return juce::Font (name, options.getStyle(), options.getHeight());
}
} // namespace orlen5::compat
