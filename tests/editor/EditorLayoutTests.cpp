/*
 * Checks that makeEditorLayout turns a window size into whole-pixel bounds for every child of the
 * editor. The first test pins every rectangle, the six value boxes and the text scale at three
 * sizes: the smallest, the design size and the largest. The second test sweeps widths from 1000 to
 * 1735 at the design aspect ratio. It asks only that each knob stays square and centred within a
 * pixel of its design point times the scale, and that the box text scale stays within its limits.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

using sobrel::editor::makeEditorLayout;
using R = juce::Rectangle<int>;

namespace
{
// One row per size: everything a layout of width × height must produce, in the editor's own pixel
// coordinates.
struct Expected
{
    int width, height;
    R screen, chipStrip, solo, presets, options, vuMeter;
    R blend, resonance, detect, override, output, clip, engage, power, lamp;
    // Left edges of the six value boxes; the rest of each box comes from boxSize, so the boxes
    // differ only in x.
    std::array<int, 6> boxX;
    R boxSize; // y, width and height of every value box (x unused)
    // Not always the layout scale: at width 1000 the scale is 1000 / 1160 ≈ 0.862, yet the boxes
    // keep 0.95, the lower limit the second test checks.
    float boxScale;
    R noticeChip;
};

// The smallest, the design and the largest editor.
const Expected sizes[] = {
    { 1000, 552,
      { 78, 26, 845, 172 }, { 284, 210, 431, 34 }, { 733, 212, 52, 29 }, { 145, 212, 112, 29 },
      { 902, 216, 29, 22 }, { 397, 276, 190, 97 },
      { 71, 269, 203, 203 }, { 311, 411, 102, 102 }, { 441, 411, 102, 102 }, { 570, 411, 102, 102 },
      { 743, 260, 128, 128 }, { 761, 417, 91, 91 }, { 683, 434, 34, 55 }, { 922, 421, 34, 55 },
      { 916, 356, 46, 46 },
      { 5, 145, 284, 424, 564, 703 }, { 0, 3, 136, 38 }, 0.95f,
      { 15, 527, 112, 18 } },
    { 1160, 640,
      { 90, 30, 980, 200 }, { 330, 244, 500, 40 }, { 850, 246, 60, 34 }, { 168, 246, 130, 34 },
      { 1046, 250, 34, 26 }, { 460, 320, 220, 112 },
      { 82, 312, 236, 236 }, { 361, 477, 118, 118 }, { 511, 477, 118, 118 }, { 661, 477, 118, 118 },
      { 862, 302, 149, 149 }, { 883, 483, 105, 105 }, { 792, 504, 40, 64 }, { 1070, 488, 40, 64 },
      { 1063, 413, 54, 54 },
      { 6, 168, 330, 492, 654, 816 }, { 0, 4, 158, 44 }, 1.0f,
      { 18, 610, 130, 22 } },
    { 1740, 960,
      { 135, 45, 1470, 300 }, { 495, 366, 750, 60 }, { 1275, 369, 90, 51 }, { 252, 369, 195, 51 },
      { 1569, 375, 51, 39 }, { 690, 480, 330, 168 },
      { 123, 468, 353, 353 }, { 542, 716, 177, 177 }, { 767, 716, 177, 177 }, { 992, 716, 177, 177 },
      { 1292, 452, 223, 223 }, { 1325, 725, 158, 158 }, { 1188, 756, 60, 96 }, { 1605, 732, 60, 96 },
      { 1595, 620, 81, 81 },
      { 9, 252, 495, 738, 981, 1224 }, { 0, 6, 237, 66 }, 1.5f,
      { 27, 915, 195, 33 } },
};
} // namespace

TEST (EditorLayout, PlacesEveryChildOnTheScaledDesignGrid)
{
    // SCOPED_TRACE adds the row's width to any failure, since all three rows run through the same
    // expectations.
    for (const auto& e : sizes)
    {
        SCOPED_TRACE (e.width);
        const auto l = makeEditorLayout (e.width, e.height);
        // 1160 is the design width, so 1160 gives 1.0 and 1740 gives 1740 / 1160 = 1.5, matching
        // the third row.
        EXPECT_FLOAT_EQ (l.s, (float) e.width / 1160.0f);
        EXPECT_EQ (l.screen, e.screen);
        EXPECT_EQ (l.chipStrip, e.chipStrip);
        EXPECT_EQ (l.solo, e.solo);
        EXPECT_EQ (l.presets, e.presets);
        EXPECT_EQ (l.options, e.options);
        EXPECT_EQ (l.vuMeter, e.vuMeter);
        EXPECT_EQ (l.blendKnob, e.blend);
        EXPECT_EQ (l.resonanceKnob, e.resonance);
        EXPECT_EQ (l.detectKnob, e.detect);
        EXPECT_EQ (l.overrideKnob, e.override);
        EXPECT_EQ (l.outputKnob, e.output);
        EXPECT_EQ (l.clipKnob, e.clip);
        EXPECT_EQ (l.engage, e.engage);
        EXPECT_EQ (l.power, e.power);
        EXPECT_EQ (l.lamp, e.lamp);
        EXPECT_EQ (l.noticeChipArea, e.noticeChip);
        EXPECT_FLOAT_EQ (l.valueBoxScale, e.boxScale);

        // boxSize supplies y, width and height and boxX[i] the x; the streamed index names the
        // failing box.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ (l.valueBoxes[i], e.boxSize.withX (e.boxX[i])) << i;
    }
}

TEST (EditorLayout, KnobsStaySquareAndCentredOnTheirScalesAtEverySize)
{
    // Knob centres on the 1160 × 640 design grid, in the same order as knobs[] below; each is
    // scaled by l.s before comparing.
    const juce::Point<float> centres[] = { { 200, 430 }, { 420, 536 }, { 570, 536 }, { 720, 536 }, { 936, 376 }, { 936, 536 } };

    // Step 7 reaches 1735 and stops, since 1742 is past the limit, so 1740 itself is covered only
    // by the first test.
    for (int width = 1000; width <= 1740; width += 7)
    {
        // 1.8125 is 1160 / 640, the design aspect ratio; 1000 / 1.8125 ≈ 551.7 rounds to 552, the
        // height of the first row above.
        const auto l = makeEditorLayout (width, juce::roundToInt (width / 1.8125));
        const R knobs[] = { l.blendKnob, l.resonanceKnob, l.detectKnob, l.overrideKnob, l.outputKnob, l.clipKnob };

        for (size_t k = 0; k < 6; ++k)
        {
            // Width and height come from one scaled size, so a mismatch would mean they were
            // rounded separately.
            EXPECT_EQ (knobs[k].getWidth(), knobs[k].getHeight()) << width;
            // Each coordinate is rounded on its own: the centre is off by at most a pixel.
            EXPECT_NEAR (knobs[k].toFloat().getCentreX(), centres[k].x * l.s, 1.0f) << width;
            EXPECT_NEAR (knobs[k].toFloat().getCentreY(), centres[k].y * l.s, 1.0f) << width;
        }

        // The value boxes' text keeps between 0.95 and 2.5 of its design size.
        EXPECT_GE (l.valueBoxScale, 0.95f);
        EXPECT_LE (l.valueBoxScale, 2.5f);
    }
}
