#!/usr/bin/env python3
"""Writes a collision packfile ("GWPC" version 1), a rigid-body info list
("hri", object document of format version 101) and vehicle data ("hvd",
format version 10000) from their file layouts alone, so that a fault shared
by the engine's readers and writers shows up.

One system of two bodies and one constraint. Shapes: 0 sphere, 1 capsule,
2 box, 3 hull (a five-point pyramid), 4 mesh (a quad of two triangles),
5 compound (the sphere and the box). Body 0 "crate_1" is dynamic on the
compound, body 1 "floor" fixed on the mesh; the ragdoll constraint joins them.
The values must match what HkxPackfileIndependent expects.

The info list holds three entries: joint 1 (mass 12.5, friction 0.75, a full
inertia block), joint 255 (the free bodies) and joint 1 again (mass 99). The
vehicle data keeps every default except four wheels in use, a top speed of
240, a sixth gear ratio of 0.75 and wheels whose joint numbers are 10 + i.
Usage: make_physics_files.py OUT.hkx [OUT.hri OUT.hvd]
"""
import os
import struct
import sys
import zlib

HEADER_SIZE = 64
SECTION_COUNT = 8
CONTENTS_VERSION = b"GW5-PHYSICS-r1"
NONE = 0xFFFFFFFF


def f32s(*values):
    return struct.pack("<%df" % len(values), *values)


def u32s(*values):
    return struct.pack("<%dI" % len(values), *values)


def shape(kind, convex_radius, values, first=0, count=0):
    values = list(values) + [0.0] * (8 - len(values))
    return u32s(kind) + f32s(convex_radius, *values) + u32s(first, count)


def child(shape_index, translation, rotation):
    return u32s(shape_index) + f32s(*translation) + f32s(*rotation)


def body(name_at, shape_index, position, rotation, center, mass, inertia, damping, friction, restitution,
         max_velocity, motion, quality, filter_info, penetration):
    return (u32s(name_at, shape_index) + f32s(*position) + f32s(*rotation) + f32s(*center) + f32s(mass) +
            f32s(*inertia) + f32s(*damping, friction, restitution, *max_velocity) +
            struct.pack("<BBH", motion, quality, 0) + u32s(filter_info) + f32s(penetration))


def constraint(kind, body_a, body_b, frame_a, frame_b, limits):
    return u32s(kind, body_a, body_b) + f32s(*frame_a) + f32s(*frame_b) + f32s(*limits)


def write_hkx(out):
    names = [b"crate_1", b"floor"]
    name_bytes = b"".join(n + b"\0" for n in names)
    name_local = [0, len(names[0]) + 1]

    shapes = [
        shape(1, 0.0, [0.75]),
        shape(2, 0.0, [0.0, -0.5, 0.0, 0.0, 0.5, 0.0, 0.25]),
        shape(3, 0.02, [0.5, 0.25, 1.5]),
        shape(4, 0.01, [], 0, 5),
        shape(11, 0.0, [], 0, 2),
        shape(5, 0.0, [], 0, 2),
    ]
    children = [
        child(0, (0.0, 1.0, 0.0), (0.0, 0.0, 0.0, 1.0)),
        child(2, (0.5, -0.25, 0.0), (0.0, 0.0, 0.70710677, 0.70710677)),
    ]
    vertices = [(-1.0, 0.0, -1.0), (1.0, 0.0, -1.0), (1.0, 0.0, 1.0), (-1.0, 0.0, 1.0), (0.0, 2.0, 0.0),
                (-10.0, 0.0, -10.0), (10.0, 0.0, -10.0), (10.0, 0.0, 10.0), (-10.0, 0.0, 10.0)]
    triangles = [(5, 7, 6), (5, 8, 7)]

    # Sections follow the section table in order; every record size is a
    # multiple of four, so each section starts at a 4-byte boundary.
    sizes = [16, 124, 140, 48, 32, 12, 12, 1]
    counts = [1, 2, 1, len(shapes), len(children), len(vertices), len(triangles), len(name_bytes)]
    offsets = []
    at = HEADER_SIZE + SECTION_COUNT * 8
    for size, count in zip(sizes, counts):
        offsets.append(at)
        at += size * count
    file_size = at
    names_at = offsets[7]

    systems = u32s(0, 2, 0, 1)
    bodies = (
        body(names_at + name_local[0], 5, (1.0, 2.0, 3.0), (0.0, 0.6, 0.0, 0.8), (0.1, 0.2, 0.3), 12.5,
             (1.5, 0.1, 0.2, 0.1, 2.5, 0.3, 0.2, 0.3, 3.5), (0.125, 0.0625), 0.75, 0.375, (150.0, 31.25), 1, 6,
             0x00020005, 0.03125) +
        body(names_at + name_local[1], 4, (0.0, -1.0, 0.0), (0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 0.0), 0.0,
             (0.0,) * 9, (0.0, 0.0), 0.5, 0.25, (200.0, 200.0), 7, 0, 1, 0.05))
    identity = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)
    constraints = constraint(4, 0, 1, (0.0, -0.5, 0.0) + identity,
                             (1.0, 1.5, 3.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0),
                             (-0.5, 0.75, 0.625, -0.25, 0.125, -0.375, 0.4375, 1.25))

    header = b"GWPC" + u32s(HEADER_SIZE, file_size, SECTION_COUNT) + bytes(24)
    header += CONTENTS_VERSION.ljust(16, b"\0") + u32s(0, 0)
    table = b"".join(u32s(o, c) for o, c in zip(offsets, counts))
    data = (header + table + systems + bodies + constraints + b"".join(shapes) + b"".join(children) +
            b"".join(f32s(*v) for v in vertices) + b"".join(u32s(*t) for t in triangles) + name_bytes)
    assert len(header) == HEADER_SIZE and len(data) == file_size

    write_file(out, data)


def write_file(out, data):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


# ---- Object documents ("QDS", serializer version 6) ------------------------------
# Header: "QDS\0", u16 6, u16 format version, u32 class count, u32 table size.
# Table (offsets from its start): one u32 offset per class entry; each entry
# {u32 class id, u32 descriptor count, per descriptor {u32 name offset, u32
# type | attribute << 8 | size << 16, 16 zero bytes}}; then the names, padded
# to 4. Object record: u32 head (bit 0 contents, class index << 1, object
# index << 16), u32 length counted from the length word itself, then per
# descriptor a u32 count and the values (markers: count 0).

T_CLASS, T_CLASSREF, T_BOOL, T_U8, T_U32, T_S8, T_F32, T_MATRIX44, T_VECTOR3 = 1, 2, 3, 4, 6, 8, 12, 19, 20
T_GROUP, T_GROUPEND = 25, 31
SIZES = {T_CLASS: 4, T_CLASSREF: 4, T_BOOL: 1, T_U8: 1, T_U32: 4, T_S8: 1, T_F32: 4, T_MATRIX44: 64,
         T_VECTOR3: 16, T_GROUP: 0, T_GROUPEND: 0}
STATE_WORD = 2 << 16  # a resource not loaded by the manager: quality 2
QUALITY = 2

# The stored properties every resource begins with: the group "Desc" with its
# load state, and the group's end.
RESOURCE_PART = [("Desc", T_GROUP, 0), ("mState", T_U32, 0x80), ("mQuality", T_U32, 0x91), ("", T_GROUPEND, 0)]


def class_id(name):
    # CRC-32 without the final inversion, masked to 31 bits.
    return (~zlib.crc32(name.encode()) & 0xFFFFFFFF) & 0x7FFFFFFF


class Document:
    def __init__(self, classes):
        self.classes = classes  # [(name, [(property, type, attribute)])]
        self.index = {name: i for i, (name, _) in enumerate(classes)}

    def table(self):
        names = b""
        offsets = {}

        def intern(text):
            nonlocal names
            if text not in offsets:
                offsets[text] = len(names)
                names += text.encode() + b"\0"
            return offsets[text]

        for _, props in self.classes:
            for prop, _, _ in props:
                intern(prop)
        entries_size = sum(8 + 24 * len(props) for _, props in self.classes)
        names_base = 4 * len(self.classes) + entries_size
        pointers = b""
        entries = b""
        for name, props in self.classes:
            pointers += u32s(4 * len(self.classes) + len(entries))
            entries += u32s(class_id(name), len(props))
            for prop, kind, attribute in props:
                entries += u32s(offsets[prop] + names_base, kind | attribute << 8 | SIZES[kind] << 16) + bytes(16)
        names += bytes(-len(names) % 4)
        return pointers + entries + names

    def record(self, class_name, index, values):
        """values: one bytes item per descriptor: the count and its elements.
        Objects are numbered in the order the records meet them."""
        head = 1 | self.index[class_name] << 1 | index << 16
        body = b"".join(values)
        return u32s(head, 4 + len(body)) + body

    def file(self, tag, root):
        table = self.table()
        return b"QDS\0" + struct.pack("<HHII", 6, tag, len(self.classes), len(table)) + table + root


def one(fmt, value):
    return u32s(1) + struct.pack("<" + fmt, value)


def none():
    return u32s(0)


def vec3(x, y, z):
    return u32s(1) + f32s(x, y, z, 0.0)


def resource_values():
    return [none(), one("I", STATE_WORD), one("I", QUALITY), none()]


RBINFO_LIST = "rHkRBInfoList"
RBINFO_ARRAY = "rHkRBInfoList::InfoArray"
RBINFO = "rHkRBInfoList::rbInfo"


def write_hri(out):
    doc = Document([
        (RBINFO_LIST, RESOURCE_PART + [("mId", T_U8, 0x20), ("mVersion", T_U32, 0x01), ("mInfoArray", T_CLASS, 0)]),
        (RBINFO_ARRAY, [("mAutoDelete", T_BOOL, 0), ("mpArray", T_CLASSREF, 0xA0)]),
        (RBINFO, [("m_index", T_U8, 0), ("m_inertiaTensor", T_MATRIX44, 0), ("m_mass", T_F32, 0),
                  ("m_friction", T_F32, 0)]),
    ])
    entries = [
        (1, [2.0, 0.25, 0.5, 0.25, 3.0, 0.125, 0.5, 0.125, 4.0], 12.5, 0.75),
        (255, [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], 1.0, 0.5),
        (1, [5.0, 0.0, 0.0, 0.0, 6.0, 0.0, 0.0, 0.0, 7.0], 99.0, 0.125),
    ]
    # The list is object 0, its array 1, the entries 2, 3 and 4.
    records = b""
    for n, (index, inertia, mass, friction) in enumerate(entries):
        matrix = inertia[0:3] + [0.0] + inertia[3:6] + [0.0] + inertia[6:9] + [0.0] + [0.0, 0.0, 0.0, 1.0]
        records += doc.record(RBINFO, 2 + n, [one("B", index), u32s(1) + f32s(*matrix), one("f", mass),
                                             one("f", friction)])
    array = doc.record(RBINFO_ARRAY, 1, [one("B", 1), u32s(len(entries)) + records])
    root = doc.record(RBINFO_LIST, 0, resource_values() + [u32s(4) + b"PLTR", one("I", 101), u32s(1) + array])
    write_file(out, doc.file(101, root))


VEHICLE = "rHavokVehicleData"
WHEEL = "rHavokVehicleData::Wheel"

# (name, type, value) in the order the resource registers them; groups open
# with attribute 6 and close with 2, neither stored.
VEHICLE_PROPERTIES = [
    ("mWeight", T_F32, 250.0), ("mNumGears", T_U32, 5), ("mTopSpeed", T_F32, 240.0),
    ("mGravity", T_VECTOR3, (0.0, -9.8, 0.0)), ("mNumWheels", T_U32, 4), ("mTorqueRollFactor", T_F32, 0.25),
    ("mTorquePitchFactor", T_F32, 0.5), ("mTorqueYawFactor", T_F32, 0.35), ("mExtraTorqueFactor", T_F32, -0.5),
    ("mMaxVelocityForPositionalFriction", T_F32, 10.0), ("mChassisUnitInertiaYaw", T_F32, 0.3),
    ("mChassisUnitInertiaRoll", T_F32, 0.3), ("mChassisUnitInertiaPitch", T_F32, 0.5),
    ("mFrictionEqualizer", T_F32, 0.5),
    ("mPositionX", T_F32, -0.4), ("mPositionY", T_F32, 0.3), ("mHandbrakeButtonPressed", T_BOOL, 0),
    ("mReverseButtonPressed", T_BOOL, 0),
    ("mSlopeChangePointX", T_F32, 0.7), ("mInitialSlope", T_F32, 0.5), ("mDeadZone", T_F32, 0.0),
    ("mAutoReverse", T_BOOL, 1),
    ("mMaxSteeringAngle", T_F32, 0.31415927), ("mMaxSpeedFullSteeringAngle", T_F32, 57.958336),
    ("mMinRPM", T_F32, 500.0), ("mOptRPM", T_F32, 4500.0), ("mMaxRPM", T_F32, 6000.0), ("mMaxTorque", T_F32, 300.0),
    ("mTorqueFactorAtMinRPM", T_F32, 1.0), ("mTorqueFactorAtMaxRPM", T_F32, 1.0),
    ("mResistanceFactorAtMinRPM", T_F32, 0.05), ("mResistanceFactorAtOptRPM", T_F32, 0.1),
    ("mResistanceFactorAtMaxRPM", T_F32, 0.3),
    ("mDownshiftRPM", T_F32, 2500.0), ("mUpshiftRPM", T_F32, 5300.0), ("mClutchDelayTime", T_F32, 0.0),
    ("mReverseGearRatio", T_F32, 1.0), ("mGearsRatio[ 0 ]", T_F32, 6.0), ("mGearsRatio[ 1 ]", T_F32, 4.0),
    ("mGearsRatio[ 2 ]", T_F32, 2.5), ("mGearsRatio[ 3 ]", T_F32, 1.5), ("mGearsRatio[ 4 ]", T_F32, 1.0),
    ("mGearsRatio[ 5 ]", T_F32, 0.75),
    ("mWheelsMinTimeToBlock", T_F32, 1000.0),
    ("mAirDensity", T_F32, 1.3), ("mFrontalArea", T_F32, 1.0), ("mDragCoefficient", T_F32, 0.7),
    ("mLiftCoefficient", T_F32, -0.3), ("mExtraGravityws", T_VECTOR3, (0.0, -5.0, 0.0)),
    ("mNormalSpinDamping", T_F32, 1.0), ("mCollisionSpinDamping", T_F32, 0.0), ("mCollisionThreshold", T_F32, 4.0),
]

WHEEL_PROPERTIES = [
    ("mJointNo", T_U8, 0), ("mParentNo", T_U8, 0), ("mRadius", T_F32, 40.0), ("mMass", T_F32, 15.0),
    ("mWidth", T_F32, 25.0), ("mFriction", T_F32, 2.5), ("mViscosityFriction", T_F32, 0.05),
    ("mMaxFriction", T_F32, 5.0), ("mForceFeedbackMultiplier", T_F32, 30.0),
    ("mMaxContactBodyAcceleration", T_F32, 19.6), ("mAxle", T_S8, 0), ("mDoesWheelSteer", T_BOOL, 1),
    ("mWheelsTorqueRatio", T_F32, 0.2), ("mMaxBreakingTorque", T_F32, 1500.0),
    ("mMinPedalInputToBlock", T_F32, 0.9), ("mIsConnectedToHandbrake", T_BOOL, 1), ("mStrength", T_F32, 50.0),
    ("mDampingCompression", T_F32, 3.0), ("mDampingRelaxation", T_F32, 3.0),
    ("mHardpointCs", T_VECTOR3, (0.0, 0.0, 0.0)), ("mDirectionCs", T_VECTOR3, (0.0, -1.0, 0.0)),
    ("mLength", T_F32, 35.0),
]


def value_bytes(kind, value):
    if kind == T_F32:
        return one("f", value)
    if kind == T_U32:
        return one("I", value)
    if kind in (T_U8, T_BOOL):
        return one("B", value)
    if kind == T_S8:
        return one("b", value)
    if kind == T_VECTOR3:
        return vec3(*value)
    raise ValueError(kind)


def write_hvd(out):
    doc = Document([
        (VEHICLE, RESOURCE_PART + [(n, k, 0) for n, k, _ in VEHICLE_PROPERTIES] + [("Wheel", T_CLASSREF, 0xA0)]),
        (WHEEL, [(n, k, 0) for n, k, _ in WHEEL_PROPERTIES]),
    ])
    # The vehicle is object 0, its wheels 1 to 10.
    wheels = b""
    for i in range(10):
        values = dict((n, v) for n, _, v in WHEEL_PROPERTIES)
        values["mJointNo"] = 10 + i
        values["mParentNo"] = 1
        if i % 2:
            values["mAxle"] = -1
            values["mDoesWheelSteer"] = 0
            values["mHardpointCs"] = (75.0, -20.0, 130.0 - 60.0 * i)
        wheels += doc.record(WHEEL, 1 + i, [value_bytes(k, values[n]) for n, k, _ in WHEEL_PROPERTIES])
    values = resource_values() + [value_bytes(k, v) for _, k, v in VEHICLE_PROPERTIES] + [u32s(10) + wheels]
    write_file(out, doc.file(10000, doc.record(VEHICLE, 0, values)))


def main():
    write_hkx(sys.argv[1])
    if len(sys.argv) > 3:
        write_hri(sys.argv[2])
        write_hvd(sys.argv[3])


if __name__ == "__main__":
    main()
