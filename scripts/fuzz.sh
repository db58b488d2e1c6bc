#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, preset "fuzz") and runs each, one after
# the other, for the given number of seconds (default 60), starting from its
# corpus in fuzz/corpus/. New inputs go to a scratch directory, never into the
# repository; crashing inputs are kept in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

# The fuzzers need clang with libFuzzer, which the everyday build does not:
# install what is missing of them, and of the project's own packages.
missing=()
for package in clang libfuzzer-14-dev libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
scripts/setup.sh

cmake --preset fuzz
cmake --build --preset fuzz

status=0
for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    scratch=$(mktemp -d)
    findings=build-fuzz/findings/$name
    mkdir -p "$findings"
    echo "== $name"
    if ! "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$scratch" "$corpus"; then
        status=1
    fi
    rm -rf "$scratch"
done
exit "$status"
