#!/usr/bin/env bash
# Rebuilds the shipped opening book with the engine's own STUDY and SAVEBOOK commands from the
# master games of The Week in Chess issue 944 (see data/README.md for where they come from).
#
#   bash scripts/make_book.sh [engine] [games.pgn] [output]
#
# Defaults: build/tarsier, ../shared/data/pgn/twic944.pgn beside the project, data/book.dat.
# The same engine, games and answers always give the same file, byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=$(realpath "${1:-$root/build/tarsier}")
games=$(realpath "${2:-$root/../shared/data/pgn/twic944.pgn}")
output=${3:-$root/data/book.dat}

# The answers to STUDY's questions, in the order it asks them.
max_ply=16        # Maximum Number of Ply to Examine: the first eight moves of each side
min_elo=2400      # Minimum ELO of Winning Player: for a draw, the lower of the two ratings
min_length=20     # Minimum Game Length (ply): passes over forfeits and games cut short
accept_draws=Y    # Accept Drawn Games?: both sides' moves of drawn master games
verbose=N         # Verbose Output?
weight_by_elo=Y   # Weight Moves by ELO?: a move played by stronger winners weighs more

# An empty scratch folder: nothing to overwrite. The book is named by its path there, so the study
# starts from no book even where the engine finds the shipped data (as a build run from its own
# folder does).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
    cd "$work"
    printf '%s\n' study "$games" "$max_ply" "$min_elo" "$min_length" "$accept_draws" \
        "$verbose" "$weight_by_elo" savebook book.dat quit |
        env -u PERSONALITYFILE -u EGTBPATH BOOKFILE="$work/book.dat" "$engine" >study.log 2>&1
)
if ! grep -q 'Book Saved OK!' "$work/study.log"; then
    cat "$work/study.log" >&2
    echo "make_book.sh: the engine did not save the book" >&2
    exit 1
fi
grep -a -E '^(Total|Longest)' "$work/study.log"
cp "$work/book.dat" "$output"
echo "Book written to $output ($(wc -c <"$output") bytes)"
