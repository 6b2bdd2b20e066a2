#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sobrel::hw::assets
{
// The last frame of each knob strip: the hero strip has 91 frames, the small one 61.
inline constexpr int heroLastFrame = 90;
inline constexpr int smallLastFrame = 60;

namespace detail
{
// A few decoded frames of one film strip. A strip is far too large to keep
// decoded, and a turning knob only ever needs the frames around its pointer,
// so frames are decoded on demand into N slots and the slot used least
// recently gives way. Message thread only.
template <int N>
struct StripCache
{
    struct Entry
    {
        int frameIndex = -1; // -1: empty
        juce::Image image;
        juce::uint32 lastUse = 0;
    };

    std::array<Entry, N> slots {};
    juce::uint32 useClock = 0;

    // Frame frameIndex of the strip whose resource names start with prefix
    // ("knob_hero_"). A frame with no resource gives an invalid image and
    // leaves every slot as it was.
    juce::Image frame (const char* prefix, int frameIndex);

    int filledSlots() const noexcept;
};

// The two strips' caches, shared by every knob of every editor in the process.
struct KnobFrameCaches
{
    StripCache<24> hero;
    StripCache<16> small;
};
} // namespace detail

// Keeps the shared frame caches alive. The caches are created when the first
// handle appears and freed with the last one, so the decoded frames go when
// the last knob (and with it the last editor) goes, rather than at unload,
// after the framework's leak check has run. Every knob holds one.
using KnobFrameCacheHandle = juce::SharedResourcePointer<detail::KnobFrameCaches>;

// The frame of a strip for a pointer position 0..1: the nearest frame, the
// ends clamped (a position that is not a number gives the first frame).
int knobFrameIndex (bool hero, float proportion) noexcept;

// The frame image for a pointer position, or an invalid image when the frame
// is missing. Served from the shared caches.
juce::Image knobFrame (bool hero, float proportion);
} // namespace sobrel::hw::assets
