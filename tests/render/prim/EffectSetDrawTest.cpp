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
#include "render/resource/rTexture.h"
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

}  // namespace
