#!/usr/bin/env python3
"""Writes an SREQ sound request table from the layout alone: four requests
(number 5 twice, two sharing package 0, one without a package), two package
paths, a random table path and one entry in each speaker table. The sound
tests load it and compare the engine's write."""
import struct
import sys


def record(req_no, package, speaker, program=0, split=0, vol=127, pitch=0, link=-1, free0=0):
    r = struct.pack('<H2xII', req_no, 2, 1)                      # 0 number, 4 category, 8 command
    r += struct.pack('<Bx3hBB2xI', 1, 10, -20, 30, 5, 1, 4)     # 12 global .. 24 limit
    r += struct.pack('<3hBxh2x', link, program, split, vol, -1)  # 28 link .. 36 pan
    r += struct.pack('<i10I', pitch, 64, 32, 7, 100, 250, 127,  # 40 pitch .. 64 centre
                     3, 0xFFFFFFFF, 0xFFFFFFFF, 2)              # 68 .. 80 curves
    r += struct.pack('<3h2xff', 1, -1, 0, 1.5, 0.25)            # 84 eq .. 96 doppler
    r += struct.pack('<8i', free0, 0, 0, 0, 0, 0, 0, -8)        # 100 free area
    r += struct.pack('<4h', 10, -10, 100, -100)                 # 132 random bounds
    r += struct.pack('<ii8x', package, speaker)                  # 140 indices, 148 run-time words
    assert len(r) == 156
    return r


def main(out):
    records = (record(5, 0, 0, program=1, split=2, vol=100, pitch=-300, free0=42) +
               record(5, 1, -1, program=3) +
               record(9, -1, -1, link=5) +
               record(12, 0, 0, program=1, split=5))
    n = 4
    path_table = 52 + len(records)
    paths = [b'sound\\pkg_a\0', b'sound\\pkg_b\0']
    body = b''
    at = path_table + 4 * len(paths)
    table = b''
    for p in paths:
        table += struct.pack('<I', at)
        body += p
        at += len(p)
    random_at = at
    body += b'sound\\rnd\0'
    tail = table + body
    end = path_table + len(tail)
    tail += bytes((-end) % 16)
    t1_at = path_table + len(tail)
    tables = struct.pack('<IIi', 11, 12, 0)
    t2_at = t1_at + len(tables)
    tables += struct.pack('<6Ii', 21, 22, 23, 24, 25, 26, 0)
    t3_at = t1_at + len(tables)
    tables += struct.pack('<3Ii', 31, 32, 33, 0)
    t4_at = t1_at + len(tables)
    tables += struct.pack('<2I', 41, 42)
    header = struct.pack('<4s7I5i', b'SREQ', 15, n, 1, 1, 1, 1, path_table, random_at, t1_at, t2_at, t3_at, t4_at)
    with open(out, 'wb') as f:
        f.write(header + records + tail + tables)


if __name__ == '__main__':
    main(sys.argv[1])
