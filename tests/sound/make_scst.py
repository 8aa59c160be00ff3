#!/usr/bin/env python3
"""Writes a small distance curve set (SCST version 4) from the file layout alone.

Ids 0 and 3 (so four entries, ids 1 and 2 all 0xFFFF); curve 0 runs from 1.0 at
distance 0 through (0.5, 0.25) to 0.0 at 100; curve 1 holds 0.5 over 50 with no
points. Entry 0: volume curve 0, effect curve 1; entry 3: volume curve 1, LFE curve 0.
"""
import struct
import sys

entries = {0: (0, 1, -1), 3: (1, -1, 0)}
curves = [(100.0, 1.0, 0.0, [(0.5, 0.25)]), (50.0, 0.5, 0.5, [])]

count = max(entries) + 1
out = bytearray(b"SCST")
out += struct.pack("<III", 4, count, len(curves))
for i in range(count):
    if i in entries:
        out += struct.pack("<Hhhh", i, *entries[i])
    else:
        out += b"\xff" * 8
offset = len(out) + 4 * len(curves)
for max_distance, low, high, points in curves:
    out += struct.pack("<I", offset)
    offset += 16 + 8 * len(points)
for max_distance, low, high, points in curves:
    out += struct.pack("<Ifff", len(points), max_distance, low, high)
    for x, v in points:
        out += struct.pack("<ff", x, v)

with open(sys.argv[1], "wb") as f:
    f.write(out)
