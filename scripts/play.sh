#!/bin/sh
# Set-up and play: installs what is missing, builds the release binary, starts the game.
# "sh scripts/play.sh web" builds the browser version and serves it on 127.0.0.1
# (PORT=N picks the port; by default a free one, printed).
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "web" ]; then
  sh scripts/build.sh web
  exec python3 scripts/web/serve.py build/web --port "${PORT:-0}"
fi
sh scripts/install-deps.sh
sh scripts/build.sh release
exec ./build/release/skyhop "$@"
