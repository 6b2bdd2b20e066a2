#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class SobrelAudioProcessor;

namespace sobrel::hw
{
// The moving-needle meter of the blended sub's level: a cream scale from -20
// to +3 in a dark well, drawn once per size and pixel scale into an image,
// and a needle that follows the published level with first-order ballistics
// and repaints only when it has moved visibly. It takes no mouse or keys.
class HwVuComponent : public juce::Component,
                      public juce::SettableTooltipClient,
                      private juce::Timer
{
public:
    explicit HwVuComponent (SobrelAudioProcessor&);
    explicit HwVuComponent (const std::atomic<float>& subLevel);
    ~HwVuComponent() override;

    static constexpr int pollIntervalMs = 33;

    // Where the needle heads for a level: -23 dB (and anything quieter) rests
    // it at 0, +3 dB pins it at 1.
    static float needleTarget (float linearLevel) noexcept;

    // One ballistics step; returns whether it asked for a repaint.
    bool poll();

    float getNeedle() const noexcept { return needle; }
    const juce::Image& getFaceCache() const noexcept { return faceCache; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void paintFace (juce::Graphics&) const;

    const std::atomic<float>* subLevelSource;
    juce::Image faceCache;
    float faceScale = 0.0f;
    float needle = 0.0f;
    float lastDrawnNeedle = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwVuComponent)
};
} // namespace sobrel::hw
