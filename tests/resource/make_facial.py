#!/usr/bin/env python3
"""Writes a facial animation (FCA version 2) from its file layout alone, with
seeded keys of every interpolation, and beside it (<out>.ref) reference
results: per record u32 track, f32 frame, u32 the key search's answer, u32
k0, f32 the value between k0 and k0 + 1 at that frame (f32 arithmetic where
the engine uses it, double where it evaluates cubics).
Usage: make_facial.py <out.fca>"""
import struct
import sys

import numpy as np

F = np.float32
rng = np.random.RandomState(2114)


def cubic(a, b, c, d, u):
    x = float(u)
    return F(((float(a) * x + float(b)) * x + float(c)) * x + float(d))


def power(p0, p1, p2, p3):
    # Single-precision coefficients, in the engine's order of operations.
    a = F(F(F(-p0) + F(F(3) * p1)) - F(F(3) * p2)) + p3
    b = F(F(F(3) * p0) - F(F(6) * p1)) + F(F(3) * p2)
    c = F(F(-3) * p0) + F(F(3) * p1)
    return F(a), F(b), F(c), F(p0)


def interpolate(k0, k1, rest, frame):
    t0, t1 = F(k0[0]), F(k1[0])
    span = F(t1 - t0)
    e = F(F(frame - t0) / span) if span != 0 else F(0)
    kind = k0[1]
    if kind == 0:
        return F(rest)
    if kind == 1:
        return F(k0[2])
    if kind == 2:
        return F(k0[2] + F(e * F(k1[2] - k0[2])))
    if kind == 3:
        x = power(t0, F(t0 + k0[7]), F(t1 + k1[8]), t1)
        y = power(k0[2], F(k0[2] + k0[3]), F(k1[2] + k1[4]), k1[2])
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


def make_key(frame, kind):
    values = rng.uniform(-1.0, 1.0, 7).astype(F)
    values[5:] = rng.uniform(-4.0, 4.0, 2).astype(F)  # tangent frame offsets
    return (frame, kind) + tuple(F(v) for v in values)


def main():
    tracks = []
    for t in range(6):
        count = [0, 1, 2, 5, 9, 17][t]
        frames = np.cumsum(rng.randint(1, 12, count)) - 3
        kinds = rng.randint(0, 6, count)  # 5 is an unknown interpolation
        if count == 17:
            kinds = np.arange(count) % 6  # every kind at least twice
        tracks.append((F(rng.uniform(-1, 1)), [make_key(int(f), int(k)) for f, k in zip(frames, kinds)]))

    data = bytearray(struct.pack("<6I", 0x00414346, 2, len(tracks), 120, 7, 0xABCD))
    for rest, keys in tracks:
        data += struct.pack("<IfI", len(keys), rest, 0)
    for i, (rest, keys) in enumerate(tracks):
        struct.pack_into("<I", data, 24 + 12 * i + 8, len(data))
        for k in keys:
            data += struct.pack("<iI7f", *k)
    with open(sys.argv[1], "wb") as f:
        f.write(data)

    ref = bytearray()
    for t, (rest, keys) in enumerate(tracks):
        if not keys:
            continue
        lo, hi = keys[0][0] - 2, keys[-1][0] + 2
        for _ in range(40):
            frame = F(rng.uniform(lo, hi))
            count = 0
            while count < len(keys) and F(keys[count][0]) <= frame:
                count += 1
            found = max(count - 1, 0)
            k0 = min(found, len(keys) - 2) if len(keys) > 1 else 0
            k1 = min(k0 + 1, len(keys) - 1)
            value = interpolate(keys[k0], keys[k1], rest, frame)
            ref += struct.pack("<IfIIf", t, frame, found, k0, value)
    with open(sys.argv[1] + ".ref", "wb") as f:
        f.write(ref)


if __name__ == "__main__":
    main()
