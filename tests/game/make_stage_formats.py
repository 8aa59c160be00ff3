#!/usr/bin/env python3
"""Writes a pack index, a hit tree and an ini text from their layouts alone,
so that a fault shared by the game's reader and writer shows up.

Pack index ("APK\\0", version 1): pack 1 holds "stage\\s100\\s100" and
"stage\\s100\\s100_lot", pack 2 those and "pawn\\em\\em10", pack 7 nothing;
members are the CRC-32 of the path (reflected, start 0xFFFFFFFF, no final
inversion). Hit tree ("HIT ", 101, damage info 1): a damage capsule on joints
2 and 3 (radius 30, second point 20 up), an attack sphere on joint 20
(radius 10) and a sensor sphere on the unit (radius 200, first point 80 up).
The ini text has a comment, a value before any section, a section with a
float, a word and a quoted text, an empty header and a last decimal value.
Usage: make_stage_formats.py OUT.apk OUT.hit OUT.ini
"""
import struct
import sys
import zlib


def path_hash(text):
    return ~zlib.crc32(text.encode()) & 0xFFFFFFFF


def pack_index(packs):
    out = b"APK\0" + struct.pack("<HH", 1, len(packs))
    offset = 8 + 8 * len(packs)
    lists = b""
    for number, paths in packs:
        out += struct.pack("<HHI", number, len(paths), offset)
        offset += 4 * len(paths)
        lists += b"".join(struct.pack("<I", path_hash(p)) for p in paths)
    return out + lists


def hit_node(shape, kind, jnt0, jnt1, radius, y0=0.0, y1=0.0):
    return struct.pack("<BhhBI7fB3x", shape, jnt0, jnt1, 0, 0, radius, 0.0, y0, 0.0, 0.0, y1, 0.0, kind)


def hit_tree(nodes):
    return b"HIT " + struct.pack("<IIB3x", 101, len(nodes), 1) + b"".join(nodes)


INI = (b"; stage settings\r\n"
       b"Version=3\r\n"
       b"[Game]\r\n"
       b"Speed = 0f1.5   # per frame\r\n"
       b"Mask=0x1F\r\n"
       b"Title=\"Courtyard\" ; shown\r\n"
       b"[]\n"
       b"Count=012\n")


def main():
    apk, hit, ini = sys.argv[1:4]
    s100 = "stage\\s100\\s100"
    lot = "stage\\s100\\s100_lot"
    with open(apk, "wb") as f:
        f.write(pack_index([(1, [s100, lot]), (2, [s100, lot, "pawn\\em\\em10"]), (7, [])]))
    with open(hit, "wb") as f:
        f.write(hit_tree([hit_node(1, 1, 2, 3, 30.0, 0.0, 20.0), hit_node(0, 0, 20, 20, 10.0),
                          hit_node(0, 2, -1, -1, 200.0, 80.0)]))
    with open(ini, "wb") as f:
        f.write(INI)


if __name__ == "__main__":
    main()
