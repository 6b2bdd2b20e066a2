#!/usr/bin/env bash
# Instructions per stereo frame of SobrelAudioProcessor::processBlock on one of
# the benchmark workloads, counted by callgrind. Runs sobrel_instructions twice
# with different numbers of measured blocks after the same settling and
# divides the difference by the extra frames, so start-up and settling drop out.
#   bench/count-instructions.sh <release build dir> bass|chord
# Configured with -DSOBREL_BASELINE_ONLY=ON the build runs the baseline kernels
# even on a processor with AVX, for the figures without it.
set -euo pipefail

build=${1:?release build folder configured with -DSOBREL_BUILD_BENCHMARKS=ON}
workload=${2:?bass or chord}
driver="$build/bench/sobrel_instructions"
settle=200 short=50 long=250 frames=512

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
             --toggle-collect='SobrelAudioProcessor::processBlock*' \
             "$driver" "$workload" "$settle" "$1" >/dev/null 2>"$out/$1.log"
    callgrind_annotate "$out/$1.out" | awk '/PROGRAM TOTALS/ && ! done { gsub(",", "", $1); print $1; done = 1 }'
}

a=$(count $short)
b=$(count $long)
awk -v a="$a" -v b="$b" -v n=$(( (long - short) * frames )) -v w="$workload" \
    'BEGIN { printf "%s: %.1f instructions per stereo frame\n", w, (b - a) / n }'
