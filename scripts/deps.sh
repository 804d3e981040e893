#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, when they are missing and we are root.
set -euo pipefail
needed=(g++ g++-multilib cmake make clang libclang-rt-14-dev clang-format googletest libgtest-dev
        libbenchmark-dev libgaviotatb-dev gaviotatb)
missing=()
for pkg in "${needed[@]}"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq "${missing[@]}" </dev/null
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
