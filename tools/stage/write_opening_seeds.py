#!/usr/bin/env python3
"""Writes stage 601's opening machine, stage 100's item lot and its ladder and
cover-spot lot as XML object documents, by their own printing apart from the
C++ writers (tools/ai FsmWriter, tools/stage StageWriter, StageObjects), so
that a fault shared by a writer and the reader it was made beside shows as a
difference:

  write_opening_seeds.py MACHINE_XML LOT_XML [OBJECT_LOT_XML ENEMY_LOT_XML]

The machine is the state-machine reader's seed; the lots are read back by the
stage writer's tests against the item, object and enemy tables."""
import sys
from xml.sax.saxutils import quoteattr

# The opening machine: one state, "Opening", running "Event" on 601/0 while
# the progress is below 1176 (past the story's weaponless opening walk).
MACHINE = {"name": "s601fix00", "state": "Opening", "order": "Event", "param": "opening",
           "values": [("s32", "mStageNo", 601), ("s32", "mEventNo", 0), ("u32", "mSceNo", 1176)]}

# Stage 100's item lot: name, item id, position, set type, owner record and
# the owner's placement list (0 unless given).
ITEMS = [("handgun", 0x102, (150, 0, 150), 0, -1), ("rifle", 0x105, (-150, 0, 150), 0, -1),
         ("ammo", 513, (0, 0, 250), 0, -1), ("firstaid", 774, (400, 0, 500), 0, -1),
         ("keycard", 0x503, (-1100, 0, 500), 0, -1), ("doorammo", 513, (300, 0, 0), 7, 0),
         ("chestammo", 513, (1300, 0, -350), 3, 9), ("boxspray", 774, (900, 0, -600), 3, 9, 1),
         ("casespray", 774, (-1700, 72, 250), 3, 85, 1), ("pileammo", 513, (-1650, 0, -330), 2, 83, 1)]


# Stage 100's placed-object list 1: record class, unit class, position, yaw
# and the ladder's height (the zone kinds keep their boxes' defaults here).
OBJECTS = [("cSetInfoOmLadderV", "uOmf200", (-585, 0, 1030), 1.57079633, 630),
           ("cSetInfoOmCrouch", "uOmCrouch", (450, 0, -720), 0.0, None),
           ("cSetInfoOmWallStick", "uOmWallStick", (-585, 0, 850), -1.57079633, None),
           ("cSetInfoCoord", "uOm0872", (-650, 100, -900), 3.14159265, None),
           ("cSetInfoCoord", "uOm0875", (-650, 0, -1250), 0.0, None),
           ("cSetInfoCoord", "uOm086f", (-860, 0, -1410), 0.0, None),
           ("cSetInfoCoord", "uOm086f", (-620, 0, -1400), 0.0, None),
           ("cSetInfoCoord", "uOm08ad", (-1810, 0, 0), 0.0, None),
           ("cSetInfoOmDive", "uOmf106_Dive", (-1560, 120, -900), 1.57079633, 90),
           ("cSetInfoCoord", "uOm088a", (900, 105, -600), 3.14159265, None),
           ("cSetInfoCoord", "uOm100b", (-650, 0, -600), 0.0, None),
           ("cSetInfoOmUseItem", "uOmUseItem", (450, 0, 150), -1.57079633, None),
           ("cSetInfoCoord", "uOm08b1", (1290, 0, -1100), 0.0, None),
           ("cSetInfoCoord", "uOm002a", (1875, 0, -1075), 0.0, None),
           # The training corner (set numbers 14-18): the dummy, the press-mash
           # target, the post's push-out capsule and hit sphere, the rounds' marker.
           ("cSetInfoCoord", "uOm0000Damage", (-200, 0, -1000), 0.0, None),
           ("cSetInfoCoord", "uOm0000ActRenda", (200, 0, -1000), 0.0, None),
           ("cSetInfoOmObjAdjust", "uOmObjAdjust", (0, 0, -1000), 0.0, None),
           ("cSetInfoOmHitCheck", "uOmHitCheck", (0, 0, -1000), 0.0, None),
           ("cSetInfoOmLoadItem", "uOmLoadItem", (0, 0, -1150), 0.0, None)]
# The records' own members by record class: the cover spots' user kinds (pad
# players and enemies, 0x6); the training corner's post's capsule 40 round
# its axis up to 180, its hit sphere 50 round its middle, the marker's item
# (a box of rounds, 0x0201).
RECORD_MEMBERS = {
    "cSetInfoOmCrouch": [("u8", "UseTarget", 6)],
    "cSetInfoOmWallStick": [("u8", "UseTarget", 6)],
    "cSetInfoOmObjAdjust": [("u8", "mShape", 1), ("vector", "mPos0", (0, 0, 0)), ("vector", "mPos1", (0, 180, 0)),
                            ("f32", "mRadius", 40.0)],
    "cSetInfoOmHitCheck": [("u8", "mShape", 0), ("vector", "mPos0", (0, 100, 0)), ("vector", "mPos1", (0, 100, 0)),
                           ("f32", "mRadius", 50.0)],
    "cSetInfoOmLoadItem": [("u32", "mItemId", 0x0201)],
    "cSetInfoOmSpileTrap": [("f32", "mUpWaitSec", 0.5), ("f32", "mDownWaitSec", 2.0)],
    "cSetInfoOmDead": [("s32", "mMontageNo", -1)],
}
# The spike trap's zone: a box over its plate, 180 square and 200 high.
TRAP_CORNERS = [(-90, 0, 90), (90, 0, 90), (90, 0, -90), (-90, 0, -90)]
TRAP_HEIGHT = 200.0
# Set 19 stays empty; the control corner's rows are sets 20-23.
OBJECTS += [None] * (20 - len(OBJECTS))
OBJECTS += [("cSetInfoCoord", "uOm08bc", (1050, 0, 0), -1.57079633, None),
            ("cSetInfoCoord", "uOmSwitch3", (800, 0, -300), 0.0, None),
            ("cSetInfoCoord", "uOm08d5", (800, 0, 150), -1.57079633, None),
            ("cSetInfoCoord", "uOm08ec", (950, 300, 1130), 0.0, None)]
# Sets 24-39 stay empty; the laser corner's rows are sets 40-44: the
# emitter, the mirror (placed at 70 degrees), targets A and B and the block
# in the beam's way.
OBJECTS += [None] * (40 - len(OBJECTS))
OBJECTS += [("cSetInfoCoord", "uOm0946", (100, 100, -1300), 1.57079633, None),
            ("cSetInfoCoord", "uOm092d", (400, 0, -1300), 1.2217305, None),
            ("cSetInfoCoord", "uOm0945", (400, 0, -1460), 0.0, None),
            ("cSetInfoCoord", "uOm0947", (400, 0, -950), 3.14159265, None),
            ("cSetInfoCoord", "uOm092e_LaserBlock", (250, 0, -1300), 0.0, None)]
# Sets 45-69 stay empty; the window in the south-east yard's wall is set 70.
OBJECTS += [None] * (70 - len(OBJECTS))
OBJECTS += [("cSetInfoCoord", "uOm1103", (820, 100, -1100), 0.0, None)]
# Sets 71-79 stay empty; the blast corner's barrel is set 80, its drum 81,
# its bottle crate 82.
OBJECTS += [None] * (80 - len(OBJECTS))
OBJECTS += [("cSetInfoCoord", "uOm0886", (1500, 0, 600), 0.0, None),
            ("cSetInfoCoord", "uOm0841", (1300, 0, 500), 0.0, None),
            ("cSetInfoCoord", "uOm084b", (1400, 0, 420), 0.0, None)]
# The pile of boxes north of the dock is set 83; the pane in the back
# building's window set 84, the display case set 85.
OBJECTS += [("cSetInfoCoord", "uOm0840", (-1650, 0, -330), 0.0, None)]
OBJECTS += [("cSetInfoCoord", "uOm0701", (-860, 380, 715), 0.0, None),
            ("cSetInfoCoord", "uOm08da", (-1700, 0, 250), 0.0, None)]
# The spike trap is set 86.
OBJECTS += [("cSetInfoOmSpileTrap", "uOm08c6", (-300, 0, -1350), 0.0, None)]
# The body by the east wall is set 87, leaning forward (CORPSE_LEAN about x).
OBJECTS += [("cSetInfoOmDead", "uOmde94", (1600, 0, -350), 0.0, None)]
CORPSE_LEAN = 0.15
# Sets 88-89 stay empty; the parked rotor on the building's roof is set 90.
OBJECTS += [None] * (90 - len(OBJECTS))
OBJECTS += [("cSetInfoCoord", "uOm1316", (-1200, 630, 1100), 0.0, None)]
# Sets 91-93: the flag on the walkway, the wall lamp on the building's
# front, the shop sign on the east wall facing -x.
OBJECTS += [("cSetInfoCoord", "uOm0818", (200, 300, 1450), 0.0, None),
            ("cSetInfoCoord", "uOm0938_Light", (-700, 300, 658), 0.0, None),
            ("cSetInfoCoord", "uOm1315_Break", (1958, 250, -550), -1.57079633, None)]
# Set 94 stays empty (the bench's class loads the two-player box's files);
# the planter before the building's front is set 95.
OBJECTS += [None, ("cSetInfoCoord", "uOm1330", (-850, 0, 640), 3.14159265, None)]
# Set 96: the bollard beside the planter; the joke prop facing +z is set 97.
OBJECTS += [("cSetInfoCoord", "uOm08e8", (-700, 0, 640), 3.14159265, None),
            ("cSetInfoCoord", "uOm091e", (-1900, 0, 450), 0.0, None)]
# Sets 98-99: the statue corner's pause pose and the copy of player 1.
OBJECTS += [("cSetInfoCoord", "uOmdd10_Pl1_1", (-1600, 0, 520), 0.0, None),
            ("cSetInfoCoord", "uOmdd00_Pl1", (-1450, 0, 520), 0.0, None)]

# The dive spot's record keeps its place and turn in its box (corners of the
# record's defaults: 200 wide, 135 ahead of the spot); the last value is its
# dive angle.
DIVE_CORNERS = [(-100, 0, 135), (100, 0, 135), (100, 0, 0), (-100, 0, 0)]
# The card reader's the same way: its press box 160 wide, 120 ahead, 200 high.
READER_CORNERS = [(-80, 0, 120), (80, 0, 120), (80, 0, 0), (-80, 0, 0)]
READER_HEIGHT = 200.0


# Stage 100's enemy list 5: position, search circle and forward reach, the
# area kept round it, and the goto point of the one that walks first. Both
# face -z (yaw pi) and are spawned at the stage's start.
ENEMIES = [((-400, 0, 1100), 700, 1600, 900, None), ((500, 0, 1200), 600, 1400, 700, (350, 0, 800))]
ENEMY_YAW = 3.14159265


class Doc:
    def __init__(self):
        self.lines = ['<?xml version="1.0" encoding="utf-8"?>']
        self.depth = 0
        self.next_id = 1

    def line(self, text):
        self.lines.append("\t" * self.depth + text)

    def value(self, kind, name, value):
        self.line("<%s name=%s value=%s/>" % (kind, quoteattr(name), quoteattr(str(value))))

    def vector(self, name, v):
        self.line('<vector3 name=%s x="%d" y="%d" z="%d"/>' % ((quoteattr(name),) + tuple(v)))

    def vectorf(self, name, v):
        self.line('<vector3 name=%s x="%r" y="%r" z="%r"/>' % ((quoteattr(name),) + tuple(float(x) for x in v)))

    def open(self, element, kind, name=None, root=False):
        at = ' name=%s' % quoteattr(name) if name else ""
        ident = 0 if root else self.next_id
        if not root:
            self.next_id += 1
        self.line('<%s%s type=%s id="%d">' % (element, at, quoteattr(kind), ident))
        self.depth += 1

    def array(self, name, count):
        self.line('<array name=%s type="classref" count="%d">' % (quoteattr(name), count))
        self.depth += 1

    def close(self, element):
        self.depth -= 1
        self.line("</%s>" % element)

    def text(self):
        return "\n".join(self.lines) + "\n"


def state(doc, element, name, title, actions):
    doc.open(element, "rAIFSM::State", name)
    doc.value("string", "mStateName", title)
    doc.array("mActionList", len(actions))
    for order, param in actions:
        doc.open("classref", "rAIFSM::Action")
        doc.value("string", "mActionName", order)
        doc.value("string", "mParamName", param)
        doc.close("classref")
    doc.close("array")
    doc.array("mTransitionList", 0)
    doc.close("array")
    doc.value("bool", "mbAfterTransitionCheck", "true")
    doc.value("u32", "mAttribute", 0)
    doc.line('<classref name="mpSubMachine" type="null" id="0"/>')
    doc.close(element)


def machine():
    doc = Doc()
    doc.line('<class name="rAIFSMXml" type="rAIFSMXml" id="0">')
    doc.depth += 1
    doc.value("string", "mFSMName", MACHINE["name"])
    doc.value("string", "mOwnerObjectName", "")
    doc.value("string", "mInitialStateName", MACHINE["state"])
    doc.array("mStateList", 1)
    state(doc, "classref", None, MACHINE["state"], [(MACHINE["order"], MACHINE["param"])])
    doc.close("array")
    doc.array("mFuncParamList", 1)
    doc.open("classref", "cFSMOrder::FuncParamEvent")
    doc.value("string", "mParamName", MACHINE["param"])
    for kind, name, value in MACHINE["values"]:
        doc.value(kind, name, value)
    doc.close("classref")
    doc.close("array")
    state(doc, "class", "mWorldState", "_World", [])
    doc.close("class")
    return doc.text()


def lot():
    doc = Doc()
    doc.open("class", "rLayout", "rLayout", root=True)
    doc.array("mSetInfos", len(ITEMS))
    for name, item, pos, set_type, owner, *owner_lot in ITEMS:
        doc.open("classref", "rLayout::SetInfo")
        doc.value("string", "mInfoClass", "cSetInfoItem")
        doc.value("string", "mUnitClass", "uItem")
        doc.open("classref", "cSetInfoItem", "mpInfo")
        doc.value("string", "mName", name)
        doc.vector("mPosition", pos)
        doc.open("class", "cItemSetInfo", "mItemSet")
        doc.vector("Pos", pos)
        doc.value("u16", "ItemId", item)
        doc.value("u16", "SetType", set_type)
        doc.value("s16", "SetLotNo", (owner_lot[0] if owner_lot else 0) if owner >= 0 else -1)
        doc.value("s16", "SetNo", owner)
        doc.close("class")
        doc.close("classref")
        doc.close("classref")
    doc.close("array")
    doc.close("class")
    return doc.text()


def object_lot():
    doc = Doc()
    doc.open("class", "rLayout", "rLayout", root=True)
    doc.array("mSetInfos", len(OBJECTS))
    for entry in OBJECTS:
        if entry is None:
            doc.line('<classref type="null" id="0"/>')
            continue
        record, unit, pos, yaw, height = entry
        doc.open("classref", "rLayout::SetInfo")
        doc.value("string", "mInfoClass", record)
        doc.value("string", "mUnitClass", unit)
        doc.open("classref", record, "mpInfo")
        if record in ("cSetInfoOmDive", "cSetInfoOmUseItem"):
            dive = record == "cSetInfoOmDive"
            if dive:
                doc.value("f32", "mDiveAngle", float(height))
            doc.open("classref", "AHShapeBoxRotate", "Shape")
            doc.value("f32", "BoxRotate.mHeight", 100.0 if dive else READER_HEIGHT)
            doc.vectorf("BoxRotate.mAngle", (0.0, yaw, 0.0))
            doc.vector("BoxRotate.mCtr", pos)
            for n, corner in enumerate(DIVE_CORNERS if dive else READER_CORNERS):
                doc.vector("BoxRotate.mSetPos%d" % n, corner)
            doc.close("classref")
            doc.close("classref")
            doc.close("classref")
            continue
        if height is not None:
            doc.value("f32", "mHeight", float(height))
        if record == "cSetInfoOmSpileTrap":
            doc.open("classref", "AHShapeBoxRotate", "Shape")
            doc.value("f32", "BoxRotate.mHeight", TRAP_HEIGHT)
            doc.vectorf("BoxRotate.mAngle", (0.0, yaw, 0.0))
            doc.vector("BoxRotate.mCtr", pos)
            for n, corner in enumerate(TRAP_CORNERS):
                doc.vector("BoxRotate.mSetPos%d" % n, corner)
            doc.close("classref")
        for kind, name, value in RECORD_MEMBERS.get(record, []):
            if kind == "vector":
                doc.vector(name, value)
            else:
                doc.value(kind, name, value)
        doc.vector("mPosition", pos)
        doc.vectorf("mAngle", (CORPSE_LEAN if record == "cSetInfoOmDead" else 0.0, yaw, 0.0))
        doc.close("classref")
        doc.close("classref")
    doc.close("array")
    doc.close("class")
    return doc.text()


def enemy_lot():
    doc = Doc()
    doc.open("class", "rLayout", "rLayout", root=True)
    doc.array("mSetInfos", len(ENEMIES))
    for pos, circle, forward, keep, goto in ENEMIES:
        doc.open("classref", "rLayout::SetInfo")
        doc.value("string", "mInfoClass", "cSetInfoEm10")
        doc.value("string", "mUnitClass", "uEm10")
        doc.open("classref", "cSetInfoEm10", "mpInfo")
        doc.value("string", "mName", "em10")
        doc.vector("mPosition", pos)
        doc.vectorf("mAngle", (0.0, ENEMY_YAW, 0.0))
        doc.value("u32", "mLife", 0)
        doc.value("u32", "mJumpInit", 1)
        doc.value("f32", "mSearchForward", float(forward))
        doc.value("f32", "mSearchCircle", float(circle))
        doc.value("u32", "mAreaKeepType", 1)
        doc.value("f32", "mAreaKeepDist", float(keep))
        doc.value("bool", "mIsGoto", "true" if goto else "false")
        doc.vector("mGotoPos", goto or (0, 0, 0))
        doc.vectorf("mGotoAng", (0.0, ENEMY_YAW, 0.0))
        doc.close("classref")
        doc.close("classref")
    doc.close("array")
    doc.close("class")
    return doc.text()


def main():
    if len(sys.argv) not in (3, 5):
        sys.stderr.write("usage: write_opening_seeds.py MACHINE_XML LOT_XML [OBJECT_LOT_XML ENEMY_LOT_XML]\n")
        return 2
    outputs = [(sys.argv[1], machine()), (sys.argv[2], lot())]
    if len(sys.argv) == 5:
        outputs += [(sys.argv[3], object_lot()), (sys.argv[4], enemy_lot())]
    for path, text in outputs:
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
