#pragma once

// What a host's window shows of the spectrum screen: repainted area by area
// as the screen asks, and checked against a fresh paint of what the screen
// should show at that moment, so that a repaint never asked for shows as a
// difference. Also the editor opened at a width, so the screen is laid out and
// carries its value boxes exactly as in use.

#include "editor/PluginEditor.h"
#include "editor/hw/HwScreenComponent.h"
#include "tests/support/RepaintRecorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace sobrel::test
{
// A whole fresh paint of what the screen should show now (not of the picture
// it last asked the window for), its value boxes included.
inline juce::Image freshPaintOfTheMoment (hw::HwScreenComponent& screen, float scale, juce::Point<int> origin = {})
{
    screen.setPaintsTheMoment (true);
    auto image = freshPaint (screen, scale, origin);
    screen.setPaintsTheMoment (false);
    return image;
}

// What a window shows, repainted area by area as the screen asks. Where the
// framework's renderer cuts a shape at the edge of a rectangle being
// repainted it may round the edge pixels' coverage differently (a shape going
// on past the right edge keeps 255/256 of the last column), so there, and only
// there, a repainted pixel may be a unit or so off what a paint of the whole
// screen gives it.
class WindowPicture
{
public:
    WindowPicture (hw::HwScreenComponent& s, float scale, juce::Point<int> position)
        : screen (s), pixelScale (scale), origin (position), shown (freshPaint (s, scale, position)),
          atCut ((size_t) (shown.getWidth() * shown.getHeight()), false)
    {
    }

    void repaint (const juce::RectangleList<int>& area)
    {
        const auto physical = physicalArea (area, pixelScale, shown.getBounds(), origin);
        repaintArea (screen, shown, pixelScale, area, origin);

        if (physical.isEmpty())
            return;

        for (const auto& r : physical)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    atCut[(size_t) (y * shown.getWidth() + x)] = x == r.getX() || x == r.getRight() - 1
                                                               || y == r.getY() || y == r.getBottom() - 1;
    }

    struct Comparison
    {
        int elsewhere = 0;    // pixels that differ away from the cuts
        int largestAtCut = 0; // largest channel difference at a cut
    };

    // Against what the screen should show now.
    Comparison compareWithTheMoment() const { return compareWith (paintOfTheMoment()); }

    juce::Image paintOfTheMoment() const { return freshPaintOfTheMoment (screen, pixelScale, origin); }

    const juce::Image& image() const noexcept { return shown; }

    // Against a whole paint made earlier, of the same size.
    Comparison compareWith (const juce::Image& expected) const
    {
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
        Comparison c;

        for (int y = 0; y < a.height; ++y)
        {
            // Both are software images of the same format: compare the stored pixels.
            const auto* rowA = reinterpret_cast<const juce::uint32*> (a.getLinePointer (y));
            const auto* rowB = reinterpret_cast<const juce::uint32*> (b.getLinePointer (y));

            if (std::memcmp (rowA, rowB, (size_t) a.width * sizeof (juce::uint32)) == 0)
                continue;

            for (int x = 0; x < a.width; ++x)
            {
                const auto pa = rowA[x], pb = rowB[x];

                if (pa == pb)
                    continue;

                if (! atCut[(size_t) (y * a.width + x)])
                {
                    ++c.elsewhere;
                    continue;
                }

                for (int shift = 0; shift < 32; shift += 8)
                    c.largestAtCut = std::max (c.largestAtCut, std::abs ((int) ((pa >> shift) & 0xff) - (int) ((pb >> shift) & 0xff)));
            }
        }

        return c;
    }

private:
    hw::HwScreenComponent& screen;
    float pixelScale;
    juce::Point<int> origin;
    juce::Image shown;
    std::vector<bool> atCut; // last repainted at the edge of a repainted rectangle
};

// The editor at a width, at the plug-in's proportions.
struct OpenEditor
{
    SobrelAudioProcessor processor;
    std::unique_ptr<SobrelAudioProcessorEditor> editor;

    explicit OpenEditor (int width)
    {
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<SobrelAudioProcessorEditor> (processor);
        editor->setSize (width, juce::roundToInt ((float) width / 1.8125f));
    }

    ~OpenEditor()
    {
        editor.reset();
        processor.releaseResources();
    }

    hw::HwScreenComponent& screen() { return editor->screen; }
};
} // namespace sobrel::test
