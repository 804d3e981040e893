#!/usr/bin/env bash
# Sets up what is missing, builds the Release engine (the release preset, profile-guided, in
# build/) and starts it in the data folder, where it finds its configuration, personality and
# book files. Needs no clang: that is for the test builds only. JOBS sets the number of compile
# jobs, by default one per processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
bash "$root/scripts/deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target tarsier
cd "$root/data"
exec "$root/build/tarsier" "$@"
