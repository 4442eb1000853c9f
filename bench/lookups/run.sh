#!/usr/bin/env bash
# Times TF_PesquisaGlobal5 over a million-row table next to psql returning
# the first 100 rows of the same statement:
#   bench/lookups/run.sh [ROWS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
rows=${1:-1000000}

"$root/scripts/build.sh"
source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_bench "$root"/hostdb/schema/*.sql
psql -X -q -d talvo_bench -v ON_ERROR_STOP=1 <<SQL >/dev/null
CREATE TABLE bench_fornecedor (codigo numeric(10) PRIMARY KEY, nome varchar(60), cidade varchar(40));
INSERT INTO bench_fornecedor
SELECT g, 'FORNECEDOR ' || md5(g::text), (ARRAY['RECIFE','SALVADOR','NATAL','OLINDA'])[1 + g % 4]
  FROM generate_series(1, $rows) g;
ANALYZE bench_fornecedor;
SQL

# psql's time for the first 100 rows: a cursor over the same statement,
# declared and fetched once (the server's own timings).
psql_first_rows() {
    local sql=$1
    psql -X -q -d talvo_bench <<SQL | grep -o 'Time: [0-9.]*' | awk '{ total += $2 } END { printf "%.1f", total }'
BEGIN;
\timing on
DECLARE bench NO SCROLL CURSOR FOR $sql;
FETCH 100 FROM bench;
\timing off
ROLLBACK;
SQL
}

# And the same statement cut to 100 rows in the server.
psql_limit() {
    local sql=$1
    psql -X -q -d talvo_bench <<SQL | grep -o 'Time: [0-9.]*' | awk '{ total += $2 } END { printf "%.1f", total }'
\\timing on
SELECT * FROM ($sql) bench LIMIT 100;
SQL
}

for order in "" "NOME"; do
    label=${order:-"(none)"}
    QT_QPA_PLATFORM=offscreen "$build/bench/lookups/bench_pesquisaglobal5" talvo_bench "$order" "$PG_CLUSTER_DIR/sent.sql"
    sent=$(cat "$PG_CLUSTER_DIR/sent.sql")
    echo "psql, first 100 rows of the same statement: $(psql_first_rows "$sent") ms through a cursor," \
         "$(psql_limit "$sent") ms with LIMIT 100 (OrderField $label, $rows rows)"
done
