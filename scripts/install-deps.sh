#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host checks need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache juce-modules-source libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # tests that need a display, and the host checks
    xvfb xauth matchbox-window-manager jackd2 jalv lilv-utils
    # the update tests' stand-in service and its throw-away certificates
    python3 openssl
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
