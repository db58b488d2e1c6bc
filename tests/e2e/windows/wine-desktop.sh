# shellcheck shell=bash
# Sourced by the tests that run the Windows build's windows under Wine: a
# private X server (Xvfb, on the display it picks itself) and a Wine prefix
# of the test's own whose server runs on that display. A prefix shared with
# the tests that run without a display would have its desktop there, where no
# window can be made. Made once per prefix, under a lock: a Japanese font for
# the dialogs' "MS UI Gothic", and windows Wine frames itself, as no window
# manager runs. Ends only what it started, by PID, and the prefix's server.
#   source tests/e2e/windows/wine-desktop.sh
#   trap stop_desktop EXIT
#   start_desktop PREFIX || exit 1
#   wine PROGRAM ...      # on the desktop: DISPLAY and WINEPREFIX are set

desktop_pids=()
desktop_wait=${desktop_wait:-20} # seconds for Xvfb to listen

start_desktop() {
    local prefix fd number
    prefix=$(realpath -m "$1")
    exec {fd}< <(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>&1 >/dev/null 2>&1)
    desktop_pids+=($!)
    if ! read -r -t "$desktop_wait" -u "$fd" number; then
        echo "Xvfb did not start" >&2
        exec {fd}<&-
        return 1
    fi
    exec {fd}<&-
    export DISPLAY=:$number WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset WAYLAND_DISPLAY

    mkdir -p "$(dirname "$prefix")"
    exec {fd}>"$prefix.lock"
    flock "$fd"
    if [[ ! -f $prefix/.corvane-ready ]]; then
        rm -rf "$prefix"
        if ! wineboot -i >"$prefix.boot.log" 2>&1 ||
            ! wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS UI Gothic" /d "Noto Sans CJK JP" /f \
                >>"$prefix.boot.log" 2>&1 ||
            ! wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$prefix.boot.log" 2>&1; then
            echo "cannot make the Wine prefix $prefix (see $prefix.boot.log)" >&2
            flock -u "$fd"
            exec {fd}>&-
            return 1
        fi
        wineserver -w
        touch "$prefix/.corvane-ready"
    fi
    flock -u "$fd"
    exec {fd}>&-
}

stop_desktop() {
    local pid
    [[ -n ${WINEPREFIX:-} ]] && wineserver -k 2>/dev/null
    for pid in "${desktop_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${desktop_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    desktop_pids=()
}
