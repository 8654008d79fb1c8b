#!/bin/sh
# Checks that the C++ files it is given follow .clang-format, without
# changing them: check_format.sh FILE...  (for example the files a change
# touches: git diff --name-only main -- '*.cpp' '*.h'). Status 1 names the
# files that differ.
set -eu
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format}"
command -v "$format" >/dev/null 2>&1 || { echo "check_format: $format is not installed" >&2; exit 2; }
bad=0
for f in "$@"; do
  case "$f" in *.cpp|*.h) ;; *) continue ;; esac
  [ -f "$f" ] || continue
  if ! "$format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "check_format: $f differs from .clang-format" >&2
    bad=1
  fi
done
exit "$bad"
