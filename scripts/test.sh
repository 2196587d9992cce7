#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the players' release build (which the
# SDK tests install and package), then an optimised build and one under ASan/UBSan with all tests.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages packages-play.txt packages-test.txt
echo "== release build"
build_preset release
for preset in dev asan; do
    echo "== $preset build"
    build_preset "$preset"
    if [ "$preset" = dev ]; then
        echo "== lint"
        bash "$repo_root/scripts/lint.sh" "$repo_root/build/dev"
    fi
    echo "== $preset tests"
    ctest --preset "$preset" --test-dir "$repo_root/build/$preset" -j "$(nproc)"
done
