#!/bin/sh
# Packs this build as the Debian package would be packed and checks the
# result (contents, dependencies, a run of the unpacked game).
# usage: package_from_build.sh BUILD_DIR SOURCE_DIR
set -eu
build="$1"
src="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null 2>"$out/cpack.log") || { cat "$out/cpack.log" >&2; exit 1; }
sh "$src/scripts/check-package.sh" "$out"/skyhop_*.deb
