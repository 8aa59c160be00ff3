#!/usr/bin/env python3
"""Writes a texture (TEX version 112) from its file layout alone: a 2D
texture of 8 x 4 pixels, 3 levels, file code 21 (8-bit RGBA stored with red
and blue swapped), colour mode 2 with factors (1, 0.5, 0.25, 1). Byte i of
level l's run is (l * 64 + i) & 0xFF; rows are 4 x width bytes (already a
multiple of 4).
Usage: make_texture.py <out.tex>"""
import struct
import sys

width, height, levels = 8, 4, 3
runs = []
for level in range(levels):
    w, h = max(1, width >> level), max(1, height >> level)
    runs.append(bytes((level * 64 + i) & 0xFF for i in range(4 * w * h)))

out = struct.pack('<III4HI4f', 0x00584554, 112 | (2 << 16) | (2 << 20), levels | (1 << 8),
                  width, height, 1, 0, 21, 1.0, 0.5, 0.25, 1.0)
at = len(out) + 4 * levels
for run in runs:
    out += struct.pack('<I', at)
    at += len(run)
for run in runs:
    out += run
with open(sys.argv[1], 'wb') as f:
    f.write(out)
