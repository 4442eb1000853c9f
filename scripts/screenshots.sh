#!/usr/bin/env bash
# Shows the library's forms with demo rows and writes a PNG of each:
#   scripts/screenshots.sh [FOLDER] [SHOT...]
# FOLDER defaults to build/screenshots; SHOT names one entry of the table in
# tools/screenshots/shots.cpp (all of them without). The process runs under
# the C locale, so the pictures show the library's own formats. Qt's
# offscreen platform is used unless QT_QPA_PLATFORM says otherwise
# (QT_QPA_PLATFORM=xcb runs it on a virtual display through xvfb-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}
[ $# -gt 0 ] && shift

"$root/scripts/build.sh"

source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo "$root"/hostdb/schema/*.sql
pg_cluster_load_demo talvo 1
export PGDATABASE=talvo LC_ALL=C.UTF-8 LANG=C.UTF-8 FONTCONFIG_FILE=$root/tests/fonts.conf

run=()
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$QT_QPA_PLATFORM" = xcb ] && [ -z "${DISPLAY:-}" ] && run=(xvfb-run -a)
"${run[@]}" "$build/tools/screenshots/talvo-screenshots" "$out" "$@"
