/*
 * Builds the plug-in's panel and keeps it laid out. The constructor adds the live components,
 * wires each knob in knobWiringOrder, then creates the value boxes, the screen hook and the
 * switches, and maps keyboard shortcuts onto stepPreset, the presets button's handler and
 * toggleParam. paint copies the plate from plateCache; paintCachedPlate calls back into
 * paintPlateInto only when that image is empty or the pixel scale has changed. resized drops the
 * image and places every child from one makeEditorLayout result. The destructor closes open
 * gestures and detaches borrowed look-and-feels while the members still exist.
 */
#include "editor/PluginEditor.h"

#include "editor/ControlTexts.h"
#include "editor/EditorLayout.h"
#include "editor/EditorShortcuts.h"
#include "editor/PlatePainting.h"
#include "processor/ParameterIds.h"

namespace
{
// powerLamp is built from this reference in the initialiser list; the assertion is checked only in
// debug builds.
juce::RangedAudioParameter& powerParameter (SobrelAudioProcessor& p)
{
    // The parameter layout always declares it.
    auto* power = p.parameters.getParameter (sobrel::ids::power);
    jassert (power != nullptr);
    return *power;
}
} // namespace

SobrelAudioProcessorEditor::SobrelAudioProcessorEditor (SobrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      userPresetMenu (p.makeUserPresetAdapter(), this),
      screen (p),
      chipStrip (p),
      vuMeter (p),
      blendKnob (true),
      resonanceKnob (false),
      detectKnob (false),
      overrideKnob (false),
      outputKnob (false),
      clipKnob (false),
      powerLamp (powerParameter (p)),
      tooltipHost (this, 700)
{
    using namespace sobrel::editor;

    addAndMakeVisible (screen);
    addAndMakeVisible (chipStrip);
    addAndMakeVisible (vuMeter);
    addAndMakeVisible (powerLamp);

    // Both buttons borrow glassLookAndFeel, a member; the destructor hands them back nullptr
    // before it is destroyed.
    glassLookAndFeel.setAccent (juce::Colour (0xffffc98f), juce::Colour (0xffffd9ae));
    optionsDots.setLookAndFeel (&glassLookAndFeel);
    presetsButton.setLookAndFeel (&glassLookAndFeel);

    const auto& controls = continuousControls();

    // One index serves twice: it picks the control's spec from continuousControls and, through
    // knobForBox, the knob that shares that value box.
    for (const auto index : knobWiringOrder)
    {
        const auto& c = controls[(size_t) index];
        wireControl (knobForBox (index), c.paramId, c.label, c.tooltip, knobFormatter (c.format), c.feel);
    }

    createValueBoxes();
    installScreenHook();
    wireSwitchesAndButtons();

    ShortcutActions actions;
    actions.previousPreset = [this] { stepPreset (-1); };
    actions.nextPreset = [this] { stepPreset (1); };
    // The shortcut runs the button's own handler, so a key and a click take the same path; an
    // empty handler is skipped.
    actions.openPresetsMenu = [this]
    {
        if (presetsButton.onPress)
            presetsButton.onPress();
    };
    actions.toggleSolo = [this] { toggleParam (sobrel::ids::subSolo, "SOLO"); };
    actions.toggleEngage = [this] { toggleParam (sobrel::ids::overrideOn, "ENGAGE"); };
    // The host is asked once, here: the rows name its fine and reset keys.
    fillShortcuts (shortcuts, orlen5::ui::hostModifiersFor (juce::PluginHostType().isProTools()), std::move (actions));

    // Keys reach the editor once the user has clicked into it; it never takes
    // the focus from the host by itself.
    setWantsKeyboardFocus (true);

    updateNotice = std::make_unique<tessal::updates::UpdateNotice> (juce::Colour (0xffd9a25f));
    addAndMakeVisible (*updateNotice);

    setTitle (texts::editor().title);
    setDescription (texts::editor().description);

    // setResizable (true, true) adds the resize corner that setCornerLookAndFeel later finds among
    // the children; getConstrainer can be null, hence the check.
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (designWidth, designHeight);

    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (aspectRatio);

    setCornerLookAndFeel (&cornerResizerLnF);
}

SobrelAudioProcessorEditor::~SobrelAudioProcessorEditor()
{
    // The host must never see a gesture that does not end.
    endControlGestures();

    presetsButton.setLookAndFeel (nullptr);
    optionsDots.setLookAndFeel (nullptr);
    setCornerLookAndFeel (nullptr);
}

// Finds the corner by type among the direct children, so no pointer to it is kept; with no corner
// this does nothing.
void SobrelAudioProcessorEditor::setCornerLookAndFeel (juce::LookAndFeel* lnf)
{
    for (auto* child : getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner->setLookAndFeel (lnf);
}

// The cases follow valueBoxes' order, Clip at 4 and Output at 5; 5 and any out-of-range index give
// outputKnob.
sobrel::hw::HwKnobComponent& SobrelAudioProcessorEditor::knobForBox (int boxIndex)
{
    switch (boxIndex)
    {
        case 0:  return blendKnob;
        case 1:  return resonanceKnob;
        case 2:  return detectKnob;
        case 3:  return overrideKnob;
        case 4:  return clipKnob;
        default: return outputKnob;
    }
}

void SobrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The plate is drawn fresh only on the first paint after resized dropped the image or the
    // display scale changed; the returned flag is not used here.
    sobrel::hw::paintCachedPlate (g, plateCache, plateCacheScale, getWidth(), getHeight(),
                                  [this] (juce::Graphics& ig, int w, int h) { paintPlateInto (ig, w, h); });
}

void SobrelAudioProcessorEditor::paintPlateInto (juce::Graphics& g, int width, int height)
{
    sobrel::hw::paintPlateLayout (g, width, height);
}

void SobrelAudioProcessorEditor::resized()
{
    const auto layout = sobrel::editor::makeEditorLayout (getWidth(), getHeight());

    plateCache = {};

    // The screen lays itself out for the new scale even when its size stays.
    screen.uiScale = layout.s;
    screen.resized();
    screen.setBounds (layout.screen);

    // Slots may be empty; box i takes layout.valueBoxes[i], so both arrays must keep the same
    // order.
    for (size_t i = 0; i < valueBoxes.size(); ++i)
    {
        if (auto* box = valueBoxes[i].get())
        {
            box->setScale (layout.valueBoxScale);
            box->setBounds (layout.valueBoxes[i]);
        }
    }

    chipStrip.setBounds (layout.chipStrip);
    soloButton.setBounds (layout.solo);
    presetsButton.setBounds (layout.presets);
    optionsDots.setBounds (layout.options);
    vuMeter.setBounds (layout.vuMeter);
    blendKnob.setBounds (layout.blendKnob);
    resonanceKnob.setBounds (layout.resonanceKnob);
    detectKnob.setBounds (layout.detectKnob);
    overrideKnob.setBounds (layout.overrideKnob);
    outputKnob.setBounds (layout.outputKnob);
    clipKnob.setBounds (layout.clipKnob);
    engageToggle.setBounds (layout.engage);
    powerToggle.setBounds (layout.power);
    powerLamp.setBounds (layout.lamp);

    // The notice covers the editor and is handed its chip area, then laid out again, since that
    // area can change while its bounds stay the same.
    if (updateNotice != nullptr)
    {
        updateNotice->setBounds (getLocalBounds());
        updateNotice->chipArea = layout.noticeChipArea;
        updateNotice->resized();
    }
}
