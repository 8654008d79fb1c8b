#!/bin/sh
# Configures and builds one preset (release, debug or asan).
set -eu
preset="${1:-release}"
cd "$(dirname "$0")/.."
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "${JOBS:-$(nproc)}"
