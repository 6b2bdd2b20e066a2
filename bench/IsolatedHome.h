#pragma once

#include "tests/editor/support/IsolatedEditorEnvironment.h"

namespace sobrel::bench
{
// Editors read the shared settings file: keep the user's out of it, for the
// whole run.
inline void isolateHome()
{
    static const sobrel::test::IsolatedEditorEnvironment isolation;
    juce::ignoreUnused (isolation);
}
} // namespace sobrel::bench
