#!/usr/bin/env python3
"""Writes an FWSE file from the layout alone: a stereo 440 Hz tone at -6 dBFS,
0.1 s, looping 1,000 .. 4,000, encoded to the nearest 4-bit code per sample.
The sound tests compare it with the project's writer and decode it."""
import math
import struct
import sys

STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
         73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
         449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
         2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
         9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
         32767]
ADJUST = [8, 6, 4, 2, -1, -1, -1, -1, -1, -1, -1, -1, 2, 4, 6, 8]
CHANNELS, RATE, FRAMES, LOOP_START, LOOP_END = 2, 48000, 4800, 1000, 4000


def wrap32(v):
    return (v + 2**31) % 2**32 - 2**31


def main(out):
    amp = 32767.0 * 10 ** (-6 / 20)
    pred, index = [0] * CHANNELS, [0] * CHANNELS
    codes, loop_frames, loop_state = [], [], None
    for f in range(FRAMES):
        for c in range(CHANNELS):
            v = amp * math.sin(2 * math.pi * 440 * f / RATE + c * math.pi / 2)
            x = int(math.copysign(math.floor(abs(v) + 0.5), v))  # half away from zero
            target = x * 15
            best = min(range(16), key=lambda n: (abs(pred[c] + (2 * n - 15) * STEPS[index[c]] - target), n))
            pred[c] = wrap32(pred[c] + (2 * best - 15) * STEPS[index[c]])
            index[c] = min(88, max(0, index[c] + ADJUST[best]))
            codes.append(best)
            if LOOP_START <= f < LOOP_START + 32:
                loop_frames.append(pred[c])
        if f + 1 == LOOP_START + 32:
            loop_state = (list(pred), list(index))
    data = bytearray((len(codes) + 1) // 2)
    for i, code in enumerate(codes):
        data[i // 2] |= code << 4 if i % 2 == 0 else code
    header = struct.pack('<4s9i', b'FWSE', 2, 856 + len(data), 856, CHANNELS, FRAMES, RATE, 4,
                         LOOP_START, LOOP_END)
    header += struct.pack('<6i', *(loop_state[0] + [0] * (6 - CHANNELS)))
    header += struct.pack('<6i', *(loop_state[1] + [0] * (6 - CHANNELS)))
    header += struct.pack('<192i', *(loop_frames + [0] * (192 - len(loop_frames))))
    assert len(header) == 856
    with open(out, 'wb') as f:
        f.write(header + bytes(data))


if __name__ == '__main__':
    main(sys.argv[1])
