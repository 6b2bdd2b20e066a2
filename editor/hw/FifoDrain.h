#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace sobrel::hw
{
// Empties a single-consumer FIFO over `storage`, handing the samples to
// sink (const float* samples, int count) in blocks of at most blockSize, in
// order. `lock` is held for the whole drain, so whoever resizes the storage
// under the same lock can never do so half-way through; storage smaller than
// the FIFO (not prepared yet) is left alone.
template <typename Sink>
void drainInBlocks (juce::AbstractFifo& fifo, std::mutex& lock, const std::vector<float>& storage,
                    int blockSize, Sink&& sink)
{
    const std::lock_guard<std::mutex> held (lock);

    if (storage.size() < (size_t) fifo.getTotalSize())
        return;

    while (fifo.getNumReady() > 0)
    {
        const auto scope = fifo.read (juce::jmin (fifo.getNumReady(), blockSize));

        if (scope.blockSize1 > 0)
            sink (storage.data() + scope.startIndex1, scope.blockSize1);

        if (scope.blockSize2 > 0)
            sink (storage.data() + scope.startIndex2, scope.blockSize2);
    }
}
} // namespace sobrel::hw
