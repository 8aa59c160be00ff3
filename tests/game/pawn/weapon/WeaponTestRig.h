// Shared by the weapon tests: weapon classes of the tests (variant 0x90, so
// neither a game class nor the item tests' classes are shadowed) with the test weapon's skeleton and
// motion list from the tools, holders of known sex and hand (player rows of
// the parameter table), and the item world with what a weapon adds
// (parameters, placed objects, the game area).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tests/game/pawn/item/ItemTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/WeaponBuilder.h"

namespace weapontest {

constexpr u32 kVariant = 0x90;
#define GW_WEAPON_TEST_CLASSES(X)                                                                                   \
  X(tuWp0101, 0x07010190) X(tuWp0103, 0x07010390) X(tuWp0107, 0x07010790) X(tuWp010a, 0x07010a90)                \
  X(tuWp010d, 0x07010d90) X(tuWp010f, 0x07010f90) X(tuWp011c, 0x07011c90) X(tuWp012c, 0x07012c90)                \
  X(tuWp012d, 0x07012d90) X(tuWp012e, 0x07012e90) X(tuWp012f, 0x07012f90) X(tuWp013e, 0x07013e90) X(tuWp0150, 0x07015090)
#define GW_WEAPON_TEST_DECLARE(Name, kind) \
  class Name : public uWeapon {            \
    ZE_DTI_DECLARE(Name)                   \
  public:                                  \
    Name() = default;                      \
  };
GW_WEAPON_TEST_CLASSES(GW_WEAPON_TEST_DECLARE)
#undef GW_WEAPON_TEST_DECLARE


enum class Holder { kMan, kWoman, kLeft };

// A holder that is no player: an enemy's hands.
class tuWpEnemyHolder : public uPawn {
  ZE_DTI_DECLARE(tuWpEnemyHolder)
public:
  tuWpEnemyHolder() = default;
};

// A weapon unit of the test class of an id with the test skeleton bound by
// hand (no model resource) and a motion list in slot 0. Owns what it binds.
class RigWeapon {
public:
  RigWeapon(u32 id, const std::vector<std::optional<motionWriter::Motion>>& motions) {
    ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id) | kVariant);
    ZeObject* made = dti ? dti->newInstance() : nullptr;
    mpUnit = made ? made->castTo<uWeapon>() : nullptr;
    if (!mpUnit) return;
    bindSkeleton();
    mpList = new rMotionList;
    if (loadBytes(*mpList, motionWriter::buildLmt(motions))) {
      mpUnit->setMotionList(mpList, 0);
    } else {
      mpList->release();
      mpList = nullptr;
    }
    mpUnit->setMotionLayerNum(4);
    mpUnit->setState(cUnit::kStateActive);
    mpUnit->buildActionTable(mpUnit->getActionTable(), mpUnit->getActionCount());
  }
  ~RigWeapon() {
    if (!mpUnit) return;
    mpUnit->clearActions();
    for (u32 s = 0; s < uModel::kMotionListMax; ++s) mpUnit->setMotionList(nullptr, s);
    if (mpList) mpList->release();
    for (uModel::Motion& m : mpUnit->mMotion) {
      ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(m.mpMotionJoint);
      m.mpMotionJoint = nullptr;
    }
    mpUnit->mJoint = nullptr;
    mpUnit->mJointNum = 0;
    mpUnit->mpJointNoMap = uModel::sNoJointMap;
    delete[] mpJoints;
    delete mpUnit;
  }
  RigWeapon(const RigWeapon&) = delete;
  RigWeapon& operator=(const RigWeapon&) = delete;

  uWeapon* get() const { return mpUnit; }
  uWeapon* operator->() const { return mpUnit; }

private:
  void bindSkeleton() {
    const modelWriter::Model model = weaponBuild::weaponModel();
    for (u8& e : mMap) e = uModel::kNoJoint;
    const u32 n = u32(model.joints.size());
    mpJoints = new uModel::Joint[n];
    for (u32 j = 0; j < n; ++j) {
      uModel::Joint& joint = mpJoints[j];
      joint.mNo = model.joints[j].number;
      joint.mParent = model.joints[j].parent;
      joint.mTrans = ZeVector3(model.joints[j].offset[0], model.joints[j].offset[1], model.joints[j].offset[2]);
      joint.mOffset = joint.mTrans;
      mMap[joint.mNo] = u8(j);
    }
    mpUnit->mJoint = mpJoints;
    mpUnit->mJointNum = n;
    mpUnit->mpJointNoMap = mMap;
  }

  uWeapon* mpUnit = nullptr;
  uModel::Joint* mpJoints = nullptr;
  rMotionList* mpList = nullptr;
  u8 mMap[256];
};

// The item world (units, frame rate, information, effects, sounds, area
// hits, co-op layer) with the parameters and placed objects a weapon adds.
class WeaponRig : public itemunittest::ItemWorld {
protected:
  void SetUp() override {
    ItemWorld::SetUp();
    mParameter = std::make_unique<sParameter>();
    mObjects = std::make_unique<sObjModel>();
    mGameSys.mPlayMode = cGameSys::kModeStory;
    mGameSys.mActiveMask = 0xF;
    mGameSys.setControlKind(0, cGameSys::kControlLocal);
    mGameSys.setControlKind(1, cGameSys::kControlComputer);
  }
  void TearDown() override {
    mWeapons.clear();
    for (uPlayer* p : mPlayers) delete p;
    mPlayers.clear();
    mEnemies.clear();
    mGame.reset();
    mObjects.reset();
    mParameter.reset();
    ItemWorld::TearDown();
  }

  cGameInfo& live() { return info(); }
  aGame& area() {
    if (!mGame) mGame = std::make_unique<aGame>();
    return *mGame;
  }

  // A weapon of the test class of the id, owned by the test.
  uWeapon* make(u32 id) { return make(id, weaponBuild::weaponMotions()); }
  uWeapon* make(u32 id, const std::vector<std::optional<motionWriter::Motion>>& motions) {
    mWeapons.push_back(std::make_unique<RigWeapon>(id, motions));
    uWeapon* weapon = mWeapons.back()->get();
    EXPECT_NE(weapon, nullptr) << std::hex << id;
    return weapon;
  }
  // A player holding the weapon (its parent work), in a slot with a control kind.
  uPlayer* hold(uWeapon* weapon, Holder kind, s32 controlKind = 0, u8 slot = 0) {
    uPlayer* player = newPlayer(kind);
    player->setState(cUnit::kStateActive);
    player->mControlKind = controlKind;
    player->mPlayerNo = slot;
    mPlayers.push_back(player);
    if (weapon) weapon->setParentWork(player);
    return player;
  }
  // A non-player holder, active, owned by the test.
  uPawn* enemy() {
    mEnemies.push_back(std::make_unique<tuWpEnemyHolder>());
    mEnemies.back()->setState(cUnit::kStateActive);
    return mEnemies.back().get();
  }
  std::unique_ptr<sParameter> mParameter;
  std::unique_ptr<sObjModel> mObjects;
  std::unique_ptr<aGame> mGame;
  std::vector<std::unique_ptr<RigWeapon>> mWeapons;
  std::vector<uPlayer*> mPlayers;
  std::vector<std::unique_ptr<tuWpEnemyHolder>> mEnemies;

private:
  static uPlayer* newPlayer(Holder kind);
};

}  // namespace weapontest
