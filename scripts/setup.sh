#!/usr/bin/env bash
# Installs the system packages, builds the plug-in (Release), installs the
# VST3 and LV2 for the current user and starts the Standalone. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/release
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Under sudo, install for the user who asked, not for root.
user=${SUDO_USER:-$(id -un)}
home=$(getent passwd "$user" | cut -d: -f6)
artefacts="$build/Sobrel_artefacts/Release"
product="Sobrel Subharmonic Synthesizer"

install_bundle() {
    local source=$1 target_dir=$2
    mkdir -p "$target_dir"
    rm -rf "$target_dir/$(basename "$source")"
    cp -R "$source" "$target_dir/"
    [ "$user" != "$(id -un)" ] && chown -R "$user": "$target_dir" || true
}

install_bundle "$artefacts/VST3/$product.vst3" "$home/.vst3"
install_bundle "$artefacts/LV2/$product.lv2" "$home/.lv2"
echo "Installed the VST3 in $home/.vst3 and the LV2 in $home/.lv2"

standalone="$artefacts/Standalone/$product"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting the Standalone"
    nohup "$standalone" >/dev/null 2>&1 &
else
    echo "No display: start the Standalone later with \"$standalone\""
fi
