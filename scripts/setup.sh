# Sourced by play.sh and test.sh: finds the Debian packages that are missing and installs them.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_missing_packages LIST...: the packages named in the lists (files under scripts/).
install_missing_packages() {
    local wanted=() missing=()
    local list
    for list in "$@"; do
        mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^#' "$repo_root/scripts/$list" | grep -v '^$')
    done
    # One query for all of them; a package dpkg has never heard of is missing too.
    local installed
    installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
        awk '/ install ok installed$/ {print $1}' || true)
    local pkg
    for pkg in "${wanted[@]}"; do
        grep -qx "$pkg" <<<"$installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing; install them as root, then run this again:" >&2
            echo "    apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    # Once per run: a second list installed later in the run finds the index fresh.
    if [ -z "${TAVOLIERE_PACKAGES_UPDATED:-}" ]; then
        "${sudo[@]}" apt-get update -qq
        export TAVOLIERE_PACKAGES_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The compiler cache, when the machine has one: it costs little on a first build and spares most
# of every later one. A build folder keeps what it was first configured with.
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
fi

# configure_preset PRESET: configures once; later builds re-run it when a CMake file changes.
configure_preset() {
    local preset=$1
    if [ ! -f "$repo_root/build/$preset/CMakeCache.txt" ]; then
        (cd "$repo_root" && cmake --preset "$preset")
    fi
}

# build_preset PRESET: configures once, then builds.
build_preset() {
    local preset=$1
    configure_preset "$preset"
    cmake --build "$repo_root/build/$preset" -j "$(nproc)"
}
