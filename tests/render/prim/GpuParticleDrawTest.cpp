// The GPU particle batches over the null device: reservation and the
// frame's re-lay of the runs, one map a frame and the bytes the frame
// wrote, the point draw's key, blend, stream and parameters, and the
// emulated path's sprites against the sprite writer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "effect/system/sGpuParticle.h"
#include "platform/gpu/NullDevice.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransElement.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace {

using Batch = sGpuParticle::Batch;

// Exercises the particle system against the null device and reads back what it leaves in its
// batches, in the draw context of slot 0 and in the mapped vertex buffer. A test creates batches
// first, then opens the system's frame, because beginFrame() is what hands out runs and opens them
// for one writer. Views are drawn inside that frame, and the particle total and the buffer bytes
// are read after endFrame(). The system is built by the first gpu() call, so a test makes that
// call before it uses paramFloat(), which reads the pointer directly.
class GpuParticleDraw : public PrimFixture {
protected:
  void SetUp() override {
    PrimFixture::SetUp();
    // Begins slot 0 only, which is why the helpers and tests record there.
    beginFrame();
    mTexture.mWidth = 256;
    mTexture.mHeight = 128;
  }
  void TearDown() override {
    // Goes before the base fixture is torn down, the reverse of the order in which they were
    // built.
    delete mpGpu;
    mpGpu = nullptr;
    PrimFixture::TearDown();
  }
  // The capacity counts only on the first call of a test. Later calls, such as the one in view(),
  // return the same system whatever they pass.
  sGpuParticle& gpu(u32 capacity = 8192) {
    if (!mpGpu) mpGpu = new sGpuParticle(capacity);
    return *mpGpu;
  }
  std::vector<const cTransDraw*> pointDraws(u32 slot = 0) const {
    std::vector<const cTransDraw*> out;
    const cTrans* t = mSlots[slot].mpTrans;
    for (u32 k = 0; k < t->getTagNum(); ++k) {
      const auto* h = static_cast<const cTrans::DrawHeader*>(t->getTags()[k].mpRecord);
      // The code in the header decides the cast, so indexed draws and other records are skipped
      // instead of being read as point draws.
      if (h->mCode == CMD_DRAW) out.push_back(static_cast<const cTransDraw*>(h));
    }
    return out;
  }
  // Reads the last tag whatever its command, so it needs a recorded tag and belongs directly after
  // the draw it is meant to describe.
  u32 lastKey(u32 slot = 0) const {
    const cTrans* t = mSlots[slot].mpTrans;
    return t->getTags()[t->getTagNum() - 1].mKey;
  }
  // A view record of `batch` in slot 0 with the texture and a 4 x 2 grid of
  // 32-texel cells from (16, 8).
  sGpuParticle::ViewRecord* view(Batch* batch, u32 group = 8, bool textured = true) {
    sGpuParticle::ViewRecord* v = gpu().getViewRecord(trans(), batch, group);
    if (textured) v->mpTexture = &mTexture;
    // Cell n starts at texel (16 + 32 * (n % 4), 8 + 32 * (n / 4)), so cell 5 starts at (48, 40).
    v->mU0 = 16, v->mV0 = 8, v->mCellSize = 32, v->mCellsPerRow = 4, v->mCellNum = 8;
    return v;
  }
  f32 paramFloat(u32 name, u32 i) const {
    const f32* v = mSlots[0].mpTrans->getParam(mpGpu->mParamId[name]).asFloats();
    // -1 marks a parameter without floats. No value expected in these tests equals it, so an unset
    // parameter fails the comparison.
    return v ? v[i] : -1.0f;
  }

  sGpuParticle* mpGpu = nullptr;
  rTexture mTexture;
};

// The refused request must leave the use at 4000: the 95 that follow then start at offset 4000 and
// bring it to 4095, one below the capacity.
TEST_F(GpuParticleDraw, BatchesReserveStrictlyBelowTheCapacity) {
  sGpuParticle& g = gpu(4096);
  ASSERT_NE(g.createBatch(4000), nullptr);
  EXPECT_EQ(g.createBatch(96), nullptr) << "4,096 is not below 4,096";
  Batch* last = g.createBatch(95);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mOffset, 4000u);
  EXPECT_EQ(g.mBatchParticleUse, 4095u);
  g.mActive = false;
  // A batch of 0 would still fit at 4095, so the refusal comes from the flag alone.
  EXPECT_EQ(g.createBatch(0), nullptr) << "inactive";
  g.beginFrame();
  EXPECT_NE(last->mpRecords, nullptr) << "old batches keep their runs";
  g.endFrame();
}

TEST_F(GpuParticleDraw, ReLayGivesRunsInCreationOrderAndDropsTheDead) {
  sGpuParticle& g = gpu(8192);
  Batch* b[3] = {g.createBatch(1000), g.createBatch(2000), g.createBatch(1500)};
  ASSERT_TRUE(b[0] && b[1] && b[2]);
  // The counter runs over the whole device, so only the difference from here on is checked.
  const u64 mapsBefore = mpControl->totalCounters().get(gpu::NullCount::kMaps);
  g.beginFrame();
  ASSERT_TRUE(g.isMapped());
  // Shrunk while mapped: the third no longer fits behind the first two.
  ASSERT_TRUE(g.setCapacity(4096));
  ASSERT_TRUE(g.isMapped()) << "the new first buffer is mapped";
  // A claim of 0 leaves the run open to one writer; 1 means it is already taken. A batch without a
  // run is set to 1, so claimWrite() refuses it without a separate test.
  struct Expect {
    u32 offset;
    bool run;
    u32 claim;
  };
  auto check = [&](const char* when, std::vector<std::pair<Batch*, Expect>> cases) {
    for (auto& [batch, e] : cases) {
      EXPECT_EQ(batch->mOffset, e.offset) << when;
      EXPECT_EQ(batch->mpRecords != nullptr, e.run) << when;
      EXPECT_EQ(batch->mClaim.load(), e.claim) << when;
      if (e.run) {
        const auto* base = static_cast<const GpuParticleRecord*>(g.getRing().mpMapped);
        EXPECT_EQ(batch->mpRecords, base + e.offset) << when;
      }
    }
  };
  // 1000 + 2000 = 3000 fits in 4096, but 1500 more would make 4500. The third batch stays in the
  // list with offset 0 and no run.
  check("shrunk", {{b[0], {0, true, 0}}, {b[1], {1000, true, 0}}, {b[2], {0, false, 1}}});
  // Stands in for a draw: endFrame() adds the view counts up into mParticleCount, and beginFrame()
  // clears them.
  b[0]->mViewCount[3] = 7;
  g.endFrame();
  EXPECT_EQ(g.mParticleCount, 7u);
  // Flag 1 marks the batch dead. The next beginFrame() takes it off the list, so b[0] is not
  // touched after that. The other two close up to offsets 0 and 2000, and the third has its run
  // again because 3500 fits.
  b[0]->mFlags = 1;
  g.beginFrame();
  check("first dead", {{b[1], {0, true, 0}}, {b[2], {2000, true, 0}}});
  EXPECT_EQ(g.getFirstBatch(), b[1]);
  EXPECT_EQ(g.mBatchParticleUse, 3500u);
  EXPECT_EQ(b[1]->mViewCount[3], 0u) << "counts cleared";
  g.endFrame();
  EXPECT_EQ(mpControl->totalCounters().get(gpu::NullCount::kMaps) - mapsBefore, 3u)
      << "one map a frame and one for the new ring";
  EXPECT_EQ(g.mMapCount, 3u);
  EXPECT_FALSE(g.isMapped());
  // Not mapped: nobody writes.
  g.createBatch(10);
  for (Batch* p = g.getFirstBatch(); p; p = p->mpNext) EXPECT_FALSE(p->claimWrite());
}

TEST_F(GpuParticleDraw, AFailedMapOrRingRefusesWrites) {
  sGpuParticle& g = gpu(1024);
  Batch* b = g.createBatch(10);
  // Armed after the ring and the batch exist, so the one failure hits the map that beginFrame()
  // makes.
  mpControl->failNext(gpu::NullFault::kMap, 1, gpu::kErrNotImplemented);
  g.beginFrame();
  EXPECT_FALSE(g.isMapped());
  EXPECT_EQ(b->mpRecords, nullptr);
  EXPECT_FALSE(b->claimWrite());
  g.endFrame();
  // At 32 bytes a record this asks for about 128 GiB. The failure leaves the system without a
  // ring, not with the old one of 1024.
  EXPECT_FALSE(g.setCapacity(0xFFFFFFFFu)) << "a ring past 4 GiB";
  EXPECT_EQ(g.mBatchParticleNum, 0u);
  EXPECT_EQ(g.createBatch(1), nullptr) << "no ring refuses every batch";
}

TEST_F(GpuParticleDraw, TheFrameWritesStraightIntoTheMappedBuffer) {
  sGpuParticle& g = gpu(64);
  // Pushes the batch under test to offset 2, so its slot 1 is record 3 of the buffer, at byte 96.
  // A write that ignored the batch offset would miss it.
  g.createBatch(2);
  Batch* b = g.createBatch(2);
  g.beginFrame();
  ASSERT_TRUE(b->claimWrite());
  EXPECT_FALSE(b->claimWrite()) << "one writer a frame";
  GpuParticleRecord& r = b->mpRecords[1];
  // The numbers show the byte order in the buffer: 384 is 0x0180 and lands as 80 01, 512 lands as
  // 00 02, and -32767 is 0x8001 and lands as 01 80.
  r = {{1.0f, -2.0f, 0.5f}, 0x44332211u, 384, 0, 0xFE, 512, 0, {-32767, -32767}, 0};
  g.endFrame();
  // The record of the second batch's second slot, by hand.
  const u8 expect[32] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F,
                         0x11, 0x22, 0x33, 0x44, 0x80, 0x01, 0x00, 0xFE, 0x00, 0x02, 0x00, 0x00,
                         0x01, 0x80, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00};
  const std::vector<u8> bytes = read(g.getFirstBuffer()->mpVertexBuffer);
  ASSERT_EQ(bytes.size(), 64u * 32);
  EXPECT_EQ(std::memcmp(bytes.data() + 3 * 32, expect, 32), 0);
}

// The depth bits hold 4095 minus the key, stopped at 0: key 100 gives 3995 and key 7000 gives 0. A
// negative key or a count of 0 draws and counts nothing, yet drawBatch() still returns the count
// it was given. A factor or operation outside the table falls back to the blend word 0x02A20625
// and is counted as refused.
TEST_F(GpuParticleDraw, KeysPassesAndBlendWords) {
  sGpuParticle& g = gpu();
  Batch* b = g.createBatch(16);
  g.beginFrame();
  struct Case {
    const char* name;
    u32 count;
    s32 key;
    u32 drawWord;
    bool reduction;
    bool draws;
    u32 depthBits;  // sort key bits 8-19
    u32 phase;
    u32 blend;
  } cases[] = {
      {"count 0", 0, 10, 0x1400, false, false, 0, 0, 0},
      {"key -3", 5, -3, 0x1400, false, false, 0, 0, 0},
      {"source alpha, one, add", 5, 100, 0x1400, false, true, 3995, 8, 0x02A20225},
      {"source alpha, inverse, subtract", 5, 7000, 0x5420, false, true, 0, 8, 0x02A20645},
      {"forced reduction", 5, 0, 0x5400, true, true, 4095, 9, 0x02A20625},
      {"factor 11 is outside the table", 5, 0, 0x0B00, false, true, 4095, 8, 0x02A20625},
      {"operation 5 is outside the table", 5, 0, 0x54A0, false, true, 4095, 8, 0x02A20625},
  };
  u32 counted = 0, refused = 0;
  for (const Case& c : cases) {
    g.mForceReduction = c.reduction;
    sGpuParticle::ViewRecord* v = view(b);
    // The cases share one context and their draws pile up, so each is measured against the number
    // before it.
    const u32 draws = u32(pointDraws().size());
    const u32 words[2] = {c.drawWord, 0};
    EXPECT_EQ(g.drawBatch(v, c.count, words, c.key), c.count) << c.name;
    ASSERT_EQ(pointDraws().size(), draws + (c.draws ? 1u : 0u)) << c.name;
    if (c.draws) counted += c.count;
    // The reduction row reaches the same blend word through a valid draw word, so it must not
    // count as refused.
    if (c.blend == 0x02A20625 && !c.reduction) ++refused;
    EXPECT_EQ(b->mViewCount[0], counted) << c.name;
    if (!c.draws) continue;
    const cTransDraw* d = pointDraws().back();
    EXPECT_EQ((lastKey() >> 8) & 0xFFF, c.depthBits) << c.name;
    EXPECT_EQ((lastKey() >> cTrans::kKeyPhaseShift) & 15, c.phase) << c.name;
    // The low byte of the key is bits 6 to 13 of the batch's address.
    EXPECT_EQ(lastKey() & 0xFF, u32(reinterpret_cast<std::uintptr_t>(b) >> 6) & 0xFF) << c.name;
    EXPECT_EQ(d->mBlendWord, c.blend) << c.name;
    // Bit 28 is masked out on both sides and so is left unchecked.
    EXPECT_EQ(d->mDepthWord & ~(1u << 28), sGpuParticle::kDepthWord & ~(1u << 28)) << c.name;
  }
  EXPECT_EQ(g.mBlendRefused, refused);
  g.endFrame();
  EXPECT_EQ(g.mParticleCount, counted);
}

TEST_F(GpuParticleDraw, ThePointDrawReadsTheBatchRunWithItsParameters) {
  sGpuParticle& g = gpu();
  g.createBatch(100);
  Batch* b = g.createBatch(40);
  g.beginFrame();
  ASSERT_EQ(b->mOffset, 100u);
  const s32 half[4] = {0, 0, 640, 360};
  trans()->setViewport(half, 0.0f, 1.0f);
  // The viewport size parameter is expected to follow this rectangle: 1/640 and -1/360, with y
  // negated.
  trans()->mpState->mViewportRect[2] = 640, trans()->mpState->mViewportRect[3] = 360;
  sGpuParticle::ViewRecord* v = view(b);
  const u32 words[2] = {0x5400, 1u << 18 | 1u << 8};
  // Asks for 60 of a batch of 40, so the draw must stop at 40 and not run into records behind the
  // batch.
  g.drawBatch(v, 60, words, 10);
  ASSERT_EQ(pointDraws().size(), 1u);
  const cTransDraw* d = pointDraws()[0];
  EXPECT_EQ(d->mTopologyCount, cTransTopologyCount(gpu::kTopologyPointList, 40)) << "clamped to the capacity";
  const cTrans::StreamRecord::Stream& s0 = d->mpStream->mStream[0];
  EXPECT_EQ(s0.mpBuffer, g.getFirstBuffer()->mpVertexBuffer);
  // The stream offset is in bytes, 100 records of 32, while mReserved counts the records left
  // behind it, 8192 - 100.
  EXPECT_EQ(s0.mOffset, 100u * 32);
  EXPECT_EQ(s0.mStride, 32u);
  EXPECT_EQ(s0.mReserved, 8192u - 100);
  EXPECT_EQ(d->mpStream->mpVertexDecl, g.getVertexDecl());
  EXPECT_EQ(trans()->mTechnique, g.getTechnique());
  EXPECT_EQ((trans()->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 3u)
      << "texture + 2 x flag bit 18";
  EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kInvViewportSize, 0), 1.0f / 640);
  EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kInvViewportSize, 1), -1.0f / 360);
  const f32 pattern[4] = {16, 8, 32, 16};
  for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kPatternSize, i), pattern[i]) << i;
  EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kInvTextureSize, 0), 1.0f / 256);
  EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kInvTextureSize, 1), 1.0f / 128);
  EXPECT_EQ(trans()->getParam(g.mParamId[sGpuParticle::kPatternRowNum]).asU32(), 4u);
  EXPECT_EQ(trans()->getParam(g.mParamId[sGpuParticle::kPatternTotalNum]).asU32(), 8u);
  EXPECT_EQ(trans()->getParam(g.mParamId[sGpuParticle::kPrimDepthBlend]).asU32(), 1u);

  // The same draw again marks nothing; an untextured one of no cells reads
  // one cell of the whole grid.
  const u32 writes = g.mParamWrites;
  g.drawBatch(view(b), 5, words, 10);
  EXPECT_EQ(g.mParamWrites, writes);
  sGpuParticle::ViewRecord* plain = view(b, 8, false);
  // Zero cells must reach the shader as 1 row and 1 cell.
  plain->mCellsPerRow = plain->mCellNum = 0;
  g.drawBatch(plain, 5, words, 10);
  EXPECT_GT(g.mParamWrites, writes);
  EXPECT_EQ(trans()->getParam(g.mParamId[sGpuParticle::kPatternRowNum]).asU32(), 1u);
  EXPECT_EQ(trans()->getParam(g.mParamId[sGpuParticle::kPatternTotalNum]).asU32(), 1u);
  // view() still sets mU0 to 16, so the 0 comes from the missing texture.
  EXPECT_FLOAT_EQ(paramFloat(sGpuParticle::kPatternSize, 0), 0.0f);
  EXPECT_EQ((trans()->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 2u);
  g.endFrame();
}

// 600 + 300 fits the first capacity of 1024 but not 800, so the second batch exists without a run.
// Its view count still takes the full requests, 5000 + 5, not clamped to its 300.
TEST_F(GpuParticleDraw, ABatchWithoutItsRunCountsButDrawsNothing) {
  sGpuParticle& g = gpu(1024);
  g.createBatch(600);
  Batch* b = g.createBatch(300);
  ASSERT_TRUE(g.setCapacity(800));  // not mapped yet
  g.beginFrame();
  ASSERT_EQ(b->mpRecords, nullptr);
  const u32 words[2] = {0x5400, 0};
  EXPECT_EQ(g.drawBatch(view(b), 5000, words, 0), 5000u);
  EXPECT_TRUE(pointDraws().empty());
  g.mPrimEmulation = true;
  g.drawBatch(view(b), 5, words, 0);
  EXPECT_EQ(mpPrim->getContext(0)->mItemNum, 0u) << "no records walked";
  EXPECT_EQ(b->mViewCount[0], 5005u);
}

TEST_F(GpuParticleDraw, TheEmulatedPathWritesOneSpritePerRecord) {
  sGpuParticle& g = gpu();
  Batch* b = g.createBatch(4);
  g.beginFrame();
  ASSERT_TRUE(b->claimWrite());
  // Cells 1 and 13 of 8 (13 wraps to 5: column 1, row 1).
  b->mpRecords[0] = {{1, 2, -30}, 0x80FF4020u, 512, 0, 1, 1024, 0, {-32767, -32767}, 0};
  // Sizes are in 1/256, so 512 and 384 become 2.0 and 1.5. The writer takes colours with the
  // lowest and third bytes swapped: 0x80FF4020 becomes 0x802040FF.
  b->mpRecords[1] = {{-4, 0, -50}, 0x10203040u, 384, 0, 13, 0, 0, {-32767, -32767}, 0};
  g.mPrimEmulation = true;
  const u32 words[2] = {0x5400, 0};
  g.drawBatch(view(b), 2, words, 300);
  EXPECT_TRUE(pointDraws().empty());
  g.endFrame();
  struct Item {
    u32 key, word0, count;
    sPrim::Vertex v[4];
  };
  auto items = [&] {
    std::vector<Item> out;
    const sPrim::Context* c = mpPrim->getContext(0);
    for (u32 i = 0; i < c->mItemNum; ++i) {
      const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
      Item item{c->mpItem[i].mKey, r->mWord0, r->mCount, {}};
      // Copies the vertices, because the first list is compared after another beginFrame().
      std::memcpy(item.v, r->vertices(), sizeof item.v);
      out.push_back(item);
    }
    return out;
  };
  const std::vector<Item> got = items();
  ASSERT_EQ(got.size(), 2u);

  // The same sprites through the writer in a fresh frame.
  beginFrame();
  // Uses the group and batch pointer of the emulated draw, since the item keys are compared too.
  sPrim::Context* ref = mpPrim->begin(trans(), 8, b);
  ref->mTextureSetNo = mpPrim->registerTextureSet(&mTexture, nullptr, nullptr);
  // Cell 1 starts at (48, 8) and cell 5 at (48, 40).
  const s16 rects[2][4] = {{48, 8, 32, 32}, {48, 40, 32, 32}};
  const u32 argb[2] = {0x802040FFu, 0x10403020u};
  const f32 sizes[2] = {2.0f, 1.5f};
  const s32 angles[2] = {1024, 0};
  const ZeVector3 at[2] = {{1, 2, -30}, {-4, 0, -50}};
  for (u32 i = 0; i < 2; ++i)
    uEffectVFR::writeVertsType0(ref, rects[i], at[i], 0, argb[i], 256, sizes[i], 0.0f, words, angles[i], 0, 300);
  const std::vector<Item> want = items();
  ASSERT_EQ(want.size(), 2u);
  for (u32 i = 0; i < 2; ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << i;
    EXPECT_EQ(got[i].word0, want[i].word0) << i;
    EXPECT_EQ(got[i].count, want[i].count) << i;
    EXPECT_EQ(std::memcmp(got[i].v, want[i].v, sizeof got[i].v), 0) << "sprite " << i;
  }
}

}  // namespace
