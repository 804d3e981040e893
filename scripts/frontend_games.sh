#!/usr/bin/env bash
# Front-end runs too long for the test suite (about half an hour with the defaults):
#  1. tarsier over XBoard against Debian's fairymax, and over UCI against Debian's stockfish at
#     its lowest skill (both pondering), through the scripted front-end (scripts/frontend_match.cpp), alternating
#     colours, every move judged legal and every clock kept;
#  2. tarsier's UCI side driven by a real UCI client: polyglot, itself driven over XBoard;
#  3. xboard under xvfb-run (its default protocol, 2) running tarsier against fairymax, with a
#     screenshot;
# A part whose package is missing is reported as skipped. Logs go to BUILD/frontend-runs.
#
#   GAMES=50 BASE=10 INC=0.1 POLYGLOT_GAMES=10 bash scripts/frontend_games.sh [BUILD]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
games=${GAMES:-50}
base=${BASE:-10}
inc=${INC:-0.1}
polyglotGames=${POLYGLOT_GAMES:-10}
out=$build/frontend-runs
mkdir -p "$out"
if [ ! -x "$build/tarsier" ] || [ ! -f "$build/libtarsier_core.a" ]; then
    echo "build tarsier in $build first" >&2
    exit 1
fi
arch=$(grep -q 'TARSIER_M32:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && echo -m32)
g++ $arch -std=c++17 -O2 -Wall -Wextra -Wshadow -Werror -I "$root/src" -I "$root/tests" -I "$root/tools" \
    "$root/scripts/frontend_match.cpp" "$build/libtarsier_core.a" -no-pie -o "$out/frontend_match" || exit 1

program() { command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }; }
workdir() {
    local d
    d=$(mktemp -d /tmp/tarsier-run-XXXXXX)
    cp "$root"/data/* "$d"/
    echo "$d"
}
skip() { echo "SKIPPED: $1 is not installed (apt-get install $1)"; }

status=0
pids=()
names=()
match() {
    local name=$1
    shift
    "$out/frontend_match" --log "$out/$name.log" "$@" &
    pids+=($!)
    names+=("$name")
}

fairymax=$(program fairymax)
stockfish=$(program stockfish)
polyglot=$(program polyglot)
if [ -n "$fairymax" ]; then
    match fairymax --games "$games" --base "$base" --inc "$inc" \
        --first xboard "$(workdir)" "$build/tarsier" -- --second xboard "$(workdir)" "$fairymax" --
else
    skip fairymax
fi
if [ -n "$stockfish" ]; then
    match stockfish --games "$games" --base "$base" --inc "$inc" \
        --first uci "$(workdir)" "$build/tarsier" -- --second uci "$(workdir)" "$stockfish" -- \
        --option2 "Skill Level=0" --option2 "Threads=1" --option2 "Hash=16" \
        --ponder --option1 "Ponder=true" --option2 "Ponder=true"
else
    skip stockfish
fi
if [ -n "$polyglot" ] && [ -n "$fairymax" ]; then
    pg=$(workdir)
    match polyglot --games "$polyglotGames" --base "$base" --inc "$inc" \
        --first xboard "$pg" "$polyglot" -noini -ec "$build/tarsier" -ed "$pg" -log true \
        -lf "$out/polyglot-dialogue.log" -- --second xboard "$(workdir)" "$fairymax" --
else
    [ -n "$polyglot" ] || skip polyglot
fi
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    echo "${names[$i]}: $(tail -n 1 "$out/${names[$i]}.log")"
done

# xboard itself, with its default protocol (2): XBOARD_GAMES games (default 20) tarsier against
# fairymax, in XBOARD_RUNS xboard processes side by side, each with its debug log; a screenshot
# of the first. The start-up stall is the time from protover to the engine's feature line.
xboard=$(program xboard)
if [ -n "$xboard" ] && command -v xvfb-run >/dev/null && [ -n "$fairymax" ]; then
    xbGames=${XBOARD_GAMES:-20}
    xbRuns=${XBOARD_RUNS:-4}
    xbPids=()
    for r in $(seq 1 "$xbRuns"); do
        n=$(( xbGames / xbRuns + (r <= xbGames % xbRuns ? 1 : 0) ))
        [ "$n" -gt 0 ] || continue
        xb=$(workdir)
        rm -f "$out/xboard-$r.pgn" "$out/xboard-$r-debug.log" "$out/xboard.png"
        shot=""
        [ "$r" -eq 1 ] && shot="sleep 15; if command -v import >/dev/null; then import -window root '$out/xboard.png'; fi;"
        (cd "$xb" && timeout 1200 xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
            '$xboard' -fcp '$build/tarsier' -fd '$xb' -fn Tarsier \
                -scp '$fairymax' -sd '$xb' -matchMode true -matchGames $n -tc 0:15 -inc 0.1 \
                -saveGameFile '$out/xboard-$r.pgn' -debugMode true -nameOfDebugFile '$out/xboard-$r-debug.log' \
                -autoCallFlag true -popupExitMessage false -xexit -size medium &
            $shot
            wait") >"$out/xboard-$r.out" 2>&1 &
        xbPids+=($!)
    done
    for p in "${xbPids[@]}"; do wait "$p"; done
    pgns=$(ls "$out"/xboard-*.pgn 2>/dev/null)
    logs=$(ls "$out"/xboard-*-debug.log 2>/dev/null)
    echo "xboard: games saved: $(cat $pgns 2>/dev/null | grep -c '^\[Result') of $xbGames;" \
         "tarsier's results: $(cat $pgns 2>/dev/null | awk '/^\[White /{w=$2} /^\[Result /{r=$2; gsub(/[]"]/,"",r); print (w ~ /Tarsier/ ? "W:" : "B:") r}' | sort | uniq -c | tr '\n' ' ')"
    for l in $logs; do
        awk '/>first : xboard/{t=$1} /<first : feature/{print "xboard: start-up stall (protover to features):", $1-t, "ms"; exit}' "$l"
    done
    # Either side's complaint: tarsier refusing xboard's move or command, or xboard tarsier's move.
    illegal=$(cat $logs 2>/dev/null | grep -ci "illegal move\|<first : error")
    forfeits=$(cat $pgns 2>/dev/null | grep -ci "on time\|forfeit")
    echo "xboard: illegal-move reports (either side) or errors from tarsier: ${illegal:-0}; time forfeits: ${forfeits:-0};" \
         "screenshot: $out/xboard.png"
    [ "${illegal:-0}" -eq 0 ] && [ "${forfeits:-0}" -eq 0 ] || status=1
else
    [ -n "$xboard" ] || skip xboard
    command -v xvfb-run >/dev/null || skip xvfb
fi

# xboard with a person at the board (keys typed by xdotool): two moves each, Retract Move
# (ctrl-x, which sends remove), then two more; the engine's replies must fit xboard's board.
if [ -n "$xboard" ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    hb=$(workdir)
    rm -f "$out/xboard-retract.log" "$out/xboard-retract.png"
    cat >"$hb/drive.sh" <<EOS
'$xboard' -fcp '$build/tarsier' -fd '$hb' -fn Tarsier -firstProtocolVersion 1 -tc 5 -inc 0 \
    -debugMode true -nameOfDebugFile '$out/xboard-retract.log' -popupExitMessage false -size medium &
sleep 4
board=\$(xdotool search --name XBoard | head -1)
play() { xdotool windowfocus \$board; xdotool type --delay 50 "\$1"; sleep 0.5; xdotool key Return; sleep 9; }
play e2e4; play d2d4
xdotool windowfocus \$board; xdotool key ctrl+x; sleep 2
play g1f3; play b1c3
command -v import >/dev/null && import -window root '$out/xboard-retract.png'
kill %1
EOS
    timeout 200 xvfb-run -a -s "-screen 0 1024x768x24" bash "$hb/drive.sh" >/dev/null 2>&1
    log=$out/xboard-retract.log
    echo "xboard retraction: sent: $(grep -cE '>first *: remove' "$log" 2>/dev/null) remove," \
         "engine moves: $(grep -E '<first *: move ' "$log" 2>/dev/null | sed 's/.*move //' | tr '\n' ' ')" \
         "illegal-move reports: $(grep -ci 'illegal' "$log" 2>/dev/null); screenshot: $out/xboard-retract.png"
    grep -qi 'illegal' "$log" 2>/dev/null && status=1
else
    command -v xdotool >/dev/null || skip xdotool
fi
exit $status
