#!/usr/bin/env bash
# Set-up, build, then every test; then the same tests again under the address
# and undefined-behaviour sanitizers (build-asan); then the Windows build
# (build-windows) and its tests under Wine, which use the first build's
# printer emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --preset default "$@"

cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"

cmake --preset windows
cmake --build --preset windows
ctest --preset windows "$@"
