#!/usr/bin/env python3
"""Writes a way point file ("way") and a dynamic layout file ("dpth") from the
file layouts alone, apart from the engine's readers and writers and from
tools/ai: little-endian words, no padding between fields.

usage: make_way_files.py NEAREST_WAY LAYOUT_DPTH
  NEAREST_WAY:  two way points, A (69, 0, 69) with one attribute word and a
                link to B, and B (55, 0, 72) without lists, in a depth-5 tree
                over (0, -10, 0)-(160, 10, 160): A in the deepest cell of
                column 6, row 6, B in column 5, row 7.
  LAYOUT_DPTH:  two entries: "Em10", a box moved to (100, 0, -50) with half
                extents (50, 100, 30); and one without a name (length 0).
"""
import struct
import sys


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def morton(column, row):
    code = 0
    for b in range(8):
        code |= ((column >> b) & 1) << (2 * b) | ((row >> b) & 1) << (2 * b + 1)
    return code


def way_node(ident, pos, attributes, links):
    out = u32(ident) + b"".join(f32(c) for c in pos) + u32(len(attributes)) + u32(len(links))
    return out + b"".join(u32(a) for a in attributes) + b"".join(u32(n) for n in links)


def nearest():
    depth = 5
    cells = [[] for _ in range((4 ** depth - 1) // 3)]
    deepest = (4 ** (depth - 1) - 1) // 3
    cells[deepest + morton(6, 6)].append((0, 0))
    cells[deepest + morton(5, 7)].append((1, 0))
    out = b"WAY\0" + u32(2) + u32(2)
    out += way_node(0, (69, 0, 69), [0x10], [1]) + way_node(1, (55, 0, 72), [], [])
    out += struct.pack("<B", depth) + u32(len(cells))
    out += b"".join(f32(c) for c in (160, 10, 160)) + b"".join(f32(c) for c in (0, -10, 0))
    for entries in cells:
        out += u32(len(entries)) + b"".join(u32(n) + u32(v) for n, v in entries)
    return out


def layout_entry(name, matrix, half):
    out = b"".join(f32(v) for row in matrix for v in row) + b"".join(f32(v) for v in half) + u32(0)
    return out + u32(len(name)) + name + b"\0"


def layout():
    moved = [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (100, 0, -50, 1)]
    unit = [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1)]
    out = b"DPH\0" + u32(1) + u32(2)
    return out + layout_entry(b"Em10", moved, (50, 100, 30)) + layout_entry(b"", unit, (1, 1, 1))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for path, data in zip(sys.argv[1:], (nearest(), layout())):
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
