#!/usr/bin/env python3
"""Writes a shape file (SHP version 2) from its file layout alone, and beside
it (<out>.saved) the bytes a save of it must give: the same file with each
key's format code replaced by the device format it names, written back the
way a reload gives the same format (8-bit RGBA as code 21).
Targets: (part 3, 4 x 4), (part 40, 8 x 2), (part 511, 8 x 8). Keys, in
order: target 0 code 28 (8-bit alpha), target 1 code 21 (8-bit RGBA),
target 2 "DXT1" (4 x 4 blocks of 8 bytes), target 0 DXGI 41 (32-bit float).
Byte i of key k's data is (k * 50 + i * 3) & 0xFF. Target bytes 4-7 and key
bytes 4-7 carry k + 0x30 so a save shows that it keeps them.
Usage: make_shape.py <out.shp>"""
import struct
import sys

DXT1 = struct.unpack('<I', b'DXT1')[0]
targets = [(3, 4, 4), (40, 8, 2), (511, 8, 8)]
# (target, file code, device format, data size)
keys = [(0, 28, 65, 4 * 4), (1, 21, 28, 8 * 2 * 4), (2, DXT1, 71, 2 * 2 * 8), (0, 41, 41, 4 * 4 * 4)]
saved_code = {65: 65, 28: 21, 71: 71, 41: 41}


def build(code_of):
    out = struct.pack('<I4H', 0x00504853, 2, len(targets), len(keys), 0)
    for t, (part, w, h) in enumerate(targets):
        out += struct.pack('<HHIHHI', 0, part, 0x30 + t, w, h, 0)
    for k, (target, code, fmt, size) in enumerate(keys):
        out += struct.pack('<HHI20xII', 0, target, 0x30 + k, code_of(code, fmt), size)
    for k, (target, code, fmt, size) in enumerate(keys):
        out += bytes((k * 50 + i * 3) & 0xFF for i in range(size))
    return out


with open(sys.argv[1], 'wb') as f:
    f.write(build(lambda code, fmt: code))
with open(sys.argv[1] + '.saved', 'wb') as f:
    f.write(build(lambda code, fmt: saved_code[fmt]))
