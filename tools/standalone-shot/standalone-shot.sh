#!/usr/bin/env bash
# Starts the Standalone on a private X server without a window manager, waits
# for its window and writes a screenshot of it. The Standalone runs with a
# throw-away HOME and the update check off, so it neither touches the user's
# settings nor asks the update service anything.
#
#     tools/standalone-shot/standalone-shot.sh [build-tree] [output.png] [--expect-panel]
#
# The build tree defaults to build/test (scripts/test.sh builds it there).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/test}
out=${2:-$build/standalone.png}
check=${3:-}

app=$(find "$build" -type f -perm -u+x -path '*/Standalone/*' -name 'Sobrel*' | head -n 1)
shot=$(find "$build" -type f -perm -u+x -name sobrel_standalone_shot | head -n 1)
if [ -z "$app" ] || [ -z "$shot" ]; then
    echo "build the Standalone and sobrel_standalone_shot in $build first" >&2
    exit 2
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" TESSAL_NO_UPDATE_CHECK=1
unset XDG_CONFIG_HOME

xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash -c '
    "$1" >/dev/null 2>&1 & app=$!
    "$2" "Sobrel Subharmonic Synthesizer" "$3" 60 $4; rc=$?
    kill $app 2>/dev/null; wait $app 2>/dev/null
    exit $rc' _ "$app" "$shot" "$out" "$check"
