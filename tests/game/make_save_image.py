#!/usr/bin/env python3
"""Writes one save image (21,168 bytes) and the clear part of its save file
from the save layout alone, with struct: tag, size, checksum (the wrapping sum
of the words from 16 to 15,275 and from 15,280 to the end), a reserved word,
the system-record tail, a reserved word and the game-record tail. The tails
are those of make_info_tails.py. The file's protected head needs the
profile's key, so only what follows it is written: the length word a file of
ours carries (56: a 24-byte nonce, the 16 head bytes, a 16-byte tag) and the
image from byte 16 on.

Usage: make_save_image.py OUT_IMAGE.bin OUT_FILE_CLEAR.bin
"""
import os
import struct
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_info_tails  # noqa: E402

TAG = 0x09061000
SIZE = 21168
BLOCK = 24 + 16 + 16


def image():
    system = make_info_tails.system_tail()
    game = make_info_tails.game_tail()
    assert len(system) == 15260 and len(game) == 5888
    body = bytearray(SIZE)
    body[16:16 + len(system)] = system
    body[15280:15280 + len(game)] = game
    words = struct.unpack_from("<%dI" % ((15276 - 16) // 4), body, 16)
    words += struct.unpack_from("<%dI" % ((SIZE - 15280) // 4), body, 15280)
    checksum = sum(words) & 0xFFFFFFFF
    struct.pack_into("<IIII", body, 0, TAG, SIZE, checksum, 0)
    return bytes(body)


def main():
    img = image()
    with open(sys.argv[1], "wb") as f:
        f.write(img)
    with open(sys.argv[2], "wb") as f:
        f.write(struct.pack("<I", BLOCK) + img[16:])


if __name__ == "__main__":
    main()
