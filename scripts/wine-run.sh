#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine:
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENT...]
# PREFIX is the build's own Wine prefix (build-windows/wine-prefix), made here
# on first use; the user's ~/.wine is never touched. CMake runs the build-time
# tools and CTest runs every Windows test through this script. PROGRAM may be
# a Wine built-in such as "reg" as well as a path to an .exe. The exit status
# is the program's.
#   scripts/wine-run.sh PREFIX --hold-server SECONDS | --end-server
# keeps the prefix's wineserver running (at most SECONDS after its last
# program), or ends it. A server ends a few seconds after its last program,
# and a program that starts just as it ends fails; a test run holds it.
set -euo pipefail

if (($# < 2)); then
    echo "usage: $0 PREFIX PROGRAM [ARGUMENT...]" >&2
    exit 2
fi
prefix=$(realpath -m "$1")
shift

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No dialogs offering to download Mono or Gecko, and no window anywhere.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$prefix")"

# Made once, under a lock: ninja and ctest start several programs at once,
# and two boots of one prefix would spoil it. A prefix whose boot did not
# finish has no marker and is made again.
exec 9>"$prefix.lock"
flock 9
if [[ ! -f $prefix/.corvane-ready ]]; then
    rm -rf "$prefix"
    if ! wineboot -i >"$prefix.boot.log" 2>&1; then
        echo "wine-run: cannot make the Wine prefix $prefix (see $prefix.boot.log)" >&2
        exit 125
    fi
    wineserver -w
    touch "$prefix/.corvane-ready"
fi
flock -u 9
exec 9>&-

case $1 in
--hold-server)
    # A server that is already ending would refuse the new one: let it end
    # first. The new one lives on in the background, on no output of ours,
    # and so do the system's own processes (services, device drivers) that
    # Wine starts with the first program: started here, they keep no test's
    # output open while the server lives.
    wineserver -w
    wineserver -p"$2" </dev/null >/dev/null 2>&1
    exec wine wineboot.exe </dev/null >/dev/null 2>&1
    ;;
--end-server)
    exec wineserver -k
    ;;
esac
exec wine "$@"
