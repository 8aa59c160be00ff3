// The game lights beside GLM doing the same arithmetic, both checked equal
// first: the map matrices of 1,000 spot-map lights on parent joints (the six
// rotation orders in turn) beside eulerAngle and inverse; 1,000 specular-light
// leans beside a GLM quaternion loop with the same clamp; and one frame of
// every game light's move, which must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/view/light/uCameraLight.h"
#include "game/view/light/uFlickerLight.h"
#include "game/view/light/uItemLight.h"
#include "game/view/light/uPLActor.h"
#include "game/view/light/uPLCamera.h"
#include "game/view/light/uSpecLight.h"
#include "game/view/light/uSpotMapLight.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

namespace {

constexpr u32 kGameLightCount = 1000;
constexpr f32 kGameLightPi = 3.14159265f;

// ---- Seeded inputs, each value drawn into its own variable.

struct MapInput {
  ZeMatrix mParent;
  ZeVector3 mAngles;
  u32 mOrder;
};
// Seeds its own generator on each call, so the check and both benchmarks work on identical inputs.
std::vector<MapInput> mapInputs() {
  std::mt19937 rng(0x5107u);
  std::uniform_real_distribution<f32> angle(-kGameLightPi, kGameLightPi), offset(-500.0f, 500.0f);
  std::vector<MapInput> out(kGameLightCount);
  for (u32 i = 0; i < kGameLightCount; ++i) {
    const f32 yaw = angle(rng);
    const f32 pitch = angle(rng);
    const f32 x = offset(rng);
    const f32 y = offset(rng);
    const f32 z = offset(rng);
    const f32 ax = angle(rng);
    const f32 ay = angle(rng);
    const f32 az = angle(rng);
    out[i].mParent = ZeMatrix::rotationY(yaw) * ZeMatrix::rotationX(pitch);
    // Must follow the product above, which assigns the whole matrix and would overwrite the
    // position.
    out[i].mParent.m[3] = ZeVector4(x, y, z, 1);
    out[i].mAngles = ZeVector3(ax, ay, az);
    // Cycles through the orders by index: with six orders, 1,000 inputs give the first four 167
    // each and the last two 166.
    out[i].mOrder = i % ZeMatrix::kOrderCount;
  }
  return out;
}

// GLM's column matrices are our row matrices transposed, so a product of
// ours in one order is GLM's of the other letters reversed, and GLM's storage
// of the transposed matrix reads as ours.
glm::mat4 glmEuler(u32 order, const ZeVector3& a) {
  // The arguments follow the letters of the GLM function's name, so they are permuted along with
  // it: order XYZ becomes ZYX and takes z, y, x.
  switch (order) {
    case ZeMatrix::kOrderXYZ: return glm::eulerAngleZYX(a.z, a.y, a.x);
    case ZeMatrix::kOrderXZY: return glm::eulerAngleYZX(a.y, a.z, a.x);
    case ZeMatrix::kOrderYXZ: return glm::eulerAngleZXY(a.z, a.x, a.y);
    case ZeMatrix::kOrderYZX: return glm::eulerAngleXZY(a.x, a.z, a.y);
    case ZeMatrix::kOrderZXY: return glm::eulerAngleYXZ(a.y, a.x, a.z);
    default: return glm::eulerAngleXYZ(a.x, a.y, a.z);
  }
}
glm::mat4 glmMapMatrix(const MapInput& in) {
  glm::mat4 parent;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) parent[r][c] = in.mParent.m[r][c];
  // Drops the parent's position and keeps its rotation. Our side is handed the full parent, with
  // offsets of up to 500, so a position leaking into the map matrix would fail the 1e-5
  // comparison.
  parent[3] = glm::vec4(0, 0, 0, 1);
  // Euler times parent in GLM's columns is parent times Euler in our rows.
  return glm::inverse(glmEuler(in.mOrder, in.mAngles) * parent);
}

bool sameMapMatrices(const std::vector<MapInput>& inputs) {
  for (const MapInput& in : inputs) {
    const ZeMatrix ours = uSpotMapLight::mapMatrix(&in.mParent, in.mOrder, in.mAngles);
    const glm::mat4 ref = glmMapMatrix(in);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(ours.m[r][c] - ref[r][c]) > 1e-5f) return false;
  }
  return true;
}

void BM_SpotMapMatrices(benchmark::State& state) {
  const std::vector<MapInput> inputs = mapInputs();
  for (auto _ : state) {
    f32 sum = 0;
    // Summing one element gives each result a use, so the work can't be optimised away; the GLM
    // loop sums the same element.
    for (const MapInput& in : inputs) sum += uSpotMapLight::mapMatrix(&in.mParent, in.mOrder, in.mAngles).m[2].z;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SpotMapMatrices);

void BM_GlmSpotMapMatrices(benchmark::State& state) {
  const std::vector<MapInput> inputs = mapInputs();
  for (auto _ : state) {
    f32 sum = 0;
    for (const MapInput& in : inputs) sum += glmMapMatrix(in)[2][2];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GlmSpotMapMatrices);

// ---- Specular-light leans.

struct SpecInput {
  ZeVector3 mLight, mView;
  f32 mRate, mMask;
};
// Yaw 0 and pitch 0 give +z. The length is 1 for any angles, which the quaternion arithmetic below
// relies on.
ZeVector3 unitFromAngles(f32 yaw, f32 pitch) {
  return ZeVector3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
}
std::vector<SpecInput> specInputs() {
  std::mt19937 rng(0x59ECu);
  // The pitch stops at 1.5, just short of a quarter turn (about 1.571), and the mask is in
  // degrees.
  std::uniform_real_distribution<f32> yaw(-kGameLightPi, kGameLightPi), pitch(-1.5f, 1.5f), unit(0.0f, 1.0f),
      mask(0.0f, 90.0f);
  std::vector<SpecInput> out(kGameLightCount);
  for (SpecInput& in : out) {
    const f32 lightYaw = yaw(rng);
    const f32 lightPitch = pitch(rng);
    const f32 viewYaw = yaw(rng);
    const f32 viewPitch = pitch(rng);
    const f32 rate = unit(rng);
    const f32 limit = mask(rng);
    in.mLight = unitFromAngles(lightYaw, lightPitch);
    in.mView = unitFromAngles(viewYaw, viewPitch);
    in.mRate = rate;
    in.mMask = limit;
  }
  return out;
}

// The caller owns the lights and must delete them.
std::vector<uSpecLight*> specLights(const std::vector<SpecInput>& inputs) {
  std::vector<uSpecLight*> lights;
  for (const SpecInput& in : inputs) {
    auto* l = new uSpecLight;
    l->mLightDir = in.mLight;
    l->mViewDir = in.mView;
    l->mViewRate = in.mRate;
    l->mViewMask = in.mMask;
    lights.push_back(l);
  }
  return lights;
}

// The shortest turn taking +z to the unit vector v, without trigonometry: s is twice the cosine of
// half the angle. For v = (1, 0, 0), s = 1.414 and the result is w 0.707, y 0.707, a quarter turn
// about y.
glm::quat glmTurnFromZ(const glm::vec3& v) {
  // Near -z, s approaches zero and the division below would blow up, so a half turn about y stands
  // in.
  if (v.z < -0.999f) return glm::quat(0, 0, 1, 0);
  const f32 s = std::sqrt(2.0f * (v.z + 1.0f));
  const glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), v) / s;
  return glm::quat(s * 0.5f, axis.x, axis.y, axis.z);
}
glm::vec3 glmLean(const SpecInput& in) {
  const glm::quat ql = glmTurnFromZ(glm::vec3(in.mLight.x, in.mLight.y, in.mLight.z));
  glm::quat qv = glmTurnFromZ(glm::vec3(in.mView.x, in.mView.y, in.mView.z));
  // q and -q are the same rotation; flipping the sign makes the blend take the shorter way round.
  if (glm::dot(ql, qv) < 0.0f) qv = -qv;
  // Rate 0 keeps the light's direction and rate 1 gives the view's. A straight blend shortens the
  // quaternion, hence the normalize.
  const glm::quat q = glm::normalize(ql + (qv - ql) * in.mRate);
  // The turn that leads from the light's direction to the blended one; this is what the mask
  // limits.
  glm::quat r = glm::normalize(q * glm::conjugate(ql));
  // Only the vector part needs its sign changed, because w is rebuilt from it after the clamp.
  if (r.w < 0.0f) r = glm::quat(r.w, -r.x, -r.y, -r.z);
  // A quaternion's vector part holds the sine of half the angle, so a mask of 60 degrees gives a
  // limit of 0.5. The clamp works on each component separately, so a turn about a slanted axis can
  // exceed the mask.
  const f32 limit = std::sin(in.mMask * kGameLightPi / 180.0f * 0.5f);
  glm::vec3 v = glm::clamp(glm::vec3(r.x, r.y, r.z), glm::vec3(-limit), glm::vec3(limit));
  // The clamp can only shorten v, so a rest below zero comes from rounding alone; the test keeps
  // it out of the square root.
  const f32 rest = 1.0f - glm::dot(v, v);
  r = glm::quat(rest > 0.0f ? std::sqrt(rest) : 0.0f, v.x, v.y, v.z);
  return (r * ql) * glm::vec3(0, 0, 1);
}

bool sameLeans(const std::vector<SpecInput>& inputs) {
  std::vector<uSpecLight*> lights = specLights(inputs);
  bool same = true;
  for (u32 i = 0; i < inputs.size(); ++i) {
    // lean() reads the four fields set by specLights and leaves its result in mDir.
    lights[i]->lean();
    const glm::vec3 ref = glmLean(inputs[i]);
    const ZeVector3& d = lights[i]->mDir;
    // Records a mismatch instead of returning, so that the lights are still deleted after the
    // loop.
    same = same && std::fabs(d.x - ref.x) < 1e-5f && std::fabs(d.y - ref.y) < 1e-5f && std::fabs(d.z - ref.z) < 1e-5f;
  }
  for (uSpecLight* l : lights) delete l;
  return same;
}

void BM_SpecLightLeans(benchmark::State& state) {
  // Created before the timed loop, so the allocations aren't part of the measurement.
  std::vector<uSpecLight*> lights = specLights(specInputs());
  for (auto _ : state) {
    f32 sum = 0;
    for (uSpecLight* l : lights) {
      l->lean();
      sum += l->mDir.z;
    }
    benchmark::DoNotOptimize(sum);
  }
  for (uSpecLight* l : lights) delete l;
}
BENCHMARK(BM_SpecLightLeans);

void BM_GlmSpecLightLeans(benchmark::State& state) {
  const std::vector<SpecInput> inputs = specInputs();
  for (auto _ : state) {
    f32 sum = 0;
    for (const SpecInput& in : inputs) sum += glmLean(in).z;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GlmSpecLightLeans);

// ---- A frame of every game light's move.

class tBenchCamera : public uCamera {
public:
  // Rebuilt from the camera's current position, target and up vector on each call.
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    ZeMatrix::buildLookAt(*out, mCameraPos, mTargetPos, mCameraUp);
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

class tBenchJoint : public uCoord {};

void BM_GameLightFrame(benchmark::State& state) {
  // Locals are destroyed in reverse order, so the two managers outlive the camera and the joint.
  sUnit units;
  sCamera cameras;
  tBenchCamera camera;
  camera.setState(cUnit::kStateActive);
  camera.mTargetPos = ZeVector3(0, 100, 500);
  // Both viewports share the one camera.
  for (u32 n = 0; n < 2; ++n) cameras.setViewportCamera(n, &camera);
  tBenchJoint joint;
  joint.setState(cUnit::kStateActive);
  joint.mWorldMat = ZeMatrix::rotationY(0.4f);
  std::vector<cUnit*> lights;
  std::vector<uLight*> moved;
  // Returns the light with its concrete type, so that the calls below can set a parent or a rate
  // that the base pointers in the lists don't offer.
  const auto add = [&](auto* light) {
    light->setState(cUnit::kStateActive);
    lights.push_back(light);
    moved.push_back(light);
    return light;
  };
  // Eight lights a round, 16 rounds: 128 lights.
  for (u32 i = 0; i < 16; ++i) {
    add(new uFlickerLight);
    add(new uSpotMapLight)->setParent(&joint);
    add(new uItemLight);
    add(new uCameraLight);
    add(new uSpecLight)->mViewRate = 0.5f;
    add(new uPLCamera);
    add(new uPLActor)->setParent(&joint);
    add(new uPLActorEm84);
  }
  runFramesCountingAllocations(state, [&] {
    // Each light runs moveLast() straight after its own move(), before the next light moves.
    // Creation and deletion stay outside the counted frame.
    for (uLight* l : moved) {
      l->move();
      l->moveLast();
    }
  });
  // Done while the joint that some lights have as parent still exists.
  for (cUnit* l : lights) delete l;
}
BENCHMARK(BM_GameLightFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both checks run before any timing, and a mismatch ends the program with 1 and no measurements.
  if (!sameMapMatrices(mapInputs())) {
    std::printf("the spot-map matrices and GLM's disagree\n");
    return 1;
  }
  if (!sameLeans(specInputs())) {
    std::printf("the specular-light leans and GLM's disagree\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {
          {"BM_SpotMapMatrices", "BM_GlmSpotMapMatrices", 0.8,
           "1,000 spot-map matrices (parent x Euler order, inverse) vs GLM eulerAngle and inverse"},
          {"BM_SpecLightLeans", "BM_GlmSpecLightLeans", 0.8,
           "1,000 specular-light leans vs a GLM quaternion loop with the same clamp"},
      },
      {{"BM_GameLightFrame", "allocs/frame", 0, "heap allocations of a frame of 128 game light moves"}});
}
