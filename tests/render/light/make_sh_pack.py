#!/usr/bin/env python3
"""Writes cases of the irradiance packing of second-order SH into seven float4
constants, computed in double precision from the formulas alone: per case 27
f32 inputs (nine coefficients of red, green, blue) then 28 f64 outputs (the
constants cA_R, cA_G, cA_B, cB_R, cB_G, cB_B, cC). The first case is a white
directional light along +y projected with the engine's SH basis constants.
Usage: make_sh_pack.py <out.bin>"""
import math
import random
import struct
import sys

rng = random.Random(3010)
CASES = 24


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def pack(r, g, b):
    s = math.sqrt(f32(math.pi))
    c0 = 1.0 / (2.0 * s)
    c1 = math.sqrt(3.0) / (3.0 * s)
    c2 = math.sqrt(15.0) / (8.0 * s)
    c3 = math.sqrt(5.0) / (16.0 * s)
    c4 = c2 / 2.0
    out = []
    for x in (r, g, b):
        out += [-c1 * x[3], -c1 * x[1], c1 * x[2], c0 * x[0] - c3 * x[6]]
    for x in (r, g, b):
        out += [c2 * x[4], -c2 * x[5], 3.0 * c3 * x[6], -c2 * x[7]]
    out += [c4 * r[8], c4 * g[8], c4 * b[8], 1.0]
    return out


def directional(d):
    x, y, z = d
    n = 2.956793
    basis = [0.8340965, -0.488603 * y * n, 0.488603 * z * n, -0.488603 * x * n, 1.092548 * x * y * n,
             -1.092548 * y * z * n, 0.315392 * (3 * z * z - 1) * n, -1.092548 * x * z * n,
             0.546274 * (x * x - y * y) * n]
    return [f32(v) for v in basis]


def main():
    cases = [[directional((0.0, 1.0, 0.0))] * 3]
    for _ in range(CASES):
        channels = []
        for _channel in range(3):
            coefficients = []
            for _k in range(9):
                value = f32(rng.uniform(-2.0, 2.0))
                coefficients.append(value)
            channels.append(coefficients)
        cases.append(channels)
    with open(sys.argv[1], "wb") as out:
        out.write(struct.pack("<I", len(cases)))
        for r, g, b in cases:
            out.write(struct.pack("<27f", *(r + g + b)))
            out.write(struct.pack("<28d", *pack(r, g, b)))


main()
