#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# Non-interactive and idempotent; run as root (or with sudo available).
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libx11-dev libepoxy-dev libglm-dev libbullet-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3 libstb-dev libfontconfig-dev fonts-dejavu-core fonts-comfortaa
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri python3 desktop-file-utils lintian glslang-tools ccache clang-format
  libcpp-httplib-dev libpqxx-dev libssl-dev postgresql
  clang-16 libclang-rt-16-dev"
# clang 16 builds the sanitizer suite and the fuzzers (one build for both);
# clang 14 lacks C++20's captured structured bindings.

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
