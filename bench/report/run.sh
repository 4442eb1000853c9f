#!/usr/bin/env bash
# Times the band report engine writing ROWS rows to PDF next to plain
# QPainter drawing the same pages into QPdfWriter, RUNS times each, side by
# side, with each side's peak memory:
#   bench/report/run.sh [ROWS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"
QT_QPA_PLATFORM=offscreen "$build/bench/report/bench_report" "${1:-10000}" "${2:-9}"
