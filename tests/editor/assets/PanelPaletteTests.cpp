/*
 * Pins the panel palette: paletteA's name, its packed ARGB colours and dark-plate flag, the
 * separate redPrint colour, and its implicit conversion to juce::Colour. It also pins print(bool)
 * choosing the primary or secondary print colour. The static_asserts check that these values are
 * constant expressions.
 */
#include "editor/assets/HwPalette.h"

#include <gtest/gtest.h>

#include <cstring>

using sobrel::hw::paletteA;

TEST (PanelPalette, ObsidianHoldsItsColours)
{
    EXPECT_STREQ (paletteA.paletteName, "OBSIDIAN");
    // argb holds the same 0xAARRGGBB packing that juce::Colour's 32-bit constructor takes, as the
    // comparison further down relies on.
    EXPECT_EQ (paletteA.plateBase.argb, 0xFF17181Bu);
    EXPECT_EQ (paletteA.printPrimary.argb, 0xFFE8E6E0u);
    EXPECT_EQ (paletteA.printSecondary.argb, 0xFF9B9891u);
    EXPECT_EQ (paletteA.deepBlack.argb, 0xFF07080Au);
    EXPECT_TRUE (paletteA.darkPlate);
    EXPECT_EQ (sobrel::hw::redPrint.argb, 0xFF9E2418u);

    // Converts implicitly, with no call needed.
    const juce::Colour red = sobrel::hw::redPrint;
    EXPECT_EQ (red, juce::Colour (0xFF9E2418));
}

TEST (PanelPalette, PrintStyleSelectsPrimaryOrSecondary)
{
    // false picks printPrimary and true picks printSecondary.
    EXPECT_EQ (paletteA.print (false), juce::Colour (0xFFE8E6E0));
    EXPECT_EQ (paletteA.print (true), juce::Colour (0xFF9B9891));
}

// Fixed at compile time: usable by static initialisers anywhere in the plug-in.
static_assert (sobrel::hw::paletteA.plateBase.argb == 0xFF17181B);
static_assert (sobrel::hw::redPrint.argb == 0xFF9E2418);
