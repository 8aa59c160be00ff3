#!/usr/bin/env python3
"""Writes one game-record tail (5,888 bytes) and one system-record tail
(15,260 bytes) from the save layouts alone, little-endian, field by field,
so that a fault shared by the records' writer and reader shows up.

The values must match what the InfoTailsIndependent tests set and expect.
Usage: make_info_tails.py OUT_GAME.bin OUT_SYSTEM.bin
"""
import struct
import sys


def s32(*v):
    return struct.pack("<%di" % len(v), *v)


def u32(*v):
    return struct.pack("<%dI" % len(v), *v)


def f32(*v):
    return struct.pack("<%df" % len(v), *v)


def game_tail():
    out = bytearray()
    # Progress: continue, main player, difficulty, stage entry, chapter,
    # chapter start, stage, variant, progress, player word.
    out += s32(1, 1, 2, 7, 3, 0, 107, 0, 3200, -5)
    for i in range(4):  # per-player stats: four counters, time, valid byte, 3 pad
        out += u32(i * 10 + 1, i * 10 + 2, i * 10 + 3, i * 10 + 4) + f32(12.5 * (i + 1))
        out += struct.pack("<B3x", i % 2)
    out += s32(6123) + bytes(4)  # session rank points, a spare word
    # Player block: four headers of 20 words.
    for slot in range(4):
        if slot == 1:
            out += struct.pack("<B3x", 1) + s32(1, 1, 2, 800, 1000, 0, 0)
            out += f32(1.5, -2.0, 3.25) + s32(0) + f32(0.0, 0.5, 0.0) + s32(0)
            out += s32(4321, 7, -1, 0)
        else:
            out += bytes(80)
    # Inventories: 4 x 24 entries of 44 bytes.
    for slot in range(4):
        for n in range(24):
            if slot == 1 and n == 0:
                out += u32(0x103) + s32(12, 15, 1, 2, 1, 1) + u32(0x03000000)
                out += bytes(range(1, 9)) + u32(0xDEADBEEF)
            elif slot == 1 and n == 1:
                out += u32(0x201) + s32(30, 0, 0, 0, 10, 0) + u32(0) + bytes(8) + u32(0)
            else:
                out += bytes(44)
    out += s32(0, 2, 0, 0)  # item counts
    for slot in range(4):  # weapon records: three 64-bit values
        out += struct.pack("<3Q", *((0x1122334455667788, 2, 3) if slot == 1 else (0, 0, 0)))
    for slot in range(4):  # item id lists: 54 words
        words = [0] * 54
        if slot == 1:
            words[0] = 0x401
            words[53] = 1047
        out += s32(*words)
    # Stage record: 8 game-flag words, 32 placement words, 8 object words,
    # 4 third-flag words, byte sets A and B.
    game = [0] * 8
    game[0] = 0x80000000
    place = [0] * 32
    place[31] = 1
    obj = [0] * 8
    obj[7] = 5
    third = [0] * 4
    third[3] = 0x12345678
    out += u32(*game) + u32(*place) + u32(*obj) + u32(*third)
    out += bytes([5, 0, 0, 0, 0, 0, 0, 0]) + bytes(range(1, 9))
    assert len(out) == 5888, len(out)
    return bytes(out)


DEFAULT_KEYS = [53, 49, 31, 34, 4, 0, 33, 0, 0, 0, 0, 47, 97, 10, 96, 36, 52, 0, 48, 99, 100, 43, 35, 22, 23,
                24, 25, 26, 27, 28, 29, 30, 0, 0, 16, 18, 15, 17, 54, 50]


def system_tail():
    out = bytearray()
    out += s32(2026, 12, 17, 6, 51, 30)  # save time
    # Settings: vibration off, y inverted, sensitivity, scheme, 20, 0, 0,
    # language, 100, 100, four per-slot words, 2, 0, 0, mouse level, 0, 0, 1.
    out += s32(1, 0, 3, 2, 20, 0, 0, 1, 100, 100, 1, 2, 3, 4, 2, 0, 0, 7, 0, 0, 1)
    keys = list(DEFAULT_KEYS)
    keys[5] = 77
    out += s32(*keys)
    out += s32(5200) + u32(1)  # highest progress, progress flags
    out += u32(3, 5, 1, 0x10, 1)  # flag words, the word after, option flags, the word after
    # Sets A-H: 2, 2, 2, 2, 3, 3, 2, 2 words.
    out += u32(0, 0x80000000) + u32(0, 0) + u32(0, 0) + u32(0, 0) + u32(0, 0, 0x200) + u32(0, 0, 0)
    out += u32(0, 0) + u32(0, 0)
    out += s32(9, 9, 1)  # the three words of the progress reset
    out += u32(3600, 250000)  # play time
    out += u32(5000, 12)  # balances
    out += s32(0, 0, 0, 0, 0, 0, 0, -3)
    out += u32(0xFFFF, 1, 0, 0x8000)  # chapter clear masks
    out += u32(0, 0x3FFFFFFF)  # set I
    out += u32(10, 2) + f32(55.5, 1.0) + u32(3, 4) + f32(2.0, 3.0)  # averages
    out += u32(42)
    for slot in range(32):  # weapon records, 40 bytes
        if slot == 31:
            out += u32(266, 5, 150, 100, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xF) + struct.pack("<B3x", 99)
        else:
            out += bytes(40)
    for slot in range(55):  # enemy records, 12 bytes
        out += struct.pack("<BBHII", 3, 111, 0x1234, 9, 8) if slot == 54 else bytes(12)
    for d in range(4):  # chapter results, 12 bytes
        for c in range(16):
            out += struct.pack("<B3xII", 1, 2500, 2) if (d, c) == (3, 15) else bytes(12)
    for k in range(4):  # versus records, 20 bytes
        for m in range(8):
            for p in range(10):
                out += struct.pack("<B3xIIIB3x", 1, 123456, 789, 10, 100) if (k, m, p) == (3, 7, 9) else bytes(20)
    for k in range(3):  # score-attack records, 20 bytes
        for m in range(8):
            for p in range(10):
                out += struct.pack("<B3xIIIBB2x", 1, 999999, 7, 8, 9, 10) if (k, m, p) == (2, 7, 9) else bytes(20)
    for n in range(54):  # item stock, 12 bytes
        if n == 0:
            out += struct.pack("<HH", 0x500, 1) + bytes(8)
        elif n == 53:
            out += struct.pack("<HH", 0x601, 3) + bytes(range(1, 9))
        else:
            out += bytes(12)
    lst = [0] * 54
    lst[0] = 0x401
    lst[1] = 0x12345
    lst[53] = 0x4FF
    out += u32(*lst)
    assert len(out) == 15260, len(out)
    return bytes(out)


def main():
    with open(sys.argv[1], "wb") as f:
        f.write(game_tail())
    with open(sys.argv[2], "wb") as f:
        f.write(system_tail())


if __name__ == "__main__":
    main()
