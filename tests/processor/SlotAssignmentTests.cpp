#include "processor/SlotAssignment.h"

#include <gtest/gtest.h>

#include <random>

using namespace sobrel;

namespace
{
struct SlotBench : ::testing::Test
{
    std::array<GeneratorSlot, 3> slots {};
    std::array<bool, 3> assignedLastTick {};
    std::array<LocatedCandidate, 3> candidates {};
    EngineSettings settings;

    void SetUp() override
    {
        for (auto& s : slots)
            s.prepare (48000.0);
    }

    void tick() { assignGeneratorSlots (slots, assignedLastTick, candidates, settings); }
};
} // namespace

TEST_F (SlotBench, IdleSlotsTakeCandidatesInOrder)
{
    candidates = { { { 55.0f, 0.9f }, { 82.0f, 0.8f }, { 123.0f, 0.7f } } };
    tick();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (slots[i].frequency, candidates[i].frequencyHz);
        EXPECT_EQ (slots[i].amplitude, candidates[i].confidence);
        EXPECT_EQ (slots[i].generator.frequency, candidates[i].frequencyHz);
        EXPECT_EQ (slots[i].generator.amplitudeTarget, candidates[i].confidence);
        EXPECT_EQ (slots[i].bandPass.centreHz, candidates[i].frequencyHz);
        EXPECT_TRUE (assignedLastTick[i]);
    }
}

TEST_F (SlotBench, KeepPassFollowsWithinTenPercentAndRetunesPastHalfAPercent)
{
    candidates = { { { 55.0f, 0.9f }, {}, {} } };
    tick();
    slots[0].generator.lockLevel = 1.0f;

    // The primary becomes an alternate, and a new primary arrives: slot 0 keeps
    // its fundamental; the new one goes to the free slot with the lowest lock.
    candidates = { { { 90.0f, 0.9f }, { 58.0f, 0.8f }, {} } };
    slots[1].generator.lockLevel = 0.5f;
    tick();
    EXPECT_EQ (slots[0].frequency, 58.0f);
    EXPECT_EQ (slots[0].bandPass.centreHz, 58.0f);
    EXPECT_EQ (slots[0].amplitude, 0.8f);
    EXPECT_EQ (slots[2].frequency, 90.0f);
    EXPECT_EQ (slots[1].frequency, 0.0f);

    candidates = { { { 58.2f, 0.9f }, {}, {} } };
    tick();
    EXPECT_EQ (slots[0].frequency, 58.2f);
    EXPECT_EQ (slots[0].bandPass.centreHz, 58.0f); // 0.34 %: no redesign

    // 11 % away is not the same fundamental: slot 0 is released, and the
    // candidate goes to the free slot with the lowest lock level, which is
    // slot 1 (slot 0 is locked, slot 2 has equal lock level 0 but a higher number).
    candidates = { { { 64.6f, 0.9f }, {}, {} } };
    slots[1].generator.lockLevel = 0.0f;
    tick();
    EXPECT_EQ (slots[0].amplitude, 0.0f);
    EXPECT_EQ (slots[0].frequency, 58.2f); // its frequency stays
    EXPECT_EQ (slots[1].frequency, 64.6f);
    EXPECT_EQ (slots[2].amplitude, 0.0f);
    EXPECT_EQ (assignedLastTick, (std::array<bool, 3> { false, true, false }));
}

TEST_F (SlotBench, AChipSwitchedOffFadesItsSlotButKeepsItsFundamental)
{
    candidates = { { { 55.0f, 0.9f }, { 82.0f, 0.8f }, {} } };
    tick();
    settings.chipOn[1] = false;
    tick();
    EXPECT_EQ (slots[1].amplitude, 0.0f);
    EXPECT_TRUE (assignedLastTick[1]);
    EXPECT_EQ (slots[2].frequency, 0.0f); // the candidate stays with slot 1

    // Within 10 %, still kept; once it moves away, slot 1 lets it go and never
    // takes a new one while its chip is off.
    candidates[1].frequencyHz = 85.0f;
    tick();
    EXPECT_EQ (slots[1].frequency, 85.0f);
    candidates[1].frequencyHz = 120.0f;
    tick();
    EXPECT_FALSE (assignedLastTick[1]);
    EXPECT_EQ (slots[2].frequency, 120.0f);
    candidates[1] = {};
    candidates[2] = { 85.0f, 0.9f };
    tick();
    EXPECT_EQ (slots[1].frequency, 85.0f);
    EXPECT_FALSE (assignedLastTick[1]);
}

TEST_F (SlotBench, ChipsFourToSixChangeNothing)
{
    candidates = { { { 55.0f, 0.9f }, { 82.0f, 0.8f }, { 123.0f, 0.7f } } };
    auto otherSlots = slots;
    auto otherAssigned = assignedLastTick;
    auto otherSettings = settings;
    otherSettings.chipOn[3] = otherSettings.chipOn[4] = otherSettings.chipOn[5] = false;
    tick();
    assignGeneratorSlots (otherSlots, otherAssigned, candidates, otherSettings);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (slots[i].frequency, otherSlots[i].frequency);
        EXPECT_EQ (slots[i].amplitude, otherSlots[i].amplitude);
    }
}

TEST_F (SlotBench, ManualOverrideDrivesSlotZeroOnly)
{
    candidates = { { { 55.0f, 0.9f }, { 82.0f, 0.8f }, {} } };
    tick();
    settings.overrideOn = true;
    settings.overrideHz = 41.2f;
    tick();
    EXPECT_EQ (slots[0].frequency, 41.2f);
    EXPECT_EQ (slots[0].amplitude, 1.0f);
    EXPECT_EQ (slots[0].bandPass.centreHz, 41.2f);
    EXPECT_EQ (slots[1].amplitude, 0.0f);
    EXPECT_EQ (slots[1].frequency, 82.0f);
    EXPECT_EQ (assignedLastTick, (std::array<bool, 3> { true, false, false }));

    settings.chipOn[0] = false;
    tick();
    EXPECT_EQ (slots[0].amplitude, 0.0f);
    EXPECT_EQ (slots[0].generator.amplitudeTarget, 0.0f);
}

// The engine runs the assignment only on ticks where it could change
// something. Over many ticks of candidates that chain within 10 % of each
// other, changing chips and override, and lock levels moving between ticks,
// the skipping assigner must leave the slots exactly where assigning on every
// tick leaves them.
TEST (SlotAssigner, SkipsOnlyTicksThatWouldChangeNothing)
{
    std::mt19937 rng (21);
    const float pool[] = { 55.0f, 58.0f, 61.0f, 100.0f, 108.0f, 117.0f, 126.0f };
    std::uniform_int_distribution<int> pick (0, 6), percent (0, 99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    std::array<GeneratorSlot, 3> every {}, skipping {};
    for (auto* slots : { &every, &skipping })
        for (auto& s : *slots)
            s.prepare (48000.0);
    std::array<bool, 3> everyAssigned {}, skippingAssigned {};
    SlotAssigner assigner;
    assigner.reset();
    EngineSettings settings;
    std::array<LocatedCandidate, 3> candidates {};

    int runs = 0;
    const int ticks = 30000;
    for (int tick = 0; tick < ticks; ++tick)
    {
        if (percent (rng) < 3)
            for (auto& c : candidates)
                c = { pool[pick (rng)], percent (rng) < 25 ? 0.0f : 0.2f + 0.8f * unit (rng) };
        if (percent (rng) == 0)
        {
            for (size_t i = 0; i < 3; ++i)
                settings.chipOn[i] = percent (rng) < 80;
            settings.overrideOn = percent (rng) < 20;
            settings.overrideHz = percent (rng) < 50 ? 45.0f : 60.0f;
        }
        for (size_t i = 0; i < 3; ++i)
            every[i].generator.lockLevel = skipping[i].generator.lockLevel = percent (rng) < 30 ? 0.0f : unit (rng);

        assignGeneratorSlots (every, everyAssigned, candidates, settings);
        assigner.noteSettings (settings);
        if (assigner.isDue (candidates))
        {
            assigner.run (skipping, skippingAssigned, candidates, settings);
            ++runs;
        }

        ASSERT_EQ (skippingAssigned, everyAssigned) << "tick " << tick;
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& a = skipping[i];
            const auto& b = every[i];
            ASSERT_EQ (a.frequency, b.frequency) << "slot " << i << ", tick " << tick;
            ASSERT_EQ (a.amplitude, b.amplitude) << "slot " << i << ", tick " << tick;
            ASSERT_EQ (a.generator.frequency, b.generator.frequency) << "slot " << i << ", tick " << tick;
            ASSERT_EQ (a.generator.amplitudeTarget, b.generator.amplitudeTarget) << "slot " << i << ", tick " << tick;
            ASSERT_EQ (a.bandPass.centreHz, b.bandPass.centreHz) << "slot " << i << ", tick " << tick;
        }
    }
    EXPECT_LT (runs, ticks / 3); // most ticks were skipped
}
