/*
 * Checks the output stage from parameter values to the samples it writes: the smoother targets
 * taken from the settings, the Output and Power ramps, Sub Solo, the integral-method soft clipper,
 * and that chips 4 to 6 leave the audio unchanged. Most tests build a Rig, which prepares a
 * processor, sets parameters the way a host would, feeds a constant per channel in fixed-size
 * blocks and reads back the left channel. Values set after prepare arrive through the smoothers,
 * so a test that needs a value in place without a ramp calls prepareToPlay again after setting it.
 */
#include "ProcessorFixture.h"

#include "processor/OutputStage.h"

#include <gtest/gtest.h>

using namespace sobrel::test;

namespace
{
// A prepared processor with every parameter given, fed a constant per channel.
struct Rig
{
    // Preparing here sizes the smoothers and the FIFO for this rate before any test sets a value,
    // and run reuses the same block size.
    explicit Rig (double rate = 48000.0, int block = 256) : sampleRate (rate), blockSize (block)
    {
        p.prepareToPlay (rate, block);
    }

    void set (const juce::String& id, float v) { setParameter (p, id, v); }

    // Only the left channel comes back, so the right constant matters only as the second input the
    // stage processes alongside it.
    std::vector<float> run (int numSamples, float left, float right)
    {
        juce::AudioBuffer<float> b (2, numSamples);
        juce::FloatVectorOperations::fill (b.getWritePointer (0), left, numSamples);
        juce::FloatVectorOperations::fill (b.getWritePointer (1), right, numSamples);
        const auto out = processInBlocks (p, b, { blockSize });
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + numSamples);
    }

    SobrelAudioProcessor p;
    double sampleRate;
    int blockSize;
};
} // namespace

TEST (OutputStage, SmootherTargetsFollowTheirCurves)
{
    sobrel::EngineSettings s;
    s.blend = 0.5f;
    s.outputDb = -12.0f;
    // The expected numbers are 0.5^1.7 ≈ 0.3078 for the blend curve and 10^(-12/20) ≈ 0.2512 for
    // the gain.
    EXPECT_NEAR (sobrel::OutputTargets::from (s).blendCurve, 0.3078f, 1e-4f);
    EXPECT_NEAR (sobrel::OutputTargets::from (s).outputGain, 0.2512f, 1e-4f);
    s.blend = 0.0f;
    s.outputDb = -100.0f;
    // Exactly 0 at -100 dB, not 10^-5, so settings that low must give silence rather than follow
    // the dB formula.
    EXPECT_EQ (sobrel::OutputTargets::from (s).blendCurve, 0.0f);
    EXPECT_EQ (sobrel::OutputTargets::from (s).outputGain, 0.0f);
    s.outputDb = 0.0f;
    EXPECT_EQ (sobrel::OutputTargets::from (s).outputGain, 1.0f);
}

TEST (OutputStage, DefaultsPassTheInputExactlyWhileNoSubPlays)
{
    Rig rig;
    // The left input of 0.3 must come back bit for bit, so the default gain of 1 and Clip of 0 may
    // not round it.
    const auto out = rig.run (4096, 0.3f, -0.7f);
    for (float v : out)
        ASSERT_EQ (v, 0.3f);
}

TEST (OutputStage, OutputTrimRampsLinearlyOverTwentyMilliseconds)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Rig rig (rate, 100);
        rig.set ("output", -12.0f);
        // Twenty milliseconds floored to whole samples: 882 at 44.1 kHz, 960 at 48 kHz and 1920 at
        // 96 kHz.
        const int ramp = (int) std::floor (0.02 * rate);
        const auto out = rig.run (ramp + 200, 0.5f, 0.5f);
        const double gain = std::pow (10.0, -0.6);
        for (int i : { 0, ramp / 3, ramp / 2, ramp - 2, ramp - 1, ramp, ramp + 150 })
        {
            // Sample 0 already carries the first step, so sample i is at (i + 1) / ramp; at 48 kHz
            // with i = 479 that is 0.5 and 0.5 × (1 - 0.7488 × 0.5) ≈ 0.3128.
            const double progress = std::min (1.0, (i + 1.0) / ramp);
            EXPECT_NEAR (out[(size_t) i], 0.5 * (1.0 + (gain - 1.0) * progress), 2e-5) << i;
        }
    }
}

TEST (OutputStage, PowerCrossfadesOverFifteenMillisecondsThenIsExactlyDry)
{
    Rig rig;
    rig.set ("output", 12.0f);
    rig.set ("clip", 1.0f);
    rig.set ("blend", 1.0f);
    rig.set ("subSolo", 1.0f);
    // Each of these ramps lasts at most 960 samples, so after 2048 only Power moves in the next
    // run.
    rig.run (2048, 0.4f, 0.4f); // let every other ramp finish

    rig.set ("power", 0.0f);
    const float dry = 0.4f;
    const auto out = rig.run (2048, dry, dry);
    // Fifteen milliseconds at 48 kHz.
    const int ramp = 720;
    // Under Sub Solo with no sub the processed signal is 0, so the output is
    // dry x (1 - power) with power falling from 1 to 0.
    EXPECT_NEAR (out[0], dry / ramp, 1e-6f);
    // At sample 359 power has fallen to 1 - 360/720 = 0.5, so the output is 0.2.
    EXPECT_NEAR (out[(size_t) ramp / 2 - 1], dry * 0.5f, 1e-5f);
    // From sample 719 on, Power has reached 0 and the result must be the dry input itself, not a
    // product that could round.
    for (size_t i = (size_t) ramp - 1; i < out.size(); ++i)
        ASSERT_EQ (out[i], dry) << i;

    // Non-finite input still comes out sanitised while bypassed by Power.
    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    b.setSample (0, 2, std::numeric_limits<float>::quiet_NaN());
    b.setSample (1, 3, 0.25f);
    juce::MidiBuffer midi;
    // This buffer goes to the same processor, whose Power ramp has already finished, so the stage
    // is fully bypassed here.
    rig.p.processBlock (b, midi);
    EXPECT_EQ (b.getSample (0, 2), 0.0f);
    EXPECT_EQ (b.getSample (1, 3), 0.25f);
}

TEST (OutputStage, SubSoloRemovesTheDrySignal)
{
    Rig rig;
    rig.set ("subSolo", 1.0f);
    const auto out = rig.run (2048, 0.5f, 0.5f);
    // No fundamental was located, so the sub is silent and so is the output.
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
}

TEST (OutputStage, ClipFollowsTanhWithTheIntegralMethod)
{
    Rig rig;
    rig.set ("clip", 1.0f);
    rig.p.prepareToPlay (48000.0, 256); // take Clip 1 without a ramp
    // The first sample jumps from 0 to 3, so it gives (ln cosh 3 - ln cosh 0) / 3 ≈ 2.3093 / 3 ≈
    // 0.7698, far below tanh 3.
    const auto out = rig.run (64, 3.0f, 3.0f);
    // The jump from silence uses the difference quotient of ln cosh...
    EXPECT_NEAR (out[0], std::log (std::cosh (3.0)) / 3.0, 1e-5);
    // ...and a held input settles on tanh.
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_NEAR (out[i], std::tanh (3.0), 1e-6) << i;
}

TEST (OutputStage, ClipOnASlowSineMatchesTanhAtTheMidpoint)
{
    sobrel::ClipState state;
    float previous = 0.0f;
    double worst = 0.0;
    for (int i = 1; i < 2000; ++i)
    {
        // A slow sine of peak 4 moves at most about 0.012 per sample; previous starts at 0, like a
        // fresh ClipState.
        const float x = 4.0f * (float) std::sin (i * 0.003);
        const float y = sobrel::softClip (state, x, 1.0f);
        worst = std::max (worst, std::abs ((double) y - std::tanh (0.5 * (x + previous))));
        previous = x;
    }
    EXPECT_LT (worst, 2e-3);

    // Half Clip mixes halfway between the signal and its clipped form.
    sobrel::ClipState held;
    // The first call stores 2 as the previous input, so the second sees no step and mixes 0.5 × (2
    // + tanh 2) ≈ 1.482.
    sobrel::softClip (held, 2.0f, 0.5f);
    EXPECT_NEAR (sobrel::softClip (held, 2.0f, 0.5f), 0.5 * (2.0 + std::tanh (2.0)), 1e-6);
}

TEST (OutputStage, ChipsFourToSixChangeNothing)
{
    // Blend 0.9 and Resonance 0.7 make the sub path active, and one second of 55 and 82.5 Hz sines
    // goes through in blocks of 256; both renders must agree bit for bit.
    auto render = [] (bool chipsOn)
    {
        Rig rig;
        rig.set ("blend", 0.9f);
        rig.set ("resonance", 0.7f);
        for (int n = 4; n <= 6; ++n)
            rig.set ("chip" + juce::String (n) + "On", chipsOn ? 1.0f : 0.0f);
        juce::AudioBuffer<float> b = stereoOf (sine (55.0, 48000.0, 48000), sine (82.5, 48000.0, 48000));
        return processInBlocks (rig.p, b, { 256 });
    };
    const auto a = render (true);
    const auto b = render (false);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
}
