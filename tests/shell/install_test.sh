#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed engine from an empty folder:
# it must find its configuration, book and personality in the installed data folder, while a
# file in the working directory and the environment still win.
# Usage: install_test.sh <build-folder> [cmake]
set -euo pipefail
build=$1
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch=$(cd "$scratch" && pwd -P)  # the engine names its folder without links
prefix=$scratch/prefix
data=$prefix/share/tarsier
mkdir "$scratch/work"
failures=0

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
source=$(cd "$(dirname "$0")/../.." && pwd)
shipped=(bin/tarsier share/tarsier/tarsier.cfg share/tarsier/book.dat)
for personality in "$source"/data/*.per; do  # every personality file shipped, tuned.per among them
    shipped+=("share/tarsier/$(basename "$personality")")
done
for file in "${shipped[@]}"; do
    [[ -f $prefix/$file ]] || { echo "FAIL: $file not installed"; failures=$((failures + 1)); }
done

# Runs the installed engine in the work folder with "quit" and no overriding variables.
start() {
    (cd "$scratch/work" && printf 'quit\n' | env -u BOOKFILE -u PERSONALITYFILE -u EGTBPATH "$@" \
        "$prefix/bin/tarsier")
}
expect_line() {  # what, output, line
    if ! grep -qxF -- "$3" <<<"$2"; then
        echo "FAIL: $1: no line \"$3\" in:"
        sed 's/^/    /' <<<"$2" | head -20
        failures=$((failures + 1))
    fi
}
expect_no_line() {
    if grep -qxF -- "$3" <<<"$2"; then
        echo "FAIL: $1: unexpected line \"$3\""
        failures=$((failures + 1))
    fi
}

out=$(start)
expect_line "installed files" "$out" "Loading Opening Book $data/book.dat ... OK"
expect_line "installed files" "$out" "Loading Personality File $data/default.per ... OK"
expect_no_line "installed files" "$out" "Could not Load Config File tarsier.cfg.  Continuing..."

# The installed configuration is the one read: a book it names is looked for there too.
cp "$data/book.dat" "$data/second.dat"
printf 'OPBOOK second.dat\n' >>"$data/tarsier.cfg"
out=$(start)
expect_line "installed configuration" "$out" "Loading Opening Book $data/second.dat ... OK"

# The working directory comes first, file by file, and so does the environment.
cp "$data/default.per" "$scratch/work/default.per"
out=$(start BOOKFILE=missing.dat)
expect_line "working directory first" "$out" "Loading Personality File default.per ... OK"
expect_line "environment" "$out" "Could not find Opening Book missing.dat!"
out=$(start PERSONALITYFILE="$data/default.per" BOOKFILE=book.dat)
expect_line "environment" "$out" "Loading Personality File $data/default.per ... OK"
expect_line "environment" "$out" "Loading Opening Book $data/book.dat ... OK"

# Each way the README gives of choosing a shipped personality works from any folder.
out=$(cd "$scratch/work" && printf 'quit\n' |
    env -u BOOKFILE -u PERSONALITYFILE -u EGTBPATH "$prefix/bin/tarsier" person=tuned.per)
expect_line "person=" "$out" "Loading Personality File $data/tuned.per ... OK"
out=$(start PERSONALITYFILE=tuned.per)
expect_line "PERSONALITYFILE" "$out" "Loading Personality File $data/tuned.per ... OK"
out=$(cd "$scratch/work" && printf 'uci\nsetoption name Personality value tuned.per\nquit\n' |
    env -u BOOKFILE -u PERSONALITYFILE -u EGTBPATH "$prefix/bin/tarsier")
expect_line "UCI option" "$out" "info string Personality File $data/tuned.per loaded"
printf 'PERSON tuned.per\n' >>"$data/tarsier.cfg"
out=$(start)
expect_line "PERSON key" "$out" "Loading Personality File $data/tuned.per ... OK"

# The standard options answer from the installed binary too, without starting the engine.
out=$(cd "$scratch/work" && "$prefix/bin/tarsier" --version </dev/null)
expect_line "--version" "$out" "Tarsier Version 2.4a QV"

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "install: the installed engine finds its data files"
