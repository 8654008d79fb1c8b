#!/bin/sh
# Builds the Debian package (a release build without tests, laid out under
# /usr) and prints its path. Its dependencies are the Debian 12 library
# packages the binary links against, found by dpkg-shlibdeps, plus the font.
set -eu
cd "$(dirname "$0")/.."
# The compiler cache sees paths relative to the checkout, so that the
# release and package trees (and another clone) share their objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake --preset package >/dev/null
cmake --build --preset package --parallel "${JOBS:-$(nproc)}"
cd build/package
rm -f skyhop_*.deb
cpack -G DEB >/dev/null
ls "$PWD"/skyhop_*.deb
