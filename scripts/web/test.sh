#!/bin/sh
# Builds the browser version and runs its tests: the wasm build under node
# against the native binary (every level's solution), and the page in
# Debian's Chromium driven by playwright-core (no browser download), also
# against the game's server on loopback (the release build's skyhop-server).
set -eu
cd "$(dirname "$0")/../.."
sh scripts/build.sh web
# The tests drive the page's test flavour (build/web-test), which alone has
# their probes; build/web is the product they check holds none.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # the toolchain's JS optimiser
cmake --build --preset web --parallel "${JOBS:-$(nproc)}" --target skyhop-hooked
python3 tools/generate.py web_page build/web-game/hooked build/web-test
[ -x build/release/skyhop ] || sh scripts/build.sh release
cd tests/web
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
JOBS="${JOBS:-$(nproc)}" node --test --test-concurrency=1 product.test.mjs replay.test.mjs browser.test.mjs online.test.mjs
