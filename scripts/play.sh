#!/usr/bin/env bash
# Installs what building and playing needs, builds the game (no tests) and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages packages-play.txt
build_preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tavoliere needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set); the build is ready in build/release." >&2
    exit 1
fi
exec "$repo_root/build/release/bin/tavoliere"
