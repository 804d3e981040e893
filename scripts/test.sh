#!/usr/bin/env bash
# Builds and runs every test: 64-bit Release, 32-bit x86, and the sanitizer build (clang,
# AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets run for a bounded time),
# each from its preset of CMakePresets.json (release, x86-32, sanitize) in build-test/; then the
# threaded tests under ThreadSanitizer (preset tsan).
# The 64- and 32-bit builds must agree on the behaviour signature printed by the bench tool.
#
#   JOBS=N bash scripts/test.sh    # N compile and test jobs at once, 2 by default
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
# Two jobs unless JOBS says otherwise: two cores is what the machines this runs on are sized
# for, whatever nproc reports (it counts the processors the process may use, not the share of
# them a container is given), and the timed tests allow for every core busy, not for many
# times more jobs than cores.
jobs=${JOBS:-2}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "test.sh: JOBS must be a positive number of jobs, not '$jobs'" >&2
    exit 2
fi
bash "$root/scripts/deps.sh" test || exit 1

# One line for each check; the last line names every failure.
summary=()
failures=()
failed() {
    summary+=("$1")
    failures+=("$1")
}
declare -A built  # the builds that compiled in this run

# The folders of src/ include only folders on lower layers.
echo "=== include graph"
if bash "$root/scripts/include_graph.sh"; then
    summary+=("include graph: no cycle, no upward include")
else
    failed "include graph: FAILED"
fi

# Every C++ source as .clang-format writes it; skipped with a notice without clang-format 14.
echo "=== format"
format_status=0
format_report=$(bash "$root/scripts/check_format.sh") || format_status=1
tail -n 40 <<<"$format_report"
if [ $format_status -eq 0 ]; then
    summary+=("$(tail -n 1 <<<"$format_report")")
else
    failed "$(tail -n 1 <<<"$format_report")"
fi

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
# A build of the preset, in build-test/<name> (the folder the logs and the README name).
run_build() {
    local name=$1 preset=$2
    local dir="$root/build-test/$name"
    echo "=== $name: configure (preset $preset) and build"
    if ! cmake --preset "$preset" -B "$dir" >"$dir.configure.log" 2>&1; then
        cat "$dir.configure.log"; failed "$name: configure FAILED"; return
    fi
    if ! cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1; then
        tail -n 60 "$dir.build.log"; failed "$name: build FAILED"; return
    fi
    built[$name]=1
    echo "=== $name: ctest"
    if (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 900 | tee "$dir.ctest.log" | tail -n 25); then
        :
    fi
    local line
    line=$(grep -E 'tests passed' "$dir.ctest.log" | tail -n 1)
    summary+=("$name: ${line:-no test summary}$(skipped_note "$dir")")
    grep -q '100% tests passed' "$dir.ctest.log" || failures+=("$name: tests FAILED")
}

mkdir -p "$root/build-test"
run_build release64 release
run_build x86-32 x86-32
run_build sanitize sanitize

# The threaded tests (those named Threaded) under ThreadSanitizer: only the engine and the test
# binary are built, and no other test runs there.
echo "=== tsan: configure (preset tsan), build and the threaded tests"
tsan_dir="$root/build-test/tsan"
if ! cmake --preset tsan -B "$tsan_dir" >"$tsan_dir.configure.log" 2>&1; then
    cat "$tsan_dir.configure.log"; failed "tsan: configure FAILED"
elif ! cmake --build "$tsan_dir" -j"$jobs" --target tarsier tarsier_tests >"$tsan_dir.build.log" 2>&1; then
    tail -n 60 "$tsan_dir.build.log"; failed "tsan: build FAILED"
elif TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        "$tsan_dir/tests/tarsier_tests" --gtest_filter='*Threaded*' >"$tsan_dir.test.log" 2>&1 &&
        ! grep -q "ThreadSanitizer" "$tsan_dir.test.log"; then
    passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' "$tsan_dir.test.log" | tail -n 1)
    summary+=("tsan: ${passed:-no} threaded tests passed, no race reported")
else
    grep -A 30 -m 3 -E "ThreadSanitizer|FAILED" "$tsan_dir.test.log" | head -n 80
    failed "tsan: threaded tests FAILED"
fi

# The same search, node for node, in both builds. A build that failed may have left the
# signature program of an earlier run behind: only the programs just built are compared.
echo "=== search signature: 64-bit against 32-bit"
sig64="$root/build-test/release64/bench/search_signature"
sig32="$root/build-test/x86-32/bench/search_signature"
out64="$root/build-test/signature64.txt"
out32="$root/build-test/signature32.txt"
rm -f "$out64" "$out32" "$out64.err" "$out32.err"
if [ -z "${built[release64]:-}" ] || [ -z "${built[x86-32]:-}" ]; then
    unbuilt=()
    for name in release64 x86-32; do [ -n "${built[$name]:-}" ] || unbuilt+=("$name"); done
    failed "signature: not compared, no ${unbuilt[*]} build: FAILED"
elif ! "$sig64" >"$out64" 2>"$out64.err" || ! "$sig32" >"$out32" 2>"$out32.err"; then
    tail -n 5 "$out64.err" "$out32.err" 2>/dev/null
    failed "signature: a signature program FAILED"
elif ! cmp -s "$out64" "$out32"; then
    diff "$out64" "$out32" | head -n 20
    failed "signature: DIFFERS between the builds: FAILED"
else
    summary+=("signature: equal in both builds ($(tail -n 1 "$out64"))")
fi

echo
echo "=== summary"
for line in "${summary[@]}"; do echo "$line"; done
if [ ${#failures[@]} -eq 0 ]; then
    echo "ALL TEST BUILDS PASSED"
    exit 0
fi
printf 'SOME TEST BUILDS FAILED: %s\n' "$(printf '%s; ' "${failures[@]}" | sed 's/; $//')"
exit 1
