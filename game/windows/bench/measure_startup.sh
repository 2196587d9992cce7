#!/bin/sh
# Time from start to the first window mapped on screen, for tavoliere and for an empty Qt
# window, measured the same way in the same run. Prints each run and the medians in ms.
# Usage: DISPLAY=:N measure_startup.sh <bin folder> [runs]
set -eu
bin=$1
runs=${2:-10}

now_ms() { date +%s%3N; }

# Starts a program, polls until one of its windows is visible, prints the time it took, ends it.
time_to_window() {
    start=$(now_ms)
    "$@" >/dev/null 2>&1 &
    pid=$!
    while ! xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "program $1 ended before showing a window" >&2
            return 1
        fi
    done
    echo $(( $(now_ms) - start ))
    # Only the time to the window matters here, so the program is ended without ceremony.
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

game=""
empty=""
i=0
while [ "$i" -lt "$runs" ]; do
    g=$(time_to_window "$bin/tavoliere")
    e=$(time_to_window "$bin/empty_window")
    echo "run $i: tavoliere $g ms, empty window $e ms"
    game="$game $g"
    empty="$empty $e"
    i=$((i + 1))
done
echo "median tavoliere: $(echo "$game" | tr ' ' '\n' | grep . | median) ms"
echo "median empty window: $(echo "$empty" | tr ' ' '\n' | grep . | median) ms"
