#include "editor/hw/HwScreenComponent.h"

#include "editor/hw/FifoDrain.h"
#include "editor/hw/ScreenGeometry.h"
#include "editor/hw/ScreenTexts.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sobrel::hw
{
namespace
{
constexpr float riseRate = 0.5f;
constexpr float fallRate = 0.12f;
constexpr float decayFactor = 0.94f;
constexpr float settledLevel = 0.004f;
constexpr float floorDb = -90.0f;
constexpr float rangeDb = 66.0f;
constexpr float soundingSubLevel = 0.0001f;
constexpr juce::uint32 transientGraceMs = 40;

// The renderer clips every shape it fills against each rectangle of the
// area being repainted, so a handful of rectangles, a little larger than
// needed, cost less than the dozens that would fit the changes exactly.
constexpr int maxRepaintRects = 8;

juce::RangedAudioParameter& detectParameterOf (SobrelAudioProcessor& p)
{
    auto* parameter = p.parameters.getParameter (ids::detect);
    jassert (parameter != nullptr);
    return *parameter;
}

// Level of one display point, 0..1, from a transform bin: 0 dB at the top,
// -66 dB at the bottom. A bin that is not a number counts as silence, so one
// bad frame cannot leave the trace broken.
float binLevel (float re, float im, int halfSize) noexcept
{
    const auto magnitude = 2.0 * std::hypot ((double) re, (double) im) / halfSize;
    auto db = magnitude > 0.0 ? (float) (20.0 * std::log10 (magnitude)) : floorDb;

    if (! std::isfinite (db) || db < floorDb)
        db = floorDb;

    return juce::jlimit (0.0f, 1.0f, (db + rangeDb) / rangeDb);
}
} // namespace

orlen5::ui::FeelSpec detectFeel()
{
    orlen5::ui::FeelSpec feel;
    feel.mode = orlen5::ui::FeelSpec::Mode::ratio;
    feel.coarseStep = 1.0594630943592953; // a semitone
    feel.fineStep = 1.0057929410678534;   // a tenth of a semitone
    feel.anchor = 440.0;
    feel.fineDragFactor = 0.1;
    feel.detentStep = 0.0;
    feel.detentWidth = 0.15;
    feel.snapTarget = 0.0;
    feel.snapRadius = 0.0;
    feel.resetOnDoubleClick = true;
    feel.defaultValue = 350.0;
    return feel;
}

HwScreenComponent::HwScreenComponent (SobrelAudioProcessor& p)
    : audioProcessor (p),
      detectParam (&detectParameterOf (p)),
      detectAttachment (*detectParam,
                        [this] (float hz)
                        {
                            detectHz = hz;
                            needsRepaint = true;
                        },
                        nullptr),
      vblankAttachment (this, [this] { throttledRefresh(); }),
      fftBuffer ((size_t) (2 * fftSize), 0.0f),
      hannWindow ((size_t) fftSize, 0.0f)
{
    refreshClock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
    textSources.fill (std::numeric_limits<float>::quiet_NaN());

    const juce::String paramIds[numParamValues] = {
        ids::blend, ids::detect, ids::resonance, ids::clip, ids::output,
        ids::chip (1), ids::chip (2), ids::chip (3), ids::power, ids::overrideOn, ids::subSolo
    };

    for (int i = 0; i < numParamValues; ++i)
    {
        paramValues[(size_t) i] = audioProcessor.parameters.getRawParameterValue (paramIds[i]);
        jassert (paramValues[(size_t) i] != nullptr);
    }

    coalescer.bind (detectParam);

    for (int i = 0; i < fftSize; ++i)
        hannWindow[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (fftSize - 1)));

    detectAttachment.sendInitialUpdate();
    setOpaque (true);
    setWantsKeyboardFocus (true);
    requestedPicture = currentPicture (true);
}

HwScreenComponent::~HwScreenComponent()
{
    endDetectGesture();
}

void HwScreenComponent::setClock (orlen5::ui::MillisecondClock newClock)
{
    coalescer.setClock (newClock);
    clock = std::move (newClock);
}

void HwScreenComponent::setRefreshClock (std::function<double()> secondsClock)
{
    refreshClock = std::move (secondsClock);
}

float HwScreenComponent::param (ParamIndex index) const noexcept
{
    const auto* value = paramValues[(size_t) index];
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

//==============================================================================
void HwScreenComponent::throttledRefresh()
{
    const auto now = refreshClock();

    if (lastRefreshTime >= 0.0 && now - lastRefreshTime < minRefreshInterval)
        return;

    lastRefreshTime = now;
    onVBlank();
}

void HwScreenComponent::onVBlank()
{
    followSampleRate();
    updateTexts();
    drainInputFifo();
    analyse();
    decideRepaint();
}

void HwScreenComponent::followSampleRate()
{
    const auto rate = audioProcessor.currentSampleRate.load (std::memory_order_relaxed);

    if (! (rate > 0.0) || rate == lastSampleRate)
        return;

    // An analysis built for another rate would put every bin at the wrong
    // frequency: start the trace again from silence.
    lastSampleRate = rate;
    inputRing.fill (0.0f);
    displayLevels.fill (0.0f);
    ringWriteIndex = 0;
    samplesSinceFft = 0;
    needsRepaint = true;
}

void HwScreenComponent::updateTexts()
{
    std::array<float, numParamValues> sources;

    for (int i = 0; i < numParamValues; ++i)
        sources[(size_t) i] = param ((ParamIndex) i);

    if (sources == textSources)
        return;

    textSources = sources;

    auto mode = screenModeText (param (powerValue), param (overrideValue), param (soloValue));
    auto preset = screenPresetText (param (blendValue), param (detectValue), param (resonanceValue),
                                    param (clipValue), param (outputValue),
                                    param (chip1Value), param (chip2Value), param (chip3Value));

    if (mode != modeText || preset != presetText)
    {
        modeText = std::move (mode);
        presetText = std::move (preset);
        needsRepaint = true;
    }
}

void HwScreenComponent::drainInputFifo()
{
    // The FIFO carries the host's input as it arrived; a NaN or an infinity
    // would stay in the smoothed trace for good.
    drainInBlocks (audioProcessor.inputFifo, audioProcessor.inputFifoLock, audioProcessor.inputFifoData, drainBlockSize,
                   [this] (const float* samples, int count)
                   {
                       for (int i = 0; i < count; ++i)
                       {
                           inputRing[(size_t) ringWriteIndex] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
                           ringWriteIndex = (ringWriteIndex + 1) & (fftSize - 1);
                       }

                       samplesSinceFft += count;
                   });
}

void HwScreenComponent::analyse()
{
    if (samplesSinceFft < samplesPerAnalysis)
        return;

    // One analysis per refresh however much arrived: what piled up beyond one
    // hop is already in the ring and is not owed another transform.
    samplesSinceFft = 0;

    for (int i = 0; i < fftSize; ++i)
        fftBuffer[(size_t) i] = inputRing[(size_t) ((ringWriteIndex + i) & (fftSize - 1))] * hannWindow[(size_t) i];

    std::fill (fftBuffer.begin() + fftSize, fftBuffer.end(), 0.0f);
    fft.performRealOnlyForwardTransform (fftBuffer.data(), false);

    const int halfSize = fftSize / 2;

    if (displayBinsRate != lastSampleRate)
    {
        displayBinsRate = lastSampleRate;
        const auto binWidth = lastSampleRate / fftSize;

        for (int i = 0; i < numDisplayPoints; ++i)
        {
            const auto hz = screenLowestHz * std::pow ((double) screenAxisRatio, (double) i / (numDisplayPoints - 1));
            auto bin = (int) (hz / binWidth);

            if (bin < 2)
                bin = 1;

            displayBins[(size_t) i] = juce::jmin (bin, halfSize - 1);
        }
    }

    bool moved = false;

    for (int i = 0; i < numDisplayPoints; ++i)
    {
        const auto bin = displayBins[(size_t) i];
        const auto target = binLevel (fftBuffer[(size_t) (2 * bin)], fftBuffer[(size_t) (2 * bin + 1)], halfSize);
        auto& level = displayLevels[(size_t) i];
        const auto old = level;
        level = old + (target - old) * (target > old ? riseRate : fallRate);
        moved = moved || std::abs (level - old) > traceVisibleChange;
    }

    if (moved)
        needsRepaint = true;
}

bool HwScreenComponent::transientShowing (juce::uint32 graceMs) const
{
    // The counter wraps every 49.7 days; compare by signed difference so a
    // readout set just before the wrap still ends on time.
    return transientText.isNotEmpty() && (juce::int32) (clock() - (transientUntilMs + graceMs)) < 0;
}

void HwScreenComponent::decideRepaint()
{
    const bool transient = transientShowing (transientGraceMs);
    const bool subSounding = audioProcessor.subLevel.load (std::memory_order_relaxed) > soundingSubLevel;

    if (! subSounding && ! transient && ! needsRepaint)
    {
        // No fresh analysis: let the trace sink away until it is flat.
        if (anyPointAbove (displayLevels, settledLevel))
        {
            for (auto& level : displayLevels)
                level *= decayFactor;

            needsRepaint = true;
        }
    }

    // While the sub sounds, a readout shows or a change was noted, the trace
    // is drawn as analysed. Everything else that should show is found by
    // comparing pictures, not by knowing why it changed: a slot locking with
    // the sub silent, a readout ending inside one late refresh, the focus
    // arriving to a ring already set all reach the window this way.
    const bool moving = subSounding || transient || needsRepaint;
    needsRepaint = false;

    if (requestPicture (moving) || moving)
        ++repaintRequests;
}

ScreenPicture HwScreenComponent::currentPicture (bool wholeTrace) const
{
    auto p = requestedPicture;
    takePicture (p, wholeTrace);
    return p;
}

void HwScreenComponent::takePicture (ScreenPicture& p, bool wholeTrace) const
{
    p.width = (float) getWidth();
    p.height = (float) getHeight();
    p.scale = uiScale;

    // p holds the trace last asked for already: copying it again would cost
    // a quiet screen more than everything else it does.
    if (wholeTrace || traceMovedVisibly (requestedPicture.levels, displayLevels))
        p.levels = displayLevels;

    p.detectHz = detectHz;
    p.dragging = dragging;

    for (size_t k = 0; k < (size_t) screenSlots; ++k)
    {
        const auto hz = audioProcessor.slotSubHz[k].load (std::memory_order_relaxed);
        const bool locked = audioProcessor.slotState[k].load (std::memory_order_relaxed) == 2 && hz > 0.0f;
        p.slots[k] = { locked, locked ? hz : 0.0f };
    }

    p.subLevel = audioProcessor.subLevel.load (std::memory_order_relaxed);
    p.clip = param (clipValue);
    p.modeText = modeText;
    p.rightText = transientShowing (0) ? transientText : presetText;
    p.focusRing = showFocusRing && hasKeyboardFocus (false);
}

bool HwScreenComponent::requestPicture (bool wholeTrace)
{
    // Only what differs from the picture last asked for is drawn again, and
    // it is drawn from the new picture (see paint): anything that changes
    // before the window gets round to painting waits for the next request.
    takePicture (momentPicture, wholeTrace);

    if (pictureRequested && momentPicture == requestedPicture)
        return false;

    if (pictureRequested)
        addChangedAreas (requestedPicture, momentPicture, repaintArea);
    else
        repaintArea.addAll();

    requestedPicture = momentPicture;
    pictureRequested = true;

    if (repaintArea.isEmpty())
        return false;

    repaintArea.reduceTo (maxRepaintRects);

    if (repaintArea.coversAll())
        repaint();
    else
        for (const auto& area : repaintArea)
            repaint (area);

    repaintArea.clear();
    return true;
}

void HwScreenComponent::resized()
{
    gridCache = {};
    needsRepaint = true;

    // The window draws everything again at the new size at once, so the
    // picture it draws must already have that size.
    requestPicture (true);
}

void HwScreenComponent::focusRingChanged()
{
    requestPicture();
}
} // namespace sobrel::hw
