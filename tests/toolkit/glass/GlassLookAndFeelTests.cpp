/*
 * Checks GlassLookAndFeel's colour table, fonts and drawing against fixed values, against the
 * glass drawing helpers and against the framework's own looks. The drawing tests record calls on a
 * RecordingContext and compare fills, paths, layers and glyphs. The fallback tests render each
 * component with both looks into images and compare them with sameImages. setAccent is called in
 * several tests to show which colours follow the accent and which stay fixed once a component is
 * made.
 */
#include "tests/support/Pixels.h"
#include "tests/toolkit/support/RecordingGraphics.h"
#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/GlassDrawing.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/glass/Palette.h"

#include <gtest/gtest.h>

using juce::Colour;
using orlen5::glass::GlassLookAndFeel;
using orlen5::test::Recording;
using orlen5::test::RecordingContext;
using sobrel::test::sameImages;
using Op = RecordingContext::Op;

namespace
{
const Colour amber { 0xffffc98f };
const Colour amberLight { 0xffffd9ae };

// One expected colour: the colour id, its ARGB and a name for the failure message.
struct IdCase
{
    int id;
    juce::uint32 value;
    const char* name;
};

void expectColours (const GlassLookAndFeel& lf, std::initializer_list<IdCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.value) << c.name;
}

std::vector<Op> glyphs (const RecordingContext& context) { return context.opsOf (Op::Kind::drawGlyph); }

// Draws a component into an image with a given look-and-feel.
juce::Image snapshot (juce::Component& c, juce::LookAndFeel& lf)
{
    // The look is set only for the snapshot and cleared again, so the component is not left
    // pointing at a look the caller may destroy first.
    c.setLookAndFeel (&lf);
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    c.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST (GlassLookAndFeel, ColourIdsAfterConstructionAndAfterRetinting)
{
    GlassLookAndFeel lf;

    // These ids are checked before and after setAccent, which shows that none of them depend on
    // the accent.
    const auto fixed = {
        IdCase { juce::ResizableWindow::backgroundColourId, 0xff050608, "window background" },
        IdCase { juce::Label::textColourId, 0xffc4cad3, "label text" },
        IdCase { juce::Label::textWhenEditingColourId, 0xfff2f5f8, "label editing text" },
        IdCase { juce::Slider::textBoxBackgroundColourId, 0x00000000, "slider box background" },
        IdCase { juce::Slider::textBoxOutlineColourId, 0x00000000, "slider box outline" },
        IdCase { juce::Slider::textBoxTextColourId, 0xfff2f5f8, "slider box text" },
        IdCase { juce::TextEditor::backgroundColourId, 0xff1b1f26, "editor background" },
        IdCase { juce::TextEditor::outlineColourId, 0x00000000, "editor outline" },
        IdCase { juce::TextEditor::focusedOutlineColourId, 0x00000000, "editor focused outline" },
        IdCase { juce::TextEditor::textColourId, 0xfff2f5f8, "editor text" },
        IdCase { juce::ComboBox::backgroundColourId, 0xff1b1f26, "combo background" },
        IdCase { juce::ComboBox::outlineColourId, 0x00000000, "combo outline" },
        IdCase { juce::ComboBox::textColourId, 0xffc4cad3, "combo text" },
        IdCase { juce::ComboBox::arrowColourId, 0xff79818c, "combo arrow" },
        IdCase { juce::PopupMenu::backgroundColourId, 0xff1b1f26, "menu background" },
        IdCase { juce::PopupMenu::textColourId, 0xffc4cad3, "menu text" },
        IdCase { juce::PopupMenu::highlightedTextColourId, 0xff0b0d11, "menu highlighted text" },
    };

    // Each id is checked on its own so that a failure names it.
    for (const auto& c : fixed)
        expectColours (lf, { c });

    // These three follow the accent; with the default accent they carry its colour at their own
    // alphas.
    expectColours (lf, {
        { juce::PopupMenu::highlightedBackgroundColourId, 0xe6ff4a2b, "menu highlight" },
        { juce::TextEditor::highlightColourId, 0x59ff4a2b, "selection" },
        { juce::CaretComponent::caretColourId, 0xffff4a2b, "caret" },
    });

    // After the re-tint the same three take the amber with unchanged alphas, and the fixed list
    // must not move.
    lf.setAccent (amber, amberLight);

    for (const auto& c : fixed)
        expectColours (lf, { c });

    expectColours (lf, {
        { juce::PopupMenu::highlightedBackgroundColourId, 0xe6ffc98f, "menu highlight" },
        { juce::TextEditor::highlightColourId, 0x59ffc98f, "selection" },
        { juce::CaretComponent::caretColourId, 0xffffc98f, "caret" },
    });

    // Everything else keeps the framework's default scheme.
    juce::LookAndFeel_V4 framework;

    for (const int id : { (int) juce::TextButton::buttonColourId, (int) juce::Slider::thumbColourId,
                          (int) juce::Slider::trackColourId, (int) juce::PopupMenu::headerTextColourId,
                          (int) juce::ScrollBar::thumbColourId, (int) juce::TooltipWindow::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), framework.findColour (id)) << std::hex << id;
}

TEST (GlassLookAndFeel, SliderTextBoxTakesTheGlassColoursOfItsTime)
{
    GlassLookAndFeel lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);

    // The test owns both boxes; one is made before the re-tint and one after, to compare what each
    // one keeps.
    std::unique_ptr<juce::Label> before (lf.createSliderTextBox (slider));
    lf.setAccent (amber, amberLight);
    std::unique_ptr<juce::Label> after (lf.createSliderTextBox (slider));

    for (auto* box : { before.get(), after.get() })
    {
        EXPECT_EQ (box->getJustificationType().getFlags(), (int) juce::Justification::centred);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), orlen5::glass::textHi);
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (box->findColour (juce::Label::backgroundWhenEditingColourId), orlen5::glass::chip);

        // No selection colour pinned on the box: its editor asks the look.
        EXPECT_FALSE (box->isColourSpecified (juce::TextEditor::highlightColourId));
    }

    // The editing outline is fixed when the box is made.
    EXPECT_EQ (before->findColour (juce::Label::outlineWhenEditingColourId).getARGB(), 0x99ff4a2bu);
    // The box made after the re-tint carries the amber at the same 0x99 alpha.
    EXPECT_EQ (after->findColour (juce::Label::outlineWhenEditingColourId).getARGB(), 0x99ffc98fu);

    slider.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeel, FontsOfButtonsCombosMenusAndValueBoxes)
{
    GlassLookAndFeel lf;
    juce::TextButton button;
    juce::ComboBox combo;

    const auto buttonFont = lf.getTextButtonFont (button, 60);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 10.5f);
    EXPECT_TRUE (buttonFont.isBold());
    EXPECT_FLOAT_EQ (buttonFont.getExtraKerningFactor(), 0.08f);

    const auto comboFont = lf.getComboBoxFont (combo);
    EXPECT_FLOAT_EQ (comboFont.getHeight(), 10.5f);
    EXPECT_TRUE (comboFont.isBold());
    EXPECT_FLOAT_EQ (comboFont.getExtraKerningFactor(), 0.06f);

    const auto menuFont = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 13.0f);
    EXPECT_FALSE (menuFont.isBold());
    EXPECT_EQ (menuFont.getTypefaceStyle(), "Regular");

    // A slider's value box always uses the brand font, whatever its own font;
    // the tight-value property makes it smaller. Other labels keep their own.
    juce::Slider slider;
    // box becomes a slider's child below, which is what makes it a value box; plain has no slider
    // parent.
    juce::Label box, plain;
    box.setFont (juce::Font (30.0f));
    plain.setFont (juce::Font (30.0f, juce::Font::italic));
    slider.addAndMakeVisible (box);

    const auto valueFont = lf.getLabelFont (box);
    // The value font ignores the box's own 30-unit font: 13.5, bold, in the brand typeface.
    EXPECT_FLOAT_EQ (valueFont.getHeight(), 13.5f);
    EXPECT_TRUE (valueFont.isBold());
    EXPECT_EQ (valueFont.getTypefaceName(), orlen5::brandFont (13.5f, true).getTypefaceName());

    // The property is read from the parent slider: true gives 10.5, and false gives 13.5 again, in
    // both getLabelFont and valueTypeFor.
    slider.getProperties().set ("o5TightValue", true);
    EXPECT_FLOAT_EQ (lf.getLabelFont (box).getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (GlassLookAndFeel::valueTypeFor (slider), 10.5f);
    slider.getProperties().set ("o5TightValue", false);
    EXPECT_FLOAT_EQ (GlassLookAndFeel::valueTypeFor (slider), 13.5f);

    // A label outside a slider gets back exactly the font it was given.
    EXPECT_EQ (lf.getLabelFont (plain), plain.getFont());
}

TEST (GlassLookAndFeel, ToggledButtonIsALitPillAndDisabledFadesAsOne)
{
    GlassLookAndFeel lf;
    lf.setAccent (amber, amberLight);

    juce::TextButton button ("PRESETS");
    button.setSize (90, 28);
    // Toggled and disabled together: the lit pill must be drawn and faded as a whole.
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);

    Recording r;
    lf.drawButtonBackground (r.g, button, juce::Colours::green, false, false);
    lf.drawButtonText (r.g, button, false, false);

    const auto& ops = r.context.ops;
    ASSERT_FALSE (ops.empty());

    // Background and text each sit inside one 38 % layer.
    const auto layers = r.context.opsOf (Op::Kind::beginLayer);
    ASSERT_EQ (layers.size(), 2u);
    EXPECT_FLOAT_EQ (layers[0].layerOpacity, 0.38f);
    EXPECT_FLOAT_EQ (layers[1].layerOpacity, 0.38f);
    EXPECT_EQ (ops.front().kind, Op::Kind::beginLayer);
    EXPECT_EQ (ops.back().kind, Op::Kind::endLayer);

    // The pill, 0.6 inside the body (2, 2, 86, 24), in the accent pair.
    Recording pill;
    // Worked: the body (2, 2, 86, 24) reduced by 0.6 gives (2.6, 2.6, 84.8, 22.8), drawn resting
    // in the amber pair.
    orlen5::glass::drawWetPill (pill.g, { 2.6f, 2.6f, 84.8f, 22.8f }, amber, amberLight, 12.0f, false);
    const auto pillOps = pill.context.fills();
    const auto fills = r.context.fills();
    ASSERT_GE (fills.size(), pillOps.size());

    // The button's first fills must be the pill's fills in the same order, with the same fill and
    // path.
    for (size_t i = 0; i < pillOps.size(); ++i)
    {
        EXPECT_TRUE (fills[i].fill == pillOps[i].fill) << "pill op " << i;
        EXPECT_TRUE (fills[i].path == pillOps[i].path) << "pill op " << i;
    }

    // Text: a glow pass one pixel lower, then the lettering on the light surface.
    const auto text = glyphs (r.context);
    // The glyphs come as two equal passes, glow then lettering, so the count is even and the
    // second pass starts at half.
    ASSERT_EQ (text.size() % 2, 0u);
    ASSERT_FALSE (text.empty());
    const auto half = text.size() / 2;
    EXPECT_EQ (text.front().colour().getARGB(), 0x8ca4815cu);
    EXPECT_EQ (text[half].colour(), orlen5::glass::textOnLight);
    // The glow pass sits one unit lower than the lettering.
    EXPECT_NEAR (text.front().transform.getTranslationY() - text[half].transform.getTranslationY(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ (text.front().font.getHeight(), 10.5f);
}

TEST (GlassLookAndFeel, RestingButtonIsAGlassChipWithStateColouredText)
{
    GlassLookAndFeel lf;
    juce::TextButton button ("OPTIONS");
    button.setSize (80, 24);

    // All four combinations of highlighted and down.
    for (const bool highlighted : { false, true })
    {
        for (const bool down : { false, true })
        {
            Recording r, expected;
            lf.drawButtonBackground (r.g, button, juce::Colours::green, highlighted, down);
            // Worked: the 80 x 24 button inset by 2 on each side gives (2, 2, 76, 20), with a
            // corner of 10.
            orlen5::glass::drawGlassChip (expected.g, { 2.0f, 2.0f, 76.0f, 20.0f }, 10.0f, highlighted, down);

            const auto got = r.context.fills();
            const auto want = expected.context.fills();
            ASSERT_EQ (got.size(), want.size());

            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE (got[i].fill == want[i].fill && got[i].path == want[i].path) << "op " << i;

            // An enabled button draws with no layer.
            EXPECT_TRUE (r.context.opsOf (Op::Kind::beginLayer).empty());

            Recording text;
            lf.drawButtonText (text.g, button, highlighted, down);
            const auto letters = glyphs (text.context);
            // One glyph for each letter of "OPTIONS".
            ASSERT_EQ (letters.size(), 7u);
            EXPECT_EQ (letters.front().colour(), highlighted ? orlen5::glass::textHi : orlen5::glass::textMid);
        }
    }
}

TEST (GlassLookAndFeel, ComboBoxIsAChipWithAChevron)
{
    GlassLookAndFeel lf;
    juce::ComboBox combo;
    combo.setSize (120, 30);

    Recording r, chip;
    lf.drawComboBox (r.g, 120, 30, true, 0, 0, 120, 30, combo);
    // The combo's chip is inset 0.8, giving 120 - 1.6 = 118.4 wide, with corner 8, and drawn in
    // the pressed state because the call passes true for the button being down.
    orlen5::glass::drawGlassChip (chip.g, { 0.8f, 0.8f, 118.4f, 28.4f }, 8.0f, false, true);

    const auto got = r.context.fills();
    const auto want = chip.context.fills();
    ASSERT_EQ (got.size(), want.size() + 1); // no focus ring without focus

    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE (got[i].fill == want[i].fill && got[i].path == want[i].path) << "op " << i;

    const auto& chevron = got.back();
    EXPECT_EQ (chevron.colour(), orlen5::glass::textDim);
    // Worked: cx = 105.2 and cy = 15.5; the chevron is about 4 either side of cx and 2.5 below cy,
    // plus 0.8 from its stroke, so x is about 100.4 and the bottom about 18.8.
    const auto cx = 0.8f + 118.4f - 14.0f, cy = 0.8f + 14.2f + 0.5f;
    const auto b = chevron.bounds();
    EXPECT_NEAR (b.getCentreX(), cx, 0.05f);
    EXPECT_NEAR (b.getX(), cx - 4.0f - 0.8f, 0.3f);
    EXPECT_NEAR (b.getBottom(), cy + 2.5f + 0.8f, 0.5f);
}

TEST (GlassLookAndFeel, SliderValueLabelDrawsBrightBrandTextOnly)
{
    GlassLookAndFeel lf;
    juce::Slider slider;
    // The box has its own large font and coloured background and outline, all of which a value box
    // must ignore.
    juce::Label box ("value", "350.0 Hz");
    box.setFont (juce::Font (30.0f));
    box.setSize (80, 20);
    box.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    box.setColour (juce::Label::outlineColourId, juce::Colours::blue);
    slider.addAndMakeVisible (box);

    for (const bool enabled : { true, false })
    {
        slider.setEnabled (enabled);
        Recording r;
        lf.drawLabel (r.g, box);

        EXPECT_TRUE (r.context.fills().empty()) << "no background and no outline";
        const auto text = glyphs (r.context);
        ASSERT_FALSE (text.empty());
        // Disabled keeps the same text colour at alpha 0x66.
        EXPECT_EQ (text.front().colour().getARGB(), enabled ? 0xfff2f5f8u : 0x66f2f5f8u);
        EXPECT_FLOAT_EQ (text.front().font.getHeight(), 13.5f);
        EXPECT_TRUE (text.front().font.isBold());
    }
}

TEST (GlassLookAndFeel, PlainLabelIsDrawnExactlyAsTheFrameworkDrawsIt)
{
    GlassLookAndFeel glass;
    juce::LookAndFeel_V2 framework;

    juce::Label label ("name", "Detect");
    label.setSize (90, 22);
    label.setFont (juce::Font (15.0f, juce::Font::italic));
    label.setColour (juce::Label::textColourId, juce::Colours::yellow);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff203040));
    label.setColour (juce::Label::outlineColourId, juce::Colours::white);

    for (const bool enabled : { true, false })
    {
        label.setEnabled (enabled);
        // Pixel-equal to LookAndFeel_V2's label drawing in both the enabled and the disabled
        // state.
        EXPECT_TRUE (sameImages (snapshot (label, glass), snapshot (label, framework))) << enabled;
    }
}

TEST (GlassLookAndFeel, SliderStylesOtherThanPlainLinearAreTheFrameworks)
{
    GlassLookAndFeel glass;
    juce::LookAndFeel_V4 framework;

    // None of these is a plain linear style, so the glass look must draw each one exactly as
    // LookAndFeel_V4 does.
    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical,
                              juce::Slider::TwoValueHorizontal, juce::Slider::ThreeValueVertical })
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setSize (120, 120);

        const auto render = [&] (juce::LookAndFeel& lf)
        {
            juce::Image image (juce::Image::ARGB, 120, 120, true);
            juce::Graphics g (image);
            // The same call for both looks: a 112 x 112 track at 4, 4, with the thumb at 40 and
            // the ends at 30 and 70.
            lf.drawLinearSlider (g, 4, 4, 112, 112, 40.0f, 30.0f, 70.0f, style, slider);
            return image;
        };

        EXPECT_TRUE (sameImages (render (glass), render (framework))) << (int) style;
    }
}
