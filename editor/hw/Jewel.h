#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sobrel::hw
{
// The power lamp: lit while the power parameter is on, following every change
// of it (host, automation or the editor). It takes no clicks.
class Jewel : public juce::Component
{
public:
    explicit Jewel (juce::RangedAudioParameter& power);

    bool isLit() const noexcept { return lit; }

    void paint (juce::Graphics&) override;

private:
    juce::ParameterAttachment powerAttachment;
    bool lit = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Jewel)
};
} // namespace sobrel::hw
