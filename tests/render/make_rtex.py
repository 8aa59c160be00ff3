#!/usr/bin/env python3
"""Writes a render-target texture description (RTX version 112) from its
layout alone: a screen-relative 2D render target of half the back buffer's
width and a quarter of its height (2048 and 1024 in 1/4096), one level,
file code 21.
Usage: make_rtex.py <out.rtex>"""
import struct
import sys

attr = 112 | (2 << 16) | (1 << 24) | (1 << 25)
out = struct.pack('<IIBBHHHHHI4f', 0x00585452, attr, 1, 1, 0, 2048, 1024, 0, 0, 21, 1.0, 1.0, 1.0, 1.0)
assert len(out) == 40
with open(sys.argv[1], 'wb') as f:
    f.write(out)
