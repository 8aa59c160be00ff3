#!/usr/bin/env python3
"""Writes navigation meshes ("nav") from the file layout alone, apart from the
engine's reader and writer and from tools/ai: little-endian words, no padding
between fields, zero bytes after each group corner.

usage: make_nav_files.py TRIANGLE_NAV LINKED_NAV
  TRIANGLE_NAV: one triangle, one group, no attribute words or links, a
                depth-1 tree whose root holds the node (141 bytes).
  LINKED_NAV:   two linked triangles with attribute words, a kind word of 7,
                and a depth-2 tree with entries in the root and in two leaves.
"""
import struct
import sys


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def node(index, attributes, corners, links):
    out = u32(index) + u32(len(attributes)) + b"".join(u32(a) for a in attributes)
    out += u32(len(corners)) + b"".join(u32(c) for c in corners)
    out += u32(len(links))
    for target, attribute, portal, cost in links:
        out += u32(target) + u32(attribute) + u32(portal) + f32(cost)
    return out


def group(offset, lo, hi):
    return u32(offset) + b"".join(f32(v) for v in lo) + u32(0) + b"".join(f32(v) for v in hi) + u32(0)


def nav(kind, vertices, nodes, groups, depth, cells):
    out = b"NAV\0" + u32(2) + u32(kind)
    out += u32(len(vertices)) + u32(len(nodes)) + u32(len(groups))
    for v in vertices:
        out += b"".join(f32(c) for c in v)
    out += b"".join(nodes) + b"".join(groups)
    out += struct.pack("<B", depth) + u32(len(cells))
    for entries in cells:
        out += u32(len(entries)) + b"".join(u32(n) + u32(t) for n, t in entries)
    return out


def triangle():
    return nav(0, [(0, 0, 0), (100, 0, 0), (0, 0, 100)], [node(0, [], [0, 1, 2], [])],
               [group(0, (0, 0, 0), (100, 0, 100))], 1, [[(0, 0)]])


def linked():
    vertices = [(0, 0, 0), (60, 0, 0), (0, 0, 80), (60, 0, 80)]
    nodes = [node(0, [0x100, 0x8000], [0, 1, 2], [(1, 0, 1, 0.25)]),
             node(1, [0x4100], [1, 3, 2], [(0, 3, 2, 0.25)])]
    # Root holds node 1 with tag 9; leaf 0 (first cell of level 1) node 0,
    # leaf 3 both; leaves 1 and 2 are empty.
    cells = [[(1, 9)], [(0, 0)], [], [], [(0, 0), (1, 0)]]
    return nav(7, vertices, nodes, [group(2, (0, 0, 0), (60, 0, 80))], 2, cells)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for path, data in zip(sys.argv[1:], (triangle(), linked())):
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
