#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer with the sanitizers:
#   fuzz/run.sh TARGET [SECONDS] [libFuzzer options...]
# TARGET is translator, recordwriter, bindingparser or columnmap. Builds with
# clang into build-fuzz/ (or $FUZZ_BUILD_DIR), starts a throwaway PostgreSQL
# with the stand-in schema (the record writer reads its rows from it) and
# fuzzes for SECONDS (300 by default) from the seeds in fuzz/corpus/TARGET.
# New inputs go to build-fuzz/fuzz/corpus-TARGET; a finding is written to
# build-fuzz/fuzz/ and its path printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh translator|recordwriter|bindingparser|columnmap [SECONDS] [libFuzzer options]}
seconds=${2:-300}
shift $(( $# < 2 ? $# : 2 ))
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

"$root/scripts/setup.sh"
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
# Warnings stay warnings: clang reads some the build's compiler does not.
[ -f "$build/build.ninja" ] || CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DTALVO_FUZZ=ON -DTALVO_WARNINGS_AS_ERRORS=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" --target "fuzz_$target"

source "$root/scripts/pgcluster.sh"
pg_cluster_throwaway
pg_cluster_load talvo_fuzz "$root"/hostdb/schema/*.sql
export TALVO_FUZZ_DB=talvo_fuzz QT_QPA_PLATFORM=offscreen

work="$build/fuzz/corpus-$target"
mkdir -p "$work"
cd "$build/fuzz"
"./fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$@" \
    "$work" "$root/fuzz/corpus/$target"
