/*
 * Matches the three generator slots to the tracker's candidates and wraps that in SlotAssigner,
 * which skips ticks where nothing could change. assignGeneratorSlots first lets each live slot
 * keep a nearby candidate, then hands the rest to the quietest enabled free slots, and finally
 * pushes every slot's frequency and level into its generator. SlotAssigner::run calls it and
 * records whether the outcome was a fixed point. noteSettings and reset clear that record, so
 * isDue reruns it.
 */
#include "processor/SlotAssignment.h"

#include <cmath>

namespace sobrel
{
bool assignGeneratorSlots (std::array<GeneratorSlot, 3>& slots,
                           std::array<bool, 3>& assignedLastTick,
                           const std::array<LocatedCandidate, 3>& candidates,
                           const EngineSettings& settings) noexcept
{
    constexpr int numSlots = 3;
    std::array<bool, numSlots> assigned {};
    bool freePassAssigned = false;
    const auto chipOn = [&settings] (int slot) { return settings.chipOn[(size_t) slot]; };

    // With the override on, only slot 0 is set and the candidates are ignored. Slots 1 and 2 stay
    // unassigned and get level 0 below.
    if (settings.overrideOn)
    {
        auto& slot = slots[0];
        slot.frequency = settings.overrideHz;
        slot.amplitude = chipOn (0) ? 1.0f : 0.0f;
        slot.bandPass.retune (slot.frequency);
        assigned[0] = true;
    }
    else
    {
        std::array<bool, 3> used {};

        // Keep pass: a slot follows its fundamental while it stays within
        // 10 %, even with its chip off, so it fades out on the right pitch.
        for (int i = 0; i < numSlots; ++i)
        {
            auto& slot = slots[(size_t) i];
            // Skips slots never assigned (frequency 0). It also skips chip-off slots that were not
            // held last tick, so an off slot keeps following only while it keeps matching.
            if (slot.frequency <= 0.0f || ! (chipOn (i) || assignedLastTick[(size_t) i]))
                continue;

            for (size_t c = 0; c < candidates.size(); ++c)
            {
                const auto& cand = candidates[c];
                // The window is ±10 % of the slot's pitch, so 100 Hz accepts 90 to 110 Hz. The
                // first matching candidate in order wins, not the nearest.
                if (used[c] || cand.confidence <= 0.0f
                    || std::abs (cand.frequencyHz - slot.frequency) > 0.1f * slot.frequency)
                    continue;

                slot.frequency = cand.frequencyHz;
                slot.amplitude = chipOn (i) ? cand.confidence : 0.0f;
                slot.bandPass.retune (slot.frequency);
                assigned[(size_t) i] = true;
                used[c] = true;
                break;
            }
        }

        // Free pass: new fundamentals go to the quietest enabled free slot.
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            const auto& cand = candidates[c];
            if (used[c] || cand.confidence <= 0.0f)
                continue;

            // The strict < gives ties to the lower slot index.
            int best = -1;
            for (int i = 0; i < numSlots; ++i)
                if (! assigned[(size_t) i] && chipOn (i)
                    && (best < 0 || slots[(size_t) i].generator.lockLevel < slots[(size_t) best].generator.lockLevel))
                    best = i;

            // With no enabled free slot left, no later candidate can be placed either.
            if (best < 0)
                break;

            auto& slot = slots[(size_t) best];
            slot.frequency = cand.frequencyHz;
            slot.amplitude = cand.confidence;
            slot.bandPass.retune (slot.frequency);
            assigned[(size_t) best] = true;
            used[c] = true;
            freePassAssigned = true;
        }
    }

    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = slots[(size_t) i];
        // An unassigned slot keeps its frequency but targets level 0, so its generator fades on
        // the last pitch.
        if (! assigned[(size_t) i])
            slot.amplitude = 0.0f;
        slot.generator.frequency = slot.frequency;
        slot.generator.amplitudeTarget = slot.amplitude;
    }
    assignedLastTick = assigned;
    return freePassAssigned;
}

void SlotAssigner::reset() noexcept
{
    // Clearing settled makes the next isDue return true.
    settled = false;
    lastCandidates = {};
    lastInputs = {};
}

void SlotAssigner::noteSettings (const EngineSettings& settings) noexcept
{
    Inputs now;
    now.overrideOn = settings.overrideOn;
    now.overrideHz = settings.overrideHz;
    for (size_t i = 0; i < now.chipOn.size(); ++i)
        now.chipOn[i] = settings.chipOn[i];
    // Any change in the override or the chip flags forces the next run.
    if (! (now == lastInputs))
        settled = false;
    lastInputs = now;
}

void SlotAssigner::run (std::array<GeneratorSlot, 3>& slots, std::array<bool, 3>& assignedLastTick,
                        const std::array<LocatedCandidate, 3>& candidates, const EngineSettings& settings) noexcept
{
    std::array<float, 3> frequencies;
    for (size_t i = 0; i < slots.size(); ++i)
        frequencies[i] = slots[i].frequency;
    // Copied first, because the call overwrites assignedLastTick.
    const auto assignedBefore = assignedLastTick;

    const bool byLockLevel = assignGeneratorSlots (slots, assignedLastTick, candidates, settings);

    // Settled only when nothing went out by lock level, the flags are unchanged and every
    // frequency compares exactly equal.
    settled = ! byLockLevel && assignedLastTick == assignedBefore;
    for (size_t i = 0; i < slots.size(); ++i)
        settled = settled && slots[i].frequency == frequencies[i];
    lastCandidates = candidates;
}
} // namespace sobrel
