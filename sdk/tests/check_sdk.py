#!/usr/bin/env python3
"""The Sonarello SDK as a host developer meets it: a build with the prefix /usr installed into a
private prefix, the public headers, one copy of each layer per process, the example hosts in C,
C++ and Python built with CMake and with pkg-config and run through a private sound server, and the
Debian packages."""

import argparse
import glob
import os
import re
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
LAYERS = ["platform_registry", "platform_controls", "platform_components", "sonarello_api", "platform_mci",
          "platform_shell", "platform_sound", "sonarello_core", "game_windows", "tavoliere_engine"]


# Warnings and notes the packages once had and must not have again.
FORBIDDEN_LINTIAN_WARNINGS = ("no-manual-page", "package-section-games-but-has-usr-bin",
                              "manpage-has-errors-from-man", "description-synopsis-is-duplicated",
                              "no-symbols-control-file", "shared-library-symbols-not-tracked")
# The first package version with libsonarello-api.so.3: a host that calls only its functions needs
# no later one; one that calls sonarello_sound_font (3.1) needs the version that brought it.
FIRST_API_VERSION = "1.0.3"
SOUND_FONT_API_VERSION = "1.1.0"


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


def play(command, args, cwd, env, wanted, timeout=60):
    """Runs the host until it prints a line that starts with `wanted`; returns that line and the
    time it came, then ends the host (a window host stays open)."""
    out_path = os.path.join(cwd, "host.out")
    with open(out_path, "w") as out:
        host = subprocess.Popen(command + args, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)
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
        raise CheckFailed(f"{' '.join(command + args)} never said {wanted!r}; it said:\n" + out.read())


def check_host(command, parent, names_bank=False):
    """In a folder of its own: a real song gives Completed (with names_bank, "Completed on" the
    SoundFont it played on) and sound; the settings come back at the next start; a broken file
    gives MidiError with its number and text."""
    print(f"host: {' '.join(command)}", flush=True)
    work = tempfile.mkdtemp(prefix="host-", dir=parent)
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
        line, _ = play(command, [song], work, env, "Completed")
        bank = env.get("SONARELLO_SOUNDFONT") or "/usr/share/sounds/sf2/default-GM.sf2"
        if line != (f"Completed on {bank}" if names_bank else "Completed"):
            raise CheckFailed(f"the end of the song was told as {line!r}")
        settings = os.path.join(work, "sonarello-player.settings")
        with open(settings) as f:
            saved = f.read()
        if "short song.mid" not in saved:
            raise CheckFailed(f"the settings file does not name the song:\n{saved}")
        # No argument: the song comes from the restored settings.
        play(command, [], work, env, "Completed")
        line, _ = play(command, [broken], work, env, "MidiError")
        number = line.split()[1].rstrip(":")
        if line != "MidiError 353: A chunk of the MIDI file runs past the end of the file.":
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


def qt_libs():
    return run(["pkg-config", "--libs", "Qt6Widgets"]).split()


def headers(args):
    """The C header compiles alone as C99 and as C++, the C++ layer alone as C++17 with the
    standard library's debug mode, each with nothing but the prefix on the path; the C++ layer
    says so under an older standard and wraps every function of the C header; none names Qt or a
    private header."""
    folder = os.path.join(args.prefix, "include", "sonarello")
    names = sorted(os.listdir(folder))
    if names != ["sonarello.h", "sonarello.hpp"]:
        raise CheckFailed(f"include/sonarello holds {names}, not sonarello.h and sonarello.hpp")
    strict = ["-Wall", "-Wextra", "-Werror", "-pedantic", "-fsyntax-only", "-I", os.path.join(args.prefix, "include")]
    with tempfile.TemporaryDirectory() as work:
        compiles = [("sonarello.h", "c", ["cc", "-std=c99"]), ("sonarello.h", "cpp", ["c++", "-std=c++11"]),
                    ("sonarello.hpp", "cpp", ["c++", "-std=c++17", "-D_GLIBCXX_DEBUG"])]
        for name, suffix, compiler in compiles:
            source = os.path.join(work, f"one.{suffix}")
            with open(source, "w") as f:
                f.write(f"#include <sonarello/{name}>\n")
            run(compiler + strict + [source])
        older = subprocess.run(["c++", "-std=c++14"] + strict + [source], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        if older.returncode == 0 or "needs C++17 or later" not in older.stdout:
            raise CheckFailed(f"sonarello.hpp under C++14 does not say the standard it needs:\n{older.stdout}")
    with open(os.path.join(folder, "sonarello.h")) as f:
        functions = set(re.findall(r"\b(sonarello_[a-z_]+)\(", f.read()))
    with open(os.path.join(folder, "sonarello.hpp")) as f:
        layer = f.read()
    unwrapped = sorted(name for name in functions if f"{name}(" not in layer)
    if unwrapped:
        raise CheckFailed(f"sonarello.hpp has no wrapper for {', '.join(unwrapped)}")
    for name in names:
        with open(os.path.join(folder, name)) as f:
            text = f.read().lower()
        for word in ("fluidsynth", "sdl", "pulse/", "alsa/", "<q", "registration.h", "window_proc.h", "registry.h", "components::"):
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


def cmake_build(prefix, source, work, name):
    build = os.path.join(work, "build-" + name)
    run(["cmake", "-S", source, "-B", build, "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}"])
    run(["cmake", "--build", build])
    return os.path.join(build, name)


def python_host(prefix, source):
    """Debian's python3 running the example with the prefix's module folder on its path: what a
    user of a prefix outside /usr does, without an environment variable."""
    site = os.path.join(prefix, "lib", "python3", "dist-packages")
    script = os.path.join(source, "examples", "sonarello-python", "sonarello_player.py")
    launcher = ("import runpy, sys; sys.path.insert(0, sys.argv.pop(1)); "
                "sys.argv.pop(0); runpy.run_path(sys.argv[0], run_name='__main__')")
    return ["/usr/bin/python3", "-c", launcher, site, script]


def older_standard_host(work):
    """A C++ host whose project asks for C++14: linking Sonarello::Sonarello raises its standard to
    the C++ layer's."""
    source = os.path.join(work, "cxx14-host")
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(cxx14_host LANGUAGES CXX)\n"
                "set(CMAKE_CXX_STANDARD 14)\nset(CMAKE_CXX_STANDARD_REQUIRED ON)\nset(CMAKE_CXX_EXTENSIONS OFF)\n"
                "find_package(Sonarello 3 CONFIG REQUIRED)\nadd_executable(cxx14-host main.cpp)\n"
                "target_link_libraries(cxx14-host PRIVATE Sonarello::Sonarello)\n")
    with open(os.path.join(source, "main.cpp"), "w") as f:
        f.write("#include <sonarello/sonarello.hpp>\n#include <cstdio>\n"
                "int main() { std::puts(sonarello::version().c_str()); }\n")
    return source


def example_cmake(args):
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        check_host([cmake_build(args.prefix, args.example, work, "sonarello-player")], work, names_bank=True)
        check_host([cmake_build(args.prefix, args.example_c, work, "sonarello-c")], work)
        printed = run([cmake_build(args.prefix, older_standard_host(work), work, "cxx14-host")]).strip()
        if printed != "3.2.0":
            raise CheckFailed(f"the C++14 host printed {printed!r}, not the library's version")


def pkgconfig_build(prefix, source, program, compiler, libs=()):
    libdir_pc = glob.glob(os.path.join(prefix, "lib", "**", "pkgconfig", "sonarello.pc"), recursive=True)
    if not libdir_pc:
        raise CheckFailed("sonarello.pc is not installed")
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.dirname(libdir_pc[0]))
    flags = run(["pkg-config", "--cflags", "--libs", "sonarello"], env=env).split()
    libdir = run(["pkg-config", "--variable=libdir", "sonarello"], env=env).strip()
    # The prefix's own paths, as plain as a host developer would write them: no `..`, `.` or `//`.
    plain = (f"-I{os.path.join(prefix, 'include')}" in flags
             and libdir == os.path.dirname(os.path.dirname(libdir_pc[0]))
             and not any(re.search(r"/\.\.?(/|$)|//", flag) for flag in flags + [libdir]))
    if not plain:
        raise CheckFailed(f"pkg-config gives {flags} and libdir {libdir}, not the plain paths of {prefix}")
    run(compiler + [source, "-o", program] + flags + list(libs) + [f"-Wl,-rpath,{libdir}"])


def example_pkgconfig(args):
    """The C host as C99, the C++ host with the standard library's debug mode: nothing of the
    host's standard library crosses into ours."""
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        program = os.path.join(work, "sonarello-player")
        pkgconfig_build(args.prefix, os.path.join(args.example, "main.cpp"), program,
                        ["c++", "-std=c++17", "-fPIC", "-D_GLIBCXX_DEBUG"] + qt_flags(), qt_libs())
        check_host([program], work, names_bank=True)
        program = os.path.join(work, "sonarello-c")
        pkgconfig_build(args.prefix, os.path.join(args.example_c, "main.c"), program,
                        ["cc", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror"])
        check_host([program], work)


def shallow_import(site, libdir):
    """The module copied to a folder just under /tmp, outside any prefix, and imported with / as
    the current folder: it loads the library by its soname."""
    folder = tempfile.mkdtemp(prefix="sonarello-", dir="/tmp")
    try:
        shutil.copytree(os.path.join(site, "sonarello"), os.path.join(folder, "sonarello"))
        env = dict(os.environ, PYTHONPATH=folder, LD_LIBRARY_PATH=libdir)
        printed = run(["/usr/bin/python3", "-c", "import sonarello; print(sonarello.version())"],
                      cwd="/", env=env).strip()
        if printed != "3.2.0":
            raise CheckFailed(f"the module imported from {folder} gave the version {printed!r}")
    finally:
        shutil.rmtree(folder)


def module_script(site, name):
    """A script of this folder, run by Debian's python3 with the prefix's module folder on its
    path, in a folder with a song to play and a private sound server."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        with open(os.path.join(work, "song.mid"), "wb") as f:
            f.write(SHORT_SONG)
        sound = SoundServer(work, os.path.join(work, "pulseaudio.log"))
        try:
            print(run(["/usr/bin/python3", "-c", "import runpy, sys; sys.path.insert(0, sys.argv[1]); "
                       "runpy.run_path(sys.argv[2], run_name='__main__')", site, script],
                      cwd=work, env=host_environment(sound.env()), timeout=120))
        finally:
            sound.stop()


def example_python(args):
    """The module's calls, then the example host."""
    site = os.path.join(args.prefix, "lib", "python3", "dist-packages")
    libdir = os.path.dirname(glob.glob(os.path.join(args.prefix, "lib", "**", "libsonarello-api.so.3"),
                                       recursive=True)[0])
    shallow_import(site, libdir)
    module_script(site, "python_module_check.py")
    with tempfile.TemporaryDirectory(prefix="sonarello-host-") as work:
        check_host(python_host(args.prefix, args.source), work)


def python_pyqt(args):
    """The module in a PyQt6 program: Debian's python3-pyqt6 is built on the same Qt as the library."""
    module_script(os.path.join(args.prefix, "lib", "python3", "dist-packages"), "python_pyqt_check.py")


def debs(args):
    with tempfile.TemporaryDirectory(prefix="sonarello-debs-") as work:
        # In the build folder: dpkg-shlibdeps finds our libraries in the runtime package's staging there.
        for old in glob.glob(os.path.join(args.build, "*.deb")):
            os.remove(old)
        run(["cpack", "-G", "DEB"], cwd=args.build)
        for deb in glob.glob(os.path.join(args.build, "*.deb")):
            shutil.move(deb, work)
        packages = {p: glob.glob(os.path.join(work, f"{p}_*.deb")) for p in
                    ("tavoliere", "libsonarello3", "libsonarello-dev", "python3-sonarello")}
        for name, found in packages.items():
            if len(found) != 1:
                raise CheckFailed(f"expected one {name} package, found {found}")
            print(run(["dpkg-deb", "--info", found[0]]))
            print(run(["dpkg-deb", "--contents", found[0]]))
        depends = {name: run(["dpkg-deb", "--field", found[0], "Depends"]) for name, found in packages.items()}
        if any("libsonarello3 (=" not in depends[p] for p in ("tavoliere", "libsonarello-dev", "python3-sonarello")):
            raise CheckFailed(f"package dependencies are missing: {depends}")
        # The sound cues open their client libraries at run time: only the package names them.
        if any(library not in depends["tavoliere"] for library in ("libpulse0", "libasound2")):
            raise CheckFailed(f"tavoliere does not depend on the sound cues' libraries: {depends['tavoliere']}")
        # Debian's layout: the game and its tool in /usr/games, a manual page for every program.
        # The host developer's guide, its examples and the C interface's page with the development files.
        dev_doc = "./usr/share/doc/libsonarello-dev/"
        expected = {"tavoliere": ["./usr/games/tavoliere ", "./usr/games/tavoliere-engine",
                                  "./usr/share/man/man6/tavoliere.6.gz", "./usr/share/man/man6/tavoliere-engine.6.gz"],
                    "libsonarello3": ["./usr/bin/sonarello-host", "./usr/share/man/man1/sonarello-host.1.gz",
                                      "./usr/bin/sonarello-play", "./usr/share/man/man1/sonarello-play.1.gz"],
                    "libsonarello-dev": [dev_doc + "hosting-guide.md", dev_doc + "examples/sonarello-c/main.c",
                                         dev_doc + "examples/sonarello-c/CMakeLists.txt",
                                         dev_doc + "examples/sonarello-player/main.cpp",
                                         dev_doc + "examples/sonarello-player/CMakeLists.txt",
                                         dev_doc + "examples/sonarello-python/sonarello_player.py",
                                         "./usr/share/man/man3/sonarello.3.gz"]}
        for name, paths in expected.items():
            contents = run(["dpkg-deb", "--contents", packages[name][0]])
            missing = [path for path in paths if path not in contents]
            if missing:
                raise CheckFailed(f"{name} lacks {', '.join(missing)} (is this build's prefix /usr?)")
        architecture = run(["dpkg-deb", "--field", packages["python3-sonarello"][0], "Architecture"]).strip()
        if architecture != "all":
            raise CheckFailed(f"python3-sonarello is for {architecture}, not all")
        # The runtime package with its control files (DEBIAN/), as a host package's build finds it.
        root = os.path.join(work, "root")
        run(["dpkg-deb", "-R", packages["libsonarello3"][0], root])
        for name, found in packages.items():
            if name != "libsonarello3":
                run(["dpkg-deb", "-x", found[0], root])
        runtime = run(["dpkg-deb", "--contents", packages["libsonarello3"][0]])
        if ".so " in runtime or ".so\n" in runtime:
            raise CheckFailed("the runtime package holds an unversioned development link")
        prefix = os.path.join(root, "usr")
        cpp_host = cmake_build(prefix, args.example, work, "sonarello-player")
        check_host([cpp_host], work, names_bank=True)
        c_host = cmake_build(prefix, args.example_c, work, "sonarello-c")
        check_host([c_host], work)
        check_host(python_host(prefix, args.source), work)
        check_symbols(root)
        check_library_dependencies(root, {c_host: FIRST_API_VERSION, cpp_host: SOUND_FONT_API_VERSION}, work)
        # The packaged sonarello.pc names /usr; an unpacked copy elsewhere is reached by naming its prefix.
        pc_path = os.path.dirname(glob.glob(os.path.join(prefix, "lib", "**", "sonarello.pc"), recursive=True)[0])
        cflags = run(["pkg-config", f"--define-variable=prefix={prefix}", "--cflags", "sonarello"],
                     env=dict(os.environ, PKG_CONFIG_PATH=pc_path)).split()
        if cflags != [f"-I{prefix}/include"]:
            raise CheckFailed(f"the unpacked sonarello.pc gives {cflags} for the prefix {prefix}")
        report = subprocess.run(["lintian", "--display-info", "--tag-display-limit", "0"] + [f[0] for f in packages.values()],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        print(report)
        errors = [line for line in report.splitlines()
                  if line.startswith("E:") or any(f" {tag}" in line for tag in FORBIDDEN_LINTIAN_WARNINGS)]
        if errors:
            raise CheckFailed("lintian reports errors or warnings it must not:\n" + "\n".join(errors))


def check_symbols(root):
    """The runtime package's symbols file lists every function libsonarello-api exports, and no other."""
    symbols = os.path.join(root, "DEBIAN", "symbols")
    if not os.path.isfile(symbols):
        raise CheckFailed("libsonarello3 has no symbols file")
    with open(symbols) as f:
        listed, library = set(), None
        for line in f:
            if not line.startswith((" ", "*", "|")):
                library = line.split()[0]
            elif line.startswith(" ") and library == "libsonarello-api.so.3":
                listed.add(line.split()[0])
    api = glob.glob(os.path.join(root, "usr", "lib", "**", "libsonarello-api.so.3"), recursive=True)[0]
    nm = run(["nm", "-D", "--defined-only", "--with-symbol-versions", api])
    # sonarello_call@@SONARELLO_3.0, and the version node itself, SONARELLO_3.0, as dpkg names them.
    names = [line.split()[-1] for line in nm.splitlines() if line.strip()]
    exported = {name.replace("@@", "@") if "@" in name else f"{name}@{name}" for name in names}
    if listed != exported:
        raise CheckFailed(f"the symbols file lists {sorted(listed - exported)} that the library does not export "
                          f"and leaves out {sorted(exported - listed)}")
    print(f"the symbols file lists the {len(listed)} symbols libsonarello-api exports")


def check_library_dependencies(root, hosts, work):
    """What a package's build (dpkg-shlibdeps) makes of a program linked with our libraries, from
    the runtime package's symbols file: a host on libsonarello-api gets a dependency on the version
    that brought the newest function it calls (`hosts`: program -> that version), which every later
    libsonarello3 meets; the game, on the private layers, this very version."""
    source = os.path.join(work, "host-package")
    os.makedirs(os.path.join(source, "debian"))
    with open(os.path.join(source, "debian", "control"), "w") as f:
        f.write("Source: host\nBuild-Depends: libsonarello-dev\n\nPackage: host\nArchitecture: any\n")
    with open(os.path.join(root, "DEBIAN", "control")) as f:
        version = next(line.split()[1] for line in f if line.startswith("Version:"))
    game = os.path.join(root, "usr", "lib", "tavoliere", "tavoliere")
    wanted_by = {host: f"libsonarello3 (>= {since})" for host, since in hosts.items()}
    wanted_by[game] = f"libsonarello3 (= {version})"
    for program, wanted in wanted_by.items():
        out = run(["dpkg-shlibdeps", "-O", f"-S{root}", program], cwd=source)
        depends = [d.strip() for d in out.split("=", 1)[-1].split(",")]
        if wanted not in depends:
            raise CheckFailed(f"{os.path.basename(program)} gets {out.strip()!r}, not {wanted}")
        print(f"{os.path.basename(program)} depends on {wanted}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("check", choices=["install", "headers", "layers", "example-cmake", "example-pkgconfig",
                                          "example-python", "python-pyqt", "debs"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True, help="a built tree with the prefix /usr")
    parser.add_argument("--prefix", required=True)
    args = parser.parse_args()
    args.example = os.path.join(args.source, "examples", "sonarello-player")
    args.example_c = os.path.join(args.source, "examples", "sonarello-c")
    checks = {"install": install, "headers": headers, "layers": layers, "example-cmake": example_cmake,
              "example-pkgconfig": example_pkgconfig, "example-python": example_python,
              "python-pyqt": python_pyqt, "debs": debs}
    try:
        checks[args.check](args)
    except CheckFailed as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"{args.check}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
