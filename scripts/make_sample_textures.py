#!/usr/bin/env python3
"""Writes the sample textures the README's examples use: resources/samples/wood.png (colour)
and wood_normal.png (its tangent-space normal map), procedural wood rings, 256 x 256.

Only the standard library: the rings are a distorted distance field, the normal map the
gradient of the same height field. Run again to regenerate them byte for byte.
"""
import math
import os
import random
import struct
import zlib

SIDE = 256
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "samples")


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def smooth_noise(seed, cells):
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]
    for row in grid:
        row[cells] = row[0]
    grid[cells] = grid[0]

    def at(u, v):
        x, y = u * cells, v * cells
        i, j = int(x) % cells, int(y) % cells
        fx, fy = x - int(x), y - int(y)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[j][i] * (1 - fx) + grid[j][i + 1] * fx
        b = grid[j + 1][i] * (1 - fx) + grid[j + 1][i + 1] * fx
        return a * (1 - fy) + b * fy

    return at


def height_field():
    warp = smooth_noise(1, 4)
    grain = smooth_noise(2, 64)
    h = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            u, v = x / SIDE, y / SIDE
            # Rings of a log cut off-centre, stretched along the grain (v), warped.
            d = math.hypot((u - 0.3) * 1.0, (v - 0.5) * 0.25) + 0.08 * warp(u, v)
            ring = 0.5 + 0.5 * math.sin(d * 2 * math.pi * 9)
            row.append(0.8 * ring ** 3 + 0.2 * grain(u * 0.25, v))
        h.append(row)
    return h


def main():
    os.makedirs(OUT, exist_ok=True)
    h = height_field()
    light = (0.62, 0.40, 0.22)
    dark = (0.33, 0.18, 0.08)
    colour = []
    normal = []
    for y in range(SIDE):
        crow = []
        nrow = []
        for x in range(SIDE):
            t = h[y][x]
            crow += [int(255 * (l * (1 - t) + d * t)) for l, d in zip(light, dark)]
            dx = (h[y][(x + 1) % SIDE] - h[y][x - 1]) * 1.5
            dy = (h[(y + 1) % SIDE][x] - h[y - 1][x]) * 1.5
            n = (-dx, dy, 1.0)
            length = math.sqrt(sum(c * c for c in n))
            nrow += [int(round(255 * (0.5 + 0.5 * c / length))) for c in n]
        colour.append(crow)
        normal.append(nrow)
    png(os.path.join(OUT, "wood.png"), colour)
    png(os.path.join(OUT, "wood_normal.png"), normal)


if __name__ == "__main__":
    main()
