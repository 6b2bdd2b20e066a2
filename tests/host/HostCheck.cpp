// Loads the plug-in through the framework's hosting code, as a DAW would,
// and checks its parameters, its state and that audio passes through it.
// Usage: sobrel_host_check vst3 <bundle> | lv2 <folder holding the .lv2 bundle> <plug-in URI>

#include <juce_audio_processors/juce_audio_processors.h>

#include <link.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
int failures = 0;

void check (bool ok, const juce::String& what)
{
    std::printf ("%s %s\n", ok ? "ok  " : "FAIL", what.toRawUTF8());
    if (! ok)
        ++failures;
}

// The path with links and ".." resolved; empty when it does not exist.
std::string resolved (const char* path)
{
    std::string result;
    if (char* real = ::realpath (path, nullptr))
    {
        result = real;
        std::free (real);
    }
    return result;
}

// Resolved paths of the shared objects loaded into this process.
std::set<std::string> loadedObjects()
{
    std::set<std::string> paths;
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* out)
                     {
                         if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
                             static_cast<std::set<std::string>*> (out)->insert (resolved (info->dlpi_name));
                         return 0;
                     },
                     &paths);
    paths.erase (std::string());
    return paths;
}

bool isInsidePluginBundle (const juce::File& file)
{
    for (auto f = file.getParentDirectory(); f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.hasFileExtension (".lv2") || f.hasFileExtension (".vst3"))
            return true;
    return false;
}

// A plug-in search also sees what is installed on the machine. The code that
// runs must be the build's own; anything else is named.
void checkTheCodeComesFrom (const juce::File& buildPath, const std::set<std::string>& before)
{
    const juce::File build (resolved (buildPath.getFullPathName().toRawUTF8()));
    juce::StringArray ours, others;
    for (const auto& path : loadedObjects())
    {
        const juce::File file (path);
        if (file.isAChildOf (build))
            ours.add (path);
        else if (before.count (path) == 0 && isInsidePluginBundle (file))
            others.add (path);
    }
    check (ours.size() == 1, "code loaded from the build (" + build.getFullPathName() + "): "
                                 + (ours.isEmpty() ? juce::String ("none") : ours.joinIntoString (", ")));
    check (others.isEmpty(), "no other plug-in code loaded"
                                 + (others.isEmpty() ? juce::String() : ": " + others.joinIntoString (", ")));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

struct ToneResult
{
    double outOverIn = 0.0;        // RMS ratio over the last half second
    double crossingsPerSecond = 0.0; // of the left output over the same stretch
};

// Runs two seconds of a 55 Hz tone through the plug-in.
ToneResult runTone (juce::AudioPluginInstance& plugin, double rate, int block)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double inSum = 0.0, outSum = 0.0;
    int crossings = 0;
    float previous = 0.0f;
    bool finite = true;
    const int total = (int) (2 * rate);
    const int measureFrom = total * 3 / 4;
    for (int start = 0; start < total; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const float v = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * (start + i) / rate);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
            if (start + i >= measureFrom)
                inSum += (double) v * v;
        }
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
        {
            const float out = buffer.getSample (0, i);
            finite = finite && std::isfinite (out) && std::isfinite (buffer.getSample (1, i));
            if (start + i >= measureFrom)
            {
                outSum += (double) out * out;
                if ((previous < 0.0f) != (out < 0.0f))
                    ++crossings;
            }
            previous = out;
        }
    }
    check (finite, "output is finite");
    ToneResult r;
    r.outOverIn = inSum > 0.0 ? std::sqrt (outSum / inSum) : 0.0;
    r.crossingsPerSecond = crossings / ((total - measureFrom) / rate);
    return r;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier,
                                                 const juce::File& build, double rate, int block)
{
    const auto loadedBefore = loadedObjects();

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);
    check (found.size() == 1, "one plug-in found for " + identifier);
    if (found.isEmpty())
        return {};

    const auto& d = *found[0];
    std::printf ("loading %s \"%s\" by %s\n", d.fileOrIdentifier.toRawUTF8(), d.name.toRawUTF8(),
                 d.manufacturerName.toRawUTF8());
    check (d.name == "Sobrel Subharmonic Synthesizer", "name: " + d.name);
    check (d.manufacturerName == "Tessal Audio", "maker: " + d.manufacturerName);
    // The LV2 bundle carries no version the framework's LV2 host reads.
    if (d.pluginFormatName == "VST3")
        check (d.version == "0.2.13", "version: " + d.version);

    juce::String error;
    auto plugin = format.createInstanceFromDescription (d, rate, block, error);
    check (plugin != nullptr, "instantiated " + error);
    if (plugin != nullptr)
        checkTheCodeComesFrom (build, loadedBefore);
    return plugin;
}

void exercise (juce::AudioPluginInstance& plugin)
{
    const double rate = 48000.0;
    const int block = 512;

    check (plugin.getParameters().size() >= 15, "parameter count " + juce::String (plugin.getParameters().size()));
    for (auto* name : { "Blend", "Detect", "Resonance", "Clip", "Output", "Power", "Manual Override",
                        "Override Freq", "Sub Solo", "Chip 1", "Chip 6" })
        check (findParameter (plugin, name) != nullptr, juce::String ("parameter ") + name);

    auto layout = plugin.getBusesLayout();
    for (auto& bus : layout.inputBuses)
        bus = juce::AudioChannelSet::stereo();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    check (plugin.setBusesLayout (layout), "stereo layout");

    plugin.setRateAndBufferSizeDetails (rate, block);
    plugin.prepareToPlay (rate, block);

    const double unity = runTone (plugin, rate, block).outOverIn;
    check (unity > 0.7 && unity < 1.6, "audio passes through, out/in " + juce::String (unity, 3));

    // Power off must give the input back exactly, whatever else is set.
    if (auto* power = findParameter (plugin, "Power"))
    {
        power->setValueNotifyingHost (0.0f);
        check (std::abs (runTone (plugin, rate, block).outOverIn - 1.0) < 1e-6, "power off is dry");
        power->setValueNotifyingHost (1.0f);
    }

    // Sub Solo leaves only the sub: a sine an octave below the 55 Hz input.
    if (auto* solo = findParameter (plugin, "Sub Solo"))
    {
        solo->setValueNotifyingHost (1.0f);
        const auto sub = runTone (plugin, rate, block);
        check (sub.outOverIn > 0.05, "the sub is heard, out/in " + juce::String (sub.outOverIn, 3));
        check (std::abs (sub.crossingsPerSecond - 55.0) < 4.0,
               "the sub sits an octave down, " + juce::String (sub.crossingsPerSecond, 1) + " zero crossings a second");
        solo->setValueNotifyingHost (0.0f);
        // An LV2 plug-in takes host changes at its next run: process before saving state.
        runTone (plugin, rate, block);
    }

    // Output at its bottom (-12 dB) brings the level down, through our own processing.
    if (auto* output = findParameter (plugin, "Output"))
    {
        juce::MemoryBlock before;
        plugin.getStateInformation (before);

        output->setValueNotifyingHost (0.0f);
        const double trimmed = runTone (plugin, rate, block).outOverIn;
        check (std::abs (trimmed / unity - std::pow (10.0, -0.6)) < 0.05,
               "output trim reaches the audio, ratio " + juce::String (trimmed / unity, 4));

        // Restoring the earlier state brings the level back.
        plugin.setStateInformation (before.getData(), (int) before.getSize());
        const double restored = runTone (plugin, rate, block).outOverIn;
        check (std::abs (restored / unity - 1.0) < 1e-3, "state restores the trim, ratio " + juce::String (restored / unity, 4));
    }

    plugin.releaseResources();
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String kind (argc > 1 ? argv[1] : "");
    if (! ((kind == "vst3" && argc == 3) || (kind == "lv2" && argc == 4)))
    {
        std::fprintf (stderr, "usage: %s vst3 <bundle> | lv2 <folder> <plug-in URI>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier = path.getFullPathName();

    if (kind == "vst3")
    {
        format = std::make_unique<juce::VST3PluginFormat>();
    }
    else if (kind == "lv2")
    {
        // The framework's LV2 host does not read LV2_PATH and always adds the
        // system's LV2 folders to what it finds: search the build's folder and
        // pick ours by its URI.
        format = std::make_unique<juce::LV2PluginFormat>();
        const juce::String uri (argv[3]);
        const auto ids = format->searchPathsForPlugins (juce::FileSearchPath (path.getFullPathName()), false, false);
        check (ids.contains (uri), uri + " among the " + juce::String (ids.size()) + " LV2 plug-ins found");
        if (! ids.contains (uri))
            return 1;
        identifier = uri;
    }

    if (auto plugin = load (*format, identifier, path, 48000.0, 512))
        exercise (*plugin);

    std::printf ("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures);
    return failures == 0 ? 0 : 1;
}
