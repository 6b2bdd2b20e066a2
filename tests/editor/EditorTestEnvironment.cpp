// Every editor test runs in an isolated environment, set up before main so
// that nothing (the shared settings file, the update checker) ever sees the
// user's own folders or reaches the network.

#include "tests/editor/support/IsolatedEditorEnvironment.h"

namespace
{
const sobrel::test::IsolatedEditorEnvironment isolatedEditors;
} // namespace
