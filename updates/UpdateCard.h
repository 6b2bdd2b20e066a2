#pragma once

#include "updates/UpdateInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tessal::updates
{
// The card with the update's details and its "Download <version>", "Later"
// and "Close" buttons, centred over the editor while open.
class UpdateCard : public juce::Component
{
public:
    static constexpr int cardHeight = 138;

    explicit UpdateCard (juce::Colour noticeColour);

    void paint (juce::Graphics&) override;
    void resized() override;

    // The version line under the heading.
    juce::String versionLine() const;

    juce::Colour colour;
    Info info;
    bool showUpdate = false;

    juce::TextButton downloadButton;
    juce::TextButton laterButton { "Later" };
    juce::TextButton closeButton { "Close" };

    std::function<void()> onDownload;
    std::function<void()> onLater;
    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCard)
};
} // namespace tessal::updates
