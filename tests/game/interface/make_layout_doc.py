#!/usr/bin/env python3
"""Writes the sample interface layout ("lsp", object document tag 2) from the
document layout alone, little-endian, record by record, so that a fault the
layout's writer and reader share shows up.

The layout must match layoutWriter::sample(): three sprites ("SysRoot",
"panel" under it, "label" under "panel") with their keys and texture.
With "cycle", "SysRoot" names "label" as its parent, so the three sprites
form a parent cycle (a seed of the layout fuzz target).
Usage: make_layout_doc.py OUT.lsp [cycle]
"""
import struct
import sys
import zlib

TAG = 2
MAGIC = 0x00534451
VERSION = 6
NULL_HEAD = 0xFFFE
TEXTURE = b"etc\\message\\mes_tex"

# Type codes and attributes of the property system.
CLASS, CLASSREF, BOOL, U16, U32, S32, STRING, COLOR, RECT, VECTOR3 = 1, 2, 3, 5, 6, 10, 14, 15, 18, 20
GROUP, GROUPEND, RESOURCE = 25, 31, 58
ACCESSOR, ARRAY, REFERENCE = 0x80, 0x20, 0x10
# Bytes of one value in a document (objects, texts and custom values: a word).
SIZE = {CLASS: 4, CLASSREF: 4, BOOL: 1, U16: 2, U32: 4, S32: 4, STRING: 4, COLOR: 4, RECT: 16, VECTOR3: 16,
        GROUP: 0, GROUPEND: 0, RESOURCE: 4}

# Stored properties of each class, in registration order: (name, type, attribute).
TRACK = [("mLoop", BOOL, 0), ("mpKey", CLASSREF, ACCESSOR | ARRAY)]
KEY = [("mFrame", U32, 0), ("mMode", U32, 0)]
CLASSES = {
    "rLayoutSpr": [("Desc", GROUP, 0), ("mState", U32, ACCESSOR), ("mQuality", U32, ACCESSOR | 0x11),
                   ("", GROUPEND, 0), ("mLayoutSpr", CLASS, 0)],
    "cLayoutSprite": [("mSprites", CLASSREF, ACCESSOR | ARRAY)],
    "cSprite": [("mTransView", U32, 0), ("mName", STRING, 0), ("mPos", VECTOR3, ACCESSOR),
                ("mRot", VECTOR3, ACCESSOR), ("mScale", VECTOR3, ACCESSOR), ("mIsDisp", BOOL, 0), ("mID", S32, 0),
                ("mSprRect", RECT, ACCESSOR), ("mImageRect", RECT, ACCESSOR), ("mColor", COLOR, ACCESSOR),
                ("mSrcAlpha", U16, 0), ("mDstAlpha", U16, 0), ("mOpAlpha", U16, 0), ("mprTexture", RESOURCE, 0),
                ("mPass", U32, ACCESSOR), ("mpParent", CLASSREF, ACCESSOR | REFERENCE), ("mPri", U32, 0),
                ("mAnimPos", CLASS, 0), ("mAnimRot", CLASS, 0), ("mAnimScale", CLASS, 0),
                ("mAnimSprRect", CLASS, 0), ("mAnimImageRect", CLASS, 0), ("mAnimColor", CLASS, 0),
                ("mbTransZ", BOOL, 0)],
    "cAnimVector3": [("mVal", VECTOR3, 0)] + TRACK,
    "cAnimVector3::Key": KEY + [("mValue", VECTOR3, 0)],
    "cAnimRect": [("mVal", RECT, 0)] + TRACK,
    "cAnimColor": [("mVal", COLOR, 0)] + TRACK,
    "cAnimRect::Key": KEY + [("mValue", RECT, 0)],
    "cAnimColor::Key": KEY + [("mValue", COLOR, 0)],
}
# Classes in the order the document meets them.
ORDER = ["rLayoutSpr", "cLayoutSprite", "cSprite", "cAnimVector3", "cAnimVector3::Key", "cAnimRect", "cAnimColor",
         "cAnimRect::Key", "cAnimColor::Key"]


def class_id(name):
    return (zlib.crc32(name.encode()) ^ 0xFFFFFFFF) & 0x7FFFFFFF


def u8(v):
    return struct.pack("<B", v)


def u16(v):
    return struct.pack("<H", v)


def u32(*v):
    return struct.pack("<%dI" % len(v), *v)


def s32(*v):
    return struct.pack("<%di" % len(v), *v)


def vec(x, y, z):
    return struct.pack("<4f", x, y, z, 0.0)


def text(t):
    return t + b"\0"


def table():
    names = bytearray()
    offset_of = {}

    def intern(name):
        if name not in offset_of:
            offset_of[name] = len(names)
            names.extend(name.encode() + b"\0")
        return offset_of[name]

    entries = [(c, [(intern(n), t | a << 8 | SIZE[t] << 16) for n, t, a in CLASSES[c]]) for c in ORDER]
    n = len(entries)
    entries_size = sum(8 + 24 * len(d) for _, d in entries)
    names_base = 4 * n + entries_size
    out = bytearray()
    at = 4 * n
    for _, d in entries:
        out += u32(at)
        at += 8 + 24 * len(d)
    for c, d in entries:
        out += u32(class_id(c), len(d))
        for name_offset, word in d:
            out += u32(name_offset + names_base, word, 0, 0, 0, 0)
    names += bytes((-len(names)) % 4)
    return n, out + names


def one(value):
    return u32(1) + value


def document(root_parent):
    """The document's records and the object index of "label"."""
    next_index = [0]

    def take_index():
        next_index[0] += 1
        return next_index[0] - 1

    def write_track(cls, value, keys, key_cls, key_value):
        index = take_index()
        body = one(value) + one(u8(1)) + u32(len(keys))
        for frame, mode, v in keys:
            key_body = one(u32(frame)) + one(u32(mode)) + one(key_value(v))
            key_index = take_index()
            body += u32(1 | ORDER.index(key_cls) << 1 | key_index << 16) + u32(4 + len(key_body)) + key_body
        return u32(1 | ORDER.index(cls) << 1 | index << 16) + u32(4 + len(body)) + body

    def rect(v):
        return s32(*v)

    def sprite(name, parent, spr, image, colour, texture, pos, rot, scale, pri, shown, keys):
        index = take_index()
        body = one(u32(0x83)) + one(text(name)) + one(vec(*pos)) + one(vec(*rot)) + one(vec(*scale))
        body += one(u8(1 if shown else 0)) + one(s32(0)) + one(rect(spr)) + one(rect(image)) + one(u32(colour))
        body += one(u16(4)) + one(u16(5)) + one(u16(0))
        pairs = [b"rTexture", TEXTURE] if texture else [b"null", b""]
        body += one(u8(len(pairs)) + b"".join(text(p) for p in pairs))
        body += one(u32(13))
        body += one(u32(NULL_HEAD) if parent is None else u32(ORDER.index("cSprite") << 1 | parent << 16))
        body += one(u32(pri))
        body += one(write_track("cAnimVector3", vec(0, 0, 0), keys.get("pos", []), "cAnimVector3::Key",
                                lambda v: vec(*v)))
        body += one(write_track("cAnimVector3", vec(0, 0, 0), keys.get("rot", []), "cAnimVector3::Key",
                                lambda v: vec(*v)))
        body += one(write_track("cAnimVector3", vec(0, 0, 0), [(0, 3, (1, 1, 1))], "cAnimVector3::Key",
                                lambda v: vec(*v)))
        body += one(write_track("cAnimRect", rect((0, 0, 0, 0)), keys.get("spr", []), "cAnimRect::Key", rect))
        body += one(write_track("cAnimRect", rect((0, 0, 0, 0)), keys.get("image", []), "cAnimRect::Key", rect))
        body += one(write_track("cAnimColor", u32(0xFFFFFFFF), keys.get("colour", []), "cAnimColor::Key",
                                lambda v: u32(v)))
        body += one(u8(0))
        return u32(1 | ORDER.index("cSprite") << 1 | index << 16) + u32(4 + len(body)) + body, index

    # Object indices in the order the records meet the objects.
    root_index = take_index()
    layout_index = take_index()
    sys_root, sys_root_index = sprite(b"SysRoot", root_parent, (0, 0, 32, 32), (0, 0, 32, 32), 0xFFFFFFFF, False,
                                      (0, 0, 0), (0, 0, 0), (1, 1, 1), 0, True, {})
    panel, panel_index = sprite(b"panel", sys_root_index, (0, 0, 64, 32), (0, 288, 64, 320), 0xC0FF8040, True,
                                (100, 50, 0), (0, 0, 10), (2, 1, 1), 3, True,
                                {"pos": [(0, 3, (100, 50, 0)), (10, 3, (200, 50, 0))],
                                 "colour": [(5, 5, 0x80FFFFFF)], "spr": [(0, 3, (0, 0, 64, 32))]})
    label, label_index = sprite(b"label", panel_index, (0, 0, 32, 32), (64, 0, 96, 32), 0xFFFFFFFF, True, (0, 0, 0),
                      (0, 0, 0), (1, 1, 1), 0, False,
                      {"image": [(3, 2, (64, 0, 96, 32))], "rot": [(2, 1, (0, 0, 45))]})
    layout_body = u32(3) + sys_root + panel + label
    layout = u32(1 | ORDER.index("cLayoutSprite") << 1 | layout_index << 16) + u32(4 + len(layout_body)) + layout_body
    # The resource: its state word (quality 2 in bits 16-18) and quality, the
    # empty markers, and the embedded layout.
    root_body = u32(0) + one(u32(2 << 16)) + one(u32(2)) + u32(0) + one(layout)
    return u32(1 | ORDER.index("rLayoutSpr") << 1 | root_index << 16) + u32(4 + len(root_body)) + root_body, label_index


def main(out_path, cycle):
    records, label_index = document(None)
    if cycle:
        records, _ = document(label_index)
    n, class_table = table()
    header = u32(MAGIC) + u16(VERSION) + u16(TAG) + u32(n, len(class_table))
    with open(out_path, "wb") as f:
        f.write(header + class_table + records)


if __name__ == "__main__":
    main(sys.argv[1], len(sys.argv) > 2 and sys.argv[2] == "cycle")
