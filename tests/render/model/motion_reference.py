#!/usr/bin/env python3
"""Expected motion results for the motion list that make_motion_list.py writes,
computed in double precision with numpy from the file bytes alone.

Usage: motion_reference.py LIST.lmt OUT.txt

A skeleton of twelve joints (joint numbers differ from indices; two mirror
partners) plays motion 0 on layer 0 and motion 2 mirrored on layer 1 with
weight 0.5. The script decodes the keys of every encoding, binds, evaluates
and advances both layers for five updates and writes, after each update, the
unit's position and rotation, every joint's local pose and every joint's world
matrix. Lines:
  j INDEX NUMBER PARENT PARTNER QX QY QZ QW TX TY TZ SX SY SZ   (start pose)
  u PX PY PZ QX QY QZ QW                                        (unit start)
  s LAYER MOTION FRAME SPEED ATTR BLEND                         (motion starts)
  n UPDATES
  p K PX PY PZ QX QY QZ QW
  l K INDEX QX QY QZ QW TX TY TZ SX SY SZ
  w K INDEX M00 M01 M02 M10 M11 M12 M20 M21 M22 M30 M31 M32
"""
import math
import struct
import sys

import numpy as np

# ---------------------------------------------------------------- file


def read_list(data):
    magic, version, count = struct.unpack_from('<IHH', data, 0)
    assert magic == 0x00544D4C and version == 51
    motions = []
    for i in range(count):
        at = struct.unpack_from('<I', data, 8 + 4 * i)[0]
        if at == 0:
            motions.append(None)
            continue
        table_at, track_num, frames, loop = struct.unpack_from('<IIIi', data, at)
        base = np.array(struct.unpack_from('<3f', data, at + 16), dtype=np.float64)
        base_rot = np.array(struct.unpack_from('<4f', data, at + 32), dtype=np.float64)
        tracks = []
        for t in range(track_num):
            rec = struct.unpack_from('<4BfII4f', data, table_at + 32 * t)
            code, kind, jtype, joint, weight, size, key_at = rec[:7]
            ref = np.array(rec[7:11], dtype=np.float64)
            tracks.append(dict(code=code, kind=kind, jtype=jtype, joint=joint, weight=weight,
                               keys=data[key_at:key_at + size], ref=ref))
        motions.append(dict(frames=frames, loop=loop, base=base, base_rot=base_rot, tracks=tracks))
    return motions

# ---------------------------------------------------------------- quaternions (x, y, z, w)


IDENTITY = np.array([0.0, 0.0, 0.0, 1.0])


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return np.array([aw * bx + ax * bw + ay * bz - az * by,
                     aw * by - ax * bz + ay * bw + az * bx,
                     aw * bz + ax * by - ay * bx + az * bw,
                     aw * bw - ax * bx - ay * by - az * bz])


def qinv(q):
    return np.array([-q[0], -q[1], -q[2], q[3]]) / np.dot(q, q)


def rot_rows(q):
    """Rows of the joint matrix of q (points are row vectors: p' = p R)."""
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)],
                     [2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)],
                     [2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)]])


def rotate(q, v):
    return v @ rot_rows(q)


def nlerp(a, b, t):
    if np.dot(a, b) < 0:
        b = -b
    r = a + (b - a) * t
    return r / np.linalg.norm(r)


def slerp(a, b, t):
    c = float(np.dot(a, b))
    ac = abs(c)
    if ac < 0.99999988:
        th = math.acos(ac)
        k0, k1 = math.sin((1 - t) * th) / math.sin(th), math.sin(t * th) / math.sin(th)
    else:
        k0, k1 = 1 - t, t
    return (-k0 if c < 0 else k0) * a + k1 * b


def slerp_identity(b, t):
    c, s = b[3], 1.0
    if c < 0:
        c, s = -c, -1.0
    if c < 0.9999998807907104:
        th = math.acos(c)
        k0, k1 = math.sin((1 - t) * th) / math.sin(th), math.sin(t * th) / math.sin(th)
    else:
        k0, k1 = 1 - t, t
    return s * k0 * IDENTITY + k1 * b


def mirror_quat(q):
    return np.array([q[0], -q[1], -q[2], q[3]])

# ---------------------------------------------------------------- keys


def quat_xyz(x, y, z):
    return np.array([x, y, z, math.sqrt(max(0.0, 1.0 - x * x - y * y - z * z))])


def packed14(v):
    v &= 0x3FFF
    return (v - 0x4000 if v & 0x2000 else v) / 4096.0


def decode(track):
    """Keys as arrays, and the key lengths of the walked encodings."""
    code, raw = track['code'], track['keys']
    if code in (1, 2):
        return np.frombuffer(raw, dtype='<f4').astype(np.float64).reshape(-1, 3), None
    if code in (3, 4):
        xyz = np.frombuffer(raw, dtype='<f4').astype(np.float64).reshape(-1, 3)
        return np.array([quat_xyz(*k) for k in xyz]), None
    if code == 9:
        keys, lengths = [], []
        for off in range(0, len(raw), 16):
            x, y, z, n = struct.unpack_from('<3fI', raw, off)
            keys.append((x, y, z))
            lengths.append(n)
        return np.array(keys, dtype=np.float64), lengths
    if code == 6:
        keys, lengths = [], []
        for off in range(0, len(raw), 8):
            w = struct.unpack_from('<Q', raw, off)[0]
            keys.append([packed14(w >> 42), packed14(w >> 28), packed14(w >> 14), packed14(w)])
            lengths.append(w >> 56)
        return np.array(keys), lengths
    if code == 7:
        keys = []
        for off in range(0, len(raw), 4):
            w = struct.unpack_from('<I', raw, off)[0]
            a = (w & 0x1FF) * math.pi / 1022.0
            b = ((w >> 9) & 0x1FF) * math.pi / 1022.0
            u = ((w >> 18) & 0x7FF) / 2047.0
            qw = 1.0 - u * u
            s = math.sqrt(max(0.0, 1.0 - qw * qw))
            q = [math.sin(a) * math.cos(b) * s, math.sin(b) * s, math.cos(a) * math.cos(b) * s, qw]
            for bit, i in ((29, 0), (30, 1), (31, 2)):
                if w & (1 << bit):
                    q[i] = -q[i]
            keys.append(q)
        return np.array(keys), None
    raise ValueError('encoding %d' % code)


def sample(track, f, end):
    keys, lengths = decode(track)
    rot = track['code'] in (3, 4, 6, 7)
    ref = track['ref'] if rot else track['ref'][:3]
    blend = nlerp if rot else (lambda a, b, t: a + (b - a) * t)
    if track['code'] in (2, 4):
        return keys[0]
    if lengths is None:
        last = len(keys) - 1
        k = min(int(f), last)
        t = f - int(f)
        if t == 0:
            return keys[k]
        nxt = ref if end <= f + 1.0 else keys[min(k + 1, last)]
        return blend(keys[k], nxt, t)
    i, start = 0, 0.0
    while lengths[i] != 0 and f >= start + lengths[i]:
        start += lengths[i]
        i += 1
    if lengths[i] == 0:
        t = f - math.floor(f)
        if t == 0:
            return keys[i]
        return slerp(keys[i], ref, t) if rot else blend(keys[i], ref, t)
    t = (f - start) / lengths[i]
    return keys[i] if t == 0 else blend(keys[i], keys[i + 1], t)

# ---------------------------------------------------------------- the unit


NUMBERS = [0, 1, 2, 3, 4, 5, 7, 11, 6, 8, 9, 10]
PARENTS = [255, 0, 1, 2, 3, 4, 0, 0, 6, 7, 2, 255]
PARTNERS = [255, 255, 255, 255, 255, 255, 7, 6, 9, 8, 255, 255]
STARTS = [(0, 0, 1.5, 0.75, 0x0000, 1.0), (1, 2, 0.5, 0.5, 0x0100, 0.5)]
UPDATES = 5


class Layer:
    def __init__(self, motion, frame, speed, attr, blend):
        m = MOTIONS[motion]
        self.m, self.speed, self.attr, self.blend = m, speed, attr, blend
        self.frame_max = float(m['frames'])
        frame = min(max(frame, 0.0), self.frame_max - 1.0)
        if m['loop'] < 0:
            self.attr |= 0x0004
        self.frame = frame
        self.loop = 0.0
        self.rot, self.trans, self.scale = {}, {}, {}
        self.root_rot = self.root_trans = None

    def bind(self):
        m = self.m
        if m['loop'] < 0:
            self.attr |= 0x0004
        else:
            self.loop = float(m['loop'])
        for t in m['tracks']:
            assert t['jtype'] == 2
            j = NUMBERS.index(t['joint']) if t['joint'] in NUMBERS else None
            if t['kind'] == 0 and j is not None:
                self.rot[j] = t
            elif t['kind'] == 1 and j is not None:
                self.trans[j] = t
            elif t['kind'] == 2:
                if j is not None:
                    self.scale[j] = t
                self.attr |= 0x0040
            elif t['kind'] == 3:
                self.root_rot = t
            elif t['kind'] == 4:
                self.root_trans = t
        self.base_t = m['base'].copy()
        self.base_q = m['base_rot'].copy()
        self.prev_t, self.prev_q = self.root_at(self.frame)
        if self.frame + 1.0 >= self.frame_max:
            g = self.frame - math.floor(self.frame)
            self.prev_t = self.prev_t + self.base_t * g
            self.prev_q = qmul(slerp_identity(self.base_q, g), self.prev_q)
        if self.attr & 0x0100:
            self.base_t[0] = -self.base_t[0]
            self.prev_t[0] = -self.prev_t[0]

    def root_at(self, f):
        t = sample(self.root_trans, f, self.frame_max) if self.root_trans else np.zeros(3)
        q = sample(self.root_rot, f, self.frame_max) if self.root_rot else IDENTITY.copy()
        return np.array(t, dtype=np.float64), np.array(q, dtype=np.float64)

    def weight(self, track):
        return track['weight'] if track else 0.0

    def advance(self):
        step = self.speed
        self.frame += step
        if self.attr & 0x0004:
            self.frame = min(self.frame, self.frame_max - 1.0)
        else:
            while self.frame >= self.frame_max:
                self.frame -= self.frame_max - self.loop
                self.prev_t = self.prev_t - self.base_t
                self.prev_q = qmul(qinv(self.base_q), self.prev_q)


def evaluate(unit, joints, layers):
    acc_t, acc_q = np.zeros(3), IDENTITY.copy()
    u = unit['q'].copy()
    for i, L in enumerate(layers):
        if L.attr & 0x0004:
            L.frame = min(L.frame, L.frame_max - 1.0)
        elif L.frame >= L.frame_max:
            L.frame = L.frame_max - 0.001
        f = L.frame
        t, q = L.root_at(f)
        if L.attr & 0x0100:
            t[0] = -t[0]
        if f + 1.0 >= L.frame_max:
            g = f - math.floor(f)
            t = t + L.base_t * g
            q = qmul(slerp_identity(L.base_q, g), q)
        wt, wr = L.blend * L.weight(L.root_trans), L.blend * L.weight(L.root_rot)
        heading = mirror_quat(q) if L.attr & 0x0100 else q
        d = rotate(qmul(u, qinv(heading)), t - L.prev_t)
        dq = qmul(qinv(L.prev_q), q)
        if L.attr & 0x0100:
            dq = mirror_quat(dq)
        if i == 0:
            acc_t, acc_q = d, dq
        else:
            acc_t = acc_t + (d - acc_t) * wt
            acc_q = nlerp(acc_q, dq, wr)
        L.prev_t, L.prev_q = t, q
    unit['p'] = unit['p'] + acc_t * unit['s']
    q = qmul(unit['q'], acc_q)
    unit['q'] = q / np.linalg.norm(q)

    for i, L in enumerate(layers):
        f = L.frame
        mirror = L.attr & 0x0100
        for j, jt in enumerate(joints):
            src = PARTNERS[j] if mirror and PARTNERS[j] != 255 else j
            rt, tt, st = L.rot.get(src), L.trans.get(src), L.scale.get(src)
            q = np.array(sample(rt, f, L.frame_max)) if rt else jt['q']
            t = np.array(sample(tt, f, L.frame_max)) if tt else jt['t']
            s = np.array(sample(st, f, L.frame_max)) if st else jt['s']
            if src != j:
                if rt:
                    q = mirror_quat(q)
                if tt:
                    t = t * np.array([-1.0, 1.0, 1.0])
            if i == 0:
                jt['q'], jt['t'], jt['s'] = q, t, s
            else:
                b = L.blend
                jt['q'] = nlerp(jt['q'], q, L.weight(rt) * b)
                jt['s'] = jt['s'] + (s - jt['s']) * L.weight(st) * b
                jt['t'] = jt['t'] + (t - jt['t']) * L.weight(tt) * b


def world_matrices(unit, joints, scale_mode):
    unit_m = np.eye(4)
    unit_m[:3, :3] = rot_rows(unit['q'])
    unit_m[3, :3] = unit['p']
    out = []
    for j, jt in enumerate(joints):
        P = unit_m if PARENTS[j] == 255 else out[PARENTS[j]]
        R, t, s = rot_rows(jt['q']), jt['t'], jt['s']
        if not scale_mode or PARENTS[j] == 255:
            L = np.eye(4)
            L[:3, :3] = R * (s[:, None] if scale_mode else 1.0)
            L[3, :3] = t
            out.append(L @ P)
            continue
        lengths = np.linalg.norm(P[:3, :], axis=1)
        N = P[:3, :] / lengths[:, None]
        W = np.zeros((4, 4))
        for k in range(3):
            W[k, :] = s[k] * lengths[k] * (np.append(R[k], 0.0) @ np.vstack([N, [0, 0, 0, 1]]))
        W[3, :] = sum(t[k] * lengths[k] * N[k] for k in range(3)) + P[3, :]
        out.append(W)
    return out


def start_pose():
    rng = np.random.default_rng(1822)
    joints = []
    for j in range(len(NUMBERS)):
        q = rng.normal(size=4)
        q = np.asarray(q / np.linalg.norm(q), dtype=np.float32).astype(np.float64)
        t = np.asarray(rng.uniform(-1, 1, 3), dtype=np.float32).astype(np.float64)
        s = np.asarray(rng.uniform(0.5, 1.5, 3), dtype=np.float32).astype(np.float64)
        joints.append(dict(q=q, t=t, s=s))
    return joints


def fmt(v):
    return ' '.join('%.9g' % x for x in v)


def main():
    global MOTIONS
    with open(sys.argv[1], 'rb') as f:
        MOTIONS = read_list(f.read())
    joints = start_pose()
    yaw = 0.4
    unit = dict(p=np.array([1.0, 2.0, 3.0]), q=np.array([0.0, math.sin(yaw / 2), 0.0, math.cos(yaw / 2)]),
                s=np.array([1.0, 1.0, 1.0]))
    unit['q'] = np.asarray(unit['q'], dtype=np.float32).astype(np.float64)
    lines = []
    for j, jt in enumerate(joints):
        lines.append('j %d %d %d %d %s %s %s' % (j, NUMBERS[j], PARENTS[j], PARTNERS[j], fmt(jt['q']), fmt(jt['t']),
                                                 fmt(jt['s'])))
    lines.append('u %s %s' % (fmt(unit['p']), fmt(unit['q'])))
    for s in STARTS:
        lines.append('s %d %d %r %r %d %r' % s)
    lines.append('n %d' % UPDATES)
    layers = [Layer(m, f, sp, a, b) for _, m, f, sp, a, b in STARTS]
    for L in layers:
        L.bind()
    for k in range(UPDATES):
        evaluate(unit, joints, layers)
        lines.append('p %d %s %s' % (k, fmt(unit['p']), fmt(unit['q'])))
        for j, jt in enumerate(joints):
            lines.append('l %d %d %s %s %s' % (k, j, fmt(jt['q']), fmt(jt['t']), fmt(jt['s'])))
        scale_mode = any(L.attr & 0x0040 for L in layers)
        for j, m in enumerate(world_matrices(unit, joints, scale_mode)):
            lines.append('w %d %d %s' % (k, j, fmt(m[:, :3].reshape(-1))))
        for L in layers:
            L.advance()
    with open(sys.argv[2], 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
