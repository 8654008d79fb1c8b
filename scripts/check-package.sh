#!/bin/sh
# Checks a built .deb: what it holds, what it depends on, that lintian finds
# no error or warning in it, and that the game unpacked from it into a clean
# directory root runs headless to its main menu and out. With DPKG_INSTALL=1 (as root on a throw-away machine) it is
# installed with dpkg -i instead.
# usage: check-package.sh PATH.deb
set -eu
deb="$1"
fail() { echo "package check: $*" >&2; exit 1; }

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/games/skyhop ./usr/share/skyhop/scenes/roster.json ./usr/share/skyhop/settings/default.json \
         ./usr/share/applications/skyhop.desktop ./usr/share/icons/hicolor/256x256/apps/skyhop.png \
         ./usr/share/icons/hicolor/16x16/apps/skyhop.png ./usr/share/doc/skyhop/README.md \
         ./usr/share/doc/skyhop/copyright ./usr/share/doc/skyhop/changelog.gz ./usr/share/man/man6/skyhop.6.gz; do
  echo "$contents" | grep -qx "$f" || fail "missing $f"
done
if echo "$contents" | grep -q '^\./usr/share/skyhop/levels/'; then fail "development data (levels/) is packed"; fi
if echo "$contents" | grep -qv '^\./usr/'; then fail "files outside /usr"; fi

depends="$(dpkg-deb -f "$deb" Depends)"
for p in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libepoxy0 libsqlite3-0 libfontconfig1 libstdc++6 libc6 fonts-dejavu-core fonts-comfortaa; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p" || fail "Depends lacks $p: $depends"
done
echo "$depends" | grep -q 'libbullet' || fail "Depends lacks Bullet: $depends"
# Every dependency must be one this Debian release has, at the version asked.
echo "$depends" | tr ',' '\n' | while read -r dep; do
  name="${dep%% *}"
  want="$(echo "$dep" | sed -n 's/.*(>= *\([^)]*\)).*/\1/p')"
  have="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)"
  [ -n "$have" ] || have="$(apt-cache policy "$name" 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '(none)' || true)"
  [ -n "$have" ] || fail "no Debian package '$name'"
  if [ -n "$want" ] && ! dpkg --compare-versions "$have" ge "$want"; then
    fail "'$name' $have is older than the $want asked"
  fi
done

# What a distribution's own checker says: no error, no warning.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
if ! report="$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)"; then
  echo "$report" >&2
  fail "lintian finds faults in $deb"
fi

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
# The changelog names this version, and the maintainer in its sign-off.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/skyhop/changelog.gz | gzip -dc > "$root/changelog"
version="$(dpkg-deb -f "$deb" Version)"
head -n 1 "$root/changelog" | grep -q "^skyhop ($version) " || fail "the changelog does not start at version $version"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
grep -q "^ -- $maintainer  " "$root/changelog" || fail "the changelog is not signed by the maintainer $maintainer"
rm -f "$root/changelog"
if [ "${DPKG_INSTALL:-0}" = "1" ]; then
  dpkg -i "$deb" >/dev/null
  bin=/usr/games/skyhop
  share=/usr/share/skyhop
else
  dpkg-deb -x "$deb" "$root"
  bin="$root/usr/games/skyhop"
  share="$root/usr/share/skyhop"
fi
# The crash tests' hooks are in the test flavour of the game only.
for hook in SKYHOP_CRASH_IN_FILE_WRITE SKYHOP_STORE_WRITE_FD SKYHOP_KILL_AFTER_WRITE SKYHOP_KILL_AFTER_FRAME; do
  if grep -aq "$hook" "$bin"; then fail "the packaged game holds the test hook $hook"; fi
done
run() { env -u SKYHOP_ASSETS HOME="$root/home" XDG_CONFIG_HOME= XDG_DATA_HOME= "$bin" "$@"; }
paths="$(run --paths)"
echo "$paths" | grep -qx "assets $share (install prefix)" || fail "assets not from the package: $paths"
out="$(run --headless --until-scene MainMenu --trace 2>&1)" || fail "the packaged game failed: $out"
echo "$out" | grep -q '^scene MainMenu ' || fail "no main menu: $out"
[ -f "$root/home/.local/share/skyhop/progress.db" ] || fail "progress not under the player's home"
echo "package check: ok ($(basename "$deb"))"
