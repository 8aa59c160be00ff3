// Writers of the stage data formats.
#include "tools/gameformats/StageFormatWriters.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/math/ZeCrc.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rArchivePack.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
#include "game/flow/script/resource/rNoxTree.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rPos.h"
#include "tools/formats/FormatBytes.h"
#include "tools/gameformats/GameFormatWriters.h"

namespace gameformats {

namespace {
// Callers name the type explicitly, as in putValue<u16>, because that type alone sets how many
// bytes the field takes in the file.
template <class T>
void putValue(Bytes& out, T value) {
  // The value's bytes go out as they lie in memory, so a field has the byte order of the machine
  // that runs the tool.
  appendBytes(out, &value, sizeof value);
}
}  // namespace

// Works in two passes: the entry table first, with each list's offset computed ahead, then the
// hashes themselves. The pack count and each member count are 16-bit fields, so neither may pass
// 65535.
Bytes archivePack(const std::vector<PackEntry>& packs) {
  Bytes out;
  putValue<u32>(out, rArchivePack::kMagic);
  putValue<u16>(out, u16(rArchivePack::kVersion));
  putValue<u16>(out, u16(packs.size()));
  // Offsets count bytes from the start of the file, and the first list starts right behind the
  // table. The two size constants have to agree with what is written here, 8 bytes of header and 8
  // per entry. Three packs of 2, 3 and 0 members then get 8 + 3 × 8 = 32, 32 + 8 = 40 and 40 + 12
  // = 52, the last being the end of the file.
  u32 offset = rArchivePack::kHeaderSize + u32(packs.size()) * rArchivePack::kEntrySize;
  for (const PackEntry& pack : packs) {
    putValue<u16>(out, pack.mNo);
    putValue<u16>(out, u16(pack.mMembers.size()));
    putValue<u32>(out, offset);
    offset += 4 * u32(pack.mMembers.size());
  }
  // This pass must walk the packs in the same order as the one above, since the offsets already
  // written assume it. A pack without members adds nothing.
  for (const PackEntry& pack : packs)
    for (u32 hash : pack.mMembers) putValue<u32>(out, hash);
  return out;
}

Bytes archivePackOfPaths(const std::vector<PackPaths>& packs) {
  std::vector<PackEntry> entries;
  for (const PackPaths& pack : packs) {
    // The reference stays valid for the whole turn, as the vector grows only at the start of the
    // next one.
    PackEntry& entry = entries.emplace_back();
    entry.mNo = pack.mNo;
    // Member order and repeats are kept; a path named by two packs is hashed into both lists.
    for (const std::string& path : pack.mPaths) entry.mMembers.push_back(ZeCrc::hashString(path.c_str()));
  }
  return archivePack(entries);
}

Bytes shapeTree(rNoxTree& tree) {
  ZeMemoryStream out;
  // A failed save answers no bytes at all, not a partly written file.
  if (!tree.save(&out)) return {};
  return writtenBytes(out);
}

namespace {
// Copies just the fields that both tree kinds take from the base node. The type, and the push-out
// weight where there is one, are set by the callers on their own node class.
void fillNode(rNoxTree::Node& node, const ShapeNode& from) {
  node.mShape = from.mShape;
  node.mJnt0 = from.mJnt0;
  node.mJnt1 = from.mJnt1;
  node.mRadius = from.mRadius;
  node.mX0 = from.mX0;
  node.mY0 = from.mY0;
  node.mZ0 = from.mZ0;
  node.mX1 = from.mX1;
  node.mY1 = from.mY1;
  node.mZ1 = from.mZ1;
}
}  // namespace

Bytes hitTree(const std::vector<ShapeNode>& nodes, bool damageInfo, bool xml) {
  // Taking the base class by reference lets one filler serve both the binary tree and its xml
  // twin; the form of the output is decided by which object is saved.
  auto fill = [&](rHit& tree) {
    tree.mDmgInfo = damageInfo;
    // The nodes have to exist before getNode is asked for them below. A node that is not of the
    // hit kind fails the cast and keeps its initial values.
    tree.resizeNodes(u32(nodes.size()));
    for (u32 n = 0; n < nodes.size(); ++n)
      if (auto* node = tree.getNode(n)->castTo<rHit::Node>()) {
        fillNode(*node, nodes[n]);
        node->mType = nodes[n].mType;
      }
  };
  if (xml) {
    rHitXml tree;
    fill(tree);
    return shapeTree(tree);
  }
  rHit tree;
  fill(tree);
  return shapeTree(tree);
}

// Runs like hitTree, but has no damage flag and also carries each node's weight, which hitTree
// ignores.
Bytes objAdjTree(const std::vector<ShapeNode>& nodes, bool xml) {
  auto fill = [&](rObjAdj& tree) {
    tree.resizeNodes(u32(nodes.size()));
    for (u32 n = 0; n < nodes.size(); ++n)
      if (auto* node = tree.getNode(n)->castTo<rObjAdj::Node>()) {
        fillNode(*node, nodes[n]);
        node->mType = nodes[n].mType;
        node->mWeight = nodes[n].mWeight;
      }
  };
  if (xml) {
    rObjAdjXml tree;
    fill(tree);
    return shapeTree(tree);
  }
  rObjAdj tree;
  fill(tree);
  return shapeTree(tree);
}

Bytes positions(const std::vector<PosRecord>& records) {
  rPos list;
  // Each record becomes a heap object handed over to the list, in the order given.
  for (const PosRecord& r : records) list.addPos(new cPos(r.mPos, r.mAngle));
  return document(list, rPos::kTag);
}

Bytes goals(const std::vector<GoalRecord>& records) {
  rGoalPos list;
  for (const GoalRecord& r : records) {
    auto* goal = new cGoalPos;
    goal->mPos = r.mPos;
    goal->mMarkType = r.mMarkType;
    goal->mRSFNo = r.mRSFNo;
    goal->mSceNoFrom = r.mSceNoFrom;
    goal->mSceNoTo = r.mSceNoTo;
    list.addGoal(goal);
  }
  return document(list, rGoalPos::kTag);
}

Bytes path(const std::vector<ZeVector3>& points, bool end, bool xml) {
  auto fill = [&](rPath& route) {
    route.mEndFlag = end;
    // When the resize fails, the route is still written, holding the end flag but none of the
    // given points.
    if (!route.resizePoints(u32(points.size()))) return;
    for (u32 n = 0; n < points.size(); ++n) {
      rPath::Path* point = route.getPoint(n);
      point->mPos = points[n];
      point->mNormal = ZeVector3(0, 1, 0);
      // A position 100 units from the point along the upward normal: (500, 0, 0) gives (500, 100,
      // 0).
      point->mNormal_pos = points[n] + ZeVector3(0, 100, 0);
    }
    // An empty path has no point 0 to put the wait on.
    if (!points.empty()) {
      rPath::Path* first = route.getPoint(0);
      first->mJointNum = 1;
      first->mJoint[0].mWait = 1.0f;
    }
  };
  // The editable form comes from the twin's own save, while the binary form below goes through
  // document() with the class's tag.
  if (xml) {
    rPathXml route;
    fill(route);
    ZeMemoryStream out;
    if (!route.save(&out)) return {};
    return writtenBytes(out);
  }
  rPath route;
  fill(route);
  return document(route, rPath::kTag);
}

Bytes pathList(u32 entries, bool xml) {
  auto fill = [&](rPathList& list) {
    list.PathSpeed = 2.0f;
    list.PathScale = 1.5f;
    for (u32 n = 0; n < entries; ++n) {
      auto* info = new rPathList::PathInfo;
      // Three entries get the speeds 1.0, 1.1 and 1.2 and the montages 0, 1 and 2.
      info->Speed = 1.0f + f32(n) * 0.1f;
      info->MontageNo = n;
      list.addPathInfo(info);
    }
  };
  if (xml) {
    rPathListXml list;
    fill(list);
    ZeMemoryStream out;
    if (!list.save(&out)) return {};
    return writtenBytes(out);
  }
  rPathList list;
  fill(list);
  return document(list, rPathList::kTag);
}

namespace {
// Answers a new shape on every call, so two owners given the same sphere never share one object.
AreaHitShape* sphereOf(const LotSphere& from) {
  auto* shape = new AHShapeSphere;
  shape->mCenterPos = from.mCentre;
  shape->mRadius = from.mRadius;
  return shape;
}

// A resource's own save: the document form of a twin, the serializer's binary form else.
Bytes saved(cResource& resource) {
  ZeMemoryStream out;
  if (!resource.save(&out)) return {};
  return writtenBytes(out);
}
}  // namespace

Bytes lotSelector(const std::vector<LotSphere>& lots, bool xml) {
  auto fill = [&](rLotSelector& selector) {
    for (u32 n = 0; n < lots.size(); ++n) {
      auto* list = new LOTAreaList;
      // The sphere is built twice per lot, once for the area list and once for the number record.
      list->addArea(sphereOf(lots[n]));
      selector.addAreaList(list);
      auto* record = new LOTAreaNo;
      record->setAH(sphereOf(lots[n]));
      // Lists and records are added in step, so n is also the position of the list added in this
      // same turn.
      record->LOTListNo = s32(n);
      selector.addAreaNo(record);
    }
  };
  if (xml) {
    rLotSelectorXml selector;
    fill(selector);
    return saved(selector);
  }
  rLotSelector selector;
  fill(selector);
  return saved(selector);
}

Bytes lotSelectorMove(const std::vector<LotMove>& records, bool xml) {
  auto fill = [&](rLotSelectorMove& table) {
    for (const LotMove& m : records) {
      auto* record = new LOMList;
      record->mSceNo = m.mSceNo;
      record->addArea(sphereOf(m.mSphere));
      // The shift binds tighter than the mask, so this tests bit n alone: 0x3 sets flags 0 and 1
      // and clears the others. The mask has 64 bits, so kEnableNum may not exceed 64.
      for (u32 n = 0; n < LOMList::kEnableNum; ++n) record->mEnableList[n] = (m.mEnable >> n & 1) != 0;
      table.addList(record);
    }
  };
  if (xml) {
    rLotSelectorMoveXml table;
    fill(table);
    return saved(table);
  }
  rLotSelectorMove table;
  fill(table);
  return saved(table);
}

Bytes iniSample() {
  const char text[] =
      "; stage settings\r\n"
      "Version=3\r\n"
      "[Game]\r\n"
      "Speed = 0f1.5   # per frame\r\n"
      "Mask=0x1F\r\n"
      "Title=\"Courtyard\" ; shown\r\n"
      "[]\n"
      "Count=012\n";
  // The size of the array counts the closing zero, which is left out because it is no part of the
  // text.
  return Bytes(text, text + sizeof text - 1);
}

std::vector<std::pair<std::string, Bytes>> stageSamples() {
  // A pawn's damage capsule over its hips and chest, an attack sphere on its
  // hand and a sensor; the push-out capsule and a fixed sphere.
  const std::vector<ShapeNode> hits = {
      {1, 1, 2, 3, 30.0f, 0.0f, 20.0f}, {0, 0, 20, 20, 10.0f}, {0, 2, -1, -1, 200.0f, 80.0f}};
  // Fields are filled by position, in the order ShapeNode declares them: the first row has radius
  // 40, heights 40 and 140 and weight 100. The second stops after its radius and leaves the rest
  // at the defaults.
  const std::vector<ShapeNode> adjusts = {{1, 0, -1, -1, 40.0f, 40.0f, 140.0f, 100.0f}, {0, 1, 2, 2, 20.0f}};
  rNoxTree plain;
  plain.resizeNodes(2);
  // Node 0 keeps its initial shape, so the two nodes of this tree differ.
  plain.getNode(1)->mShape = 2;
  // Each name becomes a file in one folder shared with the list from samples(), so names must
  // differ across both lists or a later file replaces an earlier one.
  return {
      {"stage.apk", archivePackOfPaths({{1, {"stage\\s100\\s100", "stage\\s100\\s100_lot"}},
                                        {2, {"stage\\s100\\s100", "stage\\s100\\s100_lot", "pawn\\em\\em10"}},
                                        {7, {}}})},
      {"empty.apk", archivePack({})},
      {"pl.hit", hitTree(hits)},
      {"empty.hit", hitTree({}, false)},
      {"pl.oba", objAdjTree(adjusts)},
      {"pl.plt", shapeTree(plain)},
      {"pl.hit.xml", hitTree(hits, true, true)},
      {"pl.oba.xml", objAdjTree(adjusts, true)},
      {"stage.ini", iniSample()},
      {"s100.pos", positions({{{0, 0, 1200}, {0, 3.14159f, 0}}, {{-400, 0, 300}, {0.1f, 0.5f, -0.2f}}})},
      {"s100.pth", path({{0, 0, 0}, {500, 0, 0}, {500, 0, 500}, {0, 0, 500}}, false)},
      {"s100.pth.xml", path({{0, 0, 0}, {800, 100, 0}, {800, 100, 800}}, true, true)},
      {"s100.ptl", pathList(3)},
      {"s100.ptl.xml", pathList(2, true)},
      {"s100.los", lotSelector({{{0, 0, 0}, 1500.0f}, {{0, 0, 3000}, 1500.0f}})},
      {"s100.los.xml", lotSelector({{{0, 0, 0}, 800.0f}}, true)},
      {"s100.lom", lotSelectorMove({{0, {{0, 0, 0}, 1500.0f}, 1}, {5, {{0, 0, 3000}, 800.0f}, 0x3}})},
      {"s100.lom.xml", lotSelectorMove({{2, {{100, 0, 0}, 200.0f}, 0x8000000000000000ull}}, true)},
      {"s100.glp", goals({{{0, 0, 2400}, 0, -1, 0, 99999}, {{600, 0, 800}, 1, 20, 5, 40}})},
  };
}

}  // namespace gameformats
