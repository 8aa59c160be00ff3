// Weapon kinds. (1) One 15-pellet shotgun shot on the test stage (a floor
// and a wall, both in the shots' group): 15 seeded spreads, 15 start checks
// and 15 segment tests against the stage, 15 shots taken from the pool,
// launched and given their hit node. Beside it the same fan arithmetic on
// plain floats with btCollisionWorld::rayTest over the same triangles for the
// same segments, 15 records taken from a std::vector and filled. Every
// pellet's start and end are checked against Bullet's side before timing.
// (2) A frame of knives, stun rods, bombs, mines and a 16-sphere beam weapon
// 0x121, which must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kPellets = 15;
constexpr u32 kShotGroup = 8;  // a group the pellets' segment mask takes
constexpr u32 kSeed[4] = {0x12345678u, 0x9abcdef0u, 0x0badf00du, 0x600df00du};
constexpr f32 kDegree = 0.017453292f;

// What the reference fills per pellet, as the shot's first hit node is set up.
struct RefNode {
  u32 mSerial = 0;
  u32 mOwner[2] = {};
  const void* mpSource = nullptr;
  s32 mHitParam = -1;
  u32 mPower = 0, mPierce = 0, mCritical = 0;
  f32 mRadius = 0.0f;
};
struct RefPellet {
  ZeVector3 mStart{0, 0, 0}, mEnd{0, 0, 0};
  RefNode mNode;
  u8 mInUse = 0;
};

struct ShotScene {
  std::unique_ptr<sUnit> units = std::make_unique<sUnit>();
  sFps fps;
  cGameSys gameSys;
  std::unique_ptr<sParameter> parameter = std::make_unique<sParameter>();
  sNoxCollision* collision = new sNoxCollision();
  std::vector<std::unique_ptr<rCollision>> meshes;
  BenchBulletStage bullet;
  sShell pool;
  uWp04 gun;
  uPlayer* player = new uPl00DorinCos3;
  cItem entry;
  // The shot: from 600 before the wall, aimed a little down and across it.
  ZeVector3 origin{3400.0f, 150.0f, 0.0f}, target{5000.0f, 60.0f, 300.0f};
  std::vector<RefPellet> refPool = std::vector<RefPellet>(sShell::kShellNum);
  u32 refNext = 0, refSerial = 0;

  ShotScene() {
    sInfoMan::env().mpGameSys = &gameSys;
    fps.mDeltaSec = 1.0f / 30.0f;
    fps.mDeltaFrame = 1.0f;
    addMesh(SbcTestMeshes::floor(5000.0f, 0.0f));
    addMesh(SbcTestMeshes::wall(4000.0f, 5000.0f, 800.0f));
    bullet.build();
    pool.createShells();
    for (s32 i = 0; i < sShell::kShellNum; ++i) pool.getShell(i)->init();
    gun.setState(cUnit::kStateActive);
    player->setState(cUnit::kStateActive);
    player->mHitSetGroup[0] = 0x1234;
    player->mHitSetGroup[1] = 0x5678;
    gun.setParentWork(player);
    entry.Id = 0x104;
    entry.mLevel[cItem::kLvPower] = 2;
    entry.mLevel[cItem::kLvRange] = 6;  // 15 pellets
  }
  ~ShotScene() {
    gun.setParentWork(nullptr);
    pool.killAllShells();
    delete player;
    delete collision;
    sInfoMan::env() = sInfoMan::Environment();
  }
  void addMesh(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    auto m = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *m);
    const u32 handle = collision->registerSbc(m.get(), 3, true, 0);
    collision->getEntry(handle)->mGroup = kShotGroup;
    bullet.addMesh(*m);
    meshes.push_back(std::move(m));
  }

  // Ours: one shot, then its pellets go back to the pool.
  void shot(uWpShellCommon** taken) {
    ZeRandom::setState(kSeed);
    const s32 first = pool.getNextIndex();
    gun.fire(&entry, origin, target);
    for (u32 n = 0; n < kPellets; ++n) {
      uWpShellCommon* shell = pool.getShell((first + s32(n)) % sShell::kShellNum);
      if (taken) taken[n] = shell;
      shell->returnToPool();
    }
  }

  bool rayTest(const ZeVector3& a, const ZeVector3& b, ZeVector3* point) {
    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    bullet.world.rayTest(from, to, result);
    if (!result.hasHit()) return false;
    *point = ZeVector3(result.m_hitPointWorld.x(), result.m_hitPointWorld.y(), result.m_hitPointWorld.z());
    return true;
  }
  // Row-vector turns about X then Y, as the aim frame and the spread apply.
  static ZeVector3 turn(const ZeVector3& v, f32 ax, f32 ay) {
    const f32 cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
    const ZeVector3 x(v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx);
    return ZeVector3(x.x * cy + x.z * sy, x.y, -x.x * sy + x.z * cy);
  }
  // Bullet's side: the same pellets, the same draws and the same records.
  void refShot(RefPellet** taken) {
    ZeRandom::setState(kSeed);
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(entry.Id);
    const f32 length = row->mLaserLength + 10.0f;
    const f32 yawFactor = uWpShotGun::getRangeYawFactor(entry.mLevel[cItem::kLvRange]);
    const ZeVector3 d = target - origin;
    const f32 pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), yaw = std::atan2(d.x, d.z);
    for (u32 n = 0; n < kPellets; ++n) {
      const f32 px = uWpShotGun::kPattern[n][0], py = uWpShotGun::kPattern[n][1];
      const f32 u1 = ZeRandom::nextFloat();
      const f32 u2 = ZeRandom::nextFloat();
      const f32 e1 = u1 * gun.RAND_RATE + gun.RAND_BASE, e2 = u2 * gun.RAND_RATE + gun.RAND_BASE;
      const f32 ax = px * kDegree * gun.SHOT_GUN_X_HOSEI * gun.SHOT_GUN_RANGE * e1;
      const f32 ay = py * kDegree * gun.SHOT_GUN_Y_HOSEI * gun.SHOT_GUN_RANGE * e2 * yawFactor;
      ZeVector3 end = origin + turn(turn(ZeVector3(0, 0, length), ax, ay), pitch, yaw);
      ZeVector3 start = origin + turn(ZeVector3(py * gun.SHOT_GUN_OFFSET, -px * gun.SHOT_GUN_OFFSET,
                                                gun.SHOT_GUN_Z_OFFSET), pitch, yaw);
      ZeVector3 point;
      if (rayTest(origin, start, &point)) start = point;
      if (rayTest(start, end, &point)) end = point;
      RefPellet& p = refPool[refNext];
      refNext = (refNext + 1) % u32(refPool.size());
      p.mInUse = 1;
      p.mStart = start;
      p.mEnd = end;
      p.mNode.mSerial = ++refSerial;
      p.mNode.mOwner[0] = u32(player->mHitSetGroup[0]);
      p.mNode.mOwner[1] = u32(player->mHitSetGroup[1]);
      p.mNode.mpSource = &gun;
      p.mNode.mHitParam = s32(row->mHitParamNo);
      p.mNode.mPower = entry.mLevel[cItem::kLvPower];
      p.mNode.mPierce = entry.mLevel[cItem::kLvThrough];
      p.mNode.mCritical = entry.mLevel[cItem::kLvCritical];
      p.mNode.mRadius = gun.HIT_RADIUS;
      if (taken) taken[n] = &p;
      p.mInUse = 0;
    }
  }
};

ShotScene& shotScene() {
  static ShotScene s;
  return s;
}

bool shotAgrees(ShotScene& s) {
  uWpShellCommon* ours[kPellets] = {};
  RefPellet* theirs[kPellets] = {};
  s.shot(ours);
  s.refShot(theirs);
  if (s.gun.SHOT_NUM != s32(kPellets)) {
    std::printf("the shot has %d pellets, not %u\n", s.gun.SHOT_NUM, kPellets);
    return false;
  }
  u32 differ = 0, shortened = 0;
  const f32 full = sParameter::findWeaponInfo(s.entry.Id)->mLaserLength + 10.0f;
  for (u32 n = 0; n < kPellets; ++n) {
    const f32 ds = (ours[n]->mPos - theirs[n]->mStart).length();
    const f32 de = (ours[n]->mTargetPos - theirs[n]->mEnd).length();
    if (ds > 0.05f || de > 0.05f) ++differ;
    if ((theirs[n]->mEnd - theirs[n]->mStart).length() < full - 50.0f) ++shortened;
  }
  std::printf("shotgun: %u of %u pellets end on the stage; %u starts or ends differ from Bullet's side\n",
              shortened, kPellets, differ);
  return differ == 0 && shortened > 0;
}

void BM_ShotGunShot(benchmark::State& state) {
  ShotScene& s = shotScene();
  runFramesCountingAllocations(state, [&] { s.shot(nullptr); }, "allocs/shot");
}
BENCHMARK(BM_ShotGunShot);

void BM_BulletShotGunShot(benchmark::State& state) {
  ShotScene& s = shotScene();
  for (auto _ : state) {
    s.refShot(nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BulletShotGunShot);

// ---- A frame of the kinds that must not allocate

constexpr u32 kEachKind = 8;
constexpr u32 kBeamSpheres = 16;

struct KindScene {
  // Every weapon's own effect lists, as a game tree holds them, so that its
  // effects are real units: the beam reads its hit nodes' spheres from its
  // fire effect, and a live stun rod without a charge effect would ask for
  // one every frame. First, so the resource manager outlives every unit
  // that holds a list.
  effecttest::KeyLists lists;
  std::unique_ptr<sUnit> units = std::make_unique<sUnit>();
  sFps fps;
  cGameSys gameSys;
  std::unique_ptr<sParameter> parameter = std::make_unique<sParameter>();
  sNoxSound sound;
  sNoxEffect effects;
  std::vector<std::unique_ptr<uWeapon>> weapons;
  std::vector<std::unique_ptr<uPlayer>> players;
  std::vector<uWeapon*> active;
  uWp21* beam = nullptr;
  cItem beamEntry;

  KindScene() {
    for (u32 weapon : {0x01u, 0x06u, 0x0Au, 0x21u, 0x22u})
      for (u32 no = 0; no < 8; ++no) lists.add(effecttest::keyOf(5, 0, weapon, no));
    sInfoMan::env().mpGameSys = &gameSys;
    gameSys.mPlayMode = cGameSys::kModeStory;
    fps.mDeltaSec = 1.0f / 30.0f;
    fps.mDeltaFrame = 1.0f;
    for (u32 i = 0; i < kEachKind; ++i) {
      hold(make(0x101, i));  // knife
      hold(make(0x122, i))->mStatus |= uPlayer::kStatusFirearm;  // a live stun rod
      uWpBomb* bomb = make(0x106, i)->castTo<uWpBomb>();
      hold(bomb);
      bomb->mbThrown = true;
      bomb->mFuseLength = 1.0e9f;  // the fuse runs all the while
      uWpMine* mine = make(0x10A, i)->castTo<uWpMine>();
      hold(mine);
      mine->aliveStart();
      mine->mbThrown = true;
      mine->mArmDelay = 0.0f;  // armed: it blinks
    }
    beam = make(0x121, 0)->castTo<uWp21>();
    uPlayer* player = hold(beam);
    player->mHitSetGroup[0] = 0x1234;
    beamEntry.Id = 0x121;
    beamEntry.mLevel[cItem::kLvPower] = 1;
    beam->mpFireEntry = &beamEntry;
    beam->triggerOn();
    beam->mpFireEntry = nullptr;
    sNoxEffect::EffectSphere spheres[kBeamSpheres];
    for (u32 i = 0; i < kBeamSpheres; ++i) spheres[i] = {ZeVector3(0, 100, 100.0f * f32(i + 1)), 10.0f + f32(i)};
    effects.setEffectSpheres(beam->mFireEffect, spheres, kBeamSpheres);
  }
  ~KindScene() {
    for (auto& w : weapons) w->setParentWork(nullptr);
    weapons.clear();
    players.clear();
    sInfoMan::env() = sInfoMan::Environment();
  }
  uWeapon* make(u32 id, u32 i) {
    ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
    ZeObject* made = dti ? dti->newInstance() : nullptr;
    uWeapon* w = made ? made->castTo<uWeapon>() : nullptr;
    if (!w) {
      std::fprintf(stderr, "no weapon class for 0x%x\n", id);
      std::abort();
    }
    weapons.emplace_back(w);
    w->setState(cUnit::kStateActive);
    w->setDraw(true);
    w->mPos = ZeVector3(100.0f * f32(i), 100.0f, 20000.0f + 50.0f * f32(id & 0xFF));
    w->updateLocalMatrix();
    w->updateWorldMatrix();
    w->mHit.clear();
    w->mHit.setup(w, uWpShell::kAttackNum, true);
    for (u32 n = 0; n < uWpShell::kAttackNum; ++n)
      if (cHit::Node* node = w->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule)) {
        node->setUnit(w);
        node->setOffset(1, ZeVector3(-10, 0, 0));
        node->setJnt0(cNoxTree::Node::kJointWorld);
        node->setJnt1(cNoxTree::Node::kJointWorld);
        node->mRadius = 5.0f;
        node->mpHit = &w->mHit;
        node->mpDmgInfo = w->mHit.getDmgInfo();
      }
    if (id != 0x121) active.push_back(w);
    return w;
  }
  uPlayer* hold(uWeapon* w) {
    players.push_back(std::make_unique<uPl00DorinCos3>());
    uPlayer* p = players.back().get();
    p->setState(cUnit::kStateActive);
    w->setParentWork(p);
    return p;
  }
  void frame() {
    for (uWeapon* w : active) w->moveActive();
    beam->moveLast();
    // The unit pass the effects run on, as every game frame: it lets the
    // ended ones (a mine's blink each time it blinks) go.
    units->move();
  }
};

KindScene& kindScene() {
  static KindScene s;
  return s;
}

void BM_WeaponKindsFrame(benchmark::State& state) {
  KindScene& s = kindScene();
  s.frame();
  runFramesCountingAllocations(state, [&] { s.frame(); });
  if (s.beam->mBeamNodeNum != 2 * kBeamSpheres) state.SkipWithError("the beam made no node pairs");
}
BENCHMARK(BM_WeaponKindsFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!shotAgrees(shotScene())) return 1;
  return runBenchmarksWithRatios(
      {{"BM_ShotGunShot", "BM_BulletShotGunShot", 1.0,
        "one 15-pellet shot vs btCollisionWorld::rayTest and the same fan arithmetic"}},
      {{"BM_ShotGunShot", "allocs/shot", 0, "a shot allocates nothing"},
       {"BM_WeaponKindsFrame", "allocs/frame", 0,
        "8 knives, 8 stun rods, 8 bombs, 8 mines and a 16-sphere beam weapon: a frame allocates nothing"}});
}
