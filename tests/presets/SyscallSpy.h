#pragma once

#include <functional>
#include <string>
#include <vector>

namespace presets_test
{
// Watches the calls that make a save durable and atomic. The test executable
// defines fsync, rename and renameat2 itself; they pass through to the system
// and, while a spy is alive, record what happened and can be made to fail.
struct SyscallSpy
{
    SyscallSpy();
    ~SyscallSpy();

    std::vector<std::string> events; // "fsync", "rename", "renameat2"
    int failFsyncWith = 0;
    std::function<void (const char* target)> beforePublish;
};
} // namespace presets_test
