// Writes the painted plate and a mock-up of the panel (plate plus the
// embedded knob, toggle, lamp and key images, placed and scaled the way the
// panel's components draw them) to a folder, at 1x and 2x, for looking at.
//
//     sobrel_panel_preview <output-folder>

#include "SobrelAssets.h"
#include "editor/PlatePainting.h"
#include "toolkit/glass/BrandFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>

namespace
{
juce::Image asset (const char* name)
{
    int size = 0;
    const auto* data = SobrelAssets::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

void drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, bool hero, float position)
{
    const auto frames = hero ? 90 : 60;
    char name[32];
    std::snprintf (name, sizeof (name), hero ? "knob_hero_%03d_png" : "knob_small_%03d_png",
                   juce::jlimit (0, frames, (int) std::lround (position * (float) frames)));
    const auto image = asset (name);
    const auto r = (float) bounds.getWidth() * 0.5f / 1.55f;
    const auto s = r / (0.3301f * (float) image.getWidth());
    const auto c = bounds.getPosition().toFloat() + juce::Point<float> ((float) (bounds.getWidth() / 2), (float) (bounds.getHeight() / 2));
    g.drawImageTransformed (image, juce::AffineTransform::translation (-0.5f * (float) image.getWidth(), -0.48524f * (float) image.getHeight())
                                       .scaled (s).translated (c.x, c.y));
}

void drawToggle (juce::Graphics& g, juce::Rectangle<int> bounds, bool up)
{
    const auto image = asset (up ? "toggle_up_png" : "toggle_down_png");
    const auto s = 0.75f * (float) bounds.getWidth() / (0.3859f * (float) image.getWidth());
    g.drawImageTransformed (image, juce::AffineTransform::translation (-0.5f * (float) image.getWidth(), -0.46512f * (float) image.getHeight())
                                       .scaled (s)
                                       .translated ((float) (bounds.getX() + bounds.getWidth() / 2), (float) (bounds.getY() + bounds.getHeight() / 2)));
}

void drawLamp (juce::Graphics& g, juce::Rectangle<int> bounds, bool lit)
{
    const auto image = asset (lit ? "jewel_lit_png" : "jewel_off_png");
    const auto s = 0.62f * (float) bounds.getWidth() / (0.615f * (float) image.getWidth());
    g.drawImageTransformed (image, juce::AffineTransform::translation (-0.5f * (float) image.getWidth(), -0.5f * (float) image.getHeight())
                                       .scaled (s)
                                       .translated ((float) (bounds.getX() + bounds.getWidth() / 2), (float) (bounds.getY() + bounds.getHeight() / 2)));
}

void drawKey (juce::Graphics& g, juce::Rectangle<int> bounds, const char* imageName, bool wide, const juce::String& caption, bool on)
{
    const auto image = asset (imageName);
    const auto w = (float) bounds.getWidth(), h = (float) bounds.getHeight();
    const auto plateWidth = wide ? 386.0f : 180.0f, plateLeft = wide ? 197.0f : 90.0f;
    const auto s = juce::jmin (juce::jmax (0.0f, (w - h / 17.0f) / plateWidth), juce::jmax (0.0f, (h - h / 17.0f) / 100.0f));
    const auto t = juce::AffineTransform::translation (-(plateLeft + plateWidth / 2), -82.0f)
                       .scaled (s)
                       .translated ((float) bounds.getX() + w / 2, (float) bounds.getY() + h / 2);
    g.drawImageTransformed (image, t);
    const auto captionBox = juce::Rectangle<float> (wide ? 211.0f : 104.0f, 70.0f, wide ? 358.0f : 152.0f, 48.0f).transformedBy (t);
    g.setColour (on ? juce::Colour (0xFFFFE6DF) : juce::Colour (0xE6D6D3CC));
    g.setFont (orlen5::brandFont (h * 6.0f / 17.0f, false).withExtraKerningFactor (0.06f));
    g.drawText (caption, captionBox, juce::Justification::centred, true);
}

juce::Image render (int width, int height, float pixelScale, bool withParts)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * pixelScale), juce::roundToInt ((float) height * pixelScale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    sobrel::hw::paintPlateLayout (g, width, height);
    if (! withParts)
        return image;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto s = (float) width / 1160.0f;
    const auto R = [s] (float x, float y, float w, float h)
    { return juce::Rectangle<int> (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s)); };

    drawKnob (g, R (82.2f, 312.2f, 235.6f, 235.6f), true, 0.62f);
    drawKnob (g, R (361.1f, 477.1f, 117.8f, 117.8f), false, 0.2f);
    drawKnob (g, R (511.1f, 477.1f, 117.8f, 117.8f), false, 0.7784f);
    drawKnob (g, R (661.1f, 477.1f, 117.8f, 117.8f), false, 0.45f);
    drawKnob (g, R (861.6f, 301.6f, 148.8f, 148.8f), false, 0.5f);
    drawKnob (g, R (883.3f, 483.3f, 105.4f, 105.4f), false, 0.3f);
    drawToggle (g, R (792, 504, 40, 64), false);
    drawToggle (g, R (1070, 488, 40, 64), true);
    const auto m = (int) (54 * s);
    drawLamp (g, { (int) (1090 * s) - m / 2, (int) (440 * s) - m / 2, m, m }, true);
    drawKey (g, R (850, 246, 60, 34), "button_solo_lit_png", false, "SOLO", true);
    drawKey (g, R (168, 246, 130, 34), "button_presets_up_png", true, "PRESETS", false);
    return image;
}

bool write (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
        return 1;

    struct Shot
    {
        const char* file;
        int width, height;
        float scale;
        bool parts;
    };
    const Shot shots[] = {
        { "plate_1160x640.png", 1160, 640, 1.0f, false },
        { "plate_1000x552.png", 1000, 552, 1.0f, false },
        { "panel_1160x640.png", 1160, 640, 1.0f, true },
        { "panel_1160x640@2x.png", 1160, 640, 2.0f, true },
        { "panel_1000x552.png", 1000, 552, 1.0f, true },
    };
    bool ok = true;
    for (const auto& shot : shots)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto image = render (shot.width, shot.height, shot.scale, shot.parts);
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        const auto file = folder.getChildFile (shot.file);
        ok = write (image, file) && ok;
        std::printf ("%s (%.0f ms)\n", file.getFullPathName().toRawUTF8(), ms);
    }
    return ok ? 0 : 1;
}
