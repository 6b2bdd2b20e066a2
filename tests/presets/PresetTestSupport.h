#pragma once

#include "presets/PresetRecords.h"

#include "support/ScopedTestEnvironment.h"
#include "support/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace presets_test
{
// A private folder under the system temp folder, removed afterwards. Tests
// keep every preset file in one of these, never in the user's home.
class TempFolder : public sobrel::test::TempFolder
{
public:
    TempFolder() : sobrel::test::TempFolder ("sobrel-presets") {}

    std::string sub (const std::string& name) const { return (path() / name).string(); }
};

inline void writeBytes (const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories (file.parent_path());
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

inline size_t countFiles (const std::filesystem::path& folder)
{
    std::error_code error;
    size_t n = 0;
    for (std::filesystem::directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
        ++n;
    return n;
}

// The format's checksum written out independently of the library: FNV-1a with
// the start value "TESSAL01".
inline std::uint64_t referenceChecksum (const std::string& bytes)
{
    std::uint64_t h = 0x54455353414C3031ull;
    for (unsigned char b : bytes)
    {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

inline std::string hex16 (std::uint64_t v)
{
    char buffer[17];
    std::snprintf (buffer, sizeof buffer, "%016llx", static_cast<unsigned long long> (v));
    return buffer;
}

// A preset file from its body (every line before the end line), with a
// correct end line.
inline std::string withEndLine (const std::string& body)
{
    return body + "end " + hex16 (referenceChecksum (body)) + "\n";
}

inline std::string header (const std::string& product = "Sbrl", const std::string& name = "Deep Floor")
{
    return "TESSAL-PRESET 1\nproduct " + product + "\nname " + name + "\n";
}

inline std::string presetFile (const std::string& name, const std::string& product = "Sbrl",
                               const std::string& params = "params 0\n", const std::string& extras = "extras 0\n")
{
    return withEndLine (header (product, name) + params + extras);
}

// A processor with plain parameters whose ranges the tests choose.
class TestProcessor : public sobrel::test::SilentProcessor
{
public:
    TestProcessor() : SilentProcessor (BusesProperties()) {}


    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    juce::AudioParameterFloat* addFloat (const juce::String& id, juce::NormalisableRange<float> range, float def)
    {
        auto* p = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, range, def);
        addParameter (p);
        return p;
    }

    juce::AudioParameterBool* addBool (const juce::String& id, bool def)
    {
        auto* p = new juce::AudioParameterBool (juce::ParameterID { id, 1 }, id, def);
        addParameter (p);
        return p;
    }

    juce::AudioProcessorParameter* bypass = nullptr;
};

inline tessal::presets::Adapter makeAdapter (juce::AudioProcessor& processor, const std::string& folder)
{
    tessal::presets::Adapter adapter (processor);
    adapter.productCode = "Sbrl";
    adapter.productName = "Sobrel Subharmonic Synthesizer";
    adapter.directoriesOverride = { folder };
    return adapter;
}
} // namespace presets_test
