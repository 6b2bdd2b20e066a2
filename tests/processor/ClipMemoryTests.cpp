#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

// While Clip stays at 0 the clipper's integral is taken once per chunk; its
// memory must still be exactly what the per-sample clipper leaves behind, so
// bringing Clip up later sounds the same.
TEST (ClipMemory, IdleClipperKeepsItsMemoryCurrentAtEveryChunkEnd)
{
    SobrelAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    auto* blend = processor.parameters.getParameter ("blend");
    blend->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int b = 0; b < 80; ++b)
    {
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample (0, i, 0.7f * (float) std::sin (phase));
            buffer.setSample (1, i, -0.4f * (float) std::sin (phase));
            phase += 2.0 * 3.14159265358979 * 61.0 / 48000.0;
        }
        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
        {
            const auto& state = processor.getEngine().getClipState (c);
            // Output 0 dB, Power on, Clip 0: the output sample is the clipper's input.
            ASSERT_EQ (state.previousInput, buffer.getSample (c, 255));
            ASSERT_EQ (state.previousIntegral, sobrel::logCosh (state.previousInput));
        }
    }

    // With Clip up the per-sample clipper takes over from that memory.
    auto* clip = processor.parameters.getParameter ("clip");
    clip->setValueNotifyingHost (1.0f);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 3.0f), buffer.setSample (1, i, 3.0f);
    for (int b = 0; b < 10; ++b)
        processor.processBlock (buffer, midi);
    const auto& state = processor.getEngine().getClipState (0);
    EXPECT_EQ (state.previousIntegral, sobrel::logCosh (state.previousInput));
}
