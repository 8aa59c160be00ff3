#!/usr/bin/env python3
"""Writes a scheduler timeline (SDL version 17) from its file layout alone:
20-byte header, 24-byte track records, then for each track with keys its key
words and values (each track's block starting on 4 bytes), then the string
pool: a zero byte, the text and resource values in order, then the track
names in track order. The content matches tests/resource/rSchedulerTest.cpp.
Usage: make_scheduler.py <out.sdl>"""
import struct
import sys

RESOURCE_CLASS = 0x5D1E0001
UNIT_CLASS = 0x5D1E0002


def main():
    pool = bytearray(b"\0")

    def text(s):
        at = len(pool)
        pool.extend(s.encode() + b"\0")
        return at

    def resource(class_id, path):
        at = len(pool)
        pool.extend(struct.pack("<I", class_id) + path.encode() + b"\0")
        return at

    hello = text("hello")
    res_ok = resource(RESOURCE_CLASS, "sdl\\res")
    res_escape = resource(RESOURCE_CLASS, "..\\outside")
    res_unknown = resource(0x7777, "sdl\\res")
    # type, property type, line or parent, name, class id or element, keys, values
    tracks = [
        (4, 0, 0, None, 0, [], b""),
        (2, 0, 5, "actor", UNIT_CLASS, [], b""),
        (3, 0, 0, "system", 0x12345, [], b""),
        (6, 10, 1, "mCount", 2, [0, 10 | 3 << 24, 20 | 2 << 24], struct.pack("<3i", -4, 6, 100)),
        (12, 14, 1, "mLabel", 0, [0, 5], struct.pack("<2I", hello, 0)),
        (11, 58, 1, "mpRes", 0, [0, 1, 2], struct.pack("<3I", res_ok, res_escape, res_unknown)),
        (10, 2, 1, "mpOther", 0, [0, 4], struct.pack("<2I", 1, 0)),
        (1, 0, 0, "Marker", 0, [0, 30, 60], b""),
        (9, 3, 1, "mFlag", 0, [0, 1], bytes([1, 0])),
    ]
    names = []
    for t in tracks:
        names.append(len(pool) if t[3] is not None else 0)
        if t[3] is not None:
            pool.extend(t[3].encode() + b"\0")
    data = bytearray(struct.pack("<IHHIII", 0x004C4453, 17, len(tracks), 90 | 1 << 24, 7, 0))
    records = len(data)
    for (kind, ptype, line, name, cls, keys, values), name_at in zip(tracks, names):
        data += struct.pack("<BBHIIIII", kind, ptype, len(keys), line, name_at, cls, 0, 0)
    for i, (kind, ptype, line, name, cls, keys, values) in enumerate(tracks):
        if not keys and not values:
            continue
        while len(data) % 4:
            data.append(0)
        struct.pack_into("<I", data, records + 24 * i + 16, len(data))
        data += struct.pack("<%dI" % len(keys), *keys)
        struct.pack_into("<I", data, records + 24 * i + 20, len(data))
        data += values
    struct.pack_into("<I", data, 16, len(data))
    data += pool
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
