#!/usr/bin/env python3
"""Writes stage 100's scenario list ("sce", object document tag 11) from the
document layout alone, little-endian, record by record, apart from the C++
writer (tools/stage StageScenario), so that a fault the list's writer and
reader share shows as a difference:

  write_scenario_seed.py OUT.sce

The list holds the courtyard's four triggers in order: the notice board's
message prompt (task 3, boot 5, prompt priority 2, the reader kept drawn, a
box), the courtyard's
flag (task 4, boot 3, remembered in hit memory 1, a cylinder), the
checkpoint (task 5, boot 3, start position 1, a box) and the corridor's
machine start (task 6, boot 3, "s100_fsm01", a box). Only the properties the
triggers set are written; the reader matches properties by name and type and
leaves the others at their defaults."""
import struct
import sys
import zlib

TAG = 11
MAGIC = 0x00534451
VERSION = 6

CLASS, CLASSREF, BOOL, U8, U16, U32, F32, STRING, VECTOR3 = 1, 2, 3, 4, 5, 6, 12, 14, 20
ACCESSOR, ARRAY = 0x80, 0x20
SIZE = {CLASS: 4, CLASSREF: 4, BOOL: 1, U8: 1, U16: 2, U32: 4, F32: 4, STRING: 4, VECTOR3: 16}

SHAPE_BASE = [("Name", STRING, 0)]
CLASSES = {
    "rScenario": [("mArray", CLASSREF, ACCESSOR | ARRAY)],
    "cScenarioData": [("Param", CLASSREF, 0), ("Shape", CLASSREF, 0), ("Arg", CLASSREF, 0)],
    "cScenarioParam": [("mTaskType", U32, 1), ("mBootType", U32, 0), ("mHitMemType", U32, 0),
                       ("mHitMemIndex", U32, 0), ("mActBtnScePrio", U32, 0)],
    "AHShapeBox": SHAPE_BASE + [("Box.mPos", VECTOR3, ARRAY), ("Box.mHeight", F32, 0), ("Box.mPosY", F32, 0)],
    "AHShapeCylinder": SHAPE_BASE + [("Cylinder.mCenterPos", VECTOR3, 0), ("Cylinder.mRadius", F32, 0)],
    "cScenarioArg_Message": [("mListNo", U8, 0), ("mMesId", U16, 0), ("mSec", F32, 0), ("mDispPl", BOOL, 0)],
    "cScenarioArg_Flag": [("mFlagNo", U32, 0)],
    "cScenarioArg_CHP": [("mStartPosNo", U32, 0)],
    "cScenarioArg_BootFSM": [("mFSMList", CLASS, 0)],
    "ZeArray": [("mAutoDelete", BOOL, 0), ("mpArray", CLASSREF, ACCESSOR | ARRAY)],
    "cFSMRelate": [("mFSMName", STRING, 1)],
}
ORDER = list(CLASSES)

# The courtyard's values (tools/stage/StageScenario.h).
NOTICE_TABLE, NOTICE_MESSAGE, NOTICE_SECONDS = 0, 4, 30.0
COURTYARD_FLAG, COURTYARD_START_POS = 2, 1
CORRIDOR_MACHINE = b"s100_fsm01"


def class_id(name):
    return (zlib.crc32(name.encode()) ^ 0xFFFFFFFF) & 0x7FFFFFFF


def u8(v):
    return struct.pack("<B", v)


def u16(v):
    return struct.pack("<H", v)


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

    def record(self, cls, body):
        # The index is taken before the body's own records are made, as the
        # writer numbers a record before the ones nested in it.
        index = self.next
        self.next += 1
        data = body()
        return u32(1 | ORDER.index(cls) << 1 | index << 16) + u32(4 + len(data)) + data


def document():
    r = Records()

    def param(task, boot, mem_type=0, mem_index=0, prio=4):
        return lambda: one(u32(task)) + one(u32(boot)) + one(u32(mem_type)) + one(u32(mem_index)) + one(u32(prio))

    def box(x0, z0, x1, z1, name):
        # Corners in the order the zone's outline test reads as inside.
        corners = vec(x0, 0, z0) + vec(x0, 0, z1) + vec(x1, 0, z1) + vec(x1, 0, z0)
        return lambda: one(text(name)) + u32(4) + corners + one(f32(300.0)) + one(f32(0.0))

    def cylinder(x, z, radius, name):
        return lambda: one(text(name)) + one(vec(x, 0, z)) + one(f32(radius))

    def data(p, shape_class, shape, arg_class, arg):
        return lambda: one(r.record("cScenarioParam", p)) + one(r.record(shape_class, shape)) + \
            one(r.record(arg_class, arg))

    def message():
        return one(u8(NOTICE_TABLE)) + one(u16(NOTICE_MESSAGE)) + one(f32(NOTICE_SECONDS)) + one(u8(1))

    def machines():
        relate = r.record("cFSMRelate", lambda: one(text(CORRIDOR_MACHINE)))
        return one(u8(1)) + u32(1) + relate

    def boot():
        return one(r.record("ZeArray", machines))

    triggers = [
        ("AHShapeBox", box(-200, 200, 200, 400, b"notice"), "cScenarioArg_Message", message, param(3, 5, prio=2)),
        ("AHShapeCylinder", cylinder(0, 1000, 300.0, b"courtyard"), "cScenarioArg_Flag",
         lambda: one(u32(COURTYARD_FLAG)), param(4, 3, 1, COURTYARD_FLAG)),
        ("AHShapeBox", box(-300, 1300, 300, 1500, b"checkpoint"), "cScenarioArg_CHP",
         lambda: one(u32(COURTYARD_START_POS)), param(5, 3)),
        ("AHShapeBox", box(600, -200, 900, 200, b"corridor"), "cScenarioArg_BootFSM", boot, param(6, 3)),
    ]

    def root():
        body = u32(len(triggers))
        for shape_class, shape, arg_class, arg, p in triggers:
            body += r.record("cScenarioData", data(p, shape_class, shape, arg_class, arg))
        return body

    return r.record("rScenario", root)


def main(out_path):
    records = document()
    n, class_table = table()
    header = u32(MAGIC) + struct.pack("<HH", VERSION, TAG) + u32(n, len(class_table))
    with open(out_path, "wb") as f:
        f.write(header + class_table + records)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write("usage: write_scenario_seed.py OUT.sce\n")
        sys.exit(2)
    main(sys.argv[1])
