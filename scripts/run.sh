#!/usr/bin/env bash
# The demonstration: set-up and build, then one installation into the printer
# emulator on a loopback address, found through a throwaway Wine prefix whose
# Loomdeck device list names it. With a reachable display you click through
# the installer yourself; without one the same walkthrough runs on a private
# Xvfb by itself and saves a screenshot of each step. Ends with what the
# printer received. The emulator binds the printer's ports (161, 515, 9100,
# 9101), which needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=$PWD/build
installer=$build/ui/app/corvane
emulator=$build/tools/emulator/corvane-printer-emulator
address=127.77.0.1
kind=$(sed -n 's/^CORVANE_PORT_KIND:STRING=//p' "$build/CMakeCache.txt")
model=$(sed -n 's/^CORVANE_MODEL_NAMES:STRING=//p' "$build/CMakeCache.txt")
model=${model%%,*}
shots=$build/screenshots/run
step_timeout=20  # seconds for a window or a printer event
install_timeout=90

if [[ $kind == USB ]]; then
    echo "This build is for USB printers; the demonstration needs a network build (Ethernet1, 2 or 3)." >&2
    exit 1
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "The printer emulator binds ports below 1024: run this as root." >&2
    exit 1
fi

work=$(mktemp -d /tmp/corvane-run-XXXXXX)
source scripts/emulated-printers.sh
trap 'stop_started; rm -rf "$work"' EXIT

say() { printf '\n== %s\n' "$*"; }
# Waits (bounded) until the command succeeds.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
transcript=$work/printer.jsonl
printer_has() { has_event "$transcript" "$1"; }
event_field() {
    event_lines "$transcript" "$1" | head -1 | grep -o "\"$2\":\"\\?[^\",}]*" | sed 's/^[^:]*:"\?//'
}

say "What this installer carries"
"$build/tools/inspect/corvane-inspect"

say "Printer emulator: a $model with firmware 2.10 at $address ($kind)"
start_printer "$address" "$transcript" --kind "$kind" --model "$model" --version 2.10 --install-ms 3000 || exit 1

say "Wine prefix with a Loomdeck device list naming it: $work/prefix"
prefix=$work/prefix
mkdir -p "$prefix/dosdevices" "$prefix/windisk/Program Files/Veltris/Loomdeck/Device"
ln -s ../windisk "$prefix/dosdevices/c:"
printf 'WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n%s\n%s\n' \
    '[Software\\Veltris\\Loomdeck\\1.0\\Installer] 1700000000' \
    '"InstallPath"="C:\\Program Files\\Veltris"' >"$prefix/system.reg"
IFS=. read -r a b c d <<<"$address"
printf '<Devices><Device><strLongModelName>%s</strLongModelName><ePortType>0</ePortType><uchIP>%u</uchIP></Device></Devices>\n' \
    "$model" $((a | b << 8 | c << 16 | d << 24)) >"$prefix/windisk/Program Files/Veltris/Loomdeck/Device/DeviceInfo.xml"

started=$SECONDS
if [[ -n ${DISPLAY:-} ]] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    say "Starting the installer on $DISPLAY: select the printer, Next, Install"
    WINEPREFIX=$prefix "$installer" &
    pids+=($!)
    wait "${pids[-1]}" || true
else
    say "No display: the walkthrough runs on a private Xvfb; screenshots in $shots"
    rm -rf "$shots"
    mkdir -p "$shots"
    # Xvfb picks a free display number and writes it once it listens.
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    read -r -t 10 display_number <"$work/display"
    export DISPLAY=:$display_number
    WINEPREFIX=$prefix LANGUAGE=${LANGUAGE:-en} "$installer" >"$work/installer.out" 2>&1 &
    installer_pid=$!
    pids+=("$installer_pid")

    windows() { xdotool search --onlyvisible --pid "$installer_pid" 2>/dev/null || true; }
    window_count_is() { [[ $(windows | wc -l) -eq $1 ]]; }
    last_shot=
    # A screenshot once the screen differs from the last one: the step is on it.
    shot() {
        local path=$shots/$1.png
        changed() { import -window root "$path" && ! cmp -s "$path" "$last_shot"; }
        if [[ -z $last_shot ]]; then import -window root "$path"; else wait_for "$step_timeout" changed || true; fi
        last_shot=$path
        echo "   screenshot: $path"
    }
    press() {
        xdotool windowfocus "$1" && xdotool key "$2"
    }

    wait_for "$step_timeout" window_count_is 1 || { echo "the installer did not open its window" >&2; exit 1; }
    wizard=$(windows)
    echo "1. The wizard lists the printer from the device list"
    shot 01-printer-listed
    press "$wizard" Return
    wait_for "$step_timeout" printer_has "$EVENT_STATUS_QUERY"
    echo "2. Next: the printer answered; the wizard shows its model and version"
    shot 02-printer-found
    press "$wizard" Return
    wait_for "$step_timeout" window_count_is 2 || { echo "no send status dialog" >&2; exit 1; }
    send_status=$(windows | grep -vx "$wizard")
    echo "3. Install: the send status dialog puts the printer into update mode"
    shot 03-sending
    wait_for "$install_timeout" printer_has "$EVENT_IMAGE_RECEIVED" || { echo "the printer got no image" >&2; exit 1; }
    echo "4. The image is sent; the printer installs it, the dialog polls every 5 s"
    shot 04-installing
    gone() { window_count_is 2 && ! windows | grep -qx "$send_status"; }
    wait_for "$install_timeout" gone || { echo "no end of the installation" >&2; exit 1; }
    echo "5. The installer reports the result"
    shot 05-result
    message=$(windows | grep -vx "$wizard")
    press "$message" Return
    wait_for "$step_timeout" eval '! kill -0 "$installer_pid" 2>/dev/null' || { echo "the installer did not end" >&2; exit 1; }
fi
elapsed=$((SECONDS - started))

say "What the printer received"
if ! printer_has "$EVENT_INSTALL_FINISHED"; then
    echo "No installation finished. The printer's transcript:"
    cat "$transcript"
    exit 1
fi
sample=$build/identity/sample-firmware.bin
received=$(event_field "$EVENT_IMAGE_RECEIVED" sha256)
echo "version before: $(event_field "$EVENT_PRINTER_STARTED" version)"
echo "version after:  $(event_field "$EVENT_INSTALL_FINISHED" version)"
echo "image:          $(event_field "$EVENT_IMAGE_RECEIVED" length) bytes, SHA-256 $received"
if [[ -f $sample ]]; then
    [[ $(sha256sum "$sample" | cut -d' ' -f1) == "$received" ]] && echo "                the embedded image, unchanged" ||
        echo "                NOT the embedded image ($sample)"
fi
echo "time taken:     ${elapsed} s"
