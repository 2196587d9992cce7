#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
build_preset dev

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tavoliere needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set); the build is ready in build/dev." >&2
    exit 1
fi
exec "$repo_root/build/dev/bin/tavoliere"
