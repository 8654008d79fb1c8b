#!/bin/sh
# Configures and builds one preset (release, debug, asan or web).
set -eu
preset="${1:-release}"
cd "$(dirname "$0")/.."
# The compiler cache sees paths relative to the checkout, so that the
# release and package trees (and another clone) share their objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
if [ "$preset" = "web" ]; then
  exec sh scripts/web/build.sh
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "${JOBS:-$(nproc)}"
