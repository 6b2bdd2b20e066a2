/*
 * Checks how the hw assets turn a knob position into a frame of its image strip, and how decoded
 * frames are cached. The position tests cover rounding, clamping, NaN and infinity. The image
 * tests compare knobFrame against embedded resources loaded by name. The StripCache tests follow
 * its slots as they fill in order, then evict the least recently used one, while misses on missing
 * frames leave the cache unchanged. The last test checks that KnobFrameCacheHandle shares one
 * reference-counted pair of hero and small caches among all live knobs, and frees that pair with
 * the last knob.
 */
#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/KnobFrames.h"

#include "SobrelAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace assets = sobrel::hw::assets;
using assets::detail::StripCache;

namespace
{
// Builds the resource name from the prefix, the frame as three digits and "_png", so "knob_hero_"
// with frame 45 gives "knob_hero_045_png". It returns an invalid image when no such resource
// exists.
juce::Image namedFrame (const char* prefix, int frame)
{
    char name[32];
    std::snprintf (name, sizeof (name), "%s%03d_png", prefix, frame);
    int size = 0;
    const auto* data = SobrelAssets::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different bounds fail first, before any pixel is read.
    if (a.getBounds() != b.getBounds())
        return false;

    // Only every third pixel in each direction is compared, which keeps the loop short while still
    // telling apart different frames.
    for (int y = 0; y < a.getHeight(); y += 3)
        for (int x = 0; x < a.getWidth(); x += 3)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

template <int N>
std::vector<int> frameIndices (const StripCache<N>& cache)
{
    std::vector<int> out;
    // The list follows slot order, not recency, so it shows which slot holds which frame.
    for (const auto& slot : cache.slots)
        out.push_back (slot.frameIndex);
    return out;
}
} // namespace

TEST (KnobFrames, PositionChoosesTheNearestFrameWithTheEndsClamped)
{
    struct Case
    {
        bool hero;
        float p;
        int frame;
    };
    // The hero strip ends at frame 90 and the small one at 60, so 0.5 gives 45 and 30. Positions
    // below 0 or above 1 clamp to the ends, NaN gives frame 0 and infinity gives the last frame.
    const Case cases[] = {
        { true, 0.5f, 45 },   { false, 0.5f, 30 },  { true, 1.0f, 90 },   { false, 1.0f, 60 },
        { true, 0.0f, 0 },    { false, 0.0f, 0 },   { true, 1.02f, 90 },  { false, 7.0f, 60 },
        { true, -0.01f, 0 },  { false, -3.0f, 0 },
        // Half a frame rounds away from zero: 0.5 / 90 lands on frame 1.
        { true, 0.5f / 90.0f, 1 }, { true, 0.49f / 90.0f, 0 }, { false, 59.5f / 60.0f, 60 },
        { true, std::numeric_limits<float>::quiet_NaN(), 0 },
        { true, std::numeric_limits<float>::infinity(), 90 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (assets::knobFrameIndex (c.hero, c.p), c.frame) << (c.hero ? "hero " : "small ") << c.p;
}

TEST (KnobFrames, FrameImageIsTheNamedFrameOfItsStrip)
{
    EXPECT_TRUE (samePixels (assets::knobFrame (true, 0.5f), namedFrame ("knob_hero_", 45)));
    EXPECT_TRUE (samePixels (assets::knobFrame (false, 0.5f), namedFrame ("knob_small_", 30)));
    EXPECT_TRUE (samePixels (assets::knobFrame (false, 2.0f), namedFrame ("knob_small_", 60)));
    // Frame 46 is the neighbour of the right frame, and it must not match, so the comparison can
    // tell adjacent frames apart.
    EXPECT_FALSE (samePixels (assets::knobFrame (true, 0.5f), namedFrame ("knob_hero_", 46)));
}

TEST (KnobFrames, SlotsFillInOrderThenTheLeastRecentlyUsedGivesWay)
{
    StripCache<24> cache;

    // Frames 0, 3, ..., 69 are 24 distinct frames, enough to fill every slot exactly once.
    for (int frame = 0; frame < 24; ++frame)
        ASSERT_TRUE (cache.frame ("knob_hero_", frame * 3).isValid());

    for (int slot = 0; slot < 24; ++slot)
        EXPECT_EQ (cache.slots[(size_t) slot].frameIndex, slot * 3) << slot;

    // A hit refreshes its slot: frame 0 (slot 0) is now the most recent, so the
    // 25th distinct frame replaces slot 1 (frame 3), the least recently used.
    const auto hit = cache.frame ("knob_hero_", 0);
    // Equal pixel data pointers show that the hit returned the stored image rather than a new
    // decode.
    EXPECT_EQ (hit.getPixelData(), cache.slots[0].image.getPixelData()) << "a hit does not decode again";

    // Frame 90 is the 25th distinct frame, so it must take the slot of the least recently used
    // frame.
    cache.frame ("knob_hero_", 90);
    auto expected = frameIndices (cache);
    EXPECT_EQ (cache.slots[0].frameIndex, 0);
    EXPECT_EQ (cache.slots[1].frameIndex, 90);

    cache.frame ("knob_hero_", 90); // a hit: nothing moves
    EXPECT_EQ (frameIndices (cache), expected);

    // After slot 0 was refreshed and slot 1 reused, slot 2 (frame 6) is the oldest, so frame 1
    // replaces it. The count stays at 24.
    cache.frame ("knob_hero_", 1);
    EXPECT_EQ (cache.slots[2].frameIndex, 1) << "then the next oldest";
    EXPECT_EQ (cache.filledSlots(), 24);
}

TEST (KnobFrames, AMissingFrameGivesNoImageAndLeavesTheCacheAlone)
{
    StripCache<16> cache;
    cache.frame ("knob_small_", 10);
    cache.frame ("knob_small_", 20);
    const auto before = frameIndices (cache);
    // The lastUse values are kept so the test can show that failed lookups refresh no slot.
    const auto lastUses = std::make_pair (cache.slots[0].lastUse, cache.slots[1].lastUse);

    // Frame 61 is past the small strip's last frame (60), and 91 is past the hero strip's last
    // frame (90), so no resource exists for either.
    EXPECT_FALSE (cache.frame ("knob_small_", 61).isValid());
    EXPECT_FALSE (cache.frame ("knob_hero_", 91).isValid());

    EXPECT_EQ (frameIndices (cache), before);
    EXPECT_EQ (std::make_pair (cache.slots[0].lastUse, cache.slots[1].lastUse), lastUses);
    EXPECT_EQ (cache.filledSlots(), 2);
}

TEST (KnobFrames, SharedCachesLiveAsLongAsAKnobAndAreFreedWithTheLast)
{
    {
        const assets::KnobFrameCacheHandle probe;
        // A count of one means this probe is the only holder. Any other holder would skew every
        // count that follows.
        ASSERT_EQ (probe.getReferenceCount(), 1) << "no other test may keep knobs alive";
    }

    auto first = std::make_unique<sobrel::hw::HwKnobComponent> (true);
    auto second = std::make_unique<sobrel::hw::HwKnobComponent> (false);
    first->setBounds (0, 0, 120, 120);
    second->setBounds (0, 0, 80, 80);
    // Taking a snapshot paints the knob, which decodes one frame into the cache for its strip.
    first->createComponentSnapshot (first->getLocalBounds());
    second->createComponentSnapshot (second->getLocalBounds());

    {
        const assets::KnobFrameCacheHandle caches;
        // One filled slot in each cache shows that both knobs wrote into the same shared pair.
        EXPECT_EQ (caches->hero.filledSlots(), 1) << "both knobs use the one shared pair of caches";
        EXPECT_EQ (caches->small.filledSlots(), 1);
    }

    first.reset();
    {
        const assets::KnobFrameCacheHandle caches;
        EXPECT_EQ (caches->hero.filledSlots(), 1) << "kept while any knob lives";
    }

    second.reset();
    {
        // A handle made now starts a fresh, empty pair: the decoded frames went
        // with the last knob.
        const assets::KnobFrameCacheHandle caches;
        // A count of one here means this handle holds the only reference, so the pair it sees was
        // made fresh.
        EXPECT_EQ (caches.getReferenceCount(), 1);
        EXPECT_EQ (caches->hero.filledSlots(), 0);
        EXPECT_EQ (caches->small.filledSlots(), 0);
    }
}
