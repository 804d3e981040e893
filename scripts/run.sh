#!/usr/bin/env bash
# Sets up what is missing, builds the Release engine and starts it in the data folder,
# where it finds its configuration, personality and book files. Needs no clang: that is for the
# test builds only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tarsier
cd "$root/data"
exec "$root/build/tarsier" "$@"
