/*
 * Connects the factory table to the processor's parameters and to the presets menu. It reads the
 * current plain values to find the loaded row and works out where previous and next go, wrapping
 * at both ends. It lists the rows grouped by source and applies a chosen row through host
 * gestures.
 */
#include "editor/FactoryPresetMenu.h"

#include "processor/ParameterIds.h"

#include <array>

namespace sobrel::presets
{
namespace
{
float rawValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    const auto* value = parameters.getRawParameterValue (id);
    // A missing id reads 0. For a chip that means off, so matchFactory then reports no match.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}
} // namespace

int matchCurrentValues (juce::AudioProcessorValueTreeState& parameters)
{
    return matchFactory (rawValue (parameters, ids::blend), rawValue (parameters, ids::detect),
                         rawValue (parameters, ids::resonance), rawValue (parameters, ids::clip),
                         rawValue (parameters, ids::output), rawValue (parameters, ids::chip (1)),
                         rawValue (parameters, ids::chip (2)), rawValue (parameters, ids::chip (3)));
}

int stepTarget (int matchedIndex, int direction) noexcept
{
    // No match: next goes to row 0, previous to row 31.
    if (matchedIndex < 0)
        return direction > 0 ? 0 : numFactoryPresets - 1;

    // Add the table's length before taking the remainder: C++'s % keeps the
    // sign of a negative operand, and row 0 must step back to the last row.
    const int next = matchedIndex + (direction > 0 ? 1 : -1);
    // Example: row 0 going back gives -1, and (-1 + 32) % 32 = 31. Row 31 going forward gives (32
    // + 32) % 32 = 0.
    return (next + numFactoryPresets) % numFactoryPresets;
}

void addFactorySection (juce::PopupMenu& menu, int tickedIndex)
{
    juce::String previousSource;

    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& row = factory[(size_t) i];
        const juce::String source (row.source);

        // A new header only where the source differs from the row before, which relies on each
        // source's rows being contiguous.
        if (source != previousSource)
        {
            // Two columns of about the same length: 808 and Bass DI, then the rest.
            if (source == "Synth Bass")
                menu.addColumnBreak();

            menu.addSectionHeader (source);
            previousSource = source;
        }

        menu.addItem (factoryMenuId (i), juce::String (row.name) + "   (" + row.genre + ")", true, i == tickedIndex);
    }
}

void applyFactoryRow (juce::AudioProcessorValueTreeState& parameters, int index)
{
    // Casting to unsigned turns any negative index into a huge value, so one comparison rejects
    // both ends.
    if ((unsigned) index >= (unsigned) numFactoryPresets)
        return;

    const auto& row = factory[(size_t) index];

    struct Change
    {
        juce::RangedAudioParameter* parameter;
        float normalised;
    };

    // Room for every parameter. count advances only for parameters that exist, so it never passes
    // the array's size.
    std::array<Change, 5 + ids::numChips> changes {};
    size_t count = 0;

    const std::pair<const juce::String*, float> continuous[] = {
        { &ids::blend, row.blend }, { &ids::detect, row.detectHz }, { &ids::resonance, row.resonance },
        { &ids::clip, row.clip }, { &ids::output, row.outputDb },
    };

    for (const auto& [id, value] : continuous)
        if (auto* p = parameters.getParameter (*id))
            changes[count++] = { p, p->convertTo0to1 (value) };

    for (int n = 1; n <= ids::numChips; ++n)
        if (auto* p = parameters.getParameter (ids::chip (n)))
            changes[count++] = { p, p->convertTo0to1 (1.0f) };

    for (size_t i = 0; i < count; ++i)
    {
        changes[i].parameter->beginChangeGesture();
        changes[i].parameter->setValueNotifyingHost (changes[i].normalised);
        changes[i].parameter->endChangeGesture();
    }
}
} // namespace sobrel::presets
