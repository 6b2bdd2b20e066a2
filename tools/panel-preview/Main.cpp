// Writes the painted plate alone and the real editor, as a host would show
// it, at its smallest, design and largest sizes (the design size also at 2x),
// to a folder, for looking at. Needs no display.
//
//     sobrel_panel_preview <output-folder>

#include "editor/PlatePainting.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
// Paints only the plate layout into a transparent software image, without the editor.
juce::Image renderPlate (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    sobrel::hw::paintPlateLayout (g, width, height);
    return image;
}

// The single editor is resized for each shot; a pixelScale of 2 gives a snapshot at twice the
// pixel size.
juce::Image renderEditor (SobrelAudioProcessorEditor& editor, int width, int height, float pixelScale)
{
    editor.setSize (width, height);
    // One refresh, as the first display frame would do.
    editor.screen.onVBlank();
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, pixelScale)
        .convertedToFormat (juce::Image::ARGB);
}

bool write (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream writes at the end of an existing file, so an old image is removed first.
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

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // Exits with 1 and no message when the folder cannot be made.
    if (! folder.createDirectory())
        return 1;

    // A preview must neither read nor change the user's settings, nor ask the
    // update service anything.
    const auto home = juce::File::createTempFile ("-sobrel-preview-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    setenv ("TESSAL_NO_UPDATE_CHECK", "1", 1);

    // Set to 1 when any image fails to write; the remaining images are still attempted.
    int result = 0;
    {
        // Scoped so that the framework shuts down before the temporary home is deleted.
        juce::ScopedJuceInitialiser_GUI framework;

        const auto save = [&] (const juce::Image& image, const char* name, double ms)
        {
            const auto file = folder.getChildFile (name);

            if (! write (image, file))
                result = 1;

            // The path is printed even when writing it failed.
            std::printf ("%s (%.0f ms)\n", file.getFullPathName().toRawUTF8(), ms);
        };

        using Clock = std::chrono::steady_clock;
        const auto elapsed = [] (Clock::time_point start)
        { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); };

        for (const auto& [w, h] : { std::pair { 1160, 640 }, std::pair { 1000, 552 } })
        {
            const auto start = Clock::now();
            const auto image = renderPlate (w, h);
            save (image, ("plate_" + std::to_string (w) + "x" + std::to_string (h) + ".png").c_str(), elapsed (start));
        }

        SobrelAudioProcessor processor;
        // One editor is reused for every shot, in the order listed.
        auto editor = std::make_unique<SobrelAudioProcessorEditor> (processor);

        struct Shot
        {
            const char* file;
            int width, height;
            float scale;
        };

        const Shot shots[] = {
            { "editor_1000x552.png", 1000, 552, 1.0f },
            { "editor_1160x640.png", 1160, 640, 1.0f },
            { "editor_1160x640@2x.png", 1160, 640, 2.0f },
            { "editor_1740x960.png", 1740, 960, 1.0f },
        };

        for (const auto& shot : shots)
        {
            const auto start = Clock::now();
            const auto image = renderEditor (*editor, shot.width, shot.height, shot.scale);
            save (image, shot.file, elapsed (start));
        }

        // The editor is destroyed before the processor it was made for and before the framework
        // initialiser.
        editor.reset();
    }

    home.deleteRecursively();
    return result;
}
