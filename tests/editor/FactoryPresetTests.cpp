/*
 * Checks the factory preset table and matchFactory, which maps five control values and the first
 * three chip switches to the row they equal, or -1. The table is compared field by field with a
 * copy written out here. The tests then cover the source sections, each row matching only itself,
 * the tolerance edges of each control, and the match after values pass through the real
 * parameters' normalised storage.
 */
#include "editor/FactoryPresets.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using sobrel::presets::factory;
using sobrel::presets::matchFactory;

namespace
{
// Holds a factory row's fields as doubles, so each value can be compared as the float of its
// written decimal.
struct Row
{
    const char* name;
    const char* source;
    const char* genre;
    double blend, detect, resonance, clip, output;
};

// The published table, kept apart from the code so a slip in either shows.
const Row published[] = {
    { "First Brick", "808", "Hip Hop", 0.8, 220, 0.15, 0.45, 0 },
    { "Concrete Floor", "808", "Trap", 1, 200, 0.3, 0.65, -1 },
    { "Slow Pour", "808", "Trap", 0.65, 260, 0.55, 0.3, 0 },
    { "Basement Key", "808", "Drill", 0.9, 180, 0.2, 0.55, -0.5 },
    { "Round Weight", "808", "R&B", 0.55, 240, 0.4, 0.25, 0 },
    { "Iron Column", "808", "Hip Hop", 1, 210, 0, 0.8, -1.5 },
    { "Soft Landing", "808", "Lo-fi", 0.45, 280, 0.6, 0.15, 0 },
    { "Deep Set", "808", "Trap", 0.75, 190, 0.75, 0.5, -0.5 },
    { "Studio Floor", "Bass DI", "Pop", 0.5, 350, 0.2, 0.2, 0 },
    { "Fat String", "Bass DI", "Rock", 0.65, 320, 0.35, 0.4, -0.5 },
    { "Quiet Anchor", "Bass DI", "Ballad", 0.35, 380, 0.1, 0.1, 0 },
    { "Motor City Add", "Bass DI", "Soul", 0.55, 340, 0.5, 0.3, 0 },
    { "P Pickup Plus", "Bass DI", "Indie", 0.45, 360, 0.25, 0.25, 0 },
    { "Half Step Down", "Bass DI", "Metal", 0.7, 300, 0.15, 0.5, -1 },
    { "Upright Shadow", "Bass DI", "Jazz", 0.4, 330, 0.45, 0.05, 0 },
    { "Session Deep", "Bass DI", "Country", 0.48, 350, 0.3, 0.2, 0 },
    { "Analog Basement", "Synth Bass", "House", 0.6, 280, 0.3, 0.35, 0 },
    { "Reese Under", "Synth Bass", "DnB", 0.75, 240, 0.2, 0.55, -1 },
    { "Acid Footing", "Synth Bass", "Techno", 0.55, 300, 0.6, 0.4, 0 },
    { "Warm Square", "Synth Bass", "Synthwave", 0.5, 320, 0.4, 0.25, 0 },
    { "Dub Stack", "Synth Bass", "Dub", 0.85, 220, 0.5, 0.45, -0.5 },
    { "Mono Pillar", "Synth Bass", "EDM", 0.7, 260, 0.1, 0.6, -1 },
    { "Kick Extension", "Kick", "House", 0.7, 160, 0.2, 0.4, -0.5 },
    { "Four Floor Boost", "Kick", "Techno", 0.85, 150, 0.3, 0.55, -1 },
    { "Punch Footer", "Kick", "Pop", 0.5, 180, 0.15, 0.3, 0 },
    { "Long Tail Kick", "Kick", "Trap", 0.9, 170, 0.45, 0.5, -1 },
    { "Tight Thump", "Kick", "Rock", 0.45, 200, 0.05, 0.35, 0 },
    { "Gentle Ground", "Mix Bus", "Any", 0.28, 300, 0.15, 0.1, 0 },
    { "Master Footing", "Mix Bus", "Pop", 0.35, 280, 0.25, 0.2, -0.5 },
    { "Club Check", "Mix Bus", "Dance", 0.42, 260, 0.35, 0.3, -0.5 },
    { "Vinyl Safe", "Mix Bus", "Any", 0.25, 320, 0.05, 0.15, 0 },
    { "Broadcast Floor", "Mix Bus", "Any", 0.3, 290, 0.2, 0.25, 0 },
};

// Matches a row's own values with the first three chips on.
int matchRow (const sobrel::presets::FactoryPreset& p)
{
    return matchFactory (p.blend, p.detectHz, p.resonance, p.clip, p.outputDb, 1.0f, 1.0f, 1.0f);
}
} // namespace

TEST (FactoryPresets, TableHoldsThePublishedRowsInOrder)
{
    // The row counts must agree before rows are compared by index.
    ASSERT_EQ (factory.size(), std::size (published));
    for (size_t i = 0; i < factory.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& p = factory[i];
        const auto& e = published[i];
        EXPECT_STREQ (p.name, e.name);
        EXPECT_STREQ (p.source, e.source);
        EXPECT_STREQ (p.genre, e.genre);
        // Stored as the single-precision float of the written decimal.
        EXPECT_EQ (p.blend, (float) e.blend);
        EXPECT_EQ (p.detectHz, (float) e.detect);
        EXPECT_EQ (p.resonance, (float) e.resonance);
        EXPECT_EQ (p.clip, (float) e.clip);
        EXPECT_EQ (p.outputDb, (float) e.output);
    }
}

TEST (FactoryPresets, SourcesAreContiguousSections)
{
    // closed collects the sources already left behind; meeting one of them again would split its
    // section.
    std::set<std::string> closed;
    std::string current;
    std::vector<std::string> order;
    for (const auto& p : factory)
    {
        if (current != p.source)
        {
            EXPECT_EQ (closed.count (p.source), 0u) << p.source << " appears in two sections";
            if (! current.empty())
                closed.insert (current);
            current = p.source;
            order.push_back (current);
        }
    }
    EXPECT_EQ (order, (std::vector<std::string> { "808", "Bass DI", "Synth Bass", "Kick", "Mix Bus" }));
}

TEST (FactoryPresets, EveryRowMatchesOnlyItself)
{
    // A match to an earlier row would show that two rows lie within tolerance of each other.
    for (int i = 0; i < sobrel::presets::numFactoryPresets; ++i)
        EXPECT_EQ (matchRow (factory[(size_t) i]), i) << factory[(size_t) i].name;
}

TEST (FactoryPresets, ToleranceEdges)
{
    struct Case
    {
        const char* what;
        int row;
        float blend, detect, resonance, clip, output, chip1, chip2, chip3;
        int expected;
    };
    const auto& r0 = factory[0];
    const auto& r1 = factory[1];
    const auto& r4 = factory[4];
    // Each pair brackets one tolerance: detect matches at 0.04 Hz off but not at 0.06, output at
    // 0.005 dB but not at 0.006, and blend at 5e-5 but not at 1e-4, while resonance and clip
    // already fail at 1e-4. A chip counts as on at 0.5 and as off at 0.49, and the default state
    // matches no row.
    const Case cases[] = {
        { "detect 0.04 Hz off", 0, r0.blend, 220.04f, r0.resonance, r0.clip, r0.outputDb, 1, 1, 1, 0 },
        { "detect 0.06 Hz off", 0, r0.blend, 220.06f, r0.resonance, r0.clip, r0.outputDb, 1, 1, 1, -1 },
        { "output 0.005 dB off", 1, r1.blend, r1.detectHz, r1.resonance, r1.clip, -0.995f, 1, 1, 1, 1 },
        { "output 0.006 dB off", 1, r1.blend, r1.detectHz, r1.resonance, r1.clip, -0.994f, 1, 1, 1, -1 },
        { "blend 5e-5 off", 0, 0.80005f, r0.detectHz, r0.resonance, r0.clip, r0.outputDb, 1, 1, 1, 0 },
        { "blend 1e-4 off", 0, 0.8001f, r0.detectHz, r0.resonance, r0.clip, r0.outputDb, 1, 1, 1, -1 },
        { "resonance 1e-4 off", 0, r0.blend, r0.detectHz, 0.1501f, r0.clip, r0.outputDb, 1, 1, 1, -1 },
        { "clip 1e-4 off", 0, r0.blend, r0.detectHz, r0.resonance, 0.4499f, r0.outputDb, 1, 1, 1, -1 },
        { "chip 2 off", 4, r4.blend, r4.detectHz, r4.resonance, r4.clip, r4.outputDb, 1, 0, 1, -1 },
        { "chip 1 off", 4, r4.blend, r4.detectHz, r4.resonance, r4.clip, r4.outputDb, 0, 1, 1, -1 },
        { "chip 3 just below half", 4, r4.blend, r4.detectHz, r4.resonance, r4.clip, r4.outputDb, 1, 1, 0.49f, -1 },
        { "chips exactly at half", 4, r4.blend, r4.detectHz, r4.resonance, r4.clip, r4.outputDb, 0.5f, 0.5f, 0.5f, 4 },
        { "defaults", -1, 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, 1, 1, 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (matchFactory (c.blend, c.detect, c.resonance, c.clip, c.output, c.chip1, c.chip2, c.chip3),
                   c.expected)
            << c.what;
}

TEST (FactoryPresets, ADifferenceEqualToTheToleranceDoesNotMatch)
{
    // Against a row value of zero the difference is the tolerance itself.
    const auto& r = factory[5]; // resonance 0
    ASSERT_EQ (r.resonance, 0.0f);
    // Against a row value of zero, a resonance of 5.1e-5 fails and 5.0e-5 still matches; for
    // output, 0.0051 fails while -0.0050 matches.
    EXPECT_EQ (matchFactory (r.blend, r.detectHz, 5.1e-5f, r.clip, r.outputDb, 1, 1, 1), -1);
    EXPECT_EQ (matchFactory (r.blend, r.detectHz, 5.0e-5f, r.clip, r.outputDb, 1, 1, 1), 5);

    const auto& z = factory[0]; // output 0 dB
    ASSERT_EQ (z.outputDb, 0.0f);
    EXPECT_EQ (matchFactory (z.blend, z.detectHz, z.resonance, z.clip, 0.0051f, 1, 1, 1), -1);
    EXPECT_EQ (matchFactory (z.blend, z.detectHz, z.resonance, z.clip, -0.0050f, 1, 1, 1), 0);
}

TEST (FactoryPresets, EveryRowSetThroughTheParametersMatchesItself)
{
    SobrelAudioProcessor processor;
    auto& state = processor.parameters;

    // Writes one plain value inside its own begin and end gesture.
    const auto set = [&] (const juce::String& id, float plain)
    {
        auto* p = state.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        p->endChangeGesture();
    };
    // Reads the plain value as the processor holds it after normalising.
    const auto raw = [&] (const juce::String& id) { return state.getRawParameterValue (id)->load(); };

    for (int i = 0; i < sobrel::presets::numFactoryPresets; ++i)
    {
        const auto& row = factory[(size_t) i];
        SCOPED_TRACE (row.name);
        set (sobrel::ids::blend, row.blend);
        set (sobrel::ids::detect, row.detectHz);
        set (sobrel::ids::resonance, row.resonance);
        set (sobrel::ids::clip, row.clip);
        set (sobrel::ids::output, row.outputDb);

        // The chips are read from the parameters, which this loop never writes.
        EXPECT_EQ (matchFactory (raw (sobrel::ids::blend), raw (sobrel::ids::detect), raw (sobrel::ids::resonance),
                                 raw (sobrel::ids::clip), raw (sobrel::ids::output), raw (sobrel::ids::chip (1)),
                                 raw (sobrel::ids::chip (2)), raw (sobrel::ids::chip (3))),
                   i);
    }

    // A preset leaves the switches alone, so a chip switched off by the user
    // means the panel no longer claims the preset.
    set (sobrel::ids::chip (3), 0.0f);
    // The last row is still current here, so once chip 3 is off it must no longer match.
    const auto& last = factory.back();
    EXPECT_EQ (matchFactory (last.blend, last.detectHz, last.resonance, last.clip, last.outputDb,
                             raw (sobrel::ids::chip (1)), raw (sobrel::ids::chip (2)), raw (sobrel::ids::chip (3))),
               -1);
}
