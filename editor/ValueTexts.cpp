#include "editor/ValueTexts.h"

#include "editor/hw/ScreenTexts.h"
#include "toolkit/ui/NumberParsing.h"

#include <cmath>

namespace sobrel::editor
{
juce::String formatPercent (double value)
{
    if (! std::isfinite (value))
        return hw::noValueText();

    // Kept within what llround can answer; no parameter reaches that far.
    constexpr double largest = 1.0e18;
    return juce::String ((long long) std::llround (juce::jlimit (-largest, largest, value * 100.0))) + " %";
}

juce::String formatHertz (double value)
{
    // The panel prints every frequency the same way.
    return hw::panelHertzText ((float) value);
}

juce::String formatDecibels (double value)
{
    if (! std::isfinite (value))
        return hw::noValueText();

    // A value that rounds to zero reads 0.0, never -0.0.
    if (std::abs (value) < 0.05)
        value = 0.0;

    return (value >= 0.05 ? "+" : "") + juce::String (value, 1) + " dB";
}

std::function<juce::String (float)> makeBoxFormatter (bool percent, const juce::String& suffix)
{
    const int decimals = (percent || suffix == "dB") ? 2 : 1;

    return [percent, suffix, decimals] (float v)
    {
        if (! std::isfinite (v))
            return hw::noValueText();

        auto x = percent ? v * 100.0f : v;

        // A tiny negative value never shows a minus sign.
        if (std::abs (x) < 0.0049f)
            x = 0.0f;

        return juce::String (x, decimals) + " " + suffix;
    };
}

std::function<std::optional<float> (const juce::String&)> makeBoxParser (bool percent, const juce::String& suffix)
{
    return [percent, suffix] (const juce::String& text) -> std::optional<float>
    {
        const auto number = orlen5::ui::parseNumberWithSuffix (text, suffix);

        if (! number.has_value())
            return std::nullopt;

        return percent ? *number * 0.01f : *number;
    };
}
} // namespace sobrel::editor
