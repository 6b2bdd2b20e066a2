/*
 * Supplies the fixed product code, version and platform, and builds the two service addresses from
 * build-time bases that are trimmed of white space and trailing slashes.
 */
#include "updates/UpdateAddresses.h"

// Set for this file alone by the build, so changing an address recompiles
// nothing else.
#ifndef SOBREL_UPDATE_BASE_URL
 #error "SOBREL_UPDATE_BASE_URL must be defined by the build"
#endif
#ifndef SOBREL_SITE_URL
 #error "SOBREL_SITE_URL must be defined by the build"
#endif

namespace tessal::updates
{
namespace
{
juce::String withoutTrailingSlashes (juce::String address)
{
    address = address.trim();

    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);

    return address;
}
} // namespace

juce::String productCode()
{
    return "Sbrl";
}

juce::String runningVersion()
{
    return JucePlugin_VersionString;
}

const char* platformName()
{
   #if JUCE_MAC
    return "mac";
   #else
    return "linux";
   #endif
}

juce::String updateEndpoint()
{
    const auto base = withoutTrailingSlashes (SOBREL_UPDATE_BASE_URL);
    // A base made only of slashes trims to empty, so no endpoint is formed.
    return base.isEmpty() ? juce::String() : base + "/api/updates";
}

juce::String downloadFallbackAddress()
{
    const auto site = withoutTrailingSlashes (SOBREL_SITE_URL);
    return site.isEmpty() ? juce::String() : site + "/downloads";
}
} // namespace tessal::updates
