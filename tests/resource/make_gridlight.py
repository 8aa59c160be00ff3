#!/usr/bin/env python3
"""Writes a grid environment light (EGTL version 6) from its file layout
alone, with seeded oriented volumes, and beside it (<out>.ref) the light at
seeded points computed in double precision over all volumes, without the
grid. Each reference record: three f32 (the point), u32 1 when answered,
36 f32 (r, g, b blocks of nine coefficients and three zeros).
Usage: make_gridlight.py <out.lge>"""
import struct
import sys

import numpy as np

rng = np.random.RandomState(1715)
BMIN = np.array([-10.0, -5.0, -10.0])
BMAX = np.array([10.0, 5.0, 10.0])
GRID = (5, 2, 4)


def make_volume():
    center = rng.uniform(BMIN * 0.8, BMAX * 0.8)
    half = rng.uniform(1.5, 4.0, 3)
    yaw = rng.uniform(-np.pi, np.pi)
    reach = rng.uniform(1.2, 2.0, 3)
    n = rng.randint(1, 5, 3)
    c, s = np.cos(yaw), np.sin(yaw)
    axes = np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])  # rows: local axes in world
    m = np.zeros((4, 4))
    m[:3, :3] = axes.T / half[None, :]
    m[3, :3] = -(center @ axes.T) / half
    m[3, 3] = 1.0
    m = m.astype(np.float32)
    probes = rng.uniform(-1.0, 1.0, (n[2], n[1], n[0], 27)).astype(np.float32)
    return {"m": m, "reach": reach.astype(np.float32), "n": n, "probes": probes}


def world_bounds(v):
    m = v["m"].astype(np.float64)
    inv = np.linalg.inv(m[:3, :3])
    corners = np.array([[sx, sy, sz] for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)], dtype=np.float64)
    pts = (corners * v["reach"].astype(np.float64) - m[3, :3]) @ inv
    return pts.min(axis=0), pts.max(axis=0)


def light(volumes, p):
    out = np.zeros(36)
    total = 0.0
    for v in volumes:
        m = v["m"].astype(np.float64)
        reach = v["reach"].astype(np.float64)
        l = p @ m[:3, :3] + m[3, :3]
        if np.any(np.abs(l) > reach):
            continue
        w = np.prod(np.clip(1.0 - (np.abs(l) - 1.0) / (reach - 1.0), 0.0, 1.0))
        total += w
        n = v["n"].astype(np.float64)
        g = n / 2.0 * (l + 1.0)
        i0 = np.floor(g)
        f = g - i0
        lo = np.clip(i0, 0, n - 1).astype(int)
        hi = np.clip(i0 + 1, 0, n - 1).astype(int)
        pr = v["probes"].astype(np.float64)
        value = np.zeros(27)
        for cx, wx in ((lo[0], 1 - f[0]), (hi[0], f[0])):
            for cy, wy in ((lo[1], 1 - f[1]), (hi[1], f[1])):
                for cz, wz in ((lo[2], 1 - f[2]), (hi[2], f[2])):
                    value += wx * wy * wz * pr[cz, cy, cx]
        for k in range(27):
            out[(k % 3) * 12 + k // 3] += w * value[k]
    return out / max(total, 1.0)


def main():
    volumes = [make_volume() for _ in range(7)]
    size = (BMAX - BMIN) / np.array(GRID)
    bounds = [world_bounds(v) for v in volumes]
    lst, cells = [], []
    for ix in range(GRID[0]):
        for iy in range(GRID[1]):
            for iz in range(GRID[2]):
                lo = BMIN + size * np.array([ix, iy, iz])
                hi = lo + size
                run = [i for i, (vlo, vhi) in enumerate(bounds) if np.all(vhi >= lo) and np.all(vlo <= hi)]
                if run:
                    cells.append(len(lst))
                    lst += run + [-1]
                else:
                    cells.append(-1)

    data = bytearray(struct.pack("<7I", 0x4C544745, 6, len(volumes), len(lst), *GRID))
    data += struct.pack("<6f", *BMIN, *BMAX)
    data += b"\0" * 12  # offsets, patched below
    struct.pack_into("<I", data, 52, len(data))
    block_fields = []
    for v in volumes:
        data += v["m"].tobytes() + v["reach"].tobytes() + b"GW\x05\x01"
        block_fields.append(len(data))
        data += struct.pack("<4I", 0, *v["n"])
    for field, v in zip(block_fields, volumes):
        struct.pack_into("<I", data, field, len(data))
        data += v["probes"].tobytes()
    struct.pack_into("<I", data, 56, len(data))
    data += struct.pack("<%di" % len(lst), *lst)
    struct.pack_into("<I", data, 60, len(data))
    data += struct.pack("<%di" % len(cells), *cells)
    with open(sys.argv[1], "wb") as f:
        f.write(data)

    ref = bytearray()
    points = [rng.uniform(BMIN, BMAX) for _ in range(300)]
    for p in points:
        p32 = p.astype(np.float32)
        p64 = p32.astype(np.float64)
        cell = np.clip(np.floor((p64 - BMIN) * np.array(GRID) / (BMAX - BMIN)).astype(int), 0, np.array(GRID) - 1)
        answered = cells[(cell[0] * GRID[1] + cell[1]) * GRID[2] + cell[2]] >= 0
        values = light(volumes, p64) if answered else np.zeros(36)
        ref += p32.tobytes() + struct.pack("<I", int(answered)) + values.astype(np.float32).tobytes()
    with open(sys.argv[1] + ".ref", "wb") as f:
        f.write(ref)


if __name__ == "__main__":
    main()
