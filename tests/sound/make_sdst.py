#!/usr/bin/env python3
"""Writes a small directional set (SDST version 3) from the file layout alone.

References: id 7 to curve 0, id 3 to no curve, id 7 again to curve 1. Curve 0
runs from 1.0 ahead through (0.5, 0.6) to 0.2 behind; curve 1 holds 0.5 and has
no point list.
"""
import struct
import sys

references = [(7, 0), (3, None), (7, 1)]
curves = [(1.0, 0.2, [(0.5, 0.6)]), (0.5, 0.5, [])]

curves_at = 16 + 8 * len(references)
points_at = curves_at + 16 * len(curves)
out = bytearray(b"SDST")
out += struct.pack("<III", 3, len(references), len(curves))
for ident, curve in references:
    out += struct.pack("<Ii", ident, -1 if curve is None else curves_at + 16 * curve)
at = points_at
for zero, pi, points in curves:
    out += struct.pack("<Iffi", len(points), zero, pi, at if points else -1)
    at += 8 * len(points)
for zero, pi, points in curves:
    for x, v in points:
        out += struct.pack("<ff", x, v)

with open(sys.argv[1], "wb") as f:
    f.write(out)
