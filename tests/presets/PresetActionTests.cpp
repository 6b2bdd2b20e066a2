/*
 * Drives UserPresetMenu through save, load, rename, delete and show-folder actions against a test
 * processor whose adapter points at a temporary Presets folder. Each test checks the files left on
 * disk, the result code and message, the parameter values, the current and shared names, and how
 * often the menu's callbacks fired. SyscallSpy stages races and disk failures: beforePublish runs
 * a second instance's save just before this one publishes its file, and failFsyncWith makes fsync
 * fail.
 */
#include "PresetTestSupport.h"
#include "SyscallSpy.h"

#include "presets/PresetFormat.h"
#include "presets/PresetNames.h"
#include "presets/UserPresetMenu.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

using namespace tessal::presets;
using namespace presets_test;

namespace
{
// Copies the float's bits into an integer and prints them as eight lowercase hex digits, the form
// a value takes on a preset file's p lines, as the save test shows.
std::string bitsOf (float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    char buffer[9];
    std::snprintf (buffer, sizeof buffer, "%08x", bits);
    return buffer;
}

struct ActionFixture : ::testing::Test
{
    ActionFixture()
    {
        // The order of adding fixes the listener indices the load test sees: blend 0, detect 1,
        // power 2, chip1On 3.
        blend = processor.addFloat ("blend", { 0.0f, 1.0f, 0.0001f }, 0.5f);
        detect = processor.addFloat ("detect", { 100.0f, 500.0f, 0.1f, 0.5f }, 350.0f);
        power = processor.addBool ("power", true);
        chip = processor.addBool ("chip1On", true);
        // Leaving power out is why a save writes three p lines and a load never sets it.
        adapter.excludedParamIds = { "power" };
        // The adapter is moved into the menu, so tests change menu->adapter; the fixture's own
        // adapter is left moved-from.
        menu = std::make_unique<UserPresetMenu> (std::move (adapter), nullptr);
        menu->onPresetsChanged = [this] { ++changes; };
        menu->onPresetLoaded = [this] (const juce::String& name) { loaded.push_back (name); };
    }

    Entry entryNamed (const std::string& name) const
    {
        for (const auto& e : menu->adapter.makeStore().list())
            if (e.name == name)
                return e;
        return {};
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
            names.push_back (it->path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }

    // Declaration order matters: folder needs temp, and adapter is built from processor and
    // folder.
    TempFolder temp;
    std::filesystem::path folder = temp.path() / "Presets";
    TestProcessor processor;
    Adapter adapter = makeAdapter (processor, folder.string());
    juce::RangedAudioParameter *blend = nullptr, *detect = nullptr, *power = nullptr, *chip = nullptr;
    std::unique_ptr<UserPresetMenu> menu;
    int changes = 0;
    std::vector<juce::String> loaded;
};
} // namespace

TEST_F (ActionFixture, SaveWritesTheCoveredValuesAndRemembersTheName)
{
    blend->setValueNotifyingHost (0.25f);
    // Surrounding spaces are trimmed, so the file name and the remembered name are both Deep
    // Floor.
    ASSERT_TRUE (menu->saveAs ("  Deep Floor ", false).succeeded());

    EXPECT_EQ (files(), std::vector<std::string> { "Deep Floor.tspreset" });
    // Expected body: the header, then the covered parameters in the order they were added with
    // power left out, then an empty extras section.
    const auto body = header ("Sbrl", "Deep Floor") + "params 3\np blend " + bitsOf (blend->getValue())
                    + "\np detect " + bitsOf (detect->getValue()) + "\np chip1On 3f800000\nextras 0\n";
    EXPECT_EQ (readBytes (folder / "Deep Floor.tspreset"), withEndLine (body));
    EXPECT_EQ (menu->currentPresetName, "Deep Floor");
    EXPECT_EQ (changes, 1);
}

TEST_F (ActionFixture, SaveFailuresWriteNothing)
{
    // Codes seen here: 1 for an empty name, 9 when the collected product differs, 2 when no preset
    // folder can be found and 3 when writing fails; a name of only dots gets its own message.
    auto result = menu->saveAs ("   ", false);
    EXPECT_EQ (result.code, 1);
    EXPECT_EQ (result.message, "A preset needs a name.");

    result = menu->saveAs ("...", false);
    EXPECT_EQ (result.message, "Please use letters or numbers in the name.");

    // collectExtras can change the preset being saved, here giving it another product, so the save
    // is refused.
    menu->adapter.collectExtras = [] (Preset& p) { p.product = "Othr"; };
    result = menu->saveAs ("Fine", false);
    EXPECT_EQ (result.code, 9);
    EXPECT_EQ (result.message, "This preset belongs to a different plugin.");
    menu->adapter.collectExtras = nullptr;

    // Clearing the override and using a product name that holds a slash leaves no usable folder,
    // which gives code 2.
    menu->adapter.directoriesOverride.clear();
    menu->adapter.productName = "No/Folder";
    result = menu->saveAs ("Fine", false);
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Could not find a place to keep presets.");

    // A file where the folder should be.
    menu->adapter.directoriesOverride = { (temp.path() / "blocked").string() };
    // A plain file at the override path blocks creating the folder, so the write fails with code
    // 3.
    writeBytes (temp.path() / "blocked", "x");
    result = menu->saveAs ("Fine", false);
    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Could not write the preset. Check the presets folder and free space.");

    // None of the failures created the folder, remembered a name or fired onPresetsChanged.
    EXPECT_FALSE (std::filesystem::exists (folder));
    EXPECT_TRUE (menu->currentPresetName.isEmpty());
    EXPECT_EQ (changes, 0);
}

TEST_F (ActionFixture, SavingATakenNameAsksFirstAndReplacesWhenAllowed)
{
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));

    // Matching trims spaces and ignores case, and the message names the preset as it is stored,
    // Bass.
    for (const char* typed : { "Bass", " Bass ", "bass", "BASS" })
    {
        SCOPED_TRACE (typed);
        const auto result = menu->saveAs (typed, false);
        EXPECT_EQ (result.code, 11);
        EXPECT_EQ (result.message, "A preset called \"Bass\" already exists.");
    }
    EXPECT_EQ (readBytes (folder / "Bass.tspreset"), presetFile ("Bass"));

    // Replacing under another spelling keeps one file, which the listing shows.
    ASSERT_TRUE (menu->saveAs ("bass", true).succeeded());
    // Replacing keeps the existing file name Bass.tspreset, while the name inside becomes the
    // newly typed bass, which the listing then reports.
    EXPECT_EQ (files(), std::vector<std::string> { "Bass.tspreset" });
    EXPECT_EQ (menu->adapter.makeStore().list().at (0).name, "bass");
    EXPECT_EQ (readBytes (folder / "Bass.tspreset").find ("name bass\n"), 29u);
}

TEST_F (ActionFixture, ASecondInstanceSavingTheSameNewNameGetsTheReplaceQuestion)
{
    UserPresetMenu other (makeAdapter (processor, folder.string()), nullptr);
    std::string theirs;
    bool raced = false;

    SyscallSpy spy;
    // Runs at this instance's first publish, where the other instance saves the same new name and
    // its file is read back. std::exchange lets only the first call act, so the other save's own
    // publish passes through.
    spy.beforePublish = [&] (const char* target)
    {
        // The other instance finishes its save of the same name first.
        if (std::exchange (raced, true))
            return;
        const std::string path (target);
        EXPECT_TRUE (other.saveAs ("Shared", false).succeeded());
        theirs = readBytes (path);
    };

    blend->setValueNotifyingHost (0.75f);
    const auto result = menu->saveAs ("Shared", false);
    // Losing the race gives the replace question, code 11, and not an overwrite: the other
    // instance's bytes stay, no second file is left and no name is remembered.
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Shared\" already exists.");
    EXPECT_EQ (readBytes (folder / "Shared.tspreset"), theirs);
    EXPECT_EQ (files(), std::vector<std::string> { "Shared.tspreset" });
    EXPECT_TRUE (menu->currentPresetName.isEmpty());
}

TEST_F (ActionFixture, LoadSetsEveryCoveredValueInsideOneGestureBracket)
{
    std::vector<std::string> calls;
    menu->adapter.beginGestures = [&] { calls.push_back ("begin"); };
    menu->adapter.endGestures = [&] { calls.push_back ("end"); };
    menu->adapter.applyExtras = [&] (const Preset& p) { calls.push_back ("extras " + std::to_string (p.extras.size())); };

    struct Watch : juce::AudioProcessorListener
    {
        std::vector<std::string>& calls;
        explicit Watch (std::vector<std::string>& c) : calls (c) {}
        // Each parameter change reaches the listener with its index, so calls records the order of
        // the sets between the bracket calls.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { calls.push_back ("set " + std::to_string (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } watch (calls);
    processor.addListener (&watch);

    // Power and chip are set to 0 first, so a load setting chip to 1 shows up as a change, and
    // power staying at 0 shows it was skipped.
    power->setValueNotifyingHost (0.0f);
    chip->setValueNotifyingHost (0.0f);
    calls.clear();

    // detect is missing (goes to its default), blend is out of range (clamped),
    // power is excluded and an unknown id is ignored.
    writeBytes (folder / "Load.tspreset", presetFile ("Load Me", "Sbrl",
                                                      "params 4\np blend 40000000\np power 3f800000\np unknown 3f000000\np chip1On 3f800000\n",
                                                      "extras 1\nx k v\n"));
    // Detect is moved off its default, so returning it to the default also appears as a set.
    detect->setValueNotifyingHost (0.9f);
    calls.clear();

    const auto result = menu->applyPreset (entryNamed ("Load Me"));
    processor.removeListener (&watch);
    ASSERT_TRUE (result.succeeded()) << result.message;

    // There is no set 2 for power: blend is clamped to 1, detect falls back to its default and the
    // unknown id is passed over. Extras come after every value and before the end of the bracket.
    EXPECT_EQ (calls, (std::vector<std::string> { "begin", "set 0", "set 1", "set 3", "extras 1", "end" }));
    EXPECT_EQ (blend->getValue(), 1.0f);
    EXPECT_EQ (detect->getValue(), detect->getDefaultValue());
    EXPECT_EQ (power->getValue(), 0.0f);
    EXPECT_EQ (chip->getValue(), 1.0f);
    EXPECT_EQ (menu->currentPresetName, "Load Me");
    EXPECT_EQ (loaded, std::vector<juce::String> { "Load Me" });
}

TEST_F (ActionFixture, AMenuClosedFromInsideTheLoadStillSetsEveryValueAndEndsTheBracket)
{
    // The host may close the window that owns the menu from inside the begin
    // bracket or any value it is sent; the processor outlives the window.
    struct Closer : juce::AudioProcessorListener
    {
        std::function<void()> onSet;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { if (onSet) onSet(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } closer;
    processor.addListener (&closer);

    writeBytes (folder / "Load.tspreset", presetFile ("Load Me", "Sbrl", "params 2\np blend 3e800000\np chip1On 00000000\n"));

    for (const char* where : { "begin", "value" })
    {
        SCOPED_TRACE (where);

        // The first pass destroys the menu, so the second pass builds a new one, reattaching only
        // onPresetLoaded.
        if (menu == nullptr)
        {
            menu = std::make_unique<UserPresetMenu> (makeAdapter (processor, folder.string()), nullptr);
            menu->onPresetLoaded = [this] (const juce::String& name) { loaded.push_back (name); };
        }

        blend->setValueNotifyingHost (0.9f);
        detect->setValueNotifyingHost (0.9f);
        chip->setValueNotifyingHost (1.0f);

        SharedPresetName shared;
        int begins = 0, ends = 0;
        menu->adapter.sharedPresetName = &shared;
        // In the begin case the menu is destroyed inside beginGestures, before any value is set;
        // in the value case closer destroys it at the first change, and later resets of the empty
        // pointer do nothing.
        menu->adapter.beginGestures = [this, &begins, where]
        {
            ++begins;
            if (std::string (where) == "begin")
                menu.reset();
        };
        menu->adapter.endGestures = [&ends] { ++ends; };
        closer.onSet = [this, where]
        {
            if (std::string (where) == "value")
                menu.reset();
        };

        const auto entry = entryNamed ("Load Me");
        // applyPreset is called through a raw pointer because menu itself becomes empty during the
        // call.
        auto* raw = menu.get();
        EXPECT_TRUE (raw->applyPreset (entry).succeeded());
        // Cleared so that later parameter changes in this test do not run the lambda from this
        // pass.
        closer.onSet = nullptr;

        EXPECT_EQ (menu, nullptr);
        EXPECT_FLOAT_EQ (blend->getValue(), 0.25f);
        EXPECT_EQ (detect->getValue(), detect->getDefaultValue());
        EXPECT_EQ (chip->getValue(), 0.0f);
        EXPECT_EQ (begins, 1);
        EXPECT_EQ (ends, 1);
        // The shared name lives outside the window and still learns the name;
        // nothing of the closed menu is called.
        EXPECT_EQ (shared.name, "Load Me");
        EXPECT_TRUE (loaded.empty());
    }

    processor.removeListener (&closer);
}

TEST_F (ActionFixture, KeepCurrentLeavesAParameterAlone)
{
    menu->adapter.keepCurrent = [] (const std::string& id) { return id == "blend"; };
    blend->setValueNotifyingHost (0.125f);
    writeBytes (folder / "K.tspreset", presetFile ("K", "Sbrl", "params 1\np blend 3f800000\n"));

    ASSERT_TRUE (menu->applyPreset (entryNamed ("K")).succeeded());
    EXPECT_EQ (blend->getValue(), 0.125f);
}

TEST_F (ActionFixture, LoadedValuesReadBackExactlyWhenANearbyFloatAllows)
{
    // A continuous skewed range: its round trip through the real value often
    // lands a step or two away from the stored float, and a neighbour of the
    // stored float then reads back exactly.
    juce::RangedAudioParameter* curve = processor.addFloat ("curve", { 20.0f, 20000.0f, 0.0f, 0.3f }, 1000.0f);
    // Maps a normalised value into the real range and back; with skew 0.3 and no step, this often
    // misses x by a few float steps.
    const auto back = [curve] (float x) { return curve->convertTo0to1 (curve->convertFrom0to1 (x)); };
    int needingNeighbour = 0, checked = 0;

    // For i = 1 the stored value is 1/401, about 0.0025; each value is saved, loaded and compared
    // bit for bit.
    for (int i = 1; i < 400; ++i)
    {
        const float v = static_cast<float> (i) / 401.0f;
        writeBytes (folder / "T.tspreset", presetFile ("T", "Sbrl", "params 1\np curve " + bitsOf (v) + "\n"));
        ASSERT_TRUE (menu->applyPreset (entryNamed ("T")).succeeded());

        // A value counts only if it, or a neighbour within four float steps up or down, maps back
        // to it; a counted value must load exactly. needingNeighbour shows that the neighbour
        // search is exercised.
        bool reachable = back (v) == v;
        float up = v, down = v;
        for (int s = 0; s < 4 && ! reachable; ++s)
        {
            up = std::nextafter (up, 1.0f);
            down = std::nextafter (down, 0.0f);
            reachable = back (up) == v || back (down) == v;
        }

        if (reachable)
        {
            ++checked;
            needingNeighbour += back (v) != v ? 1 : 0;
            EXPECT_EQ (curve->getValue(), v) << bitsOf (v);
        }
    }

    EXPECT_GT (checked, 0);
    EXPECT_GT (needingNeighbour, 0) << "the table never exercises the neighbour search";
}

TEST_F (ActionFixture, LoadingOffTheMessageThreadIsRefusedBeforeAnyChange)
{
    writeBytes (folder / "T.tspreset", presetFile ("T", "Sbrl", "params 1\np blend 3f800000\n"));
    const auto entry = entryNamed ("T");
    bool began = false;
    menu->adapter.beginGestures = [&] { began = true; };

    PresetResult result;
    std::thread worker ([&] { result = menu->applyPreset (entry); });
    worker.join();

    // Code 13 comes back before beginGestures runs and before any value or name changes; blend
    // keeps its starting 0.5.
    EXPECT_EQ (result.code, 13);
    EXPECT_EQ (result.message, "Presets must be loaded from the plugin window.");
    EXPECT_FALSE (began);
    EXPECT_EQ (blend->getValue(), 0.5f);
    EXPECT_TRUE (menu->currentPresetName.isEmpty());
}

TEST_F (ActionFixture, ThisProductsLoadNeverTouchesPowerOverrideOrSolo)
{
    // Uses the real processor and its own preset adapter, writing into the temporary folder.
    SobrelAudioProcessor sobrel;
    auto sobrelAdapter = sobrel.makeUserPresetAdapter();
    sobrelAdapter.directoriesOverride = { folder.string() };
    UserPresetMenu sobrelMenu (std::move (sobrelAdapter), nullptr);

    auto& state = sobrel.parameters;
    for (const char* id : { "power", "overrideOn", "subSolo" })
        state.getParameter (id)->setValueNotifyingHost (id == std::string ("power") ? 0.0f : 1.0f);
    state.getParameter ("overrideFreq")->setValueNotifyingHost (0.3f);
    const float overrideFreq = state.getParameter ("overrideFreq")->getValue();

    std::string params = "params 15\n";
    // Every parameter of the processor goes into the file with the same stored value, the excluded
    // ones included.
    for (auto* p : sobrel.getParameters())
        params += "p " + dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID.toStdString() + " 3f000000\n";
    writeBytes (folder / "All.tspreset", presetFile ("All", "Sbrl", params));

    Entry entry;
    for (const auto& e : sobrelMenu.adapter.makeStore().list())
        entry = e;
    ASSERT_TRUE (sobrelMenu.applyPreset (entry).succeeded());

    // Power, override, solo and override frequency keep their earlier values while blend takes the
    // file's value, so this product's load leaves those four out.
    EXPECT_EQ (state.getParameter ("power")->getValue(), 0.0f);
    EXPECT_EQ (state.getParameter ("overrideOn")->getValue(), 1.0f);
    EXPECT_EQ (state.getParameter ("subSolo")->getValue(), 1.0f);
    EXPECT_EQ (state.getParameter ("overrideFreq")->getValue(), overrideFreq);
    EXPECT_EQ (state.getParameter ("blend")->getValue(), 0.5f);
}

TEST_F (ActionFixture, RenameRewritesAndRemovesTheOldFile)
{
    SharedPresetName shared;
    shared.name = "Old";
    menu->adapter.sharedPresetName = &shared;
    writeBytes (folder / "Old.tspreset", presetFile ("Old", "Sbrl", "params 1\np blend 3e800000\n", "extras 1\nx k v\n"));
    menu->currentPresetName = "Old";

    // The new name is trimmed and kept as typed, while the file name gets an underscore for the
    // colon; the body, extras included, is rewritten under the new name.
    ASSERT_TRUE (menu->renamePreset (entryNamed ("Old"), " New: Name ").succeeded());
    EXPECT_EQ (files(), std::vector<std::string> { "New_ Name.tspreset" });
    EXPECT_EQ (readBytes (folder / "New_ Name.tspreset"),
               presetFile ("New: Name", "Sbrl", "params 1\np blend 3e800000\n", "extras 1\nx k v\n"));
    EXPECT_EQ (menu->currentPresetName, "New: Name");
    EXPECT_EQ (shared.name, "New: Name");
    EXPECT_EQ (changes, 1);
}

TEST_F (ActionFixture, RenamingOnlyTheCaseKeepsExactlyOneFile)
{
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    // A stray file with the new spelling (left by an older build) must survive.
    writeBytes (folder / "bass.tspreset", presetFile ("Other", "Othr"));

    // Only the case changes: the file keeps its name Bass.tspreset with bass inside, and the other
    // product's bass.tspreset is left alone; the two files can only coexist on a case-sensitive
    // file system.
    ASSERT_TRUE (menu->renamePreset (entryNamed ("Bass"), "bass").succeeded());
    EXPECT_EQ (files(), (std::vector<std::string> { "Bass.tspreset", "bass.tspreset" }));
    EXPECT_EQ (readBytes (folder / "Bass.tspreset"), presetFile ("bass"));
    EXPECT_EQ (readBytes (folder / "bass.tspreset"), presetFile ("Other", "Othr"));
}

TEST_F (ActionFixture, RenameRefusals)
{
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    writeBytes (folder / "Lead.tspreset", presetFile ("Lead"));
    const auto bass = entryNamed ("Bass");

    // The collision check ignores case, and the message gives the stored name Lead.
    auto result = menu->renamePreset (bass, "lead");
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Lead\" already exists.");

    result = menu->renamePreset (bass, "  ");
    EXPECT_EQ (result.message, "A preset needs a name.");

    result = menu->renamePreset ({ "Ghost", (folder / "Ghost.tspreset").string() }, "New");
    EXPECT_EQ (result.code, 6);
    EXPECT_EQ (result.message, "That is not one of this plugin's presets.");

    EXPECT_EQ (files(), (std::vector<std::string> { "Bass.tspreset", "Lead.tspreset" }));
    EXPECT_EQ (readBytes (folder / "Lead.tspreset"), presetFile ("Lead"));
    EXPECT_EQ (changes, 0);
}

TEST_F (ActionFixture, DeleteRemovesTheFileAndClearsTheNames)
{
    SharedPresetName shared;
    shared.name = "Bass";
    menu->adapter.sharedPresetName = &shared;
    menu->currentPresetName = "Bass";
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    const auto bass = entryNamed ("Bass");

    ASSERT_TRUE (menu->deletePreset (bass).succeeded());
    EXPECT_TRUE (files().empty());
    EXPECT_TRUE (menu->currentPresetName.isEmpty());
    EXPECT_TRUE (shared.name.isEmpty());

    // A second delete of the same entry finds no file and is refused with code 6; only the first
    // delete fired onPresetsChanged.
    const auto again = menu->deletePreset (bass);
    EXPECT_EQ (again.code, 6);
    EXPECT_EQ (again.message, "That is not one of this plugin's presets.");
    EXPECT_EQ (changes, 1);
}

TEST_F (ActionFixture, AMenuStartsFromTheSharedName)
{
    SharedPresetName shared;
    shared.name = "Remembered";
    auto withShared = makeAdapter (processor, folder.string());
    withShared.sharedPresetName = &shared;
    UserPresetMenu fresh (std::move (withShared), nullptr);
    EXPECT_EQ (fresh.currentPresetName, "Remembered");

    writeBytes (folder / "X.tspreset", presetFile ("X"));
    Entry x;
    for (const auto& e : fresh.adapter.makeStore().list())
        x = e;
    ASSERT_TRUE (fresh.applyPreset (x).succeeded());
    EXPECT_EQ (shared.name, "X");
}

TEST_F (ActionFixture, ShowPresetFolderCreatesItAndRevealsTheFirstExistingOne)
{
    std::vector<std::string> revealed;
    menu->revealFolder = [&] (const std::string& f) { revealed.push_back (f); return true; };

    const auto second = temp.path() / "Second";
    menu->adapter.directoriesOverride = { folder.string(), second.string() };
    // Only the first folder in the list is created, and it is the one revealed; the second is left
    // absent.
    menu->showPresetFolder();
    EXPECT_TRUE (std::filesystem::is_directory (folder));
    EXPECT_FALSE (std::filesystem::exists (second));

    // With the first folder removed and the second present, the next reveal goes to the second.
    std::filesystem::remove (folder);
    std::filesystem::create_directories (second);
    menu->showPresetFolder();
    EXPECT_EQ (revealed, (std::vector<std::string> { folder.string(), second.string() }));

    menu->adapter.directoriesOverride.clear();
    menu->adapter.productName = "Bad/Name";
    menu->showPresetFolder();
    EXPECT_EQ (revealed.size(), 2u);
}

TEST_F (ActionFixture, FailedWritesReportAndKeepEveryFile)
{
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    const auto bass = entryNamed ("Bass");

    SyscallSpy spy;
    // Every fsync fails with ENOSPC, so each write reports failure.
    spy.failFsyncWith = ENOSPC;

    auto result = menu->saveAs ("Bass", true);
    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Could not write the preset. Check the presets folder and free space.");

    result = menu->renamePreset (bass, "Sub");
    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Could not rename the preset.");

    result = menu->renamePreset (bass, "BASS");
    EXPECT_EQ (result.message, "Could not rename the preset.");

    // After all three failures only the original file remains, unchanged, and no change was
    // announced.
    EXPECT_EQ (files(), std::vector<std::string> { "Bass.tspreset" });
    EXPECT_EQ (readBytes (folder / "Bass.tspreset"), presetFile ("Bass"));
    EXPECT_EQ (changes, 0);
}

TEST_F (ActionFixture, RenamingOntoANameAnotherInstanceJustSavedIsRefused)
{
    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    const auto bass = entryNamed ("Bass");
    UserPresetMenu other (makeAdapter (processor, folder.string()), nullptr);
    bool raced = false;

    SyscallSpy spy;
    // The other instance saves Sub just before this rename publishes its file; the rename then
    // refuses with code 11 and leaves both files as they are.
    spy.beforePublish = [&] (const char*)
    {
        if (! std::exchange (raced, true))
        {
            EXPECT_TRUE (other.saveAs ("Sub", false).succeeded());
        }
    };

    const auto result = menu->renamePreset (bass, "Sub");
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Sub\" already exists.");
    EXPECT_EQ (files(), (std::vector<std::string> { "Bass.tspreset", "Sub.tspreset" }));
    EXPECT_EQ (readBytes (folder / "Bass.tspreset"), presetFile ("Bass"));
}
