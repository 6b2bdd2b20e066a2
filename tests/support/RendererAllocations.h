#pragma once

// A software renderer whose own allocations are kept apart. The framework's
// renderer allocates inside some of its calls (an edge table for every shape
// it fills, a region for every image it copies, a saved state per level of
// the state stack, a font per glyph when scaled) and nothing the caller does
// can avoid that. Painting through this context keeps those out of every
// RealtimeGuard's count and tallies them by call instead, so a guard round a
// paint counts only what the painting code allocates itself.

#include "tests/support/RealtimeGuard.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <type_traits>

namespace sobrel::test
{
class RendererWithAllocationsSetAside : public juce::LowLevelGraphicsContext
{
public:
    enum Call
    {
        inClipping, inStateStack, inFillRect, inFillRectList, inFillPath, inDrawImage, inDrawGlyph, inOther, numCalls
    };

    static constexpr const char* callNames[numCalls] = {
        "clipping", "state stack", "fillRect", "fillRectList", "fillPath", "drawImage", "drawGlyph", "other"
    };

    explicit RendererWithAllocationsSetAside (const juce::Image& image) : renderer (image) {}

    // What the renderer allocated in each kind of call since the last reset.
    const std::array<std::size_t, numCalls>& allocationsByCall() const noexcept { return tally; }
    std::size_t allocations() const noexcept
    {
        std::size_t total = 0;
        for (const auto n : tally)
            total += n;
        return total;
    }

    void resetTally() noexcept { tally.fill (0); }

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> p) override { apart (inOther, [&] { renderer.setOrigin (p); }); }
    void addTransform (const juce::AffineTransform& t) override { apart (inOther, [&] { renderer.addTransform (t); }); }
    float getPhysicalPixelScaleFactor() override { return renderer.getPhysicalPixelScaleFactor(); }

    bool clipToRectangle (const juce::Rectangle<int>& r) override { return apart (inClipping, [&] { return renderer.clipToRectangle (r); }); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return apart (inClipping, [&] { return renderer.clipToRectangleList (r); }); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { apart (inClipping, [&] { renderer.excludeClipRectangle (r); }); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { apart (inClipping, [&] { renderer.clipToPath (p, t); }); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { apart (inClipping, [&] { renderer.clipToImageAlpha (i, t); }); }

    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return apart (inClipping, [&] { return renderer.clipRegionIntersects (r); }); }
    juce::Rectangle<int> getClipBounds() const override { return renderer.getClipBounds(); }
    bool isClipEmpty() const override { return renderer.isClipEmpty(); }

    void saveState() override { apart (inStateStack, [&] { renderer.saveState(); }); }
    void restoreState() override { apart (inStateStack, [&] { renderer.restoreState(); }); }
    void beginTransparencyLayer (float opacity) override { apart (inStateStack, [&] { renderer.beginTransparencyLayer (opacity); }); }
    void endTransparencyLayer() override { apart (inStateStack, [&] { renderer.endTransparencyLayer(); }); }

    void setFill (const juce::FillType& f) override { apart (inOther, [&] { renderer.setFill (f); }); }
    void setOpacity (float o) override { apart (inOther, [&] { renderer.setOpacity (o); }); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { apart (inOther, [&] { renderer.setInterpolationQuality (q); }); }

    void fillAll() override { apart (inFillRect, [&] { renderer.fillAll(); }); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { apart (inFillRect, [&] { renderer.fillRect (r, replace); }); }
    void fillRect (const juce::Rectangle<float>& r) override { apart (inFillRect, [&] { renderer.fillRect (r); }); }
    void fillRectList (const juce::RectangleList<float>& r) override { apart (inFillRectList, [&] { renderer.fillRectList (r); }); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { apart (inFillPath, [&] { renderer.fillPath (p, t); }); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { apart (inDrawImage, [&] { renderer.drawImage (i, t); }); }
    void drawLine (const juce::Line<float>& l) override { apart (inOther, [&] { renderer.drawLine (l); }); }

    void setFont (const juce::Font& f) override { apart (inOther, [&] { renderer.setFont (f); }); }
    const juce::Font& getFont() override { return renderer.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { apart (inDrawGlyph, [&] { renderer.drawGlyph (glyph, t); }); }

private:
    template <typename Fn>
    std::invoke_result_t<Fn&> apart (Call call, Fn&& fn)
    {
        struct AddWhenDone
        {
            std::size_t& total;
            const RealtimeGuard& guard;
            ~AddWhenDone() { total += guard.allocations(); }
        };

        const RealtimeGuard::SetAside setAside;
        const RealtimeGuard guard;
        const AddWhenDone add { tally[(size_t) call], guard };
        return fn();
    }

    juce::LowLevelGraphicsSoftwareRenderer renderer;
    std::array<std::size_t, numCalls> tally {};
};
} // namespace sobrel::test
