#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sobrel::editor
{
inline constexpr int designWidth = 1160;
inline constexpr int designHeight = 640;
inline constexpr int minimumWidth = 1000, minimumHeight = 552;
inline constexpr int maximumWidth = 1740, maximumHeight = 960;
inline constexpr double aspectRatio = 1160.0 / 640.0;

// Where every child of the editor goes for an editor of a given size: the
// 1160 x 640 design grid scaled by s = width / 1160, each coordinate rounded
// on its own.
struct EditorLayout
{
    float s = 1.0f;
    juce::Rectangle<int> screen;
    std::array<juce::Rectangle<int>, 6> valueBoxes; // in the screen's coordinates, box index order
    float valueBoxScale = 1.0f;                     // fonts and insets of the boxes
    juce::Rectangle<int> chipStrip, solo, presets, options, vuMeter;
    juce::Rectangle<int> blendKnob, resonanceKnob, detectKnob, overrideKnob, outputKnob, clipKnob;
    juce::Rectangle<int> engage, power, lamp;
    juce::Rectangle<int> noticeChipArea;            // the update notice's chip, bottom left
};

EditorLayout makeEditorLayout (int width, int height);
} // namespace sobrel::editor
