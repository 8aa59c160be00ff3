// Draw type 7, the screen flares, recorded on the null batcher (the elements'
// places on the line through the centre, the edge fade, the sprite bytes, the
// occlusion record, the skipped elements, the interpolating routine's whole
// screen units), and draw type 8, the GPU batch (the records once a frame
// from two contexts on two threads, the thinning, the record bytes, the view
// record, a batch without its run).
#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "effect/system/sGpuParticle.h"
#include "render/resource/rTexture.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace effectflaretest {

using drawtest::Bench;
using drawtest::Command;
using U = uEffectVFR;
using Flare = uEffectVFR::FlareParticle;

// T fixes how many bytes are written, so callers name it where the field's width matters: put<u16>
// at an element's flags changes two bytes and leaves the pivot after them alone. memcpy spares the
// offset any alignment rule, but at + sizeof v must lie within the block.
template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

f32 screenX(const Command& c) { return c.mVertices.at(0).mPos[0]; }
f32 screenY(const Command& c) { return c.mVertices.at(0).mPos[1]; }

// The fade is 1 - overshoot / margin on each axis, held between 0 and 1, and the two axes
// multiply. At (1330, 770) both axes are 50 past the edge, so with margin 100 the result is 0.5 x
// 0.5 = 0.25. A margin of 0 gives a hard edge: x 1280 still counts as inside, 1281 gives 0.
TEST(EffectFlareEdge, OvershootFadesOverTheMarginAndACornerMultiplies) {
  const struct {
    f32 mX, mY, mMargin, mFade;
  } cases[] = {
      {640, 360, 100, 1},    {640, 360, 0, 1},   {1330, 360, 100, 0.5f}, {-50, 360, 100, 0.5f},
      {1330, 770, 100, 0.25f}, {1281, 360, 0, 0}, {640, -150, 100, 0},    {1280, 720, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(U::calcFlareEdgeFade(c.mX, c.mY, 1280, 720, c.mMargin), c.mFade) << c.mX << ", " << c.mY;
}

// One flare group before the camera of the bench (viewport 1280 x 720):
// elements from 272, two colour words a particle at the point block, a
// pattern animation of one two-cell sequence (32 x 16 each).
class EffectFlareDraw : public ::testing::Test {
protected:
  // The 16 bytes after the point block hold the colour words: two slots of at most two elements, 4
  // words of 4 bytes. A third element needs a larger record as well as a longer mColours.
  static constexpr u32 kCapacity = 4, kPoint = 176, kRecord = 176 + 16;
  void SetUp() override {
    // The group gets a raw pointer to this storage below, so the vector must not grow afterwards.
    // Fields a test doesn't write stay zero.
    mBlock.assign(1024, 0);
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 7;
    mGroup->mParticleType = 7;
    U::initGroup(*mGroup, mPool.data(), kRecord, kCapacity);
    mGroup->mBlockOffset[0] = kPoint;
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -500, 1);
    mBench.trans().mpState->mPassFlags = cTrans::kPassOrdinary;
    // The 80 bytes are filled to the end: two cells of four s16 make 16 bytes from offset 64. The
    // frame offset sits at byte 0 and the frame count at byte 4.
    ASSERT_TRUE(mAnim.allocData(80));
    u8* a = const_cast<u8*>(mAnim.getData());
    const u32 frameOffset = 64;
    const u16 frames = 2;
    const s16 cells[8] = {0, 0, 32, 16, 32, 0, 32, 16};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cells, sizeof cells);
    mResources.mpAnimOrModel = &mAnim;
    mResources.mpTexture[0] = &mTexture;
    mGroup->mpResources = &mResources;
  }
  // The resources are the fixture's own, not references the entry holds.
  void TearDown() override {
    // Members are destroyed after TearDown, so the links between group, resources, animation and
    // texture have to be cut here.
    mGroup->mpResources = nullptr;
    mResources.mpAnimOrModel = nullptr;
    mResources.mpTexture[0] = nullptr;
  }
  // Element i: cell 0 of sequence 0, pivot (16, 8), size 1, at `along`.
  void element(u32 i, f32 along, u32 colour = 0xC8FFFFFFu) {
    // Elements are 32 bytes apart, so element 1 starts at 304. Bytes 0 and 1 hold its sequence and
    // frame, byte 2 its flags; they stay as they are here, which in a fresh block means cell 0 and
    // no flags.
    const u32 e = 272 + 32 * i;
    put<s32>(mBlock, e + 8, 16);
    put<s32>(mBlock, e + 12, 8);
    put<f32>(mBlock, e + 16, 1.0f);
    put<f32>(mBlock, e + 20, along);
    // The element count only ever rises here: adding element 0 after element 1 leaves it at 2. A
    // test that wants fewer elements must reset byte 64 itself.
    mBlock[64] = u8(std::max<u32>(mBlock[64], i + 1));
    mColours[i] = colour;
  }
  // A particle at `at` in both slots, drawn slot 0.
  Flare& flare(const ZeVector3& at) {
    auto& f = *static_cast<Flare*>(U::takeParticle(*mGroup));
    // Slot 1 is marked as the newer one, so the plain routine draws slot 0. Tests that change only
    // mFade[0] rely on this.
    f.mKeySelect = 1;
    for (u32 k = 0; k < 2; ++k) {
      f.mPos[k] = at;
      f.mSize[k] = 1.0f;
      f.mFade[k] = 1.0f;
      f.mValueKey[k] = 1.25f;
      f.mWorldDirection[k][2] = 1.0f;
      f.mDrawState[k] = 0;
    }
    mpFlare = &f;
    return f;
  }
  // Needs an earlier flare() call, because the colours are written into the particle it
  // remembered. They are copied again at each draw, so a test may change mColours between two
  // draws.
  std::vector<Command> draw(bool lerp = false) {
    // The element colours: slot 0's words, then slot 1's.
    const u32 n = mBlock[64];
    u32* colours = reinterpret_cast<u32*>(reinterpret_cast<u8*>(mpFlare) + kPoint);
    // Slot 1's words start right after slot 0's, so their place depends on the element count:
    // words 0 and 1 for one element, words 0-1 and 2-3 for two. That is why they are written here
    // and not in element().
    for (u32 i = 0; i < n && i < 2; ++i) colours[i] = colours[n + i] = mColours[i];
    mBench.begin();
    (mUnit.*U::getDrawRoutine(7, lerp))(&mBench.trans(), *mGroup, nullptr);
    return mBench.commands();
  }
  // The world point 500 ahead that projects onto screen pixel (x, y).
  ZeVector3 onScreen(f32 x, f32 y) {
    // At one fixed depth the projection is linear in x and y. The pixel steps for one unit right
    // and one unit up therefore invert it, and the sign of v[1] - o[1] takes care of the screen's
    // y direction.
    f32 o[4], u[4], v[4];
    const f32 p0[3] = {0, 0, -500}, px[3] = {1, 0, -500}, py[3] = {0, 1, -500};
    mBench.trans().projectToScreen(o, p0);
    mBench.trans().projectToScreen(u, px);
    mBench.trans().projectToScreen(v, py);
    return ZeVector3((x - o[0]) / (u[0] - o[0]), (y - o[1]) / (v[1] - o[1]), -500);
  }

  // The resources outlive the batcher, which holds the texture set.
  rEffectAnim mAnim;
  // Members are destroyed in reverse order, so declaring the animation and texture before mBench
  // is what makes them outlive it.
  rTexture mTexture;
  Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  // A record is 192 bytes, 12 x 16, so each particle in the pool keeps the 16-byte alignment of
  // the first.
  alignas(16) std::array<u8, kRecord * kCapacity> mPool{};
  EffectList::EntryResources mResources;
  u32 mColours[2] = {};
  Flare* mpFlare = nullptr;
};

// An element sits at p + along x 2 x (centre - p). From (320, 180), along 0.25 gives 320 + 0.25 x
// 640 = 480 and 180 + 0.25 x 360 = 270, and along 1 gives the mirrored point (960, 540). A flare
// at the centre has a line of length zero, so along has no effect.
TEST_F(EffectFlareDraw, ElementsSitOnTheLineThroughTheViewportCentre) {
  const struct {
    f32 mX, mY, mAlong, mWantX, mWantY;
  } cases[] = {
      {320, 180, 1.0f, 960, 540}, {320, 180, 0.25f, 480, 270}, {320, 180, 0.5f, 640, 360},
      {640, 360, 1.0f, 640, 360}, {640, 360, -2.0f, 640, 360}, {320, 180, 0.0f, 320, 180},
  };
  for (const auto& c : cases) {
    // Each case starts the pool and the element count again, so one particle with one element is
    // drawn. The point block's offset is set after initGroup, in the same order as in SetUp.
    mGroup->mpLiveHead = nullptr;
    U::initGroup(*mGroup, mPool.data(), kRecord, kCapacity);
    mGroup->mBlockOffset[0] = kPoint;
    mBlock[64] = 0;
    element(0, c.mAlong);
    flare(onScreen(c.mX, c.mY));
    const std::vector<Command> d = draw();
    ASSERT_EQ(d.size(), 1u) << c.mX << " at " << c.mAlong;
    EXPECT_EQ(d[0].kind(), 13u);
    EXPECT_NEAR(screenX(d[0]), c.mWantX, 0.05f) << c.mAlong;
    EXPECT_NEAR(screenY(d[0]), c.mWantY, 0.05f) << c.mAlong;
  }
}

TEST_F(EffectFlareDraw, SpriteBytesAlphaRotationAndTheElementsFlags) {
  element(0, 0.0f, 0xC8102030u);  // alpha 200
  put<f32>(mBlock, 272 + 24, 0.5f);    // angle
  put<f32>(mBlock, 272 + 28, 0.001f);  // spin a unit of distance
  mBlock[70] = 0x5A;
  put<u32>(mBlock, 4, 0x1);  // a per-primitive key: the screen sprite records 0
  Flare& f = flare(ZeVector3(0, 0, -500));
  f.mFade[0] = 0.5f;
  std::vector<Command> d = draw();
  ASSERT_EQ(d.size(), 1u);
  const Command& c = d[0];
  EXPECT_EQ(c.depthKey(), 0u);
  EXPECT_EQ(c.byte(0, 15), 100) << "trunc(200 x 0.5)";
  EXPECT_EQ(c.byte(0, 12), 0x10) << "red first";
  EXPECT_EQ(c.word(0, 26), 651) << "(0.001 x 500 + 0.5) x 4096 / 2 pi";
  // Value and size are stored in 1/256 steps: 1.25 x 256 = 320 and 1 x 256 = 256. The angle above
  // is truncated, 651.9 to 651.
  EXPECT_EQ(c.word(0, 22), 320) << "value 1.25";
  EXPECT_EQ(c.word(0, 24), 256) << "size 1";
  const u8 zero[4] = {};
  for (u32 v = 0; v < 4; ++v) {
    EXPECT_EQ(std::memcmp(reinterpret_cast<const u8*>(&c.mVertices[v]) + 8, zero, 4), 0) << "bytes 8-11";
    EXPECT_EQ(c.word(v, 20), 0);
    EXPECT_EQ(c.byte(v, 30), 16);
    EXPECT_EQ(c.byte(v, 31), 0x5A);
  }
  // Corner bytes are centred on 128 and count 4 texels a step from the pivot (16, 8) of the 32 x
  // 16 cell. The first corner is 128 - 16 / 4 = 124 and 128 - 8 / 4 = 126, the last 128 + 16 / 4 =
  // 132 and 128 + 8 / 4 = 130.
  EXPECT_EQ(c.byte(0, 28), 124);
  EXPECT_EQ(c.byte(0, 29), 126);
  EXPECT_EQ(c.byte(3, 28), 132);
  EXPECT_EQ(c.byte(3, 29), 130);
  EXPECT_EQ(c.word(0, 16), 0u);
  EXPECT_EQ(c.word(3, 16), 32u);
  EXPECT_EQ(c.word(3, 18), 16u);
  // The element flags become the command's texture flags, with the texel
  // adjustments of the sprite writer.
  const struct {
    // Mirroring moves both ends down by one texel: u runs from 31 to -1 instead of 32 to 0, and
    // 0xFFFF is -1 in 16 bits. The command's bits are not one common shift of the element's flags,
    // so each is listed.
    u16 mFlags;
    u32 mWord1;
    u16 mU0, mV0, mU3, mV3;
  } flags[] = {{0x100, 0x2000, 31, 0, 0xFFFF, 16},
               {0x200, 0x4000, 0, 15, 32, 0xFFFF},
               {0x1000, 0x8000, 31, 0, 1, 16}};
  for (const auto& k : flags) {
    put<u16>(mBlock, 272 + 2, k.mFlags);
    d = draw();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mWord1, k.mWord1);
    EXPECT_EQ(d[0].word(0, 16), k.mU0) << k.mFlags;
    EXPECT_EQ(d[0].word(0, 18), k.mV0) << k.mFlags;
    EXPECT_EQ(d[0].word(3, 16), k.mU3) << k.mFlags;
    EXPECT_EQ(d[0].word(3, 18), k.mV3) << k.mFlags;
  }
}

TEST_F(EffectFlareDraw, FadedAndOutOfAnimationElementsAreSkipped) {
  element(0, 0.0f, 0x01FFFFFFu);  // alpha 1 x 0.5 truncates to 0
  element(1, 0.0f);
  Flare& f = flare(ZeVector3(0, 0, -500));
  f.mFade[0] = 0.5f;
  EXPECT_EQ(draw().size(), 1u);
  // With full alpha, 255 x 0.5 no longer truncates to 0, so from here on only the cell lookup can
  // drop element 0. Element 1 is drawn throughout, which makes 1 the count for a skipped element
  // and 2 for a valid cell.
  mColours[0] = 0xFFFFFFFFu;
  const struct {
    u8 mSequence, mFrame;
    size_t mCommands;
  } cells[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 1}, {9, 0, 1}};
  for (const auto& c : cells) {
    mBlock[272] = c.mSequence, mBlock[273] = c.mFrame;
    EXPECT_EQ(draw().size(), c.mCommands) << int(c.mSequence) << " / " << int(c.mFrame);
  }
}

TEST_F(EffectFlareDraw, TheOcclusionRecordNeedsItsSwitchAndComesWithoutElements) {
  mBlock[224] = 0x2;
  // The radius takes bytes 268 to 271, the last four before the elements at 272, and comes back as
  // w of the occlusion record.
  put<f32>(mBlock, 224 + 44, 12.5f);
  flare(ZeVector3(0, 0, -500));
  mEffects.setOcclusionParticleTrans(false);
  draw();
  EXPECT_EQ(mBench.batch()->mState.mpOcclusion, nullptr);
  mEffects.setOcclusionParticleTrans(true);
  EXPECT_TRUE(draw().empty()) << "no elements";
  const ZeVector4* record = mBench.batch()->mState.mpOcclusion;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(*record, ZeVector4(0, 0, -500, 12.5f));
}

TEST_F(EffectFlareDraw, TheInterpolatingRoutineTakesWholeScreenUnits) {
  element(0, 0.0f);
  flare(onScreen(400.6f, 200.7f));
  // Both slots hold the same position and the rate is 0, so blending changes nothing and
  // truncation is the one difference left. Rounding would give 401 and 201 instead of 400 and 200.
  mUnit.mTimeInterpolationRate = 0.0f;
  std::vector<Command> plain = draw(false), lerp = draw(true);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(lerp.size(), 1u);
  EXPECT_NEAR(screenX(plain[0]), 400.6f, 0.05f);
  EXPECT_FLOAT_EQ(screenX(lerp[0]), 400.0f);
  EXPECT_FLOAT_EQ(screenY(lerp[0]), 200.0f);
}

// ---- Draw type 8

// A draw context of its own, its camera at the origin looking down -z.
struct Context {
  cTrans mTrans;
  // The 16 spare bytes let the constructor move the start up to a 16-byte boundary and still have
  // 4096 left. For an address ending 5 past a boundary it adds 11; the outer % 16 turns a shift of
  // 16 into 0 when the address is aligned already.
  std::vector<u8> mArena = std::vector<u8>(4096 + 16);
  alignas(16) u8 mVertices[64] = {};
  u16 mIndices[8] = {};
  explicit Context(u32 number) {
    // The number is also the index of this context's entries in the batch's mView and mViewCount,
    // so contexts drawing the same batch need different numbers.
    mTrans.mContextNo = number;
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, 4096, nullptr, mVertices, 0, sizeof mVertices, nullptr, mIndices, 0, 8);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
  }
};

class EffectGpuDraw : public ::testing::Test {
protected:
  static constexpr u32 kCapacity = 8;
  using Gpu = uEffectVFR::GpuSpriteParticle;
  void SetUp() override {
    mBlock.assign(512, 0);
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 8;
    U::initGroup(*mGroup, mPool.data(), sizeof(Gpu), kCapacity);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -300, 1);
    mGroup->mpGpuBatch = &mBatch;
    mBatch.mCapacity = kCapacity;
    newFrame();
  }
  void TearDown() override { mGroup->mpGpuBatch = nullptr; }
  // Puts the batch in its state at the start of a frame. With a run, claim 0 leaves the filling to
  // the first context that draws; without one, the records are null and the claim counts as taken
  // already. The 0xEE fill makes any record that was not written recognisable.
  void newFrame(bool withRun = true) {
    mBatch.mpRecords = withRun ? mRecords.data() : nullptr;
    mBatch.mClaim = withRun ? 0 : 1;
    std::fill(std::begin(mBatch.mViewCount), std::end(mBatch.mViewCount), 0u);
    std::memset(mRecords.data(), 0xEE, sizeof(mRecords));
  }
  Gpu& particle(f32 x) {
    auto& p = *static_cast<Gpu*>(U::takeParticle(*mGroup));
    p.mKeySelect = 1;
    for (u32 k = 0; k < 2; ++k) {
      p.mPos[k] = ZeVector3(x, 0, -300);
      p.mColour[k] = 0x80112233u;
      p.mSize[k] = 2.5f;
      p.mValueKey[k] = 10.0f;
      p.mFrame[k] = 0.0f;
    }
    return p;
  }

  sEffectVFR mEffects;
  sGpuParticle mGpu{0};
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, sizeof(Gpu) * kCapacity> mPool{};
  GpuParticleBatch mBatch;
  std::array<GpuParticleRecord, kCapacity> mRecords{};
};

TEST_F(EffectGpuDraw, TwoContextsOnTwoThreadsWriteTheRecordsOnceAndSubmitTheSameCount) {
  for (f32 x : {1.0f, 2.0f, 3.0f}) particle(x);
  Context a(0), b(1);
  // The barrier releases both threads together so that their claims can overlap. Whichever context
  // does not fill the records must still return the full count of 3. Each thread writes its own
  // entry of counts, and they are read only after both joins.
  std::barrier start(2);
  u32 counts[2] = {};
  auto run = [&](Context* c, u32 i) {
    start.arrive_and_wait();
    counts[i] = mUnit.drawGpuBatch(&c->mTrans, *mGroup, false);
  };
  std::thread ta(run, &a, 0), tb(run, &b, 1);
  ta.join();
  tb.join();
  EXPECT_EQ(counts[0], 3u);
  EXPECT_EQ(counts[1], 3u);
  EXPECT_EQ(mBatch.mClaim.load(), 2u) << "one claim each";
  EXPECT_EQ(mBatch.mFillCount, 1u) << "the records filled once";
  EXPECT_EQ(mBatch.mViewCount[0], 3u);
  EXPECT_EQ(mBatch.mViewCount[1], 3u);
  // The three records in list order, then the untouched rest.
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mRecords[i].mPos[0], f32(i + 1)) << i;
  EXPECT_EQ(mRecords[3].mWord28, 0xEEEEEEEEu);
}

TEST_F(EffectGpuDraw, RecordBytesTheViewRecordAndTheHeader) {
  Gpu& p = particle(5.0f);
  p.mCounter.mFlags = 0x1;
  p.mCounter.mCount = 400;
  p.mFrame[0] = 300.0f, p.mFrame[1] = 300.0f;
  mBlock[82] = 1;
  // Sequence 1's grid: origin (16, 8), 4 columns, 6 frames, 32-texel cells.
  rEffectAnim anim;
  ASSERT_TRUE(anim.allocData(64));
  // Sequence 1's entry starts 32 bytes in, with its origin at 16 and its grid at 24 within the
  // entry; the last byte written is 61 of the 64.
  u8* a = const_cast<u8*>(anim.getData()) + 32;
  const u32 origin[2] = {16, 8};
  const u16 grid[3] = {4, 6, 32};
  std::memcpy(a + 16, origin, 8);
  std::memcpy(a + 24, grid, 6);
  rTexture texture;
  EffectList::EntryResources resources;
  resources.mpAnimOrModel = &anim;
  resources.mpTexture[0] = &texture;
  mGroup->mpResources = &resources;
  Context c(2);
  // A view other than identity tells the matrix entries apart: the z components of the four rows
  // are 0.25, 0, 1 and 7, which the view record must hold negated.
  ZeMatrix view = ZeMatrix::identity();
  view.m[0] = ZeVector4(1, 0, 0.25f, 0);
  view.m[3] = ZeVector4(0, 0, 7, 1);
  const s32 rect[4] = {0, 0, 1280, 720};
  ZeMatrix proj;
  ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
  c.mTrans.setViewProjection(view, proj, rect);
  EXPECT_EQ(mUnit.drawGpuBatch(&c.mTrans, *mGroup, false), 1u);
  // The animation, texture and resources are locals, while the group belongs to the fixture, so
  // the links are cut before this test returns.
  mGroup->mpResources = nullptr;
  resources.mpAnimOrModel = nullptr;
  resources.mpTexture[0] = nullptr;
  // Bytes 0-31 of the record by hand.
  u8 want[32] = {};
  const f32 pos[3] = {5, 0, -300};
  std::memcpy(want, pos, 12);
  // The colour 0x80112233 is stored as R, G, B, A. Size 2.5 x 256 = 640 gives the bytes 0x80 0x02,
  // value 10 x 256 = 2560 gives 0x00 0x0A, and frame 300 keeps only its low byte, 44. The four
  // bytes not listed are zero.
  const u8 tail[20] = {0x11, 0x22, 0x33, 0x80, 0x80, 0x02, 0, 300 & 255, 0x00, 0x0A, 0, 0, 0x01, 0x80, 0x01, 0x80};
  std::memcpy(want + 12, tail, 20);
  EXPECT_EQ(std::memcmp(&mRecords[0], want, 32), 0);
  const GpuParticleView& v = mBatch.mView[2];
  EXPECT_EQ(v.mpBatch, &mBatch);
  EXPECT_EQ(v.mpContext, &c.mTrans);
  EXPECT_EQ(v.mPass, 8u);
  EXPECT_EQ(v.mViewZ, ZeVector4(-0.25f, 0, -1, -7)) << "the negated entries 2, 6, 10, 14";
  EXPECT_EQ(v.mpTexture, &texture);
  EXPECT_EQ(v.mU0, 16);
  EXPECT_EQ(v.mV0, 8);
  EXPECT_EQ(v.mCellsPerRow, 4u);
  EXPECT_EQ(v.mCellNum, 6u);
  EXPECT_EQ(v.mCellSize, 32u);
}

TEST_F(EffectGpuDraw, ThinnedParticlesLeaveNoGapAndABatchWithoutItsRunSubmitsNothing) {
  for (f32 x : {1.0f, 2.0f, 3.0f, 4.0f}) particle(x);
  // Level-of-detail type 4 thins every second pool index this near.
  std::vector<u8> generator(600, 0);
  // Two of the four particles survive and must fill records 0 and 1, so record 2 still shows the
  // fill pattern.
  generator[115] = 4;
  mGroup->mpGenerator = generator.data();
  mGroup->mGeneratorRoom = u32(generator.size());
  Context c(0);
  const u32 n = mUnit.drawGpuBatch(&c.mTrans, *mGroup, false);
  mGroup->mpGenerator = nullptr;
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(mRecords[2].mWord28, 0xEEEEEEEEu) << "the records stay together";
  // Ruled: a batch that received no run this frame submits 0 and reads nothing.
  newFrame(false);
  // The count must be 0 and not the 2 of the frame before, even though the four particles are
  // still alive.
  EXPECT_EQ(mUnit.drawGpuBatch(&c.mTrans, *mGroup, false), 0u);
  EXPECT_EQ(mBatch.mViewCount[0], 0u);
  mGroup->mpGpuBatch = nullptr;
  EXPECT_EQ(mUnit.drawGpuBatch(&c.mTrans, *mGroup, false), 0u) << "no batch";
  mGroup->mpGpuBatch = &mBatch;
}

}  // namespace effectflaretest
