#!/usr/bin/env bash
# Clean build of the synthetic binding (1,000 types of 15 elements, see
# synthetic_binding.cpp): generated lines, wall and CPU time of the whole
# binding, then CPU time and peak memory of each translation unit compiled
# alone. Usage: bench/bindgen/run.sh [build dir]; the job count of both builds
# is CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --build "$build" --target talvo-bindgen bench_bindgen_synthetic -j "$jobs" >/dev/null
gen="$build/bench/bindgen/generated/synthetic/bindings"
rm -rf "$gen" "$build/bench/bindgen/CMakeFiles/binding_synthetic.dir"
export CCACHE_DISABLE=1
/usr/bin/time -f "clean build of binding_synthetic, -j$jobs: %e s wall, %U s CPU" \
    cmake --build "$build" --target binding_synthetic -j "$jobs" >/dev/null
echo "generated: $(cat "$gen"/synthetic.h "$gen"/synthetic/* | wc -l) lines in $(ls "$gen"/synthetic | wc -l) files," \
     "largest $(wc -l "$gen"/synthetic/* | sort -n | tail -2 | head -1)"
cd "$build"
ninja -t commands binding_synthetic | grep -E -- '-c [^ ]*/synthetic/[^ ]*\.cpp$' | while read -r cmd; do
    src=${cmd##* }
    /usr/bin/time -f "$(basename "$src"): %U s CPU, %M kB" bash -c "${cmd/ccache /}" 2>&1 | tail -1
done
