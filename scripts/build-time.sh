#!/usr/bin/env bash
# The cold build's cost: a commit built from scratch, without ccache, on a
# given number of cores, in a folder of its own (build-time/<commit>).
#
#   scripts/build-time.sh [COMMIT [CORES [FIRST [TARGET...]]]]   (default: HEAD on cores 0 and 1, every target)
#
# The build type is CI's own (YRK_BUILD_TYPE chooses another), compiled by
# clang as the scripts' builds are (CXX chooses another compiler). TARGETs
# build only those and what they link: YRK_BUILD_TYPE=RelWithDebInfo
# scripts/build-time.sh HEAD 8 0 furnizor yrk-report-service is the first
# ./run.sh's build. Prints the number of steps and compile units, the wall
# time and the CPU time (user + system) of the build. On a machine where other builds run, the wall time
# grows with their load; the CPU time much less: compare CPU times then.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
commit=$(git rev-parse --short "${1:-HEAD}")
cores=${2:-2}
first=${3:-0}
shift $(($# < 3 ? $# : 3))
targets=("$@")
compiler=()
if [[ -z ${CXX:-} ]] && command -v clang++ >/dev/null 2>&1; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
dir=$PWD/build-time/$commit
rm -rf "$dir"
mkdir -p "$dir/src"
git archive "$commit" | tar -x -C "$dir/src"
export CCACHE_DISABLE=1
cmake -S "$dir/src" -B "$dir/out" -G Ninja -DCMAKE_BUILD_TYPE="${YRK_BUILD_TYPE:-CI}" "${compiler[@]}" \
  >"$dir/configure.log"
last=$((first + cores - 1))
TIMEFORMAT='%R %U %S'
{ time taskset -c "$first-$last" ninja -C "$dir/out" -j"$cores" "${targets[@]}" >"$dir/build.log" 2>&1; } 2>"$dir/time.txt"
steps=$(grep -o '^\[[0-9]*/[0-9]*\]' "$dir/build.log" | tail -n 1 | tr -d ']' | cut -d/ -f2)
units=$(grep -c '^\[[0-9]*/[0-9]*\] Building C' "$dir/build.log")
awk -v c="$commit" -v n="$cores" -v s="$steps" -v u="$units" \
  '{ printf "commit %s, %d cores: %d steps, %d compile units, %.0f s wall, %.0f s CPU (%.0f user + %.0f system)\n", c, n, s, u, $1, $2 + $3, $2, $3 }' \
  "$dir/time.txt"
