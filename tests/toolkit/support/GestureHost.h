#pragma once

// A stand-in host for toolkit tests: a processor with a few parameters and a
// listener that records every gesture begin, value set and gesture end in
// the order the host would see them. A test may also act from inside a host
// callback, as real hosts sometimes do.

#include "toolkit/ui/Feel.h"
#include "toolkit/ui/MillisecondClock.h"

#include "support/MessageLoop.h"
#include "support/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orlen5::test
{
class TestProcessor : public sobrel::test::SilentProcessor
{
public:
    TestProcessor()
    {
        // Plain 0..1, a dB trim with a 0.01 grid, and a skewed frequency.
        addParameter (unit = new juce::AudioParameterFloat ({ "unit", 1 }, "Unit",
                                                            juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        addParameter (trim = new juce::AudioParameterFloat ({ "trim", 1 }, "Trim",
                                                            juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f), 0.0f));
        addParameter (freq = new juce::AudioParameterFloat ({ "freq", 1 }, "Freq",
                                                            juce::NormalisableRange<float> (100.0f, 500.0f, 0.1f, 0.5f), 350.0f));
    }

    juce::AudioParameterFloat* unit = nullptr;
    juce::AudioParameterFloat* trim = nullptr;
    juce::AudioParameterFloat* freq = nullptr;

};

struct HostEvent
{
    enum class Kind { begin, set, end };

    Kind kind;
    juce::String parameterId;
    float value = 0.0f; // normalised, for sets

    std::string text() const
    {
        switch (kind)
        {
            case Kind::begin: return "begin " + parameterId.toStdString();
            case Kind::end:   return "end " + parameterId.toStdString();
            case Kind::set:   break;
        }

        return "set " + parameterId.toStdString();
    }
};

class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    std::vector<HostEvent> events;

    // Called from inside each host callback, after it is recorded.
    std::function<void (const HostEvent&)> onEvent;

    // The events as "begin id", "set id", "end id".
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;

        for (const auto& e : events)
            out.push_back (e.text());

        return out;
    }

    std::vector<float> setValues() const
    {
        std::vector<float> out;

        for (const auto& e : events)
            if (e.kind == HostEvent::Kind::set)
                out.push_back (e.value);

        return out;
    }

    // Forgets the events; the open gesture counts below go on.
    void clear() { events.clear(); }

    // Gestures open now on each parameter, and the most that were ever open
    // at the same time on one parameter.
    std::map<juce::String, int> open;
    int mostOpenAtOnce = 0;

    bool allClosed() const
    {
        for (const auto& entry : open)
            if (entry.second != 0)
                return false;

        return true;
    }

private:
    void record (HostEvent::Kind kind, int index, float value)
    {
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        const auto id = p != nullptr ? p->paramID : juce::String (index);

        if (kind == HostEvent::Kind::begin)
            mostOpenAtOnce = juce::jmax (mostOpenAtOnce, ++open[id]);
        else if (kind == HostEvent::Kind::end)
            --open[id];

        events.push_back ({ kind, id, value });

        if (onEvent)
            onEvent (events.back());
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { record (HostEvent::Kind::set, index, value); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override   { record (HostEvent::Kind::begin, index, 0.0f); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override     { record (HostEvent::Kind::end, index, 0.0f); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
};

// A clock the test moves by hand.
struct ManualClock
{
    juce::uint32 now = 1000;

    ui::MillisecondClock function()
    {
        return [this] { return now; };
    }
};

// The trim grid most tests step on: half a decibel coarse, a tenth fine.
inline ui::FeelSpec halfDecibelGrid()
{
    ui::FeelSpec f;
    f.mode = ui::FeelSpec::Mode::linear;
    f.coarseStep = 0.5;
    f.fineStep = 0.1;
    return f;
}
} // namespace orlen5::test
