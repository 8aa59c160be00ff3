#!/usr/bin/env python3
"""Independent writer of one case of each effect data format, from the byte
tables alone (no code shared with effectkit): the tests compare these images
with what the loaders read and the savers write.

effect_layout.py <folder> writes:
  case.efa  3 patterns, 5 sequences, 6 sequence entries, 1 pattern list
  case.ean  a 40-byte block, header word 12 = 0xDEADBEEF
  case.efs  one part of 3 points and 1 triangle, 2 joints
  case.crv  a float curve block: keys at frames 0, 8, 16, bases 2, 10, 6
"""
import os
import struct
import sys


def pad16(b):
    return b + b"\0" * (-len(b) % 16)


def efa():
    patterns = b"".join(
        struct.pack("<6hB3x", 16 * i, 8 * i, 16, 8, 8, 4, i % 2) for i in range(3))
    sequences = pad16(struct.pack("<5I", 0, 1, 2, 3, 5))
    # entries: pattern, frames | markers, jump
    entries = [(0, 2, 0), (1, 3, 0), (2, 4 | 0x40, 1), (0, 1, 0), (1, 5, 0), (2, 6 | 0x80, 0)]
    data = pad16(b"".join(struct.pack("<HBB", *e) for e in entries))
    lists = struct.pack("<IIHHHH", 0x3F000000, 0, 2, 4, 32, 0)
    block = patterns + sequences + data + lists
    header = struct.pack("<IIHHBBH", 0x00414645, 0x20051116, 3, 6, 5, 0, 1)
    return header + block


def ean():
    block = bytes(range(40))
    return struct.pack("<IIII", 0x004E4145, 0x20060501, len(block), 0xDEADBEEF) + block


def efs():
    points = [
        ((0.0, 0.0, 0.0), (0, 1, 0, 0), (0.0, 1.0, 0.0), (255, 0, 0, 0)),
        ((8.0, 0.0, 0.0), (1, 0, 0, 0), (1.0, 0.0, 0.0), (128, 127, 0, 0)),
        ((0.0, 4.0, 0.0), (1, 0, 0, 0), (0.0, 0.0, 1.0), (255, 0, 0, 0)),
    ]
    part = struct.pack("<II", len(points), 1)
    for pos, joints, direction, weights in points:
        part += struct.pack("<3f4B3f4B", *pos, *joints, *direction, *weights)
    part += struct.pack("<HHHH", 0, 1, 2, 0)
    block = struct.pack("<I", 4) + part
    header = struct.pack("<8I", 0x00534645, 0x20060725, len(block), 0, 1, 2, 3, 3)
    return header + block


def curve():
    keys = [(0, 2.0, 0.0), (8, 10.0, 0.0), (16, 6.0, 0.0)]
    header = len(keys) | (1 << 27)  # Hermite, no loop
    return struct.pack("<I", header) + b"".join(struct.pack("<Iff", *k) for k in keys)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in (("case.efa", efa()), ("case.ean", ean()), ("case.efs", efs()), ("case.crv", curve())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
