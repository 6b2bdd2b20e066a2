/*
 * Gives each request a new editor bound to this processor; hasEditor always answers yes.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

juce::AudioProcessorEditor* SobrelAudioProcessor::createEditor()
{
    return new SobrelAudioProcessorEditor (*this);
}

bool SobrelAudioProcessor::hasEditor() const { return true; }
