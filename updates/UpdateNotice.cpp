/*
 * Keeps the chip and the card in step with the checker that every editor shares. The constructor
 * configures the checker, listens for its change messages and starts a poll timer, and both paths
 * lead to sync. Sync skips its work when a signature of the visible state has not changed. Opening
 * the card makes the overlay take clicks, so a press outside the card closes it. "Later" writes
 * the shown version to the settings file and syncs again.
 */
#include "updates/UpdateNotice.h"

#include "presets/FolderBrowser.h"
#include "updates/AddressRules.h"
#include "updates/UpdateAddresses.h"
#include "updates/VersionCompare.h"

namespace tessal::updates
{
UpdateNotice::UpdateNotice (juce::Colour noticeColour) : colour (noticeColour)
{
    // Clicks pass through to the editor; the chip and the card take theirs.
    setInterceptsMouseClicks (false, true);

    chip.colour = colour;
    chip.onClick = [this] { openCard(); };
    addChildComponent (chip);

    card = std::make_unique<UpdateCard> (colour);
    card->onDownload = [this] { openDownloadPage(); };
    card->onLater = [this] { dismiss(); };
    card->onClose = [this] { closeCard(); };
    addChildComponent (*card);

    // Configure reloads the cached answer, so the first sync can already show an update stored
    // earlier.
    checker->configure (productCode(), runningVersion(), updateEndpoint());
    checker->addChangeListener (this);
    startTimer (pollIntervalMs);
    sync();
}

UpdateNotice::~UpdateNotice()
{
    stopTimer();
    checker->removeChangeListener (this);
}

void UpdateNotice::timerCallback()
{
    sync();

    // Checks are asked for only while the overlay is on screen; requestCheck itself decides
    // whether one is due.
    if (isShowing())
        checker->requestCheck();
}

void UpdateNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A new answer can change fields the signature leaves out, such as the page, so the next sync
    // is forced.
    signatureValid = false;
    sync();
}

void UpdateNotice::sync()
{
    const auto info = checker->info();
    const bool available = info.latest.isNotEmpty() && info.current.isNotEmpty()
                           && compareVersions (info.latest, info.current) > 0;
    const bool dismissed = available
                           && checker->settingsFile().readText (checker->key ("dismissed"), {}) == info.latest;
    // Only the available version and its dismissed state enter the signature. For example, "2.1"
    // gives "2.1", the same version dismissed gives "2.1!", and no update gives "".
    const auto signature = (available ? info.latest : juce::String()) + (dismissed ? "!" : "");

    if (signatureValid && signature == lastSignature)
        return;

    lastSignature = signature;
    signatureValid = true;

    const bool showUpdate = available && ! dismissed;

    card->info = info;
    card->showUpdate = showUpdate;

    const auto downloadText = "Download " + info.latest;
    if (card->downloadButton.getButtonText() != downloadText)
        card->downloadButton.setButtonText (downloadText);

    card->downloadButton.setVisible (showUpdate);
    card->laterButton.setVisible (showUpdate);
    card->resized();
    card->repaint();

    // While hidden, the chip keeps its old text.
    if (showUpdate)
        chip.text = "UPDATE " + info.latest;

    chip.setVisible (showUpdate);
    chip.repaint();
}

void UpdateNotice::openCard()
{
    card->setVisible (true);
    cardOpen = true;
    // With clicks taken here, a press that misses the card reaches mouseDown instead of the
    // editor.
    setInterceptsMouseClicks (true, true);
    resized();
    repaint();
}

void UpdateNotice::closeCard()
{
    card->setVisible (false);
    cardOpen = false;
    setInterceptsMouseClicks (false, true);
    repaint();
}

void UpdateNotice::mouseDown (const juce::MouseEvent& e)
{
    // Only reached while the card is open; the press stays here.
    if (card->getBounds().contains (e.getPosition()))
        return;

    closeCard();
}

void UpdateNotice::dismiss()
{
    const auto info = checker->info();

    // Without a known version nothing is written, but the notice still resyncs.
    if (info.latest.isNotEmpty())
        checker->settingsFile().writeText (checker->key ("dismissed"), info.latest);

    signatureValid = false;
    sync();
}

void UpdateNotice::openDownloadPage()
{
    // The page comes from the network or a hand-edited settings file, so it
    // is checked here, when it is about to be opened.
    auto address = card->info.page;

    if (! isSafeBrowserAddress (address))
        address = downloadFallbackAddress();

    // An empty address opens nothing.
    if (address.isNotEmpty())
        tessal::files::launchDetached (browserCommand (address));
}

void UpdateNotice::paint (juce::Graphics& g)
{
    if (cardOpen)
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
}

void UpdateNotice::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    if (chipArea.getWidth() >= 1 && chipArea.getHeight() >= 1)
        chip.setBounds (chipArea);
    else
        chip.setBounds (w - 130, 12, 118, 24);

    // For example, a width of 500 gives 420. Below 400 the card stays 320 wide, even if that is
    // wider than the overlay.
    const int cw = w < 400 ? 320 : (w < 540 ? w - 80 : 460);
    card->setBounds (w / 2 - cw / 2, h / 2 - UpdateCard::cardHeight / 2, cw, UpdateCard::cardHeight);
}
} // namespace tessal::updates
