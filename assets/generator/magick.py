"""Thin layer over Debian's ImageMagick 6 so every picture is drawn the same way on every run."""

import subprocess

# Called by full path: a wrapper earlier on PATH must not change what we write.
CONVERT = "/usr/bin/convert"

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
SANS_BOLD = FONT_DIR + "LiberationSans-Bold.ttf"
SERIF_BOLD = FONT_DIR + "LiberationSerif-Bold.ttf"
SERIF_BOLD_ITALIC = FONT_DIR + "LiberationSerif-BoldItalic.ttf"

# PNG files otherwise carry creation and modification times, which would change on every run.
PNG_STABLE = ["-define", "png:exclude-chunks=date,time", "+set", "date:create", "+set", "date:modify"]


def convert(*args):
    """Runs convert with the given arguments; stops the whole build on any error."""
    subprocess.run([CONVERT, *[str(a) for a in args]], check=True)


def convert_bytes(*args):
    """Runs convert and returns what it writes to standard output."""
    done = subprocess.run([CONVERT, *[str(a) for a in args]], check=True, stdout=subprocess.PIPE)
    return done.stdout


def text_width(font, pointsize, text):
    """Width in pixels of one line of text as ImageMagick sets it."""
    return int(convert_bytes("-font", font, "-pointsize", pointsize, "label:" + text, "-format", "%w", "info:"))


def fitting_pointsize(font, text, max_width, largest):
    """The largest point size, at most `largest`, at which the text fits in max_width pixels."""
    size = largest
    while size > 6 and text_width(font, size, text) > max_width:
        size -= 1
    return size


def rgba_pixels(path, width, height):
    """The picture's pixels as top-down RGBA bytes, checked against the expected size."""
    data = convert_bytes(path, "-depth", "8", "rgba:-")
    if len(data) != width * height * 4:
        raise ValueError(f"{path}: expected {width}x{height} RGBA pixels, got {len(data)} bytes")
    return data
