#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks the layout a desktop and the programs
# rely on: the launcher, the game's folder with its cues and music, the libraries and the
# component folder, RPATHs, the menu entry, the icon theme, the metainfo and the manual pages.
# Usage: check_install_tree.sh BUILD_DIR APP_ID LAUNCHER_DIR
set -uo pipefail

build_dir=$1
app_id=$2
launcher_dir=$3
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

# The game's launcher: a relative link into its folder, so the tree can move; the game's tool
# beside it.
link=$prefix/$launcher_dir/tavoliere
if [ ! -L "$link" ]; then
    fail "$launcher_dir/tavoliere is not a symbolic link"
elif [ "$(readlink "$link")" != "../lib/tavoliere/tavoliere" ]; then
    fail "$launcher_dir/tavoliere points to $(readlink "$link"), not ../lib/tavoliere/tavoliere"
elif [ ! -x "$link" ] || [ -L "$programs/tavoliere" ]; then
    fail "$launcher_dir/tavoliere does not lead to an executable file"
fi
engine=$prefix/$launcher_dir/tavoliere-engine
host=$prefix/bin/sonarello-host
play=$prefix/bin/sonarello-play
for program in "$engine" "$host" "$play"; do
    [ -f "$program" ] && [ ! -L "$program" ] || fail "${program#"$prefix"/} is not a plain file"
done

# Everything the game opens by name sits beside it.
for file in click.wav intro.wav Inpartita.wav pink.wav Vinto.wav Perso.wav finito.wav musica.mid; do
    [ -f "$programs/$file" ] || fail "lib/tavoliere/$file is missing"
done
# The shared libraries in the library folder, the component in its folder below; no development
# link in either (that belongs to the development package).
libdir=$(dirname "$(find "$prefix" -name 'libsonarello-framework.so.3' -print -quit)")
[ -d "$libdir" ] || fail "libsonarello-framework.so.3 is not installed"
for library in libsonarello-framework libsonarello-registry libsonarello-controls; do
    [ -f "$libdir/$library.so.3" ] || fail "$library.so.3 is not in the library folder"
done
[ -f "$libdir/sonarello/libsonarello.so.3" ] || fail "libsonarello.so.3 is not in the component folder"
[ ! -e "$libdir/sonarello/libsonarello.so" ] || fail "the component folder holds a development link"
[ ! -e "$programs/libsonarello.so" ] || fail "the game's folder holds a component library"

# Our ELF files find each other only through paths relative to themselves; nothing points into
# the build tree.
runpath_of() {
    readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'
}
expect_runpath() {
    local elf=$1 wanted=$2 runpath
    runpath=$(runpath_of "$elf")
    [ "$runpath" = "$wanted" ] || fail "$(basename "$elf") has RPATH '$runpath', not '$wanted'"
    while read -r missing; do
        fail "$(basename "$elf") needs $missing, which is not found"
    done < <(ldd "$elf" | awk '/not found/ {print $1}')
    if ldd "$elf" | grep -q "$build_dir"; then
        fail "$(basename "$elf") loads a library from the build tree"
    fi
}
to_libdir=$(realpath --relative-to="$programs" "$libdir")
expect_runpath "$programs/tavoliere" "\$ORIGIN/$to_libdir"
expect_runpath "$host" "\$ORIGIN/$(realpath --relative-to="$prefix/bin" "$libdir")"
for elf in "$libdir"/libsonarello-*.so.3; do
    expect_runpath "$(realpath "$elf")" '$ORIGIN'
done
expect_runpath "$(realpath "$libdir/sonarello/libsonarello.so.3")" '$ORIGIN/..'
runpath=$(runpath_of "$engine")
[ -z "$runpath" ] || fail "tavoliere-engine has RPATH '$runpath'; it links no library of ours"

# The installed programs start through their launchers.
"$engine" evaluate 000000000000000000000000000000000000000000000000 \
    >"$work/engine.out" 2>&1 || fail "tavoliere-engine evaluate failed: $(cat "$work/engine.out")"
printf 'create SonarelloLib.Sonarello\nget Repeat\ndestroy\n' >"$work/host.script"
# Leak reports of a sanitized build are not this check's business.
if ! HOME=$work QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$host" --script "$work/host.script" >"$work/host.out" 2>&1; then
    fail "sonarello-host could not create the installed component by default: $(cat "$work/host.out")"
fi
# sonarello-play reaches the installed component through the C interface: a file that is not a
# song is the music service's refusal, not a failed load.
HOME=$work QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$play" "$work/host.script" --render "$work/out.wav" >"$work/play.out" 2>&1
status=$?
if [ "$status" != 1 ] || ! grep -q "^sonarello-play: $work/host.script: the music service refused it" "$work/play.out"; then
    fail "sonarello-play did not reach the installed component (status $status): $(cat "$work/play.out")"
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

# A manual page for each program and for the C interface, compressed, that man reads without a warning.
for page in man6/tavoliere.6 man6/tavoliere-engine.6 man1/sonarello-host.1 man1/sonarello-play.1 man3/sonarello.3; do
    file=$prefix/share/man/$page.gz
    if [ ! -f "$file" ]; then
        fail "share/man/$page.gz is missing"
    elif ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || [ -n "$warnings" ]; then
        fail "man reads share/man/$page.gz with complaints: $warnings"
    fi
done

echo "installed tree:"
(cd "$prefix" && find . -mindepth 1 | sort)
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree checks passed"
