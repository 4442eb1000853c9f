#!/usr/bin/env bash
# The screenshot tool on the demo: the pictures it counts are the files it
# writes, and a picture of a menu shows the menu.
#   shots.sh TOOL SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tool=$1 source=$2 out=$3
db="shots_$$"
rm -rf "$out"
mkdir -p "$out"
psql -X -q -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE \"${TALVO_TEMPLATE_DB:-talvo_template}\"" >/dev/null
trap 'psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
source "$source/scripts/pgcluster.sh"
pg_cluster_load_demo "$db" 1

PGDATABASE=$db LC_ALL=C.UTF-8 "$tool" "$out" error_dialog dirf_correction dirf_checking_report >"$out/log.txt" 2>&1
cat "$out/log.txt"
counted=$(sed -n 's/^\([0-9]*\) pictures in .*/\1/p' "$out/log.txt")
written=$(find "$out" -name '*.png' | wc -l)
[ "$counted" -eq "$written" ] || { echo "counted $counted pictures, wrote $written"; exit 1; }
[ -e "$out/dirf_correction_tab.png" ] && [ -e "$out/dirf_checking_report.png" ] && [ ! -e "$out/dirf_form.png" ]
if cmp -s "$out/error_dialog.png" "$out/error_dialog_menu.png"; then
    echo "the picture of the menu is the dialog without it"; exit 1
fi
