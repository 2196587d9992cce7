#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once optimised, once under ASan/UBSan.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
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
