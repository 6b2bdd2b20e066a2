/*
 * Fixes the processor's parameter list as a host sees it: order, IDs, names, kinds, ranges, skews
 * and defaults, plus the values that the skewed and snapped ranges produce. The table gives one
 * row per parameter in the order getParameters must return them, and each row is compared with the
 * created parameter and with its stored raw value. Adding, removing or reordering a parameter
 * means changing the table in the same way.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    bool isBool;
    // Range fields are compared only for non-bool rows; for bool rows only defaultValue is
    // checked.
    float start, end, interval, skew, defaultValue;
};

// Row i must describe getParameters()[i], so the order of this table is the host order.
const Expected table[] = {
    { "blend", "Blend", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.5f },
    { "detect", "Detect", false, 100.0f, 500.0f, 0.1f, 0.5f, 350.0f },
    { "resonance", "Resonance", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f },
    { "clip", "Clip", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f },
    { "output", "Output", false, -12.0f, 12.0f, 0.01f, 1.0f, 0.0f },
    { "power", "Power", true, 0, 1, 1, 1, 1.0f },
    { "overrideOn", "Manual Override", true, 0, 1, 1, 1, 0.0f },
    { "overrideFreq", "Override Freq", false, 20.0f, 120.0f, 0.1f, 0.5f, 55.0f },
    { "subSolo", "Sub Solo", true, 0, 1, 1, 1, 0.0f },
    { "chip1On", "Chip 1", true, 0, 1, 1, 1, 1.0f },
    { "chip2On", "Chip 2", true, 0, 1, 1, 1, 1.0f },
    { "chip3On", "Chip 3", true, 0, 1, 1, 1, 1.0f },
    { "chip4On", "Chip 4", true, 0, 1, 1, 1, 1.0f },
    { "chip5On", "Chip 5", true, 0, 1, 1, 1, 1.0f },
    { "chip6On", "Chip 6", true, 0, 1, 1, 1, 1.0f },
};
} // namespace

TEST (Parameters, FifteenInHostOrderWithTheirRangesAndDefaults)
{
    SobrelAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.id);
        // Every parameter must be ranged, or the checks below cannot run.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, e.isBool);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_TRUE (p->getLabel().isEmpty());

        const auto& range = p->getNormalisableRange();
        if (! e.isBool)
        {
            EXPECT_FLOAT_EQ (range.start, e.start);
            EXPECT_FLOAT_EQ (range.end, e.end);
            EXPECT_FLOAT_EQ (range.interval, e.interval);
            EXPECT_FLOAT_EQ (range.skew, e.skew);
            EXPECT_FALSE (range.symmetricSkew);
        }
        // The default is checked twice: by mapping the normalised default back through the range
        // and by reading the stored value after construction.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (e.id)->load(), e.defaultValue);
    }
}

TEST (Parameters, SkewedAndSnappedValues)
{
    SobrelAudioProcessor processor;
    auto* detect = processor.parameters.getParameter ("detect");
    auto* overrideFreq = processor.parameters.getParameter ("overrideFreq");

    // With skew 0.5 on 100 to 500, normalised 0.5 maps to 100 + 400 × 0.5² = 200; on 20 to 120 the
    // same gives 20 + 100 × 0.25 = 45.
    detect->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("detect")->load(), 200.0f, 1e-3f);
    overrideFreq->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("overrideFreq")->load(), 45.0f, 1e-3f);

    // The 0.1 interval snaps 123.456 to 123.5.
    detect->setValueNotifyingHost (detect->convertTo0to1 (123.456f));
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("detect")->load(), 123.5f, 1e-3f);
}
