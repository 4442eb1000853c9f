#!/usr/bin/env bash
# The main command: build, a throwaway PostgreSQL with the demo data, the host
# program loading the library against it. Extra arguments go to the host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo "$root"/hostdb/schema/*.sql
pg_cluster_load_demo talvo "${DEMO_SCALE:-1}"

# The host is a desktop program: without a display it runs on a virtual one.
run=()
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ] || run=(xvfb-run -a)
"${run[@]}" "$build/host/talvo-host" --dbname talvo --library "$build/plugin/libtalvolib.so" "$@"
