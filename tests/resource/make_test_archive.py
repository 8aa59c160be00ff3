#!/usr/bin/env python3
"""Writes a small archive and its key list from the file layout alone.

Independent of the engine's own writer, so that a fault shared by the engine's
reader and writer shows up. Usage: make_test_archive.py OUT.arc OUT_KEYS.arc
The contents must match what ArchiveIndependent tests expect.
"""
import struct
import sys
import zlib


def hash_string(text):
    # The engine's string hash: CRC-32 without its final inversion.
    return zlib.crc32(text.encode("ascii")) ^ 0xFFFFFFFF


def class_id(name):
    return hash_string(name) & 0x7FFFFFFF


def key(path, cls):
    return hash_string(path.lower()) | (class_id(cls) << 32)


def content(index, size):
    return bytes(((j * 131 + index * 17 + (j >> 8)) & 0xFF) for j in range(size))


# (path, class, uncompressed size, quality bias, filler bytes after the data)
ENTRIES = [
    ("py\\small", "rTestBlob", 1000, 2, 3),
    ("py\\Large", "rTestBlob", 300000, 7, 0),
    ("py\\biased", "rTestBlob", 64, 0, 0),
]


def main():
    out_arc, out_keys = sys.argv[1], sys.argv[2]
    blobs = [zlib.compress(content(i, e[2]), 6) for i, e in enumerate(ENTRIES)]
    table = b""
    data = b""
    offset = 8 + 80 * len(ENTRIES)
    for (path, cls, size, bias, filler), blob in zip(ENTRIES, blobs):
        name = path.encode("ascii")
        table += name + b"\0" * (64 - len(name))
        table += struct.pack("<IIII", class_id(cls), len(blob), size | (bias << 29), offset)
        data += blob + b"\xAA" * filler
        offset += len(blob) + filler
    with open(out_arc, "wb") as f:
        f.write(b"ARC\0" + struct.pack("<HH", 7, len(ENTRIES)) + table + data)
    with open(out_keys, "wb") as f:
        f.write(b"ARCS" + struct.pack("<HH", 7, len(ENTRIES)))
        for path, cls, _, _, _ in ENTRIES:
            f.write(struct.pack("<Q", key(path, cls)))


if __name__ == "__main__":
    main()
