#!/usr/bin/env python3
"""Writes a small motion list from the file layout alone, and beside it the
values its keys decode to.

Usage: make_motion_list.py OUT.lmt OUT.txt

The list holds motion 0 (every key encoding, both root tracks, a base
translation and rotation, a loop), motion 1 empty, and motion 2 (a pose of
two mirror partners: rotations (x, -y, -z, w) and translations (-x, y, z) of
each other, weights below one). The text file has one line per sample:
  v MOTION TRACK FRAME END X Y Z
  q MOTION TRACK FRAME END X Y Z W
and one line per motion and per event pair:
  m MOTION TRACKS FRAMES LOOP BX BY BZ RX RY RZ RW
  t MOTION TRACK CODE KIND JOINT WEIGHT
  e MOTION SEQUENCE INDEX BITS LENGTH
Values are computed in double precision from the decoding rules of each
encoding.
"""
import math
import struct
import sys

# ---------------------------------------------------------------- keys


def quat_from_xyz(x, y, z):
    return (x, y, z, math.sqrt(max(0.0, 1.0 - x * x - y * y - z * z)))


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def enc_vectors(vs):
    return b''.join(struct.pack('<3f', *v) for v in vs)


def enc_linear(vs, lengths):
    return b''.join(struct.pack('<3fI', *v, n) for v, n in zip(vs, lengths))


def enc_xyz(qs):
    return b''.join(struct.pack('<3f', q[0], q[1], q[2]) for q in qs)


def packed14(n):
    assert -8192 <= n < 8192
    return n & 0x3FFF


def enc_packed(ints, lengths):
    # ints: (x, y, z, w) in 1/4096 steps
    out = b''
    for (x, y, z, w), n in zip(ints, lengths):
        word = n << 56 | packed14(x) << 42 | packed14(y) << 28 | packed14(z) << 14 | packed14(w)
        out += struct.pack('<Q', word)
    return out


def enc_polar(fields):
    # fields: (a, b, u, sx, sy, sz)
    out = b''
    for a, b, u, sx, sy, sz in fields:
        out += struct.pack('<I', a | b << 9 | u << 18 | sx << 29 | sy << 30 | sz << 31)
    return out


def dec_packed(ints):
    return tuple(v / 4096.0 for v in ints)


def dec_polar(field):
    a, b, u, sx, sy, sz = field
    a *= math.pi / 1022.0
    b *= math.pi / 1022.0
    u /= 2047.0
    w = 1.0 - u * u
    s = math.sqrt(max(0.0, 1.0 - w * w))
    x = math.sin(a) * math.cos(b) * s
    y = math.sin(b) * s
    z = math.cos(a) * math.cos(b) * s
    return (-x if sx else x, -y if sy else y, -z if sz else z, w)

# ---------------------------------------------------------------- blending


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def nlerp(a, b, t):
    if sum(x * y for x, y in zip(a, b)) < 0:
        b = tuple(-x for x in b)
    r = lerp(a, b, t)
    n = math.sqrt(sum(x * x for x in r))
    return tuple(x / n for x in r)


def slerp(a, b, t):
    c = sum(x * y for x, y in zip(a, b))
    ac = abs(c)
    if ac < 0.99999988:
        th = math.acos(ac)
        k0 = math.sin((1 - t) * th) / math.sin(th)
        k1 = math.sin(t * th) / math.sin(th)
    else:
        k0, k1 = 1 - t, t
    if c < 0:
        k0 = -k0
    return tuple(k0 * x + k1 * y for x, y in zip(a, b))


def sample_frames(keys, ref, f, e, rot):
    last = len(keys) - 1
    k = min(int(f), last)
    t = f - int(f)
    if t == 0:
        return keys[k]
    nxt = ref if e <= f + 1.0 else keys[min(k + 1, last)]
    return nlerp(keys[k], nxt, t) if rot else lerp(keys[k], nxt, t)


def sample_walked(keys, lengths, ref, f, rot):
    i, start = 0, 0.0
    while lengths[i] != 0 and f >= start + lengths[i]:
        start += lengths[i]
        i += 1
    if lengths[i] == 0:
        t = f - math.floor(f)
        if t == 0:
            return keys[i]
        return slerp(keys[i], ref, t) if rot else lerp(keys[i], ref, t)
    t = (f - start) / lengths[i]
    if t == 0:
        return keys[i]
    return nlerp(keys[i], keys[i + 1], t) if rot else lerp(keys[i], keys[i + 1], t)

# ---------------------------------------------------------------- motions


class Track:
    def __init__(self, code, kind, joint, keys, ref, sampler, weight=1.0):
        self.code, self.kind, self.joint, self.keys = code, kind, joint, keys
        self.ref, self.sampler, self.weight = ref, sampler, weight


def motion0():
    vecs = [(0.0, 1.0, 0.0), (0.25, 1.5, -0.5), (0.5, 1.25, -1.0), (0.0, 0.75, 2.0)]
    scale = (1.0, 1.5, 2.0)
    root = [(0.0, 0.0, 0.0), (0.0, 0.0, 1.125)]
    root_len = [3, 0]
    rots = [quat_from_xyz(f32(x), f32(y), f32(z)) for x, y, z in
            [(0.125, 0.0, 0.0), (0.25, 0.125, 0.0), (0.375, 0.0, 0.125), (0.0, 0.0, -0.25)]]
    root_rot = quat_from_xyz(0.0, f32(0.1), 0.0)
    packed = [(0, 0, 0, 4095), (1024, 0, 0, 3965), (0, -2048, 512, 3508)]
    packed_len = [1, 2, 0]
    polar = [(0, 0, 0, 0, 0, 0), (100, 50, 300, 0, 1, 0), (511, 20, 700, 1, 0, 1), (300, 400, 1000, 0, 0, 0)]
    vref = vecs[0]
    rref = rots[0]
    pref = (0.0, 0.0, 0.0, 1.0)
    polar_keys = [dec_polar(p) for p in polar]
    packed_keys = [dec_packed(p) for p in packed]
    tracks = [
        Track(1, 1, 1, enc_vectors(vecs), vref + (0.0,), lambda f, e: sample_frames(vecs, vref, f, e, False)),
        Track(2, 2, 2, enc_vectors([scale]), (0.0,) * 4, lambda f, e: scale),
        Track(9, 4, 0, enc_linear(root, root_len), (0.0,) * 4,
              lambda f, e: sample_walked(root, root_len, (0.0, 0.0, 0.0), f, False)),
        Track(3, 0, 3, enc_xyz(rots), rref, lambda f, e: sample_frames(rots, rref, f, e, True)),
        Track(4, 3, 0, enc_xyz([root_rot]), (0.0,) * 4, lambda f, e: root_rot),
        Track(6, 0, 4, enc_packed(packed, packed_len), pref,
              lambda f, e: sample_walked(packed_keys, packed_len, pref, f, True)),
        Track(7, 0, 5, enc_polar(polar), pref, lambda f, e: sample_frames(polar_keys, pref, f, e, True)),
    ]
    frames = [0.0, 1.0, 1.5, 2.0, 2.25, 3.0, 3.5]
    return dict(tracks=tracks, frames=4, loop=0, base=(0.0, 0.0, 1.5),
                base_rot=(0.0, f32(math.sin(0.1)), 0.0, f32(math.cos(0.1))),
                seq=[[(1, 2), (2, 2)], [(4, 4)]], samples=frames)


def motion2():
    left_q = [quat_from_xyz(0.25, 0.125, -0.375), quat_from_xyz(0.0, 0.5, 0.25)]
    right_q = [(x, -y, -z, w) for x, y, z, w in left_q]
    left_t = [(0.05, 0.1, 0.0), (0.25, 0.0, -0.125)]
    right_t = [(-x, y, z) for x, y, z in left_t]

    def frames_of(keys, ref, rot):
        return lambda f, e: sample_frames(keys, ref, f, e, rot)
    tracks = [
        Track(3, 0, 7, enc_xyz(left_q), left_q[0], frames_of(left_q, left_q[0], True), 0.5),
        Track(3, 0, 11, enc_xyz(right_q), right_q[0], frames_of(right_q, right_q[0], True), 0.5),
        Track(1, 1, 7, enc_vectors(left_t), left_t[0] + (0.0,), frames_of(left_t, left_t[0], False), 0.75),
        Track(1, 1, 11, enc_vectors(right_t), right_t[0] + (0.0,), frames_of(right_t, right_t[0], False), 0.75),
    ]
    return dict(tracks=tracks, frames=2, loop=-1, base=(0.0, 0.0, 0.0), base_rot=(0.0, 0.0, 0.0, 1.0),
                seq=[[(8, 2)], [(16, 1), (32, 1)]], samples=[0.0, 0.5, 1.0, 1.5])

# ---------------------------------------------------------------- file


def align(n, a):
    return (n + a - 1) // a * a


def build(motions):
    count = len(motions)
    pos = 8 + 4 * count
    record_at = []
    for m in motions:
        if m is None:
            record_at.append(0)
            continue
        pos = align(pos, 16)
        record_at.append(pos)
        pos += 192
    # Track tables, key data and pairs, motion by motion.
    body = []  # (offset, bytes)
    placed = []
    for m in motions:
        if m is None:
            placed.append(None)
            continue
        pos = align(pos, 4)
        table_at = pos
        pos += 32 * len(m['tracks'])
        key_at = []
        for t in m['tracks']:
            pos = align(pos, 4)
            key_at.append(pos)
            body.append((pos, t.keys))
            pos += len(t.keys)
        seq_at = []
        for pairs in m['seq']:
            pos = align(pos, 4)
            seq_at.append(pos)
            body.append((pos, b''.join(struct.pack('<II', b, n) for b, n in pairs)))
            pos += 8 * len(pairs)
        table = b''
        for t, at in zip(m['tracks'], key_at):
            table += struct.pack('<4BfII4f', t.code, t.kind, 2, t.joint, t.weight, len(t.keys), at, *t.ref)
        body.append((table_at, table))
        placed.append((table_at, seq_at))
    out = bytearray(pos)
    struct.pack_into('<IHH', out, 0, 0x00544D4C, 51, count)
    for i, at in enumerate(record_at):
        struct.pack_into('<I', out, 8 + 4 * i, at)
    for m, at, pl in zip(motions, record_at, placed):
        if m is None:
            continue
        table_at, seq_at = pl
        rec = struct.pack('<IIIi3fI4f', table_at, len(m['tracks']), m['frames'], m['loop'], *m['base'], 0,
                          *m['base_rot'])
        for k in range(2):
            rec += bytes(64) + struct.pack('<iI', len(m['seq'][k]), seq_at[k])
        assert len(rec) == 192
        out[at:at + 192] = rec
    for at, data in body:
        out[at:at + len(data)] = data
    return bytes(out)


def main():
    motions = [motion0(), None, motion2()]
    with open(sys.argv[1], 'wb') as f:
        f.write(build(motions))
    lines = []
    for mi, m in enumerate(motions):
        if m is None:
            continue
        lines.append('m %d %d %d %d %r %r %r %r %r %r %r' % ((mi, len(m['tracks']), m['frames'], m['loop']) +
                                                            m['base'] + m['base_rot']))
        for k, pairs in enumerate(m['seq']):
            for i, (b, n) in enumerate(pairs):
                lines.append('e %d %d %d %d %d' % (mi, k, i, b, n))
        end = float(m['frames'])
        for ti, t in enumerate(m['tracks']):
            lines.append('t %d %d %d %d %d %r' % (mi, ti, t.code, t.kind, t.joint, t.weight))
            for f in m['samples']:
                v = t.sampler(f, end)
                kind = 'q' if t.code in (3, 4, 6, 7) else 'v'
                lines.append('%s %d %d %r %r ' % (kind, mi, ti, f, end) + ' '.join('%.9g' % x for x in v))
    with open(sys.argv[2], 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
