/*
 * Serves knob film-strip frames. A pointer position picks the nearest frame index, and a small
 * least-recently-used cache per strip decodes that frame's embedded image only on a miss. Both
 * strip caches sit in one shared object that each call reaches through a handle.
 */
#include "editor/hw/KnobFrames.h"

#include "SobrelAssets.h"

#include <cmath>
#include <cstdio>

namespace sobrel::hw::assets
{
namespace detail
{
template <int N>
juce::Image StripCache<N>::frame (const char* prefix, int frameIndex)
{
    // The clock advances on hits too, so lastUse orders every slot by how recently it was used.
    ++useClock;

    for (auto& slot : slots)
    {
        if (slot.frameIndex == frameIndex)
        {
            slot.lastUse = useClock;
            return slot.image;
        }
    }

    // Empty slots all start at 0, so they fill in order before anything is evicted.
    auto* victim = &slots[0];

    for (auto& slot : slots)
        if (slot.lastUse < victim->lastUse)
            victim = &slot;

    char name[32];
    // The resource name is the prefix plus a zero-padded three-digit index: prefix "knob_hero_"
    // with frame 7 gives "knob_hero_007_png".
    std::snprintf (name, sizeof (name), "%s%03d_png", prefix, frameIndex);

    int size = 0;
    const auto* data = SobrelAssets::getNamedResource (name, size);

    if (data == nullptr)
        return {};

    victim->frameIndex = frameIndex;
    victim->lastUse = useClock;
    victim->image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return victim->image;
}

template <int N>
int StripCache<N>::filledSlots() const noexcept
{
    int count = 0;

    for (const auto& slot : slots)
        if (slot.frameIndex >= 0)
            ++count;

    return count;
}

template struct StripCache<24>;
template struct StripCache<16>;
} // namespace detail

int knobFrameIndex (bool hero, float proportion) noexcept
{
    const int last = hero ? heroLastFrame : smallLastFrame;

    if (! (proportion > 0.0f)) // also catches NaN
        return 0;

    if (proportion >= 1.0f)
        return last;

    // Rounds to the nearest frame: 0.5 gives frame 45 on the hero strip and frame 30 on the small
    // one.
    return juce::jlimit (0, last, (int) std::lroundf (proportion * (float) last));
}

juce::Image knobFrame (bool hero, float proportion)
{
    // A local handle makes the caches exist for this call even when no knob holds one. If it is
    // the only handle, they are freed again on return.
    const KnobFrameCacheHandle caches;
    const auto index = knobFrameIndex (hero, proportion);

    return hero ? caches->hero.frame ("knob_hero_", index)
                : caches->small.frame ("knob_small_", index);
}
} // namespace sobrel::hw::assets
