// Draw types 2 and 20, the oriented quads, recorded on the null batcher: the
// command and its vertices, the texture scale, the camera facing by its
// field, the grid of a subdivided quad, the distance fade, and the blend
// of the interpolating routine.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "effect/QuadParam.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rTexture.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace {

using drawtest::Command;
using U = uEffectVFR;
using Oriented = uEffectVFR::OrientedParticle;

template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// One group of oriented quads 100 in front of a camera at the origin: its
// particle block with unit corner scales, an animation of one 16 x 32 cell
// at (48, 16).
class EffectDrawOriented : public ::testing::Test {
protected:
  static constexpr u32 kCapacity = 4, kFadeAt = 600;
  void SetUp() override {
    mBlock.assign(1024, 0);
    for (u32 i = 0; i < 4; ++i) put<f32>(mBlock, U::kQuadCornerScaleOffset + 4 * i, 1.0f);
    quadWord(4);  // the quad in the particle's XY plane
    ASSERT_TRUE(mAnim.allocData(64));
    u8* a = const_cast<u8*>(mAnim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {48, 16, 16, 32};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    mResources.mpAnimOrModel = &mAnim;
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mpResources = &mResources;
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 2;
    mGroup->mParticleType = 2;
    U::initGroup(*mGroup, mPool.data(), sizeof(Oriented), kCapacity);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    pass().mPassFlags = cTrans::kPassOrdinary;
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
    mUnit.setCullingGroup(8);
  }
  void TearDown() override {
    mResources.mpAnimOrModel = nullptr;
    mResources.mpTexture[0] = nullptr;
  }
  cTrans::PassState& pass() { return *mBench.trans().mpState; }
  void quadWord(u32 w) { put<u32>(mBlock, U::kQuadWordOffset, w); }
  // A live quad at p, half width 2 and half height 1, in both keys.
  Oriented& quad(const ZeVector3& p, u32 colour = 0xC8112233u) {
    auto& q = *static_cast<Oriented*>(U::takeParticle(*mGroup));
    for (u32 k = 0; k < 2; ++k) {
      q.mPos[k] = p;
      q.mSize[k] = 1.0f;
      q.mColour[k] = colour;
      q.mKey[k] = U::OrientedKey{1.25f, 2.0f, 1.0f, 0.0f};
    }
    q.mCounter.mCount = 1;
    q.mStepBits = 0;
    return q;
  }
  // A frame drawn, by a camera turned as `camera` when one is given.
  std::vector<Command> draw(const ZeMatrix* camera = nullptr) {
    mBench.begin();
    if (camera) pass().mViewI = *camera;
    mUnit.draw(&mBench.trans());
    return mBench.commands();
  }
  static ZeVector3 at(const Command& c, u32 i) {
    return ZeVector3(c.mVertices[i].mPos[0], c.mVertices[i].mPos[1], c.mVertices[i].mPos[2]);
  }

  drawtest::Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, sizeof(Oriented) * kCapacity> mPool{};
  rEffectAnim mAnim;
  EffectList::EntryResources mResources;
};

TEST_F(EffectDrawOriented, AQuadIsOneCommandOfFourVerticesWithCornerZerosLook) {
  Oriented& q = quad(ZeVector3(10, 0, -100));
  q.mDrawState[1] = 0x80;  // the corner directions
  put<u16>(mBlock, 12, 7);  // the vertex word
  ASSERT_EQ(U::getDrawRoutine(2, false), &U::drawType2);
  ASSERT_EQ(U::getDrawRoutine(20, true), &U::drawType20Lerp);
  std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kind(), 3u);
  ASSERT_EQ(c[0].mVertices.size(), 4u);
  const f32 corners[4][2] = {{8, 1}, {12, 1}, {8, -1}, {12, -1}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(at(c[0], i), ZeVector3(corners[i][0], corners[i][1], -100)) << i;
    EXPECT_EQ(c[0].byte(i, 12), 0x11) << "red first";
    EXPECT_EQ(c[0].byte(i, 15), 0xC8);
    EXPECT_EQ(c[0].word(i, 20), 7);
    EXPECT_EQ(c[0].word(i, 22), 320) << "value 1.25 x 256";
    // No texture: every coordinate 0.
    EXPECT_EQ(c[0].word(i, 16), 0);
    EXPECT_EQ(c[0].word(i, 18), 0);
    // Direction B is the first edge, +X: 255, 128, 128; A is the plane's +Z.
    EXPECT_EQ(c[0].byte(i, 28), 255);
    EXPECT_EQ(c[0].byte(i, 29), 128);
    EXPECT_EQ(c[0].byte(i, 24), 128);
    EXPECT_EQ(c[0].byte(i, 26), 255);
  }
  // Turned half a turn about Y the first edge runs along -X: byte 0.
  for (auto& angles : q.mAngles) angles[1] = 3.14159265f;
  c = draw();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].byte(0, 28), 0);
  EXPECT_NEAR(at(c[0], 1).x, 8.0f, 1e-5f);

  // With a texture of 64 x 64 the corners take the cell's texels / 64.
  rTexture texture;
  texture.mInvWidth = texture.mInvHeight = 1.0f / 64.0f;
  mResources.mpTexture[0] = &texture;
  for (auto& angles : q.mAngles) angles[1] = 0.0f;
  c = draw();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].signedWord(0, 16), 48 * 64) << "u 0.75 in 4.12";
  EXPECT_EQ(c[0].signedWord(3, 16), 64 * 64);
  EXPECT_EQ(c[0].signedWord(3, 18), 48 * 64);
}

TEST_F(EffectDrawOriented, TheCameraFieldTurnsTheQuadFullyOrKeepsAWorldAxis) {
  // The camera turned a quarter turn about Y: its rows -Z, Y, X.
  ZeMatrix camera;
  camera.m[0] = ZeVector4(0, 0, -1, 0);
  camera.m[1] = ZeVector4(0, 1, 0, 0);
  camera.m[2] = ZeVector4(1, 0, 0, 0);
  quad(ZeVector3(0, 0, -100));
  const struct {
    u32 mField;
    f32 mCorner1[3];  // corner 1 less the quad's place
  } cases[] = {
      {0, {2, 1, 0}},  {1, {0, 1, -2}}, {5, {0, 1, -2}}, {15, {0, 1, -2}},
      {3, {0, 1, -2}},  // world Y kept: the same turn
      {2, {2, -1, 0}},  // world X kept: the plane stays, Y turned over
  };
  for (const auto& c : cases) {
    quadWord(4 | c.mField << 20);
    const std::vector<Command> got = draw(&camera);
    ASSERT_EQ(got.size(), 1u) << c.mField;
    const ZeVector3 d = at(got[0], 1) - ZeVector3(0, 0, -100);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], c.mCorner1[k], 1e-5f) << c.mField << " axis " << k;
  }
}

TEST_F(EffectDrawOriented, ASubdividedQuadIsWrittenCellByCellColumnByColumn) {
  // A parallelogram with texture coordinates 0..1 and 0..2.
  QuadParam corners[4];
  const f32 p[4][3] = {{0, 0, -10}, {3, 0, -10}, {1, 3, -10}, {4, 3, -10}};
  const f32 uv[4][2] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}};
  for (u32 i = 0; i < 4; ++i) {
    std::memcpy(corners[i].mPos, p[i], sizeof p[i]);
    corners[i].mU = uv[i][0], corners[i].mV = uv[i][1];
    corners[i].mColour = 0xFF00FF00u;
    corners[i].mValue = 99;
  }
  corners[0].mDirB[0] = 1.0f;
  const u32 state[2] = {0, 0};
  U::writeSubdividedQuad(corners, mBench.batch(), state, 5, 0, 100, 2);
  std::vector<Command> c = mBench.commands();
  ASSERT_EQ(c.size(), 9u);
  // Cell 1 is column 0, row 1: its corner 0 a third of the way down the
  // left edge; cell 3 is column 1, row 0.
  EXPECT_NEAR(at(c[1], 0).x, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(at(c[1], 0).y, 1.0f, 1e-6f);
  EXPECT_NEAR(at(c[3], 0).x, 1.0f, 1e-6f);
  EXPECT_NEAR(at(c[3], 0).y, 0.0f, 1e-6f);
  // The last cell closes exactly on corner 3, its coordinates on 1 and 2.
  EXPECT_EQ(at(c[8], 3), ZeVector3(4, 3, -10));
  EXPECT_EQ(c[8].signedWord(3, 16), 4096);
  EXPECT_EQ(c[8].signedWord(3, 18), 8192);
  for (const Command& cell : c) {
    EXPECT_EQ(cell.byte(2, 13), 0xFF) << "corner 0's colour in every vertex";
    EXPECT_EQ(cell.word(3, 22), 99);
    EXPECT_EQ(cell.byte(1, 28), 255) << "corner 0's direction";
    EXPECT_EQ(cell.byte(0, 31), 5);
  }
  // N = 1: the inner grid point is the parallelogram's centre.
  mBench.begin();
  U::writeSubdividedQuad(corners, mBench.batch(), state, 0, 0, 100, 1);
  c = mBench.commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(at(c[0], 3), ZeVector3(2, 1.5f, -10));
  // Through the draw: bits 24-31 of the quad word.
  quad(ZeVector3(0, 0, -100));
  quadWord(4 | 2u << 24);
  EXPECT_EQ(draw().size(), 9u);
}

TEST_F(EffectDrawOriented, TheFadedFormScalesAlphaAndSkipsAQuadAtFadeZero) {
  mGroup->mDrawType = 20;
  std::vector<u8> fade(U::FadeField::kSize, 0);
  put<u16>(fade, U::FadeField::kFlags, 0x2000);
  put<f32>(fade, U::FadeField::kNearStart, 100), put<f32>(fade, U::FadeField::kNearEnd, 300);
  put<f32>(fade, U::FadeField::kFarStart, 1000), put<f32>(fade, U::FadeField::kFarEnd, 1400);
  std::memcpy(&mBlock[kFadeAt], fade.data(), fade.size());
  put<u16>(mBlock, 70, u16(kFadeAt));
  quad(ZeVector3(0, 0, -100));
  const struct {
    f32 mDistance;
    u32 mAlpha;  // 0: nothing drawn
  } cases[] = {{100, 0}, {150, 50}, {500, 200}};
  for (const auto& c : cases) {
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -c.mDistance, 1);
    const std::vector<Command> got = draw();
    if (c.mAlpha == 0) {
      EXPECT_TRUE(got.empty()) << c.mDistance;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.mDistance;
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(got[0].byte(i, 15), c.mAlpha) << c.mDistance;
  }
}

TEST_F(EffectDrawOriented, TheInterpolatingRoutineBlendsPlaceSizeAndColour) {
  Oriented& q = quad(ZeVector3(0, 0, -100), 0xFF000000u);
  q.mKeySelect = 0;  // slot 1 is drawn, slot 0 was written last
  q.mPos[0] = ZeVector3(8, 0, -100);
  q.mKey[0].mWidth = 6.0f;
  q.mColour[0] = 0xFF0000FFu;
  mUnit.mControl |= U::kStatusFraction;
  mUnit.mTimeInterpolationRate = 0.25f;
  const std::vector<Command> c = draw();
  ASSERT_EQ(c.size(), 1u);
  // Place 2, half width 3.
  EXPECT_FLOAT_EQ(at(c[0], 0).x, -1.0f);
  EXPECT_FLOAT_EQ(at(c[0], 1).x, 5.0f);
  EXPECT_EQ(c[0].byte(0, 14), 63) << "blue 255 x 0.25";
}

TEST_F(EffectDrawOriented, PawnFadedQuadsAtFullFadeAreTheStandardAndFadeEveryCellAlike) {
  std::vector<u8> fade(U::FadeField::kSize, 0);
  put<u16>(fade, U::FadeField::kFlags, 0x2000);
  put<f32>(fade, U::FadeField::kNearStart, 100), put<f32>(fade, U::FadeField::kNearEnd, 300);
  put<f32>(fade, U::FadeField::kFarStart, 1000), put<f32>(fade, U::FadeField::kFarEnd, 1400);
  std::memcpy(&mBlock[kFadeAt], fade.data(), fade.size());
  put<u16>(mBlock, 70, u16(kFadeAt));
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -200, 1);  // the band's fade 0.5
  Oriented& q = quad(ZeVector3(0, 0, -100), 0x80112233u);
  q.mKeySelect = 0;
  q.mPos[0] = ZeVector3(8, 0, -100);
  q.mColour[0] = 0xFF0000FFu;
  q.mAngles[0][2] = 1.0f;
  mUnit.mTimeInterpolationRate = 0.5f;
  auto frame = [&](f32 f) {
    mBench.begin();
    mUnit.drawGroup(&mBench.trans(), *mGroup, f, nullptr);
    return mBench.commands();
  };
  for (u8 type : {u8(2), u8(20)})
    for (u32 control : {0u, U::kStatusFraction}) {
      mGroup->mDrawType = type;
      mUnit.mControl = control;
      const std::vector<Command> standard = frame(-1.0f), faded = frame(1.0f);
      ASSERT_EQ(standard.size(), 1u) << u32(type);
      ASSERT_EQ(faded.size(), 1u) << u32(type);
      EXPECT_EQ(std::memcmp(faded[0].mVertices.data(), standard[0].mVertices.data(), 4 * sizeof(sPrim::Vertex)), 0)
          << "type " << u32(type) << (control ? " interpolating" : "");
    }
  // 128 x 0.999 is 127.872: 127. Cut into (1 + 1)^2 cells, each alike.
  mGroup->mDrawType = 2;
  mUnit.mControl = 0;
  quadWord(4 | 1u << 24);
  const std::vector<Command> cells = frame(0.999f);
  ASSERT_EQ(cells.size(), 4u);
  for (const Command& c : cells)
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(c.byte(i, 15), 127);
  // The distance-faded quad skips a zero product.
  mGroup->mDrawType = 20;
  EXPECT_TRUE(frame(0.0f).empty());
  const std::vector<Command> half = frame(0.5f);
  ASSERT_EQ(half.size(), 4u);
  EXPECT_EQ(half[0].byte(0, 15), 32) << "128 x (0.5 x 0.5)";
}

}  // namespace
