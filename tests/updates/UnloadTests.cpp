#include "updates/support/HangingLookup.h"
#include "updates/support/UpdateTestSupport.h"

#include <gtest/gtest.h>

using namespace tessal::updates::test;

namespace
{
// The "name value" lines the probe host prints.
juce::StringPairArray probeReport (const juce::String& output)
{
    juce::StringPairArray report;
    juce::StringArray lines;
    lines.addLines (output);

    for (const auto& line : lines)
        report.set (line.upToFirstOccurrenceOf (" ", false, false), line.fromFirstOccurrenceOf (" ", false, false));

    return report;
}
} // namespace

// A host releases the plug-in, and may unload it, while a check's name
// lookup still hangs; the lookup returns later. The probe host and module
// (tests/updates_unload) stand in for the host and the plug-in.
TEST (UpdateCheckerUnload, NothingLeftBehindFaultsWhenALookupReturnsAfterThePlugInIsGone)
{
    const TempHome home;
    const ScopedEnv switchedOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    const auto endpoint = "http://" + juce::String (lookups::hangingHost) + "/api/updates";

    const auto outcome = runProcess ({ SOBREL_UPDATE_PROBE_HOST, SOBREL_UPDATE_PROBE_MODULE, endpoint });
    const auto report = probeReport (outcome.output);

    EXPECT_EQ (outcome.exitCode, 0) << outcome.output;
    ASSERT_TRUE (report.containsKey ("released-ms")) << outcome.output;
    // Milliseconds when nothing is waited for; the lookup would hold it for
    // seconds. How fast it is, the benchmarks measure.
    EXPECT_LT (report["released-ms"].getDoubleValue(), 1000.0) << "releasing the plug-in waits for nothing";
    EXPECT_EQ (report["module-unloaded"], "yes") << "the module could be unloaded";
    EXPECT_EQ (report["lookups-hanging"], "1") << "the lookup still hung when the module went";
    EXPECT_EQ (report["threads-left"], "0") << "the lookup's thread ended by itself";
    EXPECT_TRUE (report.containsKey ("done")) << "the host lived on after the lookup returned:\n" << outcome.output;
}
