// Recording into the batcher: keys, depth keys, the writers' vertices, the
// texture-set table, sub-scene views, the arena limit and the virtual screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/resource/rTexture.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace {

// Needs at least one recorded item: mItemNum is unsigned, so 0 - 1 would wrap to an index far past
// the items.
const sPrim::Item& lastItem(sPrim::Context* c) { return c->mpItem[c->mItemNum - 1]; }
const sPrim::Record* lastRecord(sPrim::Context* c) {
  return static_cast<const sPrim::Record*>(lastItem(c).mpRecord);
}

}  // namespace

using PrimRecord = PrimFixture;

TEST_F(PrimRecord, KeyJoinsSubScenePhaseDepthAndOwner) {
  beginFrame();
  trans()->mpState->mKey = cTrans::makeKey(0, 5, 0, 0);
  sPrim::Context* c = mpPrim->begin(trans(), 8, reinterpret_cast<const void*>(0x12345));
  c->drawRect(0, 0, 1, 1, 0, 0, sPrim::DefaultParam, 1000, 0);
  ASSERT_EQ(c->mItemNum, 1u);
  // Sub-scene 5 << 27, phase 8 << 23, depth 1000 << 8 and owner byte (0x12345 >> 6) & 0xFF = 0x8D,
  // that is 0x28000000 + 0x04000000 + 0x3E800 + 0x8D.
  EXPECT_EQ(lastItem(c).mKey, 0x2C03E88Du);
  EXPECT_EQ(lastRecord(c)->mWord0, 0x5400u | sPrim::kTypeScreenQuad);
}

TEST_F(PrimRecord, ScreenPrioritiesClampOrDrop) {
  // A negative priority drops the rectangle. 0x8000 is a request, not a number, and has to be told
  // apart before the clamp: it records depth 0, whereas 40000 is held at 32767.
  struct Case {
    s32 mPriority;
    s32 mDepth;  // -1: nothing recorded
  } cases[] = {{-1, -1}, {0, 0}, {5, 5}, {0x8000, 0}, {32767, 32767}, {40000, 32767}};
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
    c->drawRect(0, 0, 1, 1, 0, 0, sPrim::DefaultParam, k.mPriority, 0);
    if (k.mDepth < 0) {
      EXPECT_EQ(c->mItemNum, 0u) << k.mPriority;
      continue;
    }
    ASSERT_EQ(c->mItemNum, 1u) << k.mPriority;
    EXPECT_EQ((lastItem(c).mKey >> 8) & 32767, u32(k.mDepth)) << k.mPriority;
  }
}

// The record's vertex bytes, written out by hand from the vertex layout.
TEST_F(PrimRecord, RectVerticesMatchTheVertexLayout) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  c->drawRect(10, 20, 30, 40, 0.5f, 0x80112233, sPrim::DefaultParam, 0, -2);
  const sPrim::Record* r = lastRecord(c);
  // One rectangle counts as 1 here, although four vertices follow the record.
  EXPECT_EQ(r->mCount, 1u);
  EXPECT_EQ(r->mpState, nullptr);
  const f32 xy[4][2] = {{10, 20}, {40, 20}, {10, 60}, {40, 60}};
  for (int i = 0; i < 4; ++i) {
    u8 expected[32] = {};
    const f32 pos[3] = {xy[i][0], xy[i][1], 0.5f};
    std::memcpy(expected, pos, 12);
    // From byte 12 on: the colour with its first and third bytes swapped, three clear 16-bit
    // words, the last argument -2 as FE FF, then the two 4-byte texture coordinates, with byte 25
    // set to 1 for screen pixels.
    const u8 tail[20] = {0x11, 0x22, 0x33, 0x80, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0, 1, 0, 0, 128, 128, 16, 0};
    std::memcpy(expected + 12, tail, 20);
    EXPECT_EQ(std::memcmp(&r->vertices()[i], expected, 32), 0) << "corner " << i;
  }
}

TEST_F(PrimRecord, RectUVFlipsAndTurnsTheTexelRectangle) {
  // The source spans u 10 to 40 and v 20 to 60. Both flips swap the edges and move them back one
  // texel, so 40 and 10 become 39 and 9. The turn gives the top-left corner the source's top
  // right, top-right its bottom right, bottom-left its top left and bottom-right its bottom left.
  struct Case {
    u32 mFlags;
    s16 mUV[4][2];  // top-left, top-right, bottom-left, bottom-right
  } cases[] = {
      {0, {{10, 20}, {40, 20}, {10, 60}, {40, 60}}},
      {0x2000 | 0x4000, {{39, 59}, {9, 59}, {39, 19}, {9, 19}}},
      {0x8000, {{39, 20}, {40, 60}, {10, 20}, {11, 60}}},
  };
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
    c->mTextureSetNo = 7;
    sPrim::Param p = sPrim::DefaultParam;
    p.mWord1 = k.mFlags;
    const f32 rect[4] = {0, 0, 8, 8};
    const u16 uv[4] = {10, 20, 30, 40};
    c->drawRectUV(rect, 0, 9, uv, 0xFFFFFFFF, p, 0, 3);
    const sPrim::Record* r = lastRecord(c);
    EXPECT_EQ(r->mWord0 >> 16, 7u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r->vertices()[i].mUV[0], k.mUV[i][0]) << k.mFlags << " corner " << i;
      EXPECT_EQ(r->vertices()[i].mUV[1], k.mUV[i][1]) << k.mFlags << " corner " << i;
      EXPECT_EQ(r->vertices()[i].mTex2[3], 9);
    }
  }
}

TEST_F(PrimRecord, DecalTriangleTakesItsDepthFromThePriority) {
  sPrim::DecalVertex a = {{1, 2, 3}, 0x40102030, 0x1234, 7, 0.5f, 0.25f, {-1, 0, 1}, {1, -1, 0}};
  sPrim::DecalVertex b = a, cc = a;
  b.mPos[0] = 4;
  b.mU = 1.0f;
  cc.mV = -0.5f;
  // The depth is 32766 - priority, so 100 gives 32666. Priority 32767 would give -1 and is
  // dropped; -5 is held at 32766.
  struct Case {
    s32 mPriority;
    s32 mDepth;
  } cases[] = {{32767, -1}, {1, 32765}, {100, 32666}, {32766, 0}, {0, 32766}, {-5, 32766}};
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
    c->drawDecalTriangle(a, b, cc, 11, 22, k.mPriority, sPrim::DefaultParam);
    if (k.mDepth < 0) {
      EXPECT_EQ(c->mItemNum, 0u);
      continue;
    }
    ASSERT_EQ(c->mItemNum, 1u) << k.mPriority;
    EXPECT_EQ((lastItem(c).mKey >> 8) & 32767, u32(k.mDepth)) << k.mPriority;
  }
  // This is the record of the last case, so the table has to end with one that records.
  const sPrim::Record* r = lastRecord(mpPrim->getContext(0));
  EXPECT_EQ(r->mWord0 & 31, u32(sPrim::kTypeStripTextured));
  EXPECT_EQ(r->mCount, 3u);
  const sPrim::Vertex* v = r->vertices();
  EXPECT_EQ(v[1].mPos[0], 4.0f);
  // Texture coordinates become fixed point at 4096 to the unit: 0.5 gives 2048 and -0.5 gives
  // -2048.
  EXPECT_EQ(v[0].mUV[0], 2048);
  EXPECT_EQ(v[1].mUV[0], 4096);
  EXPECT_EQ(v[2].mUV[1], -2048);
  for (int i = 0; i < 3; ++i) {
    const u8 colour[4] = {0x10, 0x20, 0x30, 0x40};
    EXPECT_EQ(std::memcmp(v[i].mColour, colour, 4), 0);
    EXPECT_EQ(v[i].mUV[2], 22);
    EXPECT_EQ(v[i].mUV[3], 0x1234);
    // Components become bytes, -1 to 0, 0 to 128 and 1 to 255. The fourth byte carries other data:
    // the vertex's own 7 after the normal, the call's 11 after the tangent.
    const u8 normal[4] = {0, 128, 255, 7}, tangent[4] = {255, 0, 128, 11};
    EXPECT_EQ(std::memcmp(v[i].mTex1, normal, 4), 0);
    EXPECT_EQ(std::memcmp(v[i].mTex2, tangent, 4), 0);
  }
}

// World writers ask for the first vertex's depth with 0x8000; the camera
// looks down -z with a depth scale of 1.
TEST_F(PrimRecord, WorldDepthRequestTakesTheFirstVertexDepth) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  // The fraction is cut off, so 100.5 gives 100, and a point behind the camera gives -1. Past
  // 32765 the key goes straight to 32766: 32765.5 is not cut to 32765, so the limit applies before
  // the fraction is dropped.
  struct Case {
    f32 mZ;
    s32 mKey;
  } cases[] = {{-100.5f, 100}, {5.0f, -1}, {-32765.0f, 32765}, {-32765.5f, 32766}, {-50000.0f, 32766}};
  for (const Case& k : cases) {
    const f32 p[3] = {3, 4, k.mZ};
    EXPECT_EQ(c->depthKeyOf(0x8000, p), k.mKey) << k.mZ;
  }
  EXPECT_EQ(c->mViewZ, ZeVector4(0, 0, -1, 0));
}

TEST_F(PrimRecord, RegisteredSetsAreSharedAndTheTableEndsAt1023) {
  std::vector<std::unique_ptr<rTexture>> textures;
  for (int i = 0; i < 11; ++i) textures.push_back(std::make_unique<rTexture>());
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(c->mTextureSetNo, 1u);  // the empty set
  const u32 first = mpPrim->registerTextureSet(textures[0].get(), textures[1].get(), nullptr);
  EXPECT_EQ(mpPrim->registerTextureSet(textures[0].get(), textures[1].get(), nullptr), first);
  EXPECT_EQ(mpPrim->getTextureSet(first).mpNormal, textures[1].get());
  u32 last = first, highest = first;
  // The base 11 digits of n pick the three textures, so no set comes twice, and the 1331 of them
  // are more than the table takes.
  for (u32 n = 0; last != 0 && n < 1331; ++n) {
    last = mpPrim->registerTextureSet(textures[n % 11].get(), textures[(n / 11) % 11].get(), textures[n / 121].get());
    highest = std::max(highest, last);
  }
  // 0 means there was no room. A set already in the full table is still found, as the repeat of
  // the first one shows.
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(highest, 1023u);
  EXPECT_EQ(mpPrim->registerTextureSet(textures[0].get(), textures[1].get(), nullptr), first);
  // A new frame empties the table. No begin() follows, so the empty set is not entered first and
  // the new set gets number 1.
  mpPrim->beginFrame();
  EXPECT_EQ(mpPrim->registerTextureSet(textures[2].get(), nullptr, nullptr), 1u);
}

TEST_F(PrimRecord, StateSetIsCopiedOnlyForItsFourFlags) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  const ZeVector4 clamp(0, 0, 1, 1);
  c->mState.mpUVClamp = &clamp;
  for (u32 flags : {0x0u, 0x1u, 0x40u, 0x100u, 0x20u, 0x80u, 0x10000u, 0x80000u, 0x80081u}) {
    sPrim::Param p = sPrim::DefaultParam;
    p.mWord1 = flags;
    const sPrim::StateSet* copy = c->pushTextureState(p);
    const bool wanted = flags & (0x20 | 0x80 | 0x10000 | 0x80000);
    ASSERT_EQ(copy != nullptr, wanted) << flags;
    if (copy) {
      EXPECT_NE(copy, &c->mState);
      // The copy holds the same pointer, not a second vector, so the vector has to live as long as
      // the copy is in use.
      EXPECT_EQ(copy->mpUVClamp, &clamp);
    }
  }
}

TEST_F(PrimRecord, NothingPastThreeQuartersOfTheArena) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(c->mArenaLimit, kArenaBytes / 4 * 3);
  while (trans()->getUsed() <= c->mArenaLimit) ASSERT_NE(trans()->allocRecord(4096, 16), nullptr);
  // The loop has just taken the used size past the limit with every allocation succeeding, so it
  // is the limit and not a full arena that drops this rectangle.
  c->drawRect(0, 0, 1, 1, 0, 0, sPrim::DefaultParam, 0, 0);
  EXPECT_EQ(c->mItemNum, 0u);
}

// A full slice drops the primitive and counts it; a writer asking for no
// vertices records nothing.
TEST_F(PrimRecord, FullSliceAndEmptyPrimitivesRecordNothing) {
  beginFrame(1, 4);
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(c->mCapacity, 4u);
  for (int i = 0; i < 6; ++i) c->drawRect(0, 0, 1, 1, 0, 0, sPrim::DefaultParam, 0, 0);
  EXPECT_EQ(c->mItemNum, 4u);
  EXPECT_EQ(c->mFullDropped, 2u);
  beginFrame(1, 4);
  c = mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(c->recordPrimitive(sPrim::DefaultParam, sPrim::kTypeLine, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(c->mItemNum, 0u);
}

TEST_F(PrimRecord, SubSceneViewIsCapturedOncePerFlush) {
  beginFrame();
  mpPrim->begin(trans(), 8, nullptr);
  // No sub-scene was set, so begin() used number 31. The reference is to the slot itself and shows
  // its later changes.
  const sPrim::SubSceneView& v = mpPrim->getSubSceneView(31);
  ASSERT_TRUE(v.mCaptured.load());
  EXPECT_EQ(v.mRect[2], 1280);
  const s32 other[4] = {0, 0, 640, 360};
  trans()->setViewProjection(ZeMatrix::identity(), trans()->mpState->mProj, other);
  mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(v.mRect[2], 1280);  // the first capture stands
  // The flush clears the mark, so the next begin() captures again and picks up the 640 set above.
  flush();
  EXPECT_FALSE(v.mCaptured.load());
  mpPrim->begin(trans(), 8, nullptr);
  EXPECT_EQ(v.mRect[2], 640);
}

TEST_F(PrimRecord, VirtualScreenLayouts) {
  // Layout 1 scales 1920 to 1280 in integers: 640 gives 426. Layout 2 fits the height: 1440 * 720
  // / 1080 = 960, which leaves (1280 - 960) / 2 = 160 on the left. Layout 3 fits the width: 1080 *
  // 1280 / 1440 = 960, 240 too high, so the top lies at -120. Layout 7 leaves the point alone, as
  // 0 does.
  struct Case {
    u32 mLayout;
    sApp::Size mScreen;
    s32 mIn[2];
    s32 mOut[2];
  } cases[] = {
      {0, {1920, 1080}, {960, 540}, {960, 540}},
      {1, {1920, 1080}, {960, 540}, {640, 360}},
      {1, {1920, 1080}, {640, 360}, {426, 240}},
      {2, {1440, 1080}, {720, 540}, {640, 360}},
      {2, {1440, 1080}, {0, 0}, {160, 0}},
      {3, {1440, 1080}, {720, 540}, {640, 360}},
      {3, {1440, 1080}, {0, 0}, {0, -120}},
      {7, {1920, 1080}, {5, 6}, {5, 6}},
  };
  for (const Case& k : cases) {
    mpRender->mScreenSize = k.mScreen;
    mpPrim->mScreenLayout = k.mLayout;
    s32 out[2];
    mpPrim->toVirtualScreen(out, k.mIn);
    // Layouts 2 and 3 work in floats and truncate: a last-bit rounding may cost one.
    const s32 slack = k.mLayout == 2 || k.mLayout == 3 ? 1 : 0;
    EXPECT_NEAR(out[0], k.mOut[0], slack) << k.mLayout << " " << k.mIn[0];
    EXPECT_NEAR(out[1], k.mOut[1], slack) << k.mLayout << " " << k.mIn[1];
  }
  mpRender->mScreenSize = {1920, 1080};
  const s32 in[4] = {960, 540, 300, 150};
  s32 out[4];
  mpPrim->mScreenLayout = 3;
  mpPrim->rectToVirtualScreen(out, in);
  const s32 stretched[4] = {640, 360, 200, 100};
  EXPECT_EQ(std::memcmp(out, stretched, sizeof(out)), 0);
  mpPrim->mScreenLayout = 0;
  mpPrim->rectToVirtualScreen(out, in);
  EXPECT_EQ(std::memcmp(out, in, sizeof(out)), 0);
}

TEST_F(PrimRecord, EffectQualityItemIsTheVolumeSwitch) {
  // The fixture's sPrim gives way to one constructed while this sApp exists, so that the item can
  // be found there and its text reaches mVolumeEnable.
  delete mpPrim;
  sApp* app = new sApp(0);
  mpPrim = new sPrim;
  const s32 index = app->findItem("EffectQuality", sApp::kGroupGraphics);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(app->getItem(u32(index))->setText("LOW"));
  EXPECT_EQ(mpPrim->mVolumeEnable, 0u);
  EXPECT_TRUE(app->getItem(u32(index))->setText("HIGH"));
  EXPECT_EQ(mpPrim->mVolumeEnable, 1u);
  // The sPrim goes before the sApp it was built under, and the pointer is cleared so that a later
  // delete of it does nothing.
  delete mpPrim;
  mpPrim = nullptr;
  delete app;
}
