#!/bin/sh
# The layer check flags an engine folder including one above it and a folder
# missing from the order, and passes includes that go down.
check="$1"
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir -p "$d/engine/core" "$d/engine/ui" "$d/engine/app" "$d/game" "$d/platform"
echo '#include "engine/core/a.h"' > "$d/engine/ui/b.h"
echo '#include "engine/ui/b.h"' > "$d/engine/app/c.h"
sh "$check" "$d" || { echo "downward includes were refused"; exit 1; }
echo '#include "engine/ui/b.h"' > "$d/engine/core/a.h"
out=$(sh "$check" "$d") && { echo "an upward include passed"; exit 1; }
echo "$out" | grep -q "engine/core includes engine/ui" || { echo "unexpected report: $out"; exit 1; }
rm "$d/engine/core/a.h"
mkdir -p "$d/engine/newthing"
out=$(sh "$check" "$d") && { echo "a folder outside the order passed"; exit 1; }
echo "$out" | grep -q "engine/newthing is not in the folder order" || { echo "unexpected report: $out"; exit 1; }
exit 0
