#!/bin/sh
# The browser build: installs the toolchain and sources (scripts/web/deps.sh),
# builds the wasm libraries once (scripts/web/libs.sh), then the game, and
# lays out the page in build/web/ (index.html, skyhop.js/.wasm/.data,
# manifest, icons, service worker).
set -eu
cd "$(dirname "$0")/../.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
sh scripts/web/deps.sh
sh scripts/web/libs.sh
cmake --preset web >/dev/null
cmake --build --preset web --parallel "${JOBS:-$(nproc)}" --target skyhop
python3 tools/generate.py web_page build/web-game build/web
echo "web build: build/web/"
