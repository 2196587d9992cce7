"""Where a process's resident memory goes: /proc/PID/smaps summed by what each mapping holds."""

import collections
import os
import re

# First match wins; each pattern is searched in the mapping's path (or its pseudo-name).
GROUPS = (
    ("tavoliere and its own libraries", r"/tavoliere$|libsonarello"),
    # Debian's FluidSynth links the others (SDL2 among them) for drivers and formats the music never uses.
    ("FluidSynth and the libraries only it needs", r"libfluidsynth|libinstpatch|libreadline|libtinfo"
                                                   r"|libjack|libdb-5|libSDL2-"),
    ("sound server client", r"libpulse|libasyncns|libasound|libsndfile|libFLAC|libvorbis|libogg|libopus"
                            r"|libmpg123|libmp3lame|libsamplerate"),
    ("sound server shared memory", r"pulseaudio|memfd:pulse|/dev/shm/pulse"),
    ("Qt plugins", r"/qt6/plugins/"),
    ("Qt libraries", r"libQt6"),
    ("ICU", r"libicu"),
    ("fontconfig caches", r"/fontconfig/"),
    ("font files", r"\.(ttf|otf|pfb|pcf|ttc)(\.gz)?$"),
    ("X, xcb, Wayland, graphics", r"libX|libxcb|libxkb|libwayland|libdrm|libgbm|libdecor|libEGL|libGL"
                                  r"|libGLX|libGLdispatch|libOpenGL"),
    ("glib", r"libglib|libgobject|libgmodule|libgio|libpcre"),
    ("image and font libraries", r"libpng|libjpeg|libgif|libfreetype|libharfbuzz|libfontconfig|libz\."
                                 r"|libbrotli|libgraphite|libexpat|libmd4c|libdouble-conversion|libb2"),
    ("C and C++ runtime", r"/libc\.so|/libm\.so|libstdc\+\+|libgcc_s|/ld-linux|libpthread"),
    ("shared memory with the X server", r"SYSV|/shm/"),
    ("heap", r"^\[heap\]$"),
    ("stacks", r"^\[stack\]$"),
    ("other libraries", r"\.so"),
    ("anonymous (malloc arenas, thread stacks, pixmaps)", r"^$"),
)

_COMPILED = [(name, re.compile(pattern)) for name, pattern in GROUPS]
_HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")


def _group(path):
    for name, pattern in _COMPILED:
        if pattern.search(path):
            return name
    return "other mappings"


def resident_by_mapping(pid):
    """{group: KiB} and {path: KiB} of resident memory, from the process's smaps."""
    groups = collections.Counter()
    files = collections.Counter()
    path = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            if _HEADER.match(line):
                fields = line.split(maxsplit=5)
                path = fields[5].strip() if len(fields) == 6 else ""
            elif line.startswith("Rss:"):
                kib = int(line.split()[1])
                groups[_group(path)] += kib
                files[os.path.basename(path) or "[anonymous]"] += kib
    return groups, files


def describe(title, pid, top_files=12):
    """Lines that show a process's resident memory by group, then its largest mappings."""
    groups, files = resident_by_mapping(pid)
    total = sum(groups.values())
    lines = [f"{title}: {total / 1024:.1f} MiB resident, by mapping"]
    for name, kib in groups.most_common():
        lines.append(f"  {kib / 1024:6.2f} MiB  {name}")
    lines.append("  largest single mappings:")
    for name, kib in files.most_common(top_files):
        lines.append(f"  {kib / 1024:6.2f} MiB  {name}")
    return lines
