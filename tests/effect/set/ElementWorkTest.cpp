// The particle record of an element: which blocks it has and in which
// order, by the element's type, point layout, life mode and relation kind.
#include <gtest/gtest.h>

#include <vector>

#include "effect/set/ElementWork.h"

namespace {

using namespace effectset;

struct Param {
  u8 type, life, kind;
  u8 keepKeys = 0, relationKeys = 0, points = 0, layout = 0, flarePieces = 0;
};

std::vector<u8> record(const Param& p) {
  // The length depends on the type, and whatever a case does not name stays 0.
  std::vector<u8> r(rEffectSetData::kElementSize[p.type], 0);
  r[0] = p.type;
  r[1] = p.life;
  r[2] = p.kind;
  r[kParamKeepKeyRandom] = p.keepKeys;
  r[kParamRelationKeys] = p.relationKeys;
  r[kParamPointNum] = p.points;
  r[kParamPointLayout] = p.layout;
  // Written for flares only, because the offset is meant for their record and the buffers of other
  // types may have another length.
  if (p.type == kFlare) r[kParamFlarePieces] = p.flarePieces;
  return r;
}

// Which blocks exist and their order, as a string: B(ase) P(oint)
// D(irection) L(ife) R(elation).
std::string blocks(const ParticleLayout& l) {
  std::string s = "B";
  const std::pair<u16, char> present[] = {{l.point, 'P'}, {l.direction, 'D'}, {l.life, 'L'}, {l.relation, 'R'}};
  u16 last = 0;
  // An offset of 0 means that the block is absent. That works because the base block occupies the
  // start of the record, so no other block can begin there.
  for (const auto& [at, name] : present)
    if (at) {
      // Strictly rising offsets prove the order of the blocks; the string alone shows only which
      // ones exist.
      EXPECT_GT(at, last) << name << " comes after the blocks before it";
      last = at;
      s += name;
    }
  return s;
}

TEST(ElementWork, AParticleRecordIsComposedOfTheBlocksItsElementNeeds) {
  // The point types get a point block for layouts 0 to 2 and none for 3, whereas the path chain
  // has one even with layout 3. The relation block is expected in all cases, also for a fixed
  // relation.
  struct Case {
    const char* mWhat;
    Param mParam;
    const char* mBlocks;
  } cases[] = {
      {"billboard, no life", {kBillboard, kLifeNone, kLinear}, "BR"},
      {"point chain, layout 0", {kPointChain, kLifeFrameAlpha, kDamped, 0, 0, 4, 0}, "BPLR"},
      {"point quads, layout 1", {kPointQuads, kLifeNone, kFixed, 0, 0, 4, 1}, "BPR"},
      {"point band, layout 2", {kPointBand, kLifeNone, kFixed, 0, 0, 4, 2}, "BPR"},
      {"point chain, layout 3: no point block", {kPointChain, kLifeNone, kFixed, 0, 0, 4, 3}, "BR"},
      {"path chain, any layout", {kPathChain, kLifeNone, kOrbit, 0, 0, 2, 3}, "BPR"},
      {"flare", {kFlare, kLifeNone, kFixed, 0, 0, 0, 0, 3}, "BPR"},
      {"directed chain", {kDirectedChain, kLifeKeyColour, kLinear, 0, 0, 2, 0}, "BPDLR"},
      {"glare billboard", {kGlareBillboard, kLifeFrameColour, kFixed}, "BDLR"},
      {"directed polygon", {kDirectedPolygon, kLifeNone, kFixed}, "BDR"},
      {"model, key life", {kModel, kLifeKeyAlpha, kStripPath}, "BLR"},
      {"ring, life mode 4", {kRing, kLifeKeyColour, kPointPathHit}, "BLR"},
  };
  for (const Case& c : cases) {
    const std::vector<u8> r = record(c.mParam);
    const ParticleLayout l = composeParticle(r.data());
    EXPECT_EQ(blocks(l), c.mBlocks) << c.mWhat;
    EXPECT_GT(l.recordSize, l.relation) << c.mWhat << ": the relation block ends the record";
  }
}

TEST(ElementWork, TheKeyBytesChangeOnlyTheBlocksTheyOwn) {
  // Byte 4 widens the head of every type but 4, 7, 8, 11 and 14.
  for (u8 type = 0; type < 16; ++type) {
    Param p{type, kLifeNone, kFixed};
    // The relation block's offset serves as the measure: it comes last, so any growth of the
    // blocks before it moves it.
    const u16 plain = composeParticle(record(p).data()).relation;
    p.keepKeys = 1;
    const u16 keyed = composeParticle(record(p).data()).relation;
    const bool ignores = type == 4 || type == 7 || type == 8 || type == 11 || type == 14;
    EXPECT_EQ(plain == keyed, ignores) << "type " << int(type);
  }
  // Byte 6 widens the relation block of kinds 1-4 only.
  for (u8 kind = 0; kind < 11; ++kind) {
    Param p{kBillboard, kLifeNone, kind};
    // Here the whole record size is compared. The relation block is the last one, so its own
    // growth leaves its offset unchanged and shows only at the end.
    const u16 plain = composeParticle(record(p).data()).recordSize;
    p.relationKeys = 1;
    const u16 keyed = composeParticle(record(p).data()).recordSize;
    EXPECT_EQ(plain != keyed, kind >= 1 && kind <= 4) << "kind " << int(kind);
  }
  // The element takes the record's codes and flags with the layout.
  ElementWork work;
  Param p{kPointChain, kLifeFrameAlpha, kDamped, 1, 1, 3, 0};
  std::vector<u8> r = record(p);
  r[kParamDrawLayer] = 2;
  work.setLayout(r.data());
  EXPECT_EQ(work.mType, kPointChain);
  EXPECT_EQ(work.mRelationKind, kDamped);
  // Both key bytes are set: the first gives bit 0 and the relation keys give bit 1, together 3.
  EXPECT_EQ(work.mKeyFlags, 3u);
  // The draw layer 2 is not copied as it stands but turned into a group number, 9 for this record.
  EXPECT_EQ(work.mDrawGroup, 9u);
  EXPECT_EQ(work.mRecordSize, composeParticle(r.data()).recordSize);
  EXPECT_EQ(work.mState, ElementWork::kStateInitial);
}

}  // namespace
