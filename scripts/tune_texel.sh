#!/usr/bin/env bash
# Fits the evaluation weights to game results (tools/texel_tune): the master games of
# ../shared/data/pgn and any PGN of the engine's own matches given after the personalities.
#
#   [POSITIONS=60000] [MINUTES=20] [JOBS=2] [BUILD=build]
#   bash scripts/tune_texel.sh OUT.per [BASE.per [OWN.pgn...]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD:-$root/build}" && pwd)
out=$1
base=${2:-$root/data/default.per}
shift $(($# >= 2 ? 2 : 1))
data=$root/../shared/data/pgn
[ -d "$data" ] || { echo "no game collections in $data" >&2; exit 1; }
masters=()
for f in twic944 Capablanca London1851 WorldChamp1886 oly14r11 chess-informant-sample; do
    [ -f "$data/$f.pgn" ] && masters+=("$data/$f.pgn")
done
"$build/tools/texel_tune" --base "$base" --out "$out" --positions "${POSITIONS:-60000}" \
    --minutes "${MINUTES:-20}" --jobs "${JOBS:-2}" "${masters[@]}" "$@"
