#!/usr/bin/env bash
# Finds file-local names that would collide in a unity build, whatever files a
# batch happens to hold: all of a target's batches are checked as one unit,
# syntax only (a minute or two). Run it on a configured build folder after
# adding or renaming files or file-local helpers.
#
#   tools/unity_name_check.sh [build folder]      (default: build)
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
status=0

for unity_dir in $(find "$build" -type d -name Unity -path '*CMakeFiles*' | sort); do
    batches=("$unity_dir"/unity_*_cxx.cxx)
    [[ -e "${batches[0]}" ]] || continue

    target="$(basename "$(dirname "$unity_dir")" .dir)"
    object="${batches[0]#"$build"/}.o"
    command="$(ninja -C "$build" -t commands "$object" | tail -n 1)"
    whole="$(mktemp --suffix=.cxx)"
    cat "${batches[@]}" >"$whole"

    # The batch's own compile, minus launcher, output and dependency file.
    command="${command#ccache }"
    command="$(sed -E 's# -o [^ ]+##; s# -MD -MT [^ ]+ -MF [^ ]+##; s# -c [^ ]+# -fsyntax-only '"$whole"'#' <<<"$command")"

    if (cd "$build" && eval "$command") >"$whole.log" 2>&1; then
        echo "$target: no collisions"
    else
        echo "$target: names collide:"
        grep -E 'error' "$whole.log" | head -n 20
        status=1
    fi
    rm -f "$whole" "$whole.log"
done

exit $status
