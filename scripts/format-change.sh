#!/usr/bin/env bash
# Formats the C++ lines a change touches, by .clang-format, and leaves every
# other line as it is (the sources are not reformatted as a whole).
#
#   scripts/format-change.sh            the lines changed since the last commit
#   scripts/format-change.sh main       the lines changed since main (a branch's whole change)
#   scripts/format-change.sh --diff     only shows what it would change
#
# It rewrites files in the working tree, and so leaves alone a file with
# changes not yet staged: `git add` the change first (--diff needs no staging).
# It needs git-clang-format, of the Debian package clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

base=HEAD
mode=()
for arg in "$@"; do
  case $arg in
    --diff) mode=(--diff) ;;
    -h | --help)
      sed -n '2,12s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    -*)
      printf 'error: unknown option %s\n' "$arg" >&2
      exit 2
      ;;
    *) base=$arg ;;
  esac
done

if ! command -v git-clang-format >/dev/null 2>&1; then
  echo "git-clang-format is missing; install it as root: apt-get install --no-install-recommends clang-format" >&2
  exit 1
fi
git rev-parse --verify -q "$base^{commit}" >/dev/null || {
  printf 'error: %s is no commit\n' "$base" >&2
  exit 2
}
# Only the files the change touches, and of them only the C++ ones; the
# lines of each that the change touched.
status=0
git clang-format "${mode[@]}" --extensions cpp,h,c "$base" -- src tests tools bench || status=$?
# git clang-format exits 1 in --diff mode when it would change something.
exit "$status"
