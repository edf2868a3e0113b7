#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server the tests run against.
#   pg-test-server.sh start <folder> <port>   a fresh server: data in <folder>/data, listening only
#                                             on the local socket <folder>/socket/.s.PGSQL.<port>,
#                                             local connections trusted (nothing else can reach it)
#   pg-test-server.sh stop <folder>           stops it and removes <folder>
# Run as root, the server runs as the unprivileged user "postgres" (created by Debian's package).
set -euo pipefail
action=${1:?usage: pg-test-server.sh start|stop <folder> [port]}
folder=$(realpath -m "${2:?folder missing}")
port=${3:-55432}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "PostgreSQL server programs not found (run scripts/setup.sh)" >&2
  exit 1
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  if [ -f "$folder/data/postmaster.pid" ]; then
    # Its data is thrown away, so nothing needs an orderly shutdown.
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$action" in
  start)
    stop_server            # a server left behind by an interrupted run
    rm -rf "$folder"
    mkdir -p "$folder/socket"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$folder" "$folder/socket"
      # The server user must be able to reach its folder through the build folder.
      dir=$(dirname "$folder")
      while [ "$dir" != / ]; do
        runuser -u postgres -- test -x "$dir" || chmod o+x "$dir"
        dir=$(dirname "$dir")
      done
    fi
    as_server_user "$bindir/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    # fsync off: the server's data is thrown away after the tests.
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $folder/socket -p $port -c fsync=off -c max_connections=200" start >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    echo "PostgreSQL test server on $folder/socket, port $port"
    ;;
  stop)
    stop_server
    rm -rf "$folder"
    ;;
  *)
    echo "usage: pg-test-server.sh start|stop <folder> [port]" >&2
    exit 2
    ;;
esac
