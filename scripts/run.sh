#!/usr/bin/env bash
# Set-up, build, then the main job: inspect the embedded firmware as start-up loads it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/tools/inspect/corvane-inspect "$@"
