// The players' aiming frame: four players made by the player system in slots
// 0-3, each holding a real gun, aiming on the test stage (a floor and a wall
// in the aim lines' reach, six boxes in the physics world on them). A frame
// runs, per player, the view and aim ray, the weapon aim with its laser and
// sight lines (three stage segments and three unit rays) and the recoil, a
// shot every fifth frame. A seeded script moves and turns each player, its
// gun and its camera before the frame.
//
// Beside it, the same frame written plainly: GLM for the aim ray's, the
// laser's and the sight's products, the same sCollision segments with the
// same masks, btCollisionWorld::rayTest over the same boxes for the unit
// rays, and the recoil's arithmetic with the same random draws. Both sides
// must give the same aim rays, lines, hit points and recoil over a whole
// script before anything is timed.
//
// Then the players' damage and death actions: the same four players run the
// unit manager's passes while each goes through the damage actions 133-156
// and the deaths 157-167 in turn, 40 frames each, on a motion clock that
// ends the motion at the last; a dead player is given its life back before
// its next action. After one whole round, which must start every action,
// heap allocations per frame of the unit passes must be none (the physics
// step that closes each frame is run but not counted: the physics library's
// pair cache takes a few blocks whenever two compound bodies stop touching).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlayerPasses.h"
#include "core/math/ZeRandom.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlayerAimRules.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/collision/rCollision.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "platform/physics/Physics.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

// The benchmark's player kind: the player unit alone, under a variant no
// character class uses.
namespace playeraimbench {
class uBenchAimer : public uPlayer {
  ZE_DTI_DECLARE(uBenchAimer)
};
}  // namespace playeraimbench
ZE_DTI_DEFINE(playeraimbench::uBenchAimer, uPlayer, 0, 0x010000fc)

namespace {

using playeraimbench::uBenchAimer;

constexpr s32 kPlayerNum = 4;
constexpr s32 kControlKind[kPlayerNum] = {uPlayer::kControlPad, uPlayer::kControlComputer,
                                          uPlayer::kControlNetwork, uPlayer::kControlPad};
constexpr s64 kFrames = 600;
constexpr s32 kShotPeriod = 5;
constexpr u32 kStageAttr = 0x100;  // a bit the aim lines' masks take
constexpr u32 kSightMask = 0x3fffff00;
constexpr f32 kAimRayLength = 5000.0f;  // the aim ray's reach
constexpr f32 kSightLength = 5000.0f, kSightFar = 1000000.0f;
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kMetres = 0.01f;
constexpr s32 kBoxNum = 6;
constexpr f32 kBoxHalf = 0.5f;  // metres
// The boxes stand on the floor in the lines' way.
constexpr f32 kBoxPos[kBoxNum][3] = {{1500, 50, -200}, {2200, 50, 150}, {2900, 50, -350},
                                     {3300, 50, 400},  {3700, 50, 0},   {1800, 50, 600}};
// Recoil kicks by the weapon's recoil class, and their return rate.
constexpr f32 kPitchKick[6] = {0.0f, -0.2f, -0.4f, -0.7f, -1.0f, -0.2f};
constexpr f32 kYawKick[6] = {0.0f, 1.5f, 2.0f, 3.5f, 4.0f, 0.0f};
constexpr f32 kKickReturn = 5.0f;
// The damage and death actions, and the frames each runs.
constexpr s32 kLifeActionFirst = 133, kLifeActionLast = 167;
constexpr s32 kLifeActionNum = kLifeActionLast - kLifeActionFirst + 1;
constexpr s32 kLifeActionFrames = 40;
// What a death leaves on the player: its state's leaving and killed bits, its
// status's dead and done bits.
constexpr u32 kStateDeathBits = 0xC0000000u, kStatusDeathBits = 0x2 | uPlayer::kStatusDone;

// Guns with a level row, a laser and no scope (fire mode aside).
u32 gunAfter(u32 from) {
  for (u32 id = from + 1; id < 0x150; ++id) {
    const auto* row = sParameter::findWeaponInfo(id);
    const auto* item = sParameter::findItemInfo(id);
    if (row && item && item->mItemReadyX == 1 && sParameter::findWeaponLevel(id) && row->mScopeType == 0 &&
        row->mLaserLength > 0.0f && row->mRecoilShock < 6)
      return id;
  }
  return 0;
}

glm::mat4 toGlm(const ZeMatrix& m) {
  // Our matrices take row vectors: a row is a column of GLM's.
  glm::mat4 g;
  for (int r = 0; r < 4; ++r) g[r] = glm::vec4(m[r].x, m[r].y, m[r].z, m[r].w);
  return g;
}
glm::vec3 toGlm(const ZeVector3& v) { return glm::vec3(v.x, v.y, v.z); }
ZeVector3 toZe(const glm::vec3& v) { return ZeVector3(v.x, v.y, v.z); }

// What the frame reads of a player, and the state it carries between frames,
// on the plain side.
struct RefPlayer {
  // Set by the script (both sides read the same values).
  glm::mat4 mJoint{1.0f}, mMuzzle{1.0f};
  glm::vec3 mEye{0.0f}, mTarget{0.0f};
  f32 mAimPitch = 0.0f, mWaistYaw = 0.0f;
  u32 mFired = 0;
  u8 mbKeyboard = 0;  // keyboard and mouse play: the laser ends where the sight did
  // Taken from the player once.
  glm::vec3 mAimOfs{0.0f}, mAimOfsUp{0.0f}, mAimOfsDown{0.0f}, mAimOfsAng{0.0f};
  f32 mAimAngXUp = 0.0f, mAimAngXDown = 0.0f;
  u32 mId = 0;
  // Results and carried state.
  glm::vec3 mAimOrigin{0.0f}, mAimEnd{0.0f}, mLaserOrigin{0.0f}, mLaserEnd{0.0f}, mLaserHit{0.0f};
  glm::vec3 mSightOrigin{0.0f}, mSightEnd{0.0f}, mSightFar{0.0f}, mCameraDir{0.0f, 0.0f, 1.0f};
  f32 mRecoilPitch = 0.0f, mPitchKickLeft = 0.0f, mPitchKickSpeed = 0.0f, mYawKickLeft = 0.0f, mYawKickSpeed = 0.0f;
  u8 mbJustFired = 0;
};

struct Player {
  uBenchAimer* mUnit = nullptr;
  uWeapon* mGun = nullptr;
  u32 mSeed = 1;
  ZeVector3 mPos{0, 0, 0};
  f32 mYaw = 0.0f;
  RefPlayer mRef;

  u32 next() {
    mSeed = mSeed * 1664525u + 1013904223u;
    return mSeed >> 8;
  }
  f32 unit() { return f32(next() % 10001) * 0.0001f; }  // [0, 1]
};

// Bullet's copy of the physics world's boxes.
struct RefBodies {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape box{btVector3(kBoxHalf, kBoxHalf, kBoxHalf)};
  btCollisionObject objects[kBoxNum];

  RefBodies() {
    for (s32 i = 0; i < kBoxNum; ++i) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(kBoxPos[i][0] * kMetres, kBoxPos[i][1] * kMetres, kBoxPos[i][2] * kMetres));
      objects[i].setCollisionShape(&box);
      objects[i].setWorldTransform(t);
      world.addCollisionObject(&objects[i]);
    }
    world.updateAabbs();
  }
  ~RefBodies() {
    for (btCollisionObject& o : objects) world.removeCollisionObject(&o);
  }
  // The unit ray: every body on it, nearest first; the nearest one with an
  // owner answers (no box here has one, as no physics body has a pawn).
  bool rayUnit(const glm::vec3& from, const glm::vec3& to, glm::vec3* hit) {
    const btVector3 a(from.x * kMetres, from.y * kMetres, from.z * kMetres);
    const btVector3 b(to.x * kMetres, to.y * kMetres, to.z * kMetres);
    btCollisionWorld::AllHitsRayResultCallback result(a, b);
    world.rayTest(a, b, result);
    s32 best = -1;
    for (s32 i = 0; i < result.m_collisionObjects.size(); ++i) {
      if (!result.m_collisionObjects[i]->getUserPointer()) continue;
      if (best < 0 || result.m_hitFractions[i] < result.m_hitFractions[best]) best = i;
    }
    if (best < 0) return false;
    const btVector3 p = a.lerp(b, result.m_hitFractions[best]) * 100.0f;
    *hit = glm::vec3(p.x(), p.y(), p.z());
    return true;
  }
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  // Made before the main system and gone after it: the physics system takes
  // the library's memory into its own bounded heap only when none is in use
  // as it starts, so with this copy made first both worlds stay on the plain
  // heap (made after, this copy's pools would not fit the bounded one).
  RefBodies mBodies;
  sNoxMain mMain;
  std::unique_ptr<rCollision> mMeshes[2];
  Player mPlayers[kPlayerNum];
  f32 mLaserFactor = 1.0f;
  s32 mFrameNo = 0;
  bool mbReady = false;
  // What the script reached on our side.
  u64 mStageHits = 0, mShots = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // The ice look's maps, which the freezing damage action loads (their
    // contents are never read without a render device).
    const std::filesystem::path ice = std::filesystem::path(mRoot.string()) / "nativePC" / "effect" / "tex" / "0033";
    std::filesystem::create_directories(ice);
    for (const char* name : {"tx0033_BM.tex", "tx0033_NM.tex"}) std::ofstream(ice / name) << "placeholder";
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 200;
    if (const auto* row = sParameter::findStageInfo(200)) mLaserFactor = row->mLaserLengthMagAsl;
    addMesh(0, SbcTestMeshes::floor(5000.0f, 0.0f));
    addMesh(1, SbcTestMeshes::wall(4000.0f, 5000.0f, 800.0f));
    phys::World* physics = sNoxHavok::get()->getWorld();
    phys::Shape* box = phys::createBox({kBoxHalf, kBoxHalf, kBoxHalf}, 0.0f);
    for (s32 i = 0; i < kBoxNum; ++i) {
      phys::BodyDesc desc;
      desc.mpShape = box;
      desc.mMotion = phys::kMotionFixed;
      desc.mPosition = {kBoxPos[i][0] * kMetres, kBoxPos[i][1] * kMetres, kBoxPos[i][2] * kMetres};
      physics->addBody(desc);
    }
    phys::release(box);

    sPlayer* players = sPlayer::get();
    u32 gun = 0x100;
    for (s32 n = 0; n < kPlayerNum; ++n) {
      Player& pl = mPlayers[n];
      pl.mSeed = 0x2545f491u * u32(n + 3);
      pl.mUnit = static_cast<uBenchAimer*>(players->createPlayer(&uBenchAimer::DTI, n));
      if (!pl.mUnit || !(gun = gunAfter(gun))) {
        std::fprintf(stderr, "player %d or its gun was not made\n", n);
        return;
      }
      pl.mUnit->mControlKind = kControlKind[n];
      cItem* e = pl.mUnit->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
      e->Id = gun;
      e->SlotNo = 1;
      e->Num = 15;
      e->Max = 15;
      e->EquipType = 0;
      e->Alive = true;
      if (uItem* item = sItem::get()->createById(uItem::kKindItem, gun, 0, 1)) {
        item->setState(cUnit::kStateActive);
        sItem::get()->update();
        e->mpUnit = item;
      }
    }
    // The first moves run every player's set-up; a few more settle the frame.
    for (int i = 0; i < 4; ++i) runPlayerFramePasses();
    for (Player& pl : mPlayers) {
      uPlayer& p = *pl.mUnit;
      p.equipSlot(1, 1);
      runPlayerFramePasses();
      pl.mGun = p.mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
      if (!pl.mGun || !p.getCameraCtrl() || !p.mpSightLine.get()) {
        std::fprintf(stderr, "a player has no gun in hand, camera or sight line\n");
        return;
      }
      p.mbAimTableRefresh = 1;  // the aim table of the gun in hand
      p.mStatus |= plaim::kStatusAimA;
      RefPlayer& r = pl.mRef;
      r.mId = p.mItemManager.getSlot(cItemManager::kSelectEquip1)->Id;
    }
    mbReady = true;
  }
  ~World() {
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }

  void addMesh(s32 i, SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kStageAttr;
    mMeshes[i] = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mMeshes[i]);
    sNoxCollision::get()->registerSbc(mMeshes[i].get(), 3, true, 0);
  }

  // One frame of a player's script: it walks and turns toward the wall, its
  // gun follows at the hand, its camera behind and above, its aim pitch and
  // waist swing, and a shot every fifth frame. Both sides read what it sets.
  void script(Player& pl, s32 n) {
    uPlayer& p = *pl.mUnit;
    pl.mPos = ZeVector3(f32(200 * n) + pl.unit() * 1500.0f, 0.0f, (pl.unit() - 0.5f) * 1200.0f);
    pl.mYaw = 1.5707964f + (pl.unit() - 0.5f) * 0.8f;
    p.mPos = pl.mPos;
    p.setAngle(ZeVector3(0.0f, pl.mYaw, 0.0f));
    p.updateLocalMatrix();
    p.updateWorldMatrix();
    uWeapon& gun = *pl.mGun;
    gun.setParentWork(nullptr);
    gun.mPos = pl.mPos + ZeVector3(0.0f, 130.0f + pl.unit() * 20.0f, 0.0f);
    // The laser runs along the gun's -X.
    gun.setAngle(ZeVector3((pl.unit() - 0.5f) * 0.3f, pl.mYaw + 1.5707964f, 0.0f));
    gun.updateLocalMatrix();
    gun.updateWorldMatrix();
    uCameraCtrl& camera = *p.getCameraCtrl();
    const f32 c = std::cos(pl.mYaw), s = std::sin(pl.mYaw);
    camera.mCameraPos = pl.mPos + ZeVector3(-300.0f * s, 220.0f, -300.0f * c);
    camera.mTargetPos = pl.mPos + ZeVector3(1000.0f * s, 60.0f + pl.unit() * 300.0f, 1000.0f * c);
    p.mAimPitch = pl.unit() * 2.0f - 1.0f;
    p.mCtlWaistAngleY = (pl.unit() - 0.5f) * 40.0f;
    const bool fire = (mFrameNo + n) % kShotPeriod == 0;
    if (fire)
      p.mState |= uPlayer::kStateRoundFired;
    else
      p.mState &= ~uPlayer::kStateRoundFired;
  }

  // What the plain side reads of the script's frame.
  static void capture(Player& pl) {
    uPlayer& p = *pl.mUnit;
    RefPlayer& r = pl.mRef;
    r.mJoint = toGlm(p.getJointMatrix(p.mAimJoint));
    r.mMuzzle = toGlm(pl.mGun->mWorldMat);
    r.mEye = toGlm(p.getCameraCtrl()->mCameraPos);
    r.mTarget = toGlm(p.getCameraCtrl()->mTargetPos);
    r.mAimPitch = p.mAimPitch;
    r.mWaistYaw = p.mCtlWaistAngleY;
    r.mFired = (p.mState & uPlayer::kStateRoundFired) != 0;
    r.mbKeyboard = p.isKeyboardMouseInput();
  }

  // Ours: the player's own steps, in the order its third pass runs them.
  void aim(Player& pl) {
    uPlayer& p = *pl.mUnit;
    p.updateViewAndAimRay();
    p.updateWeaponAim();
    p.resolveSightLine();
    p.resolveLaserLine();
    p.updateRecoil();
  }

  static bool segment(const glm::vec3& from, const glm::vec3& to, u32 mask, glm::vec3& out) {
    sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
    if (mask) query.mAttrMask = mask;
    sCollision::HitInfo info;
    if (!sCollision::get()->findSegment(ZeSegment(toZe(from), toZe(to)), 0, &info, &query)) return false;
    out = toGlm(info.mPoint);
    return true;
  }

  // The plain side of one player's aiming frame.
  void refAim(Player& pl) {
    RefPlayer& r = pl.mRef;
    // The aim ray: the offset blended by the pitch, the mouse-aim turn
    // (z, then x, then y) on the aim joint.
    const f32 f = r.mAimPitch;
    const glm::vec3 offset =
        f <= 0.0f ? r.mAimOfs * (1.0f + f) - r.mAimOfsUp * f : r.mAimOfs * (1.0f - f) + r.mAimOfsDown * f;
    const f32 yaw = (r.mWaistYaw + r.mAimOfsAng.y) * kDegToRad;
    const glm::mat4 turn = glm::eulerAngleYXZ(yaw, r.mAimOfsAng.x * kDegToRad, r.mAimOfsAng.z * kDegToRad);
    glm::mat4 frame = r.mJoint * turn;
    frame[3] = glm::vec4(glm::vec3(r.mJoint[3]) + glm::mat3(r.mJoint) * (glm::mat3(turn) * offset), 1.0f);
    const f32 pitch = (f <= 0.0f ? f * r.mAimAngXUp : f * r.mAimAngXDown) * kDegToRad;
    r.mAimOrigin = glm::vec3(frame[3]);
    r.mAimEnd = glm::vec3(frame * glm::vec4(0.0f, -kAimRayLength * std::sin(pitch), kAimRayLength * std::cos(pitch), 1.0f));

    // The laser line from the gun.
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(r.mId);
    const f32 length = row->mLaserLength * mLaserFactor;
    const glm::vec4 local = row->mLaserDir == 1   ? glm::vec4(0, 0, length, 1)
                            : row->mLaserDir == 2 ? glm::vec4(0, 0, -length, 1)
                                                  : glm::vec4(-length, 0, 0, 1);
    r.mLaserOrigin = glm::vec3(r.mMuzzle[3]);
    r.mLaserEnd = r.mbKeyboard ? r.mSightEnd : glm::vec3(r.mMuzzle * local);
    static constexpr u32 kLongIds[5] = {0x10D, 0x134, 0x135, 0x138, 0x120};
    static constexpr f32 kLongDistances[5] = {70.0f, 70.0f, 70.0f, 70.0f, 60.0f};
    for (int i = 0; i < 5; ++i)
      if (kLongIds[i] == r.mId && f > 0.0f) r.mLaserOrigin = glm::vec3(r.mMuzzle * glm::vec4(f * kLongDistances[i], 0, 0, 1));

    // The sight from the camera.
    const glm::vec3 d = r.mTarget - r.mEye;
    const f32 len = glm::length(d);
    if (len > 0.0f) r.mCameraDir = d / len;
    r.mSightOrigin = r.mEye;
    r.mSightEnd = r.mEye + r.mCameraDir * kSightLength;
    r.mSightFar = r.mEye + r.mCameraDir * kSightFar;
    glm::vec3 hit;
    if (segment(r.mSightOrigin, r.mSightFar, kSightMask, hit)) r.mSightFar = hit;
    // The sight line's stage and units, then the laser toward where it ends.
    r.mSightEnd = r.mSightFar;
    if (segment(r.mSightOrigin, r.mSightFar, 0, hit)) r.mSightEnd = hit;
    if (mBodies.rayUnit(r.mSightOrigin, r.mSightEnd, &hit)) r.mSightEnd = hit;
    const glm::vec3 toSight = r.mSightEnd - r.mLaserOrigin;
    const f32 lengthSq = glm::dot(toSight, toSight);
    if (lengthSq > 1e-12f) {
      const glm::vec3 far = r.mLaserOrigin + toSight * (length / std::sqrt(lengthSq));
      r.mLaserHit = far;
      if (segment(r.mLaserOrigin, far, 0, hit)) r.mLaserHit = hit;
      if (mBodies.rayUnit(r.mLaserOrigin, r.mLaserHit, &hit)) r.mLaserHit = hit;
    }
    r.mLaserHit = r.mLaserEnd;
    if (segment(r.mLaserOrigin, r.mLaserEnd, 0, hit)) r.mLaserEnd = r.mLaserHit = hit;
    if (mBodies.rayUnit(r.mLaserOrigin, r.mLaserEnd, &hit)) r.mLaserEnd = r.mLaserHit = hit;

    // The recoil: the last kick returns, a new shot kicks.
    const f32 up = row->mAimAngXUp > 0.0f ? row->mAimAngXUp : 1.0f;
    const f32 down = row->mAimAngXDw > 0.0f ? row->mAimAngXDw : 1.0f;
    const f32 dt = 1.0f / 30.0f;
    if (r.mbJustFired) {
      r.mbJustFired = 0;
    } else {
      if (r.mPitchKickLeft < 0.0f) {
        const f32 step = std::fmin(-(r.mPitchKickSpeed * dt), -r.mPitchKickLeft);
        r.mRecoilPitch += step / (r.mRecoilPitch > 0.0f ? up : down);
        r.mPitchKickLeft += step;
      }
      const f32 step = dt * r.mYawKickSpeed;
      const f32 left = r.mYawKickLeft;
      if (left == step || (left > 0.0f ? left < step : left > step)) {
        r.mWaistYaw -= left;
        r.mYawKickLeft = r.mYawKickSpeed = 0.0f;
      } else {
        r.mYawKickLeft -= step;
        r.mWaistYaw -= step;
      }
    }
    if (!r.mFired) return;
    const u32 shock = row->mRecoilShock;
    const f32 u = ZeRandom::nextFloat();
    const f32 p = kPitchKick[shock] * (0.7f + 0.3f * u);
    r.mPitchKickLeft = p;
    r.mRecoilPitch += p / (r.mRecoilPitch > 0.0f ? up : down);
    r.mPitchKickSpeed = kKickReturn * p;
    r.mWaistYaw -= r.mYawKickLeft;
    const f32 a = kYawKick[shock];
    const u32 wide = ZeRandom::next() & 1u;
    const f32 v = ZeRandom::nextFloat();
    f32 y = (wide ? 0.3f + 0.7f * v : 0.3f * v) * a;
    if (ZeRandom::next() & 1u) y = -y;
    if (std::fabs(y) > a) y = y > 0.0f ? a : -a;
    r.mYawKickLeft = y;
    r.mWaistYaw += y;
    r.mYawKickSpeed = kKickReturn * y;
    r.mbJustFired = 1;
  }

  // The aim table both sides use, read once our side has taken it.
  void takeAimTable() {
    for (Player& pl : mPlayers) {
      const uPlayer& p = *pl.mUnit;
      RefPlayer& r = pl.mRef;
      r.mAimOfs = toGlm(p.mAimOfs);
      r.mAimOfsUp = toGlm(p.mAimOfsUp);
      r.mAimOfsDown = toGlm(p.mAimOfsDown);
      r.mAimOfsAng = toGlm(p.mAimOfsAng);
      r.mAimAngXUp = p.mAimAngXUp;
      r.mAimAngXDown = p.mAimAngXDown;
      r.mSightEnd = toGlm(p.mSightEnd);
    }
  }

  static constexpr u32 kSeed[4] = {0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu};

  // One frame of the damage and death round: each player in turn starts its
  // next action every 40 frames (a quarter of a round apart from the others).
  s32 mLifeFrame = 0;
  u8 mLifeStarted[kLifeActionNum] = {};
  void lifeFrame() {
    for (s32 n = 0; n < kPlayerNum; ++n) {
      uPlayer& p = *mPlayers[n].mUnit;
      const s32 t = mLifeFrame + n * kLifeActionFrames * kLifeActionNum / kPlayerNum;
      const s32 k = t % kLifeActionFrames;
      const s32 no = kLifeActionFirst + (t / kLifeActionFrames) % kLifeActionNum;
      if (k == 0) {
        p.mState &= ~kStateDeathBits;
        p.mStatus &= ~kStatusDeathBits;
        p.setLife(p.mLifeMax);
        p.requestAction(no, uPawn::kNetFlagLocal);
      }
      uModel::Motion& layer = p.mMotion[0];
      layer.mFrame = f32(k);
      layer.mFrameMax = f32(kLifeActionFrames);
      constexpr u16 kEnd = uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd;
      layer.mState = k == kLifeActionFrames - 1 ? u16(layer.mState | kEnd) : u16(layer.mState & ~kEnd);
    }
    runPlayerUnitPasses();
    for (Player& pl : mPlayers) {
      const s32 no = pl.mUnit->mActionNo;
      if (no >= kLifeActionFirst && no <= kLifeActionLast) mLifeStarted[no - kLifeActionFirst] = 1;
    }
    ++mLifeFrame;
  }
  // The physics step that closes the frame (it takes the moves the passes logged).
  static void physicsStep() { sNoxHavok::get()->move(); }
  bool startedEveryLifeAction() const {
    bool all = true;
    for (s32 i = 0; i < kLifeActionNum; ++i)
      if (!mLifeStarted[i]) {
        std::fprintf(stderr, "action %d never ran\n", kLifeActionFirst + i);
        all = false;
      }
    return all;
  }

  void frame() {
    ZeRandom::setState(kSeed);
    for (s32 n = 0; n < kPlayerNum; ++n) script(mPlayers[n], n);
    for (Player& pl : mPlayers) aim(pl);
    ++mFrameNo;
  }
  void refFrame() {
    ZeRandom::setState(kSeed);
    for (s32 n = 0; n < kPlayerNum; ++n) script(mPlayers[n], n);
    for (Player& pl : mPlayers) {
      capture(pl);
      refAim(pl);
    }
    ++mFrameNo;
  }
};

bool near(const ZeVector3& a, const glm::vec3& b, f32 tolerance) {
  const f32 scale = std::max({1.0f, std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
  return std::fabs(a.x - b.x) <= tolerance * scale && std::fabs(a.y - b.y) <= tolerance * scale &&
         std::fabs(a.z - b.z) <= tolerance * scale;
}

// A whole script on both sides, frame by frame from the same state.
bool sidesAgree(World& w) {
  u64 differ = 0, stageHits = 0, shots = 0;
  for (s64 f = 0; f < kFrames; ++f) {
    // Each side runs the frame from the same script step.
    const s32 frameNo = w.mFrameNo;
    u32 seeds[kPlayerNum];
    for (s32 n = 0; n < kPlayerNum; ++n) seeds[n] = w.mPlayers[n].mSeed;
    w.refFrame();
    w.mFrameNo = frameNo;
    for (s32 n = 0; n < kPlayerNum; ++n) w.mPlayers[n].mSeed = seeds[n];
    w.frame();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      const uPlayer& p = *w.mPlayers[n].mUnit;
      RefPlayer& r = w.mPlayers[n].mRef;
      const bool same = near(p.mAimRayOrigin, r.mAimOrigin, 1e-4f) && near(p.mAimRayEnd, r.mAimEnd, 1e-4f) &&
                        near(p.mLaserOrigin, r.mLaserOrigin, 1e-4f) && near(p.mLaserEnd, r.mLaserEnd, 1e-3f) &&
                        near(p.mLaserHitPos, r.mLaserHit, 1e-3f) && near(p.mSightFar, r.mSightFar, 1e-3f) &&
                        near(p.mSightEnd, r.mSightEnd, 1e-3f) && std::fabs(p.mRecoilPitch - r.mRecoilPitch) < 1e-4f &&
                        std::fabs(p.mCtlWaistAngleY - r.mWaistYaw) < 1e-3f;
      if (!same && differ++ < 4)
        std::fprintf(stderr,
                     "frame %lld player %d differs: aim end (%g %g %g) vs (%g %g %g), laser end (%g %g %g) vs "
                     "(%g %g %g), sight end (%g %g %g) vs (%g %g %g), recoil %g vs %g, waist %g vs %g, kick %g vs %g\n",
                     (long long)f, n, p.mAimRayEnd.x, p.mAimRayEnd.y, p.mAimRayEnd.z, r.mAimEnd.x, r.mAimEnd.y,
                     r.mAimEnd.z, p.mLaserEnd.x, p.mLaserEnd.y, p.mLaserEnd.z, r.mLaserEnd.x, r.mLaserEnd.y,
                     r.mLaserEnd.z, p.mSightEnd.x, p.mSightEnd.y, p.mSightEnd.z, r.mSightEnd.x, r.mSightEnd.y,
                     r.mSightEnd.z, p.mRecoilPitch, r.mRecoilPitch, p.mCtlWaistAngleY, r.mWaistYaw, p.mYawKickLeft,
                     r.mYawKickLeft);
      if (p.mSightEnd != p.mSightFar || p.mLaserHitPos != p.mLaserEnd) ++stageHits;
      if (r.mFired) ++shots;
      // The plain side goes on from our state, so one difference is not
      // carried into every later frame.
      r.mRecoilPitch = p.mRecoilPitch;
      r.mPitchKickLeft = p.mPitchKickLeft;
      r.mPitchKickSpeed = p.mPitchKickSpeed;
      r.mYawKickLeft = p.mYawKickLeft;
      r.mYawKickSpeed = p.mYawKickSpeed;
      r.mbJustFired = p.mbJustFired;
    }
  }
  std::fprintf(stderr, "%llu frames x %d players checked: %llu line ends cut short, %llu shots, %llu differ\n",
               (unsigned long long)kFrames, kPlayerNum, (unsigned long long)stageHits, (unsigned long long)shots,
               (unsigned long long)differ);
  return differ == 0 && stageHits > 0 && shots > 0;
}

std::unique_ptr<World> gWorld;

void BM_AimFrame(benchmark::State& state) {
  World& w = *gWorld;
  runFramesCountingAllocations(
      state, [&w] { w.frame(); }, "allocs_per_frame");
}
BENCHMARK(BM_AimFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_GlmBulletAimFrame(benchmark::State& state) {
  World& w = *gWorld;
  for (auto _ : state) w.refFrame();
}
BENCHMARK(BM_GlmBulletAimFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr s64 kLifeRound = s64(kLifeActionNum) * kLifeActionFrames;
void BM_DamageDeathFrame(benchmark::State& state) {
  World& w = *gWorld;
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    w.lifeFrame();
    allocations += benchHeapAllocations() - before;
    World::physicsStep();
  }
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_DamageDeathFrame)->Iterations(kLifeRound)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gWorld = std::make_unique<World>();
  if (!gWorld->mbReady) return 1;
  // One frame takes the gun's aim table on our side; the plain side uses it.
  gWorld->frame();
  gWorld->takeAimTable();
  if (!sidesAgree(*gWorld)) {
    std::fprintf(stderr, "the two sides of the aiming frame differ\n");
    return 1;
  }
  // One whole damage and death round grows what it needs and must start
  // every action.
  for (s64 f = 0; f < kLifeRound; ++f) {
    gWorld->lifeFrame();
    World::physicsStep();
  }
  if (!gWorld->startedEveryLifeAction()) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_AimFrame/iterations:600/real_time", "BM_GlmBulletAimFrame/iterations:600/real_time", 0.8,
        "4 players' aiming frame (view, weapon aim, lines, recoil) vs GLM, sCollision segments and Bullet rayTest"}},
      {{"BM_AimFrame/iterations:600/real_time", "allocs_per_frame", 0, "heap allocations per aiming frame"},
       {"BM_DamageDeathFrame/iterations:1400/real_time", "allocs_per_frame", 0,
        "heap allocations per frame, 4 players in damage actions 133-156 and deaths 157-167"}});
  gWorld.reset();
  return result;
}
