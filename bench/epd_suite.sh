#!/usr/bin/env bash
# Runs a whole EPD suite from the command line at a fixed time per position and prints the
# score. Strength is measured here, never in the tests.
#   bash bench/epd_suite.sh [suite.epd] [seconds per position] [engine binary]
# Defaults: the WAC suite of the shared data folder, 1 second, build/tarsier.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=${1:-$root/../shared/data/epd/wac.epd}
seconds=${2:-1}
engine=${3:-$root/build/tarsier}
[ -f "$suite" ] || { echo "no suite at $suite" >&2; exit 1; }
[ -x "$engine" ] || { echo "no engine at $engine (build it first)" >&2; exit 1; }
suite=$(cd "$(dirname "$suite")" && pwd)/$(basename "$suite")
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# From the data folder, so the shipped configuration and personality are used.
(cd "$root/data" && "$engine" "epdtest=$suite" "st$seconds" </dev/null >"$log")
echo "$(basename "$suite") at ${seconds} s per position:"
grep -E '^(Correct : |Average Time To Solution)' "$log" | tail -n 2
