// Renders the panel's images (knob film strips, lever toggle, power lamp and
// plate keys) into a folder as PNG files; the build embeds that folder.
//
//     sobrel_asset_renderer <output-folder> [--sheet]
//
// --sheet also writes contact_sheet.png: a selection of the images on the
// plate's colour, at full size and at panel size, for looking at them.

#include "Artwork.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
// A named render task: a worker thread calls render and writes the result to fileName inside the
// output folder.
struct Job
{
    juce::String fileName;
    std::function<juce::Image()> render;
};

juce::String frameName (const char* strip, int frame)
{
    // Pads the frame number to three digits so the names sort in frame order, e.g. ("hero", 7)
    // gives "knob_hero_007.png".
    return juce::String ("knob_") + strip + "_" + juce::String (frame).paddedLeft ('0', 3) + ".png";
}

std::vector<Job> makeJobs (const sobrel::art::KnobStrip& hero, const sobrel::art::KnobStrip& small)
{
    using namespace sobrel::art;
    // The knob lambdas capture the strips by reference, so hero and small must outlive every job;
    // main keeps them alive until all workers are joined.
    std::vector<Job> jobs;

    // 270 degrees from down-left (-135) to down-right (+135).
    for (int k = 0; k <= 90; ++k)
        jobs.push_back ({ frameName ("hero", k), [&hero, k] { return hero.frame (-135.0f + 3.0f * (float) k); } });
    // The small knob covers the same 270 degrees in 61 frames of 4.5 degrees: k = 20 gives -45 and
    // k = 60 gives +135.
    for (int k = 0; k <= 60; ++k)
        jobs.push_back ({ frameName ("small", k), [&small, k] { return small.frame (-135.0f + 4.5f * (float) k); } });

    // The remaining images are single frames; each lambda passes its pixel size straight to its
    // render function.
    jobs.push_back ({ "toggle_up.png", [] { return renderToggle (512, true); } });
    jobs.push_back ({ "toggle_down.png", [] { return renderToggle (512, false); } });
    jobs.push_back ({ "jewel_lit.png", [] { return renderJewel (384, true); } });
    jobs.push_back ({ "jewel_off.png", [] { return renderJewel (384, false); } });
    jobs.push_back ({ "button_presets_up.png", [] { return renderPlateKey (780, 180, 197, 386, KeyState::raised, false); } });
    jobs.push_back ({ "button_presets_down.png", [] { return renderPlateKey (780, 180, 197, 386, KeyState::pressed, false); } });
    jobs.push_back ({ "button_solo_up.png", [] { return renderPlateKey (360, 180, 90, 180, KeyState::raised, true); } });
    jobs.push_back ({ "button_solo_down.png", [] { return renderPlateKey (360, 180, 90, 180, KeyState::pressed, true); } });
    jobs.push_back ({ "button_solo_lit.png", [] { return renderPlateKey (360, 180, 90, 180, KeyState::lit, true); } });
    return jobs;
}

// Reads the finished PNGs back from the folder, so it only works after every job has been written;
// main calls it only when no job failed.
juce::Image makeContactSheet (const juce::File& folder)
{
    const char* const row1[] = { "knob_hero_000.png", "knob_hero_045.png", "knob_hero_090.png", "knob_small_020.png" };
    const char* const row2[] = { "toggle_up.png", "toggle_down.png", "jewel_lit.png", "jewel_off.png" };
    const char* const keys[] = { "button_presets_up.png", "button_presets_down.png", "button_solo_up.png",
                                 "button_solo_down.png", "button_solo_lit.png" };

    juce::Image sheet (juce::Image::ARGB, 2080, 1500, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff17181b));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto load = [&] (const char* name) { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); };

    // Full size, as a 2x display sees them, then at about panel size.
    for (int i = 0; i < 4; ++i)
    {
        // Top row at full size: slots 516 px apart leave a 4 px gap between 512 px hero frames.
        g.drawImageAt (load (row1[i]), 10 + i * 516, 10);
        // Second row scaled into 256 px squares at y = 530, which is half of a 512 px toggle and
        // two thirds of a 384 px jewel.
        g.drawImage (load (row2[i]), { 10.0f + (float) i * 260.0f, 530.0f, 256.0f, 256.0f });
    }
    for (int i = 0; i < 4; ++i)
        g.drawImage (load (row1[i]), { 1050.0f + (float) i * 130.0f, 530.0f, 128.0f, 128.0f });
    for (int i = 0; i < 5; ++i)
        g.drawImageAt (load (keys[i]), 10 + (i % 2) * 800, 800 + (i / 2) * 190);
    return sheet;
}

// Returns false if opening, encoding, flushing or the final move fails; on a failure the
// ".partial" file may be left behind.
bool writePng (const juce::Image& image, const juce::File& file)
{
    // Written beside the target and moved into place, so an interrupted build
    // never leaves a truncated image that looks up to date.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".partial");
    // FileOutputStream writes at the end of an existing file, so a leftover partial file from an
    // earlier run would otherwise be extended.
    temporary.deleteFile();
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.moveFileTo (file);
}
} // namespace

int main (int argc, char* argv[])
{
    // The sheet is only produced with exactly two arguments where the second is "--sheet"; any
    // other second argument prints the usage and returns 2.
    const bool sheet = argc == 3 && juce::String (argv[2]) == "--sheet";
    if (argc != 2 && ! sheet)
    {
        std::fprintf (stderr, "usage: %s <output-folder> [--sheet]\n", argv[0]);
        return 2;
    }

    // A relative folder is resolved against the current directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    // Both strips are built once and then only read, by every worker thread, through the job
    // lambdas.
    const sobrel::art::KnobStrip hero (512, 120);
    const sobrel::art::KnobStrip small (384, 80);
    const auto jobs = makeJobs (hero, small);

    // Shared by all workers: each fetch-and-increment of next hands out a distinct job index, so
    // every job runs exactly once whatever the number of threads.
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failed { false };
    std::atomic<juce::int64> bytes { 0 };
    const auto worker = [&]
    {
        // A thread stops as soon as the index it claims is past the last job.
        for (auto i = next++; i < jobs.size(); i = next++)
        {
            const auto file = folder.getChildFile (jobs[i].fileName);
            if (! writePng (jobs[i].render(), file))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                failed = true;
            }
            // Sizes are added even after a failed write; File::getSize gives 0 for a file that
            // does not exist.
            bytes += file.getSize();
        }
    };

    // Uses one to four threads; hardware_concurrency may return 0 when the count is unknown, and
    // jlimit raises that to 1.
    const auto threads = juce::jlimit (1u, 4u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back (worker);
    for (auto& t : pool)
        t.join();

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // The contact sheet is skipped after any failed image because it reads the images back, and
    // the timing above leaves it out.
    if (sheet && ! failed && ! writePng (makeContactSheet (folder), folder.getChildFile ("contact_sheet.png")))
        failed = true;

    // Drawing created the framework's shared caches; release them before exit.
    juce::DeletedAtShutdown::deleteAll();

    // The byte total covers only the job images, not the contact sheet.
    std::printf ("%zu images, %lld bytes, %.2f s\n", jobs.size(), (long long) bytes.load(), seconds);
    return failed ? 1 : 0;
}
