#include "processor/PluginProcessor.h"

// Until the hardware panel exists, the framework's generic editor lets the
// parameters be tried in a host.
juce::AudioProcessorEditor* SobrelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool SobrelAudioProcessor::hasEditor() const { return true; }
