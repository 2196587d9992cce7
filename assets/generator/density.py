"""Draws a picture again for a screen of higher density: every length of the drawing is multiplied.

At factor 1 each value passes through untouched, so the standard pictures stay byte for byte what
they were; at factor 2 the same drawing is made with twice the detail rather than doubled pixels.
"""

import re

_NUMBER = re.compile(r"-?\d+(?:\.\d+)?")

# How the double-size variant of a file is named: Qt's convention, which its image reader knows.
DOUBLE_SUFFIX = "@2x"


def _format(value):
    return str(int(value)) if float(value).is_integer() else f"{value:g}"


class Density:
    """The factor a picture is drawn at, 1 for the standard picture and 2 for its variant."""

    def __init__(self, factor):
        self.factor = factor

    def __call__(self, length):
        """One length (a coordinate, width, radius, blur or point size)."""
        if self.factor == 1:
            return length
        return _format(length * self.factor)

    def size(self, width, height):
        return f"{self(width)}x{self(height)}"

    def points(self, primitive):
        """Every number of a draw primitive such as "roundrectangle 16,62 506,432 16,16"."""
        if self.factor == 1:
            return primitive
        return _NUMBER.sub(lambda m: _format(float(m.group()) * self.factor), primitive)

    def offset(self, dx, dy):
        """An -annotate offset such as +2+16."""
        return f"{dx * self.factor:+g}{dy * self.factor:+g}" if self.factor != 1 else f"{dx:+d}{dy:+d}"

    def file_name(self, name):
        """sfondo.jpg, or sfondo@2x.jpg for the double-size variant."""
        if self.factor == 1:
            return name
        stem, dot, extension = name.rpartition(".")
        return f"{stem}{DOUBLE_SUFFIX}{dot}{extension}"


STANDARD = Density(1)
DOUBLE = Density(2)
DENSITIES = (STANDARD, DOUBLE)
