// The flush: sorting and merging, batches and their splits, the vertices and
// indices each primitive type writes, the state words and variation digits of
// a batch, its phase and order, and what the flush refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/memory/ZeAllocator.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightCallRecorder.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace {

// A primitive of `type` with `verts` vertices at x = 1, 2, ... and opaque white.
sPrim::Record* primAdd(sPrim::Context* c, u32 type, u32 count, u32 verts, s32 depth, u32 flags = 0,
                       u32 word0 = sPrim::DefaultParam.mWord0) {
  sPrim::Record* r = c->recordPrimitive(sPrim::Param{word0, flags}, type, 0, count, verts, depth);
  if (!r) return nullptr;
  for (u32 i = 0; i < verts; ++i) {
    r->vertices()[i].mPos[0] = f32(i + 1);
    for (u8& b : r->vertices()[i].mColour) b = 0xFF;
  }
  return r;
}

u32 primVariation(const cTrans* t) { return (t->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift; }

// A heap that has nothing to give.
class primEmptyHeap final : public ZeAllocator {
public:
  primEmptyHeap() : ZeAllocator("PrimEmpty", 0) {}
  void* alloc(u32, u32) override { return nullptr; }
  void free(void*) override {}
  u32 getSize(void*) override { return 0; }
};

}  // namespace

using PrimFlush = PrimFixture;

TEST(PrimSort, DescendingStableAndHigherListFirst) {
  int a, b, cc, d;
  sPrim::Item items[4] = {{5, &a}, {3, &b}, {5, &cc}, {3, &d}}, scratch[4];
  sPrim::sortItems(items, scratch, 4);
  const void* order[4] = {&a, &cc, &b, &d};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i].mpRecord, order[i]) << i;

  std::mt19937 random(20261217);
  std::vector<sPrim::Item> many(1000), spare(1000);
  for (u32 i = 0; i < many.size(); ++i) {
    const u32 key = random() % 64;  // few keys: many ties
    many[i] = sPrim::Item{key, reinterpret_cast<void*>(std::uintptr_t(i + 1))};
  }
  std::vector<sPrim::Item> expected = many;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const sPrim::Item& x, const sPrim::Item& y) { return x.mKey > y.mKey; });
  sPrim::sortItems(many.data(), spare.data(), u32(many.size()));
  for (u32 i = 0; i < many.size(); ++i) ASSERT_EQ(many[i].mpRecord, expected[i].mpRecord) << i;

  // Keys that differ in every byte, with ties, and a list whose keys share
  // all but their top byte.
  for (const u32 sharedLow : {0u, 0x00ABCDEFu}) {
    for (u32 i = 0; i < many.size(); ++i) {
      const u32 top = random() % 4, middle = random() % 8, low = random() % 3;
      const u32 key = sharedLow ? top << 30 | sharedLow : top << 30 | middle << 14 | low;
      many[i] = sPrim::Item{key, reinterpret_cast<void*>(std::uintptr_t(i + 1))};
    }
    expected = many;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const sPrim::Item& x, const sPrim::Item& y) { return x.mKey > y.mKey; });
    sPrim::sortItems(many.data(), spare.data(), u32(many.size()));
    for (u32 i = 0; i < many.size(); ++i)
      ASSERT_EQ(many[i].mpRecord, expected[i].mpRecord) << sharedLow << " " << i;
  }

  sPrim::Item low[2] = {{9, &a}, {1, &b}}, high[1] = {{9, &cc}}, out[3];
  sPrim::Item* lists[2] = {low, high};
  const u32 counts[2] = {2, 1};
  ASSERT_EQ(sPrim::mergeLists(out, 3, lists, counts, 2), 3u);
  EXPECT_EQ(out[0].mpRecord, &cc);
  EXPECT_EQ(out[1].mpRecord, &a);
  EXPECT_EQ(out[2].mpRecord, &b);
  EXPECT_EQ(sPrim::mergeLists(out, 2, lists, counts, 2), 2u);

  // Eight sorted lists with runs and ties: the merge equals one stable sort
  // of the lists laid end to end from the highest list down.
  std::vector<sPrim::Item> eight[8];
  for (u32 l = 0; l < 8; ++l) {
    const u32 size = random() % 300;
    for (u32 i = 0; i < size; ++i) {
      const u32 key = random() % 40;
      eight[l].push_back(sPrim::Item{key, reinterpret_cast<void*>(std::uintptr_t(l << 16 | i))});
    }
    std::stable_sort(eight[l].begin(), eight[l].end(),
                     [](const sPrim::Item& x, const sPrim::Item& y) { return x.mKey > y.mKey; });
  }
  std::vector<sPrim::Item> joined;
  for (s32 l = 7; l >= 0; --l) joined.insert(joined.end(), eight[l].begin(), eight[l].end());
  std::stable_sort(joined.begin(), joined.end(),
                   [](const sPrim::Item& x, const sPrim::Item& y) { return x.mKey > y.mKey; });
  sPrim::Item* eightLists[8];
  u32 eightCounts[8];
  for (u32 l = 0; l < 8; ++l) eightLists[l] = eight[l].data(), eightCounts[l] = u32(eight[l].size());
  std::vector<sPrim::Item> merged(joined.size() + 1);
  ASSERT_EQ(sPrim::mergeLists(merged.data(), u32(merged.size()), eightLists, eightCounts, 8), u32(joined.size()));
  for (u32 i = 0; i < joined.size(); ++i) ASSERT_EQ(merged[i].mpRecord, joined[i].mpRecord) << i;
}

TEST_F(PrimFlush, PolylinesRepeatTheirEndsTransparent) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  primAdd(c, sPrim::kTypeLine, 2, 2, 10);
  sPrim::Record* q = primAdd(c, sPrim::kTypeLine, 2, 2, 10);
  q->vertices()[0].mPos[0] = 10;
  q->vertices()[1].mPos[0] = 20;
  flush();
  const auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->mTopologyCount, cTransTopologyCount(gpu::kTopologyLineStrip, 8));
  const sPrim::Vertex* v = vertexAt(d[0]);
  const f32 xs[8] = {1, 1, 2, 2, 10, 10, 20, 20};
  const bool clear[8] = {true, false, false, true, true, false, false, true};
  const u16* idx = indicesOf(d[0]);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(v[i].mPos[0], xs[i]) << i;
    EXPECT_EQ(v[i].mColour[3], clear[i] ? 0 : 0xFF) << i;
    EXPECT_EQ(idx[i], i);
  }
  EXPECT_EQ(mpPrim->mPrimNum, 2u);
}

// Two items of a flush on one thread go to its last job, so they share a batch.
TEST_F(PrimFlush, QuadsAndStripsIndexTheirVertices) {
  struct Case {
    u32 mType;
    u32 mCount;
    std::vector<u16> mIndices;
  } cases[] = {{sPrim::kTypeQuad, 1, {0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7}},
               {sPrim::kTypeStrip, 3, {0, 0, 1, 2, 2, 3, 3, 4, 5, 5}}};
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
    const u32 verts = k.mType == sPrim::kTypeQuad ? 4 * k.mCount : k.mCount;
    primAdd(c, k.mType, k.mCount, verts, 10);
    primAdd(c, k.mType, k.mCount, verts, 10);
    flush();
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleStrip, u32(k.mIndices.size())));
    const u16* idx = indicesOf(d[0]);
    for (u32 i = 0; i < k.mIndices.size(); ++i) EXPECT_EQ(idx[i], k.mIndices[i]) << k.mType << ":" << i;
  }
}

// The size test adds the record's count (1 per quad), so 166 quads fill a
// draw: 6 x 166 + 1 passes 992. The three jobs take 166, 166 and 168 quads.
TEST_F(PrimFlush, UniformQuadsBatch166ToADraw) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  for (int i = 0; i < 500; ++i) c->drawRect(f32(i), 0, 1, 1, 0, 0xFFFFFFFF, sPrim::DefaultParam, 0, 0);
  flush();
  const auto d = draws();
  ASSERT_EQ(d.size(), 4u);
  const u32 quads[4] = {166, 166, 166, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i]->mTopologyCount >> 8, 6 * quads[i]) << i;
  EXPECT_EQ(mpPrim->mDrawSplitNum, 1u);
  EXPECT_EQ(mpPrim->mPrimNum, 500u);
}

TEST_F(PrimFlush, DepthBucketAndStateSetSplitsAreCounted) {
  tLightCallRecorder light;
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 64);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 63);
  flush();
  EXPECT_EQ(mpPrim->mDepthSplitNum, 1u);
  EXPECT_EQ(mpPrim->mStateChangeNum, 0u);
  EXPECT_EQ(draws().size(), 2u);

  beginFrame();
  c = mpPrim->begin(trans(), 13, nullptr);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
  const sPrim::LightPoint point = {{1, 2, 3}, 0x5};
  c->mState.mpLight = &point;
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10, sPrim::kFlagLighting);
  flush();
  EXPECT_EQ(mpPrim->mDepthSplitNum, 0u);
  EXPECT_EQ(mpPrim->mStateChangeNum, 2u);  // one change, counted twice
  EXPECT_EQ(draws().size(), 2u);
  const tLightCallRecorder::Call calls = light.pointCalls();
  EXPECT_EQ(calls.mCount, 1u);
  EXPECT_EQ(calls.mFlags, 2u);
  EXPECT_EQ(calls.mGroupMask, 0x5u);
  EXPECT_EQ(calls.mPosition, ZeVector3(1, 2, 3));
  EXPECT_EQ(light.sphereCalls().mCount + light.boxCalls().mCount, 0u);
}

// Seven batches over three jobs of 2, 2 and 3 items: each draw's order ends
// in its job's index.
TEST_F(PrimFlush, ThreeJobsPerThreadTagTheirOrders) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  for (s32 i = 0; i < 7; ++i) primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 64 * i);
  flush();
  const auto keys = drawKeys();
  ASSERT_EQ(keys.size(), 7u);
  const u32 tags[7] = {0, 0, 1, 1, 2, 2, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(keys[i] & 0xFF, tags[i]) << i;
  EXPECT_EQ(mpPrim->mMergedNum, 7u);
}

TEST_F(PrimFlush, BatchStateWords) {
  struct Case {
    u32 mPhase;
    u32 mFlags;
    u32 mDepthWord;
  } cases[] = {
      {8, 0, 0x07C802A5},
      {13, 0, 0x05C802A5},
      {13, sPrim::kFlagAlphaWrite, 0x07C802A5},
      {8, sPrim::kFlagNoDepthTest | sPrim::kFlagDepthWrite | sPrim::kFlagCullFront, 0x07D002A6},
  };
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), k.mPhase, nullptr);
    primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10, k.mFlags);
    flush();
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->mBlendWord, 0x06250625u);
    EXPECT_EQ(d[0]->mDepthWord, k.mDepthWord) << k.mPhase << " " << k.mFlags;
    // The job leaves the context on the main sub-scene.
    EXPECT_EQ((trans()->mpState->mKey >> cTrans::kKeySubSceneShift) & 31, 31u);
  }
}

// Depth key 100 with the reduction distance 2000: phase 9, unless 0x2 keeps
// it in 8; 0x1 moves it to 10 with the halved order. A lone item falls to
// the last of the three jobs: tag 2.
TEST_F(PrimFlush, PhaseAndOrderOfABatch) {
  struct Case {
    u32 mFlags;
    u32 mPhase;
    u32 mOrder;
  } cases[] = {{0, 9, 3995u << 8}, {sPrim::kFlagNoReduction, 8, 3995u << 8}, {sPrim::kFlagMode3, 10, (3995u >> 1) << 8},
               {sPrim::kFlagMode9, 10, (3995u >> 1) << 8}};
  for (const Case& k : cases) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
    primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 100, k.mFlags);
    flush();
    const auto keys = drawKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ((keys[0] >> 20) & 15, k.mPhase) << k.mFlags;
    EXPECT_EQ(keys[0] & 0xFFFFF, k.mOrder | 2) << k.mFlags;
  }
}

// Fog digit (digit 6, weight 480) and shader mode (digit 5, weight 48).
TEST_F(PrimFlush, FogAndModeDigitsOfTheVariation) {
  cTrans::Texture* sceneDepth = mpRender->mpScreenZTexture;
  ASSERT_NE(sceneDepth, nullptr);
  struct Case {
    u32 mType;
    s32 mDepth;
    u32 mWord0;
    u32 mFlags;
    bool mOverwrite, mEnable, mSceneDepth;
    u32 mFog, mMode;
  } cases[] = {
      {sPrim::kTypeLine, 200, 0x5400, 0, false, false, true, 1, 0},
      {sPrim::kTypeLine, 50, 0x5400, 0, false, false, true, 0, 0},       // nearer than the fog start
      {sPrim::kTypeLine, 200, 0x1400, 0, false, false, true, 2, 0},      // another blend
      {sPrim::kTypeScreenQuad, 200, 0x5400, 0, false, false, true, 0, 0},
      {sPrim::kTypeLine, 200, 0x5400, 0, true, false, true, 0, 0},
      {sPrim::kTypeLine, 50, 0x5400, 0, true, true, true, 1, 0},
      {sPrim::kTypeLine, 200, 0x5400, sPrim::kFlagVolume, false, false, true, 1, 2},
      {sPrim::kTypeLine, 200, 0x5400, sPrim::kFlagVolume, false, false, false, 1, 0},
      {sPrim::kTypeLine, 200, 0x5400, sPrim::kFlagVolume | sPrim::kFlagMode4, false, false, true, 1, 4},
      {sPrim::kTypeLine, 200, 0x5400, sPrim::kFlagUVClamp | sPrim::kFlagParallax, false, false, true, 1, 7},
  };
  for (const Case& k : cases) {
    mpPrim->mOverwriteFog = k.mOverwrite;
    mpPrim->mEnableFog = k.mEnable;
    beginFrame();
    trans()->mpState->mpRefDepthTexture = k.mSceneDepth ? sceneDepth : nullptr;
    const f32 fog[4] = {100, 0, 0, 0};
    trans()->setVector(gQdFogFactor, fog);
    sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
    const ZeVector4 clamp(0, 0, 1, 1);
    c->mState.mpUVClamp = &clamp;
    primAdd(c, k.mType, 2, 2, k.mDepth, k.mFlags, k.mWord0);
    flush();
    const u32 v = primVariation(trans());
    EXPECT_EQ(v / 480 % 3, k.mFog) << k.mType << " " << k.mDepth << " " << k.mFlags;
    EXPECT_EQ(v / 48 % 10, k.mMode) << k.mFlags;
    EXPECT_EQ(v / 24 % 2, 1u);
    EXPECT_EQ(v % 2, (k.mType >> 3) & 1);
  }
}

TEST_F(PrimFlush, TransOffLeavesTheContextsAlone) {
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 8, nullptr);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
  const u32 tags = trans()->getTagNum();
  const u32 key = trans()->mpState->mKey;
  mpPrim->mTrans = false;
  flush();
  EXPECT_EQ(trans()->getTagNum(), tags);
  EXPECT_EQ(trans()->mpState->mKey, key);
  EXPECT_EQ(mpPrim->mPrimNum, 0u);
}

// The merged buffer holds the frame's items of every flush: what does not
// fit is dropped and counted.
TEST_F(PrimFlush, MergedBufferRoomIsChecked) {
  beginFrame(1, 8);
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  for (int i = 0; i < 6; ++i) primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
  flush();
  EXPECT_EQ(mpPrim->mMergedNum, 6u);
  c = mpPrim->begin(trans(), 13, nullptr);
  for (int i = 0; i < 6; ++i) primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
  flush();
  EXPECT_EQ(mpPrim->mMergedNum, 8u);
  EXPECT_EQ(mpPrim->mPrimNum, 2u);
  EXPECT_EQ(mpPrim->getMergeDropped(), 4u);
}

TEST_F(PrimFlush, NoScratchMemoryDrawsNothing) {
  primEmptyHeap empty;
  mpPrim->setScratchAllocator(&empty);
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
  primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 20);
  flush();
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(mpPrim->getScratchFailures(), 1u);
  EXPECT_EQ(c->mItemNum, 0u);  // not left to a later flush
  mpPrim->setScratchAllocator(nullptr);
  flush();
  EXPECT_TRUE(draws().empty());
}

// A textured batch binds its base texture and counts as a batch with a
// texture set; the base kind digit follows the texture's encoding.
TEST_F(PrimFlush, TextureSetBindsItsBaseTexture) {
  rTexture base;
  cTrans::Texture element;
  base.mpTexture = &element;
  base.mInvWidth = 1.0f / 64;
  base.mInvHeight = 1.0f / 32;
  beginFrame();
  sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
  c->mTextureSetNo = mpPrim->registerTextureSet(&base, nullptr, nullptr);
  const f32 rect[4] = {0, 0, 8, 8};
  const u16 uv[4] = {0, 0, 8, 8};
  // The first batch ends at the depth split (counted); the job's last batch
  // ends uncounted.
  c->drawRectUV(rect, 0, 0, uv, 0xFFFFFFFF, sPrim::DefaultParam, 64, 0);
  c->drawRectUV(rect, 0, 0, uv, 0xFFFFFFFF, sPrim::DefaultParam, 5, 0);
  flush();
  EXPECT_EQ(mpPrim->mTextureChangeNum, 1u);
  EXPECT_EQ(primVariation(trans()) / 2 % 3, 1u);
  const f32* inv = trans()->getParam(mpPrim->mParamId[sPrim::kInvTextureSize]).asFloats();
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv[0], 1.0f / 64);
  EXPECT_EQ(inv[1], 1.0f / 32);
  base.mpTexture = nullptr;
}

// The main sub-scene maps the virtual screen onto the renderer's screen.
TEST_F(PrimFlush, ViewportScaleOfTheVirtualScreen) {
  struct Case {
    u32 mLayout;
    sApp::Size mScreen;
    f32 mScale[4];  // sx, sy, ox, oy before the division by the viewport size
  } cases[] = {{0, {1920, 1080}, {1, 1, 0, 0}},
               {1, {1920, 1080}, {1.5f, 1.5f, 0, 0}},
               {2, {1440, 1080}, {1.5f, 1.5f, -0.333333f, 0}},
               {3, {1440, 1080}, {1.125f, 1.125f, 0, -0.25f}}};
  for (const Case& k : cases) {
    mpRender->mScreenSize = k.mScreen;
    mpPrim->mScreenLayout = k.mLayout;
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), 13, nullptr);
    primAdd(c, sPrim::kTypeScreenQuad, 1, 4, 10);
    flush();
    const f32* v = trans()->getParam(mpPrim->mParamId[sPrim::kInvViewportSize]).asFloats();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[0], k.mScale[0] / 1280, 1e-6f) << k.mLayout;
    EXPECT_NEAR(v[1], -k.mScale[1] / 720, 1e-6f) << k.mLayout;
    EXPECT_NEAR(v[2], k.mScale[2], 1e-5f) << k.mLayout;
    EXPECT_NEAR(v[3], k.mScale[3], 1e-5f) << k.mLayout;
    const f32* viewZ = trans()->getParam(mpPrim->mParamId[sPrim::kViewZ]).asFloats();
    ASSERT_NE(viewZ, nullptr);
    EXPECT_EQ(viewZ[2], -1.0f);
  }
}
