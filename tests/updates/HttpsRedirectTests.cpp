#include "updates/support/UpdateTestSupport.h"

#include "updates/UpdateChecker.h"

#include <gtest/gtest.h>

using namespace tessal::updates;
using namespace tessal::updates::test;

// The transport trusts only the system's certificate folder, so the HTTPS
// case runs in a child process of this executable inside a private mount
// namespace, with a throw-away authority mounted over that folder. The
// host's own folder is never touched.

namespace
{
juce::File certificateScript()
{
    return juce::File (SOBREL_UPDATE_TEST_SERVER).getSiblingFile ("make-test-certificates.sh");
}
} // namespace

TEST (UpdateCheckerHttps, ARedirectNeverStepsDownToHttp)
{
    if (runProcess ({ "unshare", "-m", "true" }).exitCode != 0)
        GTEST_SKIP() << "private mount namespaces are not allowed here";

    const TempFolder certificates;
    ASSERT_EQ (runProcess ({ "sh", certificateScript().getFullPathName(), certificates.file().getFullPathName() }).exitCode, 0);

    // The folder mounted over the system's holds the test authority alone.
    const auto trusted = certificates.file().getChildFile ("trusted");
    trusted.createDirectory();
    ASSERT_TRUE (certificates.file().getChildFile ("ca.pem").copyFileTo (trusted.getChildFile ("sobrel-test-ca.pem")));
    runProcess ({ "openssl", "rehash", trusted.getFullPathName() });

    const ScopedEnv marker ("SOBREL_UPDATES_CERTIFICATES", certificates.file().getFullPathName().toStdString());
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    const auto inner = runProcess ({ "unshare", "-m", "--", "sh", "-c",
                                     "mount --bind \"$1\" /etc/ssl/certs || exit 77; exec \"$2\" "
                                     "--gtest_also_run_disabled_tests --gtest_filter=UpdateCheckerHttps.DISABLED_InPrivateNamespace",
                                     "sh", trusted.getFullPathName(), self });

    if (inner.exitCode == 77)
        GTEST_SKIP() << "bind mounts are not allowed here";

    EXPECT_EQ (inner.exitCode, 0) << inner.output;
    EXPECT_TRUE (inner.output.contains ("[  PASSED  ] 1 test")) << inner.output;
    EXPECT_FALSE (inner.output.contains ("SKIPPED")) << inner.output;
}

// Runs only as the child of the test above.
TEST (UpdateCheckerHttps, DISABLED_InPrivateNamespace)
{
    const auto* folder = std::getenv ("SOBREL_UPDATES_CERTIFICATES");
    ASSERT_NE (folder, nullptr);
    const juce::File certificates (folder);

    const TempHome home;
    const ScopedEnv switchedOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    const TestServer secure (certificates.getChildFile ("server.pem"), certificates.getChildFile ("server.key"));
    const TestServer plain;
    ASSERT_TRUE (secure.isRunning() && plain.isRunning());

    plain.writeFile ("ok", R"({"latest": "1.4.0"})");
    secure.writeFile ("ok", R"({"latest": "1.5.0"})");
    secure.writeFile ("toSecure", secure.endpoint ("file/ok"));
    secure.writeFile ("toPlain", plain.endpoint ("file/ok"));

    ManualClock time;

    // First proof that the HTTPS set-up works at all: a redirect within
    // https is followed and answered.
    {
        Checker checker;
        checker.setClock (time.asClock());
        checker.configure ("Sbrl", "0.2.13", secure.endpoint ("redirect/toSecure"));
        checker.requestCheck();
        ASSERT_TRUE (waitForIdle (checker));
        EXPECT_EQ (checker.info().latest, "1.5.0");
        EXPECT_EQ (secure.requests().size(), 2u);
    }

    // A step down to plain http is refused before anything is sent there.
    Checker checker;
    checker.setClock (time.asClock());
    checker.configure ("Sbrl", "0.2.13", secure.endpoint ("redirect/toPlain"));
    checker.settingsFile().writeText ("updates.Sbrl.checkedAt", "0");
    checker.configure ("Sbrl", "0.2.13", secure.endpoint ("redirect/toPlain"));
    checker.requestCheck();
    ASSERT_TRUE (waitForIdle (checker));

    EXPECT_EQ (checker.consecutiveFailures(), 1);
    EXPECT_TRUE (plain.requests().empty());
    EXPECT_EQ (secure.requests().size(), 3u);
}
