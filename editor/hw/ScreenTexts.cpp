#include "editor/hw/ScreenTexts.h"

#include "editor/FactoryPresets.h"

#include <cmath>

namespace sobrel::hw
{
juce::String screenModeText (float power, float overrideOn, float subSolo)
{
    if (power < 0.5f)
        return "POWER OFF";

    juce::String text = overrideOn > 0.5f ? "MANUAL" : "AUTO TRACKING  /  OVERRIDE STANDBY";

    if (subSolo > 0.5f)
        text << "  /  SUB SOLO";

    return text;
}

juce::String screenPresetText (float blend, float detectHz, float resonance, float clip, float outputDb,
                               float chip1On, float chip2On, float chip3On)
{
    const bool generatorsOn = chip1On >= 0.5f && chip2On >= 0.5f && chip3On >= 0.5f;

    if (! generatorsOn)
        return "Custom";

    const int row = presets::matchFactory (blend, detectHz, resonance, clip, outputDb, chip1On, chip2On, chip3On);

    if (row >= 0)
    {
        const auto& preset = presets::factory[(size_t) row];
        return juce::String (preset.source) + " / " + preset.name;
    }

    // Only the untouched defaults count; the output trim gets the same slack
    // as in the factory match.
    if (blend == 0.5f && detectHz == 350.0f && resonance == 0.0f && clip == 0.0f && std::abs (outputDb) < 0.0051f)
        return "Default";

    return "Custom";
}

juce::String screenFrequencyText (float hz)
{
    if (! std::isfinite (hz))
        return noValueText();

    if (std::round (10.0f * hz) < 1000.0f)
        return juce::String (hz, 1);

    return juce::String (juce::roundToInt (hz));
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
