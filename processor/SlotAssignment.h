#pragma once

#include "processor/EngineSettings.h"
#include "processor/FundamentalTracker.h"
#include "processor/SubGenerator.h"

#include <array>

namespace sobrel
{
// Matches the three generator slots to the located candidates (or sets slot 0
// to the override frequency) and hands each slot's frequency and level to its
// generator. Runs on every tracker tick.
void assignGeneratorSlots (std::array<GeneratorSlot, 3>& slots,
                           std::array<bool, 3>& assignedLastTick,
                           const std::array<LocatedCandidate, 3>& candidates,
                           const EngineSettings& settings) noexcept;
} // namespace sobrel
