#!/usr/bin/env bash
# Times one-row statements through db::Query against plain QSqlQuery:
#   bench/db/run.sh [COUNT] [ROUNDS]
# Builds, starts a throwaway PostgreSQL with the stand-in host schema, runs
# bench_query.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"
source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_bench "$root"/hostdb/schema/*.sql
"$build/bench/db/bench_query" talvo_bench "${1:-1000}" "${2:-15}"
