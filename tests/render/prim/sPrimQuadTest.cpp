// The quad recorders: the single-colour quad's record written out by hand,
// the depth rule both recorders share, the fill limit and the arena room for
// the record with its state copy.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/render/prim/PrimTestSupport.h"

namespace primquadtest {

const sPrim::Item& lastItem(sPrim::Context* c) { return c->mpItem[c->mItemNum - 1]; }
const sPrim::Record* lastRecord(sPrim::Context* c) {
  return static_cast<const sPrim::Record*>(lastItem(c).mpRecord);
}

void drawColourQuad(sPrim::Context* c, u32 stateWord, u32 flags, s32 depth, u32 colour = 0xFFFFFFFF) {
  c->drawQuad({0, 0, 0}, {1280, 0, 0}, {0, 90, 0}, {{1280, 90, 0}, colour}, stateWord, flags, depth);
}

void drawSpriteQuad(sPrim::Context* c, u32 stateWord, u32 flags, s32 depth) {
  sPrim::QuadVertex v[4] = {};
  c->drawQuad(v, stateWord, flags, depth);
}

// The arena's top so that the used size is `used`.
void setUsed(cTrans* t, u32 used) { t->mpTop -= std::ptrdiff_t(used) - std::ptrdiff_t(t->getUsed()); }

using PrimQuad = PrimFixture;

// Every byte of the record and its vertices, from the command layout: the
// first state word keeps only bits 5-15 under kind 11, the colour comes from
// the last corner with its first and third bytes swapped, and the two words
// after the texture coordinates are 0 and 256.
TEST_F(PrimQuad, RecordsTheColourQuadAsWrittenOutByHand) {
  beginFrame();
  trans()->mpState->mKey = cTrans::makeKey(0, 5, 0, 0);
  sPrim::Context* c = mpPrim->begin(trans(), 13, reinterpret_cast<const void*>(0x12345));
  c->mTextureSetNo = 7;  // a texture set registered for other quads is not used
  const ZeVector3 lt(-1.5f, 2, 3), rt(4, 5, 6), lb(7, 8, 9);
  c->drawQuad(lt, rt, lb, {{10, 11, 12.25f}, 0x80402010u}, 0xFFFFFFFFu, 0x1000, 1000);
  ASSERT_EQ(c->mItemNum, 1u);
  // Layer 5, kind 13, depth 1000, owner byte (0x12345 >> 6) & 0xff.
  EXPECT_EQ(lastItem(c).mKey, 0x2E83E88Du);
  const sPrim::Record* r = lastRecord(c);
  EXPECT_EQ(r->mWord0, 0x0000FFEBu);
  EXPECT_EQ(r->mWord1, 0x1000u);
  EXPECT_EQ(r->mCount, 4u);
  EXPECT_EQ(r->mpState, nullptr);
  const f32 pos[4][3] = {{-1.5f, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12.25f}};
  for (int i = 0; i < 4; ++i) {
    u8 expected[32] = {};
    std::memcpy(expected, pos[i], 12);
    const u8 tail[20] = {0x40, 0x20, 0x10, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(expected + 12, tail, 20);
    EXPECT_EQ(std::memcmp(&r->vertices()[i], expected, 32), 0) << "corner " << i;
  }
}

// One depth rule for both recorders; a dropped quad leaves the arena as it was.
TEST_F(PrimQuad, DepthRequestClampAndDropOnBothRecorders) {
  struct Case {
    s32 mDepth;
    s32 mKey;  // -1: nothing recorded
  } cases[] = {{0x8000, 0}, {-1, -1}, {INT_MIN, -1}, {0x7FFF, 0x7FFF}, {0x8001, 0x7FFF},
               {INT_MAX, 0x7FFF}, {0, 0}, {300, 300}};
  for (int form = 0; form < 2; ++form) {
    for (const Case& k : cases) {
      beginFrame();
      sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
      u8* const top = trans()->mpTop;
      if (form == 0)
        drawColourQuad(c, 0x5400, 0, k.mDepth);
      else
        drawSpriteQuad(c, 0x5400, 0, k.mDepth);
      if (k.mKey < 0) {
        EXPECT_EQ(c->mItemNum, 0u) << form << " " << k.mDepth;
        EXPECT_EQ(trans()->mpTop, top) << form << " " << k.mDepth;
        continue;
      }
      ASSERT_EQ(c->mItemNum, 1u) << form << " " << k.mDepth;
      EXPECT_EQ((lastItem(c).mKey >> 8) & 0x7FFF, u32(k.mKey)) << form << " " << k.mDepth;
    }
  }
}

// The used size counts the draw context's items and the arena below its end;
// the limit itself still records.
TEST_F(PrimQuad, UsedSizeAtTheFillLimitRecordsOneByteMoreDoesNot) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  setUsed(trans(), c->mArenaLimit + 1);
  u8* const top = trans()->mpTop;
  drawColourQuad(c, 0x5400, 0, 0);
  EXPECT_EQ(c->mItemNum, 0u);
  EXPECT_EQ(trans()->mpTop, top);
  setUsed(trans(), c->mArenaLimit);
  drawColourQuad(c, 0x5400, 0, 0);
  EXPECT_EQ(c->mItemNum, 1u);
}

// Room is measured against the items at the arena's start, for the record
// and for the state copy taken below it: a quad is recorded whole or not at
// all, and a refused one gives its record back.
TEST_F(PrimQuad, RecordAndStateCopyFitAboveTheItemsOrNothingIsTaken) {
  constexpr u32 kRecordBytes = sizeof(sPrim::Record) + 4 * sizeof(sPrim::Vertex);
  constexpr u32 kStateBytes = (sizeof(sPrim::StateSet) + 15) & ~15u;
  struct Case {
    u32 mFlags;
    s32 mRoom;  // bytes above the first free byte, aligned to 16
    bool mRecorded;
  } cases[] = {
      {0, s32(kRecordBytes), true},
      {0, s32(kRecordBytes) - 16, false},
      {sPrim::kFlagOcclusion, s32(kRecordBytes), false},
      {sPrim::kFlagOcclusion, s32(kRecordBytes + kStateBytes) - 16, false},
      {sPrim::kFlagOcclusion, s32(kRecordBytes + kStateBytes), true},
  };
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
    c->mArenaLimit = trans()->getSize();  // the room check alone decides
    cTrans* t = trans();
    const std::uintptr_t items =
        reinterpret_cast<std::uintptr_t>(t->mpBottom) + (t->getTagNum() + 1) * 2 * sizeof(cTrans::Tag);
    t->mpTop = reinterpret_cast<u8*>(((items + 15) & ~std::uintptr_t(15)) + k.mRoom);
    u8* const top = t->mpTop;
    drawColourQuad(c, 0x5400, k.mFlags, 0);
    ASSERT_EQ(c->mItemNum, k.mRecorded ? 1u : 0u) << k.mFlags << " " << k.mRoom;
    if (!k.mRecorded) {
      EXPECT_EQ(t->mpTop, top) << k.mFlags << " " << k.mRoom;
      continue;
    }
    const sPrim::Record* r = lastRecord(c);
    EXPECT_EQ(r->mpState != nullptr, k.mFlags != 0);
    EXPECT_EQ(reinterpret_cast<const u8*>(r) + kRecordBytes, top);
  }
}

}  // namespace primquadtest
