#!/usr/bin/env python3
"""Writes a reverb preset file ("REV", version 1, 56-byte records) and an
equaliser preset file ("EQU", version 1, 68-byte records) from their layouts
alone, so that a fault shared by the game's reader and writer shows up.

Reverb: units 0, 1, 2 with wet levels 0.25, 0.5 and 1.0, every other word at
the mixer's default. Equaliser: bus 8 with band 1 on and band 1 at -3 dB, then
bus 0 with all four bands on and band 1 at 6 dB. The further header word is 0.
Usage: make_sound_presets.py OUT.rev_win OUT.equ
"""
import struct
import sys


def header(magic, count):
    return magic + b"\0" + struct.pack("<HHI", 1, count, 0)


def reverb(unit, wet):
    return struct.pack("<II7fiIff I", 0, unit, 0.03, 0.01, 1.0, 30.0, 0.99, 0.5, 0.6, 5, 0, 1.0, wet, 0)


def equaliser(bus, bands, gain1):
    out = struct.pack("<IIIii", 1, bus, bands, 0, 0)
    for freq, gain in ((100.0, gain1), (400.0, 0.0), (1000.0, 0.0), (4000.0, 0.0)):
        out += struct.pack("<3f", freq, gain, 0.7071)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    reverbs = [reverb(0, 0.25), reverb(1, 0.5), reverb(2, 1.0)]
    eqs = [equaliser(8, 0x1, -3.0), equaliser(0, 0xF, 6.0)]
    for data in reverbs:
        assert len(data) == 56
    for data in eqs:
        assert len(data) == 68
    with open(sys.argv[1], "wb") as out:
        out.write(header(b"REV", len(reverbs)) + b"".join(reverbs))
    with open(sys.argv[2], "wb") as out:
        out.write(header(b"EQU", len(eqs)) + b"".join(eqs))


if __name__ == "__main__":
    main()
