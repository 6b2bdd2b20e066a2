#include "processor/SobrelEngine.h"

namespace sobrel
{
void SobrelEngine::assignSlots() noexcept
{
    // Matching slots to the located candidates arrives with the tracker work;
    // until then every slot stays unassigned.
    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = slots[(size_t) i];
        slot.amplitude = 0.0f;
        assignedLastTick[(size_t) i] = false;
        slot.generator.frequency = slot.frequency;
        slot.generator.amplitudeTarget = slot.amplitude;
    }
}
} // namespace sobrel
