#!/usr/bin/env bash
# Times TF_PesquisaGlobal5 over a table of ROWS suppliers (a million by
# default), unordered and ordered by an unindexed name, next to psql running
# the same statement cut to 100 rows, RUNS times each, both warm:
#   bench/lookups/run.sh [ROWS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
rows=${1:-1000000}
runs=${2:-9}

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

for order in "" "NOME"; do
    QT_QPA_PLATFORM=offscreen "$build/bench/lookups/bench_pesquisaglobal5" talvo_bench "$order" "$runs"
done
