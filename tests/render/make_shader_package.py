#!/usr/bin/env python3
"""Writes a compiled shader package (BFX version 0x2017) from its file layout
alone, with dummy byte code.

Constant buffers: 0 "cbPyLight" (48 bytes), 1 "cbPyUnused" (16 bytes, named
by no shader), 2 "cbPyMaterial" (64 bytes).
Parameters (name hash = complement of the CRC-32 of the lower-cased name):
0 "gPyDiffuse" float4 x 2, 1 "gPyAlpha" f32, 2 "gPyUnused" f32, 3
"PySamplerBase" texture; carried bytes 0x0201 + number.
One technique "tPyTechnique": one switch "PY_SW" (stride 1, values "X" and
"Y"), 2 variations, 1 pass, pipeline words: pixel shader v, vertex shader 0,
geometry shader none (index 1 of 0).
Description block (384 bytes): head; vertex shader record at 44, pixel
shader records at 164 and 248; pointer arrays at 328 (vertex), 332 (pixel),
340 (geometry, empty); pipeline table at 340; switch record at 348, its
value pointers at 360, names at 368 ("PY_SW"), 376 ("X"), 380 ("Y").
Vertex shader: device word, layouts and declarations hold junk (cleared on
loading); code 0 + 16; flags 1 with 2 buffer and 2 parameter references;
buffer references 0xAB02 (buffer 2, upper bits carried) and 0 (buffer 0);
parameter references: parameter 0 in buffer slot 0 at byte 0, parameter 1
in buffer slot 1 at byte 12.
Pixel shader 0: code 16 + 8; one parameter reference: parameter 3, slot 2,
junk 0x55 in bits 20-27 and 0xF in bits 28-31.
Pixel shader 1: code 24 + 8, no references.
Code block: 32 bytes, byte i = 0x40 + i.
Usage: make_shader_package.py <out.bfx>"""
import struct
import sys
import zlib


def name_hash(name):
    return (~zlib.crc32(name.lower().encode('ascii'))) & 0xFFFFFFFF


def value_ref(parameter, buffer, offset):
    return parameter | buffer << 10 | (offset // 4) << 14


buffers = [('cbPyLight', 48), ('cbPyUnused', 16), ('cbPyMaterial', 64)]
parameters = [('gPyDiffuse', 4, 2), ('gPyAlpha', 3, 1), ('gPyUnused', 3, 1), ('PySamplerBase', 0, 1)]

desc = bytearray(384)
head = [2, 1, 2, 2, 1, 0, 348, 340, 328, 332, 340]
struct.pack_into('<11I', desc, 0, *head)

vs = 44
struct.pack_into('<III', desc, vs, 0x11111111, 0, 16)
desc[vs + 12:vs + 44] = b'\x22' * 32
struct.pack_into('<I', desc, vs + 44, 1 | 2 << 9 | 2 << 14)
struct.pack_into('<II', desc, vs + 48, 0xAB02, 0)
struct.pack_into('<II', desc, vs + 112, value_ref(0, 0, 0), value_ref(1, 1, 12))

ps0 = 164
struct.pack_into('<IIII', desc, ps0, 0x33333333, 16, 8, 1 << 14)
struct.pack_into('<I', desc, ps0 + 80, 3 | 2 << 10 | 0x55 << 20 | 0xF << 28)

ps1 = 248
struct.pack_into('<IIII', desc, ps1, 0, 24, 8, 0)

struct.pack_into('<I', desc, 328, vs)
struct.pack_into('<II', desc, 332, ps0, ps1)
struct.pack_into('<II', desc, 340, 0 | 0 << 11 | 1 << 22, 1 | 0 << 11 | 1 << 22)
struct.pack_into('<III', desc, 348, 368, 1 | 2 << 24, 360)
struct.pack_into('<II', desc, 360, 376, 380)
desc[368:374] = b'PY_SW\0'
desc[376:378] = b'X\0'
desc[380:382] = b'Y\0'

code = bytes(0x40 + i for i in range(32))

out = struct.pack('<IHHHH', 0x00584642, 0x2017, 1, len(buffers), len(parameters))
for name, size in buffers:
    out += struct.pack('<II', 0, size) + name.encode('ascii').ljust(56, b'\0')
for number, (name, kind, count) in enumerate(parameters):
    out += struct.pack('<IBBH', name_hash(name), kind, count, 0x0201 + number)
out += struct.pack('<IIII', name_hash('tPyTechnique'), len(desc), len(code), 0)
out += bytes(desc) + code
with open(sys.argv[1], 'wb') as f:
    f.write(out)
