#!/usr/bin/env python3
"""Writes a collision packfile ("GWPC" version 1) from its file layout alone,
so that a fault shared by the engine's reader and writer shows up.

One system of two bodies and one constraint. Shapes: 0 sphere, 1 capsule,
2 box, 3 hull (a five-point pyramid), 4 mesh (a quad of two triangles),
5 compound (the sphere and the box). Body 0 "crate_1" is dynamic on the
compound, body 1 "floor" fixed on the mesh; the ragdoll constraint joins them.
The values must match what HkxPackfileIndependent expects.
Usage: make_physics_files.py OUT.hkx
"""
import os
import struct
import sys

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


def main():
    out = sys.argv[1]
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

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
