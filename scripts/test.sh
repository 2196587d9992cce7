#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the players' release build (which the
# SDK tests install and package), then an optimised build and one under ASan/UBSan with all tests.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages packages-play.txt packages-test.txt
echo "== release build"
build_preset release
# Every step runs even when an earlier one fails, so one run shows everything; any failure fails it.
failed=()
for preset in dev asan; do
    echo "== $preset build"
    build_preset "$preset"
    if [ "$preset" = dev ]; then
        echo "== lint"
        bash "$repo_root/scripts/lint.sh" "$repo_root/build/dev" || failed+=(lint)
    fi
    echo "== $preset tests"
    ctest --preset "$preset" --test-dir "$repo_root/build/$preset" -j "$(nproc)" || failed+=("$preset tests")
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
