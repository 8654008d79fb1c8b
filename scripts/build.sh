#!/bin/sh
# Configures and builds one preset (release, debug, asan or web).
set -eu
preset="${1:-release}"
cd "$(dirname "$0")/.."
if [ "$preset" = "web" ]; then
  exec sh scripts/web/build.sh
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "${JOBS:-$(nproc)}"
