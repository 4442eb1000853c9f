#!/usr/bin/env bash
# The main command: build, a throwaway PostgreSQL with the demo data, the host
# program loading the library against it. Extra arguments go to the host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

source "$root/scripts/pgcluster.sh"
pgdir=$(mktemp -d /tmp/talvo-demo.XXXXXX)
trap 'pg_cluster_stop "$pgdir"' EXIT
pg_cluster_start "$pgdir"
pg_cluster_load talvo "$root"/hostdb/schema/*.sql
for f in "$root"/hostdb/demo/*.sql; do
    psql -X -q -v ON_ERROR_STOP=1 -v scale="${DEMO_SCALE:-1}" -d talvo -f "$f" >/dev/null
done

# The host is a desktop program: without a display it runs on a virtual one.
run=()
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ] || run=(xvfb-run -a)
"${run[@]}" "$build/host/talvo-host" --dbname talvo --library "$build/plugin/libtalvolib.so" "$@"
