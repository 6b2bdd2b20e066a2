/*
 * Checks the processor where a host meets it: fixed answers, bus layouts, the input FIFO that
 * carries the analysed signal, splitting of long blocks, extra channels, unprepared and empty
 * calls, and how raw parameter values are thresholded, clamped or replaced before they reach the
 * engine settings. drainFifo reads the FIFO directly under inputFifoLock, and each read consumes
 * what it returns, so later drains see only newer samples. Every test except the unprepared case
 * calls prepareToPlay before processBlock.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace sobrel::test;

namespace
{
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// Copies both regions of the read in order, since a read that wraps around the end of the storage
// comes back as two pieces.
int drainFifo (SobrelAudioProcessor& p, std::vector<float>* into = nullptr)
{
    const std::lock_guard<std::mutex> lock (p.inputFifoLock);
    const int ready = p.inputFifo.getNumReady();
    const auto scope = p.inputFifo.read (ready);
    if (into != nullptr)
    {
        for (int i = 0; i < scope.blockSize1; ++i)
            into->push_back (p.inputFifoData[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            into->push_back (p.inputFifoData[(size_t) (scope.startIndex2 + i)]);
    }
    return ready;
}
} // namespace

TEST (Processor, IdentityAndFixedAnswers)
{
    SobrelAudioProcessor p;
    EXPECT_EQ (p.getName(), "Sobrel Subharmonic Synthesizer");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.currentSampleRate.load(), 48000.0);
    // Before prepare the capacity is already 16384 while the backing vector is still empty.
    EXPECT_EQ (p.inputFifo.getTotalSize(), 16384);
    EXPECT_TRUE (p.inputFifoData.empty());
}

TEST (Processor, BusLayoutsMustMatchAndBeMonoOrStereo)
{
    using CS = juce::AudioChannelSet;
    SobrelAudioProcessor p;
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (CS::mono(), CS::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (CS::stereo(), CS::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (CS::mono(), CS::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (CS::stereo(), CS::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (CS::quadraphonic(), CS::quadraphonic())));

    // A layout with no input bus is rejected even though its output is stereo.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (CS::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (noInput));
}

TEST (Processor, FifoCapacityFollowsTheBlockSize)
{
    SobrelAudioProcessor p;
    // An 8192-sample block raises the capacity to 32768; a later prepare with 1024 brings it back
    // to 16384 and updates the rate.
    p.prepareToPlay (48000.0, 8192);
    EXPECT_EQ (p.inputFifo.getTotalSize(), 32768);
    EXPECT_EQ (p.inputFifoData.size(), 32768u);
    p.prepareToPlay (44100.0, 1024);
    EXPECT_EQ (p.inputFifo.getTotalSize(), 16384);
    EXPECT_EQ (p.currentSampleRate.load(), 44100.0);
}

TEST (Processor, MonoTrackFeedsTheFifoUnchangedIncludingNonFiniteSamples)
{
    SobrelAudioProcessor p;
    // Switches the processor to one channel in and out, so the mono path feeds the FIFO.
    p.setPlayConfigDetails (1, 1, 48000.0, 64);
    p.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> b (1, 64);
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 0.01f * (float) i - 0.3f);
    b.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
    const juce::AudioBuffer<float> original (b);

    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    std::vector<float> got;
    ASSERT_EQ (drainFifo (p, &got), 64);
    for (int i = 0; i < 64; ++i)
    {
        if (i == 5)
            EXPECT_TRUE (std::isnan (got[5]));
        else
            EXPECT_EQ (got[(size_t) i], original.getSample (0, i)) << i;
    }
    // ...while the engine's dry path sees the NaN as silence.
    EXPECT_EQ (b.getSample (0, 5), 0.0f);
}

TEST (Processor, StereoFifoGetsTheMidSignal)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 32);
    // The FIFO gets the mid signal, (0.5 + -0.25) / 2 = 0.125.
    auto b = stereoOf (std::vector<float> (32, 0.5f), std::vector<float> (32, -0.25f));
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    std::vector<float> got;
    ASSERT_EQ (drainFifo (p, &got), 32);
    for (float v : got)
        EXPECT_EQ (v, 0.125f);
}

TEST (Processor, FullFifoDropsNewSamplesAndKeepsOldOnes)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 512);
    // Forty blocks of 512 are 20480 samples against a capacity of 16384; the FIFO keeps one slot
    // free, so 31 × 512 + 511 = 16383 samples stay and everything after them is dropped.
    for (int block = 0; block < 40; ++block)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), (float) block * 0.001f, 512);
        p.processBlock (b, midi);
    }
    std::vector<float> got;
    EXPECT_EQ (drainFifo (p, &got), 16383);
    EXPECT_EQ (got.front(), 0.0f);
    EXPECT_NEAR (got.back(), 31 * 0.001f, 1e-6f); // 32 blocks fit, the 32nd only partly

    // After a drain there is room again.
    p.processBlock (b, midi);
    // Once drained, a whole 512-sample block fits again.
    EXPECT_EQ (drainFifo (p), 512);
}

TEST (Processor, LongBlocksRunInChunksAndOnlyTheScratchReachesTheFifo)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> b (2, 1000);
    // A 1000-sample block against a prepared size of 256 puts 512 samples into the FIFO, the same
    // count as the zero-size case below.
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_EQ (drainFifo (p), 512);
}

TEST (Processor, ChannelsBeyondTheSecondAreUntouched)
{
    SobrelAudioProcessor p;
    sobrel::test::setParameter (p, "output", -12.0f);
    p.prepareToPlay (48000.0, 128);

    juce::AudioBuffer<float> b (4, 128);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 128; ++i)
            b.setSample (c, i, 0.1f * (float) (c + 1));
    b.setSample (2, 7, std::numeric_limits<float>::infinity());
    const juce::AudioBuffer<float> original (b);

    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (b.getSample (c, i), original.getSample (c, i));
    // Output was set before prepare, so -12 dB applies from the first sample with no ramp: 0.1 ×
    // 0.2512 ≈ 0.02512.
    EXPECT_NEAR (b.getSample (0, 64), 0.1f * std::pow (10.0f, -0.6f), 1e-6f);
}

TEST (Processor, NoChannelsMeansNothingHappens)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    // A buffer with no channels must leave both the FIFO and the sub level untouched.
    juce::AudioBuffer<float> none (0, 64);
    juce::MidiBuffer midi;
    p.processBlock (none, midi);
    EXPECT_EQ (p.inputFifo.getNumReady(), 0);
    EXPECT_EQ (p.subLevel.load(), 0.0f);
}

TEST (Processor, UnpreparedOrZeroBlockSizeIsSafe)
{
    juce::MidiBuffer midi;
    {
        // Before any prepare the audio passes through unchanged.
        SobrelAudioProcessor p;
        // Without prepare even +12 dB Output leaves both channels bit for bit.
        sobrel::test::setParameter (p, "output", 12.0f);
        juce::AudioBuffer<float> b (2, 300);
        for (int i = 0; i < 300; ++i)
            b.setSample (0, i, 0.25f), b.setSample (1, i, -0.5f);
        p.processBlock (b, midi);
        EXPECT_EQ (b.getSample (0, 299), 0.25f);
        EXPECT_EQ (b.getSample (1, 0), -0.5f);
    }
    {
        // A host that announces blocks of 0 samples still gets whole blocks processed.
        SobrelAudioProcessor p;
        // A declared block size of 0 must not stop a 700-sample block from being processed.
        p.prepareToPlay (48000.0, 0);
        juce::AudioBuffer<float> b (2, 700);
        b.clear();
        b.setSample (1, 699, 0.5f);
        p.processBlock (b, midi);
        EXPECT_EQ (b.getSample (1, 699), 0.5f);
        EXPECT_EQ (drainFifo (p), 512);
    }
}

TEST (Processor, RawBoolThresholdIsStrictlyAboveHalf)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 64);

    // Exactly 0.5 reads as off for every bool shown here; 0.5001 is enough to turn Power on.
    poke (p, "power", 0.5f);
    poke (p, "subSolo", 0.5f);
    poke (p, "chip2On", 0.5f);
    b.clear();
    p.processBlock (b, midi);
    EXPECT_FALSE (p.getEngine().settings.power);
    EXPECT_FALSE (p.getEngine().settings.subSolo);
    EXPECT_FALSE (p.getEngine().settings.chipOn[1]);

    poke (p, "power", 0.5001f);
    p.processBlock (b, midi);
    EXPECT_TRUE (p.getEngine().settings.power);
}

TEST (Processor, DamagedParameterValuesNeverReachTheEngine)
{
    using S = sobrel::EngineSettings;
    struct Case { const char* id; float raw; float S::*field; float expected; };
    const Case cases[] = {
        { "detect", std::numeric_limits<float>::quiet_NaN(), &S::detectHz, 350.0f },
        { "detect", 9000.0f, &S::detectHz, 500.0f },
        { "detect", -1.0f, &S::detectHz, 100.0f },
        { "blend", std::numeric_limits<float>::infinity(), &S::blend, 0.5f },
        { "output", -std::numeric_limits<float>::infinity(), &S::outputDb, 0.0f },
        { "output", 40.0f, &S::outputDb, 12.0f },
        { "overrideFreq", 1.0f, &S::overrideHz, 20.0f },
        { "resonance", 7.0f, &S::resonance, 1.0f },
        { "clip", -3.0f, &S::clip, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.raw));
        SobrelAudioProcessor p;
        p.prepareToPlay (48000.0, 64);
        poke (p, c.id, c.raw);
        juce::AudioBuffer<float> b (2, 64);
        b.clear();
        juce::MidiBuffer midi;
        p.processBlock (b, midi);

        EXPECT_EQ (p.getEngine().settings.*c.field, c.expected);
    }
    SobrelAudioProcessor p;
    // The NaN is written before prepare, and prepare must still leave Power on.
    poke (p, "power", std::numeric_limits<float>::quiet_NaN());
    p.prepareToPlay (48000.0, 64);
    EXPECT_TRUE (p.getEngine().settings.power); // the default, on
}

TEST (Processor, PublishedValuesStartAtZero)
{
    SobrelAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    // Each of the three slots publishes a frequency and a state of 0 after a silent block.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (p.slotSubHz[(size_t) i].load(), 0.0f);
        EXPECT_EQ (p.slotState[(size_t) i].load(), 0);
    }
    EXPECT_EQ (p.subLevel.load(), 0.0f);
}
