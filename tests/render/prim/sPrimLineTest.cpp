// The line recorders: a screen batch's lines are in screen pixels, as its
// rectangles are, and a world batch's stay in the world.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/render/prim/PrimTestSupport.h"

namespace primlinetest {

const sPrim::Record* lastRecord(sPrim::Context* c) {
  return static_cast<const sPrim::Record*>(c->mpItem[c->mItemNum - 1].mpRecord);
}

using PrimLine = PrimFixture;

// Both vertices of a line begun in each mode, byte for byte: position,
// colour with its first and third bytes swapped, clear texture coordinates,
// then TEXCOORD1 (its second byte 1 on the screen) and a clear TEXCOORD2.
TEST_F(PrimLine, ScreenPhaseLinesAreMarkedAsScreenPixels) {
  struct Case {
    u32 mMode;  // of beginSimple: 2 the screen
    u8 mScreenByte;
  } cases[] = {{2, 1}, {0, 0}};
  const f32 from[3] = {0, 260, 0}, to[3] = {1280, 260, 0};
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->beginSimple(trans(), k.mMode, nullptr);
    c->drawLine(from, to, 0x80556677u, sPrim::Param{0x5400, 8}, 90);
    ASSERT_EQ(c->mItemNum, 1u) << k.mMode;
    const sPrim::Record* r = lastRecord(c);
    EXPECT_EQ(r->mCount, 2u);
    for (int i = 0; i < 2; ++i) {
      u8 expected[32] = {};
      std::memcpy(expected, i == 0 ? from : to, 12);
      const u8 colour[4] = {0x55, 0x66, 0x77, 0x80};
      std::memcpy(expected + 12, colour, 4);
      expected[25] = k.mScreenByte;
      EXPECT_EQ(std::memcmp(&r->vertices()[i], expected, 32), 0) << "mode " << k.mMode << " vertex " << i;
    }
  }
}

// The strip of prepared vertices follows the same rule.
TEST_F(PrimLine, ScreenPhaseStripIsMarkedToo) {
  beginFrame();
  sPrim::Context* c = mpPrim->beginSimple(trans(), 2, nullptr);
  sPrim::QuadVertex v[3] = {};
  for (int i = 0; i < 3; ++i) v[i].mPos[0] = f32(100 * i);
  c->drawLineStrip(v, 3, sPrim::Param{0x5400, 8}, 90);
  ASSERT_EQ(c->mItemNum, 1u);
  const sPrim::Record* r = lastRecord(c);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(r->vertices()[i].mTex1[1], 1) << i;
}

}  // namespace primlinetest
