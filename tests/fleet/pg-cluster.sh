#!/usr/bin/env bash
# Starts or stops a private PostgreSQL cluster for the archive tests.
#   pg-cluster.sh start STATE_DIR   makes a cluster in a temporary folder, starts it on
#                                   127.0.0.1 at a free port and writes its address to
#                                   STATE_DIR/url (and the folder to STATE_DIR/data)
#   pg-cluster.sh stop STATE_DIR    stops it and removes the folder
# The server never runs as root: run as root (as CI does), it runs as the
# system's "postgres" user.
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"

bindir=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && bindir=$d
done
if [ -z "$bindir" ]; then
  echo "pg-cluster: PostgreSQL's server programs are not installed (Debian package postgresql)" >&2
  exit 1
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$state/data" ]; then
    local dir
    dir=$(cat "$state/data")
    if [ -d "$dir/db" ]; then
      as_server "$bindir/pg_ctl" -D "$dir/db" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    rm -f "$state/data" "$state/url"
  fi
}

case $action in
start)
  stop
  dir=$(mktemp -d /tmp/vdr-pg.XXXXXX)
  echo "$dir" >"$state/data"
  chmod 755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  user=$(as_server id -un)
  as_server "$bindir/initdb" -D "$dir/db" -U "$user" --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  for attempt in $(seq 1 20); do
    port=$(( 20000 + (RANDOM % 30000) ))
    if as_server "$bindir/pg_ctl" -D "$dir/db" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c full_page_writes=off -c max_connections=50" \
        start >/dev/null 2>&1; then
      echo "postgresql://$user@127.0.0.1:$port/postgres" >"$state/url"
      echo "pg-cluster: running at $(cat "$state/url")"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2 || true
  echo "pg-cluster: the server did not start" >&2
  exit 1
  ;;
stop)
  stop
  ;;
*)
  echo "usage: pg-cluster.sh start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
