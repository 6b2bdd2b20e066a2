// Waits for a window with a given name on the X display, lets its contents
// settle, then writes the window as a PNG. With --expect-panel it also checks
// that the window shows the hardware panel: the VU meter's cream face and the
// spectrum screen's deep black, neither of which the framework's generic
// parameter editor has.
//
//     sobrel_standalone_shot <window-name> <output.png> [timeout-seconds] [--expect-panel]

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
Window findWindow (Display* display, Window parent, const char* name)
{
    // The framework stores the title as UTF-8, which XFetchName does not return.
    XTextProperty title {};

    if (XGetWMName (display, parent, &title) != 0 && title.value != nullptr)
    {
        const bool match = std::strcmp (reinterpret_cast<const char*> (title.value), name) == 0;
        XFree (title.value);

        XWindowAttributes attributes;

        if (match && XGetWindowAttributes (display, parent, &attributes) != 0 && attributes.map_state == IsViewable)
            return parent;
    }

    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    Window found = 0;

    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindow (display, children[i], name);

    if (children != nullptr)
        XFree (children);

    return found;
}

juce::Image grab (Display* display, Window window)
{
    XWindowAttributes attributes;

    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return {};

    auto* x = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (x == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, attributes.width, attributes.height, false, juce::SoftwareImageType());

    for (int py = 0; py < attributes.height; ++py)
        for (int px = 0; px < attributes.width; ++px)
        {
            const auto pixel = XGetPixel (x, px, py);
            image.setPixelAt (px, py, juce::Colour ((juce::uint8) ((pixel & x->red_mask) >> 16),
                                                    (juce::uint8) ((pixel & x->green_mask) >> 8),
                                                    (juce::uint8) (pixel & x->blue_mask)));
        }

    XDestroyImage (x);
    return image;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

int countPixels (const juce::Image& image, bool (*predicate) (juce::Colour))
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += predicate (image.getPixelAt (x, y)) ? 1 : 0;

    return n;
}

// The meter's warm face, dimmed a little at rest: clearly more red than blue,
// clearly more green than blue, and neither the red knobs nor pale yellow.
bool isCream (juce::Colour c)
{
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    return r > 110 && r < 230 && r - b > 50 && g - b > 25 && g < r;
}

bool isDeepBlack (juce::Colour c) { return c.getRed() < 16 && c.getGreen() < 16 && c.getBlue() < 16; }
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <window-name> <output.png> [timeout-seconds] [--expect-panel]\n", argv[0]);
        return 2;
    }

    const char* name = argv[1];
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    const int timeoutSeconds = argc > 3 && std::strcmp (argv[3], "--expect-panel") != 0 ? std::atoi (argv[3]) : 30;
    bool expectPanel = false;

    for (int i = 3; i < argc; ++i)
        expectPanel = expectPanel || std::strcmp (argv[i], "--expect-panel") == 0;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds (timeoutSeconds);
    juce::Image previous, image;
    Window window = 0;

    // Wait for the window, then until two grabs in a row agree: the contents
    // have been painted and have settled.
    while (Clock::now() < deadline)
    {
        if (window == 0)
            window = findWindow (display, DefaultRootWindow (display), name);

        if (window != 0)
        {
            image = grab (display, window);

            if (sameImage (image, previous) && countPixels (image, isDeepBlack) < image.getWidth() * image.getHeight())
                break;

            previous = image;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (250));
    }

    XCloseDisplay (display);

    if (window == 0 || ! image.isValid())
    {
        std::fprintf (stderr, "no window named \"%s\" appeared within %d s\n", name, timeoutSeconds);
        return 1;
    }

    output.deleteFile();
    {
        juce::FileOutputStream out (output);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::fprintf (stderr, "could not write %s\n", output.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    std::printf ("%s: %d x %d\n", output.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());

    if (! expectPanel)
        return 0;

    const int cream = countPixels (image, isCream);
    const int black = countPixels (image, isDeepBlack);
    std::printf ("VU face pixels %d, screen pixels %d\n", cream, black);

    // The VU face is about 200 x 92 and the screen 980 x 200 at the design size.
    return cream > 5000 && black > 50000 && image.getWidth() >= 1000 ? 0 : 1;
}
