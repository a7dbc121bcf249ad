#!/usr/bin/env bash
# Builds everything (tests included) with one sanitizer in build-<sanitizer>-<compiler>/
# and runs the whole test suite under Xvfb; any report fails the test that
# caused it, and the script exits non-zero when a test failed.
#   tools/sanitize.sh <address|undefined|thread> [g++|clang]
# JOBS (default 4) sets the build's parallel jobs, TEST_JOBS (default 3) the tests'.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizer="${1:-}"
compiler="${2:-g++}"

case "$sanitizer" in
    address|undefined|thread) ;;
    *) echo "usage: $0 <address|undefined|thread> [g++|clang]" >&2; exit 2 ;;
esac

case "$compiler" in
    g++|gcc) cc=gcc; cxx=g++; tag=gcc ;;
    clang|clang++) cc=clang; cxx=clang++; tag=clang ;;
    *) echo "compiler must be g++ or clang" >&2; exit 2 ;;
esac

build="build-$sanitizer-$tag"

# Debug information for the reports' line numbers; optimised as a release is.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DV7310_SANITIZE="$sanitizer" -DV7310_BUILD_BENCH=OFF
cmake --build "$build" -j"${JOBS:-4}"

# A report stops the process with a non-zero status, so the test fails.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run=()
if [ "$sanitizer" = thread ]; then
    # ThreadSanitizer's fixed memory layout fails on kernels with high
    # address-space randomisation ("unexpected memory mapping"); run without it.
    run=(setarch "$(uname -m)" -R)
fi

"${run[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure -j"${TEST_JOBS:-3}"
