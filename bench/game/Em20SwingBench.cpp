// Enemy 20's overhead swing frame: 16 enemies in the swing's attack window
// on a rough stage, each turned toward its direction, its slope ray cast 200
// ahead, its weapon's group switched on, the spark ray cast down from the
// weapon's tip (and a spark placed where it meets a wall), its pitch eased
// and its aim set. Beside it, a hand-written loop over plain records doing
// the same arithmetic with GLM and the same two stage segments an enemy (the
// goal's reference: at least 0.8x). Both sides first run every enemy and must
// end on the same yaw, pitch, aim and sparks. The slope lean, a turn of the
// drawn pose's root joint, needs a bound model and is not in this frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "render/model/uModel.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kEnemyNum = 16;
constexpr u32 kStageType = 3, kStageAttr = 0x4100;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kTurnRate = 5.0f * kPi / 180.0f;  // radians a second
constexpr f32 kReach = 200.0f, kTip = 150.0f;
constexpr u32 kTipKind = 2, kStageMask = 0x3fffff00, kSparkBit = 4;
constexpr u32 kEventAttack = 1u << 24;
// A steep face across the stage (80 degrees, from x = 0 to 60), whose
// surface the stage reports as a wall.
constexpr f32 kFaceDegrees = 80.0f, kFaceLength = 60.0f, kFaceX = 20.0f;

// One enemy's swing state, the start of every frame on both sides.
struct Start {
  ZeVector3 mPos;
  f32 mYaw, mDestDir, mPitch;
  ZeVector3 mWeaponPos;
  bool mbOverFace;
};
struct Out {
  f32 mYaw, mPitch, mAim;
};

std::vector<Start> makeStarts() {
  std::vector<Start> starts(kEnemyNum);
  u32 seed = 0x20a11u;
  for (Start& s : starts) {
    const u32 px = enemybench::nextRandom(seed) % 3000, pz = enemybench::nextRandom(seed) % 3000;
    const u32 yaw = enemybench::nextRandom(seed) % 628, turn = enemybench::nextRandom(seed) % 200;
    const u32 pitch = enemybench::nextRandom(seed) % 60;
    const u32 wx = enemybench::nextRandom(seed) % 100, wz = enemybench::nextRandom(seed) % 100;
    s.mPos = {f32(px) - 1500.0f, 0.0f, f32(pz) - 1500.0f};
    s.mYaw = f32(yaw) * 0.01f - kPi;
    s.mDestDir = s.mYaw + (f32(turn) - 100.0f) * 0.001f;
    s.mPitch = f32(pitch) - 30.0f;
    s.mWeaponPos = {s.mPos.x + f32(wx) - 50.0f, 120.0f, s.mPos.z + f32(wz) - 50.0f};
    // Every other weapon's tip over the steep face, where a spark comes.
    s.mbOverFace = (&s - starts.data()) % 2 == 1;
    if (s.mbOverFace) s.mWeaponPos.x = kFaceX + f32(wx) * 0.2f;
  }
  return starts;
}

f32 wrap(f32 a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<rCollision> mStage, mFace;
  std::vector<uEm20*> mEnemies, mWeapons;
  std::vector<cEm20ActAtkTate*> mSwings;

  // A stage part whose surfaces every stage query takes.
  static std::unique_ptr<rCollision> makeStage(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kStageAttr;
    auto stage = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *stage);
    sNoxCollision::get()->registerSbc(stage.get(), kStageType, true, 0);
    return stage;
  }
  Engine() {
    enemybench::useRootAtBaseRate(mRoot);
    mStage = makeStage(SbcTestMeshes::terrain(4000, 2000.0f, 7));
    mFace = makeStage(SbcTestMeshes::ramp(kFaceDegrees, kFaceLength, 2000.0f));
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEm20* e = enemybench::makeEnemy<uEm20>();
      // A unit whose world matrix stands for the held weapon's.
      uEm20* weapon = enemybench::makeEnemy<uEm20>();
      if (!e || !weapon) return;
      e->mpWeapon = weapon;
      mEnemies.push_back(e);
      mWeapons.push_back(weapon);
      mSwings.push_back(static_cast<cEm20ActAtkTate*>(e->getAction(13)));
    }
    sEnemy::get()->update();
  }
  bool ready() const {
    if (mEnemies.size() != kEnemyNum) return false;
    for (cEm20ActAtkTate* swing : mSwings)
      if (!swing) return false;
    return true;
  }
  void place(const std::vector<Start>& starts) {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const Start& s = starts[i];
      uEm20* weapon = mWeapons[i];
      weapon->mPos = s.mWeaponPos;
      weapon->setAngle(s.mbOverFace ? ZeVector3(0, 0, 0) : ZeVector3(0.3f, s.mYaw, 0.0f));
      weapon->updateLocalMatrix();
      weapon->updateWorldMatrix();
      mSwings[i]->start();
    }
  }
  // The swing frame in the attack window (no crossing, no impact).
  void frame(const std::vector<Start>& starts) {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEm20* e = mEnemies[i];
      const Start& s = starts[i];
      e->mPos = s.mPos;
      e->setAngle(ZeVector3(0.0f, s.mYaw, 0.0f));
      e->mDestDir = s.mDestDir;
      uModel::Motion& m = e->mMotion[0];
      e->mMotFrameOld = m.mFrame = 100.0f;
      m.mState = 0;
      m.mSequence[0] = m.mPrevSequence[0] = kEventAttack;
      mSwings[i]->mPitch = s.mPitch;
      mSwings[i]->move();
    }
  }
  Out out(u32 i) const {
    const uEm20* e = mEnemies[i];
    return {e->getAngleY(), mSwings[i]->mPitch, e->mAimPitch};
  }
};

// The reference: the same steps over plain records and the stage's segments.
struct Record {
  glm::vec3 mPos;
  f32 mYaw, mPitch, mAim;
  glm::mat4 mWeaponWorld;
  u32 mSparks;
};

u32 handFrame(const std::vector<Start>& starts, std::vector<Record>& records, f32 dt) {
  sNoxCollision* stage = sNoxCollision::get();
  u32 sparks = 0;
  for (u32 i = 0; i < kEnemyNum; ++i) {
    Record& r = records[i];
    const Start& s = starts[i];
    r.mPos = glm::vec3(s.mPos.x, s.mPos.y, s.mPos.z);
    r.mPitch = s.mPitch;
    r.mSparks = 0;
    // The turn at 5 degrees a second.
    const f32 limit = kTurnRate * dt;
    const f32 d = glm::clamp(wrap(s.mDestDir - s.mYaw), -limit, limit);
    r.mYaw = s.mYaw + d;
    // The slope ray 200 ahead.
    const glm::vec3 ahead = r.mPos + glm::vec3(std::sin(r.mYaw), 0.0f, std::cos(r.mYaw)) * kReach;
    ZeVector3 at, hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    const bool ground = stage->checkLine(ZeSegment(ZeVector3(ahead.x, ahead.y + kReach, ahead.z),
                                                   ZeVector3(ahead.x, ahead.y - kReach, ahead.z)),
                                         &at, &plane, &polygon, 0xffffffffu, 0xffffffffu, 0) != 0;
    // The spark ray from the weapon's tip.
    const glm::vec4 tip = r.mWeaponWorld * glm::vec4(0.0f, 0.0f, kTip, 1.0f);
    const u32 result = stage->checkLine(ZeSegment(ZeVector3(tip.x, tip.y + kReach, tip.z),
                                                  ZeVector3(tip.x, tip.y - kReach, tip.z)),
                                        &hit, &plane, &polygon, kTipKind, kStageMask, 0);
    if (result & kSparkBit) {
      const f32 sparkPitch = std::asin(glm::clamp(plane.n.y, -1.0f, 1.0f));
      const f32 sparkYaw = std::atan2(plane.n.x, plane.n.z);
      benchmark::DoNotOptimize(sparkPitch + sparkYaw);
      ++r.mSparks;
    }
    // The pitch eased toward the slope's.
    f32 slope = -30.0f;
    if (ground) {
      const f32 q = (at.y - r.mPos.y) * 0.005f;
      slope = q > 1.0f ? 30.0f : q < -1.0f ? -30.0f : std::asin(q) * (180.0f / kPi);
      slope = glm::clamp(slope, -30.0f, 30.0f);
    }
    r.mPitch = r.mPitch * 0.95f + slope * 0.05f;
    r.mAim = r.mPitch / 30.0f;
    sparks += r.mSparks;
  }
  return sparks;
}

std::vector<Start> gStarts;
std::unique_ptr<Engine> gEngine;
std::vector<Record> gRecords(kEnemyNum);
f32 gDt = 0;

// The sparks' effect list of the enemy's own list (entry 17).
sNoxEffect::EffectKey sparkKey() { return cEm20Action::getListKey(gEngine->mEnemies[0], 17); }

u32 countSparks() {
  return u32(effecttest::listedOf(sparkKey()).size());
}

// Both sides end every enemy alike, and some sparks come (the tip's rays ran).
bool sidesAgree() {
  // The weapons' world matrices are the products' input on both sides (row
  // vectors: read column by column, the GLM matrix times a column vector).
  for (u32 i = 0; i < kEnemyNum; ++i)
    gRecords[i].mWeaponWorld = glm::make_mat4(&gEngine->mWeapons[i]->mWorldMat[0].x);
  sNoxEffect::get()->killAllEffects();
  gEngine->frame(gStarts);
  const u32 ourSparks = countSparks();
  const u32 handSparks = handFrame(gStarts, gRecords, gDt);
  for (u32 i = 0; i < kEnemyNum; ++i) {
    const Out o = gEngine->out(i);
    const Record& r = gRecords[i];
    if (std::fabs(wrap(o.mYaw - r.mYaw)) > 1e-4f || std::fabs(o.mPitch - r.mPitch) > 1e-4f ||
        std::fabs(o.mAim - r.mAim) > 1e-5f) {
      std::fprintf(stderr, "enemy %u: yaw %g pitch %g vs yaw %g pitch %g\n", i, o.mYaw, o.mPitch, r.mYaw,
                   r.mPitch);
      return false;
    }
  }
  if (ourSparks != handSparks) {
    std::fprintf(stderr, "sparks: %u vs %u\n", ourSparks, handSparks);
    return false;
  }
  std::fprintf(stderr, "%u of %u weapon tips spark\n", handSparks, kEnemyNum);
  return true;
}

void BM_Em20SwingFrame(benchmark::State& state) {
  for (auto _ : state) {
    sNoxEffect::get()->killAllEffects();
    gEngine->frame(gStarts);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em20SwingFrame)->Unit(benchmark::kMicrosecond);

void BM_Em20SwingHand(benchmark::State& state) {
  for (auto _ : state) {
    sNoxEffect::get()->killAllEffects();
    benchmark::DoNotOptimize(handFrame(gStarts, gRecords, gDt));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em20SwingHand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gStarts = makeStarts();
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies or their swings could not be made\n");
    return 1;
  }
  effecttest::addListUnderRoot(sparkKey());  // the sparks are listed effects
  gEngine->place(gStarts);
  gDt = gEngine->mEnemies[0]->mTimeScale * sFps::get()->mDeltaSec;
  if (!sidesAgree()) {
    std::fprintf(stderr, "the swing frame and the hand-written loop disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em20SwingFrame", "BM_Em20SwingHand", 0.8,
        "16 enemy-20 overhead swings, one frame vs a hand-written GLM loop over the same stage segments"}},
      {});
  gEngine.reset();
  return result;
}
