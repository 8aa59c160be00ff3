// The effect set unit's billboards:
// - the per-step update: 500 elements (100 units of 5) of 200 billboards
//   each, moving by the Linear step and running out their alpha, sizes and
//   angles, stepped 10 times through the unit's particle pass beside a plain
//   loop that integrates the same particle records. Both end with the same
//   drawn state (compared first); the pass's allocations are counted.
// - whole frames: the same 100 units stepped once and drawn into a draw
//   context of view 0 through the batcher (each element's key and texture
//   group, a sprite command a billboard), beside a plain loop that steps the
//   same records and writes the same sprites (key and four vertices) into a
//   std::vector; the items are compared first, and the frame's allocations
//   counted. Then one element of 10,000 billboards: one texture registration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::BillboardBody;
using effectset::ElementWork;
using effectset::LinearMove;
using effectset::MoveRecord;
using effectset::Particle;

constexpr u32 kElements = 500;
constexpr u32 kPerElement = 200;
constexpr u32 kSteps = 10;
constexpr u32 kRecord = 224;
constexpr u16 kMoveAt = 144;

// The start values of billboard i, the same for both sides.
struct Start {
  f32 vel[3], alpha, alphaSpeed, size, sizeSpeed, angularSpeed;
};
Start startOf(u32 i) {
  return {{f32(i % 7) * 0.1f, 1.0f + f32(i % 5) * 0.2f, f32(i % 3) * -0.1f},
          15.0f,
          -0.25f - f32(i % 4) * 0.125f,
          8.0f + f32(i % 9),
          -0.5f,
          f32(i % 11)};
}

struct SetPool {
  std::vector<u8> bytes = std::vector<u8>(size_t(kElements) * kPerElement * kRecord + 16);
  std::vector<ElementWork> elements = std::vector<ElementWork>(kElements);
  std::vector<u8> param = std::vector<u8>(480, 0);
  uEffectEdit unit;
  Particle* at(u32 i) { return reinterpret_cast<Particle*>(bytes.data() + size_t(i) * kRecord); }
  SetPool() { reset(); }
  void reset() {
    for (u32 k = 0; k < kElements; ++k) {
      ElementWork& e = elements[k];
      e = ElementWork();
      e.mType = effectset::kBillboard;
      e.mRelationKind = effectset::kLinear;
      e.mRelationOffset = kMoveAt;
      e.mpParam = param.data();
      e.mRecordSize = kRecord;
      Particle* prev = nullptr;
      for (u32 j = 0; j < kPerElement; ++j) {
        const u32 i = k * kPerElement + j;
        Particle* p = new (at(i)) Particle();
        p->mAlive = 1;
        p->mKeyFlags = Particle::kKeySizeEveryFrame;
        p->mpPrev = prev;
        (prev ? prev->mpNext : e.mpLiveFirst) = p;
        prev = p;
        const Start s = startOf(i);
        auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
        for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = s.alpha, d[BillboardBody::kSize] = s.size;
        b.mAlphaSpeed = s.alphaSpeed;
        b.mSizeSpeed = s.sizeSpeed;
        b.mAngularSpeed = s.angularSpeed;
        auto& m = *p->block<LinearMove>(kMoveAt);
        m = LinearMove{};
        m.mHitState = MoveRecord::kHitFree;
        for (u32 a = 0; a < 3; ++a) m.mVelocity[a] = s.vel[a];
      }
      e.mpLiveLast = prev;
    }
  }
  void run() {
    for (u32 s = 0; s < kSteps; ++s)
      for (ElementWork& e : elements) unit.runParticlePass(&e);
  }
};

// The same records walked by a plain loop: position by velocity, angle,
// size and alpha by their speeds, the dead unlinked from nothing (they are
// only marked).
struct HandLoop {
  SetPool records;
  void reset() { records.reset(); }
  void run() {
    for (u32 s = 0; s < kSteps; ++s)
      for (ElementWork& e : records.elements)
        for (Particle* p = e.mpLiveFirst; p; p = p->mpNext) {
          if (!p->mAlive) continue;
          p->mBuffer ^= 1;
          ++p->mAge;
          const u32 now = p->mBuffer, last = now ^ 1;
          auto& m = *p->block<LinearMove>(kMoveAt);
          auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
          for (u32 a = 0; a < 3; ++a) p->mPos[now][a] = p->mPos[last][a] + m.mVelocity[a];
          f32* d = b.mDraw[now];
          const f32* l = b.mDraw[last];
          d[BillboardBody::kValue] = l[BillboardBody::kValue];
          d[BillboardBody::kAngle] = l[BillboardBody::kAngle] + b.mAngularSpeed;
          d[BillboardBody::kSize] = l[BillboardBody::kSize] + b.mSizeSpeed;
          d[BillboardBody::kAlpha] = std::fmin(l[BillboardBody::kAlpha] + b.mAlphaSpeed, 15.9375f);
          b.mColor[now] = b.mBaseColor;
          if (d[BillboardBody::kSize] <= 0 || d[BillboardBody::kAlpha] <= 0) p->mAlive = 0;
        }
  }
};

// The pass and the plain loop end with the same survivors in the same state.
bool checkSameState() {
  static SetPool ours;
  static HandLoop hand;
  ours.reset();
  hand.reset();
  ours.run();
  hand.run();
  for (u32 i = 0; i < kElements * kPerElement; ++i) {
    Particle* p = ours.at(i);
    Particle* q = hand.records.at(i);
    if (bool(p->mAlive) != bool(q->mAlive)) {
      std::fprintf(stderr, "billboard %u: alive %d beside %d\n", i, p->mAlive, q->mAlive);
      return false;
    }
    if (!p->mAlive) continue;
    const f32* d = p->block<BillboardBody>(effectset::kBodyAt)->mDraw[p->mBuffer & 1];
    const f32* e = q->block<BillboardBody>(effectset::kBodyAt)->mDraw[q->mBuffer & 1];
    const f32 ours4[4] = {p->mPos[p->mBuffer & 1][1], d[BillboardBody::kAlpha], d[BillboardBody::kSize],
                          d[BillboardBody::kAngle]};
    const f32 theirs[4] = {q->mPos[q->mBuffer & 1][1], e[BillboardBody::kAlpha], e[BillboardBody::kSize],
                           e[BillboardBody::kAngle]};
    for (u32 k = 0; k < 4; ++k)
      if (std::fabs(ours4[k] - theirs[k]) > 1e-4f * (1.0f + std::fabs(theirs[k]))) {
        std::fprintf(stderr, "billboard %u value %u: %g beside %g\n", i, k, double(ours4[k]), double(theirs[k]));
        return false;
      }
  }
  return true;
}

void BM_BillboardUpdate(benchmark::State& state) {
  SetPool pool;
  u64 allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pool.reset();
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    pool.run();
    allocs += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(pool.bytes.data());
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * kElements * kPerElement * kSteps);
}
BENCHMARK(BM_BillboardUpdate)->Unit(benchmark::kMillisecond);

void BM_BillboardUpdateHandLoop(benchmark::State& state) {
  HandLoop hand;
  for (auto _ : state) {
    state.PauseTiming();
    hand.reset();
    state.ResumeTiming();
    hand.run();
    benchmark::DoNotOptimize(hand.records.bytes.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kElements * kPerElement * kSteps);
}
BENCHMARK(BM_BillboardUpdateHandLoop)->Unit(benchmark::kMillisecond);

// ---- Whole frames: a step and a draw ----

// The shape of a frame: units, elements a unit, billboards an element.
struct Shape {
  u32 units, elements, billboards;
  u32 total() const { return units * elements * billboards; }
};
constexpr Shape kSets{100, 5, 200};
constexpr Shape kOneElement{1, 1, 10000};
// The sheet's one cell: a 32 x 16 rectangle at (64, 128).
constexpr s16 kCell[4] = {64, 128, 32, 16};
constexpr u32 kFrameArena = 32u << 20;  // 160 bytes a sprite within three quarters of it
constexpr u32 kWord0 = 0x1400u;           // source alpha onto the frame

// The start of frame billboard i: they live for thousands of steps, so
// every frame steps and draws them all.
Start frameStartOf(u32 i) {
  Start s = startOf(i);
  s.alphaSpeed = -0.001f;
  s.sizeSpeed = -0.0005f;
  return s;
}

// The set data the elements share: one sequence of one cell, one texture.
struct SetLinks {
  rEffectAnimation animation;
  rTexture texture;
  cResource* textures[3] = {&texture, nullptr, nullptr};
  rEffectSetData::ResourceLinks links;
  SetLinks() {
    effectkit::Animation a;
    a.patterns.push_back({u16(kCell[0]), u16(kCell[1]), u16(kCell[2]), u16(kCell[3]), 0, 0, 0});
    a.sequences = {0};
    a.entries = {{0, 1, 0, 0}};
    std::vector<u8> file = effectkit::buildAnimation(a);
    ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
    if (!animation.load(&stream)) std::fprintf(stderr, "the animation does not load\n");
    links.mpPrimary = &animation;
    links.mpTextures = textures;
    links.mTextureGroupNum = 1;
  }
  ~SetLinks() {
    links.mpPrimary = nullptr;
    links.mpTextures = nullptr;
    links.mTextureGroupNum = 0;
    animation.unload();
  }
};

// The particle records of a frame's units, laid out and threaded as a
// built set's are.
struct FrameRecords {
  Shape shape;
  const rEffectSetData::ResourceLinks* links;
  std::vector<u8> bytes;
  std::vector<ElementWork> elements;
  std::vector<u8> param = std::vector<u8>(480, 0);
  FrameRecords(Shape s, const rEffectSetData::ResourceLinks* l)
      : shape(s), links(l), bytes(size_t(s.total()) * kRecord + 16), elements(size_t(s.units) * s.elements) {
    param[uEffectEdit::kParamPassMask] = 1;  // view 0
    reset();
  }
  Particle* at(u32 i) { return reinterpret_cast<Particle*>(bytes.data() + size_t(i) * kRecord); }
  void reset() {
    for (u32 k = 0; k < elements.size(); ++k) {
      ElementWork& e = elements[k];
      e = ElementWork();
      e.mType = effectset::kBillboard;
      e.mRelationKind = effectset::kLinear;
      e.mRelationOffset = kMoveAt;
      e.mpParam = param.data();
      e.mpLinks = links;
      e.mRecordSize = kRecord;
      e.mDrawGroup = 8;
      e.mOrigin[0] = f32(k % 10) * 40.0f, e.mOrigin[1] = 0, e.mOrigin[2] = -200.0f - f32(k);
      Particle* prev = nullptr;
      for (u32 j = 0; j < shape.billboards; ++j) {
        const u32 i = k * shape.billboards + j;
        Particle* p = new (at(i)) Particle();
        p->mAlive = 1;
        p->mKeyFlags = Particle::kKeySizeEveryFrame;
        p->mpPrev = prev;
        (prev ? prev->mpNext : e.mpLiveFirst) = p;
        prev = p;
        for (auto& pos : p->mPos) pos[0] = e.mOrigin[0], pos[1] = e.mOrigin[1], pos[2] = e.mOrigin[2];
        const Start s = frameStartOf(i);
        auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
        for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = s.alpha, d[BillboardBody::kSize] = s.size;
        b.mAlphaSpeed = s.alphaSpeed;
        b.mSizeSpeed = s.sizeSpeed;
        b.mAngularSpeed = s.angularSpeed;
        b.mBaseColor = 0x80000000u | (i & 0xFFFFFFu);
        b.mColor[0] = b.mColor[1] = b.mBaseColor;
        b.mWords.mWord[0] = kWord0;
        b.mWords.mWord[1] = 0;
        b.mPattern.mSequence = 0;
        b.mPattern.mEntry = 0;
        auto& m = *p->block<LinearMove>(kMoveAt);
        m = LinearMove{};
        m.mHitState = MoveRecord::kHitFree;
        for (u32 a = 0; a < 3; ++a) m.mVelocity[a] = s.vel[a];
      }
      e.mpLiveLast = prev;
      e.mLiveNum = u16(shape.billboards < 0xFFFF ? shape.billboards : 0xFFFF);
    }
  }
};

// The batcher and one draw context of view 0 on a camera looking down -z.
struct FrameTarget {
  std::unique_ptr<sPrim> prim;
  cTrans trans;
  std::vector<u8> arena = std::vector<u8>(kFrameArena + 16);
  alignas(16) u8 vertices[256] = {};
  u16 indices[16] = {};
  explicit FrameTarget(u32 items) : prim(std::make_unique<sPrim>(items + 16)) {}
  void begin() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kFrameArena, nullptr, vertices, 0, sizeof(vertices), nullptr, indices, 0, 16);
    trans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    trans.setViewProjection(ZeMatrix::identity(), proj, rect);
    trans.mpState->mPersScale = 1.0f;
    trans.mViewportNo = 0;
    prim->beginFrame();
  }
};

// The units: each holds its run of elements, stepped by its particle pass
// and drawn by its own draw.
struct FrameUnits {
  FrameRecords records;
  std::unique_ptr<uEffectEdit[]> units;
  FrameUnits(Shape s, const rEffectSetData::ResourceLinks* links)
      : records(s, links), units(std::make_unique<uEffectEdit[]>(s.units)) {
    for (u32 u = 0; u < s.units; ++u) {
      units[u].mpElementWork = &records.elements[size_t(u) * s.elements];
      units[u].mElementNum = s.elements;
      units[u].mControl &= ~(uEffectEdit::kBlend | uEffectEdit::kSleep);
    }
  }
  ~FrameUnits() {
    for (u32 u = 0; u < records.shape.units; ++u) units[u].mpElementWork = nullptr, units[u].mElementNum = 0;
  }
  void frame(FrameTarget& target) {
    target.begin();
    for (u32 u = 0; u < records.shape.units; ++u) {
      uEffectEdit& unit = units[u];
      for (u32 k = 0; k < unit.mElementNum; ++k) unit.runParticlePass(&unit.mpElementWork[k]);
      unit.draw(&target.trans);
    }
  }
};

// A sprite as the plain loop writes it: its key and its four vertices.
struct HandSprite {
  s32 key;
  sPrim::Vertex v[4];
};

// The plain loop: the same records stepped as the update's hand loop steps
// them, and each billboard's sprite written into a vector, with the
// element's key from its origin on the view's depth plane.
struct FrameHandLoop {
  FrameRecords records;
  ZeVector4 viewZ;
  f32 persScale;
  std::vector<HandSprite> sprites;
  FrameHandLoop(Shape s, const rEffectSetData::ResourceLinks* links, const ZeVector4& z, f32 scale)
      : records(s, links), viewZ(z), persScale(scale) {
    sprites.reserve(s.total());
  }
  void frame() {
    using effectdraw::putColour;
    using effectdraw::putWord;
    using effectdraw::truncInt;
    sprites.clear();
    for (ElementWork& e : records.elements) {
      const f32 depth = (e.mOrigin[0] * viewZ.x + e.mOrigin[1] * viewZ.y + e.mOrigin[2] * viewZ.z + viewZ.w) * persScale;
      const s32 key = depth >= 32766.0f ? 32766 : s32(depth);
      for (Particle* p = e.mpLiveFirst; p; p = p->mpNext) {
        if (!p->mAlive) continue;
        p->mBuffer ^= 1;
        ++p->mAge;
        const u32 now = p->mBuffer, last = now ^ 1;
        auto& m = *p->block<LinearMove>(kMoveAt);
        auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
        for (u32 a = 0; a < 3; ++a) p->mPos[now][a] = p->mPos[last][a] + m.mVelocity[a];
        f32* d = b.mDraw[now];
        const f32* l = b.mDraw[last];
        d[BillboardBody::kValue] = l[BillboardBody::kValue];
        d[BillboardBody::kAngle] = l[BillboardBody::kAngle] + b.mAngularSpeed;
        d[BillboardBody::kSize] = l[BillboardBody::kSize] + b.mSizeSpeed;
        d[BillboardBody::kAlpha] = std::fmin(l[BillboardBody::kAlpha] + b.mAlphaSpeed, 15.9375f);
        b.mColor[now] = b.mBaseColor;
        if (d[BillboardBody::kSize] <= 0 || d[BillboardBody::kAlpha] <= 0) {
          p->mAlive = 0;
          continue;
        }
        if (key < 0) continue;
        // Drawn from the other copy, as the plain renderer draws.
        HandSprite& out = sprites.emplace_back();
        out.key = key;
        sPrim::Vertex shared{};
        for (u32 a = 0; a < 3; ++a) shared.mPos[a] = p->mPos[last][a];
        putColour(shared.mColour, b.mColor[last]);
        shared.mUV[3] = s16(s32(l[BillboardBody::kValue] * 256.0f));
        putWord(&shared.mTex1[0], u32(truncInt(l[BillboardBody::kSize] * 256.0f)));
        putWord(&shared.mTex1[2], u32(s32(l[BillboardBody::kAngle])));
        shared.mTex2[2] = u8(truncInt(l[BillboardBody::kAlpha] * 16.0f));
        const s16 u0 = kCell[0], u1 = s16(kCell[0] + kCell[2]), v0 = kCell[1], v1 = s16(kCell[1] + kCell[3]);
        const s16 uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        const u8 w8 = u8(kCell[2] >> 3), h8 = u8(kCell[3] >> 3);
        const u8 corners[4][2] = {{u8(128 - w8), u8(128 + h8)}, {u8(128 + w8), u8(128 + h8)},
                                  {u8(128 - w8), u8(128 - h8)}, {u8(128 + w8), u8(128 - h8)}};
        for (u32 c = 0; c < 4; ++c) {
          out.v[c] = shared;
          out.v[c].mUV[0] = uv[c][0];
          out.v[c].mUV[1] = uv[c][1];
          out.v[c].mTex2[0] = corners[c][0];
          out.v[c].mTex2[1] = corners[c][1];
        }
      }
    }
  }
};

// The view's depth plane and scale as the batch of view 0 takes them.
void framePlane(ZeVector4* z, f32* scale) {
  FrameTarget target(16);
  target.begin();
  sPrim::Context* batch = target.prim->begin(&target.trans, 8, &target);
  *z = batch ? batch->mViewZ : ZeVector4(0, 0, -1, 0);
  *scale = target.trans.mpState->mPersScale;
}

// Three frames of both: every item of the units' batch equal to the plain
// loop's sprite of the same place, and one texture registration an element.
bool checkSameSprites(Shape shape) {
  SetLinks set;
  ZeVector4 z;
  f32 scale;
  framePlane(&z, &scale);
  FrameTarget target(shape.total());
  FrameUnits ours(shape, &set.links);
  FrameHandLoop hand(shape, &set.links, z, scale);
  for (u32 f = 0; f < 3; ++f) {
    ours.frame(target);
    hand.frame();
  }
  const sPrim::Context* batch = target.prim->getContext(0);
  if (!batch || batch->mItemNum != hand.sprites.size() || hand.sprites.size() != shape.total()) {
    std::fprintf(stderr, "%u items beside %zu sprites of %u billboards\n", batch ? batch->mItemNum : 0,
                 hand.sprites.size(), shape.total());
    return false;
  }
  for (u32 i = 0; i < batch->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch->mpItem[i].mpRecord);
    if (!r || r->mCount != 1 || (r->mWord0 & 31) != 4 ||
        std::memcmp(r->vertices(), hand.sprites[i].v, sizeof hand.sprites[i].v) != 0) {
      std::fprintf(stderr, "item %u differs from the plain loop's sprite\n", i);
      return false;
    }
  }
  // The empty set and the sheet.
  if (target.prim->mTextureSetNum.load() != 2) {
    std::fprintf(stderr, "%u texture sets registered\n", target.prim->mTextureSetNum.load());
    return false;
  }
  return true;
}

void runUnitFrames(benchmark::State& state, Shape shape) {
  SetLinks set;
  FrameTarget target(shape.total());
  FrameUnits units(shape, &set.links);
  units.frame(target);
  runFramesCountingAllocations(state, [&] {
    units.frame(target);
    benchmark::DoNotOptimize(target.prim->getContext(0)->mItemNum);
  });
  state.SetItemsProcessed(s64(state.iterations()) * shape.total());
}

void runHandFrames(benchmark::State& state, Shape shape) {
  SetLinks set;
  ZeVector4 z;
  f32 scale;
  framePlane(&z, &scale);
  FrameHandLoop hand(shape, &set.links, z, scale);
  hand.frame();
  for (auto _ : state) {
    hand.frame();
    benchmark::DoNotOptimize(hand.sprites.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * shape.total());
}

void BM_SetFrame(benchmark::State& state) { runUnitFrames(state, kSets); }
BENCHMARK(BM_SetFrame)->Unit(benchmark::kMillisecond);
void BM_SetFrameHandLoop(benchmark::State& state) { runHandFrames(state, kSets); }
BENCHMARK(BM_SetFrameHandLoop)->Unit(benchmark::kMillisecond);
void BM_OneElementFrame(benchmark::State& state) { runUnitFrames(state, kOneElement); }
BENCHMARK(BM_OneElementFrame)->Unit(benchmark::kMillisecond);
void BM_OneElementFrameHandLoop(benchmark::State& state) { runHandFrames(state, kOneElement); }
BENCHMARK(BM_OneElementFrameHandLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!checkSameState() || !checkSameSprites(kSets) || !checkSameSprites(kOneElement)) return 1;
  return runBenchmarksWithRatios(
      {{"BM_BillboardUpdate", "BM_BillboardUpdateHandLoop", 0.8,
        "500 elements x 200 billboards, 10 steps, vs a plain loop over the same records"},
       {"BM_SetFrame", "BM_SetFrameHandLoop", 0.8,
        "100 units x 5 elements x 200 billboards stepped and drawn, vs a plain loop writing the same sprites"},
       {"BM_OneElementFrame", "BM_OneElementFrameHandLoop", 0.8,
        "10,000 billboards of one element into one batch, vs the same plain loop"}},
      {{"BM_BillboardUpdate", "allocs", 0, "the particle pass allocates nothing"},
       {"BM_SetFrame", "allocs/frame", 0, "a frame of the units allocates nothing"},
       {"BM_OneElementFrame", "allocs/frame", 0, "a frame of the one element allocates nothing"}});
}
