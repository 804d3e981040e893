#!/usr/bin/env bash
# Screens search parameters by match play: for each candidate line of CANDIDATES (a name, then
# NAME=VALUE changes to the base personality, or a personality file and changes to it), writes the candidate personality with
# tools/set_personality and plays it against the base with scripts/tune_match.sh. The summary
# lines go to SUMMARY.
#
#   [BASE=5] [INC=0.05] [GAMES=200] [CONCURRENCY=8] [SPRT=...] [RUNS=/work/tuning-runs]
#   bash scripts/tune_screen.sh BASE.per CANDIDATES SUMMARY
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD:-$root/build}" && pwd)
runs=${RUNS:-/work/tuning-runs}
base=$1 candidates=$2 summary=$3
export BASE=${BASE:-5} INC=${INC:-0.05} GAMES=${GAMES:-200} CONCURRENCY=${CONCURRENCY:-8}
mkdir -p "$runs/candidates"
while read -r name changes; do
    case "$name" in ''|'#'*) continue ;; esac
    per=$runs/candidates/$name.per
    from=$base
    case "$changes" in *.per|*.per\ *) from=${changes%% *}; changes=${changes#"$from"} ;; esac
    # shellcheck disable=SC2086
    "$build/tools/set_personality" --base "$from" --out "$per" $changes || continue
    echo "# $name: $changes" >>"$summary"
    bash "$root/scripts/tune_match.sh" "screen-$name" "$per" "$base" "$summary" >/dev/null
done <"$candidates"
