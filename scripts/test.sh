#!/usr/bin/env bash
# Set-up, build, then every test; then the same tests again under the address
# and undefined-behaviour sanitizers (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --preset default "$@"

cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"
