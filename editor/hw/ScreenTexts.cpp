#include "editor/hw/ScreenTexts.h"

#include "editor/FactoryPresets.h"

#include <array>
#include <cmath>
#include <charconv>
#include <cstring>

namespace sobrel::hw
{
// The header texts are made again at every refresh after a parameter moved,
// many times a second during a drag: they are handed out as copies of
// strings made once, which costs no allocation.

juce::String screenModeText (float power, float overrideOn, float subSolo)
{
    static const juce::String powerOff ("POWER OFF");
    static const juce::String modes[2][2] = {
        { "AUTO TRACKING  /  OVERRIDE STANDBY", "AUTO TRACKING  /  OVERRIDE STANDBY  /  SUB SOLO" },
        { "MANUAL", "MANUAL  /  SUB SOLO" }
    };

    if (power < 0.5f)
        return powerOff;

    return modes[overrideOn > 0.5f ? 1 : 0][subSolo > 0.5f ? 1 : 0];
}

juce::String screenPresetText (float blend, float detectHz, float resonance, float clip, float outputDb,
                               float chip1On, float chip2On, float chip3On)
{
    static const juce::String custom ("Custom"), defaults ("Default");
    static const auto rowTexts = []
    {
        std::array<juce::String, presets::numFactoryPresets> texts;

        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = juce::String (presets::factory[i].source) + " / " + presets::factory[i].name;

        return texts;
    }();

    const bool generatorsOn = chip1On >= 0.5f && chip2On >= 0.5f && chip3On >= 0.5f;

    if (! generatorsOn)
        return custom;

    const int row = presets::matchFactory (blend, detectHz, resonance, clip, outputDb, chip1On, chip2On, chip3On);

    if (row >= 0)
        return rowTexts[(size_t) row];

    // Only the untouched defaults count; the output trim gets the same slack
    // as in the factory match.
    if (blend == 0.5f && detectHz == 350.0f && resonance == 0.0f && clip == 0.0f && std::abs (outputDb) < 0.0051f)
        return defaults;

    return custom;
}

juce::String screenFrequencyText (float hz)
{
    return juce::String::fromUTF8 (screenFrequencyDigits (hz).text);
}

bool FrequencyDigits::operator== (const FrequencyDigits& other) const noexcept
{
    return std::strcmp (text, other.text) == 0;
}

FrequencyDigits screenFrequencyDigits (float hz) noexcept
{
    FrequencyDigits digits;
    char* const first = digits.text;
    char* const last = digits.text + sizeof (digits.text) - 1; // the terminator stays

    // to_chars, not printf: the host may have switched the C library to a
    // decimal comma, and the panel keeps its point.
    if (! std::isfinite (hz))
        std::memcpy (first, "\xe2\x80\x94", 3); // the em dash of noValueText
    else if (std::round (10.0f * hz) < 1000.0f)
        std::to_chars (first, last, (double) hz, std::chars_format::fixed, 1);
    else
        std::to_chars (first, last, juce::roundToInt (hz));

    return digits;
}

juce::String panelHertzText (float hz)
{
    if (! std::isfinite (hz))
        return noValueText();

    return screenFrequencyText (hz) + " Hz";
}

juce::String noValueText()
{
    return juce::String::charToString ((juce::juce_wchar) 0x2014);
}
} // namespace sobrel::hw
