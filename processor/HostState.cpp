#include "processor/PluginProcessor.h"

namespace
{
const juce::Identifier rootType { "SOBREL" };
const juce::Identifier stateVersion { "stateVersion" };
constexpr int currentStateVersion = 1;
} // namespace

void SobrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree root (rootType);
    root.setProperty (stateVersion, currentStateVersion, nullptr);
    root.appendChild (parameters.copyState(), nullptr);

    if (const auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

void SobrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return;

    const auto root = juce::ValueTree::fromXml (*xml);
    // Every version is read the same way; 1 is the only one written.
    juce::ignoreUnused (root.getProperty (stateVersion, currentStateVersion));

    const auto tree = root.getChildWithName (parameters.state.getType());
    if (tree.isValid())
        parameters.replaceState (tree);
}
