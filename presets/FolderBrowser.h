#pragma once

#include <string>
#include <vector>

namespace tessal::files
{
// The desktop's own opener (xdg-open; open on macOS) for a folder or an
// address, as an argument vector: the target is one argument and is never
// read by a shell.
std::vector<std::string> desktopOpenCommand (const std::string& target);

// The command that opens a folder in the system file browser.
std::vector<std::string> revealFolderCommand (const std::string& folder);

// Starts a program (looked up on PATH) with exactly these arguments and does
// not wait for it. It runs in a session of its own, with only the standard
// descriptors, and never lingers as a zombie of the caller. False when the
// start failed before the program was on its own.
bool launchDetached (const std::vector<std::string>& arguments);

bool revealFolder (const std::string& folder);
} // namespace tessal::files
