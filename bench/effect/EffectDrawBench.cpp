// The particle update and draw of the effect units:
// - 10,000 billboards stepped by the update pass (free flight, the phase
//   fade, colour and size curves) for 50 frames beside a plain loop of the
//   same arithmetic over arrays (every key compared first);
// - the same in free flight onto a 2,000-triangle stage, each step's segment
//   tested, beside the plain loop asking Bullet's rayTest (hits compared
//   first);
// - the sprite writer: 10,000 sprite commands a frame recorded into a draw
//   context's arena through the batcher, beside a memcpy of the same 144
//   bytes (header and four vertices) each into an arena of the same size.
//   The writer's first record is checked (a sprite, its corner bytes) and
//   the copy against it.
// None of the frames may allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/effect/EffectTerrainStage.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tools/effect/EffectKit.h"

namespace {

// ---- the update pass ----

constexpr u32 kParticles = 10000, kFrames = 50;
using Sprite = uEffectVFR::SpriteParticle;
using Move = uEffectVFR::MoveData;
using Envelope = uEffectVFR::EnvelopeBlock;
// The record: the billboard, its move data, its envelope.
constexpr u32 kMoveAt = (sizeof(Sprite) + 15) & ~15u;
constexpr u32 kEnvelopeAt = (kMoveAt + sizeof(Move) + 15) & ~15u;
constexpr u32 kRecord = (kEnvelopeAt + sizeof(Envelope) + 15) & ~15u;
// The particle block's curve words and the particle flags that select them.
constexpr u32 kSizeCurveWord = 52, kColourCurveWord = 66, kSizeCurveAt = 256, kColourCurveAt = 384;
constexpr u16 kFlagColourCurve = 0x8, kFlagSizeCurve = 0x40;
// The move block's child record (the stage test's), at the move block's 6.
constexpr u32 kChildAt = 64;

template <class T>
void putAt(std::vector<u8>& b, u32 offset, T v) {
  std::memcpy(b.data() + offset, &v, sizeof(T));
}

// Particle i's start: on a grid 100 across at height 120 to 300, flying out
// with a little lift, its envelope 4 in, 24 to 33 held, 20 out: after 50
// frames some have ended.
struct Start {
  ZeVector3 pos, velocity, acceleration;
  f32 gravity, colourRandom, sizeRandom, spin;
  u16 hold;
  u32 colour;
};
Start startOf(u32 i) {
  Start s;
  s.pos = ZeVector3(-900.0f + 18.0f * f32(i % 100), 120.0f + f32(i % 7) * 30.0f, -900.0f + 18.0f * f32(i / 100));
  s.velocity = ZeVector3(0.5f * f32(i % 5) - 1.0f, 2.0f + 0.25f * f32(i % 3), 0.3f * f32(i % 4) - 0.45f);
  s.acceleration = ZeVector3(0.0f, 0.0f, 0.002f);
  s.gravity = 0.2f;
  s.colourRandom = f32(i % 11) / 10.0f;
  s.sizeRandom = f32(i % 13) / 12.0f;
  s.spin = 0.01f * f32(i % 9);
  s.hold = u16(24 + i % 10);
  s.colour = 0xFF204080u;
  return s;
}

// One group of kParticles billboards in free flight (move type 1) with the
// phase fade and colour and size curves; its first state is kept, so each
// run of frames starts from it.
struct StepGroup {
  uEffectVFR unit;
  uEffectVFR::Group group;
  std::vector<u8> motion = std::vector<u8>(256, 0);
  std::vector<u8> block = std::vector<u8>(512, 0);
  std::vector<u8> pool = std::vector<u8>(size_t(kParticles) * kRecord, 0);
  std::vector<u8> firstPool;
  uEffectVFR::Group firstGroup;

  explicit StepGroup(bool collide) {
    uEffectVFR::initGroup(group, pool.data(), kRecord, kParticles);
    group.mParticleType = 0;
    group.mMotionKind = 1;
    group.mFadeType = 1;
    group.mpMotionBlock = motion.data();
    group.mMotionRoom = u32(motion.size());
    group.mBlockOffset[2] = kEnvelopeAt;
    group.mBlockOffset[3] = kMoveAt;
    group.mpParticleBlock = block.data();
    group.mParticleRoom = u32(block.size());
    const std::vector<u8> size = effectkit::buildFloatCurve({{0, 1.0f, 0.5f}, {60, 3.0f, 1.0f}}, 1, false);
    effectkit::ColourKey from, to;
    from.frame = 0, to.frame = 60;
    for (u32 k = 0; k < 4; ++k) from.a[k] = u8(40 * k + 60), from.b[k] = 255, to.a[k] = 255, to.b[k] = u8(30 * k);
    const std::vector<u8> colour = effectkit::buildColourCurve({from, to}, 1, false);
    std::memcpy(block.data() + kSizeCurveAt, size.data(), size.size());
    std::memcpy(block.data() + kColourCurveAt, colour.data(), colour.size());
    putAt<u32>(block, kSizeCurveWord, kSizeCurveAt);
    putAt<u16>(block, kColourCurveWord, u16(kColourCurveAt));
    if (collide) putAt<u16>(motion, 6, u16(kChildAt));  // hit mode 0: stopped at the hit
    for (u32 i = 0; i < kParticles; ++i) {
      auto& p = *static_cast<Sprite*>(uEffectVFR::takeParticle(group));
      const Start s = startOf(i);
      p.mPos[0] = p.mPos[1] = s.pos;
      p.mFlags = kFlagColourCurve | kFlagSizeCurve;
      p.mBaseColour = p.mColour[0] = p.mColour[1] = s.colour;
      p.mColourRandom = s.colourRandom;
      p.mSizeVelocity = s.sizeRandom;
      p.mKey[0] = p.mKey[1] = uEffectVFR::SpriteKey{1.0f, 1.0f, 0.0f, 0.0f};
      p.mValue = 1.0f;
      p.mAngularVelocity = s.spin;
      auto& m = *reinterpret_cast<Move*>(reinterpret_cast<u8*>(&p) + kMoveAt);
      m.mCollision = collide ? 1 : 2;
      m.mVelocity = s.velocity;
      m.mAcceleration = s.acceleration;
      m.mGravity = s.gravity;
      auto& e = *reinterpret_cast<Envelope*>(reinterpret_cast<u8*>(&p) + kEnvelopeAt);
      e.mFadeIn = 4, e.mHold = s.hold, e.mFadeOut = 20;
    }
    firstPool = pool;
    firstGroup = group;
  }
  void run() {
    std::memcpy(pool.data(), firstPool.data(), pool.size());
    group = firstGroup;
    for (u32 f = 0; f < kFrames; ++f) unit.runParticlePass(group);
  }
  const Sprite& at(u32 i) const { return *reinterpret_cast<const Sprite*>(pool.data() + size_t(i) * kRecord); }
};

// The plain loop: the same steps over arrays, each value where the step
// needs it; Bullet answers the stage test.
struct PlainSteps {
  struct Particle {
    ZeVector3 pos[2], velocity, acceleration;
    f32 fall, gravity, colourRandom, sizeRandom, spin, fade;
    f32 size[2], angle[2];
    u32 baseColour, colour[2], age;
    u16 fadeIn, hold, fadeOut, counter;
    u8 phase, select, alive, colliding;
  };
  std::vector<Particle> particles, first;
  std::vector<u8> sizeCurve, colourCurve;
  BenchBulletStage* bullet = nullptr;

  PlainSteps(const StepGroup& g, BenchBulletStage* stage) : bullet(stage) {
    sizeCurve.assign(g.block.begin() + kSizeCurveAt, g.block.end());
    colourCurve.assign(g.block.begin() + kColourCurveAt, g.block.end());
    for (u32 i = 0; i < kParticles; ++i) {
      const Start s = startOf(i);
      Particle p{};
      p.pos[0] = p.pos[1] = s.pos;
      p.velocity = s.velocity, p.acceleration = s.acceleration, p.gravity = s.gravity;
      p.colourRandom = s.colourRandom, p.sizeRandom = s.sizeRandom, p.spin = s.spin;
      p.size[0] = p.size[1] = 1.0f;
      p.baseColour = p.colour[0] = p.colour[1] = s.colour;
      p.fadeIn = 4, p.hold = s.hold, p.fadeOut = 20;
      p.alive = 1, p.colliding = stage != nullptr;
      first.push_back(p);
    }
    particles = first;
  }
  static u32 faded(u32 colour, f32 factor) {
    const f32 a = f32(colour >> 24) * std::clamp(factor, 0.0f, 1.0f);
    return (colour & 0x00FFFFFFu) | ((u32(a) & 0xFF) << 24);
  }
  // One step of one particle; false: it ends.
  bool step(Particle& p) {
    p.select ^= 1;
    ++p.age;
    const u32 k = p.select & 1;
    const ZeVector3 old = p.pos[k ^ 1];
    const ZeVector3 move(p.velocity.x, p.velocity.y - p.fall, p.velocity.z);
    ZeVector3 next = old + move;
    p.velocity += p.acceleration;
    p.fall += p.gravity;
    if (p.colliding) {
      if (p.colliding == 2) return false;  // stopped at its hit the step before
      btCollisionWorld::ClosestRayResultCallback hit(btVector3(old.x, old.y, old.z), btVector3(next.x, next.y, next.z));
      bullet->world.rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
      if (hit.hasHit()) {
        next = ZeVector3(hit.m_hitPointWorld.x(), hit.m_hitPointWorld.y(), hit.m_hitPointWorld.z());
        p.colliding = 2;
      }
    }
    p.pos[k] = next;
    // The phase fade: in, held, out, ended.
    bool fading = false;
    switch (p.phase) {
      case 0:
        ++p.counter;
        if (p.counter < p.fadeIn) {
          p.fade = f32(p.counter) / f32(p.fadeIn);
        } else {
          p.fade = 1.0f;
          p.counter = p.hold, p.phase = 1;
        }
        fading = true;
        break;
      case 1:
        if (p.counter) --p.counter;
        if (p.counter == 0) p.counter = p.fadeOut, p.phase = 2;
        break;
      case 2:
        if (p.counter) --p.counter;
        if (!p.counter) return false;
        p.fade = f32(p.counter) / f32(p.fadeOut);
        fading = true;
        break;
      default:
        return false;
    }
    u8 bytes[4];
    EffectCurve::evalVectorBlock(colourCurve.data(), p.age, p.colourRandom, bytes);
    std::memcpy(&p.baseColour, bytes, 4);
    p.colour[k] = fading ? faded(p.baseColour, p.fade) : p.baseColour;
    p.size[k] = std::max(EffectCurve::evalFloatBlock(sizeCurve.data(), p.age, p.sizeRandom), 0.0f);
    p.angle[k] = p.angle[k ^ 1] + p.spin;
    return true;
  }
  void run() {
    particles = first;
    for (u32 f = 0; f < kFrames; ++f)
      for (Particle& p : particles)
        if (p.alive && !step(p)) p.alive = 0;
  }
};

// Both sides after 50 frames: the same particles alive, the same position,
// colour, size and angle keys; with the stage, as many hits (a ray's hit
// point within 0.05 of the segment test's).
bool sameSteps(BenchBulletStage* bullet) {
  const bool collide = bullet != nullptr;
  StepGroup ours(collide);
  PlainSteps plain(ours, bullet);
  ours.run();
  plain.run();
  u32 alive = 0;
  for (u32 i = 0; i < kParticles; ++i) {
    const Sprite& a = ours.at(i);
    const PlainSteps::Particle& b = plain.particles[i];
    if (a.mbAlive != b.alive) {
      std::fprintf(stderr, "particle %u: alive %u beside the plain loop's %u\n", i, a.mbAlive, b.alive);
      return false;
    }
    if (!a.mbAlive) continue;
    ++alive;
    const u32 k = a.mKeySelect & 1;
    const f32 tolerance = collide ? 0.05f : 0.0f;
    if ((a.mPos[k] - b.pos[k]).length() > tolerance || a.mColour[k] != b.colour[k] || a.mKey[k].mSize != b.size[k] ||
        a.mKey[k].mAngle != b.angle[k]) {
      std::fprintf(stderr, "particle %u differs from the plain loop's: (%g %g %g) %08x %g beside (%g %g %g) %08x %g\n",
                   i, double(a.mPos[k].x), double(a.mPos[k].y), double(a.mPos[k].z), a.mColour[k],
                   double(a.mKey[k].mSize), double(b.pos[k].x), double(b.pos[k].y), double(b.pos[k].z), b.colour[k],
                   double(b.size[k]));
      return false;
    }
  }
  u32 stopped = 0;
  for (const PlainSteps::Particle& p : plain.particles) stopped += p.colliding == 2;
  std::printf("%s: %u of %u alive after %u frames%s", collide ? "onto the stage" : "in free flight", alive,
              kParticles, kFrames, collide ? "" : "\n");
  if (collide) std::printf(", %u stopped on the ground\n", stopped);
  return alive > 0 && (!collide || (stopped > 0 && stopped < kParticles));
}

// The stage lives as long as its benchmark: the collision system it sets up
// is the one the particles' stage tests ask.
std::unique_ptr<EffectTerrainStage> stageFor(bool collide) {
  return collide ? std::make_unique<EffectTerrainStage>() : nullptr;
}

void stepOurs(benchmark::State& state, bool collide) {
  const std::unique_ptr<EffectTerrainStage> stage = stageFor(collide);
  StepGroup g(collide);
  if (!sameSteps(stage ? &stage->bullet : nullptr)) {
    state.SkipWithError("the update differs from the plain loop's");
    return;
  }
  runFramesCountingAllocations(state, [&] {
    g.run();
    benchmark::DoNotOptimize(g.pool.data());
  });
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * kFrames);
}

void stepPlain(benchmark::State& state, bool collide) {
  const std::unique_ptr<EffectTerrainStage> stage = stageFor(collide);
  StepGroup g(collide);
  PlainSteps plain(g, stage ? &stage->bullet : nullptr);
  for (auto _ : state) {
    plain.run();
    benchmark::DoNotOptimize(plain.particles.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * kFrames);
}

void BM_SpriteUpdate(benchmark::State& state) { stepOurs(state, false); }
BENCHMARK(BM_SpriteUpdate)->Unit(benchmark::kMillisecond);
void BM_SpriteUpdatePlainLoop(benchmark::State& state) { stepPlain(state, false); }
BENCHMARK(BM_SpriteUpdatePlainLoop)->Unit(benchmark::kMillisecond);
void BM_SpriteUpdateOnStage(benchmark::State& state) { stepOurs(state, true); }
BENCHMARK(BM_SpriteUpdateOnStage)->Unit(benchmark::kMillisecond);
void BM_SpriteUpdateBulletRays(benchmark::State& state) { stepPlain(state, true); }
BENCHMARK(BM_SpriteUpdateBulletRays)->Unit(benchmark::kMillisecond);

// ---- the sprite writer ----

constexpr u32 kSprites = 10000;
constexpr u32 kCommandBytes = 144;
constexpr u32 kArenaBytes = 4u << 20;
constexpr s16 kRect[4] = {48, 16, 16, 32};
constexpr u32 kState[2] = {0x0000A5E0u, 0x10u};

// A batcher and one draw context begun on a camera looking down -z.
struct DrawBench {
  std::unique_ptr<sPrim> mpPrim = std::make_unique<sPrim>(kSprites + 16);
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>(kArenaBytes + 16);
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};
  sPrim::Context* mpBatch = nullptr;

  sPrim::Context* begin() {
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kArenaBytes, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mpPrim->beginFrame();
    mpBatch = mpPrim->begin(&mTrans, 8, this);
    return mpBatch;
  }
  void writeFrame() {
    for (u32 i = 0; i < kSprites; ++i)
      uEffectVFR::writeVertsType0(mpBatch, kRect, ZeVector3(f32(i & 63), 2, -100), 9, 0x80112233u, 300, 1.5f,
                                  2.5f, kState, 651, 7, 100);
  }
};

void BM_SpriteWriter(benchmark::State& state) {
  DrawBench bench;
  bench.begin();
  bench.writeFrame();
  // The writer's first record, and the reference's copy of it, must agree.
  if (bench.mpBatch->mItemNum != kSprites) {
    state.SkipWithError("not every sprite was recorded");
    return;
  }
  const auto* r = static_cast<const sPrim::Record*>(bench.mpBatch->mpItem[0].mpRecord);
  if ((r->mWord0 & 31) != 4 || r->vertices()[3].mTex2[0] != 130) state.SkipWithError("not the sprite's bytes");
  runFramesCountingAllocations(state, [&] {
    bench.begin();
    bench.writeFrame();
    benchmark::DoNotOptimize(bench.mpBatch->mItemNum);
  });
}
BENCHMARK(BM_SpriteWriter)->Unit(benchmark::kMicrosecond);

// The same bytes copied: a prepared 144-byte record into an arena taken from
// the top down, with its sort item beside it.
void BM_SpriteMemcpy(benchmark::State& state) {
  DrawBench bench;
  bench.begin();
  uEffectVFR::writeVertsType0(bench.mpBatch, kRect, ZeVector3(0, 2, -100), 9, 0x80112233u, 300, 1.5f, 2.5f, kState,
                              651, 7, 100);
  alignas(16) u8 record[kCommandBytes];
  std::memcpy(record, bench.mpBatch->mpItem[0].mpRecord, kCommandBytes);
  std::vector<u8> arena(kArenaBytes);
  std::vector<sPrim::Item> items(kSprites);
  for (auto _ : state) {
    u8* top = arena.data() + arena.size();
    for (u32 i = 0; i < kSprites; ++i) {
      top -= kCommandBytes;
      std::memcpy(top, record, kCommandBytes);
      std::memcpy(top + 16, &i, 4);  // the position differs per sprite, as the writer's does
      items[i] = sPrim::Item{0x04006400u | i, top};
    }
    benchmark::DoNotOptimize(top);
    benchmark::DoNotOptimize(items.data());
  }
  if (std::memcmp(record, arena.data() + arena.size() - kCommandBytes, 16) != 0)
    state.SkipWithError("the copy differs");
}
BENCHMARK(BM_SpriteMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_SpriteUpdate", "BM_SpriteUpdatePlainLoop", 0.7,
        "10,000 billboards x 50 frames (flight, phase fade, colour and size curves) vs a plain loop"},
       {"BM_SpriteUpdateOnStage", "BM_SpriteUpdateBulletRays", 0.5,
        "the same onto a 2,000-triangle stage vs the plain loop with Bullet's rayTest"},
       {"BM_SpriteWriter", "BM_SpriteMemcpy", 0.25, "10,000 sprite commands vs memcpy of their 144 bytes each"}},
      {{"BM_SpriteUpdate", "allocs/frame", 0, "the update allocates nothing"},
       {"BM_SpriteUpdateOnStage", "allocs/frame", 0, "the update with stage tests allocates nothing"},
       {"BM_SpriteWriter", "allocs/frame", 0, "the sprite frame allocates nothing"}});
}
