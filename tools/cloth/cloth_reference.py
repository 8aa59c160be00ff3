#!/usr/bin/env python3
"""Float32 reference of the cloth step, written from the algorithm alone.

Two chains hang from a model whose root walks along +x by 0.25 a frame:
  A: a spring chain (type 0) of three joints at (0, 20, 0), (2, 16, 0),
     (2, 12, 1), axis 0, apply-world, 2 iterations, gravity 1, tail 8, a pin
     on particle 0 and a limit of +-10 degrees on particle 1 against the bone
     of particle 0;
  B: a swinging chain (type 3) of one joint at (5, 20, 0), axis 5,
     apply-world, 3 iterations, gravity 1.5, tail 6, a pin on particle 0.
Every joint is unrotated and its bind pose is its first pose. Each frame moves
the model, then steps both chains once with a frame delta of 1. The output
holds, per frame and chain, every particle position relative to the root:
"frame chain particle x y z", one line each, 60 frames.
"""
import math
import sys

import numpy as np

F = np.float32
SHORT = F(1.1920929e-7)
DEG = F(0.017453292)
SWING_AXIS = [(0, 0, 1), (1, 0, 0), (0, 1, 0), (0, 0, 1), (-1, 0, 0), (0, -1, 0), (0, 0, -1), (0, 0, 1)]
AXIS = [(0, 1, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (-1, 0, 0), (0, -1, 0), (0, 0, -1), (0, 0, 1)]


def v(x, y, z):
    return [F(x), F(y), F(z)]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def scale(a, s):
    s = F(s)
    return [a[0] * s, a[1] * s, a[2] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return F(math.sqrt(float(dot(a, a))))


def unit_or_keep(a):
    n = length(a)
    return a if n < SHORT else scale(a, F(1) / n)


def qmul(p, q):
    pv, qv = p[:3], q[:3]
    vv = add(add(scale(qv, p[3]), scale(pv, q[3])), cross(pv, qv))
    return vv + [p[3] * q[3] - dot(pv, qv)]


def qnorm(q):
    return F(math.sqrt(float(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3])))


def qnormalised(q):
    n = qnorm(q)
    return [c / n for c in q] if n > 0 else q


def qconj_unit(q):
    return qnormalised([-q[0], -q[1], -q[2], q[3]])


def positive_w(q):
    return [-c for c in q] if q[3] < 0 else q


def arc(a, b):
    e = dot(a, b)
    if e < F(-0.999):
        axis = v(0, 0, 1)
        if abs(a[0]) < F(0.01):
            axis = v(1, 0, 0)
        elif abs(a[1]) < F(0.01):
            axis = v(0, 1, 0)
        half = F(1.5707963)
        w = scale(unit_or_keep(cross(a, axis)), F(math.sin(float(half))))
        return w + [F(math.cos(float(half)))]
    s = F(math.sqrt(float(F(2) * (F(1) + e))))
    w = scale(cross(a, b), F(1) / s)
    return w + [s * F(0.5)]


def rows_of_quat(q):
    x, y, z, w = q
    one, two = F(1), F(2)
    return [
        [one - two * (y * y + z * z), two * (x * y + w * z), two * (x * z - w * y)],
        [two * (x * y - w * z), one - two * (x * x + z * z), two * (y * z + w * x)],
        [two * (x * z + w * y), two * (y * z - w * x), one - two * (x * x + y * y)],
    ]


def through_rows(a, m):
    return [a[0] * m[0][c] + a[1] * m[1][c] + a[2] * m[2][c] for c in range(3)]


IDENTITY = [v(1, 0, 0), v(0, 1, 0), v(0, 0, 1)]


class Chain:
    def __init__(self, kind, axis, iterations, gravity, tail, joints, constraints):
        # joints: bind positions relative to the root (the first pose too).
        self.kind, self.axis, self.iterations, self.gravity = kind, axis, iterations, F(gravity)
        self.joints = [v(*j) for j in joints]
        self.constraints = constraints  # (index, type, target, lower, upper)
        n = self.n = len(joints)
        self.rest_dir = [None] * (n + 1)
        self.rest_len = [F(tail)] * (n + 1)
        self.pos = [None] * (n + 1)
        self.vel = [v(0, 0, 0) for _ in range(n + 1)]
        self.force = [v(0, 0, 0) for _ in range(n + 1)]
        for i in range(n):
            self.rest_dir[i] = v(0, 0, -1) if kind == 3 else v(*AXIS[axis])
            if i > 0:
                d = sub(self.joints[i - 1], self.joints[i])
                n_d = length(d)
                dd = d if n_d < SHORT else scale(d, F(1) / n_d)
                self.rest_dir[i] = dd
                self.rest_dir[i - 1] = dd
                self.rest_len[i - 1] = n_d
            self.pos[i] = list(self.joints[i])
        if kind == 0:
            direction = scale(self.rest_dir[0], -1) if n == 1 else unit_or_keep(sub(self.pos[n - 1], self.pos[n - 2]))
            tail_len = F(tail)
        elif kind == 3:
            direction = through_rows(v(*SWING_AXIS[axis]), IDENTITY)
            tail_len = F(tail)
        else:
            direction, tail_len = v(0, -1, 0), F(1)
        self.pos[n] = add(self.pos[n - 1], scale(direction, tail_len))
        self.rest_len[n] = tail_len
        self.prev_root = v(0, 0, 0)

    def step(self, root, delta):
        n = self.n
        for i in range(n + 1):
            self.force[i] = v(0, 0, 0)
        dt = delta if delta < F(4) else F(4)
        moved = sub(root, self.prev_root)
        for i in range(n + 1):
            self.pos[i] = sub(self.pos[i], moved)
        substeps = n * self.iterations
        h = dt / F(60) / F(substeps)
        k = F(16) * F(n)
        c = F(0.024) * F(n)
        for _ in range(substeps):
            if self.kind == 0:
                self.springs(h, k, c)
            elif self.kind == 3:
                self.swing()
            self.constrain()
        for _ in range(substeps * 8):
            self.relax()
            self.constrain()
        self.prev_root = root

    def springs(self, h, k, c):
        n, p, vel, f = self.n, self.pos, self.vel, self.force
        for i in range(n + 1):
            f[i] = v(0, F(-9.8) * self.gravity, 0)
        for i in range(1, n + 1):
            d = sub(p[i], p[i - 1])
            f[i] = add(f[i], sub(scale(unit_or_keep(d), -k * (length(d) - self.rest_len[i - 1])),
                                 scale(sub(vel[i], vel[i - 1]), c)))
        for i in range(n):
            d = sub(p[i], p[i + 1])
            f[i] = add(f[i], sub(scale(unit_or_keep(d), -k * (length(d) - self.rest_len[i])),
                                 scale(sub(vel[i], vel[i + 1]), c)))
        for i in range(n + 1):
            p[i] = add(p[i], scale(vel[i], h * F(8)))
            vel[i] = add(vel[i], scale(f[i], h * F(3)))
            speed = length(vel[i])
            if speed > F(8):
                vel[i] = scale(vel[i], F(8) / speed)

    def swing(self):
        reference = F(8)
        a = unit_or_keep(through_rows(v(*SWING_AXIS[self.axis]), IDENTITY))
        p = self.pos
        target = add(p[0], scale(a, self.rest_len[0]))
        w_v = list(self.vel[1])
        speed = length(w_v)
        if speed > reference:
            w_v = scale(w_v, reference / speed)
        p[1] = add(p[1], w_v)
        s = dot(a, p[1]) - dot(a, p[0])
        if s < reference * F(0.125):
            p[1] = add(p[1], scale(a, reference * F(0.125) - s))
            w_v = scale(w_v, 0.5)
        out = sub(p[1], p[0])
        if length(out) > F(1.5) * reference:
            p[1] = add(p[0], scale(unit_or_keep(out), F(1.5) * reference))
            w_v = scale(w_v, 0.5)
        p[1] = add(p[1], scale(sub(target, p[1]), F(0.05)))
        w = sub(target, p[1])
        self.vel[1] = scale(add(scale(w, length(w) * F(0.01) * self.gravity * F(0.125)), w_v), F(0.95))

    def relax(self):
        n, p, f = self.n, self.pos, self.force
        for i in range(n + 1):
            f[i] = v(0, 0, 0)
        for i in range(1, n + 1):
            d = sub(p[i], p[i - 1])
            f[i] = add(f[i], scale(unit_or_keep(d), (self.rest_len[i - 1] - length(d)) * F(0.3)))
        for i in range(n):
            d = sub(p[i], p[i + 1])
            f[i] = add(f[i], scale(unit_or_keep(d), (self.rest_len[i] - length(d)) * F(0.3)))
        for i in range(n + 1):
            p[i] = add(p[i], f[i])

    def constrain(self):
        for index, kind, target, lower, upper in self.constraints:
            if kind == 0:
                # The joints stay on their first pose relative to the root.
                self.pos[index] = list(self.joints[index])
                self.vel[index] = v(0, 0, 0)
            elif kind == 1:
                self.limit(index, target, lower, upper)

    def limit(self, i, t, lower, upper):
        p = self.pos
        ref = unit_or_keep(sub(p[t], p[t + 1]))
        sim = unit_or_keep(sub(p[i], p[i + 1]))
        joint = [F(0), F(0), F(0), F(1)]  # an unrotated joint's quaternion
        rest = through_rows(self.rest_dir[i], IDENTITY)
        q_sim = positive_w(qmul(arc(rest, sim), joint))
        q_ref = positive_w(qmul(arc(rest, ref), joint))
        y = positive_w(qnormalised(qmul(qmul(q_ref, qconj_unit(q_sim)), q_sim)))
        clamped = False
        for a in range(3):
            lo = F(math.sin(float(F(lower) * DEG) * 0.5))
            hi = F(math.sin(float(F(upper) * DEG) * 0.5))
            c = lo if y[a] < lo else (hi if y[a] > hi else y[a])
            clamped |= c != y[a]
            y[a] = c
        if not clamped:
            return
        ww = F(1) - y[0] * y[0] - y[1] * y[1] - y[2] * y[2]
        y[3] = F(math.sqrt(float(ww if ww > 0 else F(0))))
        f = qmul(qmul(qmul(y, q_sim), qconj_unit(q_sim)), qconj_unit(q_ref))
        turn = rows_of_quat(qconj_unit(f))
        before = list(p[i + 1])
        p[i + 1] = add(through_rows(sub(before, p[i]), turn), p[i])
        disp = sub(p[i + 1], before)
        vel = self.vel[i + 1]
        if dot(disp, disp) > F(1e-4) and dot(vel, vel) > F(1e-4):
            dn = scale(disp, F(1) / length(disp))
            along = dot(vel, dn)
            if along < 0:
                self.vel[i + 1] = scale(sub(vel, scale(dn, along)), 0.5)


def main():
    chains = [
        Chain(0, 0, 2, 1.0, 8.0, [(0, 20, 0), (2, 16, 0), (2, 12, 1)],
              [(0, 0, 0, -180, 180), (1, 1, 0, -10, 10)]),
        Chain(3, 5, 3, 1.5, 6.0, [(5, 20, 0)], [(0, 0, 0, -180, 180)]),
    ]
    lines = []
    for frame in range(60):
        root = v(F(0.25) * F(frame + 1), 0, 0)
        for number, chain in enumerate(chains):
            chain.step(root, F(1))
            for i, p in enumerate(chain.pos):
                lines.append("%d %d %d %.9g %.9g %.9g" % (frame, number, i, p[0], p[1], p[2]))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
