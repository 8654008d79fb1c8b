#!/bin/sh
# The online server for development: PostgreSQL from Debian in a throwaway
# cluster under build/, the schema's migrations, then skyhop-server on
# 127.0.0.1:$PORT (default 8787) in the foreground.
#
#   sh scripts/server.sh                 cluster + server (Ctrl-C stops both)
#   sh scripts/server.sh --db-only DIR   start a cluster in DIR, print its
#                                        connection string, leave it running
#   sh scripts/server.sh --stop DIR      stop the cluster in DIR
#
# The cluster listens on a Unix socket inside its folder only (no TCP).
# PostgreSQL refuses to run as root: as root the cluster runs as 'postgres'.
set -eu
cd "$(dirname "$0")/.."
mode=serve
db="build/server-db"
case "${1:-}" in
  --db-only) mode=db; db="${2:?--db-only needs a folder}" ;;
  --stop) mode=stop; db="${2:?--stop needs a folder}" ;;
  "") ;;
  *) echo "usage: sh scripts/server.sh [--db-only DIR | --stop DIR]" >&2; exit 2 ;;
esac

if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends postgresql >&2
fi
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

mkdir -p "$db"
db="$(cd "$db" && pwd)"
if [ "$mode" = stop ]; then
  [ -f "$db/data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$db/data" -m fast -w stop >/dev/null
  exit 0
fi
[ "$(id -u)" -eq 0 ] && chown postgres "$db"
user="$(id -un)"
[ "$(id -u)" -eq 0 ] && user=postgres
if [ ! -f "$db/data/PG_VERSION" ]; then
  as_owner "$bin/initdb" -D "$db/data" -U "$user" --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$db/initdb.log"
fi
if ! as_owner "$bin/pg_ctl" -D "$db/data" status >/dev/null 2>&1; then
  as_owner "$bin/pg_ctl" -D "$db/data" -l "$db/postgres.log" -w \
    -o "-c listen_addresses='' -k $db -c max_connections=200 -c fsync=on" start >/dev/null
fi
conn="host=$db dbname=skyhop user=$user"
if ! as_owner "$bin/psql" -h "$db" -U "$user" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname='skyhop'" | grep -q 1; then
  as_owner "$bin/createdb" -h "$db" -U "$user" skyhop
fi
if [ "$mode" = db ]; then
  echo "$conn"
  exit 0
fi

server="${SKYHOP_SERVER_BIN:-build/release/skyhop-server}"
if [ ! -x "$server" ]; then
  JOBS="${JOBS:-4}" sh scripts/build.sh release >&2
fi
export SKYHOP_DATABASE="$conn" PORT="${PORT:-8787}"
"$server" migrate
trap 'as_owner "$bin/pg_ctl" -D "$db/data" -m fast -w stop >/dev/null' EXIT INT TERM
"$server"
