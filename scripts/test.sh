#!/bin/sh
# Set-up and test: installs what is missing, builds, runs the whole test suite.
# With "asan" as the first argument the suite runs under the sanitizer build.
set -eu
cd "$(dirname "$0")/.."
preset="${1:-release}"
sh scripts/install-deps.sh
sh scripts/build.sh "$preset"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --preset "$preset" --parallel "${JOBS:-$(nproc)}"
