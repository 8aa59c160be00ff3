// Writers of the stage data formats: the archive pack index, the shape trees
// of a pawn and the ini text tables. Each answers the file's bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

class rNoxTree;

namespace gameformats {

using Bytes = std::vector<u8>;

// A pack index: per pack its number and its members' path hashes; the member
// lists follow the entries in pack order.
struct PackEntry {
  u16 mNo = 0;
  std::vector<u32> mMembers;
};
Bytes archivePack(const std::vector<PackEntry>& packs);
// The same with the hashes of member paths (ZeCrc::hashString).
struct PackPaths {
  u16 mNo = 0;
  std::vector<std::string> mPaths;
};
Bytes archivePackOfPaths(const std::vector<PackPaths>& packs);

// A shape tree's own save: the binary form, or the document of a twin.
Bytes shapeTree(rNoxTree& tree);
// One shape node: kind, type, joints, radius, the heights of the end
// points, the push-out weight, then the end points' other two coordinates
// (last, so that the short lists of the sphere and capsule rows stay as they
// are). An oriented box (kind 3) spans the two end points as opposite
// corners in the frame of joint 0, so that it turns with that joint.
struct ShapeNode {
  s8 mShape = 1;
  s8 mType = 1;
  s16 mJnt0 = -2, mJnt1 = -2;
  f32 mRadius = 30.0f;
  f32 mY0 = 0.0f, mY1 = 0.0f;
  f32 mWeight = 0.0f;
  f32 mX0 = 0.0f, mZ0 = 0.0f, mX1 = 0.0f, mZ1 = 0.0f;
};
// A hit tree ("hit", or its document "hit.xml") and a push-out tree ("oba",
// or "oba.xml") of these nodes.
Bytes hitTree(const std::vector<ShapeNode>& nodes, bool damageInfo = true, bool xml = false);
Bytes objAdjTree(const std::vector<ShapeNode>& nodes, bool xml = false);

// A position list of (position, Euler angles) records.
struct PosRecord {
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};
};
Bytes positions(const std::vector<PosRecord>& records);
// A goal list: per marker its position, kind, hiding flag and scenario range.
struct GoalRecord {
  ZeVector3 mPos{0, 0, 0};
  u8 mMarkType = 0;
  s32 mRSFNo = -1;
  u32 mSceNoFrom = 0, mSceNoTo = 99999;
};
Bytes goals(const std::vector<GoalRecord>& records);

// A path through the points (joint 0 waits a second at point 0); binary or
// editable form.
Bytes path(const std::vector<ZeVector3>& points, bool end, bool xml = false);

// A path list of `entries` entries (entry n at speed 1 + n / 10, montage n)
// with the list's speed 2 and scale 1.5; binary or editable form.
Bytes pathList(u32 entries, bool xml = false);

// A lot selector: per lot one sphere (centre, radius) and one area record
// of that sphere naming the lot; binary or editable form.
struct LotSphere {
  ZeVector3 mCentre{0, 0, 0};
  f32 mRadius = 100.0f;
};
Bytes lotSelector(const std::vector<LotSphere>& lots, bool xml = false);
// A lot move table: per record its id, one sphere and its enable flags
// (bit n of the mask is lot n's flag); binary or editable form.
struct LotMove {
  u32 mSceNo = 0;
  LotSphere mSphere;
  u64 mEnable = 0;
};
Bytes lotSelectorMove(const std::vector<LotMove>& records, bool xml = false);

// An ini text of every value kind, sections, comments and both line ends.
Bytes iniSample();

// The sample files of the formats above: (file name, bytes).
std::vector<std::pair<std::string, Bytes>> stageSamples();

}  // namespace gameformats
