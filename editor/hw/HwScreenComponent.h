#pragma once

#include "editor/hw/FrequencyLabels.h"
#include "editor/hw/KeyboardFocusComponent.h"
#include "editor/hw/ScreenChanges.h"
#include "editor/hw/ScreenPicture.h"
#include "toolkit/ui/Feel.h"
#include "toolkit/ui/GestureCoalescer.h"
#include "toolkit/ui/HostModifiers.h"
#include "toolkit/ui/MillisecondClock.h"
#include "toolkit/ui/WheelStepper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class SobrelAudioProcessor;

namespace sobrel::hw
{
// How the Detect line steps under the wheel and the arrow keys: semitones
// counted from 440 Hz, a tenth of a semitone with Shift. The Detect knob and
// its value box use the same feel.
orlen5::ui::FeelSpec detectFeel();

// The panel's dark screen: the live spectrum of the plug-in's input from 16 Hz
// to 1 kHz, the Detect crossover as a draggable line with the band below it
// shaded, a glowing hump per locked generator slot, a clip bar, and two
// header texts (the mode on the left, the preset or a short readout on the
// right). It refreshes on the display's vertical blank, at most every
// 12.5 ms. Each refresh takes a picture of everything the screen should show
// at that moment, compares it with the picture last asked for and asks the
// window for the areas where the two differ, whatever made them differ: the
// value boxes in its top band are left alone unless the whole screen is drawn
// again, and a screen on which nothing changes asks for nothing. Paint draws
// the picture last asked for, never the state of the moment: the window then
// shows one picture or the next, never a mix of the two, however late it
// paints.
//
// The line is a control of its own: drag, reset, wheel and arrow steps on
// Detect, each one host gesture. Before it opens a gesture it calls
// onInteraction, so the editor can close the Detect knob's and value box's
// gestures; endDetectGesture closes the screen's own.
class HwScreenComponent : public KeyboardFocusComponent<juce::Component>,
                          public juce::SettableTooltipClient
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numDisplayPoints = screenDisplayPoints;
    static constexpr int drainBlockSize = 1024;
    static constexpr int samplesPerAnalysis = 2048;

    explicit HwScreenComponent (SobrelAudioProcessor&);
    ~HwScreenComponent() override;

    // One refresh: texts, FIFO drain, analysis, repaint. The v-blank
    // callback calls it through the throttle; the editor calls it directly to
    // show a preset change at once.
    void onVBlank();

    // The v-blank callback: refreshes unless the last refresh was less than
    // minRefreshInterval ago.
    void throttledRefresh();

    // Closes every gesture the screen holds on Detect: a drag and a wheel or
    // arrow run.
    void endDetectGesture();

    // Seams for owners and tests: the millisecond counter that times readouts
    // and step gestures, the high-resolution clock (seconds) of the refresh
    // throttle, and the host's modifier keys.
    void setClock (orlen5::ui::MillisecondClock newClock);
    void setRefreshClock (std::function<double()> secondsClock);
    void setHostModifiers (const orlen5::ui::HostModifiers& newModifiers) { modifiers = newModifiers; }

    // How many refreshes have repainted: found something drawn differently,
    // or had the sub sounding, a readout showing or a change noted in
    // needsRepaint. A repaint of a component that is not on screen leaves no
    // other trace.
    int repaintRequestCount() const noexcept { return repaintRequests; }

    // While set, paint draws what the screen should show at this moment
    // instead of the picture last asked for: what a window opened now would
    // show. What a window has been asked to show is checked against it.
    void setPaintsTheMoment (bool shouldPaintTheMoment) noexcept { paintsTheMoment = shouldPaintTheMoment; }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

    // Indices into paramValues.
    enum ParamIndex
    {
        blendValue, detectValue, resonanceValue, clipValue, outputValue,
        chip1Value, chip2Value, chip3Value, powerValue, overrideValue, soloValue,
        numParamValues
    };

    std::function<void()> onInteraction;

    SobrelAudioProcessor& audioProcessor;
    juce::RangedAudioParameter* detectParam = nullptr;
    juce::ParameterAttachment detectAttachment;
    orlen5::ui::WheelStepper wheelStepper;
    orlen5::ui::GestureCoalescer coalescer;
    double minRefreshInterval = 0.0125;
    double lastRefreshTime = -1.0;
    juce::VBlankAttachment vblankAttachment;
    juce::dsp::FFT fft { fftOrder };
    std::array<float, fftSize> inputRing {};
    std::vector<float> fftBuffer;
    std::vector<float> hannWindow;
    std::array<float, numDisplayPoints> displayLevels {};
    juce::Image gridCache;
    float gridScale = 0.0f;
    float uiScale = 1.0f;
    double dragLogHz = 0.0;
    float lastDragX = 0.0f;
    std::array<std::atomic<float>*, numParamValues> paramValues {};
    juce::String modeText { "AUTO TRACKING" };
    juce::String presetText { "Default" };
    double lastSampleRate = 48000.0;
    int ringWriteIndex = 0;
    int samplesSinceFft = 0;
    float detectHz = 350.0f;
    bool needsRepaint = true;
    bool dragging = false;
    juce::String transientText;
    juce::uint32 transientUntilMs = 0;

private:
    void focusRingChanged() override;

    float param (ParamIndex index) const noexcept;
    void followSampleRate();
    void updateTexts();
    void drainInputFifo();
    void analyse();
    void decideRepaint();
    bool requestPicture (bool wholeTrace = false);
    bool transientShowing (juce::uint32 graceMs) const;

    bool isOnLine (juce::Point<float> position) const;
    bool wheelRunGoesOn (juce::Point<float> position) const;
    void callInteractionHook();
    void resetDetect();
    void stepDetect (int steps, bool fine);

    // The static grid of a picture's size and scale, in component
    // coordinates (cached in gridCache).
    void paintGrid (juce::Graphics&, const ScreenPicture&);

    // What the screen should show now, and drawing a picture of it. The
    // trace is the one last asked for until the analysis has moved it
    // visibly away from that, unless the whole trace is asked for.
    // takePicture brings a picture that holds the trace last asked for up to
    // this moment.
    ScreenPicture currentPicture (bool wholeTrace = false) const;
    void takePicture (ScreenPicture&, bool wholeTrace) const;
    void paintPicture (juce::Graphics&, const ScreenPicture&);
    void strokeOutline (juce::Graphics&, const juce::Path&, float thickness);
    void useTextFont (juce::Graphics&, float height);

    // Kept from paint to paint, so that drawing allocates nothing once they
    // have grown: the trace, a hump and its outline; the texts' font; the
    // frequency labels.
    juce::Path spectrumShape, humpShape, outlineShape;
    juce::Font textFont;
    float textFontHeight = -1.0f;
    FrequencyLabels frequencyLabels;

    // The picture the last repaint request was made for, which is all that
    // paint draws; the one of the moment, which after each request is the
    // same; and the area being asked for (kept here so that a refresh neither
    // allocates nor copies more than it must).
    ScreenPicture requestedPicture, momentPicture;
    bool pictureRequested = false;
    ScreenDirtyArea repaintArea;
    bool paintsTheMoment = false;

    // Which transform bin each display point reads, worked out again only
    // when the sample rate changes.
    std::array<int, numDisplayPoints> displayBins {};
    double displayBinsRate = 0.0;

    // The parameter values the header texts were last made from: the texts
    // are made again only when one of them changes. NaN: never made.
    std::array<float, numParamValues> textSources;

    // Where the pointer was for the wheel run in progress. A notch moves the
    // line about as far as the line can be grabbed from, so a run that began
    // on the line follows it for as long as the pointer stays put.
    std::optional<juce::Point<float>> wheelRunAt;

    orlen5::ui::MillisecondClock clock = orlen5::ui::systemMillisecondClock();
    std::function<double()> refreshClock;
    orlen5::ui::HostModifiers modifiers = orlen5::ui::hostModifiers();
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwScreenComponent)
};
} // namespace sobrel::hw
