/*
 * Wraps the sobrel subharmonic engine as a JUCE plug-in processor. Parameters live in the value
 * tree state and are reached through raw atomic pointers, which copySettingsToEngine turns into
 * the engine's settings. Results go out to the editor through relaxed atomics. Mono input goes to
 * the spectrum screen through a lock-guarded FIFO whose buffer prepareToPlay resizes.
 */
#pragma once

#include "processor/ParameterIds.h"
#include "processor/SobrelEngine.h"
#include "presets/PresetRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class SobrelAudioProcessor : public juce::AudioProcessor
{
public:
    SobrelAudioProcessor();
    ~SobrelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    tessal::presets::Adapter makeUserPresetAdapter();

    static constexpr int minimumFifoCapacity = 16384;
    static constexpr int minimumScratchSize = 512;

    juce::AudioProcessorValueTreeState parameters;

    // Published for the editor: single writer, relaxed loads, no ordering
    // between them.
    std::array<std::atomic<float>, 3> slotSubHz {};
    // One entry per engine slot, three to match sobrel::SobrelEngine::numSlots.
    std::array<std::atomic<int>, 3> slotState {};
    std::atomic<float> subLevel { 0.0f };

    // Mono input for the spectrum screen. The screen holds inputFifoLock for
    // each whole drain; prepareToPlay holds it while it resizes. The audio
    // thread never takes it.
    juce::AbstractFifo inputFifo { minimumFifoCapacity };
    // Backing store indexed by inputFifo, so it must hold at least the FIFO's capacity.
    std::vector<float> inputFifoData;
    std::mutex inputFifoLock;
    // Atomic so threads other than the one preparing can read the rate.
    std::atomic<double> currentSampleRate { 48000.0 };

    const sobrel::SobrelEngine& getEngine() const noexcept { return engine; }

private:
    struct RawParameter
    {
        // Null until attached to its parameter.
        std::atomic<float>* value = nullptr;
        float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;

        float read() const noexcept;
        // The 0.5 threshold maps a stored 0 or 1 exactly to false or true.
        bool readBool() const noexcept { return read() > 0.5f; }
    };

    void copySettingsToEngine() noexcept;
    void pushToFifo (const juce::AudioBuffer<float>& buffer) noexcept;
    void publish (float blockPeak) noexcept;

    // Indexed by the parameter ids in sobrel::ids, one entry per parameter.
    std::array<RawParameter, sobrel::ids::numParameters> rawValues {};
    sobrel::SobrelEngine engine;
    std::vector<float> monoScratch;
    int preparedBlockSize = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SobrelAudioProcessor)
};
