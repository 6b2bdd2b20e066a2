#pragma once

#include "toolkit/ui/Feel.h"
#include "toolkit/ui/MillisecondClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orlen5::ui
{
// Gathers a burst of wheel notches or arrow presses on one parameter into a
// single host gesture: the first step begins it, each step sets the value,
// and 400 ms of quiet ends it. Hosts may call back into the interface from
// inside begin, set or end; an end asked for then is carried out once that
// call returns, and a step that arrives then is dropped.
class GestureCoalescer
{
public:
    GestureCoalescer();
    ~GestureCoalescer();

    GestureCoalescer (const GestureCoalescer&) = delete;
    GestureCoalescer& operator= (const GestureCoalescer&) = delete;

    // Steps go to this parameter; binding another one ends an open gesture.
    void bind (juce::RangedAudioParameter* parameter);

    // Moves the bound parameter n grid steps inside the coalesced gesture.
    void stepBy (int n, const FeelSpec& spec, bool fine);

    // Ends the gesture now, or as soon as a host call in progress returns.
    void endNow();

    // Counts as activity without a step, so a slow swipe keeps the gesture.
    void keepAlive();

    bool isGestureOpen() const noexcept;

    void setClock (MillisecondClock clock);

    // One look at the quiet time: ends the gesture once the clock shows
    // 400 ms without a step. The coalescer's 60 ms timer does this while it
    // polls (from the first step until the gesture ends); tests that time
    // the quiet exactly move their clock and poll by hand.
    void poll();
    bool isPolling() const noexcept;

    class State;

private:
    std::shared_ptr<State> state;
};

class GestureCoalescer::State : private juce::Timer,
                                public std::enable_shared_from_this<State>
{
public:
    State() = default;
    ~State() override = default;

    juce::RangedAudioParameter* boundParameter = nullptr;
    juce::RangedAudioParameter* gestureParameter = nullptr;
    int idleTimeoutMs = 400;
    int depth = 0;
    bool alive = true;
    bool gestureOpen = false;
    bool endPending = false;
    juce::uint32 lastActivityMs = 0;
    MillisecondClock clock = systemMillisecondClock();

    void requestEnd();
    void drainEnd();
    void keepAlive();
    void stepBy (int n, const FeelSpec& spec, bool fine);
    void poll();
    bool isPolling() const noexcept { return isTimerRunning(); }

private:
    static constexpr int pollIntervalMs = 60;

    void endIfNoHostCallRunning();
    void timerCallback() override;
};
} // namespace orlen5::ui
