#!/bin/sh
# Installs the build into a fresh prefix and plays the installed copy:
# the tree holds what a desktop expects, and the binary finds its assets
# beside itself and reaches the main menu.
# usage: installed_tree.sh BUILD_DIR
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "installed tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/skyhop share/skyhop/scenes/roster.json share/skyhop/settings/default.json \
         share/applications/skyhop.desktop share/man/man6/skyhop.6.gz share/doc/skyhop/copyright \
         share/doc/skyhop/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/skyhop" ] || fail "bin/skyhop is not executable"
[ ! -e "$prefix/share/skyhop/levels" ] || fail "development data (levels/) was installed"
desktop="$prefix/share/applications/skyhop.desktop"
grep -qx 'Categories=Game;ActionGame;' "$desktop" || fail "desktop entry lacks the categories"
grep -qx 'Icon=skyhop' "$desktop" || fail "desktop entry lacks the icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop entry invalid"; fi
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/skyhop.png"
  [ -f "$icon" ] || fail "missing icon $size"
  # PNG width and height are the big-endian words at bytes 16 and 20.
  dims="$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')"
  [ "$dims" = "$size $size" ] || fail "icon ${size}: the picture is '$dims'"
done

# No variable, no source tree on the way: only the prefix can supply the assets.
run() { env -u SKYHOP_ASSETS XDG_CONFIG_HOME="$prefix/config" XDG_DATA_HOME="$prefix/data" "$prefix/bin/skyhop" "$@"; }
paths="$(run --paths)"
echo "$paths" | grep -qx "assets $prefix/share/skyhop (install prefix)" || fail "assets not from the prefix: $paths"
echo "$paths" | grep -qx "settings $prefix/config/skyhop/settings.json" || fail "player settings path: $paths"
out="$(run --headless --until-scene MainMenu --trace 2>&1)" || fail "the installed game failed: $out"
echo "$out" | grep -q '^scene MainMenu ' || fail "no main menu: $out"
[ -f "$prefix/data/skyhop/progress.db" ] || fail "progress store not in the data folder"
echo "installed tree: ok"
