#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier rootType { "SOBREL" };
const juce::Identifier stateVersion { "stateVersion" };
constexpr int currentStateVersion = 1;
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// A stored value can be "nan", "inf" or outside its range; the framework would
// pass those straight to the parameter. Each becomes its default (non-finite)
// or the nearest end of the range before the tree is installed.
void tameStoredValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (valueProperty))
            continue;

        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto stored = (double) child.getProperty (valueProperty);
        const double tamed = std::isfinite (stored)
                               ? juce::jlimit ((double) range.start, (double) range.end, stored)
                               : (double) range.convertFrom0to1 (parameter->getDefaultValue());
        if (tamed != stored || ! std::isfinite (stored))
            child.setProperty (valueProperty, tamed, nullptr);
    }
}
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

    auto tree = root.getChildWithName (parameters.state.getType());
    if (! tree.isValid())
        return;

    tameStoredValues (tree, parameters);
    parameters.replaceState (tree);
}
