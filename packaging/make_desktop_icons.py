#!/usr/bin/env python3
"""Writes the desktop icons of the hicolor theme as PNG files under packaging/icons/.

The 32-pixel icon is the window icon itself; the larger ones are the same drawing made
anew at their size, not scaled pixels. Run it by hand after changing the window icon:
    python3 packaging/make_desktop_icons.py
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui", "main", "icons"))
import make_icons  # noqa: E402

SIZES = (32, 48, 64, 128, 256)


def rgba(colour):
    if colour is None:
        return (0, 0, 0, 0)
    value = int(colour[1:], 16)
    return (value >> 16 & 255, value >> 8 & 255, value & 255, 255)


def write_png(path, canvas):
    rows = b"".join(
        b"\x00" + b"".join(bytes(rgba(make_icons.COLOURS[c])) for c in row) for row in canvas.px
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    for size in SIZES:
        write_png(os.path.join(HERE, "icons", f"{size}x{size}", "alpharange.png"),
                  make_icons.window_icon(size))
