/*
 * Checks the panel's buttons, lever, lamp, option dots and corner resizer, both by their pixels
 * and by their behaviour. The pixel tests draw reference images independently from the embedded
 * art with hand-written transforms. A part must come within 2 of its own reference on every
 * channel, and where a wrong image is possible it must differ from that one by more than 50. The
 * behaviour tests cover several cases: presses the buttons ignore, the presets key's single press,
 * and gestures sent to the host through the framework's ButtonAttachment. They also cover the lamp
 * following the power parameter, including a change made on another thread.
 */
#include "editor/assets/HwPalette.h"
#include "editor/hw/CornerResizerLnF.h"
#include "editor/hw/HwPlateButton.h"
#include "editor/hw/HwToggleComponent.h"
#include "editor/hw/Jewel.h"
#include "editor/hw/MenuDots.h"
#include "editor/hw/PresetButton.h"
#include "processor/PluginProcessor.h"
#include "tests/support/Pixels.h"
#include "tests/editor/support/PanelTextRecorder.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include "SobrelAssets.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orlen5::test;
using sobrel::test::snapshot;
using Texts = std::vector<std::string>;

namespace
{
juce::Image decoded (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

// The largest difference of any channel between two pictures of one size.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = a.getBounds();

    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // Alpha and the three colours are compared separately, and the largest gap over all
            // pixels is kept. The result therefore runs from 0 to 255.
            largest = std::max ({ largest, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                  std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

// An image drawn the way the panel places it: the transform is written out
// here from the images' geometry, independently of the components.
juce::Image reference (const juce::Image& image, int w, int h, const juce::AffineTransform& t)
{
    // The reference is drawn onto a cleared ARGB canvas with high resampling quality, so that
    // scaled drawing can be compared to within a small tolerance.
    juce::Image out (juce::Image::ARGB, w, h, true);
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, t);
    return out.convertedToFormat (juce::Image::ARGB);
}

juce::Image referenceKey (const juce::Image& image, int w, int h, bool wide)
{
    const float plateWidth = wide ? 386.0f : 180.0f, plateLeft = wide ? 197.0f : 90.0f;
    // The scale fits the plate width and a height of 100 into the bounds, less a margin of h / 17.
    // For example, 60 x 34 gives a margin of 2 and min(58 / 180, 32 / 100) = 0.32. The point at x
    // = plateLeft + plateWidth / 2 (180 short, 390 wide) and y = 82 is then moved to the centre of
    // the bounds.
    const auto s = std::min ((w - h / 17.0f) / plateWidth, (h - h / 17.0f) / 100.0f);
    return reference (image, w, h, juce::AffineTransform::translation (-(plateLeft + plateWidth / 2), -82.0f).scaled (s).translated (w / 2.0f, h / 2.0f));
}

juce::Image referenceLever (const juce::Image& image, int w, int h)
{
    // The lever is scaled so that 0.3859 of the image width covers 0.75 of the component width.
    // The image point at half its width and 0.46512 of its height lands on the integer centre.
    const auto s = 0.75f * w / (0.3859f * image.getWidth());
    return reference (image, w, h, juce::AffineTransform::translation (-0.5f * image.getWidth(), -0.46512f * image.getHeight())
                                       .scaled (s)
                                       .translated ((float) (w / 2), (float) (h / 2)));
}

juce::Image referenceLamp (const juce::Image& image, int w, int h)
{
    // The lamp is scaled so that 0.615 of the image width covers 0.62 of the component width,
    // centred on the integer centre.
    const auto s = 0.62f * w / (0.615f * image.getWidth());
    return reference (image, w, h, juce::AffineTransform::translation (-0.5f * image.getWidth(), -0.5f * image.getHeight())
                                       .scaled (s)
                                       .translated ((float) (w / 2), (float) (h / 2)));
}

// A press and a release at the centre, with the given buttons held, make one click.
void click (juce::Component& c, juce::ModifierKeys mods = leftButton())
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (pointerEvent (c, centre, mods, centre));
    c.mouseUp (pointerEvent (c, centre, mods, centre));
}

// Decodes an embedded resource from its data symbol and the matching size symbol.
#define SOBREL_KEY_IMAGE(name) decoded (SobrelAssets::name, SobrelAssets::name##Size)
} // namespace

TEST (PlateKey, ShapeChoosesTheShortOrTheWideImages)
{
    struct Case
    {
        int w, h;
        bool wide;
    };
    // Widths 300 and 301 at height 100 fall on either side of the short/wide split, as do 60 and
    // 130 at height 34.
    for (const auto& c : { Case { 300, 100, false }, Case { 301, 100, true }, Case { 60, 34, false }, Case { 130, 34, true } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        sobrel::hw::HwPlateButton key;
        key.setBounds (0, 0, c.w, c.h);
        key.setVisible (true);
        EXPECT_EQ (sobrel::hw::HwPlateButton::isWideForm (c.w, c.h), c.wide);

        const auto picture = snapshot (key);
        const auto shortUp = referenceKey (SOBREL_KEY_IMAGE (button_solo_up_png), c.w, c.h, false);
        const auto wideUp = referenceKey (SOBREL_KEY_IMAGE (button_presets_up_png), c.w, c.h, true);
        // The picture must match its own form's art and clearly differ from the other form's, so
        // the test cannot pass with either image.
        EXPECT_LE (largestDifference (picture, c.wide ? wideUp : shortUp), 2);
        EXPECT_GT (largestDifference (picture, c.wide ? shortUp : wideUp), 50);
    }
}

TEST (PlateKey, PressedAndLitStatesChooseTheirImages)
{
    struct Case
    {
        int w;
        bool on;
        juce::Button::ButtonState state;
        juce::Image expected;
    };
    // Every pressed state shows the down image. A lit short key shows the lit image, but a lit
    // wide key shows the presets down image.
    const Case cases[] = {
        { 60, false, juce::Button::buttonNormal, SOBREL_KEY_IMAGE (button_solo_up_png) },
        { 60, false, juce::Button::buttonOver, SOBREL_KEY_IMAGE (button_solo_up_png) },
        { 60, false, juce::Button::buttonDown, SOBREL_KEY_IMAGE (button_solo_down_png) },
        { 60, true, juce::Button::buttonNormal, SOBREL_KEY_IMAGE (button_solo_lit_png) },
        { 60, true, juce::Button::buttonDown, SOBREL_KEY_IMAGE (button_solo_down_png) },
        { 130, false, juce::Button::buttonDown, SOBREL_KEY_IMAGE (button_presets_down_png) },
        { 130, true, juce::Button::buttonNormal, SOBREL_KEY_IMAGE (button_presets_down_png) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + (c.on ? " on " : " off ") + juce::String ((int) c.state));
        sobrel::hw::HwPlateButton key;
        key.setBounds (0, 0, c.w, 34);
        key.setVisible (true);
        key.setToggleState (c.on, juce::dontSendNotification);
        key.setState (c.state);
        // At height 34, a width over 102 selects the wide reference, so 60 draws short and 130
        // draws wide.
        EXPECT_LE (largestDifference (snapshot (key), referenceKey (c.expected, c.w, 34, c.w > 102)), 2);
    }
}

TEST (PlateKey, CaptionSitsInTheImagesCaptionAreaInItsStateColour)
{
    struct Case
    {
        bool on;
        juce::Button::ButtonState state;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { false, juce::Button::buttonNormal, 0xE6D6D3CC },
        { false, juce::Button::buttonOver, 0xFFD6D3CC },
        { true, juce::Button::buttonNormal, 0xFFFFE6DF },
        { true, juce::Button::buttonOver, 0xFFFFE6DF },
    };

    for (const auto& c : cases)
    {
        sobrel::hw::HwPlateButton key;
        key.setBounds (0, 0, 60, 34);
        key.setVisible (true);
        key.setButtonText ("SOLO");
        key.setToggleState (c.on, juce::dontSendNotification);
        key.setState (c.state);

        // The short key's caption area (104..256 x 70..118 image pixels) at
        // scale min((60 - 2) / 180, (34 - 2) / 100) = 0.32 round (30, 17).
        const auto s = 32.0f / 100.0f;
        // The caption area is given in image pixels relative to the plate point (180, 82), scaled
        // by 0.32 and placed at (30, 17). Its left edge is 30 + (104 - 180) x 0.32 = 5.68 and its
        // top is 17 - 12 x 0.32 = 13.16, giving an area 48.64 wide and 15.36 high.
        const juce::Rectangle<float> caption (30.0f + (104.0f - 180.0f) * s, 17.0f + (70.0f - 82.0f) * s, 152.0f * s, 48.0f * s);
        // Exactly one text must be drawn inside the caption area, and it must be the button text.
        const auto texts = sobrel::test::recordTexts (key, caption);
        ASSERT_EQ (texts.size(), 1u);
        EXPECT_EQ (texts[0].text, "SOLO");
        EXPECT_EQ (texts[0].colour.getARGB(), c.colour);
        EXPECT_NEAR (texts[0].font.getHeight(), 12.0f, 0.01f);
        EXPECT_NEAR (texts[0].font.getExtraKerningFactor(), 0.06f, 1e-6f);
        EXPECT_FALSE (texts[0].font.isBold());
    }
}

TEST (PlateKey, PresetsKeyRunsOnPressOncePerClickAndComesBackUp)
{
    sobrel::hw::PresetButton key;
    key.setBounds (0, 0, 130, 34);
    key.setVisible (true);
    int presses = 0;
    key.onPress = [&presses] { ++presses; };
    // The fresh picture is the baseline for both the pressed-look check and the
    // back-up-after-release check.
    const auto fresh = snapshot (key);

    juce::Component& asComponent = key; // a button's pointer handlers are only public as a component's
    asComponent.mouseDown (pointerEvent (key, { 65, 17 }, leftButton(), { 65, 17 }));
    EXPECT_GT (largestDifference (snapshot (key), fresh), 50) << "drawn pressed while held";
    asComponent.mouseUp (pointerEvent (key, { 65, 17 }, leftButton(), { 65, 17 }));
    EXPECT_EQ (presses, 1);
    // The toggle state stays off, so a press runs onPress without latching the key.
    EXPECT_FALSE (key.getToggleState());

    click (key);
    EXPECT_EQ (presses, 2);
    EXPECT_FALSE (key.getToggleState());
    // A difference of zero shows that the key looks exactly as it did before any press.
    EXPECT_EQ (largestDifference (snapshot (key), fresh), 0);
}

TEST (PanelButtons, APressTheyIgnoreNeverLeavesThemDrawnPressed)
{
    // A click that gives a button the keyboard focus reaches the button's own
    // focus handling first, which draws it pressed while a mouse button is
    // held over it; the press itself, a right click, is then ignored. The
    // button must come back up at once and stay so.
    sobrel::hw::HwToggleComponent lever;
    sobrel::hw::HwPlateButton solo;
    sobrel::hw::PresetButton presets;
    sobrel::hw::MenuDots dots;
    int clicks = 0;
    presets.onPress = [&clicks] { ++clicks; };
    dots.onClick = [&clicks] { ++clicks; };
    solo.setButtonText ("SOLO");
    presets.setButtonText ("PRESETS");

    struct Case
    {
        const char* what;
        juce::Button& button;
        int w, h;
        bool drawsPressed; // the lever shows its position only
    };
    // Setting buttonDown changes no pixel of the lever, so its expected drawsPressed is false.
    const Case cases[] = { { "lever", lever, 40, 64, false },
                           { "solo key", solo, 60, 34, true },
                           { "presets key", presets, 130, 34, true },
                           { "options dots", dots, 34, 26, true } };
    // The right button, and the right button together with the left.
    const juce::ModifierKeys ignoredPresses[] = { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                                  leftButton (juce::ModifierKeys::rightButtonModifier) };

    for (const auto& c : cases)
    {
        c.button.setBounds (0, 0, c.w, c.h);
        c.button.setVisible (true);
        const auto up = snapshot (c.button);
        c.button.setState (juce::Button::buttonDown);
        // This confirms that the keys and dots really draw the down state, so the zero-difference
        // checks below would catch a stuck press.
        EXPECT_EQ (largestDifference (snapshot (c.button), up) > 0, c.drawsPressed) << c.what;

        for (const auto& mods : ignoredPresses)
        {
            SCOPED_TRACE (juce::String (c.what) + (mods.isLeftButtonDown() ? " left and right" : " right"));
            const juce::Point<float> at { c.w * 0.5f, c.h * 0.5f };
            juce::Component& asComponent = c.button;

            // The button is forced into the down state, as the focus handling would leave it,
            // before the ignored press arrives.
            c.button.setState (juce::Button::buttonDown); // what the focus handling did
            asComponent.mouseDown (pointerEvent (c.button, at, mods, at));
            EXPECT_EQ (sobrel::test::countDifferences (snapshot (c.button), up, c.button.getLocalBounds()), 0) << "while held";

            // The button is forced down again, so the drag and release are checked on their own
            // for bringing it back up.
            c.button.setState (juce::Button::buttonDown);
            asComponent.mouseDrag (pointerEvent (c.button, at.translated (1, 1), mods, at));
            asComponent.mouseUp (pointerEvent (c.button, at.translated (1, 1), mods, at));
            EXPECT_EQ (sobrel::test::countDifferences (snapshot (c.button), up, c.button.getLocalBounds()), 0) << "after release";
            EXPECT_NE (c.button.getState(), juce::Button::buttonDown);
        }
    }

    // No press callback ran, and neither toggle changed, across all cases and both modifier kinds.
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (lever.getToggleState() || solo.getToggleState());
}

// The lever and the solo key, bound as the editor binds them.
struct SwitchFixture : ::testing::Test
{
    SobrelAudioProcessor processor;
    GestureRecorder host { processor };
};

TEST_F (SwitchFixture, LeverAndSoloKeyChangeTheirParameterAsOneGesture)
{
    sobrel::hw::HwToggleComponent engage;
    sobrel::hw::HwPlateButton solo;
    juce::AudioProcessorValueTreeState::ButtonAttachment engageAttachment (processor.parameters, "overrideOn", engage);
    juce::AudioProcessorValueTreeState::ButtonAttachment soloAttachment (processor.parameters, "subSolo", solo);

    for (auto* control : std::initializer_list<juce::Component*> { &engage, &solo })
    {
        control->setBounds (0, 0, 60, 34);
        control->setVisible (true);
    }

    click (engage);
    // One left click on the lever is exactly one begin, set and end, and it turns the parameter
    // on.
    EXPECT_EQ (host.texts(), (Texts { "begin overrideOn", "set overrideOn", "end overrideOn" }));
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("overrideOn")->getValue(), 1.0f);

    host.clear();
    click (solo);
    click (solo);
    EXPECT_EQ (host.texts(), (Texts { "begin subSolo", "set subSolo", "end subSolo", "begin subSolo", "set subSolo", "end subSolo" }));
    // The second click turns solo back off, so the host sees 1 and then 0.
    EXPECT_EQ (host.setValues(), (std::vector<float> { 1.0f, 0.0f }));

    // A right click changes nothing, on the lever or the key.
    host.clear();
    click (engage, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    click (solo, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    // Right clicks send no host event at all, and the lever keeps the on state from the earlier
    // click.
    EXPECT_TRUE (host.events.empty());
    EXPECT_TRUE (engage.getToggleState());
}

TEST_F (SwitchFixture, LeverShowsUpWhenOnAndDownWhenOff)
{
    sobrel::hw::HwToggleComponent power;
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment (processor.parameters, "power", power);

    // Two sizes check that the lever image scales with its bounds.
    for (const auto& [w, h] : { std::pair { 40, 64 }, std::pair { 60, 90 } })
    {
        power.setBounds (0, 0, w, h);
        const auto up = referenceLever (SOBREL_KEY_IMAGE (toggle_up_png), w, h);
        const auto down = referenceLever (SOBREL_KEY_IMAGE (toggle_down_png), w, h);

        processor.parameters.getParameter ("power")->setValueNotifyingHost (1.0f);
        EXPECT_LE (largestDifference (snapshot (power), up), 2);
        processor.parameters.getParameter ("power")->setValueNotifyingHost (0.0f);
        EXPECT_LE (largestDifference (snapshot (power), down), 2);
        // Up and down references differ widely, so matching one within 2 rules out the other.
        EXPECT_GT (largestDifference (up, down), 50);
    }
}

TEST_F (SwitchFixture, LampFollowsPowerFromAnySource)
{
    auto* power = processor.parameters.getParameter ("power");
    sobrel::hw::Jewel lamp (*power);
    lamp.setBounds (0, 0, 54, 54);
    bool self = true, children = true;
    // The lamp takes no clicks for itself or its children.
    lamp.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "clicks go through to the plate";

    const auto lit = referenceLamp (SOBREL_KEY_IMAGE (jewel_lit_png), 54, 54);
    const auto off = referenceLamp (SOBREL_KEY_IMAGE (jewel_off_png), 54, 54);
    ASSERT_GT (largestDifference (lit, off), 50);

    // The lamp starts lit, as the power parameter is on in a fresh processor.
    EXPECT_TRUE (lamp.isLit());
    EXPECT_LE (largestDifference (snapshot (lamp), lit), 2);

    power->setValueNotifyingHost (0.0f); // the editor or a preset
    EXPECT_FALSE (lamp.isLit());
    EXPECT_LE (largestDifference (snapshot (lamp), off), 2);

    // Automation arrives on another thread; the lamp catches up on the message thread.
    std::thread automation ([power] { power->setValueNotifyingHost (1.0f); });
    // The thread has finished its change before pumping begins. The lamp shows the new value only
    // once queued messages run.
    automation.join();
    EXPECT_TRUE (pumpUntil ([&lamp] { return lamp.isLit(); }));
    EXPECT_LE (largestDifference (snapshot (lamp), lit), 2);

    // A lamp made while power is off starts dark.
    power->setValueNotifyingHost (0.0f);
    // A lamp built while power is off reads that state at construction.
    sobrel::hw::Jewel second (*power);
    EXPECT_FALSE (second.isLit());
}

TEST (MenuDots, ThreeDotsBrightenWhenHoveredAndPressed)
{
    sobrel::hw::MenuDots dots;
    EXPECT_EQ (dots.getName(), "options");
    dots.setBounds (0, 0, 34, 26);
    dots.setVisible (true);

    // Radius 0.085 x 26 = 2.21, centres 3.4 radii apart on the middle row.
    const auto r = 0.085f * 26.0f;
    const auto expectAlpha = [&] (juce::Button::ButtonState state, int alpha)
    {
        dots.setState (state);
        const auto picture = snapshot (dots);

        for (const auto dx : { -3.4f * r, 0.0f, 3.4f * r })
        {
            const auto c = picture.getPixelAt ((int) (17.0f + dx), 13);
            EXPECT_TRUE (sobrel::test::near (c.getAlpha(), alpha)) << (int) state << " " << dx << " alpha " << (int) c.getAlpha();
            EXPECT_TRUE (sobrel::test::near (c.getRed(), 0x9B) && sobrel::test::near (c.getGreen(), 0x98) && sobrel::test::near (c.getBlue(), 0x91));
        }

        // Nothing between the dots or above them.
        EXPECT_EQ (picture.getPixelAt ((int) (17.0f + 1.7f * r), 13).getAlpha(), 0);
        // ceil(2.21) = 3, so row 9 lies just above the centre dot.
        EXPECT_EQ (picture.getPixelAt (17, 13 - (int) std::ceil (r) - 1).getAlpha(), 0);
    };

    // Alpha rises from normal to hover to pressed, while the colour stays the same.
    expectAlpha (juce::Button::buttonNormal, 0xCC);
    expectAlpha (juce::Button::buttonOver, 0xF2);
    expectAlpha (juce::Button::buttonDown, 0xFF);
}

TEST (CornerResizer, ThreeEngravedLinesInTheCorner)
{
    sobrel::hw::CornerResizerLnF lnf;
    // A software image is used so that pixels can be read straight after drawing.
    juce::Image picture (juce::Image::ARGB, 24, 24, true, juce::SoftwareImageType());
    {
        juce::Graphics g (picture);
        lnf.drawCornerResizer (g, 24, 24, true, true);
    }

    // The grooves run along x + y = 48 - d for d = 4, 8, 12; pixel (x, y)
    // covers x + y + 1 at its centre.
    for (const auto d : { 4, 8, 12 })
    {
        // For d = 4, 8 and 12 the sampled pixels are (22, 21), (20, 19) and (18, 17), whose x + y
        // + 1 gives 44, 40 and 36.
        const auto onLine = picture.getPixelAt (24 - d / 2, 24 - d / 2 - 1);
        EXPECT_GT (onLine.getAlpha(), 0x20) << d;
        EXPECT_LT (onLine.getBrightness(), 0.3f) << d;
    }

    // Beyond the last groove the corner stays clear.
    int beyond = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (x + y < 48 - 12 - 3 && picture.getPixelAt (x, y).getAlpha() != 0)
                ++beyond;
    EXPECT_EQ (beyond, 0);
}
