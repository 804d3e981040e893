#!/usr/bin/env bash
# Measures the skill levels on one Elo scale (default personality): every level 1 to 9 against
# the level above it (a chain: a level far below would lose every game and say nothing), level
# 10 and some lower levels against Debian engines, then tools/rating_scale over all the games
# (these and any PGN given), level 10 the anchor.
#
#   [BASE=10] [INC=0.1] [LEVEL_GAMES=24] [ENGINE_GAMES=24] [CONCURRENCY=8]
#   [ENGINES="fairymax sjeng stockfish:0 stockfish:3"] [LOW_LEVELS="1 4 7"] [BUILD=build]
#   bash scripts/tune_skill.sh [SUMMARY [EXTRA.pgn...]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD:-$root/build}" && pwd)
runs=${RUNS:-/work/tuning-runs}
summary=${1:-$root/tools/results/skill-10s.txt}
shift $(($# > 0 ? 1 : 0))
export BASE=${BASE:-10} INC=${INC:-0.1} CONCURRENCY=${CONCURRENCY:-8}
per=$root/data/default.per
pgns=()
for level in 1 2 3 4 5 6 7 8 9; do
    above=$((level + 1))
    GAMES=${LEVEL_GAMES:-24} bash "$root/scripts/tune_match.sh" "skill-$level-vs-$above" "tarsier:$level:$per" \
        "tarsier:$above:$per" "$summary" >/dev/null
    pgns+=("$runs/skill-$level-vs-$above.pgn")
done
for engine in ${ENGINES:-fairymax sjeng stockfish:0 stockfish:3}; do
    for level in 10 ${LOW_LEVELS:-1 4 7}; do
        name=skill-$level-vs-${engine/:/}
        GAMES=${ENGINE_GAMES:-24} bash "$root/scripts/tune_match.sh" "$name" "tarsier:$level:$per" "$engine" \
            "$summary" >/dev/null
        pgns+=("$runs/$name.pgn")
    done
done
"$build/tools/rating_scale" --anchor tarsier-skill10 "${pgns[@]}" "$@" | tee -a "$summary"
