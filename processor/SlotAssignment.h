#pragma once

#include "processor/EngineSettings.h"
#include "processor/FundamentalTracker.h"
#include "processor/SubGenerator.h"

#include <array>

namespace sobrel
{
// Matches the three generator slots to the located candidates (or sets slot 0
// to the override frequency) and hands each slot's frequency and level to its
// generator. Runs on every tracker tick. Returns whether the free pass handed
// out a candidate, the one step whose outcome depends on the generators' lock
// levels.
bool assignGeneratorSlots (std::array<GeneratorSlot, 3>& slots,
                           std::array<bool, 3>& assignedLastTick,
                           const std::array<LocatedCandidate, 3>& candidates,
                           const EngineSettings& settings) noexcept;

// Runs the slot assignment only on the ticks where it could change something.
// An assignment that left the slots' frequencies and assigned flags as it found
// them, without handing a candidate out by lock level, would do exactly the
// same again on the same candidates and settings: the band-pass retune is
// idempotent and the hand-over to the generators writes the values they hold.
// So it runs again only once the candidates or the settings it reads change.
class SlotAssigner
{
public:
    void reset() noexcept;

    // Before each chunk, with the chunk's settings.
    void noteSettings (const EngineSettings& settings) noexcept;

    // Whether a tick with these candidates must run the assignment.
    bool isDue (const std::array<LocatedCandidate, 3>& candidates) const noexcept
    {
        if (! settled)
            return true;
        for (size_t c = 0; c < candidates.size(); ++c)
            if (candidates[c].frequencyHz != lastCandidates[c].frequencyHz
                || candidates[c].confidence != lastCandidates[c].confidence)
                return true;
        return false;
    }

    void run (std::array<GeneratorSlot, 3>& slots, std::array<bool, 3>& assignedLastTick,
              const std::array<LocatedCandidate, 3>& candidates, const EngineSettings& settings) noexcept;

private:
    // What the assignment reads besides the candidates and the slots.
    struct Inputs
    {
        bool overrideOn = false;
        float overrideHz = 0.0f;
        std::array<bool, 3> chipOn {};

        bool operator== (const Inputs& o) const noexcept
        {
            return overrideOn == o.overrideOn && overrideHz == o.overrideHz && chipOn == o.chipOn;
        }
    };

    // Settled: the last run kept every frequency and assigned flag and handed
    // nothing out by lock level. (A run that keeps the frequencies cannot do
    // the other two in a way that changes the next run; they are checked so
    // the argument does not rest on that.)
    bool settled = false;
    std::array<LocatedCandidate, 3> lastCandidates {};
    Inputs lastInputs;
};
} // namespace sobrel
