// The ambient and darkening lights, each beside a plain reference:
// - 1,000 cuboid cube-map lights queried at 1,000 points (their box
//   strength: one point transform and three clamps against the inverse the
//   move computed) beside a GLM loop doing the same transform and clamps,
//   the strengths compared first (within 1e-6); a query allocates nothing;
// - 10,000 set-ups (sphere queries) over 32 cube-map and grid lights and 16
//   shadow lights of all four shapes, beside a plain loop over std::vector
//   records of the same lights that computes and writes the same values
//   (the two contexts' "gQdSHc" compared before timing); a set-up allocates
//   nothing.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uCubeMapLight.h"
#include "render/light/uGridEnvLight.h"
#include "render/light/uShadowLightKinds.h"
#include "render/light/uSpotLight.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "resource/rGridEnvLight.h"
#include "tools/formats/LgeWriter.h"

namespace {

// Builds two scenes from fixed seeds and holds each light twice, as a library object and as a
// plain record with the same numbers. main first runs the two same-output checks, which also build
// the scenes outside the timed loops, and returns 1 on a mismatch; only then are the pairs timed.
// Both sides of a pair read the same queries. The ambient pair writes into separate contexts, 0
// for the light system and 1 for the plain loop, each with its own arena. A setting changed on a
// light after construction has to be changed in its record too, or the checks fail.
constexpr u32 kBoxLights = 1000;
constexpr u32 kBoxPoints = 1000;
constexpr u32 kAmbientSetups = 10000;
constexpr u32 kAmbientLights = 32;
constexpr u32 kAmbientShadows = 16;
constexpr u32 kAmbientArena = 8u << 20;
// Set-ups between two restarts of a context's arena: 8,388,608 bytes over 1,000 set-ups leaves
// each about 8,388 bytes on average. Raise one constant with the other in mind.
constexpr u32 kAmbientRestart = 1000;

// A xorshift generator: a state of zero would stay zero for good, so seeds must be nonzero.
u32 ambientNext(u32& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
// Dropping 8 bits leaves a 24-bit integer, which an f32 holds exactly; the largest, 16777215 /
// 16777216, is still below 1, so the range is [0, 1).
f32 ambientUnit(u32& state) { return f32(ambientNext(state) >> 8) / 16777216.0f; }

// N draws in order, each into its own slot: the arguments of one call are
// evaluated in no fixed order, so draws made inside them would give each
// compiler its own values.
template <u32 N>
std::array<f32, N> ambientUnits(u32& state) {
  std::array<f32, N> draws;
  for (f32& d : draws) d = ambientUnit(state);
  return draws;
}

// A box of random faces, turn and fade at a random place, moved once.
void randomBox(cLightVolume::Box& b, u32& seed) {
  b.mTopFace = 100 + ambientUnit(seed) * 400;
  b.mBottomFace = 100 + ambientUnit(seed) * 400;
  b.mFrontFace = 100 + ambientUnit(seed) * 400;
  b.mBackFace = 100 + ambientUnit(seed) * 400;
  b.mLeftFace = 100 + ambientUnit(seed) * 400;
  b.mRightFace = 100 + ambientUnit(seed) * 400;
  const std::array<f32, 3> centre = ambientUnits<3>(seed);
  b.mCenter = ZeVector3(centre[0] * 4000 - 2000, centre[1] * 400, centre[2] * 4000 - 2000);
  const std::array<f32, 3> angle = ambientUnits<3>(seed);
  b.setBoxAngle(ZeVector3(angle[0] * 0.6f, angle[1] * 6.28f, angle[2] * 0.6f));
  const std::array<f32, 3> decay = ambientUnits<3>(seed);
  // Fades start at 0.5 to 0.9 of the way from centre to face, so a band is left before the face,
  // which lies at 1 in box space.
  b.mDecayStart = ZeVector3(0.5f + decay[0] * 0.4f, 0.5f + decay[1] * 0.4f, 0.5f + decay[2] * 0.4f);
  // Comes last because the move works from the settings above, and the callers copy the inverse
  // matrix and inverse decay right after this function.
  b.moveBox(nullptr);
}

// ---- 1,000 boxes at 1,000 points

struct BoxScene {
  std::vector<uCuboidCubeMapLight*> mLights;
  std::vector<ZeVector3> mPoints;
  // The GLM side: the same inverse (a row-vector matrix holds the numbers of
  // the column-vector glm::mat4 of the same map) and fade settings.
  struct GlmBox {
    glm::mat4 mInv;
    glm::vec3 mStart, mInvDecay;
  };
  // Entry i describes the same box as mLights[i], and mGlmPoints[i] the same point as mPoints[i];
  // the check pairs them by index.
  std::vector<GlmBox> mGlm;
  std::vector<glm::vec3> mGlmPoints;

  BoxScene() {
    u32 seed = 0xB0C5B0C5;
    for (u32 i = 0; i < kBoxLights; ++i) {
      auto* l = new uCuboidCubeMapLight;
      randomBox(*l, seed);
      mLights.push_back(l);
      GlmBox g;
      // A straight copy of 16 floats with no transpose: row 3 of the source, the translation,
      // lands in mInv[3], the column glmBoxStrength adds unscaled.
      std::memcpy(&g.mInv[0][0], &l->mInvBoxMatrix.m[0].x, sizeof g.mInv);
      g.mStart = glm::vec3(l->mDecayStart.x, l->mDecayStart.y, l->mDecayStart.z);
      g.mInvDecay = glm::vec3(l->mInvDecay.x, l->mInvDecay.y, l->mInvDecay.z);
      mGlm.push_back(g);
    }
    for (u32 i = 0; i < kBoxPoints; ++i) {
      // Declarators of one declaration are evaluated left to right, so these draws keep their
      // order without an array. x and z reach 200 past the range of the box centres.
      const f32 x = ambientUnit(seed) * 4400 - 2200, y = ambientUnit(seed) * 800 - 200,
                z = ambientUnit(seed) * 4400 - 2200;
      mPoints.push_back(ZeVector3(x, y, z));
      mGlmPoints.push_back(glm::vec3(x, y, z));
    }
  }
  ~BoxScene() {
    for (uCuboidCubeMapLight* l : mLights) delete l;
  }
};

// The static is built on the first call, which main makes through the output check, so neither its
// time nor its allocations reach a benchmark.
BoxScene& boxScene() {
  static BoxScene scene;
  return scene;
}

f32 glmBoxStrength(const BoxScene::GlmBox& g, const glm::vec3& p) {
  // The columns summed in order (glm's matrix product pairs them, which
  // rounds differently in the last bits).
  const glm::vec4 b = g.mInv[0] * p.x + g.mInv[1] * p.y + g.mInv[2] * p.z + g.mInv[3];
  // Clamping to 1 holds points outside a face at the face's own fade instead of letting the factor
  // run far below zero, where two negative axes would multiply to a positive strength.
  const glm::vec3 t = glm::min(glm::abs(glm::vec3(b)), glm::vec3(1.0f));
  const glm::vec3 f = glm::vec3(1.0f) - glm::max(t - g.mStart, glm::vec3(0.0f)) * g.mInvDecay;
  return f.x * f.y * f.z;
}

bool boxBenchSameOutput() {
  BoxScene& s = boxScene();
  u32 lit = 0;
  for (u32 p = 0; p < kBoxPoints; ++p)
    for (u32 l = 0; l < kBoxLights; ++l) {
      const f32 ours = s.mLights[l]->boxStrength(s.mPoints[p]);
      const f32 glm = glmBoxStrength(s.mGlm[l], s.mGlmPoints[p]);
      // Written as a negated <= so that a NaN on either side also counts as a mismatch.
      if (!(std::fabs(ours - glm) <= 1e-6f)) {
        std::printf("box %u at point %u: %.9g against %.9g\n", l, p, ours, glm);
        return false;
      }
      lit += ours > 0.0f;
    }
  // Agreement on zeros alone would prove little, so more than 1,000 of the 1,000,000 pairs must be
  // lit as well.
  return lit > 1000;
}

void BM_BoxQueries(benchmark::State& state) {
  BoxScene& s = boxScene();
  u64 allocations = 0;
  for (auto _ : state) {
    // The counter is read around each pass and the differences added, which leaves out what the
    // benchmark library allocates before and after the loop.
    const u64 before = benchHeapAllocations();
    f32 sum = 0;
    for (const ZeVector3& p : s.mPoints)
      for (const uCuboidCubeMapLight* l : s.mLights) sum += l->boxStrength(p);
    // Without a use of the sum the compiler could drop the whole double loop.
    benchmark::DoNotOptimize(sum);
    allocations += benchHeapAllocations() - before;
  }
  // Converted to f64 before dividing: a single allocation in a pass shows as 0.000001 rather than
  // rounding to the 0 that main expects.
  state.counters["heap_allocs_per_query"] = f64(allocations) / (f64(state.iterations()) * kBoxLights * kBoxPoints);
  state.SetItemsProcessed(state.iterations() * kBoxLights * kBoxPoints);
}
BENCHMARK(BM_BoxQueries);

void BM_GlmBoxQueries(benchmark::State& state) {
  BoxScene& s = boxScene();
  for (auto _ : state) {
    f32 sum = 0;
    // Points outside and boxes inside, as in BM_BoxQueries; changing the nesting on one side would
    // compare memory access patterns instead of the arithmetic.
    for (const glm::vec3& p : s.mGlmPoints)
      for (const BoxScene::GlmBox& g : s.mGlm) sum += glmBoxStrength(g, p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBoxLights * kBoxPoints);
}
BENCHMARK(BM_GlmBoxQueries);

// ---- Set-ups over cube-map, grid and shadow lights

enum PlainKind : u8 { kPlainCube, kPlainPointCube, kPlainCapsuleCube, kPlainBoxCube, kPlainGrid };
// Both kind enums are filled from an index, i % 5 for lights and i % 4 for shadows, so the values
// must run on from zero without gaps. 32 lights give seven each of the first two kinds and six
// each of the other three; 16 shadows give four of each.
enum PlainShadowKind : u8 { kPlainPoint, kPlainSpot, kPlainCapsule, kPlainBox };

// What one light or shadow light is, as plain values.
struct PlainLight {
  u8 mKind, mAttr;
  u32 mGroup;
  ZeVector4 mColour;
  // Three blocks of 12, one per colour channel, starting at 0, 12 and 24. The set-up sums the
  // first 9 of each block.
  f32 mFactors[36];
  ZeVector3 mPos, mPosB;
  f32 mStart, mEnd;
  ZeMatrix mInv;
  ZeVector3 mDecayStart, mInvDecay;
  ZeVector3 mSphere;  // the bounding sphere, radius in w
  // Null except for grid lights; the scene keeps the grid until its destructor.
  const rGridEnvLight* mpGrid;
};
struct PlainShadow {
  u8 mKind;
  // 16 bits wide because each set bit is used as an index into the 16 shadow channels of the
  // set-up.
  u16 mGroup;
  f32 mIntensity;
  ZeVector3 mPos, mPosB, mDir;
  f32 mStart, mEnd, mCone, mSpread;
  ZeMatrix mInv;
  ZeVector3 mDecayStart, mInvDecay;
  ZeVector3 mSphere;
};

// Fades each axis on its own and multiplies the three. With start 0.6, inverse decay 2.5 and a
// box-space coordinate of -0.8, t is 0.8, over is 0.2 and the axis gives 1 - 0.2 * 2.5 = 0.5.
// Beyond 1 the axis gives exactly 0, which makes the product 0.
f32 plainBox(const ZeMatrix& m, const ZeVector3& start, const ZeVector3& invDecay, const ZeVector3& p) {
  f32 a = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const f32 b = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
    const f32 t = b < 0.0f ? -b : b;
    const f32 over = t - start[i];
    a *= t > 1.0f ? 0.0f : 1.0f - (over > 0.0f ? over : 0.0f) * invDecay[i];
  }
  return a;
}
// Compares squares to avoid a root, and touching counts: radii 3 and 2 at distance 5 give 25 >=
// 25.
bool plainSphereTouches(const ZeVector3& s, const ZeSphere& q) {
  const f32 reach = s.w + q.radius();
  const ZeVector3 d(s.x - q.c.x, s.y - q.c.y, s.z - q.c.z);
  return reach * reach >= d.lengthSq();
}
f32 plainCapsuleDistance(const ZeVector3& a, const ZeVector3& b, const ZeVector3& p) {
  return std::sqrt(ZeGeom::distSqPointSegment(ZeSegment(a, b), p));
}

struct AmbientScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sLight* mpLights = nullptr;
  rTexture* mpCube = nullptr;
  rGridEnvLight* mpGrid = nullptr;
  std::vector<uLight*> mLights;
  std::vector<uShadowLight*> mShadows;
  std::vector<PlainLight> mPlainLights;
  std::vector<PlainShadow> mPlainShadows;
  std::vector<ZeSphere> mQueries;
  // Element k backs mContext[k]; restart points the context into it, so the vector must not be
  // resized afterwards without another restart.
  std::vector<u8> mArena[2];
  cTrans mContext[2];

  AmbientScene() {
    mFolder = renderbench::makeSettingsFolder("gw_ambient_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpLights = new sLight;
    u32 seed = 0xA3B1E27D;
    // The cube map and the grid must be filled before the addLight loop: lights are given them
    // there, and the cube factors are copied into the records at once.
    mpCube = new rTexture;
    for (f32& c : mpCube->mCubeBlock) c = ambientUnit(seed) - 0.3f;
    makeGrid(seed);
    for (u32 i = 0; i < kAmbientLights; ++i) addLight(i, seed);
    for (u32 i = 0; i < kAmbientShadows; ++i) addShadow(i, seed);
    for (u32 i = 0; i < kAmbientSetups; ++i) {
      const std::array<f32, 4> q = ambientUnits<4>(seed);
      mQueries.push_back(ZeSphere(ZeVector3(q[0] * 4000 - 2000, q[1] * 300, q[2] * 4000 - 2000), 20 + q[3] * 200));
    }
    for (u32 k = 0; k < 2; ++k) {
      // The 16 spare bytes leave room for the alignment in restart, which skips at most 15, so a
      // full kAmbientArena always remains.
      mArena[k].resize(kAmbientArena + 16);
      restart(k);
    }
  }
  ~AmbientScene() {
    // The lights go before the cube map and grid they were given, and the three systems go last,
    // in the reverse of the order they were made.
    for (uLight* l : mLights) delete l;
    for (uShadowLight* s : mShadows) delete s;
    mpCube->release();
    mpGrid->release();
    delete mpLights;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    // Failure goes into ec and is ignored: a leftover folder does no harm to the results, while an
    // exception leaving a destructor would end the program.
    std::filesystem::remove_all(mFolder, ec);
  }
  void makeGrid(u32& seed) {
    LgeWriter w;
    // Centre 200 with half height 400 spans y from -200 to 600, and x and z span -2000 to 2000,
    // matching the bounds set below. The query centres, with y from 0 to 300, lie inside.
    const f32 centre[3] = {0, 200, 0}, half[3] = {2000, 400, 2000}, reach[3] = {2000, 400, 2000};
    const u32 n[3] = {3, 2, 3};
    w.volumes.push_back(LgeWriter::box(centre, half, 0.0f, reach, n));
    for (f32& v : w.volumes[0].probes) v = ambientUnit(seed);
    w.min[0] = w.min[2] = -2000;
    w.max[0] = w.max[2] = 2000;
    w.min[1] = -200;
    w.max[1] = 600;
    w.fillGrid();
    std::vector<u8> bytes = w.build();
    // The stream reads from bytes, which therefore has to stay alive until load has returned.
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    mpGrid = new rGridEnvLight;
    if (!mpGrid->load(&stream)) std::printf("the benchmark's grid did not load\n");
  }
  void addLight(u32 i, u32& seed) {
    PlainLight r{};
    r.mKind = u8(i % 5);
    // One of the bits 0 to 3, the four that groupOf's masks cover.
    r.mGroup = 1u << (ambientNext(seed) % 4);
    const std::array<f32, 3> colour = ambientUnits<3>(seed);
    r.mColour = ZeVector4(colour[0], colour[1], colour[2], 1);
    // Half the volume kinds are bounded: their sphere test runs first.
    r.mAttr = (r.mKind != kPlainCube && r.mKind != kPlainGrid && i % 2) ? 0x42 : 0x02;
    const std::array<f32, 3> pos = ambientUnits<3>(seed);
    r.mPos = ZeVector3(pos[0] * 4000 - 2000, pos[1] * 300, pos[2] * 4000 - 2000);
    const std::array<f32, 2> posB = ambientUnits<2>(seed);
    r.mPosB = r.mPos + ZeVector3(posB[0] * 1000 - 500, 0, posB[1] * 1000 - 500);
    r.mStart = 100 + ambientUnit(seed) * 300;
    // The end lies at least 500 beyond the start, so the fade range is never empty.
    r.mEnd = r.mStart + 500 + ambientUnit(seed) * 1500;
    uLight* light = nullptr;
    if (r.mKind == kPlainGrid) {
      auto* g = new uGridEnvLight;
      g->setGridEnvLight(mpGrid);
      r.mpGrid = mpGrid;
      light = g;
    } else {
      uCubeMapLight* c = nullptr;
      if (r.mKind == kPlainCube) c = new uCubeMapLight;
      if (r.mKind == kPlainPointCube) {
        auto* p = new uPointCubeMapLight;
        p->mPos = r.mPos;
        p->mStart = r.mStart;
        p->mEnd = r.mEnd;
        r.mSphere = ZeVector3(r.mPos.x, r.mPos.y, r.mPos.z, r.mEnd);
        c = p;
      }
      if (r.mKind == kPlainCapsuleCube) {
        auto* p = new uCapsuleCubeMapLight;
        p->mPosA = r.mPos;
        p->mPosB = r.mPosB;
        p->mStart = r.mStart;
        p->mEnd = r.mEnd;
        p->getPosition(&r.mSphere);
        c = p;
      }
      if (r.mKind == kPlainBoxCube) {
        auto* p = new uCuboidCubeMapLight;
        // A box takes further draws from the shared seed, so changing the order of the kinds
        // changes the values of later lights. The record is copied from the finished box and
        // follows along.
        randomBox(*p, seed);
        r.mInv = p->mInvBoxMatrix;
        r.mDecayStart = p->mDecayStart;
        r.mInvDecay = p->mInvDecay;
        p->getPosition(&r.mSphere);
        c = p;
      }
      // c is set here, since kinds 0 to 3 each made a light above. The map must be assigned before
      // the copy below, which takes the light's factors as they then stand.
      c->setCubeMap(mpCube);
      const ZeVector4* blocks[3] = {c->FactorR, c->FactorG, c->FactorB};
      // 12 floats are three ZeVector4 per channel, read as one run from the first.
      for (u32 b = 0; b < 3; ++b) std::memcpy(&r.mFactors[b * 12], &blocks[b][0].x, 12 * sizeof(f32));
      light = c;
    }
    light->setState(cUnit::kStateActive);
    light->mGroup = r.mGroup;
    light->mColor = r.mColour;
    light->mAttr = r.mAttr;
    // This list serves to delete the lights; the set-up call takes no list of them. The record
    // goes in at the same index.
    mLights.push_back(light);
    mPlainLights.push_back(r);
  }
  void addShadow(u32 i, u32& seed) {
    PlainShadow r{};
    r.mKind = u8(i % 4);
    r.mGroup = u16(1u << (ambientNext(seed) % 4));
    r.mIntensity = 0.2f + 0.6f * ambientUnit(seed);
    const std::array<f32, 3> pos = ambientUnits<3>(seed);
    r.mPos = ZeVector3(pos[0] * 4000 - 2000, pos[1] * 300, pos[2] * 4000 - 2000);
    const std::array<f32, 2> posB = ambientUnits<2>(seed);
    r.mPosB = r.mPos + ZeVector3(posB[0] * 1000 - 500, 0, posB[1] * 1000 - 500);
    const std::array<f32, 2> dir = ambientUnits<2>(seed);
    // With y at -1 before normalizing, the length is at least 1, so the vector cannot be near zero
    // and the direction points down.
    r.mDir = ZeGeomMath::normalizeOrKeep(ZeVector3(dir[0] - 0.5f, -1, dir[1] - 0.5f));
    r.mStart = 100 + ambientUnit(seed) * 300;
    r.mEnd = r.mStart + 500 + ambientUnit(seed) * 1500;
    r.mCone = 30 + ambientUnit(seed) * 60;
    r.mSpread = 10;
    uShadowLight* s = nullptr;
    if (r.mKind == kPlainPoint) {
      auto* p = new uPointShadowLight;
      p->mPos = r.mPos;
      p->mStart = r.mStart;
      p->mEnd = r.mEnd;
      s = p;
    } else if (r.mKind == kPlainSpot) {
      auto* p = new uSpotShadowLight;
      p->mPos = r.mPos;
      p->mDir = r.mDir;
      p->mStart = r.mStart;
      p->mEnd = r.mEnd;
      p->mCone = r.mCone;
      p->mSpread = r.mSpread;
      s = p;
    } else if (r.mKind == kPlainCapsule) {
      auto* p = new uCapsuleShadowLight;
      p->mPosA = r.mPos;
      p->mPosB = r.mPosB;
      p->mStart = r.mStart;
      p->mEnd = r.mEnd;
      s = p;
    } else {
      auto* p = new uCuboidShadowLight;
      // The box has its own random centre; the r.mPos drawn above goes unread for this kind.
      randomBox(*p, seed);
      s = p;
    }
    s->setState(cUnit::kStateActive);
    s->mGroup = r.mGroup;
    s->mIntensity = r.mIntensity;
    // Must follow the settings above and precede the reads below, so that the sphere and the
    // inverse matrix in the record are those of the moved light.
    s->move();
    s->getPosition(&r.mSphere);
    if (r.mKind == kPlainBox) {
      // The cast holds because kPlainBox is the one kind for which the last branch above ran.
      auto* p = static_cast<uCuboidShadowLight*>(s);
      r.mInv = p->mInvBoxMatrix;
      r.mDecayStart = p->mDecayStart;
      r.mInvDecay = p->mInvDecay;
    }
    mShadows.push_back(s);
    mPlainShadows.push_back(r);
  }
  void restart(u32 k) {
    // Rounds the start up to a multiple of 16: an address 8 past one skips 16 - 8 = 8 bytes, and
    // an aligned one skips 16 % 16 = 0.
    u8* start = mArena[k].data() + (16 - reinterpret_cast<std::uintptr_t>(mArena[k].data()) % 16) % 16;
    mContext[k].beginFrame(start, kAmbientArena, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mContext[k].beginScene(0, 0);
  }
  // Gives 0x3, 0x6 and 0xC in turn, two neighbouring bits of the four groups, so each query leaves
  // some groups out and the group filter has work to do.
  static u32 groupOf(u32 i) { return 0x3u << (i % 3); }
};

AmbientScene& ambientScene() {
  static AmbientScene scene;
  return scene;
}

// The plain set-up: the shadow maxima, then each light's SH times its
// darkening, packed the same way.
void plainAmbientSetup(const AmbientScene& scene, cTrans* c, const ZeSphere& q, u32 group) {
  const ZeVector3 p(q.c.x, q.c.y, q.c.z);
  // One channel per group bit, holding the strongest shadow found for it; shadows in a group do
  // not add up.
  f32 shadow[16] = {};
  for (const PlainShadow& s : scene.mPlainShadows) {
    if (!(s.mGroup & group)) continue;
    f32 intensity = 0.0f;
    if (s.mKind == kPlainPoint) {
      // The cull uses the whole query sphere, the strength just its centre. With an end of 1000, a
      // radius of 50 and a distance of 1030, the light passes here (980) and still gives 0 below.
      if ((s.mPos - p).length() - q.radius() > s.mEnd) continue;
      const f32 d = (s.mPos - p).length();
      intensity = d > s.mEnd ? 0.0f : s.mIntensity * uLight::rangeStrength(d, s.mStart, s.mEnd);
    } else if (s.mKind == kPlainSpot) {
      if (!uSpotLight::coneTouchesSphere(s.mPos, s.mDir, s.mEnd, s.mCone, q)) continue;
      f32 a;
      // a is read only when coneStrength returns true; otherwise the intensity stays 0.
      if (uSpotLight::coneStrength(s.mPos, s.mDir, s.mStart, s.mEnd, s.mCone, s.mSpread, p, &a, nullptr))
        intensity = s.mIntensity * a;
    } else if (s.mKind == kPlainCapsule) {
      if (!plainSphereTouches(s.mSphere, q)) continue;
      const f32 d = plainCapsuleDistance(s.mPos, s.mPosB, p);
      if (!(d > s.mEnd)) intensity = s.mIntensity * uLight::rangeStrength(d, s.mStart, s.mEnd);
    } else {
      if (!plainSphereTouches(s.mSphere, q)) continue;
      intensity = s.mIntensity * plainBox(s.mInv, s.mDecayStart, s.mInvDecay, p);
    }
    // Clearing the lowest set bit each round visits the set bits alone: 0b0110 gives channels 1
    // and 2.
    for (u32 bits = s.mGroup; bits; bits &= bits - 1) {
      f32& channel = shadow[std::countr_zero(bits)];
      if (intensity > channel) channel = intensity;
    }
  }
  alignas(16) f32 sh[36] = {};
  alignas(16) f32 sample[36];
  for (const PlainLight& l : scene.mPlainLights) {
    if (!(l.mGroup & group)) continue;
    // addLight sets this bit on point, capsule and box lights with an odd index: light 1 is
    // bounded, light 6, also a point light, is not. Unbounded lights skip the sphere test, yet
    // range or box still limits them.
    const bool bounded = l.mAttr & 0x40;
    f32 a = 1.0f;
    bool lit = true;
    switch (l.mKind) {
      case kPlainCube:
        break;
      case kPlainPointCube: {
        if (bounded && (l.mPos - p).length() - q.radius() > l.mEnd) continue;
        const f32 d = (l.mPos - p).length();
        lit = !(d > l.mEnd);
        if (lit) a = uLight::rangeStrength(d, l.mStart, l.mEnd);
        break;
      }
      case kPlainCapsuleCube: {
        // A capsule light has no move: its sphere comes from its ends at each test.
        if (bounded && !plainSphereTouches(cLightVolume::capsuleSphere(l.mPos, l.mPosB, l.mEnd), q)) continue;
        const f32 d = plainCapsuleDistance(l.mPos, l.mPosB, p);
        lit = !(d > l.mEnd);
        if (lit) a = uLight::rangeStrength(d, l.mStart, l.mEnd);
        break;
      }
      case kPlainBoxCube:
        if (bounded && !plainSphereTouches(l.mSphere, q)) continue;
        a = plainBox(l.mInv, l.mDecayStart, l.mInvDecay, p);
        break;
      default:
        break;
    }
    f32 e = 0;
    // A light is darkened by the strongest shadow among its own groups. Its mask has 32 bits, so
    // it is cut to the 16 that have a channel.
    for (u32 bits = l.mGroup & 0xFFFF; bits; bits &= bits - 1) e = std::max(e, shadow[std::countr_zero(bits)]);
    f32 f = 1.0f - e;
    // The negated comparison turns NaN into 0 as well as negative values. A shadow of 0.7 leaves a
    // factor of 0.3.
    if (!(f > 0.0f)) f = 0.0f;
    if (!lit) continue;
    const f32 lanes[3] = {l.mColour.x, l.mColour.y, l.mColour.z};
    if (l.mKind == kPlainGrid) {
      const f32 at[3] = {p.x, p.y, p.z};
      // A false return means no light from the grid here, and sample is then not read.
      if (!l.mpGrid->getLight(sample, at)) continue;
      for (u32 b = 0; b < 3; ++b)
        for (u32 k = 0; k < 12; ++k) sample[b * 12 + k] *= lanes[b];
    } else {
      for (u32 b = 0; b < 3; ++b) {
        // Colour and strength are multiplied first, then the factor; another grouping can round
        // differently, and the two contexts are compared by plain inequality.
        const f32 lane = lanes[b] * a;
        for (u32 k = 0; k < 12; ++k) sample[b * 12 + k] = l.mFactors[b * 12 + k] * lane;
      }
    }
    // Nine spherical-harmonic coefficients per channel are summed; slots 9 to 11 of each block in
    // sh stay zero.
    for (u32 b = 0; b < 36; b += 12)
      for (u32 k = 0; k < 9; ++k) sh[b + k] += sample[b + k] * f;
  }
  sLight::packShCoefficients(c, sh, sh + 12, sh + 24);
}

// Copies the array out of the context so that it outlives the next restart. A missing parameter
// gives an empty vector, which fails the caller's size test.
std::vector<ZeVector4> ambientArray(const cTrans& c, u32 id) {
  const auto* a = static_cast<const cTrans::ArrayValue*>(c.getParam(id).asPointer());
  if (!a || !a->mpData) return {};
  return std::vector<ZeVector4>(a->mpData, a->mpData + a->mCount);
}

bool ambientBenchSameOutput() {
  AmbientScene& scene = ambientScene();
  u32 lit = 0;
  // A step of 7 checks 1,429 of the 10,000 queries, and as 7 is no multiple of 3, all three group
  // masks come up.
  for (u32 i = 0; i < kAmbientSetups; i += 7) {
    scene.restart(0);
    scene.restart(1);
    scene.mpLights->setupLightingForPoint(&scene.mContext[0], scene.mQueries[i], AmbientScene::groupOf(i), 0x02,
                                          nullptr);
    plainAmbientSetup(scene, &scene.mContext[1], scene.mQueries[i], AmbientScene::groupOf(i));
    const std::vector<ZeVector4> a = ambientArray(scene.mContext[0], gQdSHc),
                                 b = ambientArray(scene.mContext[1], gQdSHc);
    // The size is tested too, because two empty arrays would compare equal. Three times nine
    // coefficients are 27 values, which seven vectors hold with one slot to spare.
    if (a.size() != 7 || a != b) {
      std::printf("set-up %u differs\n", i);
      return false;
    }
    lit += a[0].w != 0.0f;
  }
  // At least one set-up must have a nonzero value there, so that a match of all-zero output does
  // not pass.
  return lit > 0;
}

void BM_AmbientSetups(benchmark::State& state) {
  AmbientScene& scene = ambientScene();
  cTrans* c = &scene.mContext[0];
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kAmbientSetups; ++i) {
      // Also true at i = 0, so each pass starts on a fresh arena. The ten restarts a pass are
      // timed, and the plain loop makes the same ten.
      if (i % kAmbientRestart == 0) scene.restart(0);
      scene.mpLights->setupLightingForPoint(c, scene.mQueries[i], AmbientScene::groupOf(i), 0x02, nullptr);
    }
    allocations += benchHeapAllocations() - before;
  }
  state.counters["heap_allocs_per_setup"] = f64(allocations) / (f64(state.iterations()) * kAmbientSetups);
  state.SetItemsProcessed(state.iterations() * kAmbientSetups);
}
BENCHMARK(BM_AmbientSetups);

void BM_PlainAmbientSetups(benchmark::State& state) {
  AmbientScene& scene = ambientScene();
  cTrans* c = &scene.mContext[1];
  for (auto _ : state) {
    for (u32 i = 0; i < kAmbientSetups; ++i) {
      if (i % kAmbientRestart == 0) scene.restart(1);
      plainAmbientSetup(scene, c, scene.mQueries[i], AmbientScene::groupOf(i));
    }
  }
  state.SetItemsProcessed(state.iterations() * kAmbientSetups);
}
BENCHMARK(BM_PlainAmbientSetups);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each check must come before the timing: a ratio between loops that compute different things
  // would mean nothing.
  if (!boxBenchSameOutput()) {
    std::printf("the box strengths and the GLM loop disagree\n");
    return 1;
  }
  if (!ambientBenchSameOutput()) {
    std::printf("the registry and the plain ambient set-up loop disagree\n");
    return 1;
  }
  // The strings must match the registered function names and the counter keys exactly; the
  // compiler does not notice a rename.
  return runBenchmarksWithRatios(
      {{"BM_BoxQueries", "BM_GlmBoxQueries", 0.8,
        "1,000 cuboid cube-map lights at 1,000 points vs the same transform and clamps with GLM"},
       {"BM_AmbientSetups", "BM_PlainAmbientSetups", 0.8,
        "10,000 set-ups over 32 cube-map and grid lights and 16 shadow lights vs a plain loop over vectors"}},
      {{"BM_BoxQueries", "heap_allocs_per_query", 0, "heap allocations per box query"},
       {"BM_AmbientSetups", "heap_allocs_per_setup", 0, "heap allocations per ambient set-up"}});
}
