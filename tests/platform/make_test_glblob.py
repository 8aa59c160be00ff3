#!/usr/bin/env python3
"""Writes the GL backend's shader blobs of a clear technique (vertex and pixel
stage) from the blob layout alone, with Python's struct module.

Layout (little-endian): u32 magic "GWGL", u16 version 1, u8 stage, u8 block
count, u8 sampler count, u8 input count, u8 varying count, u8 0, u32 source
size (terminating zero included), char technique[32]; then blocks
{char name[32]; u8 slot; 3 pad; u32 size}, samplers {char name[32]; u8
texture; u8 sampler; 2 pad}, inputs {char semantic[16]; u8 index; u8
location; 2 pad}, varyings {char name[32]}, and the source with its zero.
"""
import struct
import sys

MAGIC = 0x4C475747
VERSION = 1
TECHNIQUE = b"tQdScreenClear"

VS_SOURCE = (
    b"#version 330 core\n"
    b"void main() {\n"
    b"  vec2 corner = vec2(float((gl_VertexID & 2) * 2 - 1), float((gl_VertexID & 1) * 4 - 1));\n"
    b"  gl_Position = vec4(corner, 0.0, 1.0);\n"
    b"#ifdef GW_CLIP_FIXUP\n"
    b"  gl_Position.y = -gl_Position.y;\n"
    b"  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    b"#endif\n"
    b"}\n")

PS_SOURCE = (
    b"#version 330 core\n"
    b"layout(std140) uniform cbClear { vec4 gClearColour; };\n"
    b"out vec4 oColour;\n"
    b"void main() { oColour = gClearColour; }\n")


def blob(stage, blocks, source):
    out = struct.pack("<IHBBBBBBI32s", MAGIC, VERSION, stage, len(blocks), 0, 0, 0, 0,
                      len(source) + 1, TECHNIQUE)
    for name, slot, size in blocks:
        out += struct.pack("<32sB3xI", name, slot, size)
    return out + source + b"\0"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_test_glblob.py VS_OUT PS_OUT")
    with open(sys.argv[1], "wb") as f:
        f.write(blob(0, [], VS_SOURCE))
    with open(sys.argv[2], "wb") as f:
        f.write(blob(1, [(b"cbClear", 0, 16)], PS_SOURCE))


if __name__ == "__main__":
    main()
