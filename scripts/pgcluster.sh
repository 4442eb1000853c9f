#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for one run: `source` this file, then
#   pg_cluster_start DIR   initdb in DIR, start on a socket in DIR, export PG* settings
#   pg_cluster_load DB FILES...   create DB (C collation) and load the SQL files into it
#   pg_cluster_stop DIR    stop the server and remove DIR
# As root the server runs as the postgres account (initdb refuses root).

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}

_pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_cluster_start() {
    local dir=$1
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; chmod 700 "$dir"; fi
    _pg_as_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres --auth=trust \
        --locale=C --encoding=UTF8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; return 1; }
    local port
    port=$(( 20000 + RANDOM % 20000 ))
    _pg_as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
        -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" \
        start || { cat "$dir/server.log"; return 1; }
    export PGHOST=$dir PGPORT=$port PGUSER=postgres PGDATABASE=postgres
}

pg_cluster_load() {
    local db=$1; shift
    psql -X -q -v ON_ERROR_STOP=1 -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'" >/dev/null
    local f
    for f in "$@"; do
        PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$f" >/dev/null || return 1
    done
}

pg_cluster_stop() {
    local dir=$1
    [ -d "$dir/data" ] && _pg_as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate -w -s stop || true
    rm -rf "$dir"
}

# A cluster for this shell only: started in a new temporary folder and
# removed when the shell exits.
pg_cluster_throwaway() {
    PG_CLUSTER_DIR=$(mktemp -d /tmp/talvo-pg.XXXXXX)
    trap 'pg_cluster_stop "$PG_CLUSTER_DIR"' EXIT
    pg_cluster_start "$PG_CLUSTER_DIR"
}

# Loads the demo data into DB, multiplied by SCALE (psql variable scale),
# then gathers the planner's statistics: without them the server plans the
# correction list and the checking report for empty tables.
pg_cluster_load_demo() {
    local db=$1 scale=${2:-1} f
    for f in "$(dirname "${BASH_SOURCE[0]}")"/../hostdb/demo/*.sql; do
        PGOPTIONS="-c client_min_messages=warning" \
            psql -X -q -v ON_ERROR_STOP=1 -v scale="$scale" -d "$db" -f "$f" >/dev/null || return 1
    done
    psql -X -q -v ON_ERROR_STOP=1 -d "$db" -c ANALYZE >/dev/null
}
