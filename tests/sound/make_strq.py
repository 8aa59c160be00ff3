#!/usr/bin/env python3
"""Writes an STRQ stream request table from the layout alone: two streams,
three requests (a streamed one on disk location 3, one read into memory, and
a third sharing the first stream), no random table and no speaker tables.
The sound tests load it and compare the engine's write."""
import struct
import sys


def record(req_no, read_type, disk, stream, vol=127, time=0):
    r = struct.pack('<H2xIIII', req_no, 1, 5, read_type, disk)  # 0 .. 16 disk location
    r += struct.pack('<Bx3hBB2xI', 0, 1, 2, 3, 9, 1, 2)          # 20 global .. 32 limit
    r += struct.pack('<3h2x', -1, vol, 64)                       # 36 link, 38 vol, 40 pan
    r += struct.pack('<i10I', 120, 0, 0, 0, 50, 0, 127,           # 44 pitch .. 68 centre
                     0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
    r += struct.pack('<3h2xffI', -1, -1, 0, 0.0, 1.0, time)      # 88 eq .. 104 time
    r += struct.pack('<8i', 1, 2, 3, 4, 5, 6, 7, 8)              # 108 free area
    r += struct.pack('<4h', 0, 0, 0, 0)                          # 140 random bounds
    r += struct.pack('<ii8x', stream, -1)                        # 148 indices, 156 run-time words
    assert len(r) == 164
    return r


def main(out):
    streams = ((b'sound\\bgm01\0', 40000, 96000, 2, 1000, 90000),
               (b'sound\\amb02\0', 9000, 48000, 1, -1, -1))
    records = record(1, 1, 3, 0, time=500) + record(2, 0, 1, 1, vol=90) + record(3, 1, 3, 0)
    request_at = 60 + 24 * len(streams)
    end = request_at + len(records)
    pad = bytes((-end) % 16)
    at = end + len(pad)
    table = b''
    paths = b''
    for path, size, frames, channels, start, stop in streams:
        table += struct.pack('<4I2i', at, size, frames, channels, start, stop)
        paths += path
        at += len(path)
    header = struct.pack('<4s9I5i', b'STRQ', 18, len(streams), 3, 0, 0, 0, 0, 60, request_at, -1, -1, -1, -1, -1)
    with open(out, 'wb') as f:
        f.write(header + table + records + pad + paths)


if __name__ == '__main__':
    main(sys.argv[1])
