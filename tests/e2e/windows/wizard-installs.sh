#!/usr/bin/env bash
# corvane.exe under Wine on a private desktop, driven with keys as a user
# does, against the Linux build's printer emulator on 127.79.1.1: the
# address typed into the address field, Next, Install, and the success
# message answered. The printer must hold the embedded image and have
# installed it, and the installer must then end by itself. Screenshots of
# every step land in SHOTS (English, then Japanese).
#   wizard-installs.sh PREFIX INSTALLER EMULATOR IMAGE SHOTS
# Exits 77 (skipped) without root, which the printer's ports need.
set -euo pipefail

prefix=$1 installer=$2 emulator=$3 image=$4 shots=$5

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: the printer ports (161, 515) need root"
    exit 77
fi
if [[ ! -x $emulator ]]; then
    echo "no printer emulator at $emulator: build the Linux build first (bash scripts/test.sh does)" >&2
    exit 1
fi

here=$(dirname "$0")
work=$(mktemp -d /tmp/corvane-wine-wizard-XXXXXX)
source "$here/../../../scripts/emulated-printers.sh"
source "$here/wine-desktop.sh"
trap 'stop_started; stop_desktop; rm -rf "$work"' EXIT
mkdir -p "$shots"
start_desktop "$prefix" || exit 1

title="Veltris Firmware Installer"
window_wait=60   # seconds for a window to come
install_wait=120 # seconds for the image to arrive and be installed

# Waits, up to seconds, for a line matching pattern in file (a transcript being written).
wait_for_line() {
    local file=$1 pattern=$2 seconds=$3 fd tail found=0
    exec {fd}< <(exec timeout "$seconds" tail -F -n +1 "$file" 2>/dev/null)
    tail=$!
    grep -q -m1 -- "$pattern" <&"$fd" || found=$?
    kill "$tail" 2>/dev/null || true
    exec {fd}<&-
    return $found
}

# The visible windows titled as the installer, one ID a line; waits, up to
# seconds, until there are count of them.
wait_for_windows() {
    local count=$1 seconds=$2 found end=$((SECONDS + $2))
    while ((SECONDS <= end)); do
        found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true)
        if [[ $(grep -c . <<<"$found") -eq $count ]]; then
            echo "$found"
            return 0
        fi
        xdotool sleep 0.2
    done
    echo "expected $count installer windows within $seconds s, saw: $found" >&2
    return 1
}

shot() { import -window root "$shots/$1.png"; }

# Waits, up to seconds, until two installer windows show and neither is this one.
wait_for_windows_other_than() {
    local gone=$1 seconds=$2 found end=$((SECONDS + $2))
    while ((SECONDS <= end)); do
        found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true)
        if [[ $(grep -c . <<<"$found") -eq 2 ]] && ! grep -qx "$gone" <<<"$found"; then
            return 0
        fi
        xdotool sleep 0.2
    done
    echo "expected the window $gone to give way within $seconds s, saw: $found" >&2
    return 1
}

# A second copy shows that one already runs (message 169) and ends once it
# is answered; the first stays.
already_running() {
    local language=$1 wizard=$2 second_pid message
    wine "$installer" >"$work/second.log" 2>&1 &
    second_pid=$!
    pids+=("$second_pid")
    message=$(wait_for_windows 2 "$window_wait" | grep -vx "$wizard") || return 1
    shot "$language-01-already-running"
    xdotool windowfocus --sync "$message" key Return
    timeout "$window_wait" tail --pid="$second_pid" -f /dev/null || {
        echo "the second copy did not end after its message" >&2
        return 1
    }
    wait_for_windows 1 "$window_wait" >/dev/null || return 1
    xdotool windowfocus --sync "$wizard"
}

walk_through() {
    local language=$1 address=$2 transcript="$work/$2.jsonl" expected size status=0 wizard sending
    start_printer "$address" "$transcript" --kind Ethernet2 --install-ms 200 || return 1
    LANG=$language LC_ALL=$language wine "$installer" >"$work/installer.log" 2>&1 &
    local installer_pid=$!
    pids+=("$installer_pid")

    wizard=$(wait_for_windows 1 "$window_wait") || return 1
    shot "$language-01-wizard"
    if [[ $language == en_* ]]; then
        already_running "$language" "$wizard" || return 1
    fi
    # No printer is listed: the focus is on the address field.
    xdotool type --delay 50 "$address"
    shot "$language-02-address"
    xdotool key Return
    wait_for_line "$transcript" "\"event\":\"$EVENT_STATUS_QUERY\"" "$window_wait" || {
        echo "$language: the printer was never asked for its status" >&2
        return 1
    }
    # The wizard's second page, Install, and the send status dialog over it.
    wait_for_windows 1 "$window_wait" >/dev/null || return 1
    shot "$language-03-printer-found"
    xdotool key Return
    sending=$(wait_for_windows 2 "$window_wait" | grep -vx "$wizard") || return 1
    shot "$language-04-sending"
    wait_for_line "$transcript" "\"event\":\"$EVENT_INSTALL_FINISHED\"" "$install_wait" || {
        echo "$language: the printer did not install the image" >&2
        return 1
    }
    # The success message takes the send status dialog's place over the wizard.
    wait_for_windows_other_than "$sending" "$window_wait" || return 1
    shot "$language-05-succeeded"
    xdotool key Return
    timeout "$window_wait" tail --pid="$installer_pid" -f /dev/null || {
        echo "$language: the installer did not end after the success message" >&2
        return 1
    }
    wait "$installer_pid" || status=$?
    [[ $status -eq 0 ]] || { echo "$language: the installer ended with $status" >&2; return 1; }

    expected=$(sha256sum "$image" | cut -d' ' -f1)
    size=$(stat -c %s "$image")
    received=$(event_lines "$transcript" "$EVENT_IMAGE_RECEIVED")
    if [[ $(grep -c . <<<"$received") -ne 1 ]]; then
        echo "$language: the printer received $(grep -c . <<<"$received") images, expected 1" >&2
        return 1
    fi
    if [[ $received != *"\"sha256\":\"$expected\""* || $received != *"\"length\":$size,"* ]]; then
        echo "$language: the printer received another image than the embedded one: $received" >&2
        return 1
    fi
}

failed=0
walk_through en_US.UTF-8 127.79.1.1 || failed=1
if ((failed == 0)); then
    walk_through ja_JP.UTF-8 127.79.1.2 || failed=1
fi
if ((failed)); then
    for transcript in "$work"/*.jsonl; do
        echo "--- $transcript"
        cat "$transcript"
    done
    cat "$work/installer.log"
    exit 1
fi
echo "corvane.exe: installed into the emulated printer in English and Japanese, driven by keys"
