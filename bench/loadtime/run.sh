#!/usr/bin/env bash
# Median load-and-unload time of the library and of the ICargas registration
# alone. Usage: bench/loadtime/run.sh [runs] (build dir: $BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target bench_loadtime >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/loadtime/bench_loadtime" "${1:-30}"
