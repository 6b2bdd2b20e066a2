/*
 * Holds the texts and feel of the panel's controls: a six-entry table of the continuous
 * parameters, a readout formatter per value format, the value box tooltip built from a knob's, and
 * one record for each of the other controls. Every table and record is a function-local static,
 * built on first call and returned by reference, so callers may keep the reference for as long as
 * they like.
 */
#include "editor/ControlTexts.h"

#include "editor/ValueTexts.h"
#include "editor/hw/HwScreenComponent.h"
#include "processor/ParameterIds.h"

namespace sobrel::editor
{
namespace
{
using Feel = orlen5::ui::FeelSpec;

// The texts contain characters outside ASCII, such as dashes and ±, so they are decoded as UTF-8.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// Five percent steps, one percent fine.
Feel unitFeel (double defaultValue)
{
    // Steps are in the parameter's own units: on a 0..1 parameter, 0.05 is 5 % and 0.01 is 1 %,
    // matching the tooltips of Blend, Resonance and Clip.
    Feel f;
    f.mode = Feel::Mode::linear;
    f.coarseStep = 0.05;
    f.fineStep = 0.01;
    f.anchor = 0.0;
    f.fineDragFactor = 0.1;
    f.detentStep = 0.0;
    f.detentWidth = 0.15;
    f.snapTarget = 0.0;
    f.snapRadius = 0.0;
    f.resetOnDoubleClick = true;
    f.defaultValue = defaultValue;
    return f;
}

// Override turns like Detect and its line on the screen (semitones counted
// from 440 Hz, a tenth of a semitone fine), resting at its own default.
Feel overrideFeel()
{
    // Starts from Detect's feel so both step alike, and changes only the value a double-click
    // resets to.
    auto f = hw::detectFeel();
    f.defaultValue = 55.0;
    return f;
}

// Half-decibel steps, detents on whole decibels, a pull towards 0 dB.
Feel trimFeel()
{
    // Built on unitFeel, so it keeps a default of 0 and the same fine drag factor. In decibels the
    // steps become 0.5 and 0.1, detents fall every 1.0, and the snap targets 0 with a radius of
    // 0.35.
    auto f = unitFeel (0.0);
    f.coarseStep = 0.5;
    f.fineStep = 0.1;
    f.detentStep = 1.0;
    f.snapTarget = 0.0;
    f.snapRadius = 0.35;
    return f;
}
} // namespace

const std::array<ContinuousControl, numContinuousControls>& continuousControls()
{
    // The order is the value boxes' order, and the header's knobWiringOrder and detectBoxIndex
    // index into it: Detect at 2, Clip at 4, Output at 5. Reordering entries breaks both. The
    // percent flag is set only for the three 0..1 parameters; for Blend, the 0.5 default is the 50
    // % its tooltip promises on double-click.
    static const std::array<ContinuousControl, numContinuousControls> table {
        ContinuousControl {
            ids::blend, "BLEND", ValueFormat::percent, "%", true, unitFeel (0.5),
            utf8 ("Blend — sums the in-phase sub into the untouched dry signal; 100 % sits the sub at level with the "
                  "dry low end. Volume, never compression. Wheel = 5 % steps, Shift = fine, double-click resets to 50 %.") },
        ContinuousControl {
            ids::resonance, "RESONANCE", ValueFormat::percent, "%", true, unitFeel (0.0),
            utf8 ("Resonance — tuned bloom at the generated fundamental; harmonics join above half dial for "
                  "small-speaker reach. 0– 100 %. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.") },
        ContinuousControl {
            ids::detect, "DETECT", ValueFormat::hertz, "Hz", false, hw::detectFeel(),
            // The tracker gives a note above its range no sub at all, so the
            // tooltip says that rather than promising a sub two octaves down.
            utf8 ("Detect — the crossover under which Sobrel listens, 100– 500 Hz. It follows fundamentals up to "
                  "about 385 Hz; a note above that gets no sub. Drag the screen line or this knob. "
                  "Wheel = semitone steps, Shift = fine, double-click resets to 350 Hz.") },
        ContinuousControl {
            ids::overrideFreq, "OVERRIDE", ValueFormat::hertz, "Hz", false, overrideFeel(),
            utf8 ("Override — the forced fundamental when ENGAGE is on, for hunting material. 20– 120 Hz. "
                  "Wheel = semitone steps, Shift = fine, double-click resets to 55 Hz.") },
        ContinuousControl {
            ids::clip, "CLIP", ValueFormat::percent, "%", true, unitFeel (0.0),
            utf8 ("Clip — soft clip on the summed output; 0 % is a true bypass, 100 % is full soft clipping. "
                  "Zero latency. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.") },
        ContinuousControl {
            ids::output, "OUTPUT", ValueFormat::decibels, "dB", false, trimFeel(),
            utf8 ("Output — trim after the clip stage. ±12 dB. Wheel = 0.5 dB steps, drags detent on whole dB, "
                  "Shift = fine, double-click resets to 0 dB.") },
    };

    return table;
}

std::function<juce::String (double)> knobFormatter (ValueFormat format)
{
    // Every enumerator returns inside the switch. The trailing return covers only a value outside
    // the three, such as one cast from an integer, and falls back to percent.
    switch (format)
    {
        case ValueFormat::percent:  return formatPercent;
        case ValueFormat::hertz:    return formatHertz;
        case ValueFormat::decibels: return formatDecibels;
    }

    return formatPercent;
}

juce::String valueBoxTooltip (const juce::String& knobTooltip)
{
    // Every knob tooltip ends with a full stop, so the leading space starts a new sentence.
    return knobTooltip + " Click the value or press Enter to type an exact value; Escape cancels.";
}

namespace texts
{
const ControlTexts& engage()
{
    // Fields fill in declaration order: tooltip, title, description, button text. An empty brace
    // leaves that text empty.
    static const ControlTexts t { utf8 ("Engage — switches the tracker to the OVERRIDE dial instead of auto-detect."),
                                  "Engage manual override", {}, {} };
    return t;
}

const ControlTexts& power()
{
    static const ControlTexts t { utf8 ("Power — true bypass, click-free. Off passes the input through untouched."),
                                  "Power (true bypass)", {}, {} };
    return t;
}

const ControlTexts& presets()
{
    // Of the records here, only Presets and Solo set a button text; Engage, Power and the rest
    // leave it empty.
    static const ControlTexts t { utf8 ("Presets — 32 factory starting points, tagged by source, and your own saved "
                                        "presets (save, rename and delete from this menu); your settings live in the "
                                        "DAW session."),
                                  "Presets", {}, "PRESETS" };
    return t;
}

const ControlTexts& solo()
{
    static const ControlTexts t { utf8 ("Sub solo — audition only what Sobrel generated, at its blended level."),
                                  "Solo the generated sub", {}, "SOLO" };
    return t;
}

const ControlTexts& chipStrip()
{
    // Only a tooltip is set: the strip has no title, description or button text.
    static const ControlTexts t { utf8 ("Located subharmonics — chips light as fundamentals lock; click one of the "
                                        "first three to mute that generator slot. The last three are reserved: no "
                                        "generator runs behind them, so they stay dark and do not toggle. Focus the "
                                        "row, use Left/Right to select a slot and Space/Enter to toggle it."),
                                  {}, {}, {} };
    return t;
}

const ControlTexts& screen()
{
    static const ControlTexts t { utf8 ("The screen — input spectrum with the generated sub drawn brightest; drag the "
                                        "DETECT line to move the crossover, Shift makes the drag fine; wheel or arrows "
                                        "use semitone steps, Shift uses 10 cents. Double-click it for 350 Hz. Click "
                                        "any value above to type it."),
                                  {}, {}, {} };
    return t;
}

const ControlTexts& vuMeter()
{
    static const ControlTexts t { utf8 ("VU — the blended sub contribution, needle ballistics."), {}, {}, {} };
    return t;
}

const ControlTexts& options()
{
    static const ControlTexts t { utf8 ("Options — tooltips and the keyboard shortcut guide."),
                                  "Options", "Tooltips and the keyboard shortcut guide", {} };
    return t;
}

const ControlTexts& editor()
{
    // The editor itself has no tooltip; its title and description are the only texts set.
    static const ControlTexts t { {}, "Tessal Sobrel",
                                  "Subharmonic synthesizer: phase-locked sub you can see and trust", {} };
    return t;
}
} // namespace texts
} // namespace sobrel::editor
