/*
 * Holds the factory rows in plain parameter units and finds which row, if any, a set of current
 * values equals. The table is grouped by source, and the menu code makes a section per run of
 * rows. Matching is within per-parameter absolute tolerances, not exact, because values read back
 * from parameters have passed through normalisation and interval snapping. Chips 1 to 3 must all
 * read as on before any row is compared.
 */
#include "editor/FactoryPresets.h"

#include <cmath>

namespace sobrel::presets
{
// Field order: name, source, genre, blend, detectHz, resonance, clip, outputDb. A new row must
// join its source's run, or the menu shows that source twice.
const std::array<FactoryPreset, numFactoryPresets> factory { {
    { "First Brick", "808", "Hip Hop", 0.8f, 220.0f, 0.15f, 0.45f, 0.0f },
    { "Concrete Floor", "808", "Trap", 1.0f, 200.0f, 0.3f, 0.65f, -1.0f },
    { "Slow Pour", "808", "Trap", 0.65f, 260.0f, 0.55f, 0.3f, 0.0f },
    { "Basement Key", "808", "Drill", 0.9f, 180.0f, 0.2f, 0.55f, -0.5f },
    { "Round Weight", "808", "R&B", 0.55f, 240.0f, 0.4f, 0.25f, 0.0f },
    { "Iron Column", "808", "Hip Hop", 1.0f, 210.0f, 0.0f, 0.8f, -1.5f },
    { "Soft Landing", "808", "Lo-fi", 0.45f, 280.0f, 0.6f, 0.15f, 0.0f },
    { "Deep Set", "808", "Trap", 0.75f, 190.0f, 0.75f, 0.5f, -0.5f },
    { "Studio Floor", "Bass DI", "Pop", 0.5f, 350.0f, 0.2f, 0.2f, 0.0f },
    { "Fat String", "Bass DI", "Rock", 0.65f, 320.0f, 0.35f, 0.4f, -0.5f },
    { "Quiet Anchor", "Bass DI", "Ballad", 0.35f, 380.0f, 0.1f, 0.1f, 0.0f },
    { "Motor City Add", "Bass DI", "Soul", 0.55f, 340.0f, 0.5f, 0.3f, 0.0f },
    { "P Pickup Plus", "Bass DI", "Indie", 0.45f, 360.0f, 0.25f, 0.25f, 0.0f },
    { "Half Step Down", "Bass DI", "Metal", 0.7f, 300.0f, 0.15f, 0.5f, -1.0f },
    { "Upright Shadow", "Bass DI", "Jazz", 0.4f, 330.0f, 0.45f, 0.05f, 0.0f },
    { "Session Deep", "Bass DI", "Country", 0.48f, 350.0f, 0.3f, 0.2f, 0.0f },
    { "Analog Basement", "Synth Bass", "House", 0.6f, 280.0f, 0.3f, 0.35f, 0.0f },
    { "Reese Under", "Synth Bass", "DnB", 0.75f, 240.0f, 0.2f, 0.55f, -1.0f },
    { "Acid Footing", "Synth Bass", "Techno", 0.55f, 300.0f, 0.6f, 0.4f, 0.0f },
    { "Warm Square", "Synth Bass", "Synthwave", 0.5f, 320.0f, 0.4f, 0.25f, 0.0f },
    { "Dub Stack", "Synth Bass", "Dub", 0.85f, 220.0f, 0.5f, 0.45f, -0.5f },
    { "Mono Pillar", "Synth Bass", "EDM", 0.7f, 260.0f, 0.1f, 0.6f, -1.0f },
    { "Kick Extension", "Kick", "House", 0.7f, 160.0f, 0.2f, 0.4f, -0.5f },
    { "Four Floor Boost", "Kick", "Techno", 0.85f, 150.0f, 0.3f, 0.55f, -1.0f },
    { "Punch Footer", "Kick", "Pop", 0.5f, 180.0f, 0.15f, 0.3f, 0.0f },
    { "Long Tail Kick", "Kick", "Trap", 0.9f, 170.0f, 0.45f, 0.5f, -1.0f },
    { "Tight Thump", "Kick", "Rock", 0.45f, 200.0f, 0.05f, 0.35f, 0.0f },
    { "Gentle Ground", "Mix Bus", "Any", 0.28f, 300.0f, 0.15f, 0.1f, 0.0f },
    { "Master Footing", "Mix Bus", "Pop", 0.35f, 280.0f, 0.25f, 0.2f, -0.5f },
    { "Club Check", "Mix Bus", "Dance", 0.42f, 260.0f, 0.35f, 0.3f, -0.5f },
    { "Vinyl Safe", "Mix Bus", "Any", 0.25f, 320.0f, 0.05f, 0.15f, 0.0f },
    { "Broadcast Floor", "Mix Bus", "Any", 0.3f, 290.0f, 0.2f, 0.25f, 0.0f },
} };

namespace
{
// Wide enough to survive the trip through a parameter's normalised value and
// its snapping interval, narrow enough that no two rows overlap.
constexpr float unitTolerance = 5.1e-5f;
constexpr float detectTolerance = 0.051f;
constexpr float outputTolerance = 0.0051f;

// Strictly less than: blend 0.80004 against 0.8 differs by 4e-5, under 5.1e-5, so it matches.
bool near (float a, float b, float tolerance) noexcept { return std::abs (a - b) < tolerance; }
} // namespace

int matchFactory (float blend, float detectHz, float resonance, float clip, float outputDb,
                  float chip1On, float chip2On, float chip3On) noexcept
{
    // Below 0.5 counts as off, and any of the three off ends the search before the scan.
    if (chip1On < 0.5f || chip2On < 0.5f || chip3On < 0.5f)
        return -1;

    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& row = factory[(size_t) i];
        // The first row in table order whose five values all lie within tolerance wins.
        if (near (blend, row.blend, unitTolerance)
            && near (detectHz, row.detectHz, detectTolerance)
            && near (resonance, row.resonance, unitTolerance)
            && near (clip, row.clip, unitTolerance)
            && near (outputDb, row.outputDb, outputTolerance))
            return i;
    }
    return -1;
}
} // namespace sobrel::presets
