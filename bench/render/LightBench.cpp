// The light registry's per-draw set-up and the shadow map's light-space
// fitting, each beside a plain reference on the null device:
// - 10,000 set-ups (sphere queries) over 64 registered lights, 16 of them
//   per-pixel, and 16 shadow lights, beside a plain loop over a std::vector
//   of the same records that computes and writes the same values into the
//   same context (the two contexts' parameters compared before timing);
//   a set-up allocates nothing;
// - 10,000 light-space perspective fits beside the same fit written with GLM
//   (lookAt, inverse, matrix products), the matrices compared first;
// - one single-map shadow frame over 200 caster units (the casting pass, the
//   fit, the receiving stage), which allocates nothing.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/unit/sUnit.h"
#include "geometry/ZeCurve.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadowKinds.h"

namespace {

constexpr u32 kLightBenchSetups = 10000;
constexpr u32 kLightBenchLights = 64;
constexpr u32 kLightBenchPerPixel = 16;
constexpr u32 kLightBenchShadows = 16;
constexpr u32 kLightBenchArena = 8u << 20;
// One pass of 10,000 set-ups restarts its context ten times. The 8 MiB arena therefore has to hold
// what 1,000 set-ups write, about 8,388 bytes for each.
constexpr u32 kLightBenchRestart = 1000;  // set-ups between restarts of the context
constexpr u32 kLightBenchCasters = 200;

// A spherical darkening volume: full strength within 100, none past 900.
class tBenchShadow : public uShadowLight {
public:
  // plainSetup repeats this formula from the record's fields instead of calling it, so a change
  // here must be made there too or the comparison before timing fails.
  f32 getIntensityAt(const ZeVector3& p) override {
    return mIntensity * uLight::rangeStrength((p - mPos).length(), kStart, kEnd);
  }
  bool intersectsBox(const ZeAABB&) override { return true; }
  // The sphere counts as inside while it overlaps the outer radius, and touching still counts.
  // With radius 50 the limit is 950 from mPos, although the intensity at such a centre is already
  // zero.
  bool containsPoint(const ZeSphere& s) override {
    const f32 reach = kEnd + s.radius();
    return !((mPos - ZeVector3(s.c.x, s.c.y, s.c.z)).lengthSq() > reach * reach);
  }
  static constexpr f32 kStart = 100, kEnd = 900;
  ZeVector3 mPos;
};

// What the scene's lights and shadow lights are, drawn from one seed.
struct BenchLightRecord {
  ZeVector3 mPos;
  ZeVector4 mColour;
  ZeVector2 mMask;
  u32 mGroup;
  u8 mAttr;
  f32 mStart, mEnd;
};
struct BenchShadowRecord {
  ZeVector3 mPos;
  u16 mGroup;
  f32 mIntensity;
};

// A 32-bit xorshift step. A state of zero would stay zero for good, so seeds must be nonzero. One
// state feeds the whole scene in sequence: an extra draw anywhere changes every value drawn after
// it.
u32 benchNext(u32& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
// Keeps the top 24 bits, which an f32 holds exactly, and divides by 2^24. The result lies in [0,
// 1) and cannot round up to 1.
f32 benchUnit(u32& state) { return f32(benchNext(state) >> 8) / 16777216.0f; }

// N draws in order, each into its own slot: the arguments of one call are
// evaluated in no fixed order, so draws made inside them would give each
// compiler its own values.
template <u32 N>
std::array<f32, N> benchUnits(u32& state) {
  std::array<f32, N> draws;
  for (f32& d : draws) d = benchUnit(state);
  return draws;
}

struct LightBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sLight* mpLights = nullptr;
  std::vector<uPointLight*> mLights;
  std::vector<tBenchShadow*> mShadows;
  std::vector<BenchLightRecord> mLightRecords;
  std::vector<BenchShadowRecord> mShadowRecords;
  std::vector<ZeSphere> mQueries;
  // Index 0 belongs to the registry and the shadow frame, index 1 to the plain loop, so the two
  // set-ups can be compared side by side without overwriting each other.
  std::vector<u8> mArena[2];
  cTrans mContext[2];

  LightBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_light_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpLights = new sLight;
    u32 seed = 0x1F2E3D4C;
    for (u32 i = 0; i < kLightBenchLights; ++i) {
      BenchLightRecord r;
      const std::array<f32, 3> pos = benchUnits<3>(seed);
      r.mPos = ZeVector3(pos[0] * 4000 - 2000, pos[1] * 400, pos[2] * 4000 - 2000);
      const std::array<f32, 4> colour = benchUnits<4>(seed);
      r.mColour = ZeVector4(colour[0], colour[1], colour[2], colour[3]);
      r.mMask = ZeVector2{1.0f, benchUnit(seed)};
      // One bit out of four: a remainder of 2 gives group 4. groupOf builds its masks over these
      // same four bits.
      r.mGroup = 1u << (benchNext(seed) % 4);
      // The first 16 are per-pixel (and simple); every light adds to the ambient.
      r.mAttr = i < kLightBenchPerPixel ? 0x5A : 0x42;
      // The start falls in 100 to 400 and the end at least 1,000 beyond it, so the fade range is
      // never empty or inverted.
      r.mStart = 100 + benchUnit(seed) * 300;
      r.mEnd = r.mStart + 1000 + benchUnit(seed) * 2000;
      mLightRecords.push_back(r);
      auto* light = new uPointLight;
      light->setState(cUnit::kStateActive);
      light->mPos = r.mPos;
      light->move();
      light->mColor = r.mColour;
      light->mLightMask = r.mMask;
      light->mGroup = r.mGroup;
      light->mAttr = r.mAttr;
      light->mStart = r.mStart;
      light->mEnd = r.mEnd;
      mLights.push_back(light);
    }
    for (u32 i = 0; i < kLightBenchShadows; ++i) {
      BenchShadowRecord r;
      const std::array<f32, 2> pos = benchUnits<2>(seed);
      r.mPos = ZeVector3(pos[0] * 4000 - 2000, 0, pos[1] * 4000 - 2000);
      r.mGroup = u16(1u << (benchNext(seed) % 4));
      // Between 0.2 and 0.8, so a shadow dims a light in the comparison but does not put it out
      // completely.
      r.mIntensity = 0.2f + 0.6f * benchUnit(seed);
      mShadowRecords.push_back(r);
      auto* s = new tBenchShadow;
      s->setState(cUnit::kStateActive);
      s->mPos = r.mPos;
      s->mGroup = r.mGroup;
      s->mIntensity = r.mIntensity;
      mShadows.push_back(s);
    }
    for (u32 i = 0; i < kLightBenchSetups; ++i) {
      const std::array<f32, 4> q = benchUnits<4>(seed);
      mQueries.push_back(ZeSphere(ZeVector3(q[0] * 4000 - 2000, q[1] * 200, q[2] * 4000 - 2000), 20 + q[3] * 200));
    }
    for (u32 k = 0; k < 2; ++k) {
      // The 16 spare bytes let restart skip up to 15 bytes for alignment and still hand over
      // kLightBenchArena whole bytes.
      mArena[k].resize(kLightBenchArena + 16);
      restart(k);
    }
  }
  ~LightBenchScene() {
    for (uPointLight* l : mLights) delete l;
    for (tBenchShadow* s : mShadows) delete s;
    delete mpLights;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // Rewinds context k to the start of its own arena. Later set-ups write over the earlier ones'
  // memory, so array pointers read from the context must not be kept across this call. For an
  // address that ends in 8 the padding is 8; for an aligned one the outer remainder turns 16 into
  // 0.
  void restart(u32 k) {
    u8* start = mArena[k].data() + (16 - reinterpret_cast<std::uintptr_t>(mArena[k].data()) % 16) % 16;
    mContext[k].beginFrame(start, kLightBenchArena, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mContext[k].beginScene(0, 0);
  }
  // Two neighbouring groups out of four: the masks cycle through 3, 6 and 12, so each query
  // rejects the lights of the other two groups.
  static u32 groupOf(u32 i) { return 0x3u << (i % 3); }
};

// Built on the first call and shared from then on. main's comparison makes that call, which keeps
// the construction out of the timed loops.
LightBenchScene& lightBenchScene() {
  static LightBenchScene scene;
  return scene;
}

// ---- The plain set-up: the same records in vectors, the same writes.

struct PlainSetup {
  // Room for four lights of each kind: 16 floats per per-pixel light, 8 per simple light and 4 per
  // mask. The harmonics take 12 floats per colour channel, of which 9 are used.
  alignas(16) f32 mPerPixel[64];
  alignas(16) f32 mPerPixelMask[16];
  alignas(16) f32 mSimple[32];
  alignas(16) f32 mSimpleMask[16];
  alignas(16) f32 mSh[36];
  alignas(16) f32 mSample[36];
};

void plainPut(f32* at, f32 x, f32 y, f32 z, f32 w) {
  at[0] = x;
  at[1] = y;
  at[2] = z;
  at[3] = w;
}

// Works in three steps: the strongest shadow per group bit, then one pass over the lights that
// sums harmonics and fills the light slots, then the writes to the context. Lights are taken in
// record order, which is the order the scene created its units in, and that order decides who gets
// a slot.
void plainSetup(const LightBenchScene& scene, cTrans* c, const ZeSphere& q, u32 group) {
  const ZeVector3 centre(q.c.x, q.c.y, q.c.z);
  f32 shadow[16] = {};
  for (const BenchShadowRecord& s : scene.mShadowRecords) {
    if (!(s.mGroup & group)) continue;
    const f32 reach = tBenchShadow::kEnd + q.radius();
    if ((s.mPos - centre).lengthSq() > reach * reach) continue;
    // The strength is taken at the sphere's centre, though the test above uses its whole extent.
    // An overlapping volume can therefore add nothing.
    const f32 intensity = s.mIntensity * uLight::rangeStrength((centre - s.mPos).length(), tBenchShadow::kStart,
                                                               tBenchShadow::kEnd);
    // Each turn clears the lowest set bit, so a group of 6 visits channels 1 and 2. A channel
    // keeps the maximum and not the sum: shadows of 0.5 and 0.3 leave 0.5.
    for (u32 bits = s.mGroup; bits; bits &= bits - 1) {
      f32& channel = shadow[std::countr_zero(bits)];
      if (intensity > channel) channel = intensity;
    }
  }
  PlainSetup r;
  // Only the harmonics are accumulated and need a zero start. The slot arrays are read no further
  // than np and ns, which count the slots already written.
  std::memset(r.mSh, 0, sizeof r.mSh);
  u32 np = 0, ns = 0;
  for (const BenchLightRecord& l : scene.mLightRecords) {
    // 0x1A joins the three bits 0x10, 0x08 and 0x02. A light with 0x42 passes on 0x02 alone, so it
    // reaches the harmonics but takes neither a simple nor a per-pixel slot.
    if (!(l.mGroup & group) || !(l.mAttr & 0x1A)) continue;
    // A negative reach must be rejected before squaring, since its square would be positive and
    // could accept the light.
    const f32 reach = l.mEnd + q.radius();
    if (reach < 0.0f || (l.mPos - centre).lengthSq() > reach * reach) continue;
    f32 e = 0;
    // The mask keeps the bit index inside the 16 shadow channels. The strongest shadow among the
    // light's groups wins: 0.6 leaves the light a factor of 0.4.
    for (u32 bits = l.mGroup & 0xFFFF; bits; bits &= bits - 1) e = std::max(e, shadow[std::countr_zero(bits)]);
    f32 f = 1.0f - e;
    // Written as a negated comparison so that a NaN becomes zero along with negative factors.
    if (!(f > 0.0f)) f = 0.0f;
    ZeVector3 v = l.mPos - centre;
    const f32 d = v.length();
    // A light sitting on the centre has no direction, so a fixed axis stands in and the division
    // by zero is avoided.
    v = d < 1.1920929e-7f ? ZeVector3(1, 0, 0) : v * (1.0f / d);
    // A light can reach the sphere's edge but not its centre. With an end of 1,500, a radius of
    // 100 and a distance of 1,550 it adds no harmonics, yet it can still take a slot below.
    if (!(d > l.mEnd)) {
      const f32 a = uLight::rangeStrength(d, l.mStart, l.mEnd);
      ZeSH::evalDirectionalLight(v, ZeVector3(l.mColour.x * a, l.mColour.y * a, l.mColour.z * a), r.mSample,
                                 r.mSample + 12, r.mSample + 24);
      // Channels start at 0, 12 and 24 with nine coefficients each. The three floats after each
      // set stay zero.
      for (u32 b = 0; b < 36; b += 12)
        for (u32 k = 0; k < 9; ++k) r.mSh[b + k] += r.mSample[b + k] * f;
    }
    const ZeVector3 colour(l.mColour.x * f, l.mColour.y * f, l.mColour.z * f);
    const f32 reciprocal = uLight::rangeReciprocal(l.mStart, l.mEnd);
    // The first four matching lights get slots and later ones are passed over. The mask line must
    // come last, because its index expression also advances ns.
    if ((l.mAttr & 0x10) && ns < 4) {
      plainPut(&r.mSimple[ns * 8], colour.x, colour.y, colour.z, l.mStart);
      plainPut(&r.mSimple[ns * 8 + 4], l.mPos.x, l.mPos.y, l.mPos.z, reciprocal);
      plainPut(&r.mSimpleMask[4 * ns++], l.mMask.x, l.mMask.y, l.mMask.x, l.mMask.y);
    }
    if ((l.mAttr & 0x08) && np < 4) {
      f32* out = &r.mPerPixel[np * 16];
      plainPut(out, colour.x, colour.y, colour.z, l.mStart);
      plainPut(out + 4, l.mPos.x, l.mPos.y, l.mPos.z, reciprocal);
      plainPut(out + 8, 0, 0, 0, 1);
      // The fourth colour component goes in unshadowed, unlike the other three, which were scaled
      // by f.
      plainPut(out + 12, 0, 0, l.mColour.w, 1);
      plainPut(&r.mPerPixelMask[4 * np++], l.mMask.x, l.mMask.y, l.mMask.x, l.mMask.y);
    }
  }
  const u32 enable[4] = {gQdLightEnable0, gQdLightEnable1, gQdLightEnable2, gQdLightEnable3};
  const u32 simple[4] = {gQdSimpleLightEnable0, gQdSimpleLightEnable1, gQdSimpleLightEnable2, gQdSimpleLightEnable3};
  // All four flags are written each time, zeros included, because the context carries on from one
  // set-up to the next. With np at 2 the values are 1, 1, 0, 0.
  for (u32 n = 0; n < 4; ++n) c->setParam(enable[n], cTrans::Param::ofU32(n < np));
  if (np) {
    c->setArray(gQdLightParam, r.mPerPixel, 4 * np);
    c->setArray(gQdPerPixelLightMaskEffect, r.mPerPixelMask, np);
  }
  for (u32 n = 0; n < 4; ++n) c->setParam(simple[n], cTrans::Param::ofU32(n < ns));
  if (ns) {
    c->setArray(gQdLightSimple, r.mSimple, 2 * ns);
    c->setArray(gQdSimpleLightMaskEffect, r.mSimpleMask, ns);
  }
  sLight::packShCoefficients(c, r.mSh, r.mSh + 12, r.mSh + 24);
}

// Copies the array out of the context's arena. A parameter without data gives an empty vector, so
// two contexts that both lack it compare as equal.
std::vector<ZeVector4> benchArray(const cTrans& c, u32 id) {
  const auto* a = static_cast<const cTrans::ArrayValue*>(c.getParam(id).asPointer());
  if (!a || !a->mpData) return {};
  return std::vector<ZeVector4>(a->mpData, a->mpData + a->mCount);
}

bool lightBenchSameOutput() {
  LightBenchScene& scene = lightBenchScene();
  const u32 ids[] = {gQdLightParam, gQdPerPixelLightMaskEffect, gQdLightSimple, gQdSimpleLightMaskEffect, gQdSHc};
  const u32 flags[] = {gQdLightEnable0, gQdLightEnable1, gQdLightEnable2, gQdLightEnable3, gQdSimpleLightEnable0,
                       gQdSimpleLightEnable3};
  u32 used = 0;
  // Every seventh query is enough, and since 7 leaves a remainder of 1 on division by 3, the
  // samples still cycle through all three group masks.
  for (u32 i = 0; i < kLightBenchSetups; i += 7) {
    // Both contexts start afresh for each query, so values left by an earlier one cannot hide a
    // missing write.
    scene.restart(0);
    scene.restart(1);
    scene.mpLights->setupLightingForPoint(&scene.mContext[0], scene.mQueries[i], LightBenchScene::groupOf(i), 0x1A,
                                          nullptr);
    plainSetup(scene, &scene.mContext[1], scene.mQueries[i], LightBenchScene::groupOf(i));
    for (u32 id : ids)
      if (benchArray(scene.mContext[0], id) != benchArray(scene.mContext[1], id)) return false;
    for (u32 id : flags)
      if (scene.mContext[0].getParam(id) != scene.mContext[1].getParam(id)) return false;
    used += scene.mContext[0].getParam(gQdLightEnable0).asU32();
  }
  // Guards against an empty pass: if no sampled query had a per-pixel light, agreement would prove
  // little, so that counts as failure.
  return used > 0;
}

void BM_LightSetups(benchmark::State& state) {
  LightBenchScene& scene = lightBenchScene();
  cTrans* c = &scene.mContext[0];
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kLightBenchSetups; ++i) {
      if (i % kLightBenchRestart == 0) scene.restart(0);
      scene.mpLights->setupLightingForPoint(c, scene.mQueries[i], LightBenchScene::groupOf(i), 0x1A, nullptr);
    }
    allocations += benchHeapAllocations() - before;
  }
  // The quotient stays fractional, so one allocation per 10,000 set-ups still shows as 0.0001.
  state.counters["heap_allocs_per_setup"] = f64(allocations) / (f64(state.iterations()) * kLightBenchSetups);
  state.SetItemsProcessed(state.iterations() * kLightBenchSetups);
}
BENCHMARK(BM_LightSetups);

void BM_PlainSetups(benchmark::State& state) {
  LightBenchScene& scene = lightBenchScene();
  // Uses the second context but restarts as often as BM_LightSetups, so that both loops carry the
  // same restart cost.
  cTrans* c = &scene.mContext[1];
  for (auto _ : state) {
    for (u32 i = 0; i < kLightBenchSetups; ++i) {
      if (i % kLightBenchRestart == 0) scene.restart(1);
      plainSetup(scene, c, scene.mQueries[i], LightBenchScene::groupOf(i));
    }
  }
  state.SetItemsProcessed(state.iterations() * kLightBenchSetups);
}
BENCHMARK(BM_PlainSetups);

// ---- Light-space fitting, ours and with GLM

struct FitCase {
  ZeMatrix mView, mProjection;
  ZeVector3 mLight;
  f32 mNear, mFar;
};

std::vector<FitCase>& fitCases() {
  static std::vector<FitCase> cases = [] {
    std::vector<FitCase> out;
    u32 seed = 0x5EED1234;
    for (u32 i = 0; i < kLightBenchSetups; ++i) {
      FitCase c;
      const std::array<f32, 3> at = benchUnits<3>(seed);
      const ZeVector3 eye(at[0] * 2000 - 1000, at[1] * 500, at[2] * 2000 - 1000);
      // Pitch stays within 0.6 radians, about 34.4 degrees, so the view direction never lines up
      // with the vertical up vector given to makeLookAt.
      const f32 yaw = benchUnit(seed) * 6.2831853f, pitch = benchUnit(seed) * 1.2f - 0.6f;
      const ZeVector3 dir(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
      ZeMatrix::makeLookAt(c.mView, eye, eye + dir * 100.0f, ZeVector3(0, 1, 0));
      ZeMatrix::makePerspective(c.mProjection, 50.0f, 8000.0f, 0.9f, 16.0f / 9.0f);
      const std::array<f32, 2> light = benchUnits<2>(seed);
      // With y at -1 and x and z within 1, the light falls at least 35.3 degrees below the
      // horizon, steeper than any view direction here. The two are never parallel, which the cross
      // products and the division by the sine in glmFit depend on.
      c.mLight = ZeGeomMath::normalizeOrKeep(ZeVector3(light[0] * 2 - 1, -1.0f, light[1] * 2 - 1));
      c.mNear = 50 + benchUnit(seed) * 100;
      // A slice ends at 2,250 at most, well inside the camera's far distance of 8,000.
      c.mFar = c.mNear + 100 + benchUnit(seed) * 2000;
      out.push_back(c);
    }
    return out;
  }();
  return cases;
}

// A row-vector matrix holds the same numbers as the column-vector glm::mat4
// of the same map, and A x B (A first) is glm's B * A.
glm::mat4 toGlm(const ZeMatrix& m) {
  glm::mat4 g;
  std::memcpy(&g[0][0], &m.m[0].x, sizeof g);
  return g;
}
ZeMatrix fromGlm(const glm::mat4& g) {
  ZeMatrix m;
  std::memcpy(&m.m[0].x, &g[0][0], sizeof m);
  return m;
}
glm::vec3 projectGlm(const glm::mat4& m, const glm::vec3& p) {
  const glm::vec4 q = m * glm::vec4(p, 1.0f);
  return glm::vec3(q) / q.w;
}

// Builds a perspective along the view direction as seen across the light: finds the slice's
// corners, places a warp eye in front of them, then scales the warped bounds to clip space.
// outView receives the unwarped light view; the warp and the scaling both go into outProjection.
void glmFit(const FitCase& c, f32 back, glm::mat4* outView, glm::mat4* outProjection) {
  const glm::mat4 view = toGlm(c.mView), projection = toGlm(c.mProjection);
  const glm::mat4 viewI = glm::inverse(view);
  const glm::vec3 p(viewI[3]);
  const glm::vec3 d = glm::normalize(-glm::vec3(view[0][2], view[1][2], view[2][2]));
  const glm::mat4 vp = projection * view;
  glm::mat4 inverse = glm::inverse(vp);
  // Turns the slice's two distances into clip depths, clamped to 0 and 1. Each corner index then
  // picks its signs by bits: corner 5 is right, bottom, far.
  f32 zn = projectGlm(vp, p + d * c.mNear).z, zf = projectGlm(vp, p + d * c.mFar).z;
  if (!(zn > 0.0f)) zn = 0.0f;
  if (zf > 1.0f) zf = 1.0f;
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = projectGlm(inverse, glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? zf : zn));
  const glm::vec3 light(c.mLight.x, c.mLight.y, c.mLight.z);
  // For a unit light direction this is the part of d at right angles to the light, so the warp's y
  // axis follows the view as closely as it can.
  const glm::vec3 u = glm::normalize(glm::cross(glm::cross(light, d), light));
  const glm::mat4 first = glm::lookAtRH(p, p + light, u);
  f32 ymin = 1e30f, ymax = -1e30f;
  for (const glm::vec3& corner : corners) {
    const f32 y = (first * glm::vec4(corner, 1.0f)).y;
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  const f64 cosG = f64(glm::dot(light, d));
  // Near distance of the warp, (sqrt(near * far) + near) / sine of the angle between light and
  // view. A slice from 100 to 400 at a right angle gives 300. Doubles keep precision when the
  // cosine is close to 1.
  const f32 np = f32((std::sqrt(f64(c.mNear) * f64(c.mFar)) + f64(c.mNear)) / std::sqrt(1.0 - cosG * cosG));
  const f32 fp = (ymax - ymin) + np;
  glm::mat4 warp(1.0f);  // the column-vector form of the row-vector warp
  // Maps y from np..fp to -1..1 after division by w, which is y itself. With np 300 and fp 800 the
  // terms are 2.2 and -960: y = 300 gives -300 / 300 = -1, and y = 800 gives 800 / 800 = 1.
  warp[1][1] = (fp + np) / (fp - np);
  warp[3][1] = -2.0f * fp * np / (fp - np);
  warp[1][3] = 1.0f;
  warp[3][3] = 0.0f;
  warp[2][2] = -1.0f;
  // Moves the eye along u so that the lowest corner lands at y = np. Every corner then has a
  // positive w, without which the divide would flip points.
  const glm::vec3 eye = p + u * (ymin - np);
  const glm::mat4 lightView = glm::lookAtRH(eye, eye + light, u);
  const glm::mat4 warped = warp * lightView;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& corner : corners) {
    const glm::vec3 q = projectGlm(warped, corner);
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Only the near bound is extended, by moving the corners back against the light, so that casters
  // standing before the slice stay in the depth range.
  for (const glm::vec3& corner : corners) lo.z = std::min(lo.z, projectGlm(warped, corner - light * back).z);
  glm::mat4 s(1.0f);
  for (int k = 0; k < 2; ++k) {
    // Scales x and y to -1..1, and depth below to 0..1. Bounds of 2 and 6 give 0.5 and -2 here,
    // but 0.25 and -0.5 for depth.
    s[k][k] = 2.0f / (hi[k] - lo[k]);
    s[3][k] = -(hi[k] + lo[k]) / (hi[k] - lo[k]);
  }
  s[2][2] = 1.0f / (hi.z - lo.z);
  s[3][2] = -lo.z / (hi.z - lo.z);
  *outView = lightView;
  *outProjection = s * warp;
}

// Equal within 1e-4 of the matrix's largest element (at least 1): the
// corners of a far slice come through a nearly singular inverse, so single
// precision differs in the last digits between any two implementations.
bool fitBenchClose(const ZeMatrix& a, const ZeMatrix& b) {
  // The tolerance follows the reference matrix b: a largest element of 960 allows a difference of
  // 0.096. The negated comparison below makes a NaN count as a mismatch.
  f32 scale = 1.0f;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) scale = std::max(scale, std::fabs(b.m[r][k]));
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k)
      if (!(std::fabs(a.m[r][k] - b.m[r][k]) <= 1e-4f * scale)) return false;
  return true;
}

bool fitBenchSameOutput() {
  for (const FitCase& c : fitCases()) {
    ZeMatrix view, projection;
    uShadow::fitLightSpace(c.mView, c.mProjection, c.mLight, 4000.0f, c.mNear, c.mFar, &view, &projection);
    glm::mat4 gv, gp;
    glmFit(c, 4000.0f, &gv, &gp);
    if (!fitBenchClose(view, fromGlm(gv)) || !fitBenchClose(projection, fromGlm(gp))) {
      const ZeMatrix gvz = fromGlm(gv), gpz = fromGlm(gp);
      // The index comes from the element's address, so the loop must bind by reference and not
      // copy.
      std::printf("fit %u differs (near %g far %g light %g %g %g)\n", u32(&c - fitCases().data()), c.mNear, c.mFar,
                  c.mLight.x, c.mLight.y, c.mLight.z);
      for (int r = 0; r < 4; ++r)
        std::printf("  view %g %g %g %g | %g %g %g %g   proj %g %g %g %g | %g %g %g %g\n", view.m[r][0], view.m[r][1],
                    view.m[r][2], view.m[r][3], gvz.m[r][0], gvz.m[r][1], gvz.m[r][2], gvz.m[r][3],
                    projection.m[r][0], projection.m[r][1], projection.m[r][2], projection.m[r][3], gpz.m[r][0],
                    gpz.m[r][1], gpz.m[r][2], gpz.m[r][3]);
      return false;
    }
  }
  return true;
}

void BM_LightSpaceFits(benchmark::State& state) {
  const std::vector<FitCase>& cases = fitCases();
  ZeMatrix view, projection;
  for (auto _ : state) {
    for (const FitCase& c : cases) {
      uShadow::fitLightSpace(c.mView, c.mProjection, c.mLight, 4000.0f, c.mNear, c.mFar, &view, &projection);
      benchmark::DoNotOptimize(projection);
    }
  }
  state.SetItemsProcessed(state.iterations() * cases.size());
}
BENCHMARK(BM_LightSpaceFits);

void BM_GlmFits(benchmark::State& state) {
  const std::vector<FitCase>& cases = fitCases();
  glm::mat4 view, projection;
  for (auto _ : state) {
    for (const FitCase& c : cases) {
      glmFit(c, 4000.0f, &view, &projection);
      benchmark::DoNotOptimize(projection);
    }
  }
  state.SetItemsProcessed(state.iterations() * cases.size());
}
BENCHMARK(BM_GlmFits);

// ---- A single-map shadow frame over 200 casters

class tBenchCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = mProj;
    return out;
  }
  ZeMatrix mView, mProj;
};

// A caster and receiver that records one clear-sized item per draw.
class tBenchCaster : public cUnit {
public:
  void draw(cTrans* context) override { context->clear(0, 0, 1.0f, 0); }
};

void BM_ShadowFrame200Casters(benchmark::State& state) {
  LightBenchScene& scene = lightBenchScene();
  auto* units = new sUnit;
  auto* cameras = new sCamera;
  auto* camera = new tBenchCamera;
  camera->setState(cUnit::kStateActive);
  ZeMatrix::makeLookAt(camera->mView, ZeVector3(0, 300, -1000), ZeVector3(0, 0, 0), ZeVector3(0, 1, 0));
  ZeMatrix::makePerspective(camera->mProj, 20, 10000, 1.0f, 16.0f / 9.0f);
  cameras->setViewportCamera(0, camera);
  for (u32 i = 0; i < kLightBenchCasters; ++i) {
    auto* caster = new tBenchCaster;
    caster->setState(cUnit::kStateActive);
    // The mode carries the casting pass and a normal one, so each caster is drawn twice per frame.
    // The tag count check below relies on it.
    caster->setTransMode(cTrans::kPassShadowCast | 4);
    units->addUnit(12, caster);
  }
  auto* shadow = new uSingleLSM;
  shadow->setMapSize(1024);
  shadow->mShadowViewDistance = 3000;
  shadow->init();
  cTrans* c = &scene.mContext[0];
  const s32 rect[4] = {0, 0, 1280, 720};
  // The restart comes first because it begins a new scene in the context; the camera's matrices
  // are then set before the shadow draws with them.
  const auto frame = [&] {
    scene.restart(0);
    c->setViewProjection(camera->mView, camera->mProj, rect);
    shadow->draw(c);
  };
  // An untimed first frame, so that its tags can be counted: 200 casters drawn twice must leave at
  // least 400.
  frame();
  // Each caster records one item in the casting pass and one as a receiver.
  if (c->getTagNum() < 2 * kLightBenchCasters) state.SkipWithError("the casters were not drawn");
  runFramesCountingAllocations(state, frame, "heap_allocs_per_frame");
  delete shadow;
  // The viewport lets go of the camera before it is deleted, so the camera manager is not left
  // with a dangling pointer.
  cameras->setViewportCamera(0, nullptr);
  delete camera;
  delete cameras;
  delete units;
}
BENCHMARK(BM_ShadowFrame200Casters);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both comparisons run before any timing, since a speed ratio means nothing if the two sides
  // compute different results. A mismatch ends the program with 1 and no benchmark runs.
  if (!lightBenchSameOutput()) {
    std::printf("the registry and the plain set-up loop disagree\n");
    return 1;
  }
  if (!fitBenchSameOutput()) {
    std::printf("the light-space fit and the GLM fit disagree\n");
    return 1;
  }
  // The names here must match the registered benchmark functions, and the heap entries must also
  // match the counter names those functions set.
  return runBenchmarksWithRatios(
      {{"BM_LightSetups", "BM_PlainSetups", 0.8,
        "10,000 set-ups over 64 lights (16 per-pixel) and 16 shadow lights vs a plain loop over a vector"},
       {"BM_LightSpaceFits", "BM_GlmFits", 0.8, "10,000 light-space perspective fits vs the same fit with GLM"}},
      {{"BM_LightSetups", "heap_allocs_per_setup", 0, "heap allocations per set-up"},
       {"BM_ShadowFrame200Casters", "heap_allocs_per_frame", 0, "heap allocations of a single-map shadow frame"}});
}
