/*
 * A text box bound to one audio parameter. It shows the value as formatted text under a caption,
 * opens an inline editor on a click or Return, and commits a parsed, range-checked value as one
 * begin, set and end. Wheel and arrow steps go through a GestureCoalescer bound to the same
 * parameter, and a click with the reset modifier returns the parameter to its default. The
 * attachment's callback keeps value and valueText in step with the host. Calls out to the owner or
 * host may destroy the box, so SafePointer checks guard the code that runs after them.
 */
#include "toolkit/ui/ParameterValueEntry.h"

#include "toolkit/JuceCompat.h"
#include "toolkit/glass/BrandFont.h"
#include "toolkit/ui/NumberParsing.h"

#include <cmath>

namespace orlen5::ui
{
namespace
{
juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

// Up and right step up, down and left step down; any other key gives 0, which keyPressed treats as
// not an arrow.
int arrowDirection (const juce::KeyPress& key) noexcept
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return 1;

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;

    return 0;
}
} // namespace

ParameterValueEntry::ParameterValueEntry (juce::RangedAudioParameter& p, juce::String boxName,
                                          juce::String tooltip, juce::UndoManager* um)
    : parameter (p),
      undoManager (um),
      name (std::move (boxName)),
      captionText (name.toUpperCase()),
      attachment (p,
                  [this] (float newValue)
                  {
                      // The host reports every value it sets, most of them
                      // shown as the text already there.
                      value = newValue;
                      // value is stored even when the text is unchanged, so the formatter and the
                      // next commit's comparison start from the exact host value.
                      auto text = formatter (value);

                      if (text != valueText)
                      {
                          valueText = std::move (text);
                          repaint();
                      }
                  },
                  nullptr)
{
    setName (name);
    setTitle (name);
    setWantsKeyboardFocus (true);
    setTooltip (tooltip);

    // p is captured by reference, so the parameter must outlive the box; the real value is turned
    // into 0..1 before the parameter formats it.
    formatter = [&p] (float v) { return p.getText (p.convertTo0to1 (v), 64); };
    // The default parser takes no unit suffix; setTextConverters replaces both converters.
    parser = [] (const juce::String& text) { return parseNumberWithSuffix (text, {}); };
    makeFonts();

    editor.setName (name + " exact value");
    editor.setFont (valueFont);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setSelectAllWhenFocused (true);
    editor.setMultiLine (false, false);
    editor.onReturnKey = [this] { commitEdit(); };
    editor.onEscapeKey = [this] { cancelEdit(); };
    editor.onFocusLost = [this] { editorFocusLost(); };
    editor.onTextChange = [this] { editorTextChanged(); };
    setColours (backgroundColour, textColour, accentColour);
    addChildComponent (editor);

    coalescer.bind (&parameter);
    // Runs the callback once, so value and valueText hold the parameter's current value before the
    // first paint.
    attachment.sendInitialUpdate();
}

ParameterValueEntry::~ParameterValueEntry()
{
    // Destroying a focused editor must never commit what it holds.
    editing = false;
    // The editor may lose focus while it is destroyed; clearing editing and the handler keeps
    // editorFocusLost from committing.
    editor.onFocusLost = nullptr;
    // Ends any open coalesced gesture, so the host is not left with a begin that has no end.
    coalescer.endNow();
}

void ParameterValueEntry::setColours (juce::Colour background, juce::Colour text, juce::Colour accent)
{
    backgroundColour = background;
    textColour = text;
    accentColour = accent;

    editor.setColour (juce::TextEditor::backgroundColourId, background);
    editor.setColour (juce::TextEditor::textColourId, text);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The selection highlight is the accent at alpha 0x4c of 0xff, about 30 percent.
    editor.setColour (juce::TextEditor::highlightColourId, withAlphaByte (accent, 0x4c));
    repaint();
}

void ParameterValueEntry::setFeel (const FeelSpec& newFeel)
{
    // endNow may call the host, which can destroy the box; the check keeps feel from being written
    // after that. Ending first closes steps taken under the old feel before the new feel applies.
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    coalescer.endNow();

    if (safe != nullptr)
        feel = newFeel;
}

void ParameterValueEntry::setTextConverters (Formatter newFormatter, Parser newParser)
{
    // An open edit is cancelled, so text written by the old formatter is never parsed with the new
    // parser.
    cancelEdit();
    formatter = std::move (newFormatter);
    parser = std::move (newParser);
    // The held value is reformatted now instead of at the next host update.
    valueText = formatter (value);
    repaint();
}

void ParameterValueEntry::setScale (float newScale)
{
    scale = newScale;
    makeFonts();
    editor.setFont (valueFont);
    // setFont affects only text typed later; applyFontToAllText restyles what the editor already
    // holds, and resized places the editor for the new caption height.
    editor.applyFontToAllText (valueFont);
    resized();
    repaint();
}

void ParameterValueEntry::makeFonts()
{
    captionFont = brandFont (10.0f * scale, false).withExtraKerningFactor (0.06f);
    errorFont = brandFont (12.0f * scale, false);
    valueFont = brandFont (14.0f * scale, false);
}

void ParameterValueEntry::hideEditorAndClear()
{
    editing = false;
    clearError();
    editor.setVisible (false);
    repaint();
}

void ParameterValueEntry::cancelEdit()
{
    hideEditorAndClear();
}

void ParameterValueEntry::clearError()
{
    const bool hadError = hasError;
    hasError = false;
    rejectedText.clear();
    setDescription ({});
    // Gives the editor back the box's own tooltip in place of the error message commitEdit put
    // there.
    editor.setTooltip (getTooltip());

    if (hadError)
        resized();
}

bool ParameterValueEntry::prepareGesture()
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);

    if (onBeforeGesture)
    {
        // The callback is copied before the call, so it still runs if the owner replaces or clears
        // onBeforeGesture from inside it.
        auto callback = onBeforeGesture;
        callback();
    }

    return safe != nullptr;
}

void ParameterValueEntry::closeGestureAndRepaint()
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    coalescer.endNow();

    if (safe != nullptr)
        repaint();
}

// The parameter and undo manager are passed in, not read from the box. A box that is gone before
// the begin sends nothing; one destroyed during the begin gets no set but still gets the end, so
// no begin is left unmatched.
void ParameterValueEntry::completeGesture (juce::RangedAudioParameter& p, juce::UndoManager* um,
                                           float newValue, juce::Component::SafePointer<ParameterValueEntry> box)
{
    // When the parameter already holds the value, nothing is sent and no undo transaction is
    // started.
    const auto norm = p.convertTo0to1 (newValue);

    if (compat::approximatelyEqual (p.getValue(), norm))
        return;

    if (um != nullptr)
        um->beginNewTransaction();

    if (box == nullptr)
        return;

    p.beginChangeGesture();

    if (box != nullptr)
        p.setValueNotifyingHost (norm);

    p.endChangeGesture();
}

void ParameterValueEntry::beginEdit()
{
    if (! isEnabled() || editing)
        return;

    juce::Component::SafePointer<ParameterValueEntry> safe (this);

    // Lets the owner close other controls' gestures on this parameter first; false means the box
    // is gone.
    if (! prepareGesture())
        return;

    // Ends an open wheel or arrow gesture, so it cannot overlap the edit's own gesture.
    coalescer.endNow();

    if (safe == nullptr)
        return;

    clearError();
    editing = true;
    const auto text = formatter (value);
    // Kept so that committing unchanged text counts as a cancel and never rounds the value through
    // its displayed form.
    editStartText = text;
    editor.setText (text, false);
    editor.setVisible (true);

    // Focus can only go to something on screen; a box built off screen
    // (before its editor window opens) still edits.
    if (editor.isShowing())
        editor.grabKeyboardFocus();

    editor.selectAll();
    repaint();
}

bool ParameterValueEntry::commitEdit()
{
    if (! editing)
        return true;

    const auto text = editor.getText();

    if (text == editStartText)
    {
        cancelEdit();
        return true;
    }

    const auto parsed = parser ? parser (text) : std::optional<float>();
    const auto& range = parameter.getNormalisableRange();

    // Bounds are in the parameter's real units. On failure the editor stays open with its text and
    // error mark, and the message names both ends formatted by the current formatter.
    if (! parsed.has_value() || ! std::isfinite (*parsed) || *parsed < range.start || *parsed > range.end)
    {
        hasError = true;
        rejectedText = text;
        const auto message = "Invalid value. Enter " + formatter (range.start) + " to " + formatter (range.end);
        editor.setTooltip (message);
        setDescription (message);
        resized();
        repaint();
        return false;
    }

    // Snapping to the range's interval makes the compared and sent value one the parameter can
    // hold.
    const auto snapped = range.snapToLegalValue (*parsed);
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // Hiding first sets editing to false, so a focus loss or host call during the gesture cannot
    // commit a second time.
    hideEditorAndClear();

    // Compared with the last value the host reported; an equal value starts no gesture.
    if (safe != nullptr && snapped != value)
        completeGesture (parameter, undoManager, snapped, safe);

    if (safe != nullptr)
        repaint();

    return true;
}

void ParameterValueEntry::editorFocusLost()
{
    // Clicking elsewhere applies a valid entry and silently drops an invalid one.
    if (editing && ! commitEdit())
        cancelEdit();
}

void ParameterValueEntry::editorTextChanged()
{
    if (hasError)
    {
        // While an error shows, the mark stays until the text differs from the rejected text.
        if (editor.getText() != rejectedText)
            clearError();
    }
    else
    {
        clearError();
    }

    repaint();
}

void ParameterValueEntry::mouseEnter (const juce::MouseEvent&) { repaint(); }

// Leaving the box ends an open step gesture now instead of after the quiet time.
void ParameterValueEntry::mouseExit (const juce::MouseEvent&) { closeGestureAndRepaint(); }

void ParameterValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Right-clicks and this platform's pop-up clicks open nothing. On Linux
    // and Windows Ctrl is the Command key, i.e. the reset modifier, and stays
    // a click.
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;

    // Only an exact match resets: with the reset modifier plus Shift, for example, the click opens
    // the editor. withoutMouseButtons makes the comparison see keys only.
    if (e.mods.withoutMouseButtons() == modifiers.reset)
    {
        juce::Component::SafePointer<ParameterValueEntry> safe (this);

        if (! prepareGesture())
            return;

        // Any edit and step gesture close first, so the reset is a gesture of its own; endNow may
        // call the host, hence the check before completeGesture.
        hideEditorAndClear();
        coalescer.endNow();

        // The default is stored normalised; turning it into real units lets completeGesture
        // compare and send it like a typed value.
        if (safe != nullptr)
            completeGesture (parameter, undoManager, parameter.convertFrom0to1 (parameter.getDefaultValue()), safe);

        return;
    }

    beginEdit();
}

void ParameterValueEntry::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // Skipped while editing and while any button is held, in the event or globally, so a wheel
    // step cannot open a gesture inside a drag.
    if (! isEnabled() || editing || e.mods.isAnyMouseButtonDown()
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    const int n = wheel.step (details, e.eventTime);

    // 0 means wheel movement below one whole step; it is counted only as activity.
    if (n == 0)
    {
        coalescer.keepAlive();
        return;
    }

    // Shift gives fine steps here, whatever modifier the host uses for fine drags.
    if (prepareGesture())
        coalescer.stepBy (n, feel, e.mods.isShiftDown());
}

bool ParameterValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey && editing)
    {
        cancelEdit();
        return true;
    }

    // Return only opens the editor; beginEdit returns at once if an edit is already open.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        beginEdit();
        return true;
    }

    const auto mods = key.getModifiers().withoutMouseButtons();
    const int direction = arrowDirection (key);

    // Only a bare arrow or Shift plus an arrow steps; other combinations return false so the key
    // can reach other handlers. A matching arrow is consumed even when no step is taken.
    if (direction != 0 && (mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier)))
    {
        // A step while a button is held would open a second gesture inside a
        // drag on the same parameter.
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && prepareGesture())
            coalescer.stepBy (direction, feel, mods.isShiftDown());

        return true;
    }

    return false;
}

void ParameterValueEntry::focusGained (FocusChangeType) { repaint(); }

void ParameterValueEntry::focusLost (FocusChangeType) { closeGestureAndRepaint(); }

void ParameterValueEntry::enablementChanged()
{
    if (isEnabled())
    {
        repaint();
        return;
    }

    // Disabling closes the editor without committing and ends any step gesture.
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    hideEditorAndClear();

    if (safe != nullptr)
        closeGestureAndRepaint();
}

void ParameterValueEntry::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    bodyShape.clear();
    bodyShape.addRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f)), 4.0f);
    // Zeroing the cached thickness makes strokeBody rebuild the outline from the new body shape at
    // the next paint.
    outlineThickness = 0.0f;

    const auto s = scale;
    // At scale 1 the editor sits at (5, 18) and is 10 px narrower and 21 px shorter than the box;
    // at scale 2 these become (10, 36), 20 and 42.
    const int captionH = juce::roundToInt (15.0f * s);
    const int padY = juce::roundToInt (3.0f * s);
    const int padX = juce::roundToInt (5.0f * s);

    editor.setBounds (padX, captionH + padY,
                      juce::jmax (0, getWidth() - 2 * padX),
                      juce::jmax (0, juce::jmax (0, getHeight() - 2 * padY) - captionH));
}

void ParameterValueEntry::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = scale;
    const bool enabled = isEnabled();
    const bool focused = hasKeyboardFocus (true);

    g.setColour (backgroundColour);
    g.fillPath (bodyShape);

    g.setColour (withAlphaByte (juce::Colours::black, 0x47));
    g.drawLine (4.5f, 1.5f, w - 4.5f, 1.5f);
    g.setColour (withAlphaByte (textColour, 0x0d));
    g.drawLine (4.5f, h - 1.5f, w - 4.5f, h - 1.5f);

    // The error outline wins over focus, and focus over hover; the hover and resting outlines are
    // thinner.
    if (hasError)
    {
        // A fixed colour, independent of setColours, marks the error state.
        g.setColour (juce::Colour (0xffff8677));
        strokeBody (g, 1.4f);
    }
    else if (focused)
    {
        g.setColour (accentColour);
        strokeBody (g, 1.4f);
    }
    else
    {
        g.setColour (withAlphaByte (textColour, isMouseOver (true) ? 0x73 : 0x29));
        strokeBody (g, 1.0f);
    }

    const int padX = juce::roundToInt (9.0f * s);
    const int padY = juce::roundToInt (4.0f * s);
    juce::Rectangle<int> inner (padX, padY, juce::jmax (0, getWidth() - 2 * padX), juce::jmax (0, getHeight() - 2 * padY));
    auto captionRow = inner.removeFromTop (juce::jmin (juce::roundToInt (14.0f * s), inner.getHeight()));
    const auto valueRow = inner;

    auto captionArea = captionRow;

    // Keeps room at the right of the caption row for the error mark drawn below.
    if (hasError)
        captionArea.removeFromRight (juce::roundToInt (16.0f * s));

    g.setColour (withAlphaByte (textColour, enabled ? 0xa6 : 0x4c));
    g.setFont (captionFont);
    g.drawText (captionText, captionArea, juce::Justification::centredLeft, false);

    if (hasError)
    {
        const int m = juce::jmin (juce::roundToInt (14.0f * s), captionRow.getWidth());
        g.setColour (textColour.withAlpha ((juce::uint8) 0xff));
        static const juce::String mark ("!");
        g.setFont (errorFont);
        g.drawText (mark, juce::Rectangle<int> (captionRow.getRight() - m, captionRow.getY(), m, m),
                    juce::Justification::centred, false);
    }

    // While editing, the editor shows the text, so the painted value is skipped.
    if (! editing)
    {
        g.setColour (withAlphaByte (textColour, enabled ? 0xff : 0x66));
        g.setFont (valueFont);
        g.drawText (valueText, valueRow, juce::Justification::centredLeft, false);
    }
}

void ParameterValueEntry::strokeBody (juce::Graphics& g, float thickness)
{
    // What drawRoundedRectangle does, stroked again only when the thickness
    // or the pixel scale changes.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The cached outline is reused while thickness and pixel scale match. Passing the pixel scale
    // flattens the stroke for the display's density.
    if (thickness != outlineThickness || pixelScale != outlineScale)
    {
        juce::PathStrokeType (thickness).createStrokedPath (outlineShape, bodyShape, {}, pixelScale);
        outlineThickness = thickness;
        outlineScale = pixelScale;
    }

    g.fillPath (outlineShape);
}
} // namespace orlen5::ui
