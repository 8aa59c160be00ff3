#!/usr/bin/env python3
"""Writes a model (MOD version 153) from its file layout alone. Sections are
packed one after another with no padding, except 8 bytes of 0xEE before the
groups (a gap the reader skips).

Header: 6 vertices, 9 indices, 3 polygons, vertex data 1 of 72 bytes, no
vertex data 2, 2 textures, 1 group, 1 palette; bounding sphere (0, 1, 0, 2.5),
box minimum (-1, -1, -1, 7), maximum (1, 1, 1, 9); header bytes 128-143 are
0xB0 + i.
Joints: joint 0 number 2, root, mirror 1, length 1.5, offset (0, 0, 0);
joint 1 number 7, parent 0, mirror 0, length 0.25, offset (0, 2, 0). Local
matrix j: unit with translation (10 + j, 20 + j, 30 + j); base matrix j:
diagonal 2 with translation (-j, 0, 0). Joint map: 2 -> 0, 7 -> 1, else 255.
Palette: 2 matrices, joint indices 0, 1. Group: number 9, centre (1, 2, 3).
Textures: "pyfix\\albedo", "pyfix\\gloss".
Material 0: flags 5 | blend mode 3; switches a=1 b=2 c=3 d=0 e=1 f=1; hash
0xCAFEF00D; slots base 1, normal 2, detail (byte 52) 3 (beyond the count),
gloss (byte 156) 2; specular power 8.0; alpha reference 0x80.
Material 1: blend mode 6; no switches; hash 0x0BADBEEF; slots base 2, light
blend (byte 120) 1.
Primitives (flags 0x10010 each): part 9 material 0 marks 0-3 indices 0+6,
1 bound record; part 4 material 1 marks 4-5 indices 6+3, no bound records;
part 9 material 0 marks 0-5 indices 0+9, 2 bound records.
Bound records: joint i, radius i + 0.5.
Vertex data 1: byte i is (3 i) & 0xFF. Indices 0 1 2 2 1 3 4 5 4.
Usage: make_model.py <out.mod>"""
import struct
import sys


def matrix(rows):
    return b''.join(struct.pack('<4f', *r) for r in rows)


joints = b''.join([
    struct.pack('<4BIf3f', 2, 255, 1, 0, 0, 1.5, 0.0, 0.0, 0.0),
    struct.pack('<4BIf3f', 7, 0, 0, 0, 0, 0.25, 0.0, 2.0, 0.0),
])
local = b''.join(matrix([(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (10 + j, 20 + j, 30 + j, 1)]) for j in range(2))
base = b''.join(matrix([(2, 0, 0, 0), (0, 2, 0, 0), (0, 0, 2, 0), (-j, 0, 0, 1)]) for j in range(2))
joint_map = bytearray([255] * 256)
joint_map[2] = 0
joint_map[7] = 1
palette = struct.pack('<I32B', 2, 0, 1, *([0] * 30))
joint_section = joints + local + base + bytes(joint_map) + palette

group = struct.pack('<4I3fI', 9, 0, 0, 0, 1.0, 2.0, 3.0, 0)


def name(text):
    raw = text.encode('ascii')
    return raw + bytes(64 - len(raw))


def material(flags, switches, hash_, slots, specular=0.0, alpha=0):
    rec = bytearray(160)
    struct.pack_into('<III', rec, 0, flags, switches, hash_)
    for offset, number in slots.items():
        struct.pack_into('<I', rec, offset, number)
    struct.pack_into('<f', rec, 72, specular)
    rec[148] = alpha
    return bytes(rec)


switches = 1 | 2 << 6 | 3 << 10 | 0 << 14 | 1 << 18 | 1 << 22
names = name('pyfix\\albedo') + name('pyfix\\gloss')
materials = (material(5 | 3 << 27, switches, 0xCAFEF00D, {24: 1, 28: 2, 52: 3, 156: 2}, 8.0, 0x80) +
             material(6 << 27, 0, 0x0BADBEEF, {24: 2, 120: 1}))


def primitive(part, mat, vmin, vmax, first, count, bounds):
    # part, material, enable, lod mask, order, pad, flags, u16, end mark,
    # u32, two stream offsets, first index, index count, base vertex, two
    # declaration bytes, start mark, bound count, palette, map entry, pointer
    return struct.pack('<HHBBBBIHHIIIIIIBBHBBHI', part, mat, 1, 0xFF, 0, 0, 0x10010, 0, vmax, 0,
                       0, 0, first, count, 0, 0, 0, vmin, bounds, 0, 0, 0)


primitives = (primitive(9, 0, 0, 3, 0, 6, 1) + primitive(4, 1, 4, 5, 6, 3, 0) + primitive(9, 0, 0, 5, 0, 9, 2))
bounds = struct.pack('<I', 3) + b''.join(
    struct.pack('<4I4f4f4f20f', i, 0, 0, 0, 0.0, 0.0, 0.0, i + 0.5, *([0.0] * 8), *([0.0] * 20)) for i in range(3))
vertices = bytes((3 * i) & 0xFF for i in range(72))
indices = struct.pack('<9H', 0, 1, 2, 2, 1, 3, 4, 5, 4)

at = 144
joint_at = at
at += len(joint_section)
gap = b'\xEE' * 8
group_at = at + len(gap)
at = group_at + len(group)
texture_at = at
at += len(names) + len(materials)
primitive_at = at
at += len(primitives) + len(bounds)
vertex_at = at
at += len(vertices)
index_at = at

header = struct.pack('<IHHHHIIIIIIII', 0x00444F4D, 153, 2, 3, 2, 6, 9, 3, 72, 0, 2, 1, 1)
header += struct.pack('<7I', joint_at, group_at, texture_at, primitive_at, vertex_at, index_at, index_at)
header += bytes(8)
header += struct.pack('<4f4f4f', 0.0, 1.0, 0.0, 2.5, -1.0, -1.0, -1.0, 7.0, 1.0, 1.0, 1.0, 9.0)
header += bytes(0xB0 + i for i in range(16))
assert len(header) == 144

out = header + joint_section + gap + group + names + materials + primitives + bounds + vertices + indices
with open(sys.argv[1], 'wb') as f:
    f.write(out)
