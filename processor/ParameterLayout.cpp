/*
 * Builds the fifteen host parameters, nine named controls followed by six chip switches that
 * default on, and lists the same ids in the same order for index-based reading. Raw values that
 * are non-finite or out of range are mapped back into the parameter's plain range.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterIds.h"

#include <cmath>

namespace sobrel
{
namespace
{
// Version hint carried by every ParameterID made here.
constexpr int versionHint = 1;

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      float start, float end, float interval, float skew,
                                                      float defaultValue)
{
    // The final false makes the skew one-sided: with skew 0.5 a normalised position p maps to
    // start + (end - start) p squared, so Detect's midpoint is 100 + 400 x 0.25 = 200 Hz.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name,
                                                        juce::NormalisableRange<float> (start, end, interval, skew, false),
                                                        defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeFloat (ids::blend, "Blend", 0.0f, 1.0f, 0.0001f, 1.0f, 0.5f),
                makeFloat (ids::detect, "Detect", 100.0f, 500.0f, 0.1f, 0.5f, 350.0f),
                makeFloat (ids::resonance, "Resonance", 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f),
                makeFloat (ids::clip, "Clip", 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f),
                makeFloat (ids::output, "Output", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
                makeBool (ids::power, "Power", true),
                makeBool (ids::overrideOn, "Manual Override", false),
                makeFloat (ids::overrideFreq, "Override Freq", 20.0f, 120.0f, 0.1f, 0.5f, 55.0f),
                makeBool (ids::subSolo, "Sub Solo", false));

    for (int n = 1; n <= ids::numChips; ++n)
        layout.add (makeBool (ids::chip (n), ids::chipName (n), true));

    return layout;
}

std::array<juce::String, 15> parameterIdsInHostOrder()
{
    // Must keep the order in which createParameterLayout adds parameters, since the processor
    // reads raw values by index into this array.
    return { ids::blend, ids::detect, ids::resonance, ids::clip, ids::output,
             ids::power, ids::overrideOn, ids::overrideFreq, ids::subSolo,
             ids::chip (1), ids::chip (2), ids::chip (3), ids::chip (4), ids::chip (5), ids::chip (6) };
}

float sanitiseParameterValue (const juce::RangedAudioParameter& parameter, float raw) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    // getDefaultValue is normalised, so it goes back through the range to plain units: a NaN for
    // Detect yields 350, while a finite 600 is clamped to 500.
    if (! std::isfinite (raw))
        return range.convertFrom0to1 (parameter.getDefaultValue());
    return juce::jlimit (range.start, range.end, raw);
}
} // namespace sobrel
