#!/usr/bin/env python3
"""Writes a model montage (MTG version 2) from its file layout alone, the
records placed before the part entries (the offsets say where each table is).
Entries (part, slot, mask): (0, 1, 0b01), (1, 1, 0b10), (2, 0, all set: slot 0
does nothing), (5, 15, 0b10), (70, 2, 0b100), (70, 3, 0b1000: the later entry
for part 70 wins).
Montages (choices of slots 1, 2, 3 and 15; scale): (0, 2, 0, 1; 1.5),
(1, 0, 3, 33; 0.75): choice 33 picks mask bit 1.
Usage: make_montage.py <out.mtg>"""
import struct
import sys

entries = [(0, 1, 0b01), (1, 1, 0b10), (2, 0, 0xFFFFFFFF), (5, 15, 0b10), (70, 2, 0b100), (70, 3, 0b1000)]
montages = [((0, 2, 0, 1), 1.5), ((1, 0, 3, 33), 0.75)]

records = b''
for (c1, c2, c3, c15), scale in montages:
    choices = bytearray(16)
    choices[0] = 0xEE  # never addressed
    choices[1], choices[2], choices[3], choices[15] = c1, c2, c3, c15
    records += bytes(choices) + struct.pack('<f', scale)
header = 24
at_records = header
at_entries = header + len(records)
out = struct.pack('<6I', 0x0047544D, 2, len(entries), len(montages), at_entries, at_records)
out += records
for part, slot, mask in entries:
    out += struct.pack('<HHI', part, slot, mask)
with open(sys.argv[1], 'wb') as f:
    f.write(out)
