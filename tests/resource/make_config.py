#!/usr/bin/env python3
"""Writes a configuration resource (CFG version 1) from its file layout alone:
header, 16-byte section records, per section its column table, key table and
key rows, then the string pool. Usage: make_config.py <out.cfg>"""
import struct
import sys

SECTIONS = [
    ("Render", ["default", "low", "high"],
     [("Shadow", ["on", "off", ""]), ("Bloom", ["", "", "2"]), ("Detail", ["mid", "1", ""])]),
    ("Empty", [], [("Key", [])]),
    ("render", ["default"], [("Fog", ["0.5"])]),
    ("empty", ["default"], [("Key", ["found late"])]),
]


def main():
    pool = bytearray()

    def text(s):
        at = len(pool)
        pool.extend(s.encode() + b"\0")
        return at

    records = []
    tables = bytearray()
    base = 12 + 16 * len(SECTIONS)
    for name, columns, keys in SECTIONS:
        name_at = text(name)
        column_at = base + len(tables)
        for c in columns:
            tables += struct.pack("<I", text(c))
        key_at = base + len(tables)
        tables += b"\0" * (4 * len(keys))
        for k, (key, values) in enumerate(keys):
            struct.pack_into("<I", tables, key_at - base + 4 * k, base + len(tables))
            tables += struct.pack("<I", text(key))
            for v in values:
                tables += struct.pack("<I", text(v))
        records.append(struct.pack("<IHHII", name_at, len(columns), len(keys), column_at, key_at))
    header = struct.pack("<IHHI", 0x00474643, 1, len(SECTIONS), base + len(tables))
    with open(sys.argv[1], "wb") as f:
        f.write(header + b"".join(records) + tables + pool)


if __name__ == "__main__":
    main()
