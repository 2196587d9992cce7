#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: an optimised build checked by
# clang-tidy and one under ASan/UBSan, each with all tests. The players' release build is only
# configured here: the dev build has its prefix and layout, so the SDK and package checks install
# and pack the dev build.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages packages-play.txt packages-test.txt
# Every step runs even when an earlier one fails, so one run shows everything; any failure fails it.
failed=()
echo "== release configure"
(cd "$repo_root" && cmake --preset release) || failed+=("release configure")

echo "== dev build"
build_preset dev
# Lint runs beside the tests at the lowest priority: much of the tests' time is spent waiting on
# timers, sound and X, which leaves the cores idle, and a niced clang-tidy gives way to them.
echo "== lint (in the background, at low priority)"
lint_log=$repo_root/build/dev/lint.log
setsid --wait nice -n 19 bash "$repo_root/scripts/lint.sh" "$repo_root/build/dev" >"$lint_log" 2>&1 &
lint_pid=$!
trap 'kill -- "-$lint_pid" 2>/dev/null || true' EXIT

for preset in dev asan; do
    if [ "$preset" = asan ]; then
        echo "== asan build"
        build_preset asan
    fi
    echo "== $preset tests"
    ctest --preset "$preset" --test-dir "$repo_root/build/$preset" -j "$(nproc)" || failed+=("$preset tests")
done

echo "== lint (waiting for it to finish)"
lint_status=0
wait "$lint_pid" || lint_status=$?
trap - EXIT
cat "$lint_log"
[ "$lint_status" -eq 0 ] || failed+=(lint)
if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
