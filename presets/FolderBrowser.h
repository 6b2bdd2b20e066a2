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
// descriptors, and never lingers as a zombie of the caller. True when the
// program was started; false when it is not on PATH, may not be run, or
// could not be started. What the program does once running is not known
// here (an opener may still find nothing to open the target with).
bool launchDetached (const std::vector<std::string>& arguments);

bool revealFolder (const std::string& folder);
} // namespace tessal::files
