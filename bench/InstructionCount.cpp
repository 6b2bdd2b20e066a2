// Runs a benchmark workload for a fixed number of blocks after settling, so
// an instruction counter sees a known number of steady-state frames:
//   valgrind --tool=callgrind --toggle-collect='SobrelAudioProcessor::processBlock*'
//            sobrel_instructions bass|chord <settle blocks> <measured blocks>
// and divide processBlock's inclusive count by measured blocks x 512. Running it
// twice with different measured counts and taking the difference removes the
// settling blocks.
#include "bench/Workloads.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    using namespace sobrel::bench;

    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s bass|chord <settle blocks> <measured blocks>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto& signal = std::strcmp (argv[1], "chord") == 0 ? chord() : bassLine();
    const int settle = std::atoi (argv[2]);
    const int measured = std::atoi (argv[3]);

    SobrelAudioProcessor processor;
    prepareForWorkload (processor);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    double checksum = 0.0;
    for (int b = 0; b < settle + measured; ++b)
    {
        fillBlock (buffer, signal, position);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                checksum += (double) buffer.getSample (c, i) * (double) ((i % 7) + 1);
    }

    std::printf ("%s: %d measured blocks, output checksum %.17g\n", argv[1], measured, checksum);
    return 0;
}
