#!/usr/bin/env bash
# Installs the Debian packages a build needs, when they are missing and we are root; otherwise
# names them. "deps.sh" is what building and running the engine needs (scripts/run.sh), "deps.sh
# test" adds what the test builds need (scripts/test.sh): the 32-bit libraries, clang with its
# sanitizer and fuzzer runtime, and clang-format. Only unversioned names, so that the same list
# installs on Debian 12 and Debian 13.
set -euo pipefail
needed=(g++ cmake make googletest libgaviotatb-dev gaviotatb)
case "${1:-}" in
    "") ;;
    test) needed+=(g++-multilib clang libclang-rt-dev clang-format libgtest-dev libbenchmark-dev) ;;
    *) echo "usage: deps.sh [test]" >&2; exit 2 ;;
esac
missing=()
for pkg in "${needed[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] ||
        missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
