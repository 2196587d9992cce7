#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks the layout a desktop and the programs
# rely on: launchers, the program folder with its libraries, cues and music, RPATHs, the menu
# entry, the icon theme and the metainfo. Usage: check_install_tree.sh BUILD_DIR APP_ID
set -uo pipefail

build_dir=$1
app_id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavoliere-install-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
programs=$prefix/lib/tavoliere
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

# Launchers: relative links into the program folder, so the tree can move.
for program in tavoliere sonarello-host; do
    link=$prefix/bin/$program
    if [ ! -L "$link" ]; then
        fail "bin/$program is not a symbolic link"
    elif [ "$(readlink "$link")" != "../lib/tavoliere/$program" ]; then
        fail "bin/$program points to $(readlink "$link"), not ../lib/tavoliere/$program"
    elif [ ! -x "$link" ] || [ -L "$programs/$program" ]; then
        fail "bin/$program does not lead to an executable file"
    fi
done
[ -f "$prefix/bin/tavoliere-engine" ] && [ ! -L "$prefix/bin/tavoliere-engine" ] \
    || fail "bin/tavoliere-engine is not a plain file"

# Everything the programs open by name sits beside them.
for file in click.wav intro.wav Inpartita.wav pink.wav Vinto.wav Perso.wav finito.wav musica.mid; do
    [ -f "$programs/$file" ] || fail "lib/tavoliere/$file is missing"
done
for library in libsonarello.so libplatform_components.so; do
    compgen -G "$programs/$library.*" >/dev/null || fail "lib/tavoliere/$library.* is missing"
done

# Our ELF files find each other only through the folder they are in; nothing points into the
# build tree.
runpath_of() {
    readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'
}
for elf in "$programs/tavoliere" "$programs/sonarello-host" "$programs"/lib*.so.*; do
    [ -L "$elf" ] && continue
    runpath=$(runpath_of "$elf")
    [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$elf") has RPATH '$runpath', not \$ORIGIN"
    while read -r missing; do
        fail "$(basename "$elf") needs $missing, which is not found"
    done < <(ldd "$elf" | awk '/not found/ {print $1}')
    if ldd "$elf" | grep -q "$build_dir"; then
        fail "$(basename "$elf") loads a library from the build tree"
    fi
done
runpath=$(runpath_of "$prefix/bin/tavoliere-engine")
[ -z "$runpath" ] || fail "tavoliere-engine has RPATH '$runpath'; it links no library of ours"

# The installed programs start through their launchers.
"$prefix/bin/tavoliere-engine" evaluate 000000000000000000000000000000000000000000000000 \
    >"$work/engine.out" 2>&1 || fail "tavoliere-engine evaluate failed: $(cat "$work/engine.out")"
printf 'create SonarelloLib.Sonarello\nget Repeat\ndestroy\n' >"$work/host.script"
# Leak reports of a sanitized build are not this check's business.
if ! HOME=$work QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$prefix/bin/sonarello-host" --script "$work/host.script" >"$work/host.out" 2>&1; then
    fail "sonarello-host through bin/ could not create the component: $(cat "$work/host.out")"
fi

# Desktop integration.
desktop=$prefix/share/applications/tavoliere.desktop
if [ ! -f "$desktop" ]; then
    fail "share/applications/tavoliere.desktop is missing"
elif command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects tavoliere.desktop"
else
    echo "note: desktop-file-validate is not installed; the desktop entry was not validated"
fi
icon_name=$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null)
for size in 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    if [ ! -f "$icon" ]; then
        fail "icon $icon_name is missing at ${size}x${size}"
    elif [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" != "$(printf '%08x%08x' "$size" "$size")" ]; then
        fail "icon ${size}x${size} is not a PNG of that size"
    fi
done
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if [ ! -f "$metainfo" ]; then
    fail "share/metainfo/$app_id.metainfo.xml is missing"
else
    grep -q "<launchable type=\"desktop-id\">tavoliere.desktop</launchable>" "$metainfo" \
        || fail "the metainfo does not launch tavoliere.desktop"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
    else
        echo "note: appstreamcli is not installed; the metainfo was not validated"
    fi
fi

echo "installed tree:"
(cd "$prefix" && find . -mindepth 1 | sort)
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree checks passed"
