/*
 * Chooses which of a processor's parameters a preset stores and builds the preset store for an
 * adapter. coveredParameters keeps, in the processor's order, each parameter that has an ID, is
 * not the bypass parameter, is not excluded by the adapter and has a storable ID.
 */
#include "presets/PresetRecords.h"

#include "presets/PresetFolders.h"

#include <algorithm>

namespace tessal::presets
{
namespace detail
{
bool isStorableParameterId (std::string_view id)
{
    // Storable IDs are 1 to 128 bytes of printable ASCII without spaces (0x21 to 0x7e). An ID can
    // therefore never split the space-separated parameter line of the preset format.
    if (id.empty() || id.size() > 128)
        return false;

    return std::all_of (id.begin(), id.end(), [] (char c)
    {
        const auto b = static_cast<unsigned char> (c);
        return b >= 0x21 && b <= 0x7e;
    });
}
} // namespace detail

Store Adapter::makeStore() const
{
    Store store;
    store.product = productCode;
    // An explicit directory list replaces the platform defaults entirely.
    store.directories = directoriesOverride.empty() ? files::defaultUserPresetDirectories (productName)
                                                    : directoriesOverride;
    return store;
}

std::vector<juce::AudioProcessorParameterWithID*> coveredParameters (const Adapter& adapter)
{
    std::vector<juce::AudioProcessorParameterWithID*> covered;
    auto* bypass = adapter.processor.getBypassParameter();

    for (auto* parameter : adapter.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr || parameter == bypass)
            continue;

        const auto id = withId->paramID.toStdString();
        const auto& excluded = adapter.excludedParamIds;

        if (std::find (excluded.begin(), excluded.end(), id) != excluded.end())
            continue;

        if (! detail::isStorableParameterId (id))
            continue;

        covered.push_back (withId);
    }

    return covered;
}
} // namespace tessal::presets
