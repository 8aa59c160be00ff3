#!/usr/bin/env python3
"""Writes a small vibration table ("vib") from the file layout alone.

Base frame rate 30, three entries. Entry 0: a pad part (type 1) whose record
lies after a 4-byte gap, with left 1.0 -> 0.0 over 30 ticks and right 0.5 ->
0.25 over 12, attenuated between 50 and 500. Entry 1: a camera part (type 1),
amplitude (1, 2, 3), target ratio 0.25, period 16, duration 64, fade-out 8;
its pad word names type 1 with offset 0 (no record). Entry 2: a pad part of
type 7 sharing entry 0's record, and a camera part whose record would run past
the data block.
"""
import struct
import sys

LIST = 3 * 16
PAD_AT = LIST + 4          # a gap keeps records off 4-byte list multiples
CAMERA_AT = PAD_AT + 44
DATA_SIZE = CAMERA_AT + 44


def part(kind, offset):
    return kind | (offset << 8)


data = bytearray()
data += struct.pack("<IIII", part(1, PAD_AT), 0, 0, 0)
data += struct.pack("<IIII", part(1, 0), part(1, CAMERA_AT), 0, 0)
data += struct.pack("<IIII", part(7, PAD_AT), part(1, DATA_SIZE - 43), 0, 0)
data += b"\xee" * 4
data += struct.pack("<IIffffIIffI", 0x80000000, 0, 50.0, 500.0, 1.0, 0.0, 30, 0, 0.5, 0.25, 12)
data += struct.pack("<IIffffffIII", 0, 0, 0.0, 0.0, 1.0, 2.0, 3.0, 0.25, 16, 64, 8)
assert len(data) == DATA_SIZE

out = struct.pack("<IIIHH", 0x00424956, 0x20070514, len(data), 30, 3) + data
with open(sys.argv[1], "wb") as f:
    f.write(out)
