#!/bin/bash
# Starts a throw-away PostgreSQL cluster for the database tests and prints its connection string:
#   export VX_TEST_PG="$(scripts/start-test-postgres.sh)"
# Run again while the cluster is up, it prints the same string. "stop" stops it and removes it.
# Needs the Debian postgresql package; as root the server runs as the postgres user.
set -euo pipefail

STATE_DIR=${VX_TEST_PG_DIR:-/tmp/vx-test-pg}
DATA_DIR=$STATE_DIR/data
CONN_FILE=$STATE_DIR/connection
LOG_FILE=$STATE_DIR/server.log
ROLE=vx_test
DATABASE=vx_test

log() { echo "start-test-postgres: $*" >&2; }

find_bin_dir() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
    if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
        log "PostgreSQL server binaries not found (install the postgresql package)"
        exit 1
    fi
    echo "$dir"
}
PG_BIN=$(find_bin_dir)

# initdb and the server refuse to run as root.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

is_running() {
    [ -f "$DATA_DIR/postmaster.pid" ] && as_owner "$PG_BIN/pg_ctl" -D "$DATA_DIR" status >/dev/null 2>&1
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
    local port
    for port in $(seq 54330 54429); do
        if ! port_in_use "$port"; then
            echo "$port"
            return 0
        fi
    done
    log "no free port between 54330 and 54429"
    exit 1
}

stop_cluster() {
    if is_running; then
        as_owner "$PG_BIN/pg_ctl" -D "$DATA_DIR" -m immediate -w stop >&2 || true
    fi
    rm -rf "$STATE_DIR"
}

if [ "${1:-}" = "stop" ]; then
    stop_cluster
    exit 0
fi

if is_running && [ -s "$CONN_FILE" ]; then
    cat "$CONN_FILE"
    exit 0
fi

# A half-made folder from an earlier failed run is of no use.
stop_cluster
mkdir -p "$STATE_DIR"
if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$STATE_DIR"
fi
chmod 700 "$STATE_DIR"

PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
PORT=$(free_port)

log "initdb in $DATA_DIR"
as_owner "$PG_BIN/initdb" -D "$DATA_DIR" -U postgres -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 >"$STATE_DIR/initdb.log" 2>&1 ||
    { cat "$STATE_DIR/initdb.log" >&2; exit 1; }

log "starting on 127.0.0.1:$PORT"
as_owner "$PG_BIN/pg_ctl" -D "$DATA_DIR" -l "$LOG_FILE" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $PORT -k $STATE_DIR -c fsync=off" start >&2 ||
    { cat "$LOG_FILE" >&2 2>/dev/null || true; exit 1; }

as_owner "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$STATE_DIR" -p "$PORT" -U postgres \
    -d postgres >&2 <<SQL
CREATE ROLE $ROLE LOGIN PASSWORD '$PASSWORD';
CREATE DATABASE $DATABASE OWNER $ROLE ENCODING 'UTF8' TEMPLATE template0;
SQL

echo "Provider=PostgreSQL;Host=127.0.0.1;Port=$PORT;User ID=$ROLE;Password=$PASSWORD;Initial Catalog=$DATABASE" \
    >"$CONN_FILE"
chmod 600 "$CONN_FILE"
cat "$CONN_FILE"
