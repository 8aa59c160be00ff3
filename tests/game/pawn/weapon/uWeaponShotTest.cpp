// The weapon's cartridges and the effects, sounds and count of a shot.
#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include "core/math/ZeRandom.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCartridge.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using namespace weapontest;

// The fixture gives weapon 0x103 known cartridge values by writing into the shared parameter row
// itself, so whatever a test changes in that row lasts until TearDown puts the saved copy back.
// The row must exist, because SetUp copies it without a null check.
class WeaponShot : public WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mObjects->getCartridgeMgr().create();
    mRow = const_cast<sParameter::WEAPON_INFO_STRUCT*>(sParameter::findWeaponInfo(0x103));
    mSaved = *mRow;
    // A nonzero id is needed here: with 0, ejectCartridge launches nothing.
    mRow->mCartOmId = 0x43;
    mRow->mCartSpdOrg = ZeVector3(10.0f, 20.0f, 0.0f);
    mRow->mCartSpdRnd = ZeVector3(1.0f, 2.0f, 3.0f);
    // Base spin is on X alone and random spin on Y alone, so each axis shows one term: x is
    // exactly 0.5, y lies within 0.25 of zero, and z stays 0.
    mRow->mCartRotOrg = ZeVector3(0.5f, 0.0f, 0.0f);
    mRow->mCartRotRnd = ZeVector3(0.0f, 0.25f, 0.0f);
    mRow->mCartDecayOrg = 0.9f;
  }
  void TearDown() override {
    *mRow = mSaved;
    // The pool is reached through mObjects, so it is emptied before the rig is torn down.
    mObjects->getCartridgeMgr().killAll();
    WeaponRig::TearDown();
  }
  // The case the next ejection takes (the pool's next live one).
  uOmCartridge* launched() const {
    // Returns the first flying case in pool order, not the newest. A test that ejects more than
    // once must empty the pool in between, or an earlier case answers for the later one.
    for (const auto& ref : mObjects->getCartridgeMgr().mpCase)
      if (ref.get() && ref.get()->mFlying) return ref.get();
    return nullptr;
  }

  sParameter::WEAPON_INFO_STRUCT* mRow = nullptr;
  sParameter::WEAPON_INFO_STRUCT mSaved;
};

TEST_F(WeaponShot, ACartridgeLeavesJoint102TurnedByTheHolder) {
  uWeapon* weapon = make(0x103);
  uPlayer* player = hold(weapon, Holder::kMan);
  const ZeVector3 angles(0.3f, -1.1f, 0.2f);
  player->setAngle(angles);
  weapon->mPos = ZeVector3(100.0f, 0.0f, 50.0f);
  weapon->updateLocalMatrix();
  const u32 seed[4] = {11, 22, 33, 44};
  // The six numbers are drawn first and the generator is then set back to the same state, so the
  // ejection draws them again. This also pins the draw order: speed x, y, z, then spin x, y, z,
  // with no other draw before or between them.
  ZeRandom::setState(seed);
  const f32 r0 = ZeRandom::nextFloat(), r1 = ZeRandom::nextFloat(), r2 = ZeRandom::nextFloat();
  const f32 s0 = ZeRandom::nextFloat(), s1 = ZeRandom::nextFloat(), s2 = ZeRandom::nextFloat();
  ZeRandom::setState(seed);
  weapon->ejectCartridge();
  uOmCartridge* cartridge = launched();
  ASSERT_NE(cartridge, nullptr);
  EXPECT_EQ(cartridge->getParentWork(), weapon);
  EXPECT_EQ(cartridge->mFlightValue, 0.9f);
  // Joint 102 sits at (4, 3, -2) from the weapon, which puts the port at (104, 3, 48). The offset
  // is added unturned: the holder's angles turn the throw, not the starting point.
  const ZeVector3 port(100.0f + 4.0f, 3.0f, 50.0f - 2.0f);
  EXPECT_NEAR(cartridge->mPos.x, port.x, 1e-4f);
  EXPECT_NEAR(cartridge->mPos.y, port.y, 1e-4f);
  EXPECT_NEAR(cartridge->mPos.z, port.z, 1e-4f);
  // mCartSpdOrg turned by the holder's angles (about X first, then Y, then
  // Z), plus the spread.
  const Eigen::Matrix3d turn = (Eigen::AngleAxisd(angles.z, Eigen::Vector3d::UnitZ()) *
                                Eigen::AngleAxisd(angles.y, Eigen::Vector3d::UnitY()) *
                                Eigen::AngleAxisd(angles.x, Eigen::Vector3d::UnitX()))
                                   .toRotationMatrix();
  const Eigen::Vector3d base = turn * Eigen::Vector3d(10.0, 20.0, 0.0);
  // A draw from 0 to 1 is stretched to -1 to 1 and scaled by the row's spread. A draw of 0.75 on x
  // would add 1.0 * (1.5 - 1.0) = 0.5 to the turned base speed.
  EXPECT_NEAR(cartridge->mThrowVelocity.x, base.x() + 1.0 * (2.0 * r0 - 1.0), 1e-4);
  EXPECT_NEAR(cartridge->mThrowVelocity.y, base.y() + 2.0 * (2.0 * r1 - 1.0), 1e-4);
  EXPECT_NEAR(cartridge->mThrowVelocity.z, base.z() + 3.0 * (2.0 * r2 - 1.0), 1e-4);
  EXPECT_NEAR(cartridge->mThrowSpin.x, 0.5f + 0.0f * (2.0f * s0 - 1.0f), 1e-6f);
  EXPECT_NEAR(cartridge->mThrowSpin.y, 0.25f * (2.0f * s1 - 1.0f), 1e-6f);
  EXPECT_NEAR(cartridge->mThrowSpin.z, 0.0f * s2, 1e-6f);
}

TEST_F(WeaponShot, ARiddenGunTurnsTheCaseByItsOwnAngles) {
  uWeapon* weapon = make(0x103);
  uPlayer* player = hold(weapon, Holder::kMan);
  player->setAngle(ZeVector3(0.0f, 1.5f, 0.0f));
  // The player becomes the weapon's child, which is what makes the gun's angles count instead of
  // his. His yaw of 1.5 would shrink the x speed from 10 to about 0.7; the gun's zero angles leave
  // (10, 20).
  player->setParent(weapon, -1);
  weapon->setAngle(ZeVector3(0.0f, 0.0f, 0.0f));
  // Without spread the expected speed is exact, so the random state need not be set.
  mRow->mCartSpdRnd = ZeVector3(0, 0, 0);
  weapon->ejectCartridge();
  uOmCartridge* cartridge = launched();
  ASSERT_NE(cartridge, nullptr);
  EXPECT_NEAR(cartridge->mThrowVelocity.x, 10.0f, 1e-5f);
  EXPECT_NEAR(cartridge->mThrowVelocity.y, 20.0f, 1e-5f);
  player->setParent(nullptr, -1);
}

TEST_F(WeaponShot, NoCartridgeWithoutHolderRowPortOrInVersusOnTwoStages) {
  uWeapon* loose = make(0x103);
  loose->ejectCartridge();  // no player holder
  EXPECT_EQ(launched(), nullptr);

  // Mode and stage must both match to hold the case back: stage 400 blocks it in versus but not in
  // story, and versus still ejects on stage 401.
  const struct {
    s32 mMode;
    s32 mStage;
    bool mEjects;
  } cases[] = {{cGameSys::kModeVersus, 400, false}, {cGameSys::kModeVersus, 407, false},
               {cGameSys::kModeVersus, 401, true},  {cGameSys::kModeStory, 400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mStage);
    // Starts each case with no flying cartridge, since launched() would otherwise report one from
    // the pass before.
    mObjects->getCartridgeMgr().killAll();
    mObjects->getCartridgeMgr().create();
    mGameSys.mPlayMode = c.mMode;
    live().mProgress.mStage = c.mStage;
    uWeapon* weapon = make(0x103);
    hold(weapon, Holder::kMan);
    weapon->ejectCartridge();
    EXPECT_EQ(launched() != nullptr, c.mEjects);
    // The pawn form asks neither the stage nor the id.
    mRow->mCartOmId = 0;
    mObjects->getCartridgeMgr().killAll();
    mObjects->getCartridgeMgr().create();
    // With id 0 this form launches nothing even in the cases that ejected a moment ago, while the
    // pawn form below launches in all four.
    weapon->ejectCartridge();
    EXPECT_EQ(launched(), nullptr);
    uPlayer* carrier = hold(nullptr, Holder::kMan);
    weapon->setParent(carrier, -1);
    weapon->ejectCartridgeOnPawn();
    EXPECT_NE(launched(), nullptr);
    weapon->setParent(nullptr, -1);
    // The id goes back for the next pass and for the joint check after the loop, which would
    // otherwise pass because of the zero id.
    mRow->mCartOmId = 0x43;
  }

  // Without joint 102 nothing flies.
  mGameSys.mPlayMode = cGameSys::kModeStory;
  mObjects->getCartridgeMgr().killAll();
  mObjects->getCartridgeMgr().create();
  uWeapon* portless = make(0x103);
  hold(portless, Holder::kMan);
  // Holder, mode and id all allow an ejection here, so the missing joint is the only thing left to
  // stop it.
  portless->mpJointNoMap = uModel::sNoJointMap;
  portless->ejectCartridge();
  EXPECT_EQ(launched(), nullptr);
}

class WeaponShotEffects : public WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mSe = new rSoundRequest;
    mCommon = new rCommonEffect;
  }
  void TearDown() override {
    // The rig goes first, while the fixture's own references still keep both resources alive for
    // the weapons that were given them.
    WeaponRig::TearDown();
    mSe->release();
    mCommon->release();
  }
  uWeapon* armed(u32 id) {
    uWeapon* weapon = make(id);
    weapon->mSoundResource.set(mSe);
    weapon->mCommonEffectResource.set(mCommon);
    return weapon;
  }
  rSoundRequest* mSe = nullptr;
  rCommonEffect* mCommon = nullptr;
};

TEST_F(WeaponShotEffects, FlashMuzzleAndTheHeatMark) {
  const rEffectList* flash = commoneffecttest::addEffectList(*mCommon, 5, 0);
  commoneffecttest::addEffectList(*mCommon, 8, 0);
  commoneffecttest::addEffectList(*mCommon, 8, 3);
  uWeapon* weapon = armed(0x103);
  addList(coreKey(1));
  const s32 old = mEffects->spawnOnUnit(coreKey(1), weapon, -1, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam());
  weapon->mMuzzleEffect = old;
  weapon->onShot();
  EXPECT_FALSE(listedHandle(old)) << "the last muzzle effect ends";
  const std::vector<uNoxEffect*> spawns = effecttest::listed();
  // One list in set 5 and two in set 8 make three spawns. The old effect has ended and is not
  // among them.
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[0]->getEffectList(), flash);
  EXPECT_EQ(spawns[0]->getParent(), weapon);
  EXPECT_EQ(weapon->mMuzzleEffect, spawns[2]->mHandle);  // the last of set 8
  EXPECT_EQ(weapon->Add, 1);
}

TEST_F(WeaponShotEffects, ShotSoundsByHolderAndDryFire) {
  const sParameter::ITEM_INFO_STRUCT* firearm = sParameter::findItemInfo(0x103);
  // These checks guarantee that the 0x103 cases below really run, because the loop passes over a
  // row without the firearm sound instead of failing.
  ASSERT_NE(firearm, nullptr);
  ASSERT_EQ(firearm->mItemReadyX, 1u);
  const struct {
    u32 mId;
    s32 mControlKind;  // -1 an enemy
    u8 mSecondView;
    bool mEmpty;
    s32 mWant;
  } cases[] = {
      {0x103, 0, 0, false, 1},  {0x103, 1, 0, false, 3},  {0x103, 0, 1, false, 51}, {0x103, 0, 0, true, 27},
      {0x103, 2, 0, true, 29},  {0x103, 0, 1, true, 28},  {0x103, -1, 0, false, 1}, {0x12F, -1, 0, false, 82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << std::dec << " kind " << c.mControlKind);
    const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(c.mId);
    if (!info || info->mItemReadyX != 1) continue;  // a row without the firearm sound
    uWeapon* weapon = armed(c.mId);
    weapon->SeType = 2;
    weapon->mbBulletEmpty = c.mEmpty;
    if (c.mControlKind >= 0) {
      // For a player, the control kind and second view pick the sound: a live shot gives 1, 3 or
      // 51, and an empty gun 27, 29 or 28.
      hold(weapon, Holder::kMan, c.mControlKind)->mSecondPosition = c.mSecondView;
    } else {
      weapon->setParentWork(enemy());
    }
    weapon->onShot();
    EXPECT_EQ(mSound->mLastSe.mRequest, c.mWant);
  }
}

TEST_F(WeaponShotEffects, TheShotCountsInStoryOnly) {
  area();
  for (s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    mGameSys.mPlayMode = mode;
    uWeapon* weapon = armed(0x103);
    hold(weapon, Holder::kMan, 0, 2);
    // Read afresh in each pass, because the story shot has already raised the count by the time
    // versus is tried.
    const u32 before = mGame->getPlayerStatistic(2, aGame::kPlayerStatShot);
    weapon->onShot();
    EXPECT_EQ(mGame->getPlayerStatistic(2, aGame::kPlayerStatShot), before + (mode == cGameSys::kModeStory ? 1 : 0));
  }
}

}  // namespace
