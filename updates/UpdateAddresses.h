#pragma once

#include <juce_core/juce_core.h>

namespace tessal::updates
{
// The fixed identity and addresses the update check works with. The two
// addresses are build settings (SOBREL_UPDATE_BASE_URL and SOBREL_SITE_URL);
// release builds set them on the cmake command line.

// Product code sent with every request and used in every settings key.
juce::String productCode();

// The running version, taken from the project's version.
juce::String runningVersion();

// The platform name in the query, and the answer's keys for this platform:
// "linux" here, "mac" on macOS.
const char* platformName();

// The update service: base address + "/api/updates"; empty when the build
// has no base address, which switches checks off.
juce::String updateEndpoint();

// The maker's "/downloads" page, opened when the service gave no usable page.
juce::String downloadFallbackAddress();
} // namespace tessal::updates
