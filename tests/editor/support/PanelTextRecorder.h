#pragma once

// Paints a component through a software renderer that also notes every glyph
// it draws, so a test can read back which texts were drawn where and in which
// colour, rather than trusting the code's own strings.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace sobrel::test
{
class TextRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int number;
        juce::Point<float> position; // left end of the baseline
        juce::Font font;
        juce::Colour colour;
    };

    // One line of text as drawn: glyphs on one baseline in one colour and font,
    // each close after the last. Whitespace draws no glyph, so it is not part of
    // the text.
    struct Text
    {
        juce::String text;
        juce::Colour colour;
        juce::Font font;
        juce::Point<float> start;
    };

    explicit TextRecorder (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

    void setFill (const juce::FillType& newFill) override
    {
        fill = newFill;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (newFill);
    }

    void drawGlyph (int number, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ number, { t.getTranslationX(), t.getTranslationY() }, getFont(), fill.colour });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (number, t);
    }

    std::vector<Text> texts() const
    {
        std::vector<Text> out;
        float lastX = 0.0f;

        for (const auto& glyph : glyphs)
        {
            const auto c = decode (glyph);
            const bool continues = ! out.empty() && out.back().colour == glyph.colour && out.back().font == glyph.font
                                && std::abs (out.back().start.y - glyph.position.y) < 0.01f && glyph.position.x >= lastX
                                && glyph.position.x - lastX < 2.0f * glyph.font.getHeight();

            if (! continues)
                out.push_back ({ {}, glyph.colour, glyph.font, glyph.position });

            out.back().text += c;
            lastX = glyph.position.x;
        }

        return out;
    }

    // The texts whose first glyph starts inside an area.
    std::vector<Text> textsIn (juce::Rectangle<float> area) const
    {
        std::vector<Text> out;

        for (const auto& t : texts())
            if (area.contains (t.start))
                out.push_back (t);

        return out;
    }

    std::vector<Glyph> glyphs;

private:
    // Glyph numbers depend on the font, so each font gets its own table of the
    // characters a panel text can hold.
    juce::String decode (const Glyph& glyph) const
    {
        auto& table = tables[glyph.font.toString()];

        if (table.empty())
        {
            juce::Array<juce::juce_wchar> characters;

            for (juce::juce_wchar c = 33; c < 127; ++c)
                characters.add (c);

            characters.add (0x2014); // em dash
            characters.add (0x2026); // ellipsis

            for (auto c : characters)
            {
                juce::Array<int> numbers;
                juce::Array<float> offsets;
                glyph.font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);

                if (numbers.size() == 1)
                    table.emplace (numbers[0], c);
            }
        }

        const auto found = table.find (glyph.number);
        return found != table.end() ? juce::String::charToString (found->second) : juce::String ("?");
    }

    juce::FillType fill;
    mutable std::map<juce::String, std::map<int, juce::juce_wchar>> tables;
};

// Paints a component into a software image through a recorder and returns what
// it recorded.
inline std::vector<TextRecorder::Text> recordTexts (juce::Component& c, juce::Rectangle<float> area)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                       juce::SoftwareImageType());
    TextRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        c.paintEntireComponent (g, true);
    }
    return recorder.textsIn (area);
}
} // namespace sobrel::test
