#!/usr/bin/env bash
# The cold build's cost: a commit built from scratch, without ccache, on a
# given number of cores, in a folder of its own (build-time/<commit>).
#
#   scripts/build-time.sh [COMMIT [CORES [FIRST]]]   (default: HEAD on cores 0 and 1)
#
# The build type is CI's own (YRK_BUILD_TYPE chooses another). Prints the
# number of compile units, the wall time and the CPU time (user + system) of
# the build. On a machine where other builds run, the wall time
# grows with their load; the CPU time much less: compare CPU times then.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
commit=$(git rev-parse --short "${1:-HEAD}")
cores=${2:-2}
first=${3:-0}
dir=$PWD/build-time/$commit
rm -rf "$dir"
mkdir -p "$dir/src"
git archive "$commit" | tar -x -C "$dir/src"
export CCACHE_DISABLE=1
cmake -S "$dir/src" -B "$dir/out" -G Ninja -DCMAKE_BUILD_TYPE="${YRK_BUILD_TYPE:-CI}" >"$dir/configure.log"
units=$(ninja -C "$dir/out" -t targets all | grep -c '\.o:')
last=$((first + cores - 1))
TIMEFORMAT='%R %U %S'
{ time taskset -c "$first-$last" ninja -C "$dir/out" -j"$cores" >"$dir/build.log" 2>&1; } 2>"$dir/time.txt"
awk -v c="$commit" -v n="$cores" -v u="$units" \
  '{ printf "commit %s, %d cores: %d compile units, %.0f s wall, %.0f s CPU (%.0f user + %.0f system)\n", c, n, u, $1, $2 + $3, $2, $3 }' \
  "$dir/time.txt"
