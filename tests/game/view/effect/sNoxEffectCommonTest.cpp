// The common effects of units: which set is spawned where and with which
// second generator mask on hits, contacts, shot hits and surfaces, the hit
// sounds by the hitting unit's class, and the pawn's surface test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "tools/effect/EflBuilder.h"
#include "core/app/sApp.h"
#include "core/memory/ZeHeapAllocator.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmDoor.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/uNoxEffect.h"
#include "platform/os/Clock.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/view/effect/JointRigTestSupport.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/pawn/hit/cHitParam.h"

namespace {

// A unit of class T holding a common-effect resource and, when asked,
// joints by number at world positions (taken back before the unit goes).
template <class T>
struct Rigged {
  explicit Rigged(rCommonEffect* common) { unit.mCommonEffectResource.set(common); }
  void joints(const std::vector<std::pair<u8, ZeVector3>>& list) { mRig.attach(&unit, list); }
  uModel::Joint& joint(u32 i) { return mRig.joint(i); }
  T unit;
  effecttest::JointRig mRig;
};

class UnitCommonEffects : public ::testing::Test {
protected:
  void SetUp() override {
    mpEffects = sNoxEffect::get();
    ASSERT_NE(mpEffects, nullptr);
    ASSERT_EQ(sNoxCollision::get(), &mWorld.collision());
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpCommon = new rCommonEffect;
    // Sets 0, 1, 2 and 4 hold two lists, set 5 one.
    for (const u32 set : {0u, 1u, 2u, 4u}) {
      mLists[set][0] = commoneffecttest::addEffectList(*mpCommon, set, 0);
      mLists[set][1] = commoneffecttest::addEffectList(*mpCommon, set, 3);
    }
    mLists[5][0] = commoneffecttest::addEffectList(*mpCommon, 5, 0);
  }
  void TearDown() override {
    mpEffects->killAllEffects();
    mpEffects->releaseAll();
    mpCommon->release();
  }
  // The listed effects in spawn order (handles start at 1 in each test).
  std::vector<uNoxEffect*> spawned() const {
    std::vector<uNoxEffect*> out;
    for (s32 h = 1; h <= 64; ++h)
      if (uNoxEffect* e = mpEffects->findOwnerEffect(h)) out.push_back(e);
    return out;
  }
  // An effect list file for a key, so that key spawns find one.
  void writeKeyList(const char* name) {
    const std::filesystem::path file = std::filesystem::path(mRoot.string()) / "nativePC" / "effect" / "efl" / "core" /
                                       (std::string(name) + ".efl");
    std::filesystem::create_directories(file.parent_path());
    const std::vector<u8> emptyEfl = effectkit::emptyList();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(emptyEfl.data()), std::streamsize(emptyEfl.size()));
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  pawntest::TestWorld mWorld;
  rTexture mBaseMap;  // held by the decal records; outlives them
  sNoxEffect* mpEffects = nullptr;
  rCommonEffect* mpCommon = nullptr;
  const cResource* mLists[10][2] = {};
};

TEST(CommonEffectLookups, RangeBandAndHitEffectMaskOfAClass) {
  // Weapon 0x104's range distances are 300 and 600.
  const struct {
    f32 mDistance;
    u32 mBand;
  } bands[] = {{0.0f, 0}, {299.0f, 0}, {300.0f, 1}, {599.0f, 1}, {600.0f, 2}, {5000.0f, 2}};
  for (const auto& c : bands) EXPECT_EQ(uWeapon::getRangeBand(0x104, c.mDistance), c.mBand) << c.mDistance;
  EXPECT_EQ(uWeapon::getRangeBand(0x101, 5000.0f), 0u) << "no distances: band 0";
  EXPECT_EQ(uWeapon::getRangeBand(0x300, 5000.0f), 0u) << "no weapon row";

  sNoxEffect::EffectParam* record = sNoxEffect::getEffectParam(uWp04::DTI.getId() >> 8);
  ASSERT_NE(record, nullptr);
  record->mWord[46] = 0x20;
  EXPECT_EQ(sParameter::getDropItemOf(uWp04::DTI.getId()), 0x20u);
  record->mWord[46] = 0;
  EXPECT_EQ(sParameter::getDropItemOf(uEm43::DTI.getId()), 0x0FFFFFFFu);
  EXPECT_EQ(sParameter::getDropItemOf(uOmDoor::DTI.getId()), 0u);
  EXPECT_EQ(sParameter::getDropItemOf(0x07ABCD00u), 0u) << "no such class";
}

TEST_F(UnitCommonEffects, HitEffectsTakeTheWeaponMaskByRangeAndTheirPlaceByTheHitUnit) {
  sNoxEffect::EffectParam* record = sNoxEffect::getEffectParam(uWp04::DTI.getId() >> 8);
  record->mWord[46] = 8;
  Rigged<uObjModel> object(mpCommon);
  object.unit.mWorldMat.m[3] = ZeVector4(500, 20, 40, 1);
  const ZeVector3 point(10, 20, 30);
  const struct {
    f32 mDistance;
    u32 mMask;
  } shots[] = {{900.0f, 4}, {500.0f, 8}, {200.0f, 8}};
  for (const auto& c : shots) {
    SCOPED_TRACE(c.mDistance);
    mpEffects->killAllEffects();
    mpEffects->spawnHitEffects(&object.unit, point, ZeVector3(0, 0, -c.mDistance), uWp04::DTI.getId(), nullptr, 2);
    const auto effects = spawned();
    ASSERT_EQ(effects.size(), 2u) << "a weapon attacker spawns the set once";
    for (const uNoxEffect* e : effects) {
      EXPECT_EQ(e->mGeneratorMask[1], c.mMask);
      EXPECT_EQ(e->mPlaceMatrix.m[3].x, 500.0f);
      EXPECT_EQ(e->getMoveLine(), 19u);
    }
    EXPECT_EQ(effects[0]->getEffectList(), mLists[1][0]);
    EXPECT_EQ(effects[1]->getEffectList(), mLists[1][1]);
  }
  record->mWord[46] = 0;

  // An enemy's blow on a door: first the set with mask 8 along the hit, then
  // at the point with axis type 4 and the enemy's own (recordless) mask 0.
  Rigged<uOmDoor> door(mpCommon);
  mpEffects->killAllEffects();
  mpEffects->spawnHitEffects(&door.unit, point, ZeVector3(0, 0, -10), uEm43::DTI.getId(), nullptr, 2);
  auto effects = spawned();
  ASSERT_EQ(effects.size(), 4u);
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(effects[i]->mGeneratorMask[1], i < 2 ? 8u : 0u);
    EXPECT_EQ(effects[i]->mControl & 0xFF, i < 2 ? 2u : 4u);
    EXPECT_EQ(effects[i]->mPlacePos.z, 30.0f);
    EXPECT_EQ(effects[i]->mPlaceDir.z, -1.0f);
  }
  // An override is the mask and skips the first spawn; no set 1, nothing.
  mpEffects->killAllEffects();
  const u32 mask = 0x40;
  mpEffects->spawnHitEffects(&door.unit, point, ZeVector3(0, 0, -10), uEm43::DTI.getId(), &mask, 2);
  effects = spawned();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->mGeneratorMask[1], 0x40u);
  Rigged<uObjModel> bare(nullptr);
  mpEffects->killAllEffects();
  mpEffects->spawnHitEffects(&bare.unit, point, ZeVector3(0, 0, -10), uEm43::DTI.getId(), nullptr, 2);
  EXPECT_TRUE(spawned().empty());
}

TEST_F(UnitCommonEffects, HitSoundsByTheHittingUnitsClassAndTheFlagWord) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  const u32 water = 0x80000, shock = 0x400;
  const struct {
    u32 mId;  // the hitting weapon's id
    u32 mFlags;
    u32 mDropMask;  // its hit-effect mask
    s32 mResult;
    s32 mLastSe;      // the last sound request number, -1 none
    u32 mOwnerMask;   // of the last request
  } cases[] = {
      {0x122, 3, 0, 1, 15, 3},          // request 15 for the owners; no listener, no entry
      {0x122, 0, 0, 1, 15, 0},
      {0x140, water, 0, 1, 65, 0},      // without a listener, the entry by the flag word
      {0x14F, shock, 0, 1, 90, 0},
      {0x144, 1, 0, 1, 3, 0},
      {0x141, 0, 0, 0, -1, 0},          // these need a flag word
      {0x183, 1, 0, 1, 2, 0},
      {0x18C, 0, 0, 0, -1, 0},
      {0x102, 5, 0x4000, 1, 15, 5},     // by the hit-effect mask
      {0x102, 5, 0x80, 1, 6, 5},
      {0x102, 5, 0x20000, 1, 6, 5},
      {0x102, 5, 0x40, 1, 6, 5},
      {0x102, 5, 0x100, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << " flags " << c.mFlags << " mask " << c.mDropMask);
    ZeDTI* record = nullptr;
    for (u32 variant = 0; variant < 0x100 && !record; ++variant)
      record = ZeDTI::findById(0x07000000u | (c.mId << 8) | variant);
    ASSERT_NE(record, nullptr);
    sNoxEffect::EffectParam* param = sNoxEffect::getEffectParam(record->getId() >> 8);
    param->mWord[46] = c.mDropMask;
    cUnit* unit = static_cast<cUnit*>(record->newInstance());
    ASSERT_NE(unit, nullptr);
    sound->mLastSe = sNoxSound::SeRequest();
    const u32 hit[6] = {c.mFlags};
    EXPECT_EQ(mpEffects->playHitSound(unit, ZeVector3(1, 2, 3), ZeVector3(0, 0, 1), hit), c.mResult);
    EXPECT_EQ(sound->mLastSe.mRequest, c.mLastSe);
    if (c.mLastSe >= 0) {
      EXPECT_EQ(sound->mLastSe.mOwnerMask, c.mOwnerMask);
    }
    param->mWord[46] = 0;
    delete unit;
  }
  mpEffects->mEnableSE = false;
  uWp02 weapon;
  sound->mLastSe = sNoxSound::SeRequest();
  const u32 hit[6] = {1};
  EXPECT_EQ(mpEffects->playHitSound(&weapon, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), hit), 0);
  EXPECT_EQ(sound->mLastSe.mRequest, -1);
  mpEffects->mEnableSE = true;
}

TEST_F(UnitCommonEffects, ContactsSpawnOnTheNearestUsableJointInItsSpace) {
  const ZeVector3 point(100, 95, 0);
  // Joint 0 is nearest but never chosen when there are several.
  Rigged<uPawn> pawn(mpCommon);
  pawn.joints({{0, {100, 95, 0}}, {5, {100, 50, 0}}, {7, {100, 80, 0}}, {9, {0, 0, 0}}});
  const s32 handle = mpEffects->spawnContactEffectOnJoint(const_cast<cResource*>(mLists[0][0]), &pawn.unit,
                                                          uEm43::DTI.getId(), point, ZeVector3(3, 4, 0));
  uNoxEffect* effect = mpEffects->findOwnerEffect(handle);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getJoint(), 7);
  EXPECT_NEAR(effect->mPlaceOffset.y, 15.0f, 1e-4f) << "the point in the joint's space";
  EXPECT_EQ(effect->mPlaceDir.x, 1.0f) << "a pawn's direction loses its vertical part";
  EXPECT_EQ(effect->mPlaceDir.y, 0.0f);
  EXPECT_EQ(effect->mGeneratorMask[1], 0x0FFFFFFFu & 0xFFF3CFFFu);
  EXPECT_EQ(effect->mControl & 0xFF, 4u);

  // One joint: joint 0; objects and the named enemies keep the vertical part.
  Rigged<uEm43> enemy(mpCommon);
  enemy.joints({{0, {100, 50, 0}}});
  effect = mpEffects->findOwnerEffect(mpEffects->spawnContactEffectOnJoint(
      const_cast<cResource*>(mLists[0][0]), &enemy.unit, 0, point, ZeVector3(3, 4, 0)));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getJoint(), 0);
  EXPECT_NEAR(effect->mPlaceDir.y, 0.8f, 1e-6f);
  EXPECT_EQ(effect->mGeneratorMask[1], 0u);

  // The truck's wheel joints are skipped.
  Rigged<uOm1303_S109_Truck> truck(mpCommon);
  truck.joints({{1, {0, 0, 0}}, {3, {100, 0, 0}}, {4, {100, 95, 0}}, {12, {100, 94, 0}}});
  effect = mpEffects->findOwnerEffect(mpEffects->spawnContactEffectOnJoint(
      const_cast<cResource*>(mLists[0][0]), &truck.unit, 0, point, ZeVector3(0, 0, 1)));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getJoint(), 3);

  // No joint within reach, a flattened unit, or a flattened joint that was
  // once the nearest: nothing.
  Rigged<uPawn> far(mpCommon);
  far.joints({{0, {0, 0, 0}}, {1, {1000, 0, 0}}});
  EXPECT_EQ(mpEffects->spawnContactEffectOnJoint(const_cast<cResource*>(mLists[0][0]), &far.unit, 0, point,
                                                 ZeVector3(1, 0, 0)),
            0);
  pawn.unit.mScale.x = 0.00001f;
  EXPECT_EQ(mpEffects->spawnContactEffectOnJoint(const_cast<cResource*>(mLists[0][0]), &pawn.unit, 0, point,
                                                 ZeVector3(1, 0, 0)),
            0);
  pawn.unit.mScale.x = 1.0f;
  pawn.joint(1).mScale.z = 0.0f;  // joint 5, met before the nearer joint 7
  EXPECT_EQ(mpEffects->spawnContactEffectOnJoint(const_cast<cResource*>(mLists[0][0]), &pawn.unit, 0, point,
                                                 ZeVector3(1, 0, 0)),
            0);
  EXPECT_EQ(mpEffects->spawnContactEffectOnJoint(nullptr, &pawn.unit, 0, point, ZeVector3(1, 0, 0)), 0);
}

TEST_F(UnitCommonEffects, PhysicsContactsOnlyForObjectsAndWeapons) {
  Rigged<uPawn> pawn(mpCommon);
  pawn.joints({{0, {0, 0, 0}}, {1, {0, 100, 0}}});
  const u32 attackers[] = {uEm43::DTI.getId(), uWp04::DTI.getId(), uOm1000::DTI.getId()};
  const u32 wanted[] = {0, 2, 2};
  for (u32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    mpEffects->killAllEffects();
    mpEffects->onHavokContact(&pawn.unit, attackers[i], ZeVector3(0, 90, 0), ZeVector3(1, 0, 0));
    const auto effects = spawned();
    EXPECT_EQ(effects.size(), wanted[i]);
    if (!effects.empty()) {
      EXPECT_EQ(effects[0]->getEffectList(), mLists[0][0]);
    }
  }
}

TEST_F(UnitCommonEffects, SurfaceSetsTakeTheAttributeAsTheirMask) {
  Rigged<uPawn> pawn(mpCommon);
  pawn.unit.mPos = ZeVector3(-200, 0, 30);  // over the flat floor
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x80123);
  const u32 given = 0x55;
  mpEffects->spawnUnitCommonEffects(&pawn.unit, ZeVector3(1, 2, 3), ZeVector3(0, 1, 0), &given);
  mpEffects->spawnUnitCommonEffects(&pawn.unit, ZeVector3(1, 2, 3), ZeVector3(0, 1, 0), nullptr);
  ZeMatrix matrix;
  matrix.m[3] = ZeVector4(7, 8, 9, 1);
  mpEffects->spawnWeaponEffects(&pawn.unit, matrix, nullptr);
  const auto effects = spawned();
  ASSERT_EQ(effects.size(), 6u);
  EXPECT_EQ(effects[0]->mGeneratorMask[1], 0x55u);
  EXPECT_EQ(effects[0]->mControl & 0xFF, 2u);
  EXPECT_EQ(effects[0]->getEffectList(), mLists[2][0]);
  EXPECT_EQ(effects[2]->mGeneratorMask[1], 0x80123u) << "the pawn's own ground test";
  EXPECT_EQ(effects[4]->mGeneratorMask[1], 0x80123u);
  EXPECT_EQ(effects[4]->mPlaceMatrix.m[3].z, 9.0f);

  // Water on the ground: the effects go on the surface 60 above the point.
  mpEffects->killAllEffects();
  const ZeVector3 below(-200, -40, 30);
  EXPECT_EQ(mpEffects->spawnCommonEffectOnGround(&pawn.unit, below, ZeVector3(0, 0, 0), 2), 0x80123u);
  auto onGround = spawned();
  ASSERT_EQ(onGround.size(), 2u);
  EXPECT_NEAR(onGround[0]->mPlacePos.y, 0.0f, 1e-3f);
  EXPECT_EQ(onGround[0]->mPlaceDir.y, 0.0f) << "no direction";
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x123);
  mpEffects->killAllEffects();
  EXPECT_EQ(mpEffects->spawnCommonEffectOnGround(&pawn.unit, below, ZeVector3(0, 0, 0), 2), 0x123u);
  onGround = spawned();
  ASSERT_EQ(onGround.size(), 2u);
  EXPECT_EQ(onGround[0]->mPlacePos.y, -40.0f);
  EXPECT_EQ(mpEffects->spawnCommonEffectOnGround(&pawn.unit, below, ZeVector3(0, 0, 0), 12), 0u) << "no set";

  // The stored foot point along the stored normal when the byte is clear.
  sNoxCollision::HitPolygon result;
  pawn.unit.mbGroundVertical = 0;
  pawn.unit.mGroundFootPos = ZeVector3(-200, 300, 30);  // 300 above: out of the line's reach
  EXPECT_EQ(mWorld->checkUnitMoveLine(&pawn.unit, &result, 0), 0u);
  EXPECT_EQ(result.mWord[0], 0u);
  pawn.unit.mGroundFootPos = ZeVector3(-200, 100, 30);
  EXPECT_NE(mWorld->checkUnitMoveLine(&pawn.unit, &result, 0), 0u);
  EXPECT_EQ(result.mWord[0], 0x123u);
}

TEST_F(UnitCommonEffects, CameraSpaceSetsAndTheLastHandleOfSet8) {
  commoneffecttest::addEffectList(*mpCommon, 8, 1);
  commoneffecttest::addEffectList(*mpCommon, 8, 6);
  Rigged<uPawn> pawn(mpCommon);
  mpEffects->spawnCommonEffectSet5(&pawn.unit);
  const s32 last = mpEffects->spawnCommonEffectSet8(&pawn.unit);
  const auto effects = spawned();
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(last, effects[2]->mHandle);
  for (const uNoxEffect* e : effects) {
    EXPECT_EQ(e->mEffectFlags & 0x480u, 0x400u);
    EXPECT_TRUE(e->isForceUpdate());
    EXPECT_EQ(e->getParent(), &pawn.unit);
    EXPECT_EQ(e->getJoint(), -1);
    EXPECT_EQ(e->mControl & 0xFF, 4u);
  }
  EXPECT_EQ(mpEffects->spawnCommonEffectSet8(nullptr), 0);
}

TEST_F(UnitCommonEffects, MotionEffectsOnWaterByDepthLegsAndMode) {
  for (const char* name : {"cr0016", "cr0017", "cr0018", "cr0019", "cr001a", "cr001b"}) writeKeyList(name);
  Rigged<uPawn> pawn(mpCommon);
  pawn.unit.mPos = ZeVector3(-200, 0, 30);
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x80000);
  // Three joints of each leg, the upper two above the floor's water at 0.
  pawn.joints({{0x14, {-200, 60, 40}}, {0x15, {-200, 20, 40}}, {0x16, {-200, -20, 40}},
               {0x10, {-190, 60, 20}}, {0x11, {-190, 20, 20}}, {0x12, {-190, -20, 20}}});
  sNoxSound* sound = sNoxSound::get();
  sound->mLastSe = sNoxSound::SeRequest();
  // The water 30 above the unit (low -50 < depth 30 <= 60): the shallow splash.
  pawn.unit.mPos = ZeVector3(-200, -30, 30);
  EXPECT_EQ(mpEffects->spawnMotionEffect(&pawn.unit, -50.0f, 140.0f, 0, 0, false), 1u);
  auto effects = spawned();
  ASSERT_EQ(effects.size(), 2u) << "one at each leg";
  ZeString path;
  sNoxEffect::EffectKey key;
  key.mWord[3] = 0x17;
  sNoxEffect::makeEffectPath(path, key);
  for (const uNoxEffect* e : effects) {
    EXPECT_EQ(std::string(e->getEffectList()->getPath()), path.getText());
    EXPECT_NEAR(e->mPlacePos.y, 0.0f, 1e-3f);
    EXPECT_EQ(e->mGeneratorMask[1], 0x80000u);
    EXPECT_EQ(e->getMoveLine(), 18u);
  }
  // Leg 0x14-0x16: the water between joints 0x15 (20) and 0x16 (-20), halfway.
  EXPECT_NEAR(effects[0]->mPlacePos.z, 40.0f, 1e-3f);
  EXPECT_EQ(sound->mLastSe.mRequest, -1) << "feet make no sound";
  // A leg missing its third joint is skipped; with no leg left, one at the hit.
  pawn.joints({{0x14, {-200, 60, 40}}, {0x15, {-200, 20, 40}}, {0x16, {-200, -20, 40}},
               {0x10, {-190, 60, 20}}, {0x11, {-190, 20, 20}}});
  mpEffects->killAllEffects();
  mpEffects->spawnMotionEffect(&pawn.unit, -50.0f, 140.0f, 0, 0, false);
  ASSERT_EQ(spawned().size(), 1u);
  EXPECT_NEAR(spawned()[0]->mPlacePos.z, 40.0f, 1e-3f);
  pawn.joints({{0x14, {-200, -60, 40}}, {0x15, {-200, -70, 40}}, {0x16, {-200, -80, 40}}});
  mpEffects->killAllEffects();
  mpEffects->spawnMotionEffect(&pawn.unit, -50.0f, 140.0f, 0, 0, false);
  ASSERT_EQ(spawned().size(), 1u);
  EXPECT_NEAR(spawned()[0]->mPlacePos.z, 30.0f, 1e-3f) << "at the hit point";

  // Deeper than 60, mode 1: once at the hit, the sound by the step.
  mpEffects->killAllEffects();
  pawn.unit.mPos = ZeVector3(-200, -100, 30);
  EXPECT_EQ(mpEffects->spawnMotionEffect(&pawn.unit, 15.0f, 140.0f, 1, 1, false), 1u);
  effects = spawned();
  ASSERT_EQ(effects.size(), 1u);
  key.mWord[3] = 0x18;
  sNoxEffect::makeEffectPath(path, key);
  EXPECT_EQ(std::string(effects[0]->getEffectList()->getPath()), path.getText());
  EXPECT_EQ(sound->mLastSe.mRequest, 1);
  EXPECT_EQ(sound->mLastSe.mOwnerMask, 0x80000u);
  const struct {
    u32 mMode;
    s32 mStep;
    bool mTurned;
    s32 mSe;
  } sounds[] = {{2, 0, false, 2}, {2, 1, false, 3}, {1, 0, true, 11}, {2, 1, true, 12}, {1, 2, false, -1}};
  for (const auto& c : sounds) {
    SCOPED_TRACE(c.mSe);
    sound->mLastSe = sNoxSound::SeRequest();
    EXPECT_EQ(mpEffects->spawnMotionEffect(&pawn.unit, 15.0f, 140.0f, c.mMode, c.mStep, c.mTurned), 1u);
    EXPECT_EQ(sound->mLastSe.mRequest, c.mSe);
  }

  // A dry floor, or no floor in the segment: nothing.
  mpEffects->killAllEffects();
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x100);
  EXPECT_EQ(mpEffects->spawnMotionEffect(&pawn.unit, 15.0f, 140.0f, 1, 0, false), 0u);
  pawn.unit.mPos = ZeVector3(-200, 500, 30);
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x80000);
  EXPECT_EQ(mpEffects->spawnMotionEffect(&pawn.unit, 15.0f, 140.0f, 1, 0, false), 0u);
  EXPECT_TRUE(spawned().empty());
}

TEST_F(UnitCommonEffects, BulletHitsSpawnSet4LeaveTheDecalAndRestartTheTimer) {
  rAdhesion* decals = new rAdhesion;
  auto* param = new AdhesionParam;
  param->BaseSize = ZeRangeF{10.0f, 0.0f};
  param->setBaseMap(&mBaseMap);
  ASSERT_TRUE(decals->setParam(0, 0x100, param));
  Rigged<uWp02> gun(mpCommon);
  gun.unit.mAdhesionResource.set(decals);
  gun.unit.mHitEffectInterval = 0.25f;
  const ZeVector3 point(-200, 0, 30);
  const u32 hit[6] = {0x100};
  mpEffects->spawnBulletHit(&gun.unit, point, ZeVector3(0, 1, 0), hit);
  const auto effects = spawned();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->mGeneratorMask[1], 0x100u);
  EXPECT_EQ(effects[0]->mControl & 0xFF, 2u);
  EXPECT_EQ(effects[0]->getEffectList(), mLists[4][0]);
  EXPECT_EQ(mpEffects->getAdhParamNum(), 1u) << "the shot mark";
  EXPECT_EQ(mpEffects->getResourceNum(), 1u);
  EXPECT_EQ(gun.unit.mHitEffectTimer, 0.25f);

  // Nothing for a NaN point, a zero flag word, or a held gun of another class.
  mpEffects->killAllEffects();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  mpEffects->spawnBulletHit(&gun.unit, ZeVector3(0, nan, 0), ZeVector3(0, 1, 0), hit);
  const u32 none[6] = {};
  mpEffects->spawnBulletHit(&gun.unit, point, ZeVector3(0, 1, 0), none);
  Rigged<uPawn> holder(nullptr);
  gun.unit.setParentUnit(&holder.unit);
  mpEffects->spawnBulletHit(&gun.unit, point, ZeVector3(0, 1, 0), hit);
  EXPECT_TRUE(spawned().empty());
  Rigged<uWp01> knife(mpCommon);
  knife.unit.setParentUnit(&holder.unit);
  mpEffects->spawnBulletHit(&knife.unit, point, ZeVector3(0, 1, 0), hit);
  EXPECT_EQ(spawned().size(), 2u) << "a held knife goes on";
  gun.unit.setParentUnit(nullptr);
  knife.unit.setParentUnit(nullptr);
  decals->release();
}

TEST_F(UnitCommonEffects, TheWeaponTimerRunsDownBeforeContactsSpawn) {
  Rigged<uWp02> gun(mpCommon);
  gun.unit.mHitEffectTimer = 0.05f;
  const f32 dt = gun.unit.getDeltaTime();
  ASSERT_GT(dt, 0.0f);
  mpEffects->updateWeaponEffectTimer(&gun.unit);
  EXPECT_FLOAT_EQ(gun.unit.mHitEffectTimer, std::max(0.05f - dt, 0.0f));
  gun.unit.mHitEffectTimer = dt / 2;
  mpEffects->updateWeaponEffectTimer(&gun.unit);
  EXPECT_EQ(gun.unit.mHitEffectTimer, 0.0f) << "clamped at 0";
  mpEffects->updateWeaponEffectTimer(&gun.unit);  // no attack node: nothing
  EXPECT_TRUE(spawned().empty());
}

}  // namespace

namespace {

// A new effect unit needs 1 MB free in the unit heap; the measure is kept
// between spawns but a short estimate is measured again before refusing.
TEST_F(UnitCommonEffects, NewEffectUnitsNeedAMegabyteFreeInTheUnitHeap) {
  ZeAllocator* saved = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  {
    ZeHeapAllocator small("small unit heap", 0, 1u << 20, nullptr);
    ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &small);
    mpEffects->mUnitHeapFree = 0;
    EXPECT_EQ(mpEffects->newEffectUnit(), nullptr);
    mpEffects->mUnitHeapFree = 8u << 20;  // a stale estimate refuses nothing on its own
    uNoxEffect* stale = mpEffects->newEffectUnit();
    EXPECT_NE(stale, nullptr);
    delete stale;
    mpEffects->mUnitHeapFree = 0;
    ZeAllocator::setSlot(ZeAllocator::kSlotUnit, saved);
  }
  ZeHeapAllocator big("big unit heap", 0, 4u << 20, nullptr);
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &big);
  uNoxEffect* effect = mpEffects->newEffectUnit();
  EXPECT_NE(effect, nullptr);
  EXPECT_GE(mpEffects->mUnitHeapFree, u64(sNoxEffect::kNewUnitFreeMin));
  EXPECT_LT(mpEffects->mUnitHeapFree, u64(4u << 20));
  delete effect;
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, saved);
}

// A pooled shot carries no effects of its own: when the weapon's timer finds
// its node's stage hit, the sets and the mark are the firing weapon's. The
// node counts when it took part in the frame's hit test, though the weapon's
// pass before the timer has switched it off again.
TEST_F(UnitCommonEffects, APooledShotsStageHitShowsItsWeaponsSetAndMark) {
  rAdhesion* decals = new rAdhesion;
  auto* param = new AdhesionParam;
  param->BaseSize = ZeRangeF{10.0f, 0.0f};
  param->setBaseMap(&mBaseMap);
  ASSERT_TRUE(decals->setParam(0, 0x100, param));
  Rigged<uWp02> gun(mpCommon);
  gun.unit.mAdhesionResource.set(decals);
  gun.unit.setState(cUnit::kStateActive);
  uWpShellCommon shot;
  shot.setState(cUnit::kStateActive);
  shot.init();
  shot.setParentWork(&gun.unit);
  cHitTree::Node* node = shot.mHit.getNode(0);
  ASSERT_NE(node, nullptr);
  cAtkParam* block = node->getAtkParam();
  ASSERT_NE(block, nullptr);
  block->mStageHit = 1;
  block->mStagePos = ZeVector3(-200, 0, 30);
  block->mStageNormal = ZeVector3(0, 1, 0);
  block->mStageAttr[0] = 0x100;
  node->mEntry = false;

  const struct {
    bool mEntered;
    u32 mEffects;
    u32 mMarks;
  } cases[] = {{false, 0, 0}, {true, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mEntered);
    node->mActiveOld = c.mEntered;
    shot.mHitEffectTimer = 0.0f;
    mpEffects->updateWeaponEffectTimer(&shot);
    const auto effects = spawned();
    ASSERT_EQ(effects.size(), c.mEffects);
    if (!effects.empty()) {
      EXPECT_EQ(effects[0]->getEffectList(), mLists[4][0]) << "the weapon's set 4";
      EXPECT_EQ(effects[0]->mGeneratorMask[1], 0x100u);
    }
    EXPECT_EQ(mpEffects->getAdhParamNum(), c.mMarks) << "the weapon's shot mark";
  }
  shot.setParentWork(nullptr);
  decals->release();
}

}  // namespace
