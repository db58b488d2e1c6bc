#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private desktop (see
# wine-desktop.sh) and exits with its status:
#   run-on-desktop.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail

source "$(dirname "$0")/wine-desktop.sh"
trap stop_desktop EXIT
prefix=$1
shift
start_desktop "$prefix" || exit 1
status=0
wine "$@" || status=$?
exit $status
