#!/usr/bin/env python3
"""Writes a SPAC sound package from the layout alone: a mono FWSE source of 8
frames and an absent one; program 1 (two splits) and program 2 (one split
without a source). The sound tests load it and compare the engine's write."""
import struct
import sys


def fwse_header(frames, data_size):
    header = struct.pack('<4s9i', b'FWSE', 2, 856 + data_size, 856, 1, frames, 48000, 4, -1, -1)
    return header + bytes(856 - len(header))


def main(out):
    data = bytes([0x0F, 0x87, 0x78, 0xF0])
    headers = fwse_header(8, len(data)) + struct.pack('<i', -1)
    programs = struct.pack('<5I', 1, 2, 100, (-50) & 0xFFFFFFFF, 0) + struct.pack('<5I', 2, 1, 127, 0, 0)
    splits = b''
    for program, split, source in ((1, 2, 0), (1, 5, 1), (2, 0, -1)):
        splits += struct.pack('<4I', program, split, 90, 0) + struct.pack('<6I', 10, 20, 30, (-6) & 0xFFFFFFFF, 40, 0)
        splits += struct.pack('<i', source)
    program_at = 32 + len(headers)
    split_at = program_at + len(programs)
    data_at = split_at + len(splits)
    header = struct.pack('<4s7I', b'SPAC', 4, 2, 2, 3, program_at, split_at, data_at)
    with open(out, 'wb') as f:
        f.write(header + headers + programs + splits + data)


if __name__ == '__main__':
    main(sys.argv[1])
