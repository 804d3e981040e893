#!/usr/bin/env bash
# One match of tarsier with a candidate personality against tarsier with a reference one, or
# against a Debian engine, through the front-end match program (concurrent games, openings
# played with both colours, PGN and a summary out, optional SPRT).
#
#   [BASE=10] [INC=0.1] [GAMES=200] [CONCURRENCY=7] [OPENINGS=tools/openings.txt]
#   [SPRT="0 10 0.05 0.05"] [ADJUDICATE="--resign 4 700 --draw 40 10 5"] [RUNS=/work/tuning-runs]
#   [BUILD=build] [CFG1="THREADS 4"] [CFG2=...] (lines added to a tarsier slot's tarsier.cfg)
#   bash scripts/tune_match.sh NAME CANDIDATE.per REFERENCE.per|ENGINE [SUMMARY]
#
# ENGINE is one of fairymax, sjeng, phalanx (XBoard), gnuchess, stockfish, toga2 (UCI), or
# stockfish:LEVEL for stockfish at that skill level; tarsier may also be given as
# tarsier:SKILL:FILE.per for a skill level. The log and the PGN go to RUNS/NAME.log and
# RUNS/NAME.pgn; the summary line is appended to SUMMARY (default RUNS/summaries.txt).
# Adjudication acts only when both engines report scores (UCI): tarsier self-play and games
# against gnuchess, stockfish and toga2. gnuchess is driven over UCI: its XBoard mode holds its
# output back in a full buffer when it writes to a pipe, so its moves arrive late or never.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD:-$root/build}" && pwd)
runs=${RUNS:-/work/tuning-runs}
name=$1 candidate=$2 reference=$3
summary=${4:-$runs/summaries.txt}
mkdir -p "$runs"
match=$build/tools/frontend_match
[ -x "$match" ] || { echo "build the tools in $build first" >&2; exit 1; }

# A working folder holding the configuration and the personality as default.per. The games
# start from the openings with no book: the configuration names one that is nowhere, or the
# engine run from its build folder would take the shipped one.
tarsierDir() {  # PERSONALITY SLOT [SKILL]; CFG1 / CFG2 hold lines added to that slot's tarsier.cfg
    local d=$runs/work/$name-$2-$(basename "$1" .per)
    mkdir -p "$d"
    cp "$root/data/tarsier.cfg" "$d/tarsier.cfg"
    printf 'OPBOOK no-book.dat\n' >>"$d/tarsier.cfg"
    cp "$1" "$d/default.per"
    if [ -n "${3:-}" ]; then printf 'WSKILL %s\nBSKILL %s\n' "$3" "$3" >>"$d/tarsier.cfg"; fi
    local extra=CFG$2
    if [ -n "${!extra:-}" ]; then printf '%s\n' "${!extra}" >>"$d/tarsier.cfg"; fi
    echo "$d"
}
program() { command -v "$1" 2>/dev/null || echo "/usr/games/$1"; }
player() {  # SLOT SPEC  -> the frontend_match arguments of that player
    local slot=$1 spec=$2
    case "$spec" in
    tarsier:*:*)
        local skill=${spec#tarsier:} file=${spec##*:}
        skill=${skill%%:*}
        echo "--name$slot tarsier-skill$skill --$( [ "$slot" = 1 ] && echo first || echo second) uci $(tarsierDir "$file" "$slot" "$skill") $build/tarsier --" ;;
    *.per) echo "--name$slot $(basename "$spec" .per) --$( [ "$slot" = 1 ] && echo first || echo second) uci $(tarsierDir "$spec" "$slot") $build/tarsier --" ;;
    stockfish*)
        local level=${spec#stockfish}
        level=${level#:}
        local d=$runs/work/$name-$slot-stockfish; mkdir -p "$d"
        echo "--name$slot stockfish${level:+-$level} --$( [ "$slot" = 1 ] && echo first || echo second) uci $d $(program stockfish) -- --option$slot Skill_Level=${level:-0} --option$slot Threads=1 --option$slot Hash=16" ;;
    toga2)
        local d=$runs/work/$name-$slot-toga2; mkdir -p "$d"
        echo "--name$slot toga2 --$( [ "$slot" = 1 ] && echo first || echo second) uci $d $(program toga2) -- --option$slot Hash=16" ;;
    gnuchess)
        local d=$runs/work/$name-$slot-gnuchess; mkdir -p "$d"
        echo "--name$slot gnuchess --$( [ "$slot" = 1 ] && echo first || echo second) uci $d $(program gnuchess) -u --" ;;
    fairymax|sjeng|phalanx)
        local d=$runs/work/$name-$slot-$spec; mkdir -p "$d"
        echo "--name$slot $spec --$( [ "$slot" = 1 ] && echo first || echo second) xboard $d $(program "$spec") --" ;;
    *) echo "unknown player $spec" >&2; exit 2 ;;
    esac
}
first=$(player 1 "$candidate") || exit 2
second=$(player 2 "$reference") || exit 2
sprt=()
[ -n "${SPRT:-}" ] && sprt=(--sprt $SPRT)
# Option names with spaces are written with '_' above and restored here.
args=($first $second)
for i in "${!args[@]}"; do args[$i]=${args[$i]//Skill_Level/Skill Level}; done
"$match" --games "${GAMES:-200}" --base "${BASE:-10}" --inc "${INC:-0.1}" --concurrency "${CONCURRENCY:-7}" \
    --openings "${OPENINGS:-$root/tools/openings.txt}" --log "$runs/$name.log" --pgn "$runs/$name.pgn" \
    ${ADJUDICATE---resign 4 700 --draw 40 10 5} "${sprt[@]}" "${args[@]}"
status=$?
echo "$name: $(tail -n 1 "$runs/$name.log")" | tee -a "$summary"
exit $status
