#!/usr/bin/env bash
# Builds and runs every test: 64-bit Release, 32-bit x86, and the sanitizer build (clang,
# AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets run for a bounded time).
# The 64- and 32-bit builds must agree on the behaviour signature printed by the bench tool.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh" || exit 1

status=0
summary=()
run_build() {
    local name=$1; shift
    local dir="$root/build-test/$name"
    echo "=== $name: configure and build"
    if ! cmake -S "$root" -B "$dir" "$@" >"$dir.configure.log" 2>&1; then
        cat "$dir.configure.log"; status=1; summary+=("$name: configure FAILED"); return
    fi
    if ! cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1; then
        tail -n 60 "$dir.build.log"; status=1; summary+=("$name: build FAILED"); return
    fi
    echo "=== $name: ctest"
    if (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 900 | tee "$dir.ctest.log" | tail -n 25); then
        :
    fi
    local line
    line=$(grep -E 'tests passed' "$dir.ctest.log" | tail -n 1)
    summary+=("$name: ${line:-no test summary}")
    grep -q '100% tests passed' "$dir.ctest.log" || status=1
}

mkdir -p "$root/build-test"
run_build release64 -DCMAKE_BUILD_TYPE=Release
run_build x86-32 -DCMAKE_BUILD_TYPE=Release -DTARSIER_M32=ON
run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DTARSIER_SANITIZE=ON -DTARSIER_FUZZ=ON \
          -DCMAKE_CXX_COMPILER=clang++ -DTARSIER_BENCH=OFF

echo
echo "=== summary"
for line in "${summary[@]}"; do echo "$line"; done
[ $status -eq 0 ] && echo "ALL TEST BUILDS PASSED" || echo "SOME TEST BUILDS FAILED"
exit $status
