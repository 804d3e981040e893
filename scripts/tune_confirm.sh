#!/usr/bin/env bash
# The confirming matches of a tuned personality at 10 s + 0.1 s: self-play against the default
# personality, then both personalities against each Debian engine named, with the same
# openings and the same number of games (the two matches of an engine run side by side).
# Summaries go to SUMMARY (default tools/results/confirm-10s.txt).
#
#   [SELF_GAMES=1000] [GAMES=100] [CONCURRENCY=8] [ENGINES="sjeng phalanx gnuchess"]
#   [PARTS="self engines"] bash scripts/tune_confirm.sh [TUNED.per [DEFAULT.per [SUMMARY]]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tuned=${1:-$root/data/tuned.per}
default=${2:-$root/data/default.per}
summary=${3:-$root/tools/results/confirm-10s.txt}
export BASE=10 INC=0.1
concurrency=${CONCURRENCY:-8}
for part in ${PARTS:-self engines}; do
    case $part in
    self)
        GAMES=${SELF_GAMES:-1000} CONCURRENCY=$concurrency \
            bash "$root/scripts/tune_match.sh" confirm-self "$tuned" "$default" "$summary" ;;
    engines)
        for engine in ${ENGINES:-sjeng phalanx gnuchess}; do
            half=$(( (concurrency + 1) / 2 ))
            GAMES=${GAMES:-100} CONCURRENCY=$half \
                bash "$root/scripts/tune_match.sh" "confirm-tuned-$engine" "$tuned" "$engine" "$summary" &
            GAMES=${GAMES:-100} CONCURRENCY=$half \
                bash "$root/scripts/tune_match.sh" "confirm-default-$engine" "$default" "$engine" "$summary" &
            wait
        done ;;
    esac
done
