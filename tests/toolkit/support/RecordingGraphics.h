/*
 * Wraps a software renderer so every drawing call still paints into the target image and is also
 * appended to a list of records. Two parallel stacks, one of transforms and one of fill state,
 * follow saveState, restoreState and transparency layers. This lets each record capture the fill,
 * opacity, accumulated transform and nesting depth in force when it was made. Query helpers filter
 * the records by kind or by plain colour. Recording bundles an image, a context and a Graphics
 * with an optional scale, and expectNear compares rectangles field by field.
 */
#pragma once

// A graphics context that paints into an image like the real software
// renderer and also records every drawing call with the fill it used, the
// shape in the drawing code's own coordinates and the state it was made in.
// Tests check what a routine drew (colours, gradients, rectangles, sprites,
// text passes) and that it handed the context back unchanged.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orlen5::test
{
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    // One recorded call. Which fields mean anything depends on kind: image is set only for
    // drawImage, font and glyph only for drawGlyph, and layerOpacity only for beginLayer; the rest
    // keep their defaults.
    struct Op
    {
        enum class Kind { fillRect, fillPath, drawImage, drawLine, drawGlyph, beginLayer, endLayer };

        Kind kind = Kind::fillRect;
        juce::FillType fill;               // the fill current at the call
        float opacity = 1.0f;              // the context's opacity at the call
        juce::Path path;                   // the shape, untransformed (rectangles too)
        juce::AffineTransform transform;   // transform passed with the call
        juce::AffineTransform context;     // the context's own transform at the call
        juce::Image image;                 // drawImage
        juce::Font font;                   // drawGlyph
        int glyph = 0;
        float layerOpacity = 1.0f;         // beginLayer
        // Copied from depth() when the record is made. beginLayer records the depth before its own
        // push and endLayer the depth after its pop, so a matched pair carries the same number.
        int depth = 0;                     // saved states and layers open at the call

        // drawLine counts as a fill. Its path is a single open segment from start to end, so its
        // bounds() is the segment's box.
        bool isFill() const { return kind == Kind::fillRect || kind == Kind::fillPath || kind == Kind::drawLine; }

        // The shape in the drawing code's coordinates.
        juce::Rectangle<float> bounds() const { return path.getBoundsTransformed (transform); }

        // For a gradient fill this colour is not meaningful on its own, so check gradient() first,
        // as fillsOfColour does.
        juce::Colour colour() const { return fill.colour; }
        const juce::ColourGradient* gradient() const { return fill.gradient.get(); }
    };

    // The renderer paints into target, so the image must outlive this context. Both stacks start
    // with one base entry, so depth() starts at 0.
    explicit RecordingContext (const juce::Image& target)
        : renderer (std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (target)) {}

    // Kept in call order. Tests may read or clear this list directly.
    std::vector<Op> ops;

    // Saved states and transparency layers currently open.
    int depth() const noexcept { return (int) transforms.size() - 1; }
    // The accumulated transform from the drawing code's coordinates to the image, built by
    // setOrigin and addTransform. Each record's context field is a copy of it.
    juce::AffineTransform currentTransform() const { return transforms.back(); }
    juce::Rectangle<int> clipBounds() const { return renderer->getClipBounds(); }

    // Copies matching records in recorded order. A kind that was never drawn gives an empty
    // vector.
    std::vector<Op> opsOf (Op::Kind kind) const
    {
        std::vector<Op> out;

        for (const auto& op : ops)
            if (op.kind == kind)
                out.push_back (op);

        return out;
    }

    // Only fillRect, fillPath and drawLine records; images, glyphs and layer markers are left out.
    std::vector<Op> fills() const
    {
        std::vector<Op> out;

        for (const auto& op : ops)
            if (op.isFill())
                out.push_back (op);

        return out;
    }

    // Plain (not gradient) fills of exactly this colour.
    std::vector<Op> fillsOfColour (juce::Colour colour) const
    {
        std::vector<Op> out;

        // Colour equality is exact and includes alpha. Opacity set through setOpacity is stored
        // separately and is not compared here.
        for (const auto& op : fills())
            if (op.gradient() == nullptr && op.colour() == colour)
                out.push_back (op);

        return out;
    }

    // LowLevelGraphicsContext
    bool isVectorDevice() const override { return false; }

    // The offset is applied before the transform already in place, that is, in the drawing code's
    // local space. Example: after addTransform(scale 2), setOrigin({5,0}) moves later drawing 10
    // pixels in the image, because (0,0) becomes (5,0) and then (10,0).
    void setOrigin (juce::Point<int> o) override
    {
        transforms.back() = juce::AffineTransform::translation (o).followedBy (transforms.back());
        renderer->setOrigin (o);
    }

    // t acts first and the existing transform second, so the stored transform keeps mapping
    // drawing coordinates to the image as the renderer's own transform does.
    void addTransform (const juce::AffineTransform& t) override
    {
        transforms.back() = t.followedBy (transforms.back());
        renderer->addTransform (t);
    }

    float getPhysicalPixelScaleFactor() override { return renderer->getPhysicalPixelScaleFactor(); }

    // Clipping is not recorded. It passes straight through, so clip state lives only in the
    // renderer, which is where clipBounds() reads it from.
    bool clipToRectangle (const juce::Rectangle<int>& r) override          { return renderer->clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override  { return renderer->clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override     { renderer->excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { renderer->clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { renderer->clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override     { return renderer->clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override                    { return renderer->getClipBounds(); }
    bool isClipEmpty() const override                                      { return renderer->isClipEmpty(); }

    // Both stacks grow in step with the renderer's state, which is why depth() counts open saves
    // and layers together.
    void saveState() override
    {
        transforms.push_back (transforms.back());
        fills_.push_back (fills_.back());
        renderer->saveState();
    }

    // pop() keeps the bottom entry. An unmatched restoreState therefore leaves the base transform
    // and fill in place instead of emptying the stacks, and the call still reaches the renderer.
    void restoreState() override
    {
        pop();
        renderer->restoreState();
    }

    // The record is made before the push, so it carries the fill, transform and depth from outside
    // the layer.
    void beginTransparencyLayer (float opacity) override
    {
        Op op = make (Op::Kind::beginLayer);
        op.layerOpacity = opacity;
        ops.push_back (op);

        transforms.push_back (transforms.back());
        fills_.push_back (fills_.back());
        renderer->beginTransparencyLayer (opacity);
    }

    // Popping first makes the endLayer record show the state restored outside the layer, at the
    // same depth as its beginLayer.
    void endTransparencyLayer() override
    {
        pop();
        ops.push_back (make (Op::Kind::endLayer));
        renderer->endTransparencyLayer();
    }

    // Only the top FillState changes, so a fill set inside a saved state is dropped again by
    // restoreState.
    void setFill (const juce::FillType& f) override
    {
        fills_.back().fill = f;
        renderer->setFill (f);
    }

    void setOpacity (float o) override
    {
        fills_.back().opacity = o;
        renderer->setOpacity (o);
    }

    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { renderer->setInterpolationQuality (q); }

    // Both fillRect overloads store the rectangle as a path with an identity transform, so
    // bounds() returns it unchanged. The replace flag is not recorded.
    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        record (Op::Kind::fillRect, r.toFloat());
        renderer->fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        record (Op::Kind::fillRect, r);
        renderer->fillRect (r);
    }

    // One record per rectangle, all sharing the current state, even though the renderer receives
    // the whole list in one call.
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (const auto& r : list)
            record (Op::Kind::fillRect, r);

        renderer->fillRectList (list);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        Op op = make (Op::Kind::fillPath);
        op.path = p;
        op.transform = t;
        ops.push_back (op);
        renderer->fillPath (p, t);
    }

    // The path is the image's own pixel bounds, so bounds() gives where the image lands through t.
    // Example: a 20x10 image with translation(5,5) gives bounds (5,5,20,10). The context transform
    // is not included.
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override
    {
        Op op = make (Op::Kind::drawImage);
        op.image = i;
        op.path.addRectangle (i.getBounds().toFloat());
        op.transform = t;
        ops.push_back (op);
        renderer->drawImage (i, t);
    }

    void drawLine (const juce::Line<float>& l) override
    {
        Op op = make (Op::Kind::drawLine);
        op.path.startNewSubPath (l.getStart());
        op.path.lineTo (l.getEnd());
        ops.push_back (op);
        renderer->drawLine (l);
    }

    // Font changes are not recorded; drawGlyph reads the renderer's current font at the moment of
    // the call instead.
    void setFont (const juce::Font& f) override { renderer->setFont (f); }
    const juce::Font& getFont() override       { return renderer->getFont(); }

    // The path stays empty, so a glyph record's bounds() is an empty rectangle; font, glyph and
    // transform identify it instead.
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        Op op = make (Op::Kind::drawGlyph);
        op.font = renderer->getFont();
        op.glyph = glyphNumber;
        op.transform = t;
        ops.push_back (op);
        renderer->drawGlyph (glyphNumber, t);
    }

private:
    // The fill and opacity that saveState copies and restoreState drops, one entry per open state.
    struct FillState
    {
        juce::FillType fill;
        float opacity = 1.0f;
    };

    // Every record takes the top of both stacks, so it reflects any setFill, setOpacity and
    // transform made since the last save.
    Op make (Op::Kind kind) const
    {
        Op op;
        op.kind = kind;
        op.fill = fills_.back().fill;
        op.opacity = fills_.back().opacity;
        op.context = transforms.back();
        op.depth = depth();
        return op;
    }

    void record (Op::Kind kind, juce::Rectangle<float> r)
    {
        Op op = make (kind);
        op.path.addRectangle (r);
        ops.push_back (op);
    }

    void pop()
    {
        if (transforms.size() > 1)
        {
            transforms.pop_back();
            fills_.pop_back();
        }
    }

    // Does the actual painting; ops and the two stacks only observe.
    std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> renderer;
    // Each stack starts with one entry and is never popped below it, so back() is always valid and
    // depth() is the size minus one.
    std::vector<juce::AffineTransform> transforms { juce::AffineTransform() };
    std::vector<FillState> fills_ { FillState() };
};

// An image, a recording context on it and a Graphics to draw with.
struct Recording
{
    // The pixel size is the logical size times scale, rounded up and at least 1. For example,
    // 200x120 at scale 1.5 gives 300x180, and 10x10 at 0.05 gives ceil(0.5) = 1, so 1x1. The image
    // starts cleared.
    explicit Recording (int width = 200, int height = 120, float scale = 1.0f)
        : image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) width * scale)),
                 juce::jmax (1, (int) std::ceil ((float) height * scale)), true),
          context (image),
          g (context)
    {
        // The scale goes in through g, so it becomes part of the context's base transform and of
        // every record's context field, while depth() stays 0.
        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));
    }

    // Members are initialised in declaration order, and the order matters: context needs image,
    // and g needs context.
    juce::Image image;
    RecordingContext context;
    juce::Graphics g;
};
// A recorded rectangle matches an expected one within a tolerance on each of
// its four numbers.
inline void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 0.01f)
{
    // Each field is checked on its own, so every wrong field gives its own failure, and each
    // failure prints both rectangles.
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << actual.toString() << " vs " << expected.toString();
}
} // namespace orlen5::test
