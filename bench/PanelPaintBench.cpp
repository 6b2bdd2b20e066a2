// What the panel's caches save on a repaint: a knob turning through frames it
// has cached against one that decodes a frame on every repaint, and the VU
// meter drawing its cached face against drawing the face anew.

#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/HwVuComponent.h"

#include <benchmark/benchmark.h>

namespace
{
void paintInto (juce::Component& c, juce::Image& target)
{
    juce::Graphics g (target);
    c.paintEntireComponent (g, true);
}

// A small knob sweeping through `distinctFrames` frames: up to 16 stay
// decoded, more than that decode on every repaint.
void knobSweep (benchmark::State& state)
{
    const auto distinctFrames = (int) state.range (0);
    sobrel::hw::HwKnobComponent knob (false);
    knob.setBounds (0, 0, 118, 118);
    knob.setRange (0.0, 60.0, 1.0);
    juce::Image target (juce::Image::ARGB, 118, 118, true);
    int frame = 0;

    for (auto _ : state)
    {
        knob.setValue (frame, juce::dontSendNotification);
        frame = (frame + 1) % distinctFrames;
        paintInto (knob, target);
    }
}
BENCHMARK (knobSweep)->Arg (12)->Arg (61)->Unit (benchmark::kMicrosecond);

// The meter repainting its needle over the cached face, or with the face
// dropped each time as after a resize.
void vuRepaint (benchmark::State& state)
{
    const bool dropFace = state.range (0) != 0;
    std::atomic<float> level { 0.3f };
    sobrel::hw::HwVuComponent meter (level);
    meter.setBounds (0, 0, 220, 112);
    juce::Image target (juce::Image::ARGB, 220, 112, true);

    for (auto _ : state)
    {
        if (dropFace)
            meter.resized();

        meter.poll();
        paintInto (meter, target);
    }
}
BENCHMARK (vuRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
