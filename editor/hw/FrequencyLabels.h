#pragma once

#include "editor/hw/ScreenTexts.h"

#include <juce_core/juce_core.h>

#include <array>

namespace sobrel::hw
{
// The screen's frequency labels ("55.0" at a fundamental, "27.5 Hz  SUB" on
// a hump) for the texts shown lately. A text is made once and handed out
// again while it is still held, so drawing a label costs no allocation
// until it shows a text it has not shown lately.
class FrequencyLabels
{
public:
    struct Texts
    {
        FrequencyDigits digits;
        juce::String plain, sub;
    };

    const Texts& forHz (float hz)
    {
        const auto digits = screenFrequencyDigits (hz);

        for (const auto& held : texts)
            if (held.plain.isNotEmpty() && held.digits == digits)
                return held;

        auto& made = texts[next];
        next = (next + 1) % texts.size();
        made.digits = digits;
        made.plain = juce::String::fromUTF8 (digits.text);
        made.sub = made.plain + " Hz  SUB";
        return made;
    }

private:
    // A few slots' worth, each with its fundamental and its sub.
    std::array<Texts, 12> texts;
    size_t next = 0;
};
} // namespace sobrel::hw
