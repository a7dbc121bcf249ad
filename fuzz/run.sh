#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given
# seconds (default 300), two at a time. New inputs collect in
# build-fuzz/corpus/<target>/, crashes in build-fuzz/crashes/. Minimise a crash
# (fuzz_<target> -minimize_crash=1 -runs=10000 <file>), fix it, and put the
# minimised input into tests/fuzz_corpus/<target>/: the corpus test replays it
# in every build from then on.
#   fuzz/run.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-300}"
shift || true

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DV7310_FUZZ=ON -DV7310_BUILD_TESTS=OFF -DV7310_BUILD_BENCH=OFF
cmake --build build-fuzz --target v7310_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in tests/fuzz_corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

mkdir -p build-fuzz/crashes build-fuzz/logs

# The longest input of a target: enough for what its records can say (a MIDI
# record is at most a few hundred bytes, a full preset bank about 19 KB), and
# no more, since every byte more is time spent on each input.
max_len_of() {
    case "$1" in
        host_parameters)                     echo 256 ;;
        host_midi)                           echo 512 ;;
        midi_input)                          echo 1024 ;;
        settings_file|favourites_file|port_names) echo 4096 ;;
        library_file)                        echo 8192 ;;
        bank_file)                           echo 16384 ;;
        processor_state|preset_bank_file)    echo 20480 ;;
        *)                                   echo 65536 ;;
    esac
}

run_one() {
    local name="$1"
    mkdir -p "build-fuzz/corpus/$name"
    local status=0
    # The repository's inputs are read, new ones go to the first folder.
    "./build-fuzz/fuzz/fuzz_$name" "build-fuzz/corpus/$name" "tests/fuzz_corpus/$name" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$(max_len_of "$name")" \
        -artifact_prefix="build-fuzz/crashes/$name-" -print_final_stats=1 \
        > "build-fuzz/logs/$name.log" 2>&1 || status=$?
    printf '%-18s %s  %s\n' "$name" "$([ $status -eq 0 ] && echo ok || echo FAILED)" \
        "$(grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$name.log" | awk '{print $2 " inputs"}')"
    return $status
}

failed=0
pids=()
for name in "${targets[@]}"; do
    run_one "$name" &
    pids+=($!)
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done

exit $failed
