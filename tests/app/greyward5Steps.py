"""Footsteps in a copy's written sound (the two-copy session's step takes
these helpers): the real greyward5 in play on a save with the options'
music turned off (--music 0: the stage's loop, and the battle loop once a
soldier is in battle, lay their snare and hats over the steps' band as
loud as the steps), with the sound written to a file by SDL's disk audio
driver; the player stands still a while, then walks, and his footsteps
are found in the written sound. The steps are told by the band around
3 kHz, where the paving step's grit lies: the loudest 10 ms of that band
standing (the stage's other sounds), or FLOOR where that is quieter, sets
the level, and walking must cross it in separate bursts, each a step. The
walk goes on until the steps wanted are heard or WALK_SECONDS of the
program's time have passed.
"""
import math
import struct

RATE = 48000
FRAME_BYTES = 4  # 16-bit stereo
HOP = RATE // 100  # 10 ms
# The stage's sound fades in over some four seconds from the first picture
# of play: the standing starts once it is in.
SETTLE_SECONDS, STAND_SECONDS, WALK_SECONDS = 5.0, 5.0, 30.0
# A burst crosses the level by MARGIN (3 dB) after QUIET_HOPS hops under it;
# the level is FLOOR at least (a step's band peaks at 0.03-0.12, the stage
# standing without music at some 0.002).
MARGIN, QUIET_HOPS, FLOOR = 1.4, 3, 0.015
STEPS_WANTED = 3


def band_pass(hz, q):
    w = 2 * math.pi * hz / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    return (alpha / a0, 0.0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0)


def read_mono(path, start, end):
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read(max(0, end - start))
    data = data[: len(data) // FRAME_BYTES * FRAME_BYTES]
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return [(values[i] + values[i + 1]) / 65536.0 for i in range(0, len(values), 2)]


def band_levels(mono):
    """The level (RMS) of each 10 ms hop of the band around 3 kHz, through
    the band pass twice: the music's bass and the wall's hum lie far below
    it, and a single pass lets too much of them through."""
    b0, b1, b2, a1, a2 = band_pass(3000.0, 0.7)
    x1 = x2 = y1 = y2 = 0.0
    u1 = u2 = z1 = z2 = 0.0
    levels = []
    for at in range(0, len(mono) - HOP + 1, HOP):
        grit = 0.0
        for x in mono[at:at + HOP]:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            z = b0 * y + b1 * u1 + b2 * u2 - a1 * z1 - a2 * z2
            u2, u1, z2, z1 = u1, y, z1, z
            grit += z * z
        levels.append(math.sqrt(grit / HOP))
    return levels


def bursts(levels, level):
    """(second, level) of each hop at or over `level` after QUIET_HOPS under it."""
    found, quiet = [], QUIET_HOPS
    for i, v in enumerate(levels):
        if v >= level and quiet >= QUIET_HOPS:
            found.append((i * HOP / RATE, v))
        quiet = quiet + 1 if v < level else 0
    return found
