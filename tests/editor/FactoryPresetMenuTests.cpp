/*
 * Tests the factory-preset section of the presets menu, together with the stepping and applying
 * built around it. addFactorySection fills a popup menu whose entries are read back with
 * entriesOf, and stepTarget picks the row a previous or next step lands on. applyFactoryRow writes
 * a row into the processor's parameters as host gestures, and matchCurrentValues maps the
 * parameters back to a row index, or -1. The apply tests use a real processor with a
 * GestureRecorder, so every begin, set and end the host would see can be checked.
 */
#include "editor/FactoryPresetMenu.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/support/MenuEntries.h"
#include "tests/toolkit/support/GestureHost.h"

#include <gtest/gtest.h>

#include <climits>

using namespace sobrel::presets;
using orlen5::test::GestureRecorder;
using sobrel::test::entriesOf;

namespace
{
// Sets a parameter from its plain value through its normalised range, notifying the host without
// opening a gesture.
void setPlain (SobrelAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float plain (SobrelAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}
} // namespace

TEST (FactoryPresetMenu, ListsEverySourceAsASectionWithItsRowsInTwoColumns)
{
    juce::PopupMenu menu;
    // 23 is the row to tick.
    addFactorySection (menu, 23);
    const auto entries = entriesOf (menu);

    // 32 rows plus one header for each of the five sources.
    ASSERT_EQ (entries.size(), 32u + 5u);

    std::vector<juce::String> headers;
    int row = 0;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];

        if (e.header)
        {
            headers.push_back (e.text);
            EXPECT_FALSE (e.breakAfter);
            continue;
        }

        SCOPED_TRACE (row);
        // Item IDs are row + 1, since a PopupMenu item ID of 0 is not allowed.
        EXPECT_EQ (e.id, row + 1);
        EXPECT_EQ (e.text, juce::String (factory[(size_t) row].name) + "   (" + factory[(size_t) row].genre + ")");
        EXPECT_TRUE (e.enabled);
        EXPECT_EQ (e.ticked, row == 23);
        // The first column ends with the last Bass DI row.
        EXPECT_EQ (e.breakAfter, row == 15);
        ++row;
    }

    EXPECT_EQ (row, 32);
    EXPECT_EQ (headers, (std::vector<juce::String> { "808", "Bass DI", "Synth Bass", "Kick", "Mix Bus" }));
    EXPECT_EQ (entries[0].text, "808");
    EXPECT_EQ (entries[1].text, "First Brick   (Hip Hop)");
    // Headers sit at entries 0, 9, 18, 25 and 32, so entry 27 is row 23, the second Kick row and
    // the one ticked above.
    EXPECT_EQ (entries[27].text, "Four Floor Boost   (Techno)");

    // The break sits right before the "Synth Bass" header.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
    {
        if (! entries[i].breakAfter)
            continue;

        EXPECT_EQ (entries[i + 1].text, "Synth Bass");
    }
}

TEST (FactoryPresetMenu, TicksNothingWhenNoRowMatches)
{
    juce::PopupMenu menu;
    // -1 is the no-match value that matchCurrentValues returns.
    addFactorySection (menu, -1);

    for (const auto& e : entriesOf (menu))
        EXPECT_FALSE (e.ticked) << e.text;
}

TEST (FactoryPresetMenu, StepsWrapAroundAtBothEndsAndStartFromAnEndWithoutAMatch)
{
    struct Case
    {
        int matched, direction, target;
    };

    // Only the sign of direction counts, with 0 treated as backward: 12 with 7 gives 13 and 5 with
    // 0 gives 4. Forward from 31 wraps to 0 and back from 0 wraps to 31. With no match (-1),
    // forward starts at 0, while back or 0 starts at 31.
    const Case cases[] = {
        { 5, 1, 6 },   { 5, -1, 4 },   { 5, 0, 4 },
        { 31, 1, 0 },  { 0, -1, 31 },  { 0, 1, 1 },  { 31, -1, 30 },
        { -1, 1, 0 },  { -1, -1, 31 }, { -1, 0, 31 },
        { 12, 7, 13 }, { 12, -7, 11 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stepTarget (c.matched, c.direction), c.target) << c.matched << " " << c.direction;
}

TEST (FactoryPresetMenu, ApplyingEveryRowSendsOneGesturePerParameterAndMatchesItAfterwards)
{
    SobrelAudioProcessor processor;
    GestureRecorder host (processor);

    // Values a preset must leave alone, away from their defaults.
    setPlain (processor, sobrel::ids::power, 0.0f);
    setPlain (processor, sobrel::ids::overrideOn, 1.0f);
    setPlain (processor, sobrel::ids::overrideFreq, 87.0f);
    setPlain (processor, sobrel::ids::subSolo, 1.0f);

    // The order in which applyFactoryRow writes: the five continuous controls, then all six chip
    // switches.
    const juce::String order[] = { "blend", "detect", "resonance", "clip", "output",
                                   "chip1On", "chip2On", "chip3On", "chip4On", "chip5On", "chip6On" };

    for (int index = 0; index < numFactoryPresets; ++index)
    {
        SCOPED_TRACE (index);
        const auto& row = factory[(size_t) index];

        // Some chips off beforehand: the preset switches every one back on.
        setPlain (processor, sobrel::ids::chip (1 + index % 6), 0.0f);
        host.clear();

        applyFactoryRow (processor.parameters, index);

        const float values[] = { row.blend, row.detectHz, row.resonance, row.clip, row.outputDb, 1, 1, 1, 1, 1, 1 };
        // Eleven parameters, each sent as begin, set, end: 33 events, with no gesture interleaved
        // with another.
        ASSERT_EQ (host.events.size(), 33u);

        for (size_t k = 0; k < 11; ++k)
        {
            const auto& id = order[k];
            auto* p = processor.parameters.getParameter (id);
            EXPECT_EQ (host.events[3 * k].text(), "begin " + id.toStdString());
            EXPECT_EQ (host.events[3 * k + 1].text(), "set " + id.toStdString());
            // The set value is compared in normalised form, as the host receives it.
            EXPECT_FLOAT_EQ (host.events[3 * k + 1].value, p->convertTo0to1 (values[k]));
            EXPECT_EQ (host.events[3 * k + 2].text(), "end " + id.toStdString());
        }

        EXPECT_EQ (matchCurrentValues (processor.parameters), index);
        EXPECT_EQ (plain (processor, sobrel::ids::power), 0.0f);
        EXPECT_EQ (plain (processor, sobrel::ids::overrideOn), 1.0f);
        // Checked as near rather than equal, because 87 need not survive the normalised round trip
        // exactly.
        EXPECT_NEAR (plain (processor, sobrel::ids::overrideFreq), 87.0f, 0.05f);
        EXPECT_EQ (plain (processor, sobrel::ids::subSolo), 1.0f);
    }
}

TEST (FactoryPresetMenu, IndicesOutsideTheTableChangeNothing)
{
    SobrelAudioProcessor processor;
    GestureRecorder host (processor);

    // Negative, one past the end, further past, and both int extremes must all be ignored without
    // any host event.
    for (const int index : { -1, 32, 33, INT_MIN, INT_MAX })
        applyFactoryRow (processor.parameters, index);

    EXPECT_TRUE (host.events.empty());
}

TEST (FactoryPresetMenu, AChipOffMeansNoMatchAndAStepSwitchesItBackOn)
{
    SobrelAudioProcessor processor;
    applyFactoryRow (processor.parameters, 4);
    ASSERT_EQ (matchCurrentValues (processor.parameters), 4);

    // One chip off is enough to lose the match, even though every knob still equals row 4.
    setPlain (processor, sobrel::ids::chip (2), 0.0f);
    EXPECT_EQ (matchCurrentValues (processor.parameters), -1);

    // Next from no match goes to the first row, previous to the last.
    applyFactoryRow (processor.parameters, stepTarget (matchCurrentValues (processor.parameters), 1));
    EXPECT_EQ (matchCurrentValues (processor.parameters), 0);
    EXPECT_EQ (plain (processor, sobrel::ids::chip (2)), 1.0f);

    setPlain (processor, sobrel::ids::chip (2), 0.0f);
    applyFactoryRow (processor.parameters, stepTarget (matchCurrentValues (processor.parameters), -1));
    EXPECT_EQ (matchCurrentValues (processor.parameters), 31);
    EXPECT_EQ (plain (processor, sobrel::ids::chip (2)), 1.0f);
}
