#!/usr/bin/env python3
"""Writes a message table from the file layout alone: a 32-byte header
(first-unit and end offsets at 4 and 8, texture width, cell width and cell
height at 22, 24 and 26, message count at 28, terminator code at 30) and
32-bit units (value, code or width byte, flags; flag 0x04 marks a control
unit). The table holds "Hi", a line break with an argument-free code 3 and
"7", and the empty-message mark, each ended by terminator code 1."""
import struct
import sys

def glyph(number, width=0, flags=0):
    return struct.pack('<HBB', number, width, flags)

def control(code, value=0):
    return struct.pack('<HBB', value, code, 0x04)

# 'H' is pair 35, 'i' pair 62, '7' pair 7: glyphs are twice the pair.
units = [glyph(70), glyph(124), control(1),
         control(3), glyph(14), control(1),
         glyph(282), control(1)]
body = b''.join(units)
header = bytearray(32)
struct.pack_into('<II', header, 4, 32, 32 + len(body))
struct.pack_into('<HHHHB', header, 22, 1024, 32, 64, 3, 1)
with open(sys.argv[1], 'wb') as f:
    f.write(bytes(header) + body)
