#include "toolkit/ui/GestureCoalescer.h"

#include "toolkit/JuceCompat.h"
#include "toolkit/ui/GridStep.h"

#include <cmath>
#include <utility>

namespace orlen5::ui
{
namespace
{
constexpr int maxExtraSteps = 8;
}

GestureCoalescer::GestureCoalescer()
    : state (std::make_shared<State>())
{
}

GestureCoalescer::~GestureCoalescer()
{
    state->alive = false;
    state->requestEnd();
}

void GestureCoalescer::bind (juce::RangedAudioParameter* parameter)
{
    if (parameter == state->boundParameter)
        return;

    state->boundParameter = parameter;
    state->requestEnd();
}

void GestureCoalescer::stepBy (int n, const FeelSpec& spec, bool fine)
{
    state->stepBy (n, spec, fine);
}

void GestureCoalescer::endNow()               { state->requestEnd(); }
void GestureCoalescer::keepAlive()            { state->keepAlive(); }
bool GestureCoalescer::isGestureOpen() const noexcept { return state->gestureOpen; }
void GestureCoalescer::setClock (MillisecondClock clock) { state->clock = std::move (clock); }
void GestureCoalescer::poll()                 { state->poll(); }
bool GestureCoalescer::isPolling() const noexcept { return state->isPolling(); }

//==============================================================================
void GestureCoalescer::State::requestEnd()
{
    stopTimer();
    endPending = true;
    endIfNoHostCallRunning();
}

void GestureCoalescer::State::drainEnd()
{
    if (endPending && depth == 0)
        endIfNoHostCallRunning();
}

void GestureCoalescer::State::endIfNoHostCallRunning()
{
    if (depth > 0)
        return; // carried out by drainEnd once the host call returns

    endPending = false;

    if (! gestureOpen)
        return;

    // The host may destroy the owner, and with it the handle's reference,
    // from inside the end call; the state is written again after it.
    const auto self = shared_from_this();

    gestureOpen = false;
    auto* parameter = std::exchange (gestureParameter, nullptr);
    depth = 1;
    parameter->endChangeGesture();
    depth = 0;
    endPending = false;
}

void GestureCoalescer::State::keepAlive()
{
    if (! (alive && gestureOpen && ! endPending))
        return;

    lastActivityMs = clock();

    if (! isTimerRunning())
        startTimer (pollIntervalMs);
}

void GestureCoalescer::State::timerCallback()
{
    poll();
}

void GestureCoalescer::State::poll()
{
    const auto self = shared_from_this();

    if ((juce::uint32) (clock() - lastActivityMs) >= (juce::uint32) idleTimeoutMs)
        requestEnd();
}

void GestureCoalescer::State::stepBy (int n, const FeelSpec& spec, bool fine)
{
    const auto self = shared_from_this();

    if (boundParameter == nullptr || n == 0 || ! alive || depth > 0)
        return;

    const auto& range = boundParameter->getNormalisableRange();
    const int direction = n > 0 ? 1 : -1;
    const auto current = boundParameter->getValue();
    double value = boundParameter->convertFrom0to1 (current);

    const auto stepOnce = [&] (double from)
    {
        if (spec.mode == FeelSpec::Mode::proportional)
        {
            const auto step = stepSize (spec, fine);

            if (! (step > 0.0))
                return from;

            const auto p = (double) boundParameter->convertTo0to1 ((float) from);
            return (double) boundParameter->convertFrom0to1 ((float) stepProportion (p, direction, step));
        }

        return stepOnGrid (from, direction, spec, fine, range.start, range.end);
    };

    for (int i = 0; i < std::abs (n); ++i)
        value = stepOnce (value);

    // The parameter's legal values can be coarser than the grid near the
    // current value (Detect holds tenths of a hertz; a fine step lands on a
    // grid point 0.006 Hz away): a step the parameter cannot tell from where it
    // is would leave the key or wheel stuck, so it goes on to the next grid
    // point the parameter can hold. At a range end the value stays put.
    for (int extra = 0; extra < maxExtraSteps && compat::approximatelyEqual (boundParameter->convertTo0to1 ((float) value), current); ++extra)
    {
        const auto next = stepOnce (value);

        if (next == value)
            break;

        value = next;
    }

    const auto target = (float) value;
    auto* parameter = boundParameter;

    if (parameter == nullptr || ! std::isfinite (target))
        return;

    // The parameter's own conversion snaps to its legal values, so the host
    // is sent exactly the value the parameter will hold.
    const auto norm = parameter->convertTo0to1 (target);

    if (! alive || parameter != boundParameter || depth > 0 || endPending)
        return;

    if (! gestureOpen)
    {
        gestureParameter = parameter;
        gestureOpen = true;
        ++depth;
        parameter->beginChangeGesture();
        --depth;
        drainEnd();

        if (! (alive && gestureOpen && gestureParameter == parameter && boundParameter == parameter))
            return;
    }

    keepAlive();

    if (gestureParameter == parameter)
    {
        ++depth;
        parameter->setValueNotifyingHost (norm);
        --depth;
        drainEnd();
    }
}
} // namespace orlen5::ui
