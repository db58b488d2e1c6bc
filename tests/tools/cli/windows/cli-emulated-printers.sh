#!/usr/bin/env bash
# corvane-cli.exe under Wine against printers on 127.75.0.0/16: the Linux
# build's printer emulator for each network kind, and Debian's snmpd as a
# printer's SNMP agent. Wine's sockets are the host's, so the Windows program
# reaches Linux peers on loopback as it would reach printers.
#   cli-emulated-printers.sh WINE_RUN PREFIX CLI_EXE EMULATOR IMAGE
# IMAGE is the unscrambled image the build embedded; each printer must
# receive it byte for byte. Exits 77 (skipped) without root, which the
# printer ports need.
set -euo pipefail

wine_run=$1 prefix=$2 cli=$3 emulator=$4 image=$5

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: the printer ports (161, 515, 9100, 9101) need root"
    exit 77
fi
if [[ ! -x $emulator ]]; then
    echo "no printer emulator at $emulator: build the Linux build first (bash scripts/test.sh does)" >&2
    exit 1
fi

work=$(mktemp -d /tmp/corvane-wine-cli-XXXXXX)
source "$(dirname "$0")/../../../../scripts/emulated-printers.sh"
trap 'stop_started; rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# One printer on address, its transcript in $work/<address>.jsonl.
start_printer_at() {
    local address=$1
    shift
    start_printer "$address" "$work/$address.jsonl" "$@" || exit 1
}

# Debian's snmpd on address, answering the LPD printers' status object with text.
start_snmpd() {
    local address=$1 text=$2 attempt
    mkdir -p "$work/snmpd/state" "$work/snmpget"
    cat >"$work/snmpd/snmpd.conf" <<CONFIG
agentAddress udp:$address:161
rocommunity public 127.0.0.0/8
override -rw .1.3.6.1.4.1.47781.2.2.2.1.24.1 octet_str "$text"
CONFIG
    SNMP_PERSISTENT_DIR=$work/snmpd/state SNMPCONFPATH=$work/snmpd MIBS= MIBDIRS=$work/snmpd \
        /usr/sbin/snmpd -f -C -c "$work/snmpd/snmpd.conf" -Le -I -smux >"$work/snmpd.log" 2>&1 &
    pids+=($!)
    # Each query waits 100 ms for the answer that says snmpd serves requests.
    for ((attempt = 0; attempt < 150; attempt++)); do
        if SNMP_PERSISTENT_DIR=$work/snmpget snmpget -v1 -c public -t 0.1 -r 0 -Oqv "$address" \
            .1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
            return 0
        fi
    done
    echo "snmpd on $address did not answer: $(cat "$work/snmpd.log")" >&2
    exit 1
}

run_cli() {
    local status=0
    "$wine_run" "$prefix" "$cli" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
    cat "$work/out.txt" "$work/err.txt"
    return $status
}

expect_line() {
    local pattern=$1 what=$2
    grep -Eq -- "$pattern" "$work/out.txt" || fail "$what: no line matching '$pattern'"
}

echo "== status of every network kind, and of snmpd as an agent"
start_printer_at 127.75.1.1 --kind Ethernet1
start_printer_at 127.75.1.2 --kind Ethernet2 --sub-power on
start_printer_at 127.75.1.3 --kind Ethernet3
start_printer_at 127.75.1.4 --kind Ethernet2 --version 3.00
start_printer_at 127.75.1.5 --kind Ethernet2 --snmp-silent
start_snmpd 127.75.3.1 "MDL:SK-980;VER:2.50;STATUS:01088000000A;"
status=0
run_cli status --query-timeout 500 --query-retries 1 ethernet1:127.75.1.1 ethernet2:127.75.1.2 \
    ethernet3:127.75.1.3 ethernet2:127.75.1.4 ethernet2:127.75.1.5 ethernet2:127.75.3.1 || status=$?
[[ $status -eq 1 ]] || fail "status: exit status $status, expected 1 (one printer does not answer)"
expect_line '^127\.75\.1\.1 +Ethernet1 +SK-1600 +2\.10 +yes +needs the update to 3\.00' "Ethernet1 status"
expect_line '^127\.75\.1\.2 +Ethernet2 +SK-1600 +2\.10 +no \(SUB power on\) +needs the update' "Ethernet2 status"
expect_line '^127\.75\.1\.3 +Ethernet3 +SK-1600 +2\.10 +yes +needs the update to 3\.00' "Ethernet3 status"
expect_line '^127\.75\.1\.4 +Ethernet2 +SK-1600 +3\.00 .*(current|not necessary)' "current printer"
expect_line '^127\.75\.1\.5 +Ethernet2 .*(no answer|did not answer)' "silent printer"
expect_line '^127\.75\.3\.1 +Ethernet2 +SK-980 +2\.50 +yes +needs the update to 3\.00' "snmpd as the agent"
# One query and one retry, each the same request, then no answer.
queries=$(event_lines "$work/127.75.1.5.jsonl" "$EVENT_STATUS_QUERY" | grep -c . || true)
[[ $queries -eq 2 ]] || fail "the silent printer was asked $queries times, expected 2 (one retry)"

echo "== an installation into three printers at once, one of each network kind"
start_printer_at 127.75.2.1 --kind Ethernet1 --install-ms 200
start_printer_at 127.75.2.2 --kind Ethernet2 --install-ms 200
start_printer_at 127.75.2.3 --kind Ethernet3 --install-ms 200
status=0
run_cli install --jobs 3 ethernet1:127.75.2.1 ethernet2:127.75.2.2 ethernet3:127.75.2.3 || status=$?
[[ $status -eq 0 ]] || fail "install: exit status $status, expected 0"
expected=$(sha256sum "$image" | cut -d' ' -f1)
size=$(stat -c %s "$image")
for address in 127.75.2.1 127.75.2.2 127.75.2.3; do
    expect_line "^$address: installed: The installation of firmware was successful\." "install into $address"
    received=$(event_lines "$work/$address.jsonl" "$EVENT_IMAGE_RECEIVED")
    if [[ $(grep -c . <<<"$received") -ne 1 ]]; then
        fail "$address received $(grep -c . <<<"$received") images, expected 1"
    elif [[ $received != *"\"sha256\":\"$expected\""* || $received != *"\"length\":$size,"* ]]; then
        fail "$address received another image than the embedded one ($size bytes, $expected): $received"
    fi
    has_event "$work/$address.jsonl" "$EVENT_INSTALL_FINISHED" || fail "$address did not finish installing"
done

echo "== Ctrl+C mid-image: exit status 130, the cut-off printer named, the cut image never taken"
# Slow enough reading that the interruption comes mid-image.
start_printer_at 127.75.4.1 --kind Ethernet3 --install-ms 200 --read-bytes-per-second 200000
"$wine_run" "$prefix" "$cli" install ethernet3:127.75.4.1 >"$work/out.txt" 2>"$work/err.txt" &
cli_pid=$!
pids+=("$cli_pid")
if wait_for_event "$work/127.75.4.1.jsonl" "$EVENT_IMAGE_STREAM" 60; then
    # Wine turns the signal into the console's Ctrl+C event.
    kill -INT "$cli_pid"
fi
status=0
wait "$cli_pid" || status=$?
cat "$work/out.txt" "$work/err.txt"
[[ $status -eq 130 ]] || fail "interrupted install: exit status $status, expected 130"
grep -q "interrupted by SIGINT" "$work/err.txt" || fail "no interruption report"
grep -q "127.75.4.1: interrupted while sending" "$work/err.txt" || fail "the cut-off printer is not named"
# The printer throws the cut image away. The connection must never end normally: that is how a printer
# takes a cut image for a whole one. It ends in a reset; under Wine the process's sockets are sometimes
# still held open for a while after it ended, and then the printer's own idle time-out ends it (said, not
# failed: only Wine's teardown decides that).
wait_for_event "$work/127.75.4.1.jsonl" "$EVENT_IMAGE_REJECTED" 30 || fail "the printer did not throw the cut image away"
closed=$(event_lines "$work/127.75.4.1.jsonl" "$EVENT_CONNECTION_CLOSED" | tail -n 1)
case $closed in
*'"reason":"peer reset"'*) ;;
*'"reason":"idle timeout"'*) echo "note: Wine held the cut connection open after the process ended; the printer timed it out" ;;
*) fail "the cut connection ended otherwise than in a reset: $closed" ;;
esac
if has_event "$work/127.75.4.1.jsonl" "$EVENT_IMAGE_RECEIVED"; then
    fail "a cut image was taken for a whole one"
fi

if ((failures > 0)); then
    for transcript in "$work"/*.jsonl; do
        echo "--- $transcript"
        cat "$transcript"
    done
    exit 1
fi
echo "corvane-cli.exe: status and installation under Wine as expected"
