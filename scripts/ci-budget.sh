#!/usr/bin/env bash
# The CI run on a machine of two cores: .ci/run on a fresh clone of the
# committed HEAD, as CI runs it (CI=true, no terminal), with the build, the
# database and the tests held to two cores (taskset) and two jobs, and
# without ccache, so that the build is a cold one. Prints the build time, the
# test time, the whole run's time and the ten slowest test programs.
#
#   scripts/ci-budget.sh                 # cores 0 and 1
#   YRK_BUDGET_CORES=0-7 scripts/ci-budget.sh
#
# The clone and its log stay in the folder printed at the end (the log is
# run.log, every line stamped with the seconds since the start).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
cores=${YRK_BUDGET_CORES:-0,1}
command -v taskset >/dev/null || {
  echo "error: taskset (util-linux) is needed" >&2
  exit 1
}

# The number of cores in a taskset list such as 0,1 or 0-3,6.
jobs=0
IFS=, read -ra ranges <<<"$cores"
for r in "${ranges[@]}"; do
  if [[ $r =~ ^([0-9]+)-([0-9]+)$ ]]; then
    jobs=$((jobs + BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
  elif [[ $r =~ ^[0-9]+$ ]]; then
    jobs=$((jobs + 1))
  else
    echo "error: YRK_BUDGET_CORES must be a core list such as 0,1 or 0-3, not '$cores'" >&2
    exit 1
  fi
done

head=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d /tmp/yrk-ci-budget.XXXXXX)
chmod 0755 "$work"
git clone -q --no-checkout "$root" "$work/src"
git -C "$work/src" checkout -q --detach "$head"
log=$work/run.log

echo "Commit $head, cores $cores ($jobs jobs), in $work/src"
start=${EPOCHREALTIME/./}
status=0
# Every line stamped with the seconds since the start, as it comes.
(
  cd "$work/src"
  CI=true CCACHE_DISABLE=1 YRK_JOBS=$jobs taskset -c "$cores" .ci/run 2>&1
) | while IFS= read -r line; do
  tenths=$(((${EPOCHREALTIME/./} - start) / 100000))
  printf '%6d.%d %s\n' $((tenths / 10)) $((tenths % 10)) "$line"
done | tee "$log" || status=$?

# When a step began: the stamp of its "==> " line. The build is the
# configuring and the compiling, up to the next step.
stamp_of() { awk -v step="$1" '$2 == "==>" && substr($0, index($0, "==>")) == step { print $1; exit }' "$log"; }
end=$(awk 'END { print $1 }' "$log")
compile=$(stamp_of "==> Building")
build=$(stamp_of "==> Configuring in build/")
build=${build:-$compile}
after_build=$(awk -v b="${compile:-0}" '$2 == "==>" && $1 + 0 > b + 0 && $0 !~ /==> Building$/ { print $1; exit }' "$log")
tests=$(stamp_of "==> Running the tests")

echo
echo "Budget on cores $cores ($jobs jobs), commit ${head:0:12}:"
if [[ -n $build && -n $after_build ]]; then
  awk -v a="$build" -v b="$after_build" 'BEGIN { printf "  build            %6.0f s\n", b - a }'
fi
if [[ -n $tests ]]; then
  awk -v a="$tests" -v b="$end" 'BEGIN { printf "  tests            %6.0f s\n", b - a }'
fi
printf '  whole .ci/run    %6.0f s\n' "$end"
echo "  ten slowest test programs:"
# ctest's lines: "  12/164 Test  #34: tst_percom .......   Passed   81.23 sec"
grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*/\2 \1/' \
  | sort -rn | head -n 10 | awk '{ printf "    %8.1f s  %s\n", $1, $2 }'
echo "Log and clone: $work"
exit "$status"
