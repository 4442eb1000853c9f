#!/usr/bin/env bash
# Times a DIRF generation over the demo data at a scale:
#   bench/dirf/run.sh [SCALE] [YEAR]
# Builds, starts a throwaway PostgreSQL, loads the schema and the demo data
# with the psql variable scale, then runs bench_geraarquivodirf.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
scale=${1:-1}
year=${2:-2025}

"$root/scripts/build.sh"
source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_bench "$root"/hostdb/schema/*.sql
pg_cluster_load_demo talvo_bench "$scale"
psql -X -q -d talvo_bench -c "ANALYZE" >/dev/null
echo "scale $scale, calendar year $year:"
QT_QPA_PLATFORM=offscreen "$build/bench/dirf/bench_geraarquivodirf" talvo_bench "$year" "$PG_CLUSTER_DIR/DIRF.txt"
