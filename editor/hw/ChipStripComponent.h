#pragma once

#include "editor/hw/KeyboardFocusComponent.h"
#include "toolkit/ui/MillisecondClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class SobrelAudioProcessor;

namespace sobrel::hw
{
// The row of six "chips" under the screen. Chips 1 to 3 show the engine's
// generator slots (muted, ready, or locked with the sub's frequency, which
// stays on, dimmed, for a while after the lock is lost) and toggle their
// slot's chip parameter when clicked; chips 4 to 6 are reserved and always
// show a dash. It polls the published slot values and repaints only when what
// it shows has changed.
class ChipStripComponent : public KeyboardFocusComponent<juce::Component>,
                           public juce::SettableTooltipClient,
                           private juce::Timer
{
public:
    using SlotHz = std::array<std::atomic<float>, 3>;
    using SlotStates = std::array<std::atomic<int>, 3>;
    using ChipParameters = std::array<juce::AudioProcessorParameter*, 6>;

    explicit ChipStripComponent (SobrelAudioProcessor&);

    // The strip over any published slot values and chip parameters; a null
    // parameter makes its chip read as off and its toggles do nothing.
    ChipStripComponent (const SlotHz& slotSubHz, const SlotStates& slotState, const ChipParameters& chipParams);

    ~ChipStripComponent() override;

    static constexpr int pollIntervalMs = 83;
    static constexpr juce::uint32 holdMs = 1600;

    // One poll of the published values; returns whether it asked for a repaint.
    bool poll();

    void setClock (orlen5::ui::MillisecondClock newClock) { clock = std::move (newClock); }

    int getFocusedChip() const noexcept { return focusedChip; }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;

private:
    void timerCallback() override;

    // The operable chip (0 to 2) under a point, or -1.
    int chipAt (juce::Point<float>) const;
    juce::Rectangle<float> chipBounds (int chip) const;
    bool isChipOn (int chip) const;
    bool isHeld (int slot, juce::uint32 now) const;
    void toggleChip (int chip);

    int armedChip = -1;
    int focusedChip = 0;
    const SlotHz* slotSubHzSource;
    const SlotStates* slotStateSource;
    ChipParameters chipParams;
    std::array<float, 3> heldHz {};
    std::array<juce::uint32, 3> heldSinceMs {};
    juce::int64 lastSignature = -1;
    orlen5::ui::MillisecondClock clock = orlen5::ui::systemMillisecondClock();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChipStripComponent)
};
} // namespace sobrel::hw
