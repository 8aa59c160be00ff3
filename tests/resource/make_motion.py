#!/usr/bin/env python3
"""Writes a motion list (LMT version 51) and a motion (MOT version 4401) from
their file layout alone, with tracks of every key encoding.
LMT: motion 0 with eight tracks (the last reuses the first one's key data),
motion 1 empty, motion 2 using motion 0's track table; events in both
sequences of motion 0 and the first of motion 2.
MOT: three tracks, the second with 6 bytes of key data of an unknown
encoding, padded with bytes of value 1.
Usage: make_motion.py <out.lmt> <out.mot>"""
import struct
import sys


def f32s(*v):
    return struct.pack('<%df' % len(v), *v)


def track(fmt, kind, jtype, joint, weight, size, at, ref):
    return struct.pack('<4BfII4f', fmt, kind, jtype, joint, weight, size, at, *ref)


def packed(x, y, z, w, length):
    word = length << 56
    for v, shift in ((x, 42), (y, 28), (z, 14), (w, 0)):
        word |= (v & 0x3FFF) << shift
    return struct.pack('<Q', word)


def pad(buf, n, byte=b'\0'):
    while len(buf) % n:
        buf += byte
    return buf


# Key data of motion 0's tracks: (format, kind, joint type, joint, weight, keys, reference).
vec1 = b''.join(f32s(k, 10.0 * k, 100.0 * k) for k in range(5))
vec9 = f32s(1, 1, 1) + struct.pack('<I', 2) + f32s(3, 3, 3) + struct.pack('<I', 0)
quat3 = b''.join(f32s(0.1 * k, 0.0, 0.0) for k in range(5))
quat6 = packed(0, 0, 0, 4096, 4) + packed(2048, 0, 0, 3547, 4) + packed(0, -2048, 0, 3547, 0)
quat7 = struct.pack('<II', 0, (511 << 9) | (2047 << 18) | (1 << 30))
vec2 = f32s(7, 8, 9)
quat4 = f32s(0.0, 0.6, 0.0)
tracks = [
    (1, 1, 2, 5, 1.0, vec1, (9, 9, 9, 0)),
    (9, 2, 2, 5, 1.0, vec9, (5, 5, 5, 0)),
    (3, 0, 0, 5, 0.5, quat3, (0, 0, 0, 1)),
    (6, 0, 1, 6, 1.0, quat6, (0, 0, 0, 1)),
    (7, 3, 2, 0, 1.0, quat7, (0, 0, 0, 1)),
    (2, 4, 2, 0, 1.0, vec2, (0, 0, 0, 0)),
    (4, 0, 2, 7, 1.0, quat4, (0, 0, 0, 1)),
    (1, 1, 2, 6, 1.0, vec1, (9, 9, 9, 0)),
]


def motion_record(table, count, frames, loop, trans, rot, seqs):
    rec = struct.pack('<IIIi', table, count, frames, loop) + f32s(*trans) + struct.pack('<I', 0) + f32s(*rot)
    for params, count_, at in seqs:
        rec += struct.pack('<16IiI', *params, count_, at)
    assert len(rec) == 192
    return rec


def lmt():
    offsets_at = 8
    records_at = (offsets_at + 12 + 15) & ~15          # motion 0
    record2_at = (records_at + 192 + 15) & ~15         # motion 2
    body = bytearray(b'\0' * (record2_at + 192))
    struct.pack_into('<IHH', body, 0, 0x00544D4C, 51, 3)
    struct.pack_into('<III', body, offsets_at, records_at, 0, record2_at)

    table_at = len(body)
    body += b'\0' * (32 * len(tracks))
    key_at = {}
    for i, (fmt, kind, jtype, joint, weight, keys, ref) in enumerate(tracks):
        if keys not in key_at:
            pad(body, 4)
            key_at[keys] = len(body)
            body += keys
        struct.pack_into('<32s', body, table_at + 32 * i,
                         track(fmt, kind, jtype, joint, weight, len(keys), key_at[keys], ref))
    pad(body, 4)
    pairs0a = len(body)
    body += struct.pack('<4I', 1, 2, 4, 3)
    pad(body, 4)
    pairs0b = len(body)                                  # empty sequence 2
    pad(body, 4)
    pairs2a = len(body)
    body += struct.pack('<2I', 8, 1)
    pad(body, 4)
    pairs2b = len(body)

    params = list(range(1, 17))
    body[records_at:records_at + 192] = motion_record(
        table_at, len(tracks), 4, 2, (0.5, 1.0, 1.5), (0, 0, 0, 1),
        ((params, 2, pairs0a), ([0] * 16, 0, pairs0b)))
    body[record2_at:record2_at + 192] = motion_record(
        table_at, len(tracks), 8, -1, (0, 0, 0), (0, 0, 0, 1),
        (([0] * 16, 1, pairs2a), ([0] * 16, 0, pairs2b)))
    return bytes(body)


def mot():
    mot_tracks = [
        (2, 1, 2, 3, 1.0, f32s(1, 2, 3), (0, 0, 0, 0)),
        (0, 1, 2, 4, 1.0, bytes(range(1, 7)), (0, 0, 0, 0)),
        (4, 0, 2, 3, 1.0, f32s(0.0, 0.0, 0.6), (0, 0, 0, 1)),
    ]
    out = struct.pack('<IHH9I', 0x00544F4D, 4401, len(mot_tracks), *range(1, 10))
    at = len(out) + 32 * len(mot_tracks)
    for fmt, kind, jtype, joint, weight, keys, ref in mot_tracks:
        out += track(fmt, kind, jtype, joint, weight, len(keys), at, ref)
        at += (len(keys) + 3) & ~3
    for t in mot_tracks:
        out = pad(out + t[5], 4, b'\x01')
    return out


with open(sys.argv[1], 'wb') as f:
    f.write(lmt())
with open(sys.argv[2], 'wb') as f:
    f.write(mot())
