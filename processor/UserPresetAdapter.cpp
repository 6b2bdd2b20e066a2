#include "processor/PluginProcessor.h"

namespace
{
// Every parameter with an id that is not excluded, walked afresh on each
// call so the gesture brackets always match what a preset load touches.
std::vector<juce::AudioProcessorParameterWithID*> presetParameters (juce::AudioProcessor& processor,
                                                                    const std::vector<std::string>& excluded)
{
    std::vector<juce::AudioProcessorParameterWithID*> result;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (std::find (excluded.begin(), excluded.end(), withId->paramID.toStdString()) == excluded.end())
                result.push_back (withId);

    return result;
}
} // namespace

tessal::presets::Adapter SobrelAudioProcessor::makeUserPresetAdapter()
{
    // Power, the manual override and the solo are performance switches, not
    // part of a sound: a preset never turns them.
    std::vector<std::string> excluded { sobrel::ids::power.toStdString(), sobrel::ids::overrideOn.toStdString(),
                                        sobrel::ids::overrideFreq.toStdString(), sobrel::ids::subSolo.toStdString() };

    tessal::presets::Adapter adapter (*this);
    adapter.productCode = "Sbrl";
    adapter.productName = "Sobrel Subharmonic Synthesizer";
    adapter.excludedParamIds = excluded;

    adapter.beginGestures = [this, excluded]
    {
        for (auto* p : presetParameters (*this, excluded))
            p->beginChangeGesture();
    };

    adapter.endGestures = [this, excluded]
    {
        for (auto* p : presetParameters (*this, excluded))
            p->endChangeGesture();
    };

    return adapter;
}
