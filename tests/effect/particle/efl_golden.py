#!/usr/bin/env python3
"""Writes one effect list ("efl") from the file layout alone, without the
engine's builders: a 32-byte header, then the data: two 16-byte entries of
typed offsets (offset << 8 | kind), a generator block, a particle block with
a texture and an animation path, trailing curve bytes, a move block whose child
block names a child list, and the unit-generator words.

usage: efl_golden.py <out.efl>
"""
import struct
import sys


def path_field(text):
    raw = text.encode("ascii")
    assert len(raw) < 64
    return raw + b"\0" * (64 - len(raw))


def main():
    entries = 2
    data = bytearray(entries * 16)

    def block(size):
        while len(data) % 16:
            data.append(0)
        at = len(data)
        data.extend(b"\0" * size)
        return at

    generator = block(448)
    struct.pack_into("<II", data, generator, 0x00000003, 0xFFFFFFFF)
    data[generator + 208:generator + 272] = path_field("effect\\efs\\golden_strip")

    particle = block(372)
    struct.pack_into("<I", data, particle + 4, 0x400)
    struct.pack_into("<ff", data, particle + 104, 0.25, 4.0)
    data[particle + 112:particle + 176] = path_field("effect\\tex\\golden")
    data[particle + 304:particle + 368] = path_field("effect\\ean\\golden")
    # A float curve block (two keys, linear, no loop) behind the blocks: the
    # list keeps bytes it does not read as they are.
    data.extend(struct.pack("<I", 2))
    data.extend(struct.pack("<IffIff", 0, 1.0, 0.5, 30, 2.0, 0.0))

    move = block(32)
    child = block(176)
    struct.pack_into("<H", data, move + 6, child - move)
    data[child + 48:child + 112] = path_field("effect\\efl\\golden_child")

    struct.pack_into("<IIII", data, 0, (generator << 8) | 1, (particle << 8) | 0, 0, (move << 8) | 1)
    struct.pack_into("<IIII", data, 16, (generator << 8) | 2, (particle << 8) | 10, (move << 8) | 3, 0)
    while len(data) % 16:
        data.append(0)

    header = struct.pack("<IIIIIIfI", 0x004C4645, 0x20080415, len(data), entries,
                         (generator << 8) | 5, (move << 8) | 2, 30.0, 0)
    with open(sys.argv[1], "wb") as out:
        out.write(header + bytes(data))


if __name__ == "__main__":
    main()
