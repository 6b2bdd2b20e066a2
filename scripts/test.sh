#!/usr/bin/env bash
# Builds everything once (Debug, framework assertions on, tests and benchmarks)
# and runs every test against that build. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
jobs=$(nproc)
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DSOBREL_BUILD_TESTS=ON -DSOBREL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

# Tests that open windows need a display and a window manager; give them a
# private X server unless one is already there.
ctest_args=(--test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 "$@")

if [ -n "${DISPLAY:-}" ]; then
    ctest "${ctest_args[@]}"
else
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        bash -c 'matchbox-window-manager -use_titlebar no >/dev/null 2>&1 & wm=$!
                 sleep 0.5
                 ctest "$@"; rc=$?
                 kill $wm 2>/dev/null
                 exit $rc' _ "${ctest_args[@]}"
fi
