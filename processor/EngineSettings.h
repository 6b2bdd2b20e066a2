#pragma once

#include <array>

namespace sobrel
{
// What the processor hands the engine before each block, in real units.
struct EngineSettings
{
    float blend = 0.5f;
    float detectHz = 350.0f;
    float resonance = 0.0f;
    float clip = 0.0f;
    float outputDb = 0.0f;
    float overrideHz = 55.0f;
    bool power = true;
    bool overrideOn = false;
    bool subSolo = false;
    std::array<bool, 6> chipOn { true, true, true, true, true, true };
};
} // namespace sobrel
