#pragma once

#include "updates/UpdateCard.h"
#include "updates/UpdateChecker.h"
#include "updates/UpdateChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tessal::updates
{
// The editor's view of the update checker: a transparent overlay over the
// whole editor holding the "UPDATE <version>" chip and the card it opens.
// It also drives the checker, asking for a check every 333 ms while it is on
// screen (the checker decides whether one is due). The editor creates it as
// its last child, gives it the editor's bounds and writes `chipArea`.
class UpdateNotice : public juce::Component,
                     public juce::Timer,
                     public juce::ChangeListener
{
public:
    static constexpr int pollIntervalMs = 333;

    explicit UpdateNotice (juce::Colour noticeColour);
    ~UpdateNotice() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Refreshes the chip and the card from the checker's answer and the
    // version the user put off.
    void sync();

    void openCard();
    void closeCard();

    // "Later": puts off the version shown.
    void dismiss();

    // The download button: the product page when it is a plain https
    // address, else the maker's downloads page, opened in the browser.
    void openDownloadPage();

    bool isCardOpen() const noexcept { return cardOpen; }
    UpdateChip& getChip() noexcept { return chip; }
    UpdateCard& getCard() noexcept { return *card; }

    // The chip's bounds in the editor's layout; empty until it writes them.
    juce::Rectangle<int> chipArea;

private:
    juce::Colour colour;
    UpdateChip chip;
    std::unique_ptr<UpdateCard> card;
    bool cardOpen = false;
    juce::String lastSignature;
    bool signatureValid = false;
    juce::SharedResourcePointer<Checker> checker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateNotice)
};
} // namespace tessal::updates
