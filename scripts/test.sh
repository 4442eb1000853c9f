#!/usr/bin/env bash
# The test command: set-up, build, a throwaway PostgreSQL with the stand-in
# host schema as template, every test binary under ctest (offscreen Qt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_template "$root"/hostdb/schema/*.sql
export TALVO_TEMPLATE_DB=talvo_template TALVO_SOURCE_DIR=$root QT_QPA_PLATFORM=offscreen

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
exit $status
