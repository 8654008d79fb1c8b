#!/bin/sh
# Builds SDL2, SDL2_mixer, Bullet and SQLite for wasm from Debian's source
# packages into build/web-deps/prefix, once: a library whose stamp is there
# is reused. The finished prefix is also kept in a cache outside the
# checkout (SKYHOP_WEB_LIBS_CACHE, default ~/.cache/skyhop/web-libs), keyed
# by this script, the source packages and the toolchain's version, so a
# fresh clone (CI) copies it instead of building again. Needs
# scripts/web/deps.sh first.
set -eu
cd "$(dirname "$0")/../.."
ROOT="$(pwd)/build/web-deps"
SRC="$ROOT/src"
WORK="$ROOT/work"
PREFIX="$ROOT/prefix"
JOBS="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$WORK" "$PREFIX/lib" "$PREFIX/include"

# The inputs that decide what gets built.
key=$( (cat scripts/web/libs.sh; ls "$SRC"; emcc --version 2>/dev/null | head -n 1) | sha256sum | cut -c1-16)
CACHE="${SKYHOP_WEB_LIBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyhop/web-libs}/$key"
if [ -f "$CACHE/.complete" ] && ! [ -f "$PREFIX/.sqlite.done" ]; then
  cp -a "$CACHE/." "$PREFIX/"
  rm -f "$PREFIX/.complete"
  echo "web libs: taken from $CACHE"
fi

unpack() {  # unpack PACKAGE -> prints the unpacked directory
  tarball=$(ls "$SRC/$1"_*.orig.tar.* | grep -v -- '-www' | head -n 1)
  dir="$WORK/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
  echo "$dir"
}
done_stamp() { [ -f "$PREFIX/.$1.done" ]; }
stamp() { touch "$PREFIX/.$1.done"; echo "web libs: $1 built"; }
cmake_lib() {  # cmake_lib SOURCE BUILD [flags...]
  s="$1"; b="$2"; shift 2
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  cmake --build "$b" --parallel "$JOBS" >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
}

if ! done_stamp sdl2; then
  d=$(unpack libsdl2)
  cmake_lib "$d" "$WORK/sdl2-build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  stamp sdl2
fi

if ! done_stamp sdl2-mixer; then
  d=$(unpack libsdl2-mixer)
  # Only WAV and Ogg (the bundled stb decoder) are used by the game.
  cmake_lib "$d" "$WORK/mixer-build" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_CMD=OFF
  stamp sdl2-mixer
fi

if ! done_stamp bullet; then
  d=$(unpack bullet)
  b="$WORK/bullet-build"
  # Only the three libraries the game links; their headers come from the source tree.
  emcmake cmake -S "$d" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  cmake --build "$b" --parallel "$JOBS" --target BulletDynamics BulletCollision LinearMath >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$b" -name "lib$lib.a" | head -n 1)" "$PREFIX/lib/"
  done
  rm -rf "$PREFIX/include/bullet" && mkdir -p "$PREFIX/include/bullet"
  (cd "$d/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  stamp bullet
fi

if ! done_stamp sqlite; then
  d=$(unpack sqlite3)
  b="$WORK/sqlite-build"
  rm -rf "$b" && mkdir -p "$b"
  # The amalgamation is generated with the host's tools, then compiled for wasm.
  (cd "$b" && "$d/configure" >configure.log 2>&1 && make -j"$JOBS" sqlite3.c >make.log 2>&1) ||
    { tail -n 30 "$b/configure.log" "$b/make.log"; exit 1; }
  # One page owns its copy of the database: exclusive locking keeps the WAL
  # index in the heap instead of a shared-memory file.
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_LOCKING_MODE=1
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$PREFIX/include/"
  stamp sqlite
fi

# Header-only libraries: only their own directories, never the host's whole
# include tree (its libc headers would shadow the wasm ones).
HDR="$ROOT/headers"
mkdir -p "$HDR"
for h in glm nlohmann stb; do
  [ -e "$HDR/$h" ] || ln -s "/usr/include/$h" "$HDR/$h"
done
if ! [ -f "$CACHE/.complete" ]; then
  # Written aside and renamed, so a cache entry is whole or absent.
  mkdir -p "$(dirname "$CACHE")"
  tmp="$CACHE.tmp.$$"
  rm -rf "$tmp" && cp -a "$PREFIX" "$tmp" && touch "$tmp/.complete" && { mv "$tmp" "$CACHE" 2>/dev/null || rm -rf "$tmp"; }
fi
echo "web libs: ready in $PREFIX"
