#!/usr/bin/env bash
# The test command: set-up, build, then the whole suite twice, once in UTC and
# once in Brazil's time zone. Each run has a throwaway PostgreSQL started in
# the same zone (a server in the same office) with the stand-in host schema
# as template, and runs every test binary under ctest (offscreen Qt, the
# project's own fonts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

source "$root/scripts/pgcluster.sh"

run_in_zone() {
    local zone=$1
    shift
    (
        export TZ=$zone
        pg_cluster_throwaway
        pg_cluster_load talvo_template "$root"/hostdb/schema/*.sql
        export TALVO_TEMPLATE_DB=talvo_template TALVO_SOURCE_DIR=$root QT_QPA_PLATFORM=offscreen
        export FONTCONFIG_FILE=$root/tests/fonts.conf
        echo "=== TZ=$zone"
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
    )
}

status=0
for zone in UTC America/Sao_Paulo; do
    run_in_zone "$zone" "$@" || status=1
done
exit $status
