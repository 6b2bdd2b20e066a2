#include "processor/SlotAssignment.h"

#include <gtest/gtest.h>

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
