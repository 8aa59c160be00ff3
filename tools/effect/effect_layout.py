#!/usr/bin/env python3
"""Independent writer of one case of each effect data format, from the byte
tables alone (no code shared with effectkit): the tests compare these images
with what the loaders read and the savers write.

effect_layout.py <folder> writes:
  case.efa  3 patterns, 5 sequences, 6 sequence entries, 1 pattern list
  case.ean  a 40-byte block, header word 12 = 0xDEADBEEF
  case.efs  one part of 3 points and 1 triangle, 2 joints
  case.crv  a float curve block: keys at frames 0, 8, 16, bases 2, 10, 6
  case.esd  type 3, life mode 2, relation kind 4 (first child "effect\\esl\\a"),
            3 spawn offsets (0, i, 0, 1), 2 texture groups (textures 0 and 4
            named "t0", "t4"), a 96-byte key block A of bytes 0..95
  case.esl  2 sets (type 0 at 128, type 8 at 448, group numbers 1 and 2), list
            kinds 1 and 6, a 1,000-byte set area, a 40-byte key block of 0xAB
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


ELEMENT = [320, 336, 368, 304, 208, 352, 416, 304, 208, 320, 448, 256, 352, 368, 384, 256]
LIFE = [0, 16, 16, 0, 0]
RELATION = [0, 48, 208, 48, 208, 144, 48, 128, 304, 208, 288]


def path(text):
    return text.encode() + b"\0" * (64 - len(text))


def set_block(kind, life, relation, offsets, groups, key_a):
    record = bytearray(ELEMENT[kind])
    record[0], record[1], record[2], record[12], record[176] = kind, life, relation, len(offsets), len(groups)
    struct.pack_into("<II", record, 152, len(key_a), 0)
    life_block = bytes(LIFE[life])
    relation_block = bytearray(RELATION[relation])
    if relation == 4:
        relation_block[80:144] = path("effect\\esl\\a")
    spawn = b"".join(struct.pack("<4f", *o) for o in offsets)
    textures = b"".join(path(t) for g in groups for t in g)
    return bytes(record) + life_block + bytes(relation_block) + spawn + textures + key_a


def esd():
    block = set_block(3, 2, 4, [(0.0, float(i), 0.0, 1.0) for i in range(3)],
                      [("t0", "", ""), ("", "t4", "")], bytes(range(96)))
    header = struct.pack("<II5B3xIIII", 0x00445345, 0x20060714, 3, 2, 4, 3, 2, 96, 0, 0, 0)
    return header + block


def esl():
    area = bytearray(1000)
    sets = [(128, set_block(0, 0, 0, [], [], b""), 1), (448, set_block(8, 0, 0, [], [], b""), 2)]
    for i, (at, block, group) in enumerate(sets):
        struct.pack_into("<IiiiIHHi", area, 64 * i, at, group, -1, 0, 0, 0, 0, -1)
        area[at:at + len(block)] = block
    param = bytearray(176)
    param[0], param[1] = 1, 6
    struct.pack_into("<I", param, 56, 40)
    block = bytes(area) + bytes(param) + bytes(48) + bytes(48) + b"\xab" * 40
    header = struct.pack("<III4BIIII", 0x004C5345, 0x20060714, 2, 1, 6, 1, 0, 1000, 40, 0, 0)
    return header + block


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in (("case.efa", efa()), ("case.ean", ean()), ("case.efs", efs()), ("case.crv", curve()),
                       ("case.esd", esd()), ("case.esl", esl())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
