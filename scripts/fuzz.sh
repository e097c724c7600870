#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, ASan and UBSan) and runs each
# for a while, keeping what they find. See fuzz/README.md.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--smoke] [TARGET...]
#
#   --time SECONDS  how long each target runs (default 600)
#   --jobs N        how many run at once (default 4; the machine may be shared)
#   --smoke         a few seconds each, all at once: does every target build, start and hold?
#   TARGET          feed names (svg, html, ...); default: every target
#
# A target fails on a crash, a sanitizer report, an input that takes over a second or memory
# over 500 MB. The input is kept as fuzz/findings/<target>/<kind>-<hash>; the corpus grows in
# fuzz/corpus/<target>/ and each run's output is fuzz/logs/<target>.log (all outside git). The
# table at the end gives each target's runs, coverage, slowest input, peak memory and findings;
# the exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
jobs=4
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --smoke) seconds=5; jobs=6; shift ;;
    -h | --help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
    esac
done

scripts/install-deps.sh clang libclang-rt-14-dev llvm-14 # clang, its libFuzzer and sanitizers, llvm-symbolizer
cmake --preset fuzz >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" cmake --build --preset fuzz

build=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz_*; do targets+=("${binary##*/fuzz_}"); done
fi

export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
# ASan keeps 256 MB of freed memory by default to catch late uses; a smaller quarantine still
# catches them, and leaves the 500 MB limit to what the parsers themselves take.
export ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
logs=fuzz/logs
mkdir -p "$logs"
touch "$logs/start"

run() {
    local target=$1
    local corpus=fuzz/corpus/$target findings=fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    local dictionary=()
    [ -f "fuzz/dict/$target.dict" ] && dictionary=(-dict="fuzz/dict/$target.dict")
    "$build/fuzz_$target" "$corpus" "$build/seeds/$target" "${dictionary[@]}" \
        -max_total_time="$seconds" -timeout=1 -rss_limit_mb=500 -malloc_limit_mb=500 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" >"$logs/$target.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    [ -x "$build/fuzz_$target" ] || { echo "no target fuzz_$target" >&2; exit 2; }
    run "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

found=0
printf '%-10s %12s %8s %8s %6s %8s %8s  %s\n' target runs cov features corpus slowest peak findings
for target in "${targets[@]}"; do
    log=$logs/$target.log
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
    ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
    corp=$(grep -o 'corp: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
    slowest=$(grep -o 'slowest_unit_time_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    peak=$(grep -o 'peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    kept=$(find "fuzz/findings/$target" -type f -newer "$logs/start" | sort)
    printf '%-10s %12s %8s %8s %6s %7ss %6sMB  %s\n' "$target" "$runs" "$cov" "$ft" "$corp" "$slowest" "$peak" \
        "${kept:-none}"
    if [ "$runs" = "?" ]; then
        found=1
        echo "---- $target did not run:" && tail -5 "$log"
    elif [ -n "$kept" ] || grep -q -E '^==[0-9]+== ?ERROR|^SUMMARY|runtime error' "$log"; then
        found=1
        echo "---- $target:" && grep -E -A20 '^==[0-9]+== ?ERROR|runtime error|broken promise' "$log" | head -40
    fi
done
exit "$found"
