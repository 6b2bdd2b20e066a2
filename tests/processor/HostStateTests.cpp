/*
 * Tests how the processor saves and loads host state. The saved form is a frame of four magic
 * bytes, a little-endian length, the XML text in UTF-8 and a trailing zero byte. save wraps
 * getStateInformation, and frame builds the same framing by hand so any XML text can be fed back
 * in. paramsXml builds a root element with a stateVersion attribute. moveEverything sets values
 * that differ from every default, so a load that changes nothing can be told apart from one that
 * resets the parameters. The tests cover exact bytes, round trips, accepted variants, rejected
 * data, and the taming of bad stored values.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace sobrel::test;

namespace
{
juce::MemoryBlock save (SobrelAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// Frames an XML text the way the framework's binary state does.
juce::MemoryBlock frame (const juce::String& xmlText)
{
    juce::MemoryBlock m;
    juce::MemoryOutputStream out (m, false);
    // writeInt writes little-endian, so this lands as bytes 56 43 32 21, the order
    // ExactByteFraming checks.
    out.writeInt (0x21324356);
    const auto utf8 = xmlText.toUTF8();
    // The length comes from strlen and excludes the terminator, which is written on its own below.
    // The total size is therefore 8 + length + 1.
    const auto length = (int) std::strlen (utf8.getAddress());
    out.writeInt (length);
    out.write (utf8.getAddress(), (size_t) length);
    out.writeByte (0);
    out.flush();
    return m;
}

juce::String paramsXml (const juce::String& root, const juce::String& inner, const juce::String& version = "1")
{
    // The declaration and the root share one line, separated by a space, as in the saved text,
    // which contains no newline.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + " stateVersion=\"" + version + "\">" + inner + "</" + root + ">";
}

float value (SobrelAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// Leaves the processor with values that differ from every default.
void moveEverything (SobrelAudioProcessor& p)
{
    setParameter (p, "blend", 0.25f);
    setParameter (p, "detect", 123.4f);
    setParameter (p, "clip", 0.75f);
    // chip3On defaults to 1, so 0 counts as moved.
    setParameter (p, "chip3On", 0.0f);
}
} // namespace

TEST (HostState, ExactByteFraming)
{
    SobrelAudioProcessor p;
    const auto m = save (p);
    const auto* bytes = static_cast<const uint8_t*> (m.getData());
    ASSERT_GT (m.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Rebuilds the little-endian length. It must equal size - 9: four magic bytes, four length
    // bytes and the trailing zero.
    const uint32_t stored = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    EXPECT_EQ (stored, m.getSize() - 9);
    EXPECT_EQ (bytes[m.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) stored);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SOBREL stateVersion=\"1\">"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);
    auto* params = xml->getChildByName ("PARAMETERS");
    ASSERT_NE (params, nullptr);
    // Every one of the 15 parameters is saved, including those still at their defaults.
    EXPECT_EQ (params->getNumChildElements(), 15);
    for (auto* e : params->getChildIterator())
    {
        EXPECT_EQ (e->getTagName(), "PARAM");
        if (e->getStringAttribute ("id") == "detect")
        {
            // Nothing was set on this processor, so detect is saved at its default of 350.
            EXPECT_EQ (e->getDoubleAttribute ("value"), 350.0);
        }
    }
}

TEST (HostState, RoundTripRestoresExactValues)
{
    SobrelAudioProcessor a;
    moveEverything (a);
    const auto m = save (a);

    SobrelAudioProcessor b;
    b.setStateInformation (m.getData(), (int) m.getSize());
    EXPECT_FLOAT_EQ (value (b, "detect"), 123.4f);
    EXPECT_EQ (value (b, "chip3On"), 0.0f);
    // chip2On was never moved, so it comes back at its default of 1.
    EXPECT_EQ (value (b, "chip2On"), 1.0f);
    EXPECT_FLOAT_EQ (value (b, "blend"), 0.25f);
    EXPECT_FLOAT_EQ (value (b, "clip"), 0.75f);
    EXPECT_EQ (value (b, "power"), 1.0f);
}

TEST (HostState, AcceptedVariants)
{
    // Omits clip and chip3On and adds an id that no parameter has, to check defaults and
    // pass-through in one go.
    const juce::String allButClip =
        "<PARAMETERS><PARAM id=\"detect\" value=\"200\"/><PARAM id=\"blend\" value=\"0.1\"/>"
        "<PARAM id=\"unknownThing\" value=\"3\"/></PARAMETERS>";

    struct Case { const char* what; juce::String xml; };
    const Case cases[] = {
        { "lower-case root", paramsXml ("sobrel", allButClip) },
        { "future state version", paramsXml ("SOBREL", allButClip, "7") },
        { "no state version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SOBREL>" + allButClip + "</SOBREL>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SobrelAudioProcessor p;
        moveEverything (p);
        const auto m = frame (c.xml);
        p.setStateInformation (m.getData(), (int) m.getSize());
        EXPECT_FLOAT_EQ (value (p, "detect"), 200.0f);
        EXPECT_FLOAT_EQ (value (p, "blend"), 0.1f);
        // Missing parameters take their defaults.
        EXPECT_EQ (value (p, "clip"), 0.0f);
        EXPECT_EQ (value (p, "chip3On"), 1.0f);
        // Unknown entries stay in the tree and are saved again.
        const auto again = save (p);
        // Skips the 8 header bytes and the trailing zero, hence size - 9.
        EXPECT_TRUE (juce::String::fromUTF8 ((const char*) again.getData() + 8, (int) again.getSize() - 9).contains ("unknownThing"));
    }
}

TEST (HostState, ForeignOrDamagedStateChangesNothing)
{
    SobrelAudioProcessor reference;
    const auto good = save (reference);

    auto truncatedLength = good;
    // Zeroing bytes 4 to 7 leaves a frame whose stored length is zero.
    static_cast<uint8_t*> (truncatedLength.getData())[4] = 0;
    static_cast<uint8_t*> (truncatedLength.getData())[5] = 0;
    static_cast<uint8_t*> (truncatedLength.getData())[6] = 0;
    static_cast<uint8_t*> (truncatedLength.getData())[7] = 0;
    auto wrongMagic = good;
    // Changes the first magic byte from 0x56.
    static_cast<uint8_t*> (wrongMagic.getData())[0] = 0x57;

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", truncatedLength },
        { "not xml", frame ("this is not xml <<<") },
        { "other root", frame (paramsXml ("OTHERPLUG", "<PARAMETERS><PARAM id=\"detect\" value=\"200\"/></PARAMETERS>")) },
        { "no parameters child", frame (paramsXml ("SOBREL", "<SETTINGS><PARAM id=\"detect\" value=\"200\"/></SETTINGS>")) },
        { "cut short", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SobrelAudioProcessor p;
        moveEverything (p);
        p.setStateInformation (c.data.getData(), (int) c.data.getSize());
        // Each load must be refused, so the values set by moveEverything are expected to survive.
        EXPECT_FLOAT_EQ (value (p, "detect"), 123.4f);
        EXPECT_FLOAT_EQ (value (p, "blend"), 0.25f);
        EXPECT_EQ (value (p, "chip3On"), 0.0f);
    }
}

TEST (HostState, NonFiniteOrOutOfRangeStoredValuesAreTamedBeforeTheEngine)
{
    SobrelAudioProcessor p;
    const auto m = frame (paramsXml ("SOBREL",
        "<PARAMETERS><PARAM id=\"detect\" value=\"nan\"/><PARAM id=\"blend\" value=\"inf\"/>"
        "<PARAM id=\"output\" value=\"99\"/></PARAMETERS>"));
    p.setStateInformation (m.getData(), (int) m.getSize());
    // The block must be processed so that the engine's settings are filled from the parameters
    // that were just loaded.
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    const auto& s = p.getEngine().settings;
    // The test expects the nan detect to read as 350, the inf blend as 0.5 and the output of 99 as
    // 12 dB, in the engine and, for detect, in the parameter too.
    EXPECT_EQ (s.detectHz, 350.0f);
    EXPECT_EQ (s.blend, 0.5f);
    EXPECT_EQ (s.outputDb, 12.0f);
    EXPECT_EQ (value (p, "detect"), 350.0f);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE (std::isfinite (b.getSample (0, i)));
}
