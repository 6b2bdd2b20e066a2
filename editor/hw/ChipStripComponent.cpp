/*
 * Draws six cells and lets the first three, the operable chips, be switched by their on/off
 * parameters. A timer calls poll every pollIntervalMs; poll reads each slot's state and frequency
 * from shared atomics, keeps a locked frequency for holdMs after it was last seen, and folds
 * states, whole hertz, hold flags and switches into a signature, repainting only when it changes.
 * paint shows each cell as its locked frequency, a faded held frequency, MUTE, READY or the
 * no-value dash. A click toggles a chip only when press and release land on it without leaving;
 * Return or Space toggles the focused chip, and the arrows move focus among the three.
 */
#include "editor/hw/ChipStripComponent.h"

#include "editor/hw/FocusRing.h"
#include "editor/hw/ScreenTexts.h"
#include "processor/PluginProcessor.h"
#include "toolkit/glass/BrandFont.h"
#include "toolkit/ui/HostModifiers.h"

#include <cmath>

namespace sobrel::hw
{
namespace
{
// Cells 3 to 5 are drawn but never polled, hit-tested or focused.
constexpr int operableChips = 3;
constexpr int lockedState = 2;

juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

// Maps chips 1..ids::numChips to zero-based entries; an id with no parameter leaves a null entry,
// which isChipOn reads as off and toggleChip ignores.
ChipStripComponent::ChipParameters chipParametersOf (SobrelAudioProcessor& processor)
{
    ChipStripComponent::ChipParameters params {};

    for (int n = 1; n <= ids::numChips; ++n)
        params[(size_t) (n - 1)] = processor.parameters.getParameter (ids::chip (n));

    return params;
}

// A frequency's whole-hertz part for the change signature; anything that is
// not a plain number counts as 0 rather than overflowing the conversion.
juce::int64 wholeHertz (float hz)
{
    // 55.7 Hz gives 55, 3e9 is clamped to 1e9, and NaN or infinity gives 0.
    return std::isfinite (hz) ? (juce::int64) std::trunc (juce::jlimit (-1.0e9f, 1.0e9f, hz)) : 0;
}
} // namespace

ChipStripComponent::ChipStripComponent (SobrelAudioProcessor& processor)
    : ChipStripComponent (processor.slotSubHz, processor.slotState, chipParametersOf (processor))
{
}

// The slot arrays are kept by address and must outlive the strip; polling starts at once, before
// the strip is shown.
ChipStripComponent::ChipStripComponent (const SlotHz& slotSubHz, const SlotStates& slotState, const ChipParameters& params)
    : slotSubHzSource (&slotSubHz), slotStateSource (&slotState), chipParams (params)
{
    setName ("Subharmonic generator slots");
    setWantsKeyboardFocus (true);
    startTimer (pollIntervalMs);
}

ChipStripComponent::~ChipStripComponent()
{
    stopTimer();
}

void ChipStripComponent::timerCallback()
{
    poll();
}

bool ChipStripComponent::isHeld (int slot, juce::uint32 now) const
{
    // The uint32 subtraction wraps, so the age stays right across a clock wrap: heldSince
    // 0xFFFFFFF0 and now 0x10 give 32 ms. A heldHz not above zero is never held.
    const auto k = (size_t) slot;
    return heldHz[k] > 0.0f && (juce::uint32) (now - heldSinceMs[k]) < holdMs;
}

bool ChipStripComponent::isChipOn (int chip) const
{
    const auto* p = chipParams[(size_t) chip];
    return p != nullptr && p->getValue() > 0.5f;
}

bool ChipStripComponent::poll()
{
    const auto now = clock();

    // Wrapping unsigned arithmetic; only equality of signatures matters.
    juce::uint64 signature = 0;

    for (size_t k = 0; k < (size_t) operableChips; ++k)
    {
        const auto state = (*slotStateSource)[k].load (std::memory_order_relaxed);
        const auto hz = (*slotSubHzSource)[k].load (std::memory_order_relaxed);

        // Each pass that sees the slot locked restarts its hold, so the hold runs holdMs from the
        // last locked pass.
        if (state == lockedState && hz > 0.0f)
        {
            heldHz[k] = hz;
            heldSinceMs[k] = now;
        }

        // From signature 0, a slot with state 2, 55.7 Hz and held folds to (0 * 131 + 14 + 55) * 5
        // + 1 = 346.
        signature = (signature * 131u + (juce::uint64) (7 * (juce::int64) state + wholeHertz (hz))) * 5u
                  + (isHeld ((int) k, now) ? 1u : 0u);
    }

    // The switch bits go in last, so a switch change with no slot change still repaints.
    for (int chip = 0; chip < operableChips; ++chip)
        signature = signature * 3u + (isChipOn (chip) ? 1u : 0u);

    const auto asSigned = (juce::int64) signature;

    // Returns whether it repainted.
    if (asSigned == lastSignature)
        return false;

    lastSignature = asSigned;
    repaint();
    return true;
}

juce::Rectangle<float> ChipStripComponent::chipBounds (int chip) const
{
    // With width 614, cell is 100: chip 0 spans x 9 to 105 and chip 5 ends at 605, leaving 9
    // pixels at each side and 4 between cells.
    const auto cell = ((float) getWidth() - 14.0f) / 6.0f;
    return { 9.0f + (float) chip * cell, 5.0f, cell - 4.0f, (float) getHeight() - 10.0f };
}

int ChipStripComponent::chipAt (juce::Point<float> p) const
{
    for (int chip = 0; chip < operableChips; ++chip)
    {
        const auto r = chipBounds (chip);

        // Right and bottom edges are excluded, so gaps and margins hit no chip; a point over cells
        // 3 to 5 gives -1.
        if (p.x >= r.getX() && p.x < r.getRight() && p.y >= 5.0f && p.y < (float) getHeight() - 5.0f)
            return chip;
    }

    return -1;
}

void ChipStripComponent::toggleChip (int chip)
{
    auto* p = chipParams[(size_t) chip];

    if (p == nullptr)
        return;

    // One begin, set and end, so the host records the flip as a single change.
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
    p->endChangeGesture();
}

void ChipStripComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> body { 0.0f, 0.0f, W, H };

    g.setColour (juce::Colour (0xFF0F1012));
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (black (0x8C));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f) }, 4.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (black (0x80), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 0.22f * H, false));
    g.fillRoundedRectangle (body, 4.0f);

    const auto now = clock();
    const auto amber = juce::Colour (0xFFFFC98F);
    const auto label = juce::Colour (0xFFAB9B85);

    for (int i = 0; i < 6; ++i)
    {
        const auto R = chipBounds (i);
        const auto w = R.getWidth(), h = R.getHeight();
        const bool operable = i < operableChips;
        // Cells past the operable three have no parameter or slot: they count as on, unlocked and
        // not held, and end in the dash.
        const bool on = operable ? isChipOn (i) : true;
        const bool locked = operable && (*slotStateSource)[(size_t) i].load (std::memory_order_relaxed) == lockedState;
        const bool held = operable && isHeld (i, now);

        // The cell: a dark recess with a shade at its top and a lit lower lip.
        g.setColour (juce::Colour (0xFF050607));
        g.fillRoundedRectangle (R, 2.0f);
        g.setColour (black (0x70));
        g.drawRoundedRectangle ({ R.getX() + 0.5f, 5.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 2.0f, 1.0f);
        g.setGradientFill (juce::ColourGradient (black (0x66), 0.0f, R.getY(), juce::Colours::transparentBlack, 0.0f, R.getY() + 0.22f * h, false));
        g.fillRoundedRectangle (R, 2.0f);
        g.setColour (white (0x21));
        g.fillRect (juce::Rectangle<float> (R.getX() + 2.0f, R.getBottom(), w - 4.0f, 1.0f));

        // Locked wins over held; an off chip shows MUTE even while its slot is locked.
        if (on && locked)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x38FFB36B), R.getCentreX(), R.getBottom() - 2.0f,
                                                     juce::Colour (0x0DFFB36B), R.getCentreX(), R.getY(), false));
            g.fillRoundedRectangle (R, 2.0f);
            g.setColour (amber);
            g.setFont (orlen5::brandFont (0.52f * h, true));
            g.drawText (panelHertzText ((*slotSubHzSource)[(size_t) i].load (std::memory_order_relaxed)), R, juce::Justification::centred, true);
        }
        else if (on && held)
        {
            g.setColour (amber.withAlpha ((juce::uint8) 0x73));
            g.setFont (orlen5::brandFont (0.52f * h, true));
            g.drawText (panelHertzText (heldHz[(size_t) i]), R, juce::Justification::centred, true);
        }
        else
        {
            g.setFont (orlen5::brandFont (juce::jmax (0.4f * h, 9.5f), false));

            if (! on)
            {
                g.setColour (label.withAlpha ((juce::uint8) 0x6B));
                g.drawText ("MUTE", R, juce::Justification::centred, true);
            }
            else
            {
                g.setColour (label.withAlpha ((juce::uint8) 0x99));
                g.drawText (operable ? juce::String ("READY") : noValueText(), R, juce::Justification::centred, true);
            }
        }

        g.setColour (black (0x99));
        g.drawRoundedRectangle (R, 2.0f, 1.0f);
        g.setColour (white (0x1F));
        g.fillRect (juce::Rectangle<float> (R.getX() + 2.0f, R.getBottom(), w - 4.0f, 1.0f));

        // showFocusRing is turned on by any key press and off by a mouse press, through
        // setFocusRing, and cleared when focus is lost.
        if (showFocusRing && hasKeyboardFocus (false) && i == focusedChip)
        {
            g.setColour (focusRingColour);
            g.drawRoundedRectangle ({ R.getX() + 0.5f, 5.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 2.0f, 1.0f);
        }
    }
}

void ChipStripComponent::mouseDown (const juce::MouseEvent& e)
{
    setFocusRing (false);

    // Only a plain left press arms a chip; any other press, or one between cells, stores -1 and
    // leaves focus alone.
    const auto chip = orlen5::ui::isPlainLeftPress (e.mods) ? chipAt (e.position) : -1;
    armedChip = chip;

    if (chip < 0)
        return;

    focusedChip = chip;

    // Focus can only move to a strip that is on screen.
    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

void ChipStripComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Leaving the armed chip disarms it for good: coming back does not re-arm.
    if (chipAt (e.position) != armedChip)
        armedChip = -1;
}

void ChipStripComponent::mouseUp (const juce::MouseEvent& e)
{
    const auto chip = armedChip;
    armedChip = -1;

    if (chip < 0 || chipAt (e.position) != chip || e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;

    // Guards the repaint in case the parameter change destroys the strip.
    juce::Component::SafePointer<ChipStripComponent> safe (this);
    toggleChip (chip);

    if (safe != nullptr)
        repaint();
}

void ChipStripComponent::mouseExit (const juce::MouseEvent&)
{
    armedChip = -1;
}

void ChipStripComponent::visibilityChanged()
{
    if (! isShowing())
        armedChip = -1;
}

void ChipStripComponent::focusLost (FocusChangeType)
{
    armedChip = -1;
    showFocusRing = false;
    repaint();
}

bool ChipStripComponent::keyPressed (const juce::KeyPress& key)
{
    setFocusRing (true);

    const auto mods = key.getModifiers();

    // Returning false lets chords go on to other handlers; Shift alone still passes.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
    {
        juce::Component::SafePointer<ChipStripComponent> safe (this);
        toggleChip (focusedChip);

        if (safe != nullptr)
            repaint();

        return true;
    }

    if (key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey))
    {
        // Left adds 2, which is -1 modulo 3: left from chip 0 reaches 2, right from 2 reaches 0.
        focusedChip = (focusedChip + (key.isKeyCode (juce::KeyPress::leftKey) ? 2 : 1)) % operableChips;
        repaint();
        return true;
    }

    return false;
}
} // namespace sobrel::hw
