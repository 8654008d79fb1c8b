#!/bin/sh
# Checks that C and C++ files follow .clang-format, without changing them.
#   check_format.sh            every tracked .c/.cpp/.h file of the tree
#   check_format.sh FILE...    just these (for example the files a change
#                              touches: git diff --name-only main -- '*.cpp' '*.h')
# Status 1 names the files that differ; 2 when clang-format is missing.
set -eu
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format}"
command -v "$format" >/dev/null 2>&1 || { echo "check_format: $format is not installed" >&2; exit 2; }
if [ "$#" -eq 0 ]; then
  # shellcheck disable=SC2046
  set -- $(git ls-files '*.c' '*.cpp' '*.h')
fi
files=""
for f in "$@"; do
  case "$f" in *.c|*.cpp|*.h) ;; *) continue ;; esac
  [ -f "$f" ] && files="$files $f"
done
[ -n "$files" ] || exit 0
# One run over every file; its complaints start with "<file>:<line>:".
# shellcheck disable=SC2086
out="$("$format" --style=file --dry-run -Werror $files 2>&1)" && exit 0
differ="$(printf '%s\n' "$out" | sed -n 's/^\([^: ]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)"
if [ -z "$differ" ]; then
  printf '%s\n' "$out" >&2
  echo "check_format: $format failed" >&2
  exit 2
fi
for f in $differ; do echo "check_format: $f differs from .clang-format" >&2; done
exit 1
