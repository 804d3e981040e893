#!/usr/bin/env bash
# Fails, listing them, when C++ sources differ from the repository's .clang-format; passes with a
# notice when clang-format is missing. The last line printed is the summary. CLANG_FORMAT picks
# another binary; the style is written for clang-format 14, whose output other versions may not
# match exactly.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
    echo "format: skipped, $format not found (scripts/deps.sh installs it)"
    exit 0
fi
cd "$root" || exit 1

folders=()
for folder in src tests bench tools; do
    [ -d "$folder" ] && folders+=("$folder")
done
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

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
