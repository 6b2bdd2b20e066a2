#pragma once

#include "toolkit/ui/Feel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace sobrel::editor
{
enum class ValueFormat
{
    percent,
    hertz,
    decibels
};

// One continuous parameter with its knob and value box: the texts, the unit
// the box shows and reads, and the feel both controls share.
struct ContinuousControl
{
    juce::String paramId;
    juce::String label;   // knob title, box caption and the readout's prefix
    ValueFormat format;   // the knob's readout
    juce::String suffix;  // the box's unit
    bool percent;         // the box shows and reads 0..1 as 0..100
    orlen5::ui::FeelSpec feel;
    juce::String tooltip; // the knob's
};

inline constexpr int numContinuousControls = 6;

// In value-box order: Blend, Resonance, Detect, Override Freq, Clip, Output.
const std::array<ContinuousControl, numContinuousControls>& continuousControls();

// Box indices in the order the knobs are wired: Blend, Resonance, Detect,
// Override Freq, Output, Clip.
inline constexpr std::array<int, numContinuousControls> knobWiringOrder { 0, 1, 2, 3, 5, 4 };

// The value box that shares the crossover with the screen's line.
inline constexpr int detectBoxIndex = 2;

std::function<juce::String (double)> knobFormatter (ValueFormat format);

// A box's tooltip: its knob's, then how to type a value.
juce::String valueBoxTooltip (const juce::String& knobTooltip);

// Texts of the panel's other controls.
struct ControlTexts
{
    juce::String tooltip;
    juce::String title;
    juce::String description;
    juce::String buttonText;
};

namespace texts
{
const ControlTexts& engage();
const ControlTexts& power();
const ControlTexts& presets();
const ControlTexts& solo();
const ControlTexts& chipStrip();
const ControlTexts& screen();
const ControlTexts& vuMeter();
const ControlTexts& options();
const ControlTexts& editor();
} // namespace texts
} // namespace sobrel::editor
