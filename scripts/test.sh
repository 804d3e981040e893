#!/usr/bin/env bash
# Builds and runs every test: 64-bit Release, 32-bit x86, and the sanitizer build (clang,
# AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets run for a bounded time).
# The 64- and 32-bit builds must agree on the behaviour signature printed by the bench tool.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Two cores is what the machines this runs on are sized for, whatever nproc reports.
jobs=2
bash "$root/scripts/deps.sh" test || exit 1

status=0
summary=()

# The folders of src/ include only folders on lower layers.
echo "=== include graph"
if bash "$root/scripts/include_graph.sh"; then
    summary+=("include graph: no cycle, no upward include")
else
    summary+=("include graph: FAILED"); status=1
fi

# Every C++ source as .clang-format writes it; skipped with a notice without clang-format.
echo "=== format"
format_report=$(bash "$root/scripts/check_format.sh") || status=1
tail -n 40 <<<"$format_report"
summary+=("$(tail -n 1 <<<"$format_report")")

# ctest counts a skipped test among the passed ones; say how many were skipped and why, from
# the message gtest prints under "Skipped" in each test's output in ctest's full log.
skipped_note() {
    local dir=$1 count reasons
    count=$(grep -c '\*\*\*Skipped' "$dir.ctest.log")
    [ "$count" -gt 0 ] || return 0
    reasons=$(awk '/: Skipped$/ { getline; print }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null |
              sed -E 's/;? *test skipped\.?$//; s/^$/no reason given/' | sort | uniq -c |
              sed -E 's/^ *([0-9]+) /\1 × /' | paste -sd '|' - | sed 's/|/; /g')
    echo "; $count skipped (${reasons:-no reason found in the log})"
}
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
    summary+=("$name: ${line:-no test summary}$(skipped_note "$dir")")
    grep -q '100% tests passed' "$dir.ctest.log" || status=1
}

mkdir -p "$root/build-test"
run_build release64 -DCMAKE_BUILD_TYPE=Release
run_build x86-32 -DCMAKE_BUILD_TYPE=Release -DTARSIER_M32=ON
run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DTARSIER_SANITIZE=ON -DTARSIER_FUZZ=ON \
          -DCMAKE_CXX_COMPILER=clang++ -DTARSIER_BENCH=OFF

# The same search, node for node, in both builds.
echo "=== search signature: 64-bit against 32-bit"
sig64="$root/build-test/release64/bench/search_signature"
sig32="$root/build-test/x86-32/bench/search_signature"
if [ -x "$sig64" ] && [ -x "$sig32" ] && "$sig64" >"$root/build-test/signature64.txt" 2>/dev/null &&
   "$sig32" >"$root/build-test/signature32.txt" 2>/dev/null &&
   cmp -s "$root/build-test/signature64.txt" "$root/build-test/signature32.txt"; then
    summary+=("signature: equal in both builds ($(tail -n 1 "$root/build-test/signature64.txt"))")
else
    diff "$root/build-test/signature64.txt" "$root/build-test/signature32.txt" 2>/dev/null | head -n 20
    summary+=("signature: DIFFERS or missing")
    status=1
fi

echo
echo "=== summary"
for line in "${summary[@]}"; do echo "$line"; done
[ $status -eq 0 ] && echo "ALL TEST BUILDS PASSED" || echo "SOME TEST BUILDS FAILED"
exit $status
