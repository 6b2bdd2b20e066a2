/*
 * Places every child of the editor for a given size by scaling fixed rectangles on the design
 * grid. Only the width sets the scale; the height is used only to pin the notice chip to the
 * bottom edge.
 */
#include "editor/EditorLayout.h"

namespace sobrel::editor
{
EditorLayout makeEditorLayout (int width, int height)
{
    EditorLayout l;
    // Example: width 1000 gives s ≈ 0.862, so the screen (90, 30, 980, 200) becomes (78, 26, 845,
    // 172).
    const float s = (float) width / (float) designWidth;
    l.s = s;

    const auto r = [s] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> (juce::roundToInt (x * s), juce::roundToInt (y * s),
                                     juce::roundToInt (w * s), juce::roundToInt (h * s));
    };

    l.screen = r (90, 30, 980, 200);

    // Boxes start every 162 units and are 158 wide, which leaves 4-unit gaps. Box 5 starts at 816
    // and ends at 974, inside the 980-wide screen.
    for (int i = 0; i < 6; ++i)
        l.valueBoxes[(size_t) i] = r (6.0f + 162.0f * (float) i, 4, 158, 44);

    // The boxes' text stays readable on the smallest editor and stops growing
    // well before the largest.
    l.valueBoxScale = juce::jmin (juce::jmax (s, 0.95f), 2.5f);

    l.chipStrip = r (330, 244, 500, 40);
    l.solo = r (850, 246, 60, 34);
    l.presets = r (168, 246, 130, 34);
    l.options = r (1046, 250, 34, 26);
    l.vuMeter = r (460, 320, 220, 112);

    l.blendKnob = r (82.2f, 312.2f, 235.6f, 235.6f);
    l.resonanceKnob = r (361.1f, 477.1f, 117.8f, 117.8f);
    l.detectKnob = r (511.1f, 477.1f, 117.8f, 117.8f);
    l.overrideKnob = r (661.1f, 477.1f, 117.8f, 117.8f);
    l.outputKnob = r (861.6f, 301.6f, 148.8f, 148.8f);
    l.clipKnob = r (883.3f, 483.3f, 105.4f, 105.4f);

    l.engage = r (792, 504, 40, 64);
    l.power = r (1070, 488, 40, 64);

    // Truncated, not rounded, giving a square of side m centred on (1090, 440) scaled. At s = 1 it
    // is (1063, 413, 54, 54).
    const int m = (int) (54.0f * s);
    l.lamp = { (int) (1090.0f * s) - m / 2, (int) (440.0f * s) - m / 2, m, m };

    // Measured up from the actual height: at 1160 x 640 its top is at 610.
    l.noticeChipArea = { (int) (18.0f * s), height - (int) (30.0f * s), (int) (130.0f * s), (int) (22.0f * s) };
    return l;
}
} // namespace sobrel::editor
