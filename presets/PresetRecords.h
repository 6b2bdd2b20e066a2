#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessal::presets
{
// One preset as saved or loaded. Values are normalised (0 to 1) and kept in
// the processor's parameter order when saved.
struct Preset
{
    std::string product;
    std::string name;
    std::vector<std::pair<std::string, float>> params;
    std::vector<std::pair<std::string, std::string>> extras;
};

// One listed user preset: the name from its file and the file's full path.
struct Entry
{
    std::string name;
    std::string id;
};

// The outcome of every preset operation; the message is final user text.
struct PresetResult
{
    enum Code : int
    {
        ok = 0,
        invalidName = 1,
        noPresetFolder = 2,
        writeFailed = 3,
        readFailed = 4,
        fileMissing = 5,
        notOwned = 6,
        tooLarge = 7,
        damaged = 8,
        otherProduct = 9,
        newerVersion = 10,
        alreadyExists = 11,
        wrongThread = 13
    };

    int code = ok;
    std::string message;

    bool succeeded() const noexcept { return code == ok; }

    static PresetResult success() { return {}; }
    static PresetResult failure (Code c, std::string text) { return { c, std::move (text) }; }
};

// The last loaded user preset's name, kept outside any one editor. Hold the
// lock only for single copies of the name.
struct SharedPresetName
{
    juce::SpinLock lock;
    juce::String name;
};

// A view of the preset folders for one operation; made fresh every time so
// that folder changes are seen at once.
struct Store
{
    std::string product;
    std::vector<std::string> directories;

    std::vector<Entry> list() const;
    PresetResult load (const std::string& id, Preset& out) const;
    bool existingFor (const std::string& name, Entry& out) const;
    bool ownedFile (const std::string& id, std::filesystem::path& out) const;

    static bool readPrefix (const std::filesystem::path& file, size_t maxBytes, std::string& out);
};

// Everything product-specific the library needs, filled once by the product.
struct Adapter
{
    explicit Adapter (juce::AudioProcessor& processorToUse) : processor (processorToUse) {}

    juce::AudioProcessor& processor;
    std::string productCode;
    std::string productName;
    std::vector<std::string> excludedParamIds;
    std::function<void()> beginGestures;
    std::function<void()> endGestures;
    std::function<bool (const std::string& id)> keepCurrent;
    std::function<void (Preset&)> collectExtras;
    std::function<void (const Preset&)> applyExtras;
    SharedPresetName* sharedPresetName = nullptr;
    std::vector<std::string> directoriesOverride;

    Store makeStore() const;
};

// The parameters a user preset saves and loads, in processor order. Saving
// and loading share this list so they always agree.
std::vector<juce::AudioProcessorParameterWithID*> coveredParameters (const Adapter& adapter);

namespace detail
{
bool isStorableParameterId (std::string_view id);
}
} // namespace tessal::presets
