/*
 * Checks the editor's table of continuous controls against fixed expectations: each row's
 * parameter id, label, value format, unit suffix and percent flag, the knob wiring order, the knob
 * feel settings against the processor's own parameter defaults, and the exact tooltip, title,
 * description and button texts of the other controls. The tests index the table by position, so
 * row order is part of what they pin down: value-box order puts Clip before Output, while the
 * knobs swap those two. A real processor is built only so each feel's default can be compared with
 * its parameter's default.
 */
#include "editor/ControlTexts.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sobrel::editor;
using Mode = orlen5::ui::FeelSpec::Mode;

namespace
{
// The special characters spelled out, so the expected texts below do not
// depend on how this file is encoded.
const juce::String emDash = juce::String::charToString ((juce::juce_wchar) 0x2014);
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);
const juce::String plusMinus = juce::String::charToString ((juce::juce_wchar) 0x00B1);
} // namespace

TEST (ControlTable, PairsEachParameterWithItsLabelUnitAndReadout)
{
    // One expected row; percent is true exactly where the suffix is "%", for the Blend, Resonance
    // and Clip rows.
    struct Expected
    {
        const char* id;
        const char* label;
        ValueFormat format;
        const char* suffix;
        bool percent;
    };

    // Value-box order: Clip comes before Output.
    const Expected expected[] = {
        { "blend", "BLEND", ValueFormat::percent, "%", true },
        { "resonance", "RESONANCE", ValueFormat::percent, "%", true },
        { "detect", "DETECT", ValueFormat::hertz, "Hz", false },
        { "overrideFreq", "OVERRIDE", ValueFormat::hertz, "Hz", false },
        { "clip", "CLIP", ValueFormat::percent, "%", true },
        { "output", "OUTPUT", ValueFormat::decibels, "dB", false },
    };

    const auto& table = continuousControls();

    // The loop runs to the table's size, so the expected array must hold at least as many rows as
    // the table, six here; SCOPED_TRACE tags each failure with the row index.
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (table[i].paramId, juce::String (expected[i].id));
        EXPECT_EQ (table[i].label, juce::String (expected[i].label));
        EXPECT_EQ (table[i].format, expected[i].format);
        EXPECT_EQ (table[i].suffix, juce::String (expected[i].suffix));
        EXPECT_EQ (table[i].percent, expected[i].percent);
    }

    // Knobs are wired Blend, Resonance, Detect, Override, Output, Clip.
    const char* wiring[] = { "blend", "resonance", "detect", "overrideFreq", "output", "clip" };

    // knobWiringOrder gives, for each knob position, the table row it is bound to; for the knobs
    // to come out in the wiring order, it must map positions 4 and 5 to rows 5 (output) and 4
    // (clip), and every other position to itself.
    for (size_t i = 0; i < knobWiringOrder.size(); ++i)
        EXPECT_EQ (table[(size_t) knobWiringOrder[i]].paramId, juce::String (wiring[i]));

    // detectBoxIndex must point at the Detect row, which is index 2 in table order.
    EXPECT_EQ (table[(size_t) detectBoxIndex].paramId, juce::String ("detect"));
}

TEST (ControlTable, FeelsMatchThePublishedTableAndTheParameterDefaults)
{
    // One expected feel; the fields every row shares (fine drag factor, detent width, snap target,
    // double-click reset) are checked as constants in the loop instead.
    struct Expected
    {
        Mode mode;
        double coarse, fine, anchor, detentStep, snapRadius, defaultValue;
    };

    // Ratio steps are frequency multipliers: semitone is the twelfth root of two and tenthSemitone
    // the 120th root, so one coarse step up from 440 Hz lands near 466.16 Hz.
    const double semitone = 1.0594630943592953, tenthSemitone = 1.0057929410678534;
    // Percent rows step 0.05 coarse and 0.01 fine on their 0 to 1 value; the two Hz rows step by
    // ratio about a 440 Hz anchor; only Output has detents, one every 1.0 dB, with a 0.35 snap
    // radius around 0.
    const Expected expected[] = {
        { Mode::linear, 0.05, 0.01, 0, 0, 0, 0.5 },
        { Mode::linear, 0.05, 0.01, 0, 0, 0, 0 },
        { Mode::ratio, semitone, tenthSemitone, 440, 0, 0, 350 },
        { Mode::ratio, semitone, tenthSemitone, 440, 0, 0, 55 },
        { Mode::linear, 0.05, 0.01, 0, 0, 0, 0 },
        { Mode::linear, 0.5, 0.1, 0, 1.0, 0.35, 0 },
    };

    // Built only to read parameter defaults; nothing in this test runs audio through it.
    SobrelAudioProcessor processor;
    const auto& table = continuousControls();

    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (table[i].paramId);
        const auto& f = table[i].feel;
        EXPECT_EQ (f.mode, expected[i].mode);
        EXPECT_DOUBLE_EQ (f.coarseStep, expected[i].coarse);
        EXPECT_DOUBLE_EQ (f.fineStep, expected[i].fine);
        EXPECT_DOUBLE_EQ (f.anchor, expected[i].anchor);
        EXPECT_DOUBLE_EQ (f.fineDragFactor, 0.1);
        EXPECT_DOUBLE_EQ (f.detentStep, expected[i].detentStep);
        EXPECT_DOUBLE_EQ (f.detentWidth, 0.15);
        EXPECT_DOUBLE_EQ (f.snapTarget, 0.0);
        EXPECT_DOUBLE_EQ (f.snapRadius, expected[i].snapRadius);
        EXPECT_TRUE (f.resetOnDoubleClick);
        EXPECT_DOUBLE_EQ (f.defaultValue, expected[i].defaultValue);

        // Double-click goes where the host's own reset goes.
        auto* p = processor.parameters.getParameter (table[i].paramId);
        ASSERT_NE (p, nullptr);
        // getDefaultValue is normalised, so convertFrom0to1 turns it back into the plain value the
        // feel stores, for example 350 Hz for Detect; the comparison is in float because the
        // parameter works in float.
        EXPECT_FLOAT_EQ ((float) f.defaultValue, p->convertFrom0to1 (p->getDefaultValue()));
    }
}

TEST (ControlTable, KnobTooltipsReadAsWrittenWithTheirDashesAndSigns)
{
    // Compared whole, so spacing, the dashes and the plus-minus sign must match exactly.
    const juce::String expected[] = {
        "Blend " + emDash + " sums the in-phase sub into the untouched dry signal; 100 % sits the sub at level with "
        "the dry low end. Volume, never compression. Wheel = 5 % steps, Shift = fine, double-click resets to 50 %.",
        "Resonance " + emDash + " tuned bloom at the generated fundamental; harmonics join above half dial for "
        "small-speaker reach. 0" + enDash + " 100 %. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.",
        // A note above the tracker's range gets no sub at all.
        "Detect " + emDash + " the crossover under which Sobrel listens, 100" + enDash + " 500 Hz. It follows "
        "fundamentals up to about 385 Hz; a note above that gets no sub. Drag the screen line or this knob. "
        "Wheel = semitone steps, Shift = fine, double-click resets to 350 Hz.",
        "Override " + emDash + " the forced fundamental when ENGAGE is on, for hunting material. 20" + enDash
        + " 120 Hz. Wheel = semitone steps, Shift = fine, double-click resets to 55 Hz.",
        "Clip " + emDash + " soft clip on the summed output; 0 % is a true bypass, 100 % is full soft clipping. "
        "Zero latency. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.",
        "Output " + emDash + " trim after the clip stage. " + plusMinus + "12 dB. Wheel = 0.5 dB steps, drags detent "
        "on whole dB, Shift = fine, double-click resets to 0 dB.",
    };

    const auto& table = continuousControls();

    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table[i].tooltip, expected[i]);
        // valueBoxTooltip must append the typing hint after a single space, leaving the knob's
        // text unchanged in front of it.
        EXPECT_EQ (valueBoxTooltip (table[i].tooltip),
                   expected[i] + " Click the value or press Enter to type an exact value; Escape cancels.");
    }

    // Row 2 is Detect.
    EXPECT_FALSE (table[2].tooltip.contains ("octave"));
}

TEST (ControlTable, OtherControlsCarryTheirTooltipsTitlesAndCaptions)
{
    // One control's texts; an empty string means the control carries none of that text.
    struct Expected
    {
        const ControlTexts& texts;
        juce::String tooltip;
        const char* title;
        const char* description;
        const char* buttonText;
    };

    const Expected expected[] = {
        { texts::engage(), "Engage " + emDash + " switches the tracker to the OVERRIDE dial instead of auto-detect.",
          "Engage manual override", "", "" },
        { texts::power(), "Power " + emDash + " true bypass, click-free. Off passes the input through untouched.",
          "Power (true bypass)", "", "" },
        { texts::presets(), "Presets " + emDash + " 32 factory starting points, tagged by source, and your own saved "
                            "presets (save, rename and delete from this menu); your settings live in the DAW session.",
          "Presets", "", "PRESETS" },
        { texts::solo(), "Sub solo " + emDash + " audition only what Sobrel generated, at its blended level.",
          "Solo the generated sub", "", "SOLO" },
        { texts::chipStrip(), "Located subharmonics " + emDash + " chips light as fundamentals lock; click one of the "
                              "first three to mute that generator slot. The last three are reserved: no generator runs "
                              "behind them, so they stay dark and do not toggle. Focus the row, use Left/Right to "
                              "select a slot and Space/Enter to toggle it.",
          "", "", "" },
        { texts::screen(), "The screen " + emDash + " input spectrum with the generated sub drawn brightest; drag the "
                           "DETECT line to move the crossover, Shift makes the drag fine; wheel or arrows use semitone "
                           "steps, Shift uses 10 cents. Double-click it for 350 Hz. Click any value above to type it.",
          "", "", "" },
        { texts::vuMeter(), "VU " + emDash + " the blended sub contribution, needle ballistics.", "", "", "" },
        { texts::options(), "Options " + emDash + " tooltips and the keyboard shortcut guide.", "Options",
          "Tooltips and the keyboard shortcut guide", "" },
        { texts::editor(), "", "Tessal Sobrel", "Subharmonic synthesizer: phase-locked sub you can see and trust", "" },
    };

    for (const auto& e : expected)
    {
        // The screen, chip strip and VU rows have empty titles, so in those rows a failure is told
        // apart only by the texts it reports.
        SCOPED_TRACE (e.title);
        EXPECT_EQ (e.texts.tooltip, e.tooltip);
        EXPECT_EQ (e.texts.title, juce::String (e.title));
        EXPECT_EQ (e.texts.description, juce::String (e.description));
        EXPECT_EQ (e.texts.buttonText, juce::String (e.buttonText));
    }
}
