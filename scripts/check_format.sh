#!/usr/bin/env bash
# Fails, listing them, when C++ sources differ from the repository's .clang-format; with --fix,
# rewrites them instead (the format target runs that). The last line printed is the summary.
# Major versions of clang-format lay out some constructs differently, so the check is pinned to
# one of them (Debian 12's): with another, or none, it is skipped with a notice. CLANG_FORMAT
# names the binary, which must be of that version too.
set -uo pipefail
pinned=14
root=$(cd "$(dirname "$0")/.." && pwd)
fix=0
case "${1:-}" in
    "") ;;
    --fix) fix=1 ;;
    *) echo "usage: check_format.sh [--fix]" >&2; exit 2 ;;
esac

major() { "$1" --version 2>/dev/null | sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p'; }
if [ -n "${CLANG_FORMAT:-}" ]; then
    candidates=("$CLANG_FORMAT")
else
    candidates=("clang-format-$pinned" clang-format)
fi
format=
found=()
for candidate in "${candidates[@]}"; do
    command -v "$candidate" >/dev/null 2>&1 || continue
    version=$(major "$candidate")
    if [ "$version" = "$pinned" ]; then
        format=$candidate
        break
    fi
    found+=("$candidate is version ${version:-unknown}")
done
if [ -z "$format" ]; then
    if [ ${#found[@]} -gt 0 ]; then
        echo "format: skipped, the style is checked with clang-format $pinned (${found[*]})"
    else
        echo "format: skipped, clang-format $pinned not found (scripts/deps.sh test installs it on Debian 12)"
    fi
    exit 0
fi
cd "$root" || exit 1

folders=()
for folder in src tests bench tools; do
    [ -d "$folder" ] && folders+=("$folder")
done
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ $fix -eq 1 ]; then
    "$format" --style=file -i "${files[@]}" || { echo "format: $format failed: FAILED"; exit 1; }
    echo "format: ${#files[@]} files written as .clang-format says"
    exit 0
fi

unformatted=()
for file in "${files[@]}"; do
    if ! report=$("$format" --style=file --dry-run --Werror "$file" 2>&1); then
        # Anything but a formatting difference (an unreadable style file, say) is an error.
        if ! grep -q 'clang-format-violations' <<<"$report"; then
            echo "$report" | head -n 5
            echo "format: $format failed on $file: FAILED"
            exit 1
        fi
        unformatted+=("$file")
    fi
done

echo "$("$format" --version)"
if [ ${#unformatted[@]} -gt 0 ]; then
    printf '  %s\n' "${unformatted[@]}"
    echo "Reformat with: $format -i FILE..., or cmake --build build --target format"
    echo "format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format: FAILED"
    exit 1
fi
echo "format: all ${#files[@]} files match .clang-format"
