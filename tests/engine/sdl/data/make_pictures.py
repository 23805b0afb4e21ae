#!/usr/bin/env python3
"""Writes the small test pictures of the drawing tests (plain RGBA PNGs, no libraries needed)."""
import math, struct, zlib


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def box(x, y):
    # an orange card with a dark border and a white mark in its upper left corner, so turns and flips show
    if x < 3 or y < 3 or x >= 61 or y >= 45:
        return (60, 30, 20, 255)
    if x < 20 and y < 14:
        return (255, 255, 255, 255)
    return (250, 150 + y, 40, 255)


def dot(x, y):
    d = math.hypot(x - 15.5, y - 15.5) / 16
    a = max(0.0, 1 - d) ** 1.5
    return (255, 255, 255, int(255 * a))


def bar(x, y):
    return (40 + x // 2, 200, 60 + (y * 4), 255)


def back(x, y):
    return (40 + x * 2, 90 + y, 160, 255)


png("box.png", 64, 48, box)
png("bar.png", 200, 24, bar)
png("back.png", 64, 64, back)
png("dot.png", 32, 32, dot)  # radial.plist embeds this picture, gzipped
