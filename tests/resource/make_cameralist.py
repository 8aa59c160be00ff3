#!/usr/bin/env python3
"""Writes a binary camera list (LCM version 1) from its file layout alone:
header, slot offsets, the 28-byte records of the non-empty slots, then slot
by slot the four arrays of each record (positions, targets, rotations, fields
of view); a track without frames keeps array offsets of 0.
Slots: 0 (3 frames), 1 empty, 2 (0 frames), 3 (1 frame), 4 empty.
Usage: make_cameralist.py <out.lcm>"""
import struct
import sys

SLOTS = [3, None, 0, 1, None]


def track(frames, seed):
    v = seed
    arrays = ([], [], [], [])
    for _ in range(frames):
        for a, count, step in ((0, 3, 0.5), (1, 3, 0.25), (2, 4, 0.125), (3, 1, 1.0)):
            for _ in range(count):
                v += step
                arrays[a].append(v)
    return arrays


def main():
    data = bytearray(struct.pack("<IHH", 0x004D434C, 1, len(SLOTS)))
    data += b"\0" * (4 * len(SLOTS))
    records = {}
    for i, frames in enumerate(SLOTS):
        if frames is None:
            continue
        records[i] = len(data)
        struct.pack_into("<I", data, 8 + 4 * i, len(data))
        data += struct.pack("<3I4I", frames, 10 + i, 0xC0DE0000 + i, 0, 0, 0, 0)
    for i, frames in enumerate(SLOTS):
        if not frames:
            continue
        for a, values in enumerate(track(frames, float(i * 100))):
            struct.pack_into("<I", data, records[i] + 12 + 4 * a, len(data))
            data += struct.pack("<%df" % len(values), *values)
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
