#!/usr/bin/env python3
"""Writes shape weights (SHW version 2) from the file layout alone, with
seeded keys of every interpolation, and beside it (<out>.ref) a numpy
reference of the weight lookup: per record u32 id, f32 frame, f32 weight
(f32 arithmetic where the engine uses it, double where it evaluates cubics).
Ids run from 100; some map to no track (-1), one track has no keys, one has
two keys on one frame, and the lookups include ids outside the table, frames
on keys, before the first and after the last.
Usage: make_shape_weight.py <out.shw>"""
import struct
import sys

import numpy as np

F = np.float32
rng = np.random.RandomState(2110)
FIRST_ID = 100


def cubic(a, b, c, d, u):
    x = float(u)
    return F(((float(a) * x + float(b)) * x + float(c)) * x + float(d))


def bezier_basis(p0, p1, p2, p3):
    a = F(F(F(-p0) + F(F(3) * p1)) - F(F(3) * p2)) + p3
    b = F(F(F(3) * p0) - F(F(6) * p1)) + F(F(3) * p2)
    c = F(F(-3) * p0) + F(F(3) * p1)
    return F(a), F(b), F(c), F(p0)


def between(k0, k1, rest, frame):
    t0, t1 = F(k0[0]), F(k1[0])
    span = F(t1 - t0)
    e = F(F(frame - t0) / span)
    kind = k0[1]
    if kind == 0:
        return F(rest)
    if kind == 1:
        return F(k0[2])
    if kind == 2:
        return F(k0[2] + F(e * F(k1[2] - k0[2])))
    if kind == 3:
        x = bezier_basis(t0, F(t0 + k0[7]), F(t1 + k1[8]), t1)
        y = bezier_basis(k0[2], F(k0[2] + k0[3]), F(k1[2] + k1[4]), k1[2])
        lo, hi, u = F(0), F(1), F(0.5)
        for _ in range(21):
            if frame > cubic(*x, u):
                lo = u
            else:
                hi = u
            u = F(F(lo + hi) * F(0.5))
        return cubic(*y, u)
    if kind == 4:
        p0, m0 = k0[5], F(k0[3] * span)
        p1, m1 = k1[6], F(k1[4] * span)
        a = F(F(F(F(F(2) * p0) + m0) - F(F(2) * p1)) + m1)
        b = F(F(F(F(F(-3) * p0) - F(F(2) * m0)) + F(F(3) * p1)) - m1)
        return cubic(a, b, m0, p0, e)
    return F(0)


def weight(ids, tracks, id_, frame):
    if id_ < FIRST_ID or id_ >= FIRST_ID + len(ids) or ids[id_ - FIRST_ID] < 0:
        return F(0)
    rest, keys = tracks[ids[id_ - FIRST_ID]]
    i = 0
    while i < len(keys) and F(keys[i][0]) <= frame:
        i += 1
    if i == 0:
        return F(rest)
    if i == len(keys):
        return F(keys[-1][2])
    return between(keys[i - 1], keys[i], rest, frame)


def make_key(frame, kind):
    values = rng.uniform(-1.0, 1.0, 5).astype(F)
    side = rng.uniform(-1.0, 1.0, 2).astype(F)
    offsets = rng.uniform(-4.0, 4.0, 2).astype(F)  # tangent frame offsets
    return (frame, kind, F(values[0]), F(values[1]), F(values[2]), F(side[0]), F(side[1]), F(offsets[0]),
            F(offsets[1]))


def main():
    tracks = []
    for count in [0, 1, 2, 3, 4, 5, 8, 13, 30]:
        frames = np.cumsum(rng.randint(1, 12, count)) - 5
        kinds = rng.randint(0, 6, count)  # 5 is an unknown interpolation
        if count == 30:
            kinds = np.arange(count) % 6  # every kind several times
        if count == 8:
            frames[4] = frames[3]  # two keys on one frame
        rest = F(rng.uniform(-1, 1))
        tracks.append((rest, [make_key(int(f), int(k)) for f, k in zip(frames, kinds)]))
    ids = [0, 1, -1, 2, 3, 4, -1, 5, 6, 7, 8, 8]

    data = bytearray(struct.pack('<IHHIII', 0x00574853, 2, len(tracks), 90, FIRST_ID, FIRST_ID + len(ids) - 1))
    for i in ids:
        data += struct.pack('<i', i)
    for t, (rest, keys) in enumerate(tracks):
        data += struct.pack('<IIf', 0xC0DE0000 + t, len(keys), rest)
    for rest, keys in tracks:
        for k in keys:
            data += struct.pack('<iI7f', *k)
    with open(sys.argv[1], 'wb') as f:
        f.write(data)

    ref = bytearray()
    for id_ in range(FIRST_ID - 1, FIRST_ID + len(ids) + 1):
        keys = tracks[ids[id_ - FIRST_ID]][1] if FIRST_ID <= id_ < FIRST_ID + len(ids) else []
        frames = [F(rng.uniform(-8, 80)) for _ in range(40)]
        frames += [F(k[0]) for k in keys]
        if keys:
            frames += [F(keys[0][0] - 0.5), F(keys[-1][0] + 0.25)]
        for frame in frames:
            ref += struct.pack('<Iff', id_, frame, weight(ids, tracks, id_, frame))
    with open(sys.argv[1] + '.ref', 'wb') as f:
        f.write(ref)


if __name__ == '__main__':
    main()
