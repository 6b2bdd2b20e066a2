/*
 * Shows a dimmed full-size overlay with a centred card that lists shortcut rows grouped by
 * section, drawing key tokens as small caps and other words as plain text. show() creates the
 * sheet in the caller's holder once, fits it to the parent, copies the rows and calls resized().
 * resized() sizes the card, viewport and list from listHeightFor() and labelWidth().
 * ListComponent::paint() walks the same layOut() as listHeightFor(), so painted positions always
 * match the measured height. Escape or a click outside the card goes through dismiss(), which
 * hides the sheet and then runs onDismiss.
 */
#include "toolkit/ui/ShortcutSheet.h"

#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/Palette.h"

#include <cmath>

namespace orlen5::ui
{
namespace
{
// Vertical metrics in pixels, shared by the height measurement and the painting through layOut().
constexpr int sectionGap = 10;
constexpr int sectionHeight = 24;
constexpr int rowHeight = 25;
constexpr int headerHeight = 40;
constexpr int footerHeight = 32;
// Horizontal padding between the card edge and the list, title and footer.
constexpr int cardInset = 22;

// Both fonts are rebuilt on every call; labelWidth() and the row painter must use the same ones
// for the key column to line up.
juce::Font plainFont()  { return brandFont (11.5f, false); }
juce::Font capFont()    { return brandFont (9.5f, true).withExtraKerningFactor (0.08f); }

// Words in lower case and the joining "+" read as text; everything else is a key.
bool isPlainToken (const juce::String& token)
{
    // A token is plain if it contains any lower-case ASCII letter. "drag" and "Ctrl" are plain,
    // while "SHIFT" and "F1" become caps. An empty token counts as plain.
    return token.isEmpty() || token == "+" || token.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
}

// Splits only on spaces, with no quote characters, so a quote is an ordinary character of a token.
juce::StringArray tokensOf (const juce::String& label)
{
    juce::StringArray tokens;
    tokens.addTokens (label, " ", "");
    return tokens;
}

// Walks the rows in layout order, calling back with each section header's
// top (when a section starts) and each row's top; returns the list height.
template <typename SectionFn, typename RowFn>
int layOut (const std::vector<ShortcutSet::Row>& rows, SectionFn&& onSection, RowFn&& onRow)
{
    int y = 0;
    juce::String previousSection;

    for (const auto& row : rows)
    {
        // A header is emitted only when the section differs from the previous row's. A name that
        // comes back later gets a second header, and leading rows with an empty section get none.
        if (row.section != previousSection)
        {
            // Only sections after the first get sectionGap above them. With rows A, A, B: header A
            // at 0, rows at 24 and 49, header B at 84, its row at 108, and the function returns
            // 137.
            const int top = y > 0 ? y + sectionGap : y;
            onSection (row.section, top);
            y = top + sectionHeight;
            previousSection = row.section;
        }

        onRow (row, y);
        y += rowHeight;
    }

    // 4 px of bottom padding; an empty row list measures 4.
    return y + 4;
}

// a is an opacity from 0 to 255.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }
} // namespace

//==============================================================================
int ShortcutSheet::listHeightFor (const std::vector<ShortcutSet::Row>& rows)
{
    // Runs the real layout with no-op callbacks, so the height cannot drift from what paint()
    // draws.
    return layOut (rows, [] (const juce::String&, int) {}, [] (const ShortcutSet::Row&, int) {});
}

float ShortcutSheet::labelWidth (const juce::String& label)
{
    float width = 0.0f;

    // Mirrors the painter's advance per token: plain text gets its width plus a 4 px gap, a cap
    // gets 12 px of padding plus the gap. The trailing gap is included.
    for (const auto& token : tokensOf (label))
        width += isPlainToken (token) ? plainFont().getStringWidthFloat (token) + 4.0f
                                      : capFont().getStringWidthFloat (token) + 12.0f + 4.0f;

    return width;
}

void ShortcutSheet::ListComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();

    layOut (rows,
            [&] (const juce::String& section, int sy)
            {
                const auto font = brandFont (9.5f, true).withExtraKerningFactor (0.18f);
                const auto text = section.toUpperCase();
                const auto fw = (float) w;
                // Caps the header text at the component width so the rule length below never goes
                // negative through it.
                const auto tw = juce::jmin (fw, font.getStringWidthFloat (text) + 2.0f);
                g.setColour (glass::textDim);
                g.setFont (font);
                g.drawText (text, juce::Rectangle<float> (0.0f, (float) sy, tw, (float) sectionHeight),
                            juce::Justification::centredLeft, true);

                // The gap before the rule is at most 8 px. With w = 300 and tw = 80 the rule
                // starts at 88 and is 212 px long. It is skipped when 1 px or less remains.
                const auto gap = juce::jmin (fw - tw, 8.0f);
                const auto length = fw - tw - gap;

                if (length > 1.0f)
                {
                    g.setColour (glass::lineSoft);
                    // The rule is 1 px high at 11.5 px down the 24 px header band.
                    g.fillRect (juce::Rectangle<float> (tw + gap, (float) sy + 11.5f, length, 1.0f));
                }
            },
            [&] (const ShortcutSet::Row& row, int y)
            {
                float x = 0.0f;
                const auto fy = (float) y;

                // x advances by the same amounts labelWidth() adds, so the widest label measured
                // in resized() matches what is drawn.
                for (const auto& token : tokensOf (row.label))
                {
                    if (isPlainToken (token))
                    {
                        const auto tokenWidth = plainFont().getStringWidthFloat (token);
                        g.setColour (glass::textDim);
                        g.setFont (plainFont());
                        g.drawText (token, juce::Rectangle<float> (x, fy, tokenWidth + 2.0f, (float) rowHeight),
                                    juce::Justification::centredLeft, true);
                        x += tokenWidth + 4.0f;
                    }
                    else
                    {
                        const auto capWidth = capFont().getStringWidthFloat (token) + 12.0f;
                        g.setColour (glass::chip);
                        g.fillRoundedRectangle (x, fy + 3.5f, capWidth, 17.0f, 4.0f);
                        g.setColour (glass::line);
                        // The outline is inset by half a pixel so the 1 px stroke lands inside the
                        // fill; jmax keeps very narrow caps from giving a negative width.
                        g.drawRoundedRectangle (x + 0.5f, fy + 4.0f, juce::jmax (0.0f, capWidth - 1.0f), 16.0f, 4.0f, 1.0f);
                        g.setColour (glass::textMid);
                        g.setFont (capFont());
                        g.drawText (token, juce::Rectangle<float> (x, fy + 3.5f, capWidth, 17.0f),
                                    juce::Justification::centred, true);
                        x += capWidth + 4.0f;
                    }
                }

                g.setColour (glass::textMid);
                g.setFont (brandFont (13.0f, false));
                // Descriptions start at a fixed x from keyColumnWidth rather than after each
                // label, so they align across rows.
                g.drawText (row.description, keyColumnWidth + 14, y, juce::jmax (0, w - keyColumnWidth - 14), rowHeight,
                            juce::Justification::centredLeft, true);
            });
}

//==============================================================================
ShortcutSheet::ShortcutSheet()
{
    setTitle ("Keyboard shortcuts");
    setDescription ("The plugin's shortcut and gesture guide");
    setWantsKeyboardFocus (true);
    // Stored for tooltip display; the sheet is also a SettableTooltipClient.
    setTooltip (juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));

    // false: the viewport does not delete the list, which is a member of this sheet.
    viewport.setViewedComponent (&list, false);
    // Only the vertical bar is shown; the list width is set to fit the viewport in resized().
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);

    for (auto* bar : { &viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar() })
    {
        bar->setColour (juce::ScrollBar::thumbColourId, glass::textFaint);
        bar->setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
        bar->setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    }

    addAndMakeVisible (viewport);
}

ShortcutSheet::~ShortcutSheet()
{
    // Detaches the list in the destructor body, before any member is destroyed, so the viewport
    // never holds a list that is already gone.
    viewport.setViewedComponent (nullptr, false);
}

void ShortcutSheet::show (juce::Component& parent, std::unique_ptr<ShortcutSheet>& holder, const ShortcutSet& set)
{
    if (holder == nullptr)
    {
        holder = std::make_unique<ShortcutSheet>();
        // addChildComponent adds the sheet hidden; it is made visible below only after its bounds
        // and rows are set.
        parent.addChildComponent (*holder);
    }

    auto& sheet = *holder;
    sheet.setBounds (0, 0, parent.getWidth(), parent.getHeight());
    sheet.list.rows = set.rows;

    // setBounds only triggers resized() when the size changes. Rows can change on a repeat showing
    // at the same size, so layout is forced here, skipped while the parent has no width.
    if (sheet.getWidth() > 0)
        sheet.resized();

    sheet.setVisible (true);
    // false: bringing to front does not take focus; focus is requested separately once the sheet
    // is showing.
    sheet.toFront (false);

    // Focus can only go to something on screen.
    if (sheet.isShowing())
        sheet.grabKeyboardFocus();
}

void ShortcutSheet::dismiss()
{
    // Hiding can run other components' callbacks that delete this sheet; the SafePointer tells
    // whether it still exists before onDismiss is touched.
    juce::Component::SafePointer<ShortcutSheet> safe (this);
    setVisible (false);

    if (safe != nullptr && onDismiss)
    {
        // Calls a copy, so the callback stays alive even if it reassigns onDismiss or deletes the
        // sheet.
        auto callback = onDismiss;
        callback();
    }
}

void ShortcutSheet::mouseDown (const juce::MouseEvent& e)
{
    // Clicks inside the card do nothing here.
    if (! card.contains (e.getPosition()))
        dismiss();
}

bool ShortcutSheet::keyPressed (const juce::KeyPress& key)
{
    // Only a bare Escape closes; with a modifier, false lets the key travel on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        dismiss();
        return true;
    }

    return false;
}

void ShortcutSheet::parentSizeChanged()
{
    // Keeps the overlay covering the whole parent as it resizes.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void ShortcutSheet::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int listHeight = listHeightFor (list.rows);

    // Window width is clamped to 340–680, then 60 is taken off: 1000 gives 620, 400 gives 340.
    const int cardWidth = juce::jlimit (340, 680, w) - 60;
    // The list plus header and footer, capped at 80 % of the height, but never under 97. A list of
    // 137 in a 200 px window gives min(209, 160) = 160, and the viewport then scrolls.
    const int cardHeight = juce::jmax (97, juce::jmin (listHeight + headerHeight + footerHeight, (int) (h * 0.8)));
    card = { (w - cardWidth) / 2, (h - cardHeight) / 2, cardWidth, cardHeight };

    // The viewport fills the card between the header and footer bands, inset by cardInset on both
    // sides.
    viewport.setBounds (card.getX() + cardInset, card.getY() + headerHeight,
                        cardWidth - 2 * cardInset, cardHeight - headerHeight - footerHeight);

    float widest = 0.0f;

    for (const auto& row : list.rows)
        widest = juce::jmax (widest, labelWidth (row.label));

    // The key column fits the widest label rounded up, clamped to 110–240 px.
    list.keyColumnWidth = juce::jlimit (110, 240, (int) std::ceil (widest));
    // The list leaves room for the scrollbar and 2 px more, never under 50 px. Its full height
    // lets the viewport scroll when it is taller than the viewport.
    list.setSize (juce::jmax (52, viewport.getWidth() - viewport.getScrollBarThickness()) - 2, listHeight);
}

void ShortcutSheet::paint (juce::Graphics& g)
{
    // Dims everything behind the card.
    g.fillAll (alpha (juce::Colours::black, 0x8c));

    const auto c = card.toFloat();
    juce::Path path;
    path.addRoundedRectangle (c, 10.0f);

    // The shadow is drawn before the fill, so the fill hides its inner part.
    juce::DropShadow (alpha (juce::Colours::black, 0x80), 22, { 0, 8 }).drawForPath (g, path);

    g.setGradientFill (juce::ColourGradient (alpha (glass::bar.brighter (0.05f), 0xfb), c.getCentreX(), c.getY(),
                                             alpha (glass::glassBg, 0xfb), c.getCentreX(), c.getBottom(), false));
    g.fillPath (path);

    {
        // Clipping to the rounded path keeps the top highlight off the corners.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (path);
        g.setColour (alpha (glass::textHi, 0x0e));
        g.fillRect (juce::Rectangle<float> (c.getX() + 6.0f, c.getY() + 0.8f, c.getWidth() - 12.0f, 1.0f));
    }

    g.setColour (glass::line);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const int x = card.getX() + cardInset;
    const int textWidth = juce::jmax (0, card.getWidth() - 2 * cardInset);

    g.setColour (glass::textDim);
    g.setFont (brandFont (11.0f, true).withExtraKerningFactor (0.22f));
    // Title height is limited to the card height so a very short card cannot give a negative
    // height.
    g.drawText ("KEYBOARD SHORTCUTS", x, card.getY() + 14, textWidth,
                juce::jmax (0, juce::jmin (card.getHeight(), headerHeight) - 14),
                juce::Justification::centredLeft, true);

    // The footer band likewise never exceeds the card height.
    const int footer = juce::jmin (card.getHeight(), footerHeight);
    g.setColour (glass::textFaint);
    g.setFont (brandFont (9.5f, true).withExtraKerningFactor (0.1f));
    g.drawText ("ESC OR CLICK OUTSIDE TO CLOSE", x, card.getBottom() - footer, textWidth,
                juce::jmax (0, footer - 14), juce::Justification::centredLeft, true);
}
} // namespace orlen5::ui
