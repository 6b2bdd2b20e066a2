#pragma once

#include "toolkit/ui/Feel.h"
#include "toolkit/ui/GestureCoalescer.h"
#include "toolkit/ui/HostModifiers.h"
#include "toolkit/ui/WheelStepper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace orlen5::ui
{
// The small box under a knob that shows a parameter's caption and value and
// takes a typed value: click (or Return), type, Return; Escape cancels. A
// typed value outside the range is refused with a message naming the range,
// never clamped behind the user's back. Wheel and arrows step the parameter
// through a gesture coalescer; a click with the reset modifier restores the
// parameter's default.
class ParameterValueEntry : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    using Formatter = std::function<juce::String (float)>;
    using Parser = std::function<std::optional<float> (const juce::String&)>;

    ParameterValueEntry (juce::RangedAudioParameter& parameter, juce::String name,
                         juce::String tooltip, juce::UndoManager* undoManager);
    ~ParameterValueEntry() override;

    // Called before the box starts any gesture or edit.
    std::function<void()> onBeforeGesture;

    void setColours (juce::Colour background, juce::Colour text, juce::Colour accent);
    void setFeel (const FeelSpec& newFeel);
    void setTextConverters (Formatter newFormatter, Parser newParser);
    void setScale (float newScale);

    void cancelEdit();
    void clearError();
    void beginEdit();
    bool commitEdit();
    bool prepareGesture();
    void closeGestureAndRepaint();

    static void completeGesture (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager,
                                 float value, juce::Component::SafePointer<ParameterValueEntry> box);

    bool isEditing() const noexcept { return editing; }
    bool isShowingError() const noexcept { return hasError; }
    float getValue() const noexcept { return value; }
    juce::TextEditor& getEditor() noexcept { return editor; }
    const GestureCoalescer& getCoalescer() const noexcept { return coalescer; }

    // The host's modifiers are detected once per process; tests and unusual
    // owners may give the box others. The clock times the wheel gesture,
    // whose quiet time tests look at by hand, as its timer does.
    void setHostModifiers (const HostModifiers& newModifiers) { modifiers = newModifiers; }
    void setClock (MillisecondClock clock) { coalescer.setClock (std::move (clock)); }
    void pollWheelGesture() { coalescer.poll(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    void hideEditorAndClear();
    void makeFonts();
    void strokeBody (juce::Graphics&, float thickness);
    void editorFocusLost();
    void editorTextChanged();

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    juce::String name;
    juce::String editStartText;
    juce::String rejectedText;
    float value = 0.0f;
    float scale = 1.0f;
    bool editing = false;
    bool hasError = false;
    Formatter formatter;
    Parser parser;
    FeelSpec feel;
    juce::Colour backgroundColour { 0xff14161a };
    juce::Colour textColour { 0xffe0e3e8 };
    juce::Colour accentColour { 0xffff684e };
    // What paint draws, made when what it shows changes, so that a repaint
    // allocates nothing: the value's text, the caption, the fonts and the
    // body's shapes (the outline for the thickness and pixel scale it was
    // last stroked at).
    juce::String valueText, captionText;
    juce::Font captionFont, errorFont, valueFont;
    juce::Path bodyShape, outlineShape;
    float outlineThickness = 0.0f, outlineScale = 0.0f;
    juce::TextEditor editor;
    juce::ParameterAttachment attachment;
    GestureCoalescer coalescer;
    WheelStepper wheel;
    HostModifiers modifiers = hostModifiers();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueEntry)
};
} // namespace orlen5::ui
