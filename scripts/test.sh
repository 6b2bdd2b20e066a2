#!/usr/bin/env bash
# Builds everything once (Debug, framework assertions on, tests and benchmarks)
# and runs every test against that build. The suites for the editor, the
# toolkit, the presets and the update check run a second time from a tree
# built with AddressSanitizer (leak checks included) and UBSan, where any
# report fails the test. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
sanitized=build/sanitize
jobs=$(nproc)
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DSOBREL_BUILD_TESTS=ON -DSOBREL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

# Only the test executables: no plug-in formats, host checks or benchmarks,
# and the panel images come from the tree above.
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DSOBREL_BUILD_TESTS=ON -DSOBREL_SANITIZERS=ON -DSOBREL_ASSETS_FROM="$PWD/$build" >/dev/null
cmake --build "$sanitized" --parallel "$jobs" --target sobrel_tests

# Both trees always run; a failure in either fails the command.
run_tests='plain=$1 sanitized=$2; shift 2
           status=0
           ctest --test-dir "$plain" "$@" || status=1
           ctest --test-dir "$sanitized" "$@" || status=1
           exit $status'
ctest_args=(--output-on-failure --parallel "$jobs" --timeout 600 "$@")

# Tests that open windows need a display and a window manager; give them a
# private X server unless one is already there.
if [ -n "${DISPLAY:-}" ]; then
    bash -c "$run_tests" _ "$build" "$sanitized" "${ctest_args[@]}"
else
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        bash -c 'matchbox-window-manager -use_titlebar no >/dev/null 2>&1 & wm=$!
                 sleep 0.5
                 bash -c "$0" _ "$@"; rc=$?
                 kill $wm 2>/dev/null
                 exit $rc' "$run_tests" "$build" "$sanitized" "${ctest_args[@]}"
fi
