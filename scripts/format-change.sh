#!/usr/bin/env bash
# Formats the C++ lines a change touches, by .clang-format, and leaves every
# other line as it is.
#
#   scripts/format-change.sh            the lines changed since the last commit
#   scripts/format-change.sh main       the lines changed since main (a branch's whole change)
#   scripts/format-change.sh --diff     only shows what it would change
#   scripts/format-change.sh --check    what CI runs: shows the committed lines changed since the
#                                       commit .ci/format-since names that are not formatted
#
# It rewrites files in the working tree, and so leaves alone a file with
# changes not yet staged: `git add` the change first (--diff needs no staging).
# --diff and --check exit 1 when a line would change. It needs
# git-clang-format, of the Debian package clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

base=HEAD
mode=()
check=false
for arg in "$@"; do
  case $arg in
    --diff) mode=(--diff) ;;
    --check) check=true ;;
    -h | --help)
      sed -n '2,16s/^# \{0,1\}//p' "$0"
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
if $check; then
  # The change is every line committed since the recorded commit, whoever
  # made it and however it was merged; a line nobody touched since is never
  # read. A clone without that commit (a shallow one) checks what HEAD's
  # first parent lacks.
  recorded=$(sed -n 's/^\([0-9a-f]\{7,40\}\)\b.*/\1/p' .ci/format-since | head -n 1)
  if [[ -n $recorded ]] && git rev-parse --verify -q "$recorded^{commit}" >/dev/null; then
    base=$recorded
  elif git rev-parse --verify -q "HEAD^1^{commit}" >/dev/null; then
    printf 'note: %s (.ci/format-since) is not in this clone; checking what HEAD changed on HEAD^1\n' \
      "${recorded:-no commit}" >&2
    base=HEAD^1
  else
    echo "note: nothing to compare HEAD with; no line checked" >&2
    exit 0
  fi
  out=$(git clang-format --diff --extensions cpp,h,c "$base" HEAD -- src tests tools bench)
  if [[ -n $out ]]; then printf '%s\n' "$out"; fi
  status=0
  # git clang-format 14 exits 0 whatever it finds: its diff says it.
  if grep -q '^diff --git' <<<"$out"; then
    status=1
    printf '\nThe lines above were changed since %s and are not formatted by .clang-format:\n' "$base" >&2
    printf 'run scripts/format-change.sh %s and commit what it rewrites.\n' "$base" >&2
  fi
  exit "$status"
fi
git rev-parse --verify -q "$base^{commit}" >/dev/null || {
  printf 'error: %s is no commit\n' "$base" >&2
  exit 2
}
# Only the files the change touches, and of them only the C++ ones; the
# lines of each that the change touched.
if ((${#mode[@]})); then
  # git clang-format 14 exits 0 whatever it finds: its diff says it.
  out=$(git clang-format "${mode[@]}" --extensions cpp,h,c "$base" -- src tests tools bench)
  if [[ -n $out ]]; then printf '%s\n' "$out"; fi
  ! grep -q '^diff --git' <<<"$out"
  exit
fi
git clang-format --extensions cpp,h,c "$base" -- src tests tools bench
