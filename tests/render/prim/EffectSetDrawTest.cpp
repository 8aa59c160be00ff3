// The effect set unit's draw on the batcher over the null device: the
// depth key rules and the light record, the dispatch (Sleep, types that
// draw nothing, plain and blending renderers), the billboard's writer
// arguments as recorded vertices, texture groups per element and per cell,
// and the view fade of the glare billboards with its occlusion records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "effect/system/sGpuParticle.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransElement.h"
#include "core/io/ZeMemoryStream.h"
#include "tests/effect/set/ParticlePool.h"
#include "tests/render/prim/PrimTestSupport.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::BillboardBody;
using effectset::ElementWork;
using effectset::Particle;
using U = uEffectEdit;

bool loadDrawAnimation(rEffectAnimation& animation, std::vector<u8> file) {
  ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
  return animation.load(&stream);
}

template <class T>
void putDrawField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

class EffectSetDraw : public PrimFixture {
protected:
  void SetUp() override {
    PrimFixture::SetUp();
    beginFrame();
    // Pattern 0: a 4 x 4 cell at (8, 16), origin (-2, 7), group 0;
    // pattern 1 the same in group 1; pattern 2 names group 5.
    effectkit::Animation a;
    a.patterns.push_back({8, 16, 4, 4, -2, 7, 0});
    a.patterns.push_back({8, 16, 4, 4, 0, 0, 1});
    a.patterns.push_back({8, 16, 4, 4, 0, 0, 5});
    a.sequences = {0, 1, 2};
    a.entries = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}};
    ASSERT_TRUE(loadDrawAnimation(mAnimation, effectkit::buildAnimation(a)));
    mLinks.mpPrimary = &mAnimation;
    mTextures.assign(6, nullptr);
    mTextures[0] = &mTexture[0];
    mTextures[3] = &mTexture[1];
    mLinks.mpTextures = mTextures.data();
    mLinks.mTextureGroupNum = 1;
    mParam[7] = 1;  // drawn in view 0
    mElement.mpParam = mParam.data();
    mElement.mpLinks = &mLinks;
    mElement.mState = ElementWork::kStateInitial;
    mUnit.mpElementWork = &mElement;
    mUnit.mElementNum = 1;
    mUnit.mControl &= ~U::kBlend;
  }
  void TearDown() override {
    mUnit.mpElementWork = nullptr;
    mUnit.mElementNum = 0;
    mLinks.mpPrimary = nullptr;
    mLinks.mpTextures = nullptr;
    mAnimation.unload();
    PrimFixture::TearDown();
  }
  // A live billboard at `position` in both copies, alpha 1, size 64 (a
  // texel a unit), playing sequence `sequence`.
  Particle* billboard(const ZeVector3& position, u8 sequence = 0) {
    Particle* p = U::takeParticle(&mElement);
    for (auto& pos : p->mPos) pos[0] = position.x, pos[1] = position.y, pos[2] = position.z;
    auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
    for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 15.9375f, d[BillboardBody::kSize] = 64.0f;
    b.mColor[0] = b.mColor[1] = 0xFFFFFFFFu;
    b.mPattern.mSequence = sequence;
    b.mPattern.mEntry = mAnimation.getSeqStart(sequence);
    return p;
  }
  sPrim::Context* context() const { return mpPrim->getContext(0); }
  const sPrim::Record* record(u32 i) const {
    return static_cast<const sPrim::Record*>(context()->mpItem[i].mpRecord);
  }

  rEffectAnimation mAnimation;
  rTexture mTexture[2];
  std::vector<cResource*> mTextures;
  rEffectSetData::ResourceLinks mLinks;
  std::vector<u8> mParam = std::vector<u8>(480, 0);
  effecttest::ParticlePool mPool{4, 256};
  ElementWork& mElement = mPool.element;
  U mUnit;
};

TEST_F(EffectSetDraw, DepthKeysFollowTheirRulesInOrder) {
  trans()->mpState->mPersScale = 100.0f;
  struct Case {
    const char* name;
    u32 group;  // the draw group handed to the batch
    f32 depth;  // view depth of the element's origin
    u32 light, flags;
    u16 fixed;
    s32 key;
  } cases[] = {
      {"view depth x depth scale", 8, 150, 0, 0, 0, 15000},
      {"capped below the first group's key", 8, 400, 0, 0, 0, 32766},
      {"behind: 0 with flag 0x2", 8, -5, 0, 0x2, 0, 0},
      {"behind: negative without it", 8, -5, 0, 0, 0, -500},
      {"just behind cuts to 0", 8, -0.005f, 0, 0, 0, 0},
      {"per-primitive keys", 8, 150, 0, 0x1, 0, 0x8000},
      {"a light group computes the key anyway", 8, 150, 3, 0x1, 0, 15000},
      {"fixed key", 8, 150, 0, 0x20, 77, 77},
      {"draw group 7 in view 0", 7, 150, 0, 0x20, 77, 0x7FFF},
      {"per-primitive keys before group 7", 7, 150, 0, 0x1, 0, 0x8000},
  };
  for (const Case& c : cases) {
    sPrim::Context* batch = mpPrim->begin(trans(), c.group, &mUnit);
    batch->mState.mpLight = nullptr;
    const u32 before = trans()->getUsed();
    EXPECT_EQ(U::calcDepthKey(batch, ZeVector3(0, 0, -c.depth), c.light, c.flags, c.fixed), c.key) << c.name;
    if (c.light) {
      ASSERT_NE(batch->mState.mpLight, nullptr) << c.name;
      EXPECT_EQ(batch->mState.mpLight->mLightMask, c.light);
      EXPECT_EQ(batch->mState.mpLight->mPos[2], -c.depth);
      EXPECT_EQ(trans()->getUsed() - before, 16u) << "one 16-byte light record";
    } else {
      EXPECT_EQ(batch->mState.mpLight, nullptr) << c.name;
    }
  }
}

TEST_F(EffectSetDraw, TheDispatchDrawsBillboardsAndSkipsWhatDrawsNothingHere) {
  billboard(ZeVector3(0, 0, -100));
  struct Case {
    const char* name;
    u8 type;
    bool sleep;
    u32 items;
  } cases[] = {
      {"a billboard", effectset::kBillboard, false, 1},
      {"asleep", effectset::kBillboard, true, 0},
      {"a value element", effectset::kValue, false, 0},
      {"a radial-blur slot", effectset::kSystemSlot, false, 0},
      {"a light unit", effectset::kLightUnit, false, 0},
  };
  for (const Case& c : cases) {
    beginFrame();
    mElement.mType = c.type;
    mUnit.mControl = c.sleep ? (mUnit.mControl | U::kSleep) : (mUnit.mControl & ~U::kSleep);
    mUnit.draw(trans());
    EXPECT_EQ(context()->mItemNum, c.items) << c.name;
  }
  // A unit whose scratch is larger than a slice still draws its billboards.
  sEffect effects;
  effects.setViewBufferSize(32768);
  mUnit.mViewBufferSize = 40000;
  mElement.mType = effectset::kBillboard;
  mUnit.mControl &= ~U::kSleep;
  beginFrame();
  EXPECT_EQ(mUnit.getDrawScratch(trans()), nullptr);
  mUnit.draw(trans());
  EXPECT_EQ(context()->mItemNum, 1u);
}

TEST_F(EffectSetDraw, BillboardsCarryTheirCellValueAndOrigin) {
  Particle* p = billboard(ZeVector3(10, 20, -100));
  auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
  b.mDraw[p->mBuffer ^ 1][BillboardBody::kValue] = 1.7f;
  // Every corner lies at the position; the vertex stage expands the sprite
  // by the corner bytes, 128 +- an eighth of the 4 x 4 cell (0 here).
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 1u);
  EXPECT_EQ(record(0)->mWord0 & 31, 4u) << "a sprite";
  const sPrim::Vertex* v = record(0)->vertices();
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].mPos[0], 10.0f) << i;
    EXPECT_EQ(v[i].mPos[1], 20.0f) << i;
    EXPECT_EQ(v[i].mTex2[0], 128) << i;
    EXPECT_EQ(v[i].mTex2[1], 128) << i;
  }
  EXPECT_EQ(v[3].mUV[0], 12) << "the cell's right edge";
  EXPECT_EQ(v[3].mUV[1], 20) << "the cell's bottom edge";
  EXPECT_EQ(v[0].mUV[3], 435) << "trunc(1.7 x 256)";
  // drawFlags 0x4: the anchored writer with the cell's negated origin (2,
  // -7): left and right 128 + (-2) / 4 and 128 + (4 - 2) / 4, top and bottom
  // 128 - 7 / 4 and 128 - (4 + 7) / 4.
  putDrawField<u32>(mParam, U::kParamDrawFlagsWord, U::kDrawCellOrigin);
  beginFrame();
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 1u);
  v = record(0)->vertices();
  EXPECT_EQ(v[0].mTex2[0], 128);
  EXPECT_EQ(v[0].mTex2[1], 127);
  EXPECT_EQ(v[3].mTex2[0], 128);
  EXPECT_EQ(v[3].mTex2[1], 126);
}

TEST_F(EffectSetDraw, TheBlendingRendererBlendsStateButNotThePattern) {
  Particle* p = billboard(ZeVector3(0, 0, -100), 1);
  mLinks.mTextureGroupNum = 2;
  // The last copy at x 0, this step's at x 8.
  p->mPos[p->mBuffer][0] = 8;
  struct Case {
    bool blend;
    f32 t;
    f32 centre;
  } cases[] = {{false, 0.25f, 0}, {true, 0.25f, 2}, {true, 0.0f, 0}};
  for (const Case& c : cases) {
    beginFrame();
    mUnit.mControl = c.blend ? (mUnit.mControl | U::kBlend) : (mUnit.mControl & ~U::kBlend);
    mUnit.mTimeInterpolationRate = c.t;
    mUnit.draw(trans());
    ASSERT_EQ(context()->mItemNum, 1u);
    const sPrim::Vertex* v = record(0)->vertices();
    EXPECT_EQ(v[0].mPos[0], c.centre) << c.blend << " " << c.t;
    EXPECT_EQ(record(0)->mWord0 >> 16, mpPrim->registerTextureSet(&mTexture[1], nullptr, nullptr))
        << "the current cell's group";
  }
}

TEST_F(EffectSetDraw, TextureGroupsPerElementOrPerCell) {
  billboard(ZeVector3(0, 0, -100), 0);
  billboard(ZeVector3(0, 0, -100), 1);
  billboard(ZeVector3(0, 0, -100), 2);  // group 5 of 2: not drawn
  // One group: every particle in it, the cells' groups not read (one
  // registration, so the table holds the empty set and this one).
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 3u);
  const u32 first = mpPrim->registerTextureSet(&mTexture[0], nullptr, nullptr);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(record(i)->mWord0 >> 16, first);
  EXPECT_EQ(mpPrim->mTextureSetNum.load(), 2u);
  mLinks.mTextureGroupNum = 2;
  beginFrame();
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 2u) << "the cell naming group 5 of 2 draws nothing";
  EXPECT_EQ(record(0)->mWord0 >> 16, mpPrim->registerTextureSet(&mTexture[0], nullptr, nullptr));
  EXPECT_EQ(record(1)->mWord0 >> 16, mpPrim->registerTextureSet(&mTexture[1], nullptr, nullptr));
  EXPECT_NE(record(0)->mWord0 >> 16, record(1)->mWord0 >> 16);
  // A pattern number past the animation's patterns draws nothing either:
  // with two patterns, the first particle's entry 2 and the third's
  // pattern 2.
  mLinks.mTextureGroupNum = 1;
  mElement.mpLiveFirst->block<BillboardBody>(effectset::kBodyAt)->mPattern.mEntry = 2;
  mAnimation.mPatNum = 2;
  beginFrame();
  mUnit.draw(trans());
  EXPECT_EQ(context()->mItemNum, 1u);
  mAnimation.mPatNum = 3;
}

TEST_F(EffectSetDraw, TheViewFadeScalesTheAlphaOrDropsTheParticle) {
  struct Case {
    f32 cone, distance;
    f32 away, offAxisDegrees;
    f32 f;
  } cases[] = {
      {0, 800, 200, 0, 0.75f},
      {3.14159265f / 2, 800, 200, 30, 0.25f},
      {0, 800, 800, 0, 0},
      {0, 800, 900, 0, 0},
      {3.14159265f / 2, 0, 10, 45, 0},  // at the cone's edge
      {0, 0, 5000, 0, 1},
  };
  for (const Case& c : cases) {
    u8 fade[16] = {};
    std::memcpy(fade + U::kFadeCone, &c.cone, 4);
    std::memcpy(fade + U::kFadeDistance, &c.distance, 4);
    const f32 a = c.offAxisDegrees * 3.14159265f / 180.0f;
    // Seen from the origin, the particle down -z facing back along +z
    // turned by the angle.
    const ZeVector3 dir(std::sin(a), 0, std::cos(a));
    EXPECT_NEAR(U::calcViewFade(fade, ZeVector3(0, 0, 0), ZeVector3(0, 0, -c.away), dir), c.f, 1e-5f)
        << c.distance << " " << c.away << " " << c.offAxisDegrees;
  }
  EXPECT_EQ(U::scaleAlpha(0xC8123456u, 0.75f), 0x96123456u) << "alpha 200 becomes 150";
}

TEST_F(EffectSetDraw, GlareBillboardsFadeAndPublishOcclusionRecords) {
  mElement.mType = effectset::kGlareBillboard;
  mElement.mDirectionOffset = 200;
  for (f32 z : {-200.0f, -900.0f}) {
    Particle* p = billboard(ZeVector3(0, 0, z));
    auto& dir = *p->block<effectset::DirectionBlock>(200);
    for (auto& d : dir.mDirection) d[0] = 0, d[1] = 0, d[2] = 1;
  }
  const f32 distance = 800, radius = 6;
  putDrawField(mParam, u32(U::kParamGlareFade) + U::kFadeDistance, distance);
  putDrawField(mParam, u32(U::kParamGlareFade) + U::kFadeOcclusionRadius, radius);
  putDrawField<u16>(mParam, U::kParamLightGroup, 2);
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 1u) << "the far one is past the maximum distance";
  EXPECT_EQ(record(0)->vertices()[0].mColour[3], 191) << "255 x 0.75";
  // Occlusion-tested: nothing while the system forbids it, else one record
  // per drawn particle after the element's light record.
  mParam[u32(U::kParamGlareFade) + U::kFadeOcclusion] = 1;
  sEffect effects;
  effects.setOcclusionParticleTrans(false);
  beginFrame();
  mUnit.draw(trans());
  EXPECT_EQ(context()->mItemNum, 0u);
  effects.setOcclusionParticleTrans(true);
  beginFrame();
  const u32 before = trans()->getUsed();
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 1u);
  ASSERT_NE(context()->mState.mpOcclusion, nullptr);
  EXPECT_EQ(context()->mState.mpOcclusion->w, radius);
  EXPECT_EQ(context()->mState.mpOcclusion->z, -200.0f);
  const auto* light = reinterpret_cast<const u8*>(context()->mState.mpLight);
  EXPECT_EQ(light - reinterpret_cast<const u8*>(context()->mState.mpOcclusion), 16) << "taken after it, below";
  EXPECT_GE(trans()->getUsed() - before, 32u);
}

// The effect set's frame rate against a game running at 30: two steps a move.
f32 drawTestRate() { return 30.0f; }

// Record bytes of a value, for the set data writer.
template <class T>
void recordValue(effectkit::SetData& s, u32 at, T v) {
  u8 bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  for (u32 i = 0; i < sizeof v; ++i) s.recordBytes.push_back({at + i, bytes[i]});
}

// The billboard vertices of `moves` moves of a unit playing a set of two
// billboards a step (seed 7) with sizes and angles drawn by its seed;
// the items drawn out.
std::vector<sPrim::Vertex> playBillboardSet(cTrans* trans, rEffectAnimation* animation, u32 moves, u32* items) {
  effectkit::SetData s;
  s.type = effectset::kBillboard;
  s.relationKind = effectset::kLinear;
  s.spawnOffsets.push_back({0, 0, 0, 0});
  s.keyA.assign(16, 0);
  recordValue<s32>(s, 8, 7);         // seed
  recordValue<u16>(s, 14, 32);       // pool
  s.recordBytes.push_back({7, 1});   // drawn in view 0
  recordValue<u16>(s, 128, 2);       // two a step
  recordValue<u16>(s, 136, 1);       // bursts of one step, never ending
  recordValue<u32>(s, 160, 0xFFFF8040u);
  recordValue<f32>(s, 280, 0.0f);
  recordValue<u16>(s, 282, 100);     // angle 0 +- 100
  recordValue<f32>(s, 288, 32.0f);   // size 32 +- 8
  recordValue<f32>(s, 292, 8.0f);
  recordValue<f32>(s, 304, 8.0f);    // alpha 8, less 1 a step
  recordValue<f32>(s, 312, -1.0f);
  rEffectSetData data;
  std::vector<u8> file = effectkit::buildSetData(s);
  ZeMemoryStream in(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
  if (!data.load(&in)) return {};
  // The set names no files here: its animation is the fixture's.
  auto& links = const_cast<rEffectSetData::ResourceLinks&>(data.getLinks());
  links.mpPrimary = animation;
  links.mMissing = 0;
  uEffectEdit::setReferenceRate(&drawTestRate);
  std::vector<sPrim::Vertex> out;
  {
    uEffectEdit unit;
    unit.setSetData(&data);
    for (u32 i = 0; i < moves; ++i) unit.move();
    sPrim* prim = sPrim::get();
    sPrim::Context* c = prim->getContext(0);
    const u32 before = c->mItemNum;
    unit.draw(trans);
    *items = c->mItemNum - before;
    for (u32 i = before; i < c->mItemNum; ++i) {
      const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
      out.insert(out.end(), r->vertices(), r->vertices() + r->mCount);
    }
    unit.clear();
  }
  uEffectEdit::setReferenceRate(&uEffectEdit::defaultReferenceRate);
  links.mpPrimary = nullptr;
  return out;
}


TEST_F(EffectSetDraw, ASetPlaysFromItsDataIntoTheBatchAlikeFromOneSeed) {
  u32 items[2] = {};
  const std::vector<sPrim::Vertex> first = playBillboardSet(trans(), &mAnimation, 3, &items[0]);
  const std::vector<sPrim::Vertex> second = playBillboardSet(trans(), &mAnimation, 3, &items[1]);
  // One step, then two a move: 2 particles a step, none old enough to die.
  EXPECT_EQ(items[0], 10u);
  EXPECT_EQ(items[1], items[0]);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(sPrim::Vertex)), 0)
      << "the same vertices from the same seed";
  // The particles differ from one another by their draws.
  ASSERT_GE(first.size(), 8u);
  EXPECT_NE(std::memcmp(&first[0], &first[4], sizeof(sPrim::Vertex) * 4), 0);
}

// A row of `n` points along X from `x0`, one unit apart, in both copies, on
// a pool of its own (the point block at 256), drawn from a slice of the
// effect system's view buffer.
struct PointRowScope {
  effecttest::ParticlePool pool{2, 512};
  ElementWork& e = pool.element;
  sEffect effects;
  U& unit;
  PointRowScope(U& u, ElementWork& fixtureElement, u8 type, u32 n) : unit(u) {
    e = fixtureElement;  // the fixture's record, links and state
    e.mpLiveFirst = e.mpLiveLast = nullptr;
    e.mpFreeFirst = pool.element.mpFreeFirst;
    e.mpFreeLast = pool.element.mpFreeLast;
    e.mType = type;
    e.mPointOffset = 256;
    e.mDirectionOffset = 224;
    const_cast<u8*>(e.mpParam)[effectset::kParamPointNum] = u8(n);
    effects.setViewBufferSize(32768);
    unit.mViewBufferSize = 64 * n;
    unit.mpElementWork = &e;
  }
  ~PointRowScope() { unit.mViewBufferSize = 0; }
  Particle* row(u32 n, f32 step, u8 sequence = 0) {
    Particle* p = U::takeParticle(&e);
    for (auto& pos : p->mPos) pos[0] = 0, pos[1] = 0, pos[2] = -100;
    auto* points = p->block<ZeVector3>(e.mPointOffset);
    for (u32 copy = 0; copy < 2; ++copy)
      for (u32 i = 0; i < n; ++i) points[copy * n + i] = ZeVector3(step * f32(i), 0, 0);
    auto& b = *p->block<effectset::PointChainBody>(effectset::kBodyAt);
    for (auto& d : b.mDraw) d[effectset::PointChainBody::kWidth] = 4.0f;
    for (auto& c : b.mColor) c[0] = c[1] = 0xFFFFFFFFu;
    b.mPattern.mSequence = sequence;
    b.mPattern.mEntry = 0;
    auto& dir = *p->block<effectset::DirectionBlock>(e.mDirectionOffset);
    for (auto& d : dir.mDirection) d[0] = 0, d[1] = 0, d[2] = 1;
    return p;
  }
};

TEST_F(EffectSetDraw, PointRowsDrawAsOneItemAParticleFromTheScratchSlice) {
  struct Case {
    const char* name;
    u8 type;
    u32 drawFlags;
    f32 step;      // between neighbouring points
    u32 vertices;  // of the one item; 0: none drawn
  } cases[] = {
      {"a ribbon: two vertices a point", effectset::kPointChain, 0, 1.0f, 6},
      {"a path chain draws as a ribbon", effectset::kPathChain, 0, 1.0f, 6},
      {"a ribbon cut to its moving run", effectset::kPointChain, 0x8, 1.0f, 6},
      {"a still ribbon is not drawn when cut", effectset::kPointChain, 0x8, 0.1f, 0},
      {"a still ribbon drawn whole without the cut", effectset::kPointChain, 0, 0.1f, 6},
      {"the band: a vertex a point", effectset::kPointBand, 0, 1.0f, 3},
  };
  for (const Case& c : cases) {
    PointRowScope scope(mUnit, mElement, c.type, 3);
    putDrawField<u32>(mParam, U::kParamDrawFlagsWord, c.drawFlags);
    scope.row(3, c.step);
    beginFrame();
    mUnit.draw(trans());
    ASSERT_EQ(context()->mItemNum, c.vertices ? 1u : 0u) << c.name;
    if (c.vertices) {
      EXPECT_EQ(record(0)->mCount, c.vertices) << c.name;
    }
  }
  putDrawField<u32>(mParam, U::kParamDrawFlagsWord, 0);
  // The band stays untextured with a texture group in its links.
  {
    PointRowScope scope(mUnit, mElement, effectset::kPointBand, 3);
    scope.row(3, 1.0f);
    beginFrame();
    mUnit.draw(trans());
    ASSERT_EQ(context()->mItemNum, 1u);
    EXPECT_EQ(record(0)->mWord0 >> 16, 0u) << "no texture set";
  }
  // Without a slice no point element draws.
  {
    PointRowScope scope(mUnit, mElement, effectset::kPointChain, 3);
    scope.row(3, 1.0f);
    scope.effects.setViewBufferSize(64);
    beginFrame();
    mUnit.draw(trans());
    EXPECT_EQ(context()->mItemNum, 0u);
  }
}

TEST_F(EffectSetDraw, ADirectedChainOutsideItsViewConeIsSkippedWhateverItsAlpha) {
  PointRowScope scope(mUnit, mElement, effectset::kDirectedChain, 3);
  const f32 cone = 0.5f, distance = 0.0f;
  putDrawField(mParam, 336u + U::kFadeCone, cone);
  putDrawField(mParam, 336u + U::kFadeDistance, distance);
  scope.row(3, 1.0f);
  Particle* away = scope.row(3, 1.0f);
  // The eye at the origin: the first faces it (+z), the second looks away.
  for (auto& d : away->block<effectset::DirectionBlock>(scope.e.mDirectionOffset)->mDirection) d[2] = -1;
  beginFrame();
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 1u);
  EXPECT_EQ(record(0)->mCount, 6u);
}

TEST_F(EffectSetDraw, PolygonsDrawTheirPlacedCornersAndPatternFlagFourMirrorsU) {
  effecttest::ParticlePool pool{1, 320};
  ElementWork& e = pool.element;
  e = mElement;
  e.mpLiveFirst = e.mpLiveLast = nullptr;
  e.mpFreeFirst = pool.element.mpFreeFirst;
  e.mpFreeLast = pool.element.mpFreeLast;
  e.mType = effectset::kPolygon;
  mUnit.mpElementWork = &e;
  putDrawField<f32>(mParam, U::kParamQuadUScale, 1.0f / 64);
  putDrawField<f32>(mParam, U::kParamQuadVScale, 1.0f / 64);
  Particle* p = U::takeParticle(&e);
  auto& b = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
  const f32 corners[4][3] = {{-1, 1, -100}, {1, 1, -100}, {-1, -1, -100}, {1, -1, -100}};
  std::memcpy(b.mCorner, corners, sizeof corners);
  b.mColor[0] = b.mColor[1] = 0xFFFFFFFFu;
  b.mPattern.mEntry = 0;
  // The draw reads the corners the pre-draw pass placed: no pass runs here.
  mUnit.mElementNum = 1;
  s32 u[2][2] = {};
  for (u32 flip = 0; flip < 2; ++flip) {
    b.mPattern.mFlags = flip ? 4 : 0;
    beginFrame();
    mUnit.draw(trans());
    ASSERT_EQ(context()->mItemNum, 1u) << flip;
    const sPrim::Vertex* v = record(0)->vertices();
    ASSERT_EQ(record(0)->mCount, 4u);
    EXPECT_EQ(v[1].mPos[0], 1.0f);
    EXPECT_EQ(v[1].mPos[2], -100.0f);
    u[flip][0] = v[0].mUV[0];
    u[flip][1] = v[1].mUV[0];
  }
  EXPECT_NE(u[0][0], u[0][1]);
  EXPECT_EQ(u[1][0], u[0][1]) << "the u ends swapped";
  EXPECT_EQ(u[1][1], u[0][0]);
  mUnit.mpElementWork = &mElement;
}

TEST_F(EffectSetDraw, AFullArenaDropsAndCountsTheRestAndALightlessElementDrawsNothing) {
  // More billboards than the arena's budget holds (a record of 144 bytes
  // each against three quarters of 1 MiB).
  effecttest::ParticlePool pool{8000, 160};
  ElementWork& e = pool.element;
  e.mpParam = mParam.data();
  e.mpLinks = &mLinks;
  e.mState = ElementWork::kStateInitial;
  mUnit.mpElementWork = &e;
  for (u32 i = 0; i < 8000; ++i) {
    Particle* p = U::takeParticle(&e);
    auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
    for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 15.9375f, d[BillboardBody::kSize] = 64.0f;
    for (auto& pos : p->mPos) pos[2] = -100;
    b.mColor[0] = b.mColor[1] = 0xFFFFFFFFu;
  }
  const u8* arenaEnd = mSlots[0].mArena.data() + mSlots[0].mArena.size();
  mUnit.draw(trans());
  const u32 drawn = context()->mItemNum;
  EXPECT_GT(drawn, 1000u);
  EXPECT_LT(drawn, 8000u);
  EXPECT_EQ(context()->mArenaDropped, 8000u - drawn) << "the rest dropped and counted";
  EXPECT_LE(trans()->getUsed(), trans()->getSize());
  for (u32 i = 0; i < drawn; ++i) {
    const auto* r = reinterpret_cast<const u8*>(record(i));
    EXPECT_LE(r + sizeof(sPrim::Record) + 4 * sizeof(sPrim::Vertex), arenaEnd);
  }
  // With the arena spent, an element with a light group has no room for its
  // light record: nothing is drawn for it, nothing more is taken.
  putDrawField<u16>(mParam, U::kParamLightGroup, 1);
  while (trans()->allocRecord(16, 16)) {
  }
  const u32 used = trans()->getUsed();
  mUnit.draw(trans());
  EXPECT_EQ(context()->mItemNum, drawn);
  EXPECT_EQ(context()->mArenaDropped, 8000u - drawn) << "the element was skipped before its writers";
  EXPECT_EQ(trans()->getUsed(), used);
  mUnit.mpElementWork = &mElement;
}

// A one-primitive model for the type 5 cases.
struct EffectModel {
  EffectModel() {
    auto* vb = new cTrans::VertexBuffer;
    vb->mSize = 4096;
    mModel.mpVertexBuffer = vb;
    mModel.mpIndexBuffer = new cTrans::IndexBuffer;
    mModel.mPrimitive.resize(1);
    mModel.mPrimitive[0].mFlags = 32;
    mModel.mPrimitive[0].mIndexNum = 6;
    mModel.mMaterial.resize(1);
    mModel.mPrimitiveNum = mModel.mMaterialNum = 1;
  }
  rModel mModel;
};

TEST_F(EffectSetDraw, ModelsPlaceTheirPrimitiveByBasisAndPositionAndMayFaceTheEye) {
  effecttest::ParticlePool pool{2, 512};
  ElementWork& e = pool.element;
  EffectModel model;
  rEffectSetData::ResourceLinks links;
  links.mpPrimary = &model.mModel;
  e.mpParam = mParam.data();
  e.mpLinks = &links;
  e.mState = ElementWork::kStateInitial;
  e.mType = effectset::kModel;
  mUnit.mpElementWork = &e;
  Particle* p = U::takeParticle(&e);
  auto& b = *p->block<effectset::ModelBody>(effectset::kBodyAt);
  const u32 now = p->mBuffer & 1, last = now ^ 1;
  // The drawn copy: a quarter turn about z at (3, 4, -50); the other copy
  // at (7, 4, -50), the identity, alpha kept at 0x80.
  const f32 turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  const f32 plain[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::memcpy(b.mBasis[last], turned, sizeof turned);
  std::memcpy(b.mBasis[now], plain, sizeof plain);
  const f32 at[2][3] = {{3, 4, -50}, {7, 4, -50}};
  std::memcpy(p->mPos[last], at[0], 12);
  std::memcpy(p->mPos[now], at[1], 12);
  b.mColor[last] = 0x80FF0000u, b.mColor[now] = 0x800000FFu;
  b.mScale[last] = 0.75f, b.mScale[now] = 1.75f;
  b.mPrimitive = 0;
  b.mWords.mWord[0] = 0x5400;

  // What the model draw recorded last: its world matrix and colour scale.
  auto drawn = [&] {
    std::vector<f32> out(16 + 4);
    const f32* w = trans()->getParam(gQdWorld).asFloats();
    const f32* c = trans()->getParam(gQdBaseMapScale).asFloats();
    if (w) std::copy(w, w + 16, out.begin());
    if (c) std::copy(c, c + 4, out.begin() + 16);
    return out;
  };
  // The same through the model draw itself, on a fresh frame.
  auto direct = [&](const ZeMatrix& m, u32 colour, u32 intensity) {
    beginFrame();
    sPrim::Context* c = mpPrim->begin(trans(), e.mDrawGroup, &mUnit);
    c->bindEffectMaterial(&model.mModel, 0, ZeVector4(0, 0, 0, 0), 0);
    const f32 scroll[2] = {0, 0};
    EXPECT_TRUE(c->drawModelPrimitive(m, 0, colour, intensity, sPrim::Param{0x5400, 0}, 0, 1.0f, scroll));
    return drawn();
  };
  ZeMatrix m = ZeMatrix::identity();
  for (u32 r = 0; r < 3; ++r) m.m[r] = ZeVector4(turned[r][0], turned[r][1], turned[r][2], 0);
  m.m[3] = ZeVector4(3, 4, -50, 1);

  struct Case {
    const char* name;
    bool facing, blend;
  } cases[] = {{"plain: scale 0.75 draws as 192", false, false},
               {"facing the eye, position row turned too", true, false},
               {"blended halfway, alpha kept", false, true}};
  for (const Case& c : cases) {
    putDrawField<u32>(mParam, U::kParamDrawFlagsWord, c.facing ? U::kDrawFaceCamera : 0u);
    mParam[U::kParamFaceAxis] = 2;
    mUnit.mControl = c.blend ? (mUnit.mControl | U::kBlend) : (mUnit.mControl & ~U::kBlend);
    mUnit.mTimeInterpolationRate = 0.5f;
    beginFrame();
    // An eye the plain draw must not read.
    if (!c.facing) trans()->mpState->mViewI.m[3] = ZeVector4(NAN, NAN, NAN, 1);
    mUnit.draw(trans());
    ASSERT_EQ(draws().size(), 1u) << c.name;
    const std::vector<f32> got = drawn();
    ZeMatrix want = m;
    u32 colour = 0x80FF0000u, intensity = 192;
    if (c.facing) {
      ZeMatrix turn;
      const ZeVector3 v(3, 4, -50);
      U::makeAxisRotation(2, v * (1.0f / std::sqrt(v.lengthSq())), &turn);
      want = m * turn;
      EXPECT_NE(want.m[3].x, 3.0f) << "the position row turns with the basis";
    }
    if (c.blend) {
      for (u32 r = 0; r < 3; ++r)
        want.m[r] = ZeVector4((turned[r][0] + plain[r][0]) / 2, (turned[r][1] + plain[r][1]) / 2,
                              (turned[r][2] + plain[r][2]) / 2, 0);
      want.m[3] = ZeVector4(5, 4, -50, 1);
      colour = 0x807F007Fu, intensity = 320;
    }
    EXPECT_EQ(got, direct(want, colour, intensity)) << c.name;
  }
  // Without a model, nothing.
  links.mpPrimary = nullptr;
  beginFrame();
  mUnit.draw(trans());
  EXPECT_TRUE(draws().empty());
  mUnit.mpElementWork = &mElement;
}

// A flare element over the fixture's animation: one particle, its pieces
// in key table B and their colours in the point block.
class EffectSetFlare : public EffectSetDraw {
protected:
  void SetUp() override {
    EffectSetDraw::SetUp();
    ElementWork& e = mFlarePool.element;
    e.mpParam = mParam.data();
    e.mpLinks = &mLinks;
    e.mState = ElementWork::kStateInitial;
    e.mType = effectset::kFlare;
    e.mPointOffset = 128;
    e.mpKeyTableB = mPieces.data();
    mUnit.mpElementWork = &e;
    mParam[effectset::kParamFlarePieces] = 2;
    mpParticle = U::takeParticle(&e);
    auto& b = *mpParticle->block<effectset::FlareBody>(effectset::kBodyAt);
    b.mLife[0] = b.mLife[1] = 1.0f;
    b.mWords.mWord[0] = 0x5400;
  }
  void TearDown() override {
    mUnit.mpElementWork = &mElement;
    EffectSetDraw::TearDown();
  }
  // The source at viewport pixel (x, y), 100 in front of the eye.
  void placeAt(f32 x, f32 y) {
    const ZeMatrix& proj = trans()->mpState->mProj;
    const f32 w = 100.0f;
    const f32 p[3] = {(x / 1280 * 2 - 1) * w / proj.m[0].x, (1 - y / 720 * 2) * w / proj.m[1].y, -w};
    for (auto& pos : mpParticle->mPos) std::memcpy(pos, p, 12);
  }
  void piece(u32 j, u8 sequence, u8 flags, f32 axis, u32 colour) {
    u8* r = mPieces.data() + 32 * j;
    r[4] = sequence;
    r[5] = flags;
    std::memcpy(r + 8, &kScale, 4);
    std::memcpy(r + 12, &axis, 4);
    // Both copies' colours, n a copy.
    const u32 n = mParam[effectset::kParamFlarePieces];
    u32* colours = mpParticle->block<u32>(128);
    colours[j] = colours[n + j] = colour;
  }
  static constexpr f32 kScale = 2.0f;
  effecttest::ParticlePool mFlarePool{1, 256};
  std::vector<u8> mPieces = std::vector<u8>(64, 0);
  Particle* mpParticle = nullptr;
};

TEST_F(EffectSetFlare, PiecesSitOnTheLineThroughTheCentreAtTheFrontKey) {
  placeAt(100, 200);
  piece(0, 0, 0, 0.25f, 0xFF102030u);
  piece(1, 1, 2 | 4, 1.0f, 0x80FFFFFFu);
  putDrawField<u32>(mParam, U::kParamDrawFlagsWord, U::kDrawFixedKey);
  putDrawField<u16>(mParam, U::kParamFixedDepthKey, 99);
  mUnit.draw(trans());
  ASSERT_EQ(context()->mItemNum, 2u);
  struct Want {
    f32 x, y;
    u32 flags;
  } want[2] = {{370, 280, 0}, {1180, 520, 0x8000 | 0x2000}};
  for (u32 j = 0; j < 2; ++j) {
    const sPrim::Record* r = record(j);
    EXPECT_EQ(r->mWord0 & 31, 13u) << "a screen sprite";
    EXPECT_EQ(r->mWord1, want[j].flags) << j;
    EXPECT_EQ(context()->mpItem[j].mKey & 0x7FFF00, 0u) << "key 0x8000 sorts at the front";
    const sPrim::Vertex* v = r->vertices();
    EXPECT_NEAR(v[0].mPos[0], want[j].x, 0.05f) << j;
    EXPECT_NEAR(v[0].mPos[1], want[j].y, 0.05f) << j;
    EXPECT_EQ(v[0].mUV[3], 0x100) << j;
    EXPECT_EQ(v[0].mTex1[0] | v[0].mTex1[1] << 8, 512) << "scale 2 as 8.8";
    EXPECT_EQ(v[0].mTex2[2], 16);
  }
  // The cell of pattern 0 is 4 x 4 with origin (-2, 7): pivot (2, -7), so
  // corner 0 lies (-2, 7) texels from it and corner 3 (2, 11): bytes
  // 128 + trunc(d / 4).
  const sPrim::Vertex* v = record(0)->vertices();
  EXPECT_EQ(v[0].mTex2[0], 128);
  EXPECT_EQ(v[0].mTex2[1], 129);
  EXPECT_EQ(v[3].mTex2[0], 128);
  EXPECT_EQ(v[3].mTex2[1], 130);
  EXPECT_EQ(v[0].mColour[3], 0xFF);
}

TEST_F(EffectSetFlare, TheScreenEdgeAndTheIntensityFadeThePieces) {
  mParam[effectset::kParamFlarePieces] = 1;
  piece(0, 0, 0, 0.0f, 0xC8FFFFFFu);  // alpha 200
  // L = (1280 + 720) / 2 / w x edge scale = 10 x 16 at w 100.
  putDrawField<f32>(mParam, U::kParamFlareEdgeScale, 16.0f);
  struct Case {
    const char* name;
    f32 x, y, intensity;
    s32 alpha;  // -1: no sprite
  } cases[] = {
      {"inside", 640, 360, 1.0f, 200},
      {"on the right edge", 1280, 360, 1.0f, 200},
      {"40 px off the left edge", -40, 360, 1.0f, 150},
      {"past the band", -170, 360, 1.0f, -1},
      {"40 px off a corner", -40, 760, 1.0f, 112},
      {"an intensity that truncates to 0", 640, 360, 0.004f, -1},
  };
  for (const Case& c : cases) {
    beginFrame();
    placeAt(c.x, c.y);
    auto& b = *mpParticle->block<effectset::FlareBody>(effectset::kBodyAt);
    b.mLife[0] = b.mLife[1] = c.intensity;
    mUnit.draw(trans());
    if (c.alpha < 0) {
      EXPECT_EQ(context()->mItemNum, 0u) << c.name;
      continue;
    }
    ASSERT_EQ(context()->mItemNum, 1u) << c.name;
    EXPECT_NEAR(record(0)->vertices()[0].mColour[3], c.alpha, 1) << c.name;
  }
}

TEST_F(EffectSetDraw, GpuDepthKeysFollowTheirRules) {
  trans()->mpState->mPersScale = 100.0f;
  sGpuParticle gpu(64);
  GpuParticleBatch* batch = gpu.createBatch(4);
  struct Case {
    const char* name;
    u32 group, flags;
    f32 depth;
    s32 key;
  } cases[] = {
      {"draw group 7", 7, 0x20, 150, 0x7FFF},       {"fixed key", 8, 0x20, 150, 77},
      {"view depth x depth scale", 8, 0, 150, 15000}, {"capped", 8, 0, 400, 32766},
      {"behind: 0 with flag 0x2", 8, 0x2, -5, 0},  {"behind kept", 8, 0, -5, -500},
  };
  for (const Case& c : cases) {
    putDrawField<u32>(mParam, U::kParamDrawFlagsWord, c.flags);
    putDrawField<u16>(mParam, U::kParamFixedDepthKey, 77);
    mElement.mOrigin[2] = -c.depth;
    GpuParticleView* view = gpu.getViewRecord(trans(), batch, c.group);
    EXPECT_EQ(U::calcGpuDepthKey(*view, mElement), c.key) << c.name;
  }
}

TEST_F(EffectSetDraw, GpuParticlesWriteTheirRecordsOnceAFrameAndDrawInEveryContext) {
  // Patterns 0-3 (pattern 3 in sequence 1), one list of 32-texel cells
  // whose first pattern is 5.
  effectkit::Animation a;
  for (s16 i = 0; i < 4; ++i) a.patterns.push_back({s16(8 * i), 0, 8, 8, 0, 0, 0});
  a.sequences = {0, 1};
  a.entries = {{0, 1, 0, 0}, {3, 1, 0, 0}};
  a.lists = {{16, 8, 4, 8, 32, 5}};
  mAnimation.unload();
  ASSERT_TRUE(loadDrawAnimation(mAnimation, effectkit::buildAnimation(a)));
  effecttest::ParticlePool pool{4, 256};
  ElementWork& e = pool.element;
  e.mpParam = mParam.data();
  e.mpLinks = &mLinks;
  e.mState = ElementWork::kStateInitial;
  e.mType = effectset::kGpuParticle;
  mParam[7] = 1;
  mUnit.mpElementWork = &e;
  beginFrame(2);
  sGpuParticle gpu(64);
  e.mpGpuBatch = gpu.createBatch(4);
  ASSERT_NE(e.mpGpuBatch, nullptr);
  gpu.beginFrame();
  for (u32 i = 0; i < 2; ++i) {
    Particle* p = U::takeParticle(&e);
    auto& b = *p->block<effectset::GpuParticleBody>(effectset::kBodyAt);
    const u32 last = (p->mBuffer & 1) ^ 1;
    const f32 at[3] = {1, 2, -30};
    std::memcpy(p->mPos[last], at, 12);
    b.mColor[last] = 0x44112233u;
    b.mSize[last] = 1.5f;
    b.mValue[last] = 2.0f;
    b.mPattern.mSequence = 1;
    b.mPattern.mEntry = 1;
  }
  mUnit.draw(trans(0));
  const GpuParticleRecord& r = e.mpGpuBatch->mpRecords[1];
  EXPECT_EQ(r.mPos[2], -30.0f);
  EXPECT_EQ(r.mColour, 0x44332211u) << "red and blue bytes exchanged";
  EXPECT_EQ(r.mSize, 384u);
  EXPECT_EQ(r.mRotation, 512u);
  EXPECT_EQ(r.mCell, 0xFE) << "pattern 3 - first pattern 5, low 8 bits";
  EXPECT_EQ(r.mByte18, 0);
  EXPECT_EQ(r.mWords[0], -32767);
  EXPECT_EQ(r.mWords[1], -32767);
  // The second context of the frame draws the same count but writes nothing.
  e.mpGpuBatch->mpRecords[1].mByte18 = 0x55;
  mUnit.draw(trans(1));
  EXPECT_EQ(e.mpGpuBatch->mpRecords[1].mByte18, 0x55);
  for (u32 slot = 0; slot < 2; ++slot) {
    u32 points = 0;
    const cTrans* t = mSlots[slot].mpTrans;
    for (u32 k = 0; k < t->getTagNum(); ++k) {
      const auto* h = static_cast<const cTransDraw*>(t->getTags()[k].mpRecord);
      if (h->mCode != CMD_DRAW) continue;
      ++points;
      EXPECT_EQ(h->mTopologyCount >> 8, 2u) << slot;
    }
    EXPECT_EQ(points, 1u) << "one point draw in context " << slot;
  }
  gpu.endFrame();
  EXPECT_EQ(gpu.mParticleCount, 4u);

  // Two texture groups, or a list past the animation's, draw nothing.
  struct Case {
    u32 groups, list;
  } none[] = {{2, 0}, {1, 1}};
  for (const Case& c : none) {
    beginFrame();
    gpu.beginFrame();
    mLinks.mTextureGroupNum = c.groups;
    putDrawField<u32>(mParam, U::kParamGpuPatternList, c.list);
    mUnit.draw(trans());
    EXPECT_EQ(trans()->getTagNum(), 0u) << c.groups << " " << c.list;
    gpu.endFrame();
  }
  mLinks.mTextureGroupNum = 1;
  mUnit.mpElementWork = &mElement;
}

// The ring generators on a batch of their own, with a scratch slice.
class EffectSetRing : public EffectSetDraw {
protected:
  void SetUp() override {
    EffectSetDraw::SetUp();
    mJob.mpParam = mParam.data();
    mJob.mMatrix = ZeMatrix::identity();
    mJob.mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mJob.mpBatch = mpPrim->begin(trans(), 8, &mUnit);
    mJob.mpScratch = mScratch.data();
    mJob.mScratchBytes = u32(mScratch.size());
    mJob.mpWords = mWords;
    mJob.mDraw = {{10, 0, 0, 0}, {0xFF0000FFu, 0xFFFF0000u}, 256};
    mParam[U::kParamRingPlane] = 2;  // circles about z
  }
  void shape(u16 segments, u16 first, u16 last, u16 rows, u16 firstRow, u16 lastRow) {
    putDrawField<u16>(mParam, U::kParamRingSegments, segments);
    putDrawField<u16>(mParam, U::kParamRingFirstSegment, first);
    putDrawField<u16>(mParam, U::kParamRingLastSegment, last);
    putDrawField<u16>(mParam, U::kParamRingRows, rows);
    putDrawField<u16>(mParam, U::kParamRingFirstRow, firstRow);
    putDrawField<u16>(mParam, U::kParamRingLastRow, lastRow);
  }
  std::vector<u8> mScratch = std::vector<u8>(4096, 0);
  u32 mWords[2] = {0x5400, 0};
  U::RingJob mJob;
};

TEST_F(EffectSetRing, CirclesAndLatitudesComeFromTheSineTable) {
  const u32 twelve[13] = {2048, 2389, 2731, 3072, 3413, 3755, 0, 341, 683, 1024, 1365, 1707, 2048};
  for (u32 j = 0; j < 13; ++j) EXPECT_EQ(U::ringAngleIndex(0, j, 12), twelve[j]) << j;
  for (u32 j = 0; j < 9; ++j) EXPECT_EQ(U::ringAngleIndex(0, j, 8), (2048 + 512 * j) % 4096) << j;
  EXPECT_EQ(U::ringAngleIndex(2, 0, 8), 3072u) << "counted from segment 0 of the circle";
  EXPECT_EQ(U::ringLatitudeIndex(3, 6), 1024u);
  EXPECT_EQ(U::ringLatitudeIndex(0, 6), 0u);
  EXPECT_EQ(U::ringLatitudeIndex(6, 6), 2048u);
}

TEST_F(EffectSetRing, BandsSpanTheirRowsBetweenTwoCircles) {
  // A flat disc: radius B 0, offsets 0: 12 quads whose far corners meet
  // at the centre, every corner at z -100.
  shape(12, 0, 11, 0, 0, 0);
  U::emitRingBand(mJob);
  sPrim::Context* c = context();
  ASSERT_EQ(c->mItemNum, 12u);
  for (u32 k = 0; k < 12; ++k) {
    const sPrim::Vertex* v = record(k)->vertices();
    for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(v[i].mPos[2], -100.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(v[0].mPos[0], v[0].mPos[1]), 10.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(v[2].mPos[0], v[2].mPos[1]), 0.0f, 1e-4f);
  }
  // Segment 0 starts half a turn round: sin 0, cos -1 about z maps to x -10.
  EXPECT_NEAR(record(0)->vertices()[0].mPos[0], -10.0f, 1e-4f);
  // Gradient kind 1 over R 2: row edges 0, 1/3, 2/3 and 1 from blue to red.
  beginFrame();
  mJob.mpBatch = mpPrim->begin(trans(), 8, &mUnit);
  shape(4, 0, 0, 2, 0, 2);
  mParam[U::kParamRingGradientKind] = 1;
  U::emitRingBand(mJob);
  ASSERT_EQ(c->mItemNum, 3u);
  const u8 red[4] = {0, 85, 170, 255};
  for (u32 i = 0; i < 3; ++i) {
    const sPrim::Vertex* v = record(i)->vertices();
    // Each byte cut from a x (1 - w) + b x w: a third of 255 may fall a hair short.
    EXPECT_NEAR(v[0].mColour[0], red[i], 1) << "row " << i;
    EXPECT_NEAR(v[2].mColour[0], red[i + 1], 1) << "row " << i;
    EXPECT_NEAR(v[2].mColour[2], 255 - red[i + 1], 1) << "row " << i;
  }
  // Nothing for a backward range or no segments; nothing past the slice.
  struct Case {
    u16 segments, first, last;
    u32 bytes;
  } none[] = {{12, 5, 4, 4096}, {0, 0, 11, 4096}, {12, 0, 11, 32 * 13 - 16}};
  for (const Case& k : none) {
    beginFrame();
    mJob.mpBatch = mpPrim->begin(trans(), 8, &mUnit);
    shape(k.segments, k.first, k.last, 0, 0, 0);
    mJob.mScratchBytes = k.bytes;
    U::emitRingBand(mJob);
    EXPECT_EQ(c->mItemNum, 0u) << k.segments << " " << k.first << " " << k.last;
  }
}

TEST_F(EffectSetRing, TexturedBandsRepeatTheCellFromSegmentZero) {
  const s16 cell[4] = {0, 0, 64, 32};
  mJob.mpCell = cell;
  putDrawField<f32>(mParam, U::kParamRingUvScaleU, 1.0f / 64);
  putDrawField<f32>(mParam, U::kParamRingUvScaleV, 1.0f / 32);
  putDrawField<u16>(mParam, U::kParamRingSegmentsPerCell, 3);
  shape(8, 2, 3, 0, 0, 0);
  U::emitRingBandTextured(mJob);
  ASSERT_EQ(context()->mItemNum, 2u);
  // Segments 2 and 3 of the circle: the third and fourth quarters of the cell.
  const f32 u[2][2] = {{0.5f, 0.75f}, {0.75f, 1.0f}};
  for (u32 k = 0; k < 2; ++k) {
    const sPrim::Vertex* v = record(k)->vertices();
    EXPECT_EQ(v[0].mUV[0], s16(u[k][0] * 4096)) << k;
    EXPECT_EQ(v[1].mUV[0], s16(u[k][1] * 4096)) << k;
    EXPECT_EQ(v[0].mUV[1], 0) << k;
    EXPECT_EQ(v[2].mUV[1], 4096) << k;
  }
}

TEST_F(EffectSetRing, EllipsoidsCloseTheirPolesWithFans) {
  // R 6 over 4 segments: a top fan, 4 quad rows and a bottom fan.
  shape(4, 0, 3, 6, 0, 5);
  mJob.mDraw = {{10, 0, 20, 0}, {0xFF0000FFu, 0xFFFF0000u}, 256};
  mParam[U::kParamRingGradientKind] = 1;
  U::emitSphere(mJob);
  sPrim::Context* c = context();
  ASSERT_EQ(c->mItemNum, 4u + 16u + 4u);
  for (u32 k = 0; k < 24; ++k) EXPECT_EQ(record(k)->mCount, k < 4 || k >= 20 ? 3u : 4u) << k;
  const sPrim::Vertex* top = record(0)->vertices();
  EXPECT_NEAR(top[0].mPos[2], -80.0f, 1e-4f) << "the top pole at +offset A";
  EXPECT_EQ(top[0].mColour[2], 255) << "colour A";
  const sPrim::Vertex* bottom = record(20)->vertices();
  EXPECT_NEAR(bottom[2].mPos[2], -120.0f, 1e-4f);
  EXPECT_EQ(bottom[2].mColour[0], 255) << "colour B";
  // Row 2's lower edge is the equator (edge 3): radius A, on the pole's plane.
  const sPrim::Vertex* equator = record(4 + 4 + 0)->vertices();
  EXPECT_NEAR(std::hypot(equator[2].mPos[0], equator[2].mPos[1]), 10.0f, 1e-4f);
  EXPECT_NEAR(equator[2].mPos[2], -100.0f, 1e-4f);
  // Without rows nothing; rows 1 to 4 an open barrel of quads.
  struct Case {
    u16 rows, first, last;
    u32 items;
  } cases[] = {{0, 0, 0, 0}, {6, 1, 4, 16}};
  for (const Case& k : cases) {
    beginFrame();
    mJob.mpBatch = mpPrim->begin(trans(), 8, &mUnit);
    shape(4, 0, 3, k.rows, k.first, k.last);
    U::emitSphere(mJob);
    EXPECT_EQ(c->mItemNum, k.items) << k.rows;
  }
}

TEST_F(EffectSetDraw, TheRingRendererPicksItsBuilderByForm) {
  effecttest::ParticlePool pool{2, 512};
  ElementWork& e = pool.element;
  e.mpParam = mParam.data();
  e.mpLinks = &mLinks;
  e.mState = ElementWork::kStateInitial;
  e.mType = effectset::kRing;
  mUnit.mpElementWork = &e;
  Particle* p = U::takeParticle(&e);
  auto& b = *p->block<effectset::RingBody>(effectset::kBodyAt);
  for (auto& basis : b.mBasis)
    for (u32 r = 0; r < 3; ++r) basis[r][0] = r == 0, basis[r][1] = r == 1, basis[r][2] = r == 2;
  for (auto& pos : p->mPos) pos[2] = -100;
  for (auto& v : b.mShape) v[0] = 10, v[2] = 5;
  for (auto& c : b.mColor) c[0] = c[1] = 0xFFFFFFFFu;
  putDrawField<u16>(mParam, U::kParamRingSegments, 4);
  putDrawField<u16>(mParam, U::kParamRingLastSegment, 3);
  putDrawField<u16>(mParam, U::kParamRingRows, 2);
  putDrawField<u16>(mParam, U::kParamRingLastRow, 1);
  std::vector<u8> scratch(1024);
  mUnit.mViewBufferSize = 1024;
  struct Case {
    u8 form;
    u32 items;
  } cases[] = {{U::kRingBand, 8}, {U::kRingSphere, 8}, {4, 0}};
  for (const Case& c : cases) {
    beginFrame();
    mParam[U::kParamRingForm] = c.form;
    mUnit.drawRing(trans(), &e, scratch.data());
    EXPECT_EQ(context()->mItemNum, c.items) << int(c.form);
  }
  beginFrame();
  mParam[U::kParamRingForm] = U::kRingBand;
  mUnit.drawRing(trans(), &e, nullptr);
  EXPECT_EQ(context()->mItemNum, 0u) << "no scratch slice";
  mUnit.mViewBufferSize = 0;
  mUnit.mpElementWork = &mElement;
}

}  // namespace
