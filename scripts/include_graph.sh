#!/usr/bin/env bash
# Prints which folders of src/ include which, then checks them against the layers below: a
# folder includes only folders on lower layers (never one above it or beside it), no two folders
# include each other in a cycle, and no folder includes another's <folder>_internal.h.
# Exits non-zero on any violation. Usage: include_graph.sh [source folder, default src/]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}

# Top to bottom; folders on one line share a layer and must not include each other.
layers=(
    "shell"
    "files"
    "search"
    "book"
    "eval tablebase"
    "board"
    "base"
)

declare -A level edges
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do level[$folder]=$i; done
done

problems=()
fail() { problems+=("include graph: $*"); }

folders=()
for dir in "$src"/*/; do folders+=("$(basename "$dir")"); done
for folder in "${folders[@]}"; do
    [ -n "${level[$folder]+set}" ] || fail "src/$folder/ is on no layer; add it to scripts/include_graph.sh"
    # Every quoted include naming a folder: "folder/header.h".
    while IFS=: read -r file target; do
        to=${target%%/*}
        header=${target#*/}
        [ "$to" = "$folder" ] && continue
        [ -d "$src/$to" ] || continue
        edges[$folder]+=" $to"
        case $header in *_internal.h) fail "${file#"$src"/} includes $target, internal to src/$to/" ;; esac
    done < <(grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/[^"]+"' \
                 "$src/$folder"/*.h "$src/$folder"/*.cpp 2>/dev/null |
             sed -E 's/:[^"]*"/:/; s/"$//' | sort -u)
    edges[$folder]=$(tr ' ' '\n' <<<"${edges[$folder]:-}" | sed '/^$/d' | sort -u | paste -sd" ")
done

echo "include graph of src/ (folder -> folders it includes), top layer first:"
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
        [ -d "$src/$folder" ] && echo "  $folder -> ${edges[$folder]:-(nothing)}"
    done
done
for folder in "${folders[@]}"; do
    [ -n "${level[$folder]+set}" ] || echo "  $folder -> ${edges[$folder]:-(nothing)}"
done
order=$(printf '%s\n' "${layers[@]}" | sed 's/ /, /g' | paste -sd'|' | sed 's/|/ → /g')
echo "layers: $order"

# Each arrow must point to a lower layer.
for folder in "${folders[@]}"; do
    [ -n "${level[$folder]+set}" ] || continue
    for to in ${edges[$folder]:-}; do
        [ -n "${level[$to]+set}" ] || continue
        if [ "${level[$to]}" -lt "${level[$folder]}" ]; then
            fail "upward include: $folder -> $to"
        elif [ "${level[$to]}" -eq "${level[$folder]}" ]; then
            fail "include within one layer: $folder -> $to"
        fi
    done
done

# Cycles, found by a depth-first walk that does not trust the layer list.
declare -A state  # unset: not seen, 1: on the current path, 2: done
walk() {
    local folder=$1 path=$2 to
    state[$folder]=1
    for to in ${edges[$folder]:-}; do
        if [ "${state[$to]:-}" = 1 ]; then
            local cycle=" -> $path -> "
            fail "cycle: $to -> ${cycle#* -> "$to" -> }$to"
        elif [ -z "${state[$to]:-}" ]; then
            walk "$to" "$path -> $to"
        fi
    done
    state[$folder]=2
}
for folder in "${folders[@]}"; do
    [ -z "${state[$folder]:-}" ] && walk "$folder" "$folder"
done

if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]}"
    exit 1
fi
echo "include graph: no cycle, every include points to a lower layer"
