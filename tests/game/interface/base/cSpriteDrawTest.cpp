// Drawing layout sprites, read back from the primitives the batcher recorded:
// when a sprite draws at all, its corners, texture coordinates, colour bytes,
// priority and blend word, and the depth sprites placed into the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/interface/base/cLayoutSprite.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace {

// Each test sets a sprite's fields, works out its world matrix and colour, draws it and reads the
// primitive back from the batcher. The fixture stands in for a frame: it begins the translator and
// batcher, with an arena for the translator's data and a small texture. What a draw produced is
// then found in batcher context 0, where each item pairs a sort key with a record of two words, a
// count and vertices. Tests that draw several times call beginFrame between draws, so that the
// item count and index 0 refer to the latest draw.
constexpr u32 kArenaBytes = 1u << 18;
// An address with no object behind it. Drawing may compare it with null but must not read through
// it.
const void* const kOwner = reinterpret_cast<const void*>(0x4000);

class SpriteDraw : public ::testing::Test {
protected:
  void SetUp() override {
    mArena.assign(kArenaBytes + 16, 0);
    // Skips 0 to 15 bytes to reach a 16-byte boundary, which is why the vector holds 16 bytes more
    // than the arena: an address ending in 8 moves up by 8, an aligned one by 0.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.beginScene(0, 0);
    mTrans.mpState->mViewProjI = ZeMatrix::identity();
    mPrim.beginFrame();
    mpTexture = new rTexture;
    mpTexture->mWidth = 64;
    mpTexture->mHeight = 32;
    // No loader fills this texture, so the inverse sizes are set by hand and must agree with the
    // width and height above; the texel checks depend on them.
    mpTexture->mInvWidth = 1.0f / 64.0f;
    mpTexture->mInvHeight = 1.0f / 32.0f;
    mSprite.setTexture(mpTexture);
  }
  void TearDown() override {
    // The sprite lets go of the texture first, so it does not still point at it when the test
    // gives up its own hold.
    mSprite.setTexture(nullptr);
    mpTexture->release();
  }
  sPrim::Context* context() { return mPrim.getContext(0); }
  u32 recorded() { return context()->mItemNum; }
  const sPrim::Record* record(u32 i = 0) {
    return i < recorded() ? static_cast<const sPrim::Record*>(context()->mpItem[i].mpRecord) : nullptr;
  }
  u32 keyOf(u32 i = 0) { return context()->mpItem[i].mKey; }
  void draw(cSprite& s) {
    // The matrix and colour are brought up to date before the draw, so a changed field such as
    // mColor or mPri reaches the record.
    s.calcWorldMatrix();
    s.calcWorldPriColor();
    s.draw(&mTrans, kOwner);
  }

  std::vector<u8> mArena;
  cTrans mTrans;
  sPrim mPrim;
  rTexture* mpTexture = nullptr;
  cSprite mSprite;
};

TEST_F(SpriteDraw, OnlyAShownTexturedSpriteOfTheViewDrawsIntoTheInterfaceTarget) {
  // A view number picks a bit of the view mask modulo 32: 0x83 has bits 0, 1 and 7, so view 33 (33
  // - 32 = 1) draws and view 2 does not.
  struct Case {
    const char* mWhat;
    u32 mPassKind;
    u32 mView;
    const void* mOwner;
    bool mbTexture;
    bool mbShown;
    bool mbDraws;
  } cases[] = {
      {"all there", 1, 0, kOwner, true, true, true},
      {"view 33 is bit 1", 1, 33, kOwner, true, true, true},
      {"view 2 not in 0x83", 1, 2, kOwner, true, true, false},
      {"another target kind", 3, 0, kOwner, true, true, false},
      {"no owner", 1, 0, nullptr, true, true, false},
      {"no texture", 1, 0, kOwner, false, true, false},
      {"hidden", 1, 0, kOwner, true, false, false},
  };
  for (const Case& k : cases) {
    mPrim.beginFrame();
    // Replaces the kind bits alone; the other pass flags stay as beginScene left them.
    mTrans.mpState->mPassFlags = (mTrans.mpState->mPassFlags & ~cTrans::kPassKindMask) | k.mPassKind;
    mTrans.mViewportNo = k.mView;
    mSprite.setTexture(k.mbTexture ? mpTexture : nullptr);
    mSprite.mIsDisp = k.mbShown;
    mSprite.calcWorldPriColor();
    mSprite.draw(&mTrans, k.mOwner);
    EXPECT_EQ(recorded(), k.mbDraws ? 1u : 0u) << k.mWhat;
  }
  mPrim.beginFrame();
  // Kind and view are set again so that this part does not depend on which case came last.
  mTrans.mpState->mPassFlags = (mTrans.mpState->mPassFlags & ~cTrans::kPassKindMask) | 1;
  mTrans.mViewportNo = 0;
  cLayoutSprite layout;
  auto* s = new cSprite;
  s->setTexture(mpTexture);
  // The layout takes the sprite over, so the test does not delete it.
  layout.addSprite(s);
  layout.mDrawEnable = 0;
  layout.draw(&mTrans, kOwner);
  EXPECT_EQ(recorded(), 0u);
  layout.mDrawEnable = 1;
  layout.draw(&mTrans, kOwner);
  EXPECT_EQ(recorded(), 1u);
}

// The vertex bytes of one flat sprite, worked out by hand.
TEST_F(SpriteDraw, FlatQuadCornersTexelsColourAndBlendWord) {
  mSprite.mSprRect = {-8, 4, 24, 20};
  mSprite.mImageRect = {16, 0, 48, 32};
  mSprite.mPos = {100, 50, 0};
  mSprite.mColor = 0x80112233;
  mSprite.mPri = 7;
  draw(mSprite);
  ASSERT_EQ(recorded(), 1u);
  const sPrim::Record* r = record();
  // The low 16 bits join the primitive type (bits 0-4) with the default blend: source 4 << 8 and
  // destination 5 << 12 give 0x5400. The high half is the texture set number.
  EXPECT_EQ(r->mWord0 & 0xFFFF, 0x5400u | sPrim::kTypeScreenQuad);
  EXPECT_EQ(r->mWord0 >> 16, context()->mTextureSetNo);
  EXPECT_EQ(mPrim.getTextureSet(context()->mTextureSetNo).mpBase, mpTexture);
  EXPECT_EQ(r->mWord1, 0u);
  // A screen quad counts as one although it has four vertices; the strip of a depth sprite counts
  // its vertices instead.
  EXPECT_EQ(r->mCount, 1u);
  // In the sort key the priority takes the 15 bits from bit 8 and the batch kind the 4 bits from
  // bit 23.
  EXPECT_EQ((keyOf() >> 8) & 0x7FFF, 7u);
  EXPECT_EQ((keyOf() >> 23) & 15, cSprite::kBatchFlat);
  // Corners run top left, top right, bottom left, bottom right. Each is the position plus a
  // rectangle edge: 100 - 8 = 92, 100 + 24 = 124, 50 + 4 = 54, 50 + 20 = 70.
  const f32 xy[4][2] = {{92, 54}, {124, 54}, {92, 70}, {124, 70}};
  // Texture coordinates are fixed point with 4096 for the whole texture: 16 / 64 gives 1024, 48 /
  // 64 gives 3072 and 32 / 32 gives 4096.
  const s16 uv[4][2] = {{1024, 0}, {3072, 0}, {1024, 4096}, {3072, 4096}};
  for (u32 i = 0; i < 4; ++i) {
    const sPrim::Vertex& v = r->vertices()[i];
    EXPECT_EQ(v.mPos[0], xy[i][0]) << i;
    EXPECT_EQ(v.mPos[1], xy[i][1]) << i;
    EXPECT_EQ(v.mPos[2], 0.0f) << i;
    // The colour 0x80112233 holds alpha in its top byte, while the vertex stores red, green, blue,
    // then alpha.
    EXPECT_EQ(v.mColour[0], 0x11) << i;
    EXPECT_EQ(v.mColour[1], 0x22) << i;
    EXPECT_EQ(v.mColour[2], 0x33) << i;
    EXPECT_EQ(v.mColour[3], 0x80) << i;
    EXPECT_EQ(v.mUV[0], uv[i][0]) << i;
    EXPECT_EQ(v.mUV[1], uv[i][1]) << i;
  }
}

TEST_F(SpriteDraw, PriorityAndBlendFields) {
  // 0x8000 counts as priority 0 and 0xFFFFFFFF draws nothing. Other values too big for 15 bits are
  // clamped, not masked: 0x9000 gives 0x7FFF, where masking would give 0x1000.
  struct Case {
    u32 mPri;
    s32 mDepth;  // -1: nothing recorded
  } cases[] = {{0x8000, 0}, {0xFFFFFFFF, -1}, {0x9000, 0x7FFF}, {40000, 0x7FFF}, {12, 12}};
  for (const Case& k : cases) {
    mPrim.beginFrame();
    mSprite.mPri = k.mPri;
    draw(mSprite);
    if (k.mDepth < 0) {
      EXPECT_EQ(recorded(), 0u) << k.mPri;
      continue;
    }
    ASSERT_EQ(recorded(), 1u) << k.mPri;
    EXPECT_EQ((keyOf() >> 8) & 0x7FFF, u32(k.mDepth)) << k.mPri;
  }
  mPrim.beginFrame();
  mSprite.mPri = 0;
  mSprite.mSrcAlpha = 0x12;  // low 4 bits
  mSprite.mDstAlpha = 0x3;
  mSprite.mOpAlpha = 0xD;  // low 3 bits
  draw(mSprite);
  ASSERT_EQ(recorded(), 1u);
  // The mask drops the five type bits. What remains is 0xD & 7 = 5 at bit 5, 0x12 & 15 = 2 at bit
  // 8 and 3 at bit 12.
  EXPECT_EQ(record()->mWord0 & 0xFFE0, u32(5 << 5 | 2 << 8 | 3 << 12));
}

// The usual blend of a sprite opaque throughout (its colour's alpha and
// its texture) becomes one over zero, which the translator draws
// unblended; any other blend, colour or texture keeps its own.
TEST_F(SpriteDraw, AnOpaqueSpriteOfTheUsualBlendDrawsOneOverZero) {
  struct Case {
    const char* mName;
    bool mTextureOpaque;
    u32 mColor;
    u16 mSrc, mDst, mOp;
    u32 mWant;  // blend bits 5-15 of word 0
  } cases[] = {
      {"opaque texture and colour", true, 0xFF336699, 4, 5, 0, 1 << 8 | 0 << 12},
      {"colour alpha 0xFE", true, 0xFE336699, 4, 5, 0, 4 << 8 | 5 << 12},
      {"texture with clear texels", false, 0xFFFFFFFF, 4, 5, 0, 4 << 8 | 5 << 12},
      {"additive", true, 0xFFFFFFFF, 4, 1, 0, 4 << 8 | 1 << 12},
      {"another operation", true, 0xFFFFFFFF, 4, 5, 2, 2 << 5 | 4 << 8 | 5 << 12},
  };
  for (const Case& c : cases) {
    mPrim.beginFrame();
    mpTexture->mbOpaque = c.mTextureOpaque;
    mSprite.mColor = c.mColor;
    mSprite.mSrcAlpha = c.mSrc;
    mSprite.mDstAlpha = c.mDst;
    mSprite.mOpAlpha = c.mOp;
    draw(mSprite);
    ASSERT_EQ(recorded(), 1u) << c.mName;
    EXPECT_EQ(record()->mWord0 & 0xFFE0, c.mWant) << c.mName;
  }
  // A parent's alpha below full makes the child's world colour translucent.
  cSprite parent;
  parent.mColor = 0x80FFFFFF;
  mSprite.mpParent = &parent;
  mSprite.mColor = 0xFFFFFFFF;
  mSprite.mSrcAlpha = 4;
  mSprite.mDstAlpha = 5;
  mSprite.mOpAlpha = 0;
  mpTexture->mbOpaque = true;
  mPrim.beginFrame();
  draw(mSprite);
  // Cleared before the assertion, which may leave the test early: the parent is a local, and the
  // fixture's sprite outlives it.
  mSprite.mpParent = nullptr;
  ASSERT_EQ(recorded(), 1u);
  EXPECT_EQ(record()->mWord0 & 0xFFE0, u32(4 << 8 | 5 << 12));
}

// Under a depth sprite the quad goes into the scene: corner (960, 180) at
// depth z maps to NDC (0.5, 0.5), then through the inverse view-projection.
TEST_F(SpriteDraw, DepthSpriteIsPlacedIntoTheScene) {
  cLayoutSprite layout;
  auto* parent = new cSprite;
  // The parent has no texture and draws nothing itself; it hands its depth of 100 down to the
  // child.
  parent->mbTransZ = true;
  parent->mPos = {0, 0, 100};
  layout.addSprite(parent);
  auto* child = new cSprite;
  child->mpParent = parent;
  child->mPos = {960, 180, 0};
  child->setTexture(mpTexture);
  layout.addSprite(child);
  // A view-projection whose inverse doubles x and y.
  mTrans.mpState->mViewProjI.m[0].x = 2;
  mTrans.mpState->mViewProjI.m[1].y = 2;
  layout.calcWorldMatrices();
  layout.calcWorldPriColors();
  child->draw(&mTrans, kOwner);
  ASSERT_EQ(recorded(), 1u);
  const sPrim::Record* r = record();
  EXPECT_EQ((keyOf() >> 23) & 15, cSprite::kBatchDepth);
  EXPECT_EQ(r->mWord0 & 31, 3u);  // a strip of four
  EXPECT_EQ(r->mWord0 & 0xFFE0, 0x5400u);
  EXPECT_EQ(r->mWord1, 24u);
  EXPECT_EQ(r->mCount, 4u);
  const sPrim::Vertex& first = r->vertices()[0];
  // On the 1280 by 720 layout x is (960 - 640) / 640 = 0.5 and y is (360 - 180) / 360 = 0.5; the
  // inverse matrix doubles both to 1.
  EXPECT_FLOAT_EQ(first.mPos[0], 1.0f);
  EXPECT_FLOAT_EQ(first.mPos[1], 1.0f);
  EXPECT_FLOAT_EQ(first.mPos[2], 100.0f);  // without a camera the depth is z
  EXPECT_FLOAT_EQ(r->vertices()[3].mPos[0], (992.0f - 640.0f) / 640.0f * 2.0f);

  // With the view's camera the depth is that of (0, 0, z) under its projection.
  mPrim.beginFrame();
  // The draw call is not given the cameras; it finds the one set for view 0 by itself.
  sCamera cameras;
  uFreeCamera camera;
  camera.mNearPlane = 10;
  camera.mFarPlane = 1000;
  cameras.setViewportCamera(0, &camera);
  child->draw(&mTrans, kOwner);
  ASSERT_EQ(recorded(), 1u);
  // The projection takes the near plane to 0 and the far plane to 1, so z = 100 between 10 and
  // 1000 gives 90000 / 99000, about 0.909.
  const f64 depth = 1000.0 * (100.0 - 10.0) / (100.0 * (1000.0 - 10.0));
  EXPECT_NEAR(record()->vertices()[0].mPos[2], depth, 1e-5);
}

}  // namespace
