/*
 * Hosts the engine as a mono or stereo effect. Each block, parameter values are read from cached
 * atomics, clamped and copied into the engine's settings. The input is summed to mono into a FIFO,
 * then processed in place in chunks no longer than the prepared block size. The largest sub peak
 * and each slot's frequency and state are stored in atomics. Until prepareToPlay has run,
 * processBlock leaves audio unchanged.
 */
#include "processor/PluginProcessor.h"

#include "processor/ParameterLayout.h"

#include <cmath>

SobrelAudioProcessor::SobrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", sobrel::createParameterLayout())
{
    // Caches, in host order, each parameter's atomic plus its range and default in plain units, so
    // read needs no lookup or conversion.
    const auto ids = sobrel::parameterIdsInHostOrder();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* parameter = parameters.getParameter (ids[i]);
        const auto& range = parameter->getNormalisableRange();
        rawValues[i].value = parameters.getRawParameterValue (ids[i]);
        rawValues[i].minimum = range.start;
        rawValues[i].maximum = range.end;
        rawValues[i].defaultValue = range.convertFrom0to1 (parameter->getDefaultValue());
    }

    copySettingsToEngine();
}

SobrelAudioProcessor::~SobrelAudioProcessor() = default;

const juce::String SobrelAudioProcessor::getName() const { return "Sobrel Subharmonic Synthesizer"; }

float SobrelAudioProcessor::RawParameter::read() const noexcept
{
    // A restored state can carry "nan" or a value outside the range; neither
    // may reach the engine.
    const float raw = value->load (std::memory_order_relaxed);
    if (! std::isfinite (raw))
        return defaultValue;
    return juce::jlimit (minimum, maximum, raw);
}

void SobrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host reporting 0 or less still gets one-sample chunks.
    const int blockSize = juce::jmax (1, samplesPerBlock);

    currentSampleRate.store (sampleRate, std::memory_order_relaxed);
    copySettingsToEngine();
    engine.prepare (sampleRate, blockSize);

    {
        const std::lock_guard<std::mutex> lock (inputFifoLock);
        // The FIFO holds at least four prepared blocks; the lock keeps the resize and reset from
        // overlapping other holders of inputFifoLock.
        const int capacity = juce::jmax (minimumFifoCapacity, 4 * blockSize);
        inputFifo.setTotalSize (capacity);
        inputFifoData.resize ((size_t) capacity, 0.0f);
        inputFifo.reset();
    }

    monoScratch.resize ((size_t) juce::jmax (blockSize, minimumScratchSize), 0.0f);
    preparedBlockSize = blockSize;
    // Set last, after everything is sized, since processBlock checks it first.
    prepared = true;
}

void SobrelAudioProcessor::releaseResources() {}

bool SobrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.isEmpty() || layouts.outputBuses.isEmpty())
        return false;

    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void SobrelAudioProcessor::copySettingsToEngine() noexcept
{
    auto& s = engine.settings;
    // Indices follow parameterIdsInHostOrder: 0 to 8 are the named controls, 9 onward the chips.
    s.blend = rawValues[0].read();
    s.detectHz = rawValues[1].read();
    s.resonance = rawValues[2].read();
    s.clip = rawValues[3].read();
    s.outputDb = rawValues[4].read();
    s.power = rawValues[5].readBool();
    s.overrideOn = rawValues[6].readBool();
    s.overrideHz = rawValues[7].read();
    s.subSolo = rawValues[8].readBool();
    for (size_t n = 0; n < s.chipOn.size(); ++n)
        s.chipOn[n] = rawValues[9 + n].readBool();
}

void SobrelAudioProcessor::pushToFifo (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = juce::jmin (buffer.getNumSamples(), (int) monoScratch.size());
    const float* left = buffer.getReadPointer (0);
    // A mono buffer reads its one channel twice, so the sum halves back to the sample; stereo 0.4
    // and 0.2 give 0.3.
    const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);
    for (int i = 0; i < n; ++i)
        monoScratch[(size_t) i] = (left[i] + right[i]) * 0.5f;

    // The write scope splits at the ring's wrap point; the second region continues where the first
    // left off in monoScratch.
    const auto scope = inputFifo.write (n);
    if (scope.blockSize1 > 0)
        std::copy_n (monoScratch.data(), scope.blockSize1, inputFifoData.data() + scope.startIndex1);
    if (scope.blockSize2 > 0)
        std::copy_n (monoScratch.data() + scope.blockSize1, scope.blockSize2, inputFifoData.data() + scope.startIndex2);
}

void SobrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Unprepared, there is nothing sized to process into: the audio passes
    // through as it came.
    if (buffer.getNumChannels() == 0 || ! prepared)
        return;

    juce::ScopedNoDenormals noDenormals;

    // The FIFO takes the block before any chunk is processed in place, so it holds unprocessed
    // input.
    pushToFifo (buffer);
    copySettingsToEngine();

    const int numSamples = buffer.getNumSamples();
    const int engineChannels = juce::jmin (buffer.getNumChannels(), 2);
    float blockPeak = 0.0f;

    // A 1000-sample block with 512 prepared runs as 512 then 488.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int len = juce::jmin (preparedBlockSize, numSamples - start);
        // Refers to the host's channel data from start, so processChunk works in place; channels
        // past the second are untouched.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), engineChannels, start, len);
        engine.processChunk (chunk);
        blockPeak = juce::jmax (blockPeak, engine.getSubPeak());
    }

    publish (blockPeak);
}

void SobrelAudioProcessor::publish (float blockPeak) noexcept
{
    // Relaxed stores order nothing among themselves, so a reader may mix values from two blocks.
    subLevel.store (blockPeak, std::memory_order_relaxed);

    const auto& slots = engine.getSlots();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& slot = slots[i];
        slotSubHz[i].store (slot.frequency * 0.5f, std::memory_order_relaxed);
        // 2 when the lock level exceeds 0.1, else 1 when the slot has amplitude, else 0.
        const int state = slot.generator.lockLevel > 0.1f ? 2 : (slot.amplitude > 0.0f ? 1 : 0);
        slotState[i].store (state, std::memory_order_relaxed);
    }
}

double SobrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SobrelAudioProcessor::acceptsMidi() const { return false; }
bool SobrelAudioProcessor::producesMidi() const { return false; }
bool SobrelAudioProcessor::isMidiEffect() const { return false; }

int SobrelAudioProcessor::getNumPrograms() { return 1; }
int SobrelAudioProcessor::getCurrentProgram() { return 0; }
void SobrelAudioProcessor::setCurrentProgram (int) {}
const juce::String SobrelAudioProcessor::getProgramName (int) { return {}; }
void SobrelAudioProcessor::changeProgramName (int, const juce::String&) {}

// The framework's factory for a new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SobrelAudioProcessor();
}
