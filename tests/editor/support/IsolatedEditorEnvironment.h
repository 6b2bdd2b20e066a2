#pragma once

// What an editor may touch when opened outside a host: HOME in a private
// empty folder (the shared settings file, user presets) and the update check
// switched off, so nothing sees the user's own folders or reaches the
// network. Everything is put back when it goes.

#include "tests/support/ScopedTestEnvironment.h"
#include "tests/toolkit/support/TempHome.h"

namespace sobrel::test
{
struct IsolatedEditorEnvironment
{
    orlen5::test::TempHome home;
    ScopedEnv noConfigHome { "XDG_CONFIG_HOME", std::nullopt };
    ScopedEnv noUpdateCheck { "TESSAL_NO_UPDATE_CHECK", std::string ("1") };
};
} // namespace sobrel::test
