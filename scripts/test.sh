#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: an optimised build checked by
# clang-tidy and one under ASan/UBSan, each with all tests. The players' release build is only
# configured here: the dev build has its prefix and layout, so the SDK and package checks install
# and pack the dev build.
#
# Each step prints when it starts and how long it took, and a table of them ends the run.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Every step runs even when an earlier one fails, so one run shows everything; any failure fails it.
failed=()
table=()

minutes() {
    local seconds=$1
    if [ "$seconds" -ge 60 ]; then
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    else
        echo "$seconds s"
    fi
}

# finish NAME START_EPOCH END_EPOCH STATUS: reports a step's end and records it in the table.
finish() {
    local name=$1 start=$2 took=$(($3 - $2)) status=$4 outcome=ok
    if [ "$status" -ne 0 ]; then
        outcome=FAILED
        failed+=("$name")
    fi
    echo "== $name took $(minutes "$took") ($outcome)"
    table+=("$(printf '%-22s %-9s %-14s %s' "$name" "$(date -d "@$start" +%T)" "$(minutes "$took")" "$outcome")")
}

# step NAME COMMAND...: runs a step in the foreground.
step() {
    local name=$1 start status=0
    shift
    start=$(date +%s)
    echo "== $name (started $(date -d "@$start" +%T))"
    "$@" || status=$?
    finish "$name" "$start" "$(date +%s)" "$status"
}

# background NAME NICENESS COMMAND...: starts a step beside the others, in a session of its own
# (so that it can be stopped with all its processes) at the given niceness; collect NAME waits
# for it and prints its output. A new session is also a new scheduler autogroup, whose members'
# niceness counts only among themselves, so the group gets the niceness too where the kernel
# lets it.
declare -A background_pid background_start
work=$(mktemp -d "${TMPDIR:-/tmp}/tavoliere-test.XXXXXX")
background() {
    local name=$1 niceness=$2
    shift 2
    local file=$work/${name// /-}
    background_start[$name]=$(date +%s)
    echo "== $name (started $(date -d "@${background_start[$name]}" +%T), beside the next steps at niceness $niceness)"
    # shellcheck disable=SC2016 # expanded by the inner shell
    setsid --wait bash -c '
        end=$1 niceness=$2
        shift 2
        echo "$niceness" >/proc/self/autogroup 2>/dev/null || true
        status=0
        nice -n "$niceness" "$@" || status=$?
        date +%s >"$end"
        exit "$status"' background "$file.end" "$niceness" "$@" >"$file.log" 2>&1 &
    background_pid[$name]=$!
}
collect() {
    local name=$1 status=0 file=$work/${1// /-}
    wait "${background_pid[$name]}" || status=$?
    unset "background_pid[$name]"
    echo "== $name: its output"
    cat "$file.log"
    finish "$name" "${background_start[$name]}" "$(cat "$file.end" 2>/dev/null || date +%s)" "$status"
}
stop_background() {
    local pid
    for pid in "${background_pid[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_background EXIT

# What the builds need first; what only the tests need installs beside the dev build, unless it
# would ask for a password, which needs the terminal.
step "packages to build" install_missing_packages packages-play.txt packages-test-build.txt
if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
    # shellcheck disable=SC2016 # expanded by the inner shell
    background "packages to test" 0 bash -c 'source "$1" && install_missing_packages packages-test.txt' \
        packages "$repo_root/scripts/setup.sh"
else
    step "packages to test" install_missing_packages packages-test.txt
fi
configure_release() { (cd "$repo_root" && cmake --preset release); }
step "release configure" configure_release
step "dev build" build_preset dev
if [ -n "${background_pid[packages to test]:-}" ]; then
    collect "packages to test"
fi

# Lint and the sanitizer build run beside the dev tests: much of the tests' time is spent waiting
# on timers, sound and X, which leaves the cores idle, and the niced builds give way to them.
background lint 19 bash "$repo_root/scripts/lint.sh" "$repo_root/build/dev"
# shellcheck disable=SC2016 # expanded by the inner shell
background "asan build" 10 bash -c 'source "$1" && build_preset asan' build "$repo_root/scripts/setup.sh"
step "dev tests" ctest --preset dev --test-dir "$repo_root/build/dev" -j "$(nproc)"
collect "asan build"
step "asan tests" ctest --preset asan --test-dir "$repo_root/build/asan" -j "$(nproc)"
collect lint

echo
printf '%-22s %-9s %-14s %s\n' step started took outcome
printf '%s\n' "${table[@]}"
if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
