#include "editor/hw/HwKnobComponent.h"

#include "editor/hw/PanelImage.h"
#include "toolkit/ui/HostModifiers.h"

namespace sobrel::hw
{
namespace
{
// The knob's centre and radius within its frame images, as fractions of the
// image size.
constexpr float imageCentreX = 0.5f;
constexpr float imageCentreY = 0.48524f;
constexpr float imageRadius = 0.3301f;

// The knob's radius against the component's width: the rest is room for the
// hover disc and the focus ring.
constexpr float widthPerRadius = 1.55f;
} // namespace

HwKnobComponent::HwKnobComponent (bool isHero) : hero (isHero)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // A 270-degree arc centred on straight up.
    setRotaryParameters (juce::MathConstants<float>::twoPi - 2.356f, juce::MathConstants<float>::twoPi + 2.356f, true);
    setPaintingIsUnclipped (false);
}

HwKnobComponent::~HwKnobComponent()
{
    onValueText = nullptr;
}

template <typename Call>
void HwKnobComponent::callSlider (Call&& call)
{
    juce::Component::SafePointer<HwKnobComponent> safe (this);
    ++sliderCallDepth;
    call();

    if (safe == nullptr || --sliderCallDepth > 0 || ! onSliderReturned)
        return;

    // The host hears from here what the slider's listeners held back, and may
    // close the editor.
    const auto callback = onSliderReturned;
    callback();
}

float HwKnobComponent::pointerPosition() const
{
    const auto value = getValue();

    if (scalePosition)
        return scalePosition (value);

    const auto start = getMinimum();
    const auto end = getMaximum();
    return end > start ? (float) ((value - start) / (end - start)) : 0.0f;
}

void HwKnobComponent::paint (juce::Graphics& g)
{
    const auto c = integerCentre (getWidth(), getHeight());
    const auto r = (float) getWidth() * 0.5f / widthPerRadius;

    const auto image = assets::knobFrame (hero, pointerPosition());

    if (image.isValid())
        drawAnchoredImage (g, image, { imageCentreX, imageCentreY }, r / (imageRadius * (float) image.getWidth()), c);

    if (showFocusRing && hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0xCCD6D3CC));
        g.drawEllipse (c.x - r - 3.0f, c.y - r - 3.0f, 2.0f * r + 6.0f, 2.0f * r + 6.0f, 1.2f);
    }

    if (isMouseOverOrDragging() || dragging)
    {
        g.setColour (juce::Colour (0x0AFFFFFF));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
}

void HwKnobComponent::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<HwKnobComponent> safe (this);
    endInteraction();

    if (safe == nullptr || ! isEnabled())
        return;

    // A right click (or the platform's other pop-up click) does nothing at
    // all: no drag and no pop-up menu.
    if (! orlen5::ui::isPlainLeftPress (e.mods))
        return;

    lastMouseEvent.emplace (e);
    dragging = true;
    setFocusRing (false);
    callSlider ([this, &e] { FeelSlider::mouseDown (e); });
}

void HwKnobComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    lastMouseEvent.emplace (e);
    callSlider ([this, &e] { FeelSlider::mouseDrag (e); });
}

void HwKnobComponent::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
        releaseDrag (e);
}

void HwKnobComponent::releaseDrag (const juce::MouseEvent& release)
{
    dragging = false;
    juce::Component::SafePointer<HwKnobComponent> safe (this);

    // The host hears of the end from here, and may close the editor.
    if (onDragEnding)
    {
        const auto callback = onDragEnding;
        callback();
    }

    if (safe != nullptr)
        FeelSlider::mouseUp (release);
}

void HwKnobComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A right click does nothing, however quickly it is repeated: the
    // framework would take a second right click as a reset to the default.
    if (! orlen5::ui::isPlainLeftPress (e.mods))
    {
        setFocusRing (false);
        return;
    }

    callSlider ([this, &e] { KeyboardFocusComponent::mouseDoubleClick (e); });
}

void HwKnobComponent::endInteraction()
{
    juce::Component::SafePointer<HwKnobComponent> safe (this);
    endStepGesture();

    if (safe == nullptr || ! dragging || ! lastMouseEvent.has_value())
        return;

    // The release the drag never got, with the last event it saw, ends the
    // slider's drag and its host gesture exactly as a real release would.
    const auto release = *lastMouseEvent;
    releaseDrag (release);
}

void HwKnobComponent::visibilityChanged()
{
    if (! isShowing())
        endInteraction();
}

void HwKnobComponent::focusGained (FocusChangeType cause)
{
    setFocusRing (cause == focusChangedByTabKey);
}

void HwKnobComponent::focusLost (FocusChangeType)
{
    juce::Component::SafePointer<HwKnobComponent> safe (this);
    endInteraction();

    if (safe == nullptr)
        return;

    showFocusRing = false;
    repaint();
}

void HwKnobComponent::valueChanged()
{
    // Changes from the host or a preset while nobody touches the knob stay quiet.
    if (onValueText && (isMouseOverOrDragging() || dragging || isStepGestureOpen()))
        onValueText (getTextFromValue (getValue()));
}
} // namespace sobrel::hw
