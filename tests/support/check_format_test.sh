#!/bin/sh
# The format check passes a file laid out by .clang-format and names one
# that is not, so turning the tree-wide check on can be trusted.
set -eu
check="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$(dirname "$check")/../.clang-format" "$dir/"  # the house style, not a default
printf 'int main() { return 0; }\n' > "$dir/good.cpp"
printf 'int  main( ){return 0;}\n' > "$dir/bad.cpp"
sh "$check" "$dir/good.cpp"
if sh "$check" "$dir/good.cpp" "$dir/bad.cpp" 2> "$dir/err"; then
  echo "a misformatted file passed" >&2
  exit 1
fi
grep -q "bad.cpp differs" "$dir/err" || { cat "$dir/err" >&2; exit 1; }
! grep -q "good.cpp" "$dir/err" || { echo "a formatted file was named" >&2; exit 1; }
echo "format check ok"
