#!/usr/bin/env bash
# Names the Debian packages a build needs that are missing, and installs them only when run as
# root or asked to with --install (through sudo, then); otherwise it exits non-zero after naming
# them. "deps.sh" is what building and running the engine needs (scripts/run.sh), "deps.sh test"
# adds what the test builds need (scripts/test.sh): the 32-bit libraries, clang with its
# sanitizer and fuzzer runtime, and clang-format. Only unversioned names, so that the same list
# installs on Debian 12 and Debian 13.
#
#   bash scripts/deps.sh [--install] [test]
set -euo pipefail
usage() {
    echo "usage: deps.sh [--install] [test]" >&2
    exit 2
}
install=0
packages=
for argument in "$@"; do
    case $argument in
        --install) install=1 ;;
        test) packages="test" ;;
        *) usage ;;
    esac
done
needed=(g++ cmake make googletest libgaviotatb-dev gaviotatb)
if [ "$packages" = test ]; then
    needed+=(g++-multilib clang libclang-rt-dev clang-format libgtest-dev libbenchmark-dev)
fi
missing=()
for pkg in "${needed[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] ||
        missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif [ $install -eq 1 ] && command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "Missing packages: ${missing[*]}" >&2
    [ $install -eq 0 ] || echo "(--install needs root or sudo, and there is no sudo)" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    echo "(or run: bash scripts/deps.sh --install${packages:+ $packages})" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
