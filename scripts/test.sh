#!/usr/bin/env bash
# Set-up, build, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --preset default "$@"
