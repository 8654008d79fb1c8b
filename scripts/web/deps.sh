#!/bin/sh
# Installs what the browser build needs from Debian: the wasm toolchain, a
# browser for the tests, tcl (the SQLite amalgamation is generated with it)
# and the source packages of the C libraries, which are built for wasm from
# source because the toolchain's own ports download at build time.
# Idempotent; run as root (or with sudo available).
set -eu
cd "$(dirname "$0")/../.."
SRC="build/web-deps/src"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

PACKAGES="emscripten chromium tcl python3 dpkg-dev fonts-dejavu-core fonts-comfortaa python3-fonttools libglm-dev nlohmann-json3-dev libstb-dev"
missing=""
# node and npm come with the machine (from whichever source); only add them when absent.
command -v node >/dev/null 2>&1 || PACKAGES="$PACKAGES nodejs"
command -v npm >/dev/null 2>&1 || PACKAGES="$PACKAGES npm"
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

# Source lines for the same mirrors as the binary ones.
SRC_LIST=/etc/apt/sources.list.d/skyhop-src.sources
updated=0
if [ ! -f "$SRC_LIST" ] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$SRC_LIST" >/dev/null
  $SUDO apt-get update -qq
  updated=1
fi
if [ -n "$missing" ]; then
  [ "$updated" = 1 ] || $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

mkdir -p "$SRC"
for pkg in libsdl2 libsdl2-mixer bullet sqlite3; do
  if ! ls "$SRC/$pkg"_*.orig.tar.* >/dev/null 2>&1; then
    # A stale package list may not know the source yet: refresh once and retry.
    (cd "$SRC" && apt-get source --download-only -qq "$pkg") ||
      { $SUDO apt-get update -qq && (cd "$SRC" && apt-get source --download-only -qq "$pkg"); }
  fi
done
echo "web deps: ready"
