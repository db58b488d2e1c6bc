# shellcheck shell=bash
# Sourced by the scripts that run the printer emulator beside the program:
# starting a printer on a loopback address and waiting (bounded) for its
# "ready" line, ending every process started here by its PID, and the names
# of the transcript's events as the emulator lists them (EVENT_IMAGE_RECEIVED
# and so on), so that a misspelt name fails under set -u instead of never
# matching.
#   emulator=PATH work=DIRECTORY; source scripts/emulated-printers.sh
#   trap 'stop_started; rm -rf "$work"' EXIT
#   start_printer 127.77.0.1 "$work/printer.jsonl" --kind Ethernet2 || exit 1
#   wait_for_event "$work/printer.jsonl" "$EVENT_INSTALL_FINISHED" 30

ready_wait=${ready_wait:-20} # seconds for a printer to bind its ports
pids=()

# Ends what was started here, by PID, and reaps it.
stop_started() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}

# One printer on address, writing transcript; its error output beside it
# (.err). Fails, saying why, when it is not ready within ready_wait seconds.
start_printer() {
    local address=$1 transcript=$2 fd line
    shift 2
    exec {fd}< <(exec "$emulator" --address "$address" --transcript "$transcript" "$@" 2>"$transcript.err")
    pids+=($!)
    if ! read -r -t "$ready_wait" -u "$fd" line || [[ $line != ready ]]; then
        echo "the printer on $address did not start: $(cat "$transcript.err")" >&2
        exec {fd}<&-
        return 1
    fi
    exec {fd}<&-
}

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

# Waits, up to seconds, for an event in a transcript being written.
wait_for_event() { wait_for_line "$1" "\"event\":\"$2\"" "$3"; }

# The transcript's lines for one event.
event_lines() { grep -- "\"event\":\"$2\"" "$1" || true; }
has_event() { grep -q -- "\"event\":\"$2\"" "$1"; }

# EVENT_<NAME>=<name> for every event the emulator writes.
load_event_names() {
    local name names
    names=$("$emulator" --list-events) || return 1
    while read -r name; do
        printf -v "EVENT_${name^^}" %s "$name"
    done <<<"$names"
}
load_event_names || {
    echo "$emulator does not list its events" >&2
    exit 1
}
