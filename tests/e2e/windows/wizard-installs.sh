#!/usr/bin/env bash
# corvane.exe under Wine on a private desktop, driven with keys and the mouse
# as a user does, against the Linux build's printer emulator on 127.79.<kind>.<n>
# (kind: Ethernet1 1, Ethernet2 2, Ethernet3 3; a fresh n for every
# printer). One desktop and one Wine prefix serve every scenario named:
#   install-en  the address typed, Next, Install, the success message (174)
#               answered; the printer holds the embedded image unchanged and
#               the installer ends by itself. A second copy started on the
#               way shows message 169 and ends; the first runs on.
#   install-ja  the same in Japanese.
#   refusals    a silent printer (161), an unsupported model (163) and an
#               up-to-date printer (164): the message, then the wizard on its
#               first page, and nothing but status queries on the wire.
#   refused-update-mode
#               the printer turns down the update-mode entry: the send status
#               dialog ends in message 167 and the wizard is on its first page.
#   abort       Ctrl, Shift and the left button held, a right double-click on
#               the send status dialog, Yes on message 173: the installer
#               ends at once, the printer left installing.
# The messages are read as Wine's message box shows them (its msgbox trace)
# and compared with the English string table; the first page is told from
# the second by Escape, which ends the wizard there without asking.
# Screenshots of every step land in SHOTS/<kind>-<scenario>.
#   wizard-installs.sh PREFIX INSTALLER EMULATOR IMAGE SHOTS KIND TARGET_VERSION SCENARIO...
# Exits 77 (skipped) without root, which the printer's ports need.
set -euo pipefail

prefix=$1 installer=$2 emulator=$3 image=$4 shots=$5 kind=$6 target_version=$7
shift 7
scenarios=("$@")

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: the printer ports (161, 515) need root"
    exit 77
fi
if [[ ! -x $emulator ]]; then
    echo "no printer emulator at $emulator: build the Linux build first (bash scripts/test.sh does)" >&2
    exit 1
fi
case $kind in
Ethernet1) kind_number=1 ;;
Ethernet2) kind_number=2 ;;
Ethernet3) kind_number=3 ;;
*)
    echo "no walkthrough for the kind $kind" >&2
    exit 2
    ;;
esac

here=$(dirname "$0")
strings=$here/../../../identity/StringTables.cpp
work=$(mktemp -d /tmp/corvane-wine-wizard-XXXXXX)
source "$here/../../../scripts/emulated-printers.sh"
source "$here/wine-desktop.sh"
trap 'stop_started; stop_desktop; rm -rf "$work"' EXIT
start_desktop "$prefix" || exit 1

title="Veltris Firmware Installer"
window_wait=60   # seconds for a window to come or a program to end
detect_wait=90   # seconds for the wizard to give up on a silent printer
install_wait=120 # seconds for the image to arrive and be installed
printers=0 runs=0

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

# Waits, up to seconds, until two installer windows show and neither is this one.
wait_for_windows_other_than() {
    local gone=$1 seconds=$2 found end=$((SECONDS + $2))
    while ((SECONDS <= end)); do
        found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true)
        if [[ $(grep -c . <<<"$found") -eq 2 ]] && ! grep -qx "$gone" <<<"$found"; then
            grep -vx "$gone" <<<"$found"
            return 0
        fi
        xdotool sleep 0.2
    done
    echo "expected the window $gone to give way within $seconds s, saw: $found" >&2
    return 1
}

shot_directory=
shot_number=0
shot() {
    shot_number=$((shot_number + 1))
    import -window root "$shot_directory/$(printf %02d "$shot_number")-$1.png"
}
begin_scenario() {
    shot_directory=$shots/$kind-$1
    shot_number=0
    rm -rf "$shot_directory"
    mkdir -p "$shot_directory"
}

# A printer of this kind on a fresh address; sets address and transcript.
printer() {
    printers=$((printers + 1))
    address=127.79.$kind_number.$printers
    transcript=$work/$address.jsonl
    start_printer "$address" "$transcript" --kind "$kind" --version 1.00 --install-ms 200 "$@"
}

# Starts the installer in language with Wine's message box trace in its own
# log; sets installer_pid, log and wizard (the window).
start_installer() {
    local language=$1
    runs=$((runs + 1))
    log=$work/installer-$runs.log
    LANG=$language LC_ALL=$language WINEDEBUG=-all,trace+msgbox wine "$installer" >"$log" 2>&1 &
    installer_pid=$!
    pids+=("$installer_pid")
    wizard=$(wait_for_windows 1 "$window_wait")
}

# The message box text for resource id as the English string table holds it,
# %s filled in with argument, in the trace's own escaping.
message_text() {
    local id=$1 argument=${2:-} line text
    line=$(grep -m1 -F "{$id, L\"" "$strings") || {
        echo "no string $id in $strings" >&2
        return 1
    }
    text=${line#*L\"}
    text=${text%\"\},}
    echo "${text/\%s/$argument}"
}

# Waits, up to seconds, until the message box for id (with argument) shows
# over the windows given (the wizard when none are) of the installer whose
# trace is in file; prints its window.
expect_message() {
    local file=$1 id=$2 argument=$3 seconds=$4 text pattern window
    shift 4
    local under=("${@:-$wizard}")
    text=$(message_text "$id" "$argument") || return 1
    pattern=$(sed 's/[][\.*^$]/\\&/g' <<<"MSGBOX_OnInit L\"$text\"")
    wait_for_line "$file" "$pattern" "$seconds" || {
        echo "message $id (\"$text\") did not show; the message boxes were:" >&2
        grep MSGBOX_OnInit "$file" >&2 || echo "(none)" >&2
        return 1
    }
    window=$(wait_for_windows $((${#under[@]} + 1)) "$window_wait" | grep -vxF "${under[@]/#/-e}") || return 1
    echo "$window"
}

# Waits, up to window_wait seconds, for the program with pid to end; its status must be 0.
expect_ends() {
    local pid=$1 what=$2 status=0
    timeout "$window_wait" tail --pid="$pid" -f /dev/null || {
        echo "$what did not end" >&2
        return 1
    }
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || {
        echo "$what ended with $status" >&2
        return 1
    }
}

# Back on the wizard alone after a message: Escape on the first page ends the
# program without the confirmation (173) that a held printer asks for.
expect_first_page_then_cancel() {
    wait_for_windows 1 "$window_wait" >/dev/null || return 1
    shot back-on-wizard
    xdotool windowfocus --sync "$wizard" key Escape
    expect_ends "$installer_pid" "the wizard, sent Escape on what should be its first page," || {
        grep MSGBOX_OnInit "$log" >&2 || true
        return 1
    }
}

# Types the printer's address into the field (focused when no printer is
# listed) and presses Next.
detect() {
    xdotool windowfocus --sync "$wizard" type --delay 50 "$address"
    shot address
    xdotool key Return
}

# A second copy shows that one already runs (message 169) and ends once it
# is answered; the first stays.
already_running() {
    local second_pid message
    WINEDEBUG=-all,trace+msgbox wine "$installer" >"$work/second.log" 2>&1 &
    second_pid=$!
    pids+=("$second_pid")
    message=$(expect_message "$work/second.log" 169 "" "$window_wait") || return 1
    shot already-running
    xdotool windowfocus --sync "$message" key Return
    expect_ends "$second_pid" "the second copy, after its message," || return 1
    wait_for_windows 1 "$window_wait" >/dev/null || return 1
}

# Next, then Install on the wizard's second page.
next_then_install() {
    detect
    wait_for_event "$transcript" "$EVENT_STATUS_QUERY" "$window_wait" || {
        echo "the printer was never asked for its status" >&2
        return 1
    }
    wait_for_windows 1 "$window_wait" >/dev/null || return 1
    shot printer-found
    xdotool windowfocus --sync "$wizard" key Return
}

# Next, then Install: the send status dialog is open; sets sending.
reach_send_status() {
    next_then_install || return 1
    sending=$(wait_for_windows 2 "$window_wait" | grep -vx "$wizard") || return 1
}

install() {
    local language=$1 expected size received succeeded
    begin_scenario "install-${language%%_*}"
    printer || return 1
    start_installer "$language" || return 1
    shot wizard
    if [[ $language == en_* ]]; then
        already_running || return 1
    fi
    reach_send_status || return 1
    # The dialog's first text comes with its first tick: look once the image flows.
    wait_for_event "$transcript" "$EVENT_IMAGE_STREAM" "$install_wait" || {
        echo "the printer never saw the image" >&2
        return 1
    }
    shot sending
    wait_for_event "$transcript" "$EVENT_INSTALL_FINISHED" "$install_wait" || {
        echo "the printer did not install the image" >&2
        return 1
    }
    # The success message takes the send status dialog's place over the wizard.
    succeeded=$(wait_for_windows_other_than "$sending" "$window_wait") || return 1
    if [[ $language == en_* ]]; then
        expect_message "$log" 174 "" "$window_wait" >/dev/null || return 1
    fi
    shot succeeded
    xdotool windowfocus --sync "$succeeded" key Return
    expect_ends "$installer_pid" "the installer, after the success message," || return 1

    expected=$(sha256sum "$image" | cut -d' ' -f1)
    size=$(stat -c %s "$image")
    received=$(event_lines "$transcript" "$EVENT_IMAGE_RECEIVED")
    if [[ $(grep -c . <<<"$received") -ne 1 ]]; then
        echo "the printer received $(grep -c . <<<"$received") images, expected 1" >&2
        return 1
    fi
    if [[ $received != *"\"sha256\":\"$expected\""* || $received != *"\"length\":$size,"* ]]; then
        echo "the printer received another image than the embedded one: $received" >&2
        return 1
    fi
}

# Printers not to update: scenario, the emulator's options, the message and
# what it names.
refusal_cases=(
    "silent-printer|--snmp-silent|161|"
    "wrong-model|--model SK-2000|163|SK-2000"
    "up-to-date|--version $target_version|164|$target_version"
)
refusals() {
    local case name options id argument message
    for case in "${refusal_cases[@]}"; do
        IFS='|' read -r name options id argument <<<"$case"
        begin_scenario "$name"
        # shellcheck disable=SC2086 # the options are words
        printer $options || return 1
        start_installer en_US.UTF-8 || return 1
        detect
        message=$(expect_message "$log" "$id" "$argument" "$detect_wait") || { echo "$name" >&2; return 1; }
        shot message
        xdotool windowfocus --sync "$message" key Return
        expect_first_page_then_cancel || { echo "$name" >&2; return 1; }
        if has_event "$transcript" "$EVENT_CONNECTION_ACCEPTED"; then
            echo "$name: the installer connected to a printer it must not update" >&2
            return 1
        fi
        stop_started
    done
}

# LPD printers turn down the job; Ethernet3 has its boot port closed.
refused_update_mode() {
    local refusal message
    begin_scenario refused-update-mode
    if [[ $kind == Ethernet3 ]]; then refusal=(--refuse-port 9101); else refusal=(--lpd-nack-step 1); fi
    printer "${refusal[@]}" || return 1
    start_installer en_US.UTF-8 || return 1
    # The send status dialog may come and go between two looks: only the
    # message that follows it is waited for.
    next_then_install || return 1
    message=$(expect_message "$log" 167 "" "$install_wait") || return 1
    shot send-failed
    xdotool windowfocus --sync "$message" key Return
    expect_first_page_then_cancel || return 1
    if has_event "$transcript" "$EVENT_ENTRY_RECOGNISED" || has_event "$transcript" "$EVENT_IMAGE_STREAM"; then
        echo "the printer took the update-mode entry or an image" >&2
        return 1
    fi
}

abort() {
    # shellcheck disable=SC2034 # set by getwindowgeometry --shell
    local confirm WINDOW X Y WIDTH HEIGHT SCREEN
    begin_scenario abort
    printer --never-finish-install || return 1
    start_installer en_US.UTF-8 || return 1
    reach_send_status || return 1
    wait_for_event "$transcript" "$EVENT_INSTALL_STARTED" "$install_wait" || {
        echo "the printer did not start installing" >&2
        return 1
    }
    shot installing
    # In the middle of the dialog: no window manager runs, so the caption at
    # the top is Wine's own, and a press on it starts moving the window.
    eval "$(xdotool getwindowgeometry --shell "$sending")"
    xdotool windowfocus --sync "$sending" mousemove --window "$sending" $((WIDTH / 2)) $((HEIGHT / 2)) \
        keydown ctrl keydown shift mousedown 1 click --repeat 2 --delay 80 3 mouseup 1 keyup shift keyup ctrl
    confirm=$(expect_message "$log" 173 "" "$window_wait" "$wizard" "$sending") || return 1
    shot confirm-abort
    xdotool windowfocus --sync "$confirm" key y
    expect_ends "$installer_pid" "the installer, after the abort was confirmed," || return 1
    if has_event "$transcript" "$EVENT_INSTALL_FINISHED"; then
        echo "the installation finished although it was aborted" >&2
        return 1
    fi
}

failed=0
for scenario in "${scenarios[@]}"; do
    case $scenario in
    install-en) install en_US.UTF-8 || failed=1 ;;
    install-ja) install ja_JP.UTF-8 || failed=1 ;;
    refusals) refusals || failed=1 ;;
    refused-update-mode) refused_update_mode || failed=1 ;;
    abort) abort || failed=1 ;;
    *)
        echo "no scenario $scenario" >&2
        failed=1
        ;;
    esac
    if ((failed)); then
        echo "$kind $scenario failed (screenshots in $shot_directory)" >&2
        for file in "$work"/*.jsonl "$work"/*.log; do
            [[ -e $file ]] || continue
            echo "--- $file"
            cat "$file"
        done
        exit 1
    fi
    stop_started
done
echo "corvane.exe ($kind): ${scenarios[*]} as a user sees them, driven by keys and the mouse"
