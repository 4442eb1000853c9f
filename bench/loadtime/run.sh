#!/usr/bin/env bash
# What the library costs the host's process: the host's life cycle without a
# form (connect, load, hand-over, LibExit, unload) with and without the
# library, RUNS times each in turn, with the ratio, median and spread; then
# the steps. Usage: bench/loadtime/run.sh [RUNS] (build dir: $BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh" >/dev/null
cmake --build "$build" --target bench_loadtime >/dev/null
source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_bench "$root"/hostdb/schema/*.sql
PGDATABASE=talvo_bench QT_QPA_PLATFORM=offscreen "$build/bench/loadtime/bench_loadtime" "${1:-30}" \
    "$build/bench/loadtime/loadtime_host" "$build/plugin/libtalvolib.so"
