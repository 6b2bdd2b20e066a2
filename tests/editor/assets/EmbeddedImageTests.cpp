/*
 * Tests the embedded PNG resources that SobrelAssets serves by name. First it checks the lookup
 * itself: every expected name resolves and decodes to its listed size with transparent corners,
 * names outside the set give null and a zero size, and the fixed array symbols are the very bytes
 * the lookup returns. Then it measures the drawings. The families table drives name building
 * through frameName, load decodes a resource, and Pixels caches the colours so the scans index a
 * vector. opaqueSpan and pointerDegrees turn those colours into the positions, widths and angles
 * the tests compare.
 */
#include "SobrelAssets.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One row per embedded image, or per numbered strip of frames, with the pixel size every member
// must decode to.
struct Family
{
    // For a strip, a three-digit frame number and "_png" are appended; for a single image, only
    // "_png" is appended.
    const char* prefix;
    int frames; // 0 for a single image
    int width, height;
};

// Nine single images plus the 91 and 61 knob frames make the 161 images the first test counts.
const Family families[] = {
    { "knob_hero_", 91, 512, 512 },
    { "knob_small_", 61, 384, 384 },
    { "toggle_up", 0, 512, 512 },
    { "toggle_down", 0, 512, 512 },
    { "jewel_lit", 0, 384, 384 },
    { "jewel_off", 0, 384, 384 },
    { "button_presets_up", 0, 780, 180 },
    { "button_presets_down", 0, 780, 180 },
    { "button_solo_up", 0, 360, 180 },
    { "button_solo_down", 0, 360, 180 },
    { "button_solo_lit", 0, 360, 180 },
};

// Builds a strip frame's resource name, e.g. ("knob_hero_", 7) gives "knob_hero_007_png".
std::string frameName (const char* prefix, int frame)
{
    // The longest prefix here is 11 characters, so a name needs 18 characters plus the terminator;
    // snprintf truncates anything longer than the 32 bytes.
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%s%03d_png", prefix, frame);
    return buffer;
}

// A name the lookup does not know gives a default, invalid image, so each caller's isValid
// assertion is what reports a missing resource.
juce::Image load (const std::string& name)
{
    int size = 0;
    const auto* data = SobrelAssets::getNamedResource (name.c_str(), size);
    if (data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// The image's colours read once, so scanning every pixel stays cheap.
class Pixels
{
public:
    // Copies the pixels row by row, so the colour at (x, y) sits at index y * width + x.
    explicit Pixels (const juce::Image& image) : width (image.getWidth()), height (image.getHeight())
    {
        // The read-only bitmap access lives only for the constructor; once the copy is made, later
        // reads never touch the image again.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                colours.push_back (data.getPixelColour (x, y));
    }

    // No bounds check: x must lie in 0..width-1 and y in 0..height-1.
    juce::Colour at (int x, int y) const { return colours[(size_t) (y * width + x)]; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int width, height;
    std::vector<juce::Colour> colours;
};

// Alpha 250 and above counts as opaque, so the anti-aliased edge pixels with partial alpha fall
// outside every measured span and area.
bool opaque (const Pixels& image, int x, int y) { return image.at (x, y).getAlpha() >= 250; }

// Horizontal extent of the opaque pixels of one row: first and last column.
std::optional<std::pair<int, int>> opaqueSpan (const Pixels& image, int y)
{
    // -1 marks "no opaque pixel yet". The span is inclusive, so its width is last + 1 - first.
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (opaque (image, x, y))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return std::nullopt;
    return std::make_pair (first, last);
}

// Where the knob's pointer points: the centroid of its vividly red pixels,
// seen from the knob's centre, in degrees clockwise from straight up.
double pointerDegrees (const Pixels& image, double cx, double cy)
{
    // Running sums of the red pixels' offsets from the given centre; only their direction matters,
    // so the sums are never divided by the count.
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.at (x, y);
            // Vivid red needs full alpha, red of at least 180, and red exceeding the larger of
            // green and blue by 120; e.g. (200, 60, 40) passes with 200 - 60 = 140, while (200,
            // 100, 40) fails.
            if (c.getAlpha() >= 250 && c.getRed() >= 180 && c.getRed() - std::max (c.getGreen(), c.getBlue()) >= 120)
            {
                // Offsets are measured from pixel centres, hence the + 0.5.
                sx += x + 0.5 - cx;
                sy += y + 0.5 - cy;
                ++count;
            }
        }
    // Fewer than 51 red pixels fails the test, but the angle is still returned.
    EXPECT_GT (count, 50) << "no pointer found";
    // Image y grows downward, so -sy points up: a pointer straight up gives atan2 (0, positive) =
    // 0, one to the right gives 90, and one to the left gives -90.
    return std::atan2 (sx, -sy) * 180.0 / juce::MathConstants<double>::pi;
}
} // namespace

TEST (EmbeddedImages, EveryNameResolvesAndDecodesToItsSize)
{
    int total = 0;
    for (const auto& family : families)
    {
        // A single image counts as one member, with no frame number in its name.
        const auto count = family.frames > 0 ? family.frames : 1;
        for (int k = 0; k < count; ++k)
        {
            const auto name = family.frames > 0 ? frameName (family.prefix, k) : std::string (family.prefix) + "_png";
            SCOPED_TRACE (name);
            // Starts at -1 so that a lookup that never writes the size also fails the size check.
            int size = -1;
            const auto* data = SobrelAssets::getNamedResource (name.c_str(), size);
            // A failed assertion ends the whole test, so a missing name stops the scan there.
            ASSERT_NE (data, nullptr);
            EXPECT_GT (size, 0);

            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), family.width);
            EXPECT_EQ (image.getHeight(), family.height);
            EXPECT_TRUE (image.hasAlphaChannel());
            // Transparent round the drawn object.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (family.width - 1, family.height - 1).getAlpha(), 0);
            ++total;
        }
    }
    // Guards against a family silently yielding fewer images than the table implies.
    EXPECT_EQ (total, 161);
}

TEST (EmbeddedImages, NamesOutsideTheSetGiveNothing)
{
    // Frames 091 and 061 are one past the last frames (0..90 and 0..60); the other names drop the
    // suffix, use a dot, change case, are unknown or are empty.
    for (const char* name : { "knob_hero_091_png", "knob_small_061_png", "knob_hero_000", "toggle_up.png",
                              "TOGGLE_UP_PNG", "not_an_image_png", "" })
    {
        SCOPED_TRACE (name);
        // Starts at a non-zero value so the test shows that a miss writes zero rather than leaving
        // the size alone.
        int size = 123;
        EXPECT_EQ (SobrelAssets::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    int size = 123;
    // A null name must also be a miss that zeroes the size.
    EXPECT_EQ (SobrelAssets::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// Compares pointers, not contents: the lookup must hand back the same array that the named symbol
// refers to, with the matching size.
TEST (EmbeddedImages, FixedNamesAreTheSameBytesAsTheLookup)
{
    struct Fixed
    {
        const char* name;
        const char* data;
        int size;
    };
    const Fixed fixed[] = {
        { "toggle_up_png", SobrelAssets::toggle_up_png, SobrelAssets::toggle_up_pngSize },
        { "toggle_down_png", SobrelAssets::toggle_down_png, SobrelAssets::toggle_down_pngSize },
        { "jewel_lit_png", SobrelAssets::jewel_lit_png, SobrelAssets::jewel_lit_pngSize },
        { "jewel_off_png", SobrelAssets::jewel_off_png, SobrelAssets::jewel_off_pngSize },
        { "button_presets_up_png", SobrelAssets::button_presets_up_png, SobrelAssets::button_presets_up_pngSize },
        { "button_presets_down_png", SobrelAssets::button_presets_down_png, SobrelAssets::button_presets_down_pngSize },
        { "button_solo_up_png", SobrelAssets::button_solo_up_png, SobrelAssets::button_solo_up_pngSize },
        { "button_solo_down_png", SobrelAssets::button_solo_down_png, SobrelAssets::button_solo_down_pngSize },
        { "button_solo_lit_png", SobrelAssets::button_solo_lit_png, SobrelAssets::button_solo_lit_pngSize },
    };
    for (const auto& f : fixed)
    {
        int size = 0;
        EXPECT_EQ (SobrelAssets::getNamedResource (f.name, size), f.data) << f.name;
        EXPECT_EQ (size, f.size) << f.name;
    }
}

// Both strips cover 270 degrees: 90 steps of 3 and 60 steps of 4.5, from -135 for frame 0 to +135
// for the last frame.
TEST (EmbeddedImages, KnobFramesShareTheirCentreAndRadiusAndTurnEvenly)
{
    struct Strip
    {
        const char* prefix;
        int frames;
        double degreesPerFrame;
    };
    for (const auto& strip : { Strip { "knob_hero_", 91, 3.0 }, Strip { "knob_small_", 61, 4.5 } })
    {
        for (int k = 0; k < strip.frames; ++k)
        {
            const auto name = frameName (strip.prefix, k);
            SCOPED_TRACE (name);
            const auto decoded = load (name);
            ASSERT_TRUE (decoded.isValid());
            const Pixels image (decoded);
            const double w = image.getWidth(), h = image.getHeight();
            // For a 512 px frame the expected centre is (256, 248.4); for a 384 px frame it is
            // (192, 186.3).
            const double cx = 0.5 * w, cy = 0.48524 * h;

            // The opaque body is the knob's disc: its centroid is the centre
            // and its area gives the radius.
            // Nothing may reach the printed scale just outside the knob.
            const auto clear = 1.08 * 0.3301 * w;
            // Sums of opaque pixel centres for the centroid, with area counting those pixels.
            double sx = 0, sy = 0;
            int area = 0, strays = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    if (opaque (image, x, y))
                    {
                        sx += x + 0.5;
                        sy += y + 0.5;
                        ++area;
                    }
                    // Any pixel with non-zero alpha counts as a stray, even a faint one, once it
                    // lies farther out than 1.08 × 0.3301 × w, which is about 182.5 px at w = 512.
                    if (std::hypot (x + 0.5 - cx, y + 0.5 - cy) > clear && image.at (x, y).getAlpha() != 0)
                        ++strays;
                }
            ASSERT_GT (area, 0);
            EXPECT_EQ (strays, 0);
            // The centroid must match the expected centre to within half a pixel on each axis.
            EXPECT_NEAR (sx / area, cx, 0.5);
            EXPECT_NEAR (sy / area, cy, 0.5);
            // Area = πr², so r = sqrt (area / π) must be within 1 px of 0.3301 × w, about 169.0 at
            // w = 512.
            EXPECT_NEAR (std::sqrt (area / juce::MathConstants<double>::pi), 0.3301 * w, 1.0);

            // E.g. hero frame 45 must point at -135 + 45 × 3 = 0 degrees, straight up, to within
            // 0.75 degrees.
            EXPECT_NEAR (pointerDegrees (image, cx, cy), -135.0 + k * strip.degreesPerFrame, 0.75);
        }
    }
}

TEST (EmbeddedImages, LeverSitsOnItsPivotInABezelOfTheReferenceWidth)
{
    for (const bool up : { true, false })
    {
        SCOPED_TRACE (up ? "up" : "down");
        const auto decoded = load (up ? "toggle_up_png" : "toggle_down_png");
        ASSERT_TRUE (decoded.isValid());
        const Pixels image (decoded);
        // For the 512 px toggle, 0.46512 × 512 = 238.1 rounds to row 238.
        const auto pivotY = juce::roundToInt (0.46512 * image.getHeight());
        const auto span = opaqueSpan (image, pivotY);
        ASSERT_TRUE (span.has_value());
        // The midpoint of an inclusive span in pixel-edge terms is (first + last + 1) / 2, and it
        // must sit on the image centre to within 1 px.
        EXPECT_NEAR (0.5 * (span->first + span->second + 1), 0.5 * image.getWidth(), 1.0);
        // The bezel's width at the pivot row must be 0.3859 × 512 ≈ 197.6 px, within 2 px.
        EXPECT_NEAR (span->second + 1 - span->first, 0.3859 * image.getWidth(), 2.0);

        // The lever reaches well beyond the bezel on its own side only.
        const auto bezelRadius = 0.5 * 0.3859 * image.getWidth();
        // With a bezel radius of about 98.8, the probe rows sit about 128 px from the pivot, at
        // rows 110 and 366 for a 512 px image, outside the bezel on either side.
        const auto above = juce::roundToInt (pivotY - 1.3 * bezelRadius);
        const auto below = juce::roundToInt (pivotY + 1.3 * bezelRadius);
        // The up image needs opaque pixels on the upper probe row and none on the lower one; the
        // down image needs the reverse.
        EXPECT_EQ (opaqueSpan (image, above).has_value(), up);
        EXPECT_EQ (opaqueSpan (image, below).has_value(), ! up);
    }
}

TEST (EmbeddedImages, LampRingHasTheReferenceWidthAndOnlyTheLitLampGlows)
{
    for (const bool lit : { true, false })
    {
        SCOPED_TRACE (lit ? "lit" : "off");
        const auto decoded = load (lit ? "jewel_lit_png" : "jewel_off_png");
        ASSERT_TRUE (decoded.isValid());
        const Pixels image (decoded);
        // Height 384 gives row 192.
        const auto centre = image.getHeight() / 2;
        const auto span = opaqueSpan (image, centre);
        ASSERT_TRUE (span.has_value());
        // The ring must be 0.615 × 384 ≈ 236 px wide on the centre row, within 2 px.
        EXPECT_NEAR (span->second + 1 - span->first, 0.615 * image.getWidth(), 2.0);
        EXPECT_NEAR (0.5 * (span->first + span->second + 1), 0.5 * image.getWidth(), 1.0);

        // Just outside the ring, to the upper left where no shadow falls.
        const auto outside = image.at (span->first - 12, centre - 12);
        // The sample lies 12 px left of the ring's first opaque column and 12 px up, so the ring
        // must start at least 12 px from the edge. A lit lamp needs a reddish, partly opaque glow
        // there; an unlit one must not have it.
        EXPECT_EQ (outside.getAlpha() > 20 && outside.getRed() > 200, lit) << outside.toString();

        // Uses the row index for the column as well, which is the centre only because these images
        // are square.
        const auto middle = image.at (centre, centre);
        EXPECT_EQ (middle.getRed() > 200, lit) << middle.toString();
    }
}

TEST (EmbeddedImages, PlateKeysFillTheirPlateAreaAndSoloLightsRed)
{
    struct Key
    {
        // plateLeft and plateWidth give the expected opaque span on row 82. travel is how far the
        // plate face sits lower in the pressed images.
        const char* name;
        int plateLeft, plateWidth;
        int travel;
    };
    const Key keys[] = {
        { "button_presets_up_png", 197, 386, 0 },
        { "button_presets_down_png", 197, 386, 2 },
        { "button_solo_up_png", 90, 180, 0 },
        { "button_solo_down_png", 90, 180, 2 },
        { "button_solo_lit_png", 90, 180, 0 },
    };
    for (const auto& key : keys)
    {
        SCOPED_TRACE (key.name);
        const auto decoded = load (key.name);
        ASSERT_TRUE (decoded.isValid());
        const Pixels image (decoded);
        // Row 82 is expected to cross every plate face, in both the up and the pressed images.
        const auto span = opaqueSpan (image, 82);
        ASSERT_TRUE (span.has_value());
        EXPECT_NEAR (span->first, key.plateLeft, 1);
        EXPECT_NEAR (span->second + 1, key.plateLeft + key.plateWidth, 1);

        // E.g. for the presets key, 197 + 386 / 2 = column 390.
        const auto middle = key.plateLeft + key.plateWidth / 2;
        // Scans that one column for its first and last opaque rows, using the same -1 "none yet"
        // marker as opaqueSpan.
        int top = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (opaque (image, middle, y))
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        // The face runs from row 32 to row 131, 100 rows in all, shifted down by travel when
        // pressed.
        EXPECT_NEAR (top, 32 + key.travel, 1);
        EXPECT_NEAR (bottom + 1, 132 + key.travel, 1);

        // The caption area stays dark so the printed caption reads on it.
        const auto caption = image.at (middle, 94 + key.travel);
        EXPECT_LT (caption.getBrightness(), 0.2f);

        // Counts strongly red pixels (red above 200, green below 120) in rows 32..69 across the
        // plate. More than 100 is expected only for the lit solo key.
        int red = 0;
        for (int y = 32; y < 70; ++y)
            for (int x = key.plateLeft; x < key.plateLeft + key.plateWidth; ++x)
            {
                const auto c = image.at (x, y);
                red += c.getRed() > 200 && c.getGreen() < 120 ? 1 : 0;
            }
        EXPECT_EQ (red > 100, std::string (key.name) == "button_solo_lit_png") << red;
    }
}
