#!/usr/bin/env python3
"""Writes a shape list ("ahs", object document tag 11) from the document
layout alone, little-endian, record by record, so that a fault the list's
writer and reader share shows up.

The list holds, in order: a sphere (centre (10, 20, 30), radius 40, named
"pool", angle flag on with the window 0.5 / 1.25), a polygon of three
vertices (0, 0, 0), (0, 0, 100), (100, 0, 0) with one triangle (0, 1, 2),
height 60 and base 5, and a goal-position record, which is no shape.
Usage: make_area_hit_shapes.py OUT.ahs
"""
import struct
import sys
import zlib

TAG = 11
MAGIC = 0x00534451
VERSION = 6

CLASS, CLASSREF, BOOL, U32, F32, STRING, VECTOR3, GROUP, GROUPEND = 1, 2, 3, 6, 12, 14, 20, 25, 31
ACCESSOR, ARRAY = 0x80, 0x20
SIZE = {CLASS: 4, CLASSREF: 4, BOOL: 1, U32: 4, F32: 4, STRING: 4, VECTOR3: 16, GROUP: 0, GROUPEND: 0}

BASE = [("Name", STRING, 0), ("CheckAngle", F32, 0), ("CheckRange", F32, 0), ("CheckToward", F32, 0),
        ("AngleFlag", BOOL, 0), ("TowardFlag", BOOL, 0)]
CLASSES = {
    "rAreaHitShape": [("Desc", GROUP, 0), ("mState", U32, ACCESSOR), ("mQuality", U32, ACCESSOR | 0x11),
                      ("", GROUPEND, 0), ("mArray", CLASS, 0)],
    "ZeArray": [("mAutoDelete", BOOL, 0), ("mpArray", CLASSREF, ACCESSOR | ARRAY)],
    "AHShapeSphere": BASE + [("Sphere.mCenterPos", VECTOR3, 0), ("Sphere.mRadius", F32, 0)],
    "AHShapePolygon": BASE + [("Polygon.Height", F32, 0), ("Polygon.PosY", F32, 0),
                              ("Polygon.Pos", VECTOR3, ACCESSOR | ARRAY), ("Polygon.Index", CLASS, 0)],
    "AHShapePolygon::PolyIndex": [("no0", U32, 0), ("no1", U32, 0), ("no2", U32, 0), ("y", F32, 0), ("h", F32, 0),
                                  ("flag", U32, 0)],
    "cGoalPos": [],
}
ORDER = ["rAreaHitShape", "ZeArray", "AHShapeSphere", "AHShapePolygon", "AHShapePolygon::PolyIndex", "cGoalPos"]


def class_id(name):
    return (zlib.crc32(name.encode()) ^ 0xFFFFFFFF) & 0x7FFFFFFF


def u8(v):
    return struct.pack("<B", v)


def u32(*v):
    return struct.pack("<%dI" % len(v), *v)


def f32(*v):
    return struct.pack("<%df" % len(v), *v)


def vec(x, y, z):
    return f32(x, y, z, 0.0)


def text(t):
    return t + b"\0"


def one(value):
    return u32(1) + value


def table():
    names = bytearray()
    offset_of = {}

    def intern(name):
        if name not in offset_of:
            offset_of[name] = len(names)
            names.extend(name.encode() + b"\0")
        return offset_of[name]

    entries = [[(intern(n), t | a << 8 | SIZE[t] << 16) for n, t, a in CLASSES[c]] for c in ORDER]
    names_base = 4 * len(entries) + sum(8 + 24 * len(d) for d in entries)
    out = bytearray()
    at = 4 * len(entries)
    for d in entries:
        out += u32(at)
        at += 8 + 24 * len(d)
    for c, d in zip(ORDER, entries):
        out += u32(class_id(c), len(d))
        for name_offset, word in d:
            out += u32(name_offset + names_base, word, 0, 0, 0, 0)
    names += bytes((-len(names)) % 4)
    return len(entries), out + names


class Records:
    def __init__(self):
        self.next = 0

    def record(self, cls, body_of):
        index = self.next
        self.next += 1
        body = body_of()
        return u32(1 | ORDER.index(cls) << 1 | index << 16) + u32(4 + len(body)) + body


def base(r, name, angle, window, flag):
    return one(text(name)) + one(f32(angle)) + one(f32(window)) + one(f32(0.0)) + one(u8(flag)) + one(u8(0))


def document():
    r = Records()

    def sphere():
        return base(r, b"pool", 0.5, 1.25, 1) + one(vec(10, 20, 30)) + one(f32(40))

    def triangle():
        return one(u32(0)) + one(u32(1)) + one(u32(2)) + one(f32(0)) + one(f32(0)) + one(u32(0))

    def triangles():
        return one(u8(1)) + u32(1) + r.record("AHShapePolygon::PolyIndex", triangle)

    def polygon():
        body = base(r, b"", 0.0, 0.0, 0) + one(f32(60)) + one(f32(5))
        body += u32(3) + vec(0, 0, 0) + vec(0, 0, 100) + vec(100, 0, 0)
        return body + one(r.record("ZeArray", triangles))

    def shapes():
        return one(u8(1)) + u32(3) + r.record("AHShapeSphere", sphere) + r.record("AHShapePolygon", polygon) + \
            r.record("cGoalPos", lambda: b"")

    def root():
        # The state word (quality 2 in bits 16-18) and the quality between the
        # empty markers, then the embedded array.
        return u32(0) + one(u32(2 << 16)) + one(u32(2)) + u32(0) + one(r.record("ZeArray", shapes))

    return r.record("rAreaHitShape", root)


def main(out_path):
    records = document()
    n, class_table = table()
    header = u32(MAGIC) + struct.pack("<HH", VERSION, TAG) + u32(n, len(class_table))
    with open(out_path, "wb") as f:
        f.write(header + class_table + records)


if __name__ == "__main__":
    main(sys.argv[1])
