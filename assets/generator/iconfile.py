"""Writes Windows icon (.ico) and cursor (.cur) files from RGBA pixels.

Each image is stored as a 32-bit BGRA device-independent bitmap followed by its 1-bit AND mask,
the form every icon reader understands. A cursor differs from an icon only in the directory type
and in holding the hotspot where an icon holds planes and bit count.
"""

import struct

ICON_TYPE = 1
CURSOR_TYPE = 2


def _dib(width, height, rgba):
    """BITMAPINFOHEADER, bottom-up BGRA rows, then the bottom-up AND mask (1 = transparent)."""
    xor_rows = []
    and_rows = []
    mask_stride = ((width + 31) // 32) * 4
    for y in reversed(range(height)):
        row = rgba[y * width * 4:(y + 1) * width * 4]
        bgra = bytearray()
        mask = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            bgra += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(bgra))
        and_rows.append(bytes(mask))
    pixels = b"".join(xor_rows) + b"".join(and_rows)
    # The header's height counts the XOR and AND halves together.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return header + pixels


def _write(path, kind, images):
    directory = struct.pack("<HHH", 0, kind, len(images))
    entries = b""
    bodies = b""
    offset = 6 + 16 * len(images)
    for image in images:
        width, height, rgba = image["width"], image["height"], image["rgba"]
        body = _dib(width, height, rgba)
        if kind == CURSOR_TYPE:
            field_a, field_b = image["hotspot"]
        else:
            field_a, field_b = 1, 32
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, field_a, field_b, len(body), offset)
        bodies += body
        offset += len(body)
    with open(path, "wb") as out:
        out.write(directory + entries + bodies)


def write_icon(path, images):
    """images: dicts with width, height and rgba (top-down RGBA bytes), largest first."""
    _write(path, ICON_TYPE, images)


def write_cursor(path, width, height, rgba, hotspot):
    """One-image cursor; hotspot is (x, y) in pixels from the top-left corner."""
    _write(path, CURSOR_TYPE, [{"width": width, "height": height, "rgba": rgba, "hotspot": hotspot}])
