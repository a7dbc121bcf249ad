#!/usr/bin/env bash
# Times the README's test command, step by step, on a fresh clone of this
# repository, pinned to the first N cores and without ccache (CI has none).
# The package install is not timed: the packages must already be there.
#
#   tools/time_build.sh [cores] [commit]      (defaults: 2, HEAD)
#
# Keep the clone with KEEP=1. A measurement, not a test: CI does not run it.
set -euo pipefail

cores="${1:-2}"
commit="${2:-HEAD}"
repo="$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
rev="$(git -C "$repo" rev-parse --short "$commit")"

work="$(mktemp -d /tmp/v7310-time-XXXXXX)"
cleanup() { if [[ "${KEEP:-0}" != 1 ]]; then rm -rf "$work"; else echo "clone kept in $work/src"; fi; }
trap cleanup EXIT

git clone -q --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout -q "$rev"
cd "$work/src"

# .ci/run holds exactly the README's test command; time each step after the install.
command_line="$(grep -m1 '^apt-get update' .ci/run)"
steps=()
rest="$command_line"
while [[ -n "$rest" ]]; do
    if [[ "$rest" == *" && "* ]]; then
        step="${rest%% && *}"
        rest="${rest#* && }"
    else
        step="$rest"
        rest=""
    fi
    case "$step" in
        apt-get* | DEBIAN_FRONTEND=*) ;;
        *) steps+=("$step") ;;
    esac
done

cpu_list="0-$((cores - 1))"
export CCACHE_DISABLE=1

echo "commit $rev, cores $cpu_list, ccache off"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores (a loaded machine lengthens every figure)"

TIMEFORMAT='%R %U %S'
total_wall=0
total_cpu=0
results=()
for step in "${steps[@]}"; do
    log="$work/step-${#results[@]}.log"
    if ! { time taskset -c "$cpu_list" bash -c "$step" >"$log" 2>&1; } 2>"$work/time"; then
        echo "FAILED: $step (log: $log)"
        tail -n 30 "$log"
        KEEP=1
        exit 1
    fi
    read -r wall user sys <"$work/time"
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')"
    total_wall="$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { printf "%.1f", a + b }')"
    total_cpu="$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { printf "%.1f", a + b }')"
    results+=("$(printf '%8.1f s wall %8.1f s CPU  %s' "$wall" "$cpu" "${step:0:70}")")
    if [[ "$step" == *ctest* ]]; then
        grep -E 'tests passed|tests failed' "$log" | tail -n 1 || true
    fi
done

printf '%s\n' "${results[@]}"
printf '%8.1f s wall %8.1f s CPU  total (%s min wall)\n' "$total_wall" "$total_cpu" \
    "$(awk -v w="$total_wall" 'BEGIN { printf "%.1f", w / 60 }')"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
