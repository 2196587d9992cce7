#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once optimised, once under ASan/UBSan.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
for preset in dev asan; do
    echo "== $preset build"
    build_preset "$preset"
    echo "== $preset tests"
    ctest --preset "$preset" --test-dir "$repo_root/build/$preset" -j "$(nproc)"
done
