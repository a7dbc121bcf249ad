#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given
# seconds (default 300), two at a time (FUZZ_JOBS). New inputs collect in
# build-fuzz/corpus/<target>/, crashes in build-fuzz/crashes/. Minimise a crash
# (fuzz_<target> -minimize_crash=1 -runs=10000 <file>), fix it, and put the
# minimised input into tests/fuzz_corpus/<target>/: the corpus test replays it
# in every build from then on.
#   fuzz/run.sh [seconds per target] [target ...]
#   fuzz/run.sh --long [target ...]
# --long runs each target to a count of inputs instead of a time: 10,000,000
# for MIDI, host parameters and object replies, 1,000,000 for the files and
# state chunks. FUZZ_JOBS sets how
# many run at once (default 2), BUILD_JOBS how many files compile at once
# (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

long=0
seconds=300

if [ "${1:-}" = "--long" ]; then
    long=1
    shift
elif [ $# -gt 0 ]; then
    seconds="$1"
    shift
fi

jobs="${FUZZ_JOBS:-2}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DV7310_FUZZ=ON -DV7310_BUILD_TESTS=OFF -DV7310_BUILD_BENCH=OFF
# The machine is shared: at most BUILD_JOBS compile at once (default 3).
cmake --build build-fuzz --target v7310_fuzzers -j "${BUILD_JOBS:-3}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in tests/fuzz_corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

mkdir -p build-fuzz/crashes build-fuzz/logs

# The longest input of a target: enough for what its records can say (a MIDI
# record is at most a few hundred bytes, an object reply piece 2 KB in septets,
# so 16 KB hold an object's info and its pieces up to 12 KB; a full preset
# bank is about 19 KB), and no more, since every byte more is time spent on
# each input. midi_input keeps 1024 although 512 ran 1.4 to 1.7 times as many
# inputs a second: the replies that carry a program's pad block or a larger
# segment take more than 512 bytes, so the corpus cut at 512 no longer reached
# their stores (nor the features of long runs of messages: 5,900 instead of
# 6,600), and 60 s runs ended 20-35 edges short. 768 was no faster than 1024.
max_len_of() {
    case "$1" in
        host_parameters)                     echo 256 ;;
        host_midi)                           echo 512 ;;
        midi_input)                          echo 1024 ;;
        object_replies)                      echo 16384 ;;
        settings_file|favourites_file|port_names) echo 4096 ;;
        library_file)                        echo 8192 ;;
        bank_file)                           echo 16384 ;;
        processor_state|preset_bank_file)    echo 20480 ;;
        *)                                   echo 65536 ;;
    esac
}

# The address checker's options of a target. The file targets allocate for
# every field they read and write, and the checker keeps an allocation's and a
# release's call stack for each: 5 frames instead of 30 take about a tenth
# less time per input. What it costs: a heap report shows 5 frames of where
# the block was allocated and released (the faulting stack is whole); replay
# the kept input without the option (fuzz_<target> <crash file>) for all.
#
# The file and state targets also hold released blocks back for 16 MB of
# releases instead of the default 256 MB. An input makes and frees hundreds
# of small blocks (value texts, names, listings, bank indexes: 20-200 KB in
# all), and with the default each input ran on memory fresh to the process or
# fallen out of the caches; page faults and cache misses took nearly half of
# its time, and a 16 MB hold-back ran them 1.2 to 1.8 times as fast. The
# processor state, bank and settings targets also keep their freed memory
# instead of handing it back to the system every few seconds, which unmapped
# it only for the next inputs to fault it in again (a settings input makes
# and frees a megabyte file image). What it costs: a freed block is still
# caught when used during the same input or the next hundred or so, but no
# longer when a stale pointer is used thousands of inputs later; and those
# processes keep the memory they once used (far under the 4 GB limit below).
#
# midi_input takes the same 5 frames and 16 MB hold-back. A program change
# loads a program into its channel, which copies the program and its segments
# and decodes their texts: a few dozen blocks of up to some KB made and freed
# per message, hundreds per input. With the default hold-back the process grew
# to about 500 MB and each input ran on memory fresh to it (page faults, and
# the fill of each new block), and keeping 30 frames per block was about a
# tenth of the time. What it costs: as for the file targets above, a heap
# report shows 5 frames of where the block was made and released, and a freed
# block used again a great many inputs later is no longer caught.
# midi_input also keeps its freed memory: the checker handed it back every
# few seconds and the next inputs faulted it in again (madvise and page faults
# were about a twentieth of the time); measured 4% more inputs a second. And
# its new blocks are not filled with a marker byte: a program load makes
# blocks of some KB (the program, its segments) and the checker wrote up to
# 4 KB of each before the program wrote it again; 11% more inputs a second.
# What it costs: a read of memory never written gives what the block held
# before instead of the marker, so such a fault may not show the same way on
# replay (the checker reports neither case).
#
# The host targets take the 5 frames and 16 MB hold-back as well: every host
# parameter read makes its name and value text, and the MIDI an input sends
# goes through buffers made per message. host_parameters ran 6% faster with
# them, host_midi 7%. What it costs: as for the targets above.
asan_options_of() {
    case "$1" in
        midi_input)
            echo "malloc_context_size=5:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:max_malloc_fill_size=0" ;;
        host_parameters|host_midi)                    echo "malloc_context_size=5:quarantine_size_mb=16" ;;
        library_file|preset_bank_file)               echo "malloc_context_size=5:quarantine_size_mb=16" ;;
        processor_state|bank_file|settings_file)
            echo "malloc_context_size=5:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1" ;;
        *)                                            echo "" ;;
    esac
}

# libFuzzer's own options of a target. host_parameters runs without the
# entropic input choice: its corpus reaches everything the target can reach,
# so no new feature comes in, and this libFuzzer (clang 14) trims its list of
# rare features only when one does. The list then holds every feature of the
# corpus and is searched at each feature an input hits: nearly half of the
# time went there, and without it the target ran 2.2 times as fast. What it
# costs: inputs are chosen evenly instead of by their rare features, which for
# a target whose corpus covers all of it steers nothing. midi_input and
# host_midi keep it: both still find new features now and then, and without
# it they ran 30% and 20% slower (same-load pairs).
fuzzer_options_of() {
    case "$1" in
        host_parameters) echo "-entropic=0" ;;
        *)               echo "" ;;
    esac
}

# The inputs of a long run: the messages are cheap and many, the files few.
runs_of() {
    case "$1" in
        midi_input|host_midi|host_parameters|object_replies) echo 10000000 ;;
        *)                                                  echo 1000000 ;;
    esac
}

run_one() {
    local name="$1"
    mkdir -p "build-fuzz/corpus/$name"
    local status=0
    local limit="-max_total_time=$seconds"
    [ $long -eq 1 ] && limit="-runs=$(runs_of "$name")"
    # The repository's inputs are read, new ones go to the first folder.
    # Leaks are checked once, when the run ends (LeakSanitizer then scans the
    # whole process and fails the run), not after every input: the targets
    # keep an engine between inputs, so libFuzzer would otherwise stop the
    # world to scan for leaks after a good share of them. To find the input
    # behind a leak, replay the corpus: fuzz_<target> -runs=0 -detect_leaks=1 <dirs>.
    ASAN_OPTIONS="${ASAN_OPTIONS:-$(asan_options_of "$name")}" \
    "./build-fuzz/fuzz/fuzz_$name" "build-fuzz/corpus/$name" "tests/fuzz_corpus/$name" \
        "$limit" -detect_leaks=0 -timeout=10 -rss_limit_mb=4096 -max_len="$(max_len_of "$name")" \
        $(fuzzer_options_of "$name") \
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
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done

exit $failed
