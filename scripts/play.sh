#!/bin/sh
# Set-up and play: installs what is missing, builds the release binary, starts the game.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh release
exec ./build/release/skyhop "$@"
