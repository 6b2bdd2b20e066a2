/*
 * Exercises the adapter that links a processor's parameters to the preset code. It checks which
 * parameters the adapter covers, where its store looks for files, and what the shipped processor
 * fills in. Tests build a TestProcessor with chosen ids, wrap it with makeAdapter, and compare
 * coveredParameters with the expected ids in registration order. The last test attaches a
 * GestureCounter to the real processor so the adapter's gesture callbacks can be checked by
 * parameter index.
 */
#include "PresetTestSupport.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace tessal::presets;
using namespace presets_test;

namespace
{
// Reduces parameters to their id strings, keeping their order, so a whole covered list can be
// compared in one EXPECT_EQ.
std::vector<std::string> ids (const std::vector<juce::AudioProcessorParameterWithID*>& params)
{
    std::vector<std::string> out;
    for (auto* p : params)
        out.push_back (p->paramID.toStdString());
    return out;
}

// Counts host gestures per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.push_back (index); }

    // Indices are kept in arrival order. A gesture sent twice appears twice, so comparing with an
    // expected list also catches repeats.
    std::vector<int> begun, ended;
};

// Unlike the other parameters added here, it has no parameter id, so the covered list must pass
// over it.
struct PlainParameter : juce::AudioProcessorParameter
{
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "plain"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};
} // namespace

TEST (PresetAdapter, CoveredParametersFollowTheRules)
{
    TestProcessor processor;
    processor.addFloat ("a", { 0.0f, 1.0f }, 0.0f);
    // The empty id and "has space" are expected to drop out as ids that cannot be stored.
    processor.addFloat ("", { 0.0f, 1.0f }, 0.0f);
    processor.addFloat ("has space", { 0.0f, 1.0f }, 0.0f);
    processor.addParameter (new PlainParameter());
    processor.addFloat ("excluded", { 0.0f, 1.0f }, 0.0f);
    // Being the processor's bypass keeps this parameter out even though no exclusion names it.
    processor.bypass = processor.addBool ("bypass", false);
    processor.addFloat ("Excluded", { 0.0f, 1.0f }, 0.0f);
    processor.addFloat ("~z!", { 0.0f, 1.0f }, 0.0f);

    auto adapter = makeAdapter (processor, "/nowhere");
    // Exclusion matches ids exactly, so "excluded" drops only the lower-case parameter and
    // "Excluded" stays.
    adapter.excludedParamIds = { "excluded" };
    EXPECT_EQ (ids (coveredParameters (adapter)), (std::vector<std::string> { "a", "Excluded", "~z!" }));

    // Changing the list brings "excluded" back, so the covered set follows the current
    // excludedParamIds on each call.
    adapter.excludedParamIds = { "a", "Excluded" };
    EXPECT_EQ (ids (coveredParameters (adapter)), (std::vector<std::string> { "excluded", "~z!" }));

    // Ids that the framework would refuse to register stand here.
    EXPECT_TRUE (detail::isStorableParameterId (std::string (128, 'i')));
    // One byte past the 128 accepted above is refused. Non-ASCII bytes and control characters such
    // as tab are refused too.
    EXPECT_FALSE (detail::isStorableParameterId (std::string (129, 'i')));
    EXPECT_FALSE (detail::isStorableParameterId ("caf\xc3\xa9"));
    EXPECT_FALSE (detail::isStorableParameterId ("tab\t"));
}

TEST (PresetAdapter, StoreFoldersComeFromTheOverrideOrTheProductName)
{
    TestProcessor processor;
    auto adapter = makeAdapter (processor, "/only/here");
    auto store = adapter.makeStore();
    // The store is tagged with the product code, not the display name.
    EXPECT_EQ (store.product, "Sbrl");
    EXPECT_EQ (store.directories, std::vector<std::string> { "/only/here" });

    adapter.directoriesOverride.clear();
    adapter.productName = "Bad/Name";
    // With no override, folders come from the product name, and a name holding a slash yields no
    // folder at all rather than a nested path.
    EXPECT_TRUE (adapter.makeStore().directories.empty());
}

TEST (PresetAdapter, ThisProductsAdapter)
{
    SobrelAudioProcessor processor;
    auto adapter = processor.makeUserPresetAdapter();

    EXPECT_EQ (&adapter.processor, &processor);
    EXPECT_EQ (adapter.productCode, "Sbrl");
    EXPECT_EQ (adapter.productName, "Sobrel Subharmonic Synthesizer");
    EXPECT_EQ (adapter.excludedParamIds, (std::vector<std::string> { "power", "overrideOn", "overrideFreq", "subSolo" }));
    EXPECT_FALSE (adapter.keepCurrent || adapter.collectExtras || adapter.applyExtras);
    EXPECT_EQ (adapter.sharedPresetName, nullptr);
    EXPECT_TRUE (adapter.directoriesOverride.empty());

    // Eleven ids remain after the four exclusions, in the order the processor registered them.
    EXPECT_EQ (ids (coveredParameters (adapter)),
               (std::vector<std::string> { "blend", "detect", "resonance", "clip", "output", "chip1On", "chip2On",
                                           "chip3On", "chip4On", "chip5On", "chip6On" }));

    GestureCounter counter;
    processor.addListener (&counter);
    // Both callbacks must be set before they are called, because calling an empty std::function
    // throws. ASSERT stops the test here instead.
    ASSERT_TRUE (adapter.beginGestures && adapter.endGestures);
    adapter.beginGestures();
    adapter.endGestures();
    processor.removeListener (&counter);

    // Begin and end each reach exactly the processor indices of the eleven covered parameters, in
    // the same order, and no other index gets a gesture.
    const std::vector<int> expected { 0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14 };
    EXPECT_EQ (counter.begun, expected);
    EXPECT_EQ (counter.ended, expected);
}
