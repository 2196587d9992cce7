#!/usr/bin/env python3
"""The Sonarello SDK as a host developer meets it: a build with the prefix /usr installed into a
private prefix, the public headers, one copy of each layer per process, the example host built
with CMake and with pkg-config and run through a private sound server, and the Debian packages."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from sound_server import Recording, SoundServer  # noqa: E402

# Three quarter notes at 120 beats per minute: 1.5 s of piano.
SHORT_SONG = (b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60"
              b"MTrk\x00\x00\x00\x26"
              b"\x00\xff\x51\x03\x07\xa1\x20\x00\xc0\x00"
              b"\x00\x90\x3c\x6e\x60\x80\x3c\x00\x00\x90\x40\x6e\x60\x80\x40\x00"
              b"\x00\x90\x43\x6e\x60\x80\x43\x00\x00\xff\x2f\x00")
BROKEN_SONG = b"MThd\x00\x00\x00\x06\x00"
SONG_SECONDS = 1.5
# Layers that only executables link may sit in several programs: each is its own process.
PROGRAM_ONLY_LAYERS = {"tavoliere_engine"}
LAYERS = ["platform_registry", "platform_controls", "platform_components", "platform_mci",
          "platform_shell", "platform_sound", "sonarello_core", "game_windows", "tavoliere_engine"]


# Warnings the packages once had and must not have again.
FORBIDDEN_LINTIAN_WARNINGS = ("no-manual-page", "package-section-games-but-has-usr-bin",
                              "manpage-has-errors-from-man", "description-synopsis-is-duplicated")


class CheckFailed(Exception):
    pass


def run(command, **kwargs):
    print("+", " ".join(command), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        print(result.stdout)
        raise CheckFailed(f"{command[0]} exited with {result.returncode}")
    return result.stdout


def host_environment(base):
    """What a host's user has: no component folder, no library path of ours."""
    env = dict(base, QT_QPA_PLATFORM="offscreen")
    for name in ("SONARELLO_COMPONENT_PATH", "LD_LIBRARY_PATH", "QT_PLUGIN_PATH"):
        env.pop(name, None)
    return env


def play(program, args, cwd, env, wanted, timeout=60):
    """Runs the host until it prints a line that starts with `wanted`; returns that line and the
    time it came, then ends the host (it is a window that stays open)."""
    out_path = os.path.join(cwd, "host.out")
    with open(out_path, "w") as out:
        host = subprocess.Popen([program] + args, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)
    started = time.monotonic()
    try:
        while time.monotonic() - started < timeout:
            with open(out_path) as out:
                for line in out:
                    if line.startswith(wanted):
                        return line.strip(), time.monotonic()
            if host.poll() is not None:
                break
            time.sleep(0.05)
    finally:
        if host.poll() is None:
            host.terminate()
            host.wait(timeout=10)
    with open(out_path) as out:
        raise CheckFailed(f"{os.path.basename(program)} {' '.join(args)} never said {wanted!r}; it said:\n"
                          + out.read())


def check_host(program, work):
    """A real song gives Completed and sound; the settings come back at the next start; a broken
    file gives MidiError with its number and text."""
    song = os.path.join(work, "short song.mid")
    broken = os.path.join(work, "broken.mid")
    with open(song, "wb") as f:
        f.write(SHORT_SONG)
    with open(broken, "wb") as f:
        f.write(BROKEN_SONG)
    sound = SoundServer(work, os.path.join(work, "pulseaudio.log"))
    try:
        env = host_environment(sound.env())
        wav = os.path.join(work, "out.wav")
        sound.record(wav)
        play(program, [song], work, env, "Completed")
        settings = os.path.join(work, "sonarello-player.settings")
        with open(settings) as f:
            saved = f.read()
        if "short song.mid" not in saved:
            raise CheckFailed(f"the settings file does not name the song:\n{saved}")
        # No argument: the song comes from the restored settings.
        play(program, [], work, env, "Completed")
        line, _ = play(program, [broken], work, env, "MidiError")
        number = line.split()[1].rstrip(":")
        if not number.isdigit() or not 300 < int(number) < 400 or len(line.split(":", 1)[1].strip()) == 0:
            raise CheckFailed(f"MidiError without its number and text: {line!r}")
        time.sleep(1)
    finally:
        sound.stop()
    loudest = Recording(wav).loudest(0, Recording(wav).duration)
    print(f"loudest 100 ms of the recording: RMS {loudest:.3f}")
    if loudest < 0.005:
        raise CheckFailed("the host played no sound")


def install(args):
    shutil.rmtree(args.prefix, ignore_errors=True)
    run(["cmake", "--install", args.build, "--prefix", args.prefix])
    print(run(["find", args.prefix, "-path", "*/share/icons", "-prune", "-o", "-print"]))


def qt_flags():
    return run(["pkg-config", "--cflags", "Qt6Widgets"]).split()


def headers(args):
    """Each public header compiles alone, with nothing but the prefix and Qt on the path."""
    folder = os.path.join(args.prefix, "include", "sonarello")
    names = sorted(os.listdir(folder))
    for name in ("host.h", "sonarello_ids.h", "component_loader.h", "control_site.h"):
        if name not in names:
            raise CheckFailed(f"include/sonarello/{name} is not installed")
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            source = os.path.join(work, "one.cpp")
            with open(source, "w") as f:
                f.write(f"#include <sonarello/{name}>\n")
            run(["c++", "-std=c++20", "-fPIC", "-fsyntax-only", "-I", os.path.join(args.prefix, "include")]
                + qt_flags() + [source])
    for name in names:
        with open(os.path.join(folder, name)) as f:
            text = f.read().lower()
        for word in ("fluidsynth", "sdl", "registration.h", "window_proc.h", "registry.h"):
            if word in text:
                raise CheckFailed(f"include/sonarello/{name} mentions {word}")
    print(f"{len(names)} public headers compile alone: {' '.join(names)}")


def defined_text_symbols(path, local_too):
    out = run(["nm", "--defined-only", path])
    kinds = "Tt" if local_too else "T"
    return {fields[2] for fields in (line.split() for line in out.splitlines())
            if len(fields) == 3 and fields[1] in kinds}


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def layers(args):
    """Every layer's own functions are defined in exactly one installed ELF file (a layer that only
    programs link may be in each program, as each is its own process)."""
    elfs = [p for p in glob.glob(os.path.join(args.prefix, "**", "*"), recursive=True)
            if os.path.isfile(p) and not os.path.islink(p) and is_elf(p)]
    contents = {elf: defined_text_symbols(elf, local_too=True) for elf in elfs}
    failures = []
    for layer in LAYERS:
        objects = glob.glob(os.path.join(args.build, "**", "CMakeFiles", f"{layer}.dir", "**", "*.o"),
                            recursive=True)
        own = set().union(*(defined_text_symbols(o, local_too=False) for o in objects)) if objects else set()
        if not own:
            failures.append(f"{layer}: no object files in {args.build}")
            continue
        holders = sorted(os.path.relpath(elf, args.prefix) for elf, symbols in contents.items()
                         if own & symbols)
        print(f"{layer:20} {', '.join(holders) or '(none)'}")
        shared = [h for h in holders if ".so" in h]
        if not holders:
            failures.append(f"{layer} is in no installed file")
        elif len(holders) > 1 and (shared or layer not in PROGRAM_ONLY_LAYERS):
            failures.append(f"{layer} is in {len(holders)} files: {', '.join(holders)}")
    if failures:
        raise CheckFailed("\n".join(failures))


def example_cmake(args):
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        build = os.path.join(work, "build")
        run(["cmake", "-S", args.example, "-B", build, "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={args.prefix}"])
        run(["cmake", "--build", build])
        check_host(os.path.join(build, "sonarello-player"), work)


def pkgconfig_build(prefix, source, program):
    libdir_pc = glob.glob(os.path.join(prefix, "lib", "**", "pkgconfig", "sonarello.pc"), recursive=True)
    if not libdir_pc:
        raise CheckFailed("sonarello.pc is not installed")
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.dirname(libdir_pc[0]))
    flags = run(["pkg-config", "--cflags", "--libs", "sonarello"], env=env).split()
    libdir = run(["pkg-config", "--variable=libdir", "sonarello"], env=env).strip()
    run(["c++", "-std=c++20", "-fPIC", source, "-o", program] + flags + [f"-Wl,-rpath,{libdir}"])


def example_pkgconfig(args):
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        program = os.path.join(work, "sonarello-player")
        pkgconfig_build(args.prefix, os.path.join(args.example, "main.cpp"), program)
        check_host(program, work)


def debs(args):
    with tempfile.TemporaryDirectory(prefix="sonarello-debs-") as work:
        # In the build folder: dpkg-shlibdeps finds our libraries in the runtime package's staging there.
        for old in glob.glob(os.path.join(args.build, "*.deb")):
            os.remove(old)
        run(["cpack", "-G", "DEB"], cwd=args.build)
        for deb in glob.glob(os.path.join(args.build, "*.deb")):
            shutil.move(deb, work)
        packages = {p: glob.glob(os.path.join(work, f"{p}_*.deb")) for p in
                    ("tavoliere", "libsonarello3", "libsonarello-dev")}
        for name, found in packages.items():
            if len(found) != 1:
                raise CheckFailed(f"expected one {name} package, found {found}")
            print(run(["dpkg-deb", "--info", found[0]]))
            print(run(["dpkg-deb", "--contents", found[0]]))
        depends = {name: run(["dpkg-deb", "--field", found[0], "Depends"]) for name, found in packages.items()}
        if "libsonarello3 (=" not in depends["tavoliere"] or "libsonarello3 (=" not in depends["libsonarello-dev"]:
            raise CheckFailed(f"package dependencies are missing: {depends}")
        # Debian's layout: the game and its tool in /usr/games, a manual page for every program.
        expected = {"tavoliere": ["./usr/games/tavoliere ", "./usr/games/tavoliere-engine",
                                  "./usr/share/man/man6/tavoliere.6.gz", "./usr/share/man/man6/tavoliere-engine.6.gz"],
                    "libsonarello3": ["./usr/bin/sonarello-host", "./usr/share/man/man1/sonarello-host.1.gz"]}
        for name, paths in expected.items():
            contents = run(["dpkg-deb", "--contents", packages[name][0]])
            missing = [path for path in paths if path not in contents]
            if missing:
                raise CheckFailed(f"{name} lacks {', '.join(missing)} (is this build's prefix /usr?)")
        root = os.path.join(work, "root")
        for found in packages.values():
            run(["dpkg-deb", "-x", found[0], root])
        runtime = run(["dpkg-deb", "--contents", packages["libsonarello3"][0]])
        if ".so " in runtime or ".so\n" in runtime:
            raise CheckFailed("the runtime package holds an unversioned development link")
        prefix = os.path.join(root, "usr")
        build = os.path.join(work, "build")
        run(["cmake", "-S", args.example, "-B", build, "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}"])
        run(["cmake", "--build", build])
        check_host(os.path.join(build, "sonarello-player"), work)
        report = subprocess.run(["lintian", "--tag-display-limit", "0"] + [f[0] for f in packages.values()],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        print(report)
        errors = [line for line in report.splitlines()
                  if line.startswith("E:") or any(f" {tag}" in line for tag in FORBIDDEN_LINTIAN_WARNINGS)]
        if errors:
            raise CheckFailed("lintian reports errors or warnings it must not:\n" + "\n".join(errors))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("check", choices=["install", "headers", "layers", "example-cmake", "example-pkgconfig", "debs"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True, help="a built tree with the prefix /usr")
    parser.add_argument("--prefix", required=True)
    args = parser.parse_args()
    args.example = os.path.join(args.source, "examples", "sonarello-player")
    checks = {"install": install, "headers": headers, "layers": layers, "example-cmake": example_cmake,
              "example-pkgconfig": example_pkgconfig, "debs": debs}
    try:
        checks[args.check](args)
    except CheckFailed as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"{args.check}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
