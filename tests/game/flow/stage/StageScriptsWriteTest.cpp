// Stage 100's second fixed machine and the machines it hands out, as the
// stage tool writes them: the hand-over's two links read back from the file,
// and the door's machine run on a door of its own (locked until key item 1
// is held or the card reader's game flag is up, then unlocked, and reported
// open once the door has opened).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/order/cFSMOrderPawn.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmPlCopy.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmLock.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/model/EnemyFigures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageScripts.h"

namespace {

const std::vector<u8>* entryOf(const std::vector<stagetool::Entry>& entries, const char* path) {
  for (const stagetool::Entry& e : entries)
    if (e.mPath == path && e.mClassName == "rAIFSM") return &e.mData;
  return nullptr;
}

bool loadMachine(const std::vector<u8>& bytes, rAIFSM* file) {
  ZeMemoryStream in(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return file->load(&in);
}

struct StageScripts : ::testing::Test {
  StageScripts() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 0.5f;
    stagetool::addScriptEntries(&mEntries);
  }
  // The door's machine read from the stage's file and started on a live door
  // of its own.
  struct DoorMachine {
    rAIFSM file;
    cAIFSM machine;
    uOmDoor door;
    cFSMOrderDoor set{&door};
    std::string state() { return set.mAgent.getCurrentState()->mStateName.getText(); }
  };
  void startDoorMachine(DoorMachine& m) {
    const std::vector<u8>* bytes = entryOf(mEntries, stagetool::kDoorMachinePath);
    ASSERT_NE(bytes, nullptr);
    ASSERT_TRUE(loadMachine(*bytes, &m.file));
    ASSERT_TRUE(m.file.setupFsm(&m.machine, false));
    m.door.setState(cUnit::kStateActive);
    m.door.setMove(true);
    ASSERT_TRUE(m.set.startMachine(&m.machine));
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  std::vector<stagetool::Entry> mEntries;
};

TEST_F(StageScripts, TheFixedMachineHandsTheFirstHumanoidAndTheDoorTheirMachines) {
  const std::vector<u8>* bytes = entryOf(mEntries, stagetool::kScriptMachinePath);
  ASSERT_NE(bytes, nullptr);
  rAIFSM file;
  ASSERT_TRUE(loadMachine(*bytes, &file));
  EXPECT_STREQ(file.getFSMName(), stagetool::kScriptMachine);
  ASSERT_EQ(file.getFuncParamNum(), 1u);
  const auto* apply = file.getFuncParam(0)->castTo<cFSMOrder::FuncParamApplyFSM>();
  ASSERT_NE(apply, nullptr);
  ASSERT_EQ(apply->mTargetList.mLength, 2u);
  struct Want {
    const char* mMachine;
    u8 mType;
    s32 mList, mNo;
  } wants[] = {{stagetool::kScriptedEnemyMachine, cLinkUnit::kEnemy, stagetool::kStageEnemyList, 0},
               {stagetool::kDoorMachine, cLinkUnit::kObject, 0, 0}};
  for (u32 n = 0; n < 2; ++n) {
    ZeObject* element = apply->mTargetList.at(n);
    auto* link = element ? element->castTo<cLinkUnitFSM>() : nullptr;
    ASSERT_NE(link, nullptr) << n;
    EXPECT_STREQ(link->MainFSM.mFSMName.getText(), wants[n].mMachine) << n;
    const cLinkUnit::cTarget* target = link->getLink(0);
    ASSERT_NE(target, nullptr) << n;
    EXPECT_EQ(target->mType, wants[n].mType) << n;
    EXPECT_EQ(target->mNo0, wants[n].mList) << n;
    EXPECT_EQ(target->mNo1, wants[n].mNo) << n;
  }
  rAIFSM enemy;
  ASSERT_NE(entryOf(mEntries, stagetool::kScriptedEnemyMachinePath), nullptr);
  ASSERT_TRUE(loadMachine(*entryOf(mEntries, stagetool::kScriptedEnemyMachinePath), &enemy));
  EXPECT_STREQ(enemy.getFSMName(), stagetool::kScriptedEnemyMachine);
  const auto* motion = enemy.getFuncParam(0)->castTo<cFSMOrderPawn::FuncParamMotion>();
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->mBankNo, stagetool::kEnemyWalkList);
  EXPECT_EQ(motion->mNo, stagetool::kEnemyWalkMotion);
  EXPECT_EQ(motion->mAttrEx, 0u) << "the motion's end reports";
}

TEST_F(StageScripts, TheDoorStaysLockedUntilKeyItemOneIsHeldThenOpens) {
  DoorMachine m;
  startDoorMachine(m);
  ASSERT_FALSE(HasFatalFailure());
  uOmDoor& door = m.door;
  cFSMOrderDoor& set = m.set;
  const auto state = [&] { return m.state(); };
  for (int n = 0; n < 6; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kDoorLockedState);
  EXPECT_EQ(door.mLock, 1);
  EXPECT_FALSE(door.isOpen());
  // The manager's attachment step mounts the padlock.
  door.updateDoor();
  EXPECT_TRUE(door.isLocked());
  sInfoMan::get()->addListedNo(stagetool::kDoorKeyItem);
  for (int n = 0; n < 8 && state() != stagetool::kDoorUnlockedState; ++n) set.move();
  ASSERT_EQ(state(), stagetool::kDoorUnlockedState);
  for (int n = 0; n < 4; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kDoorUnlockedState) << "unlocked, the padlock not yet gone";
  EXPECT_FALSE(set.getFreeFlag(stagetool::kDoorOpenFlag));
  // Check 0 asks whether the door is blocked: it is until the door's step
  // finds the released padlock without life.
  uOmLock* lock = door.mpLock.get();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->mLife, 0) << "the unlock released the padlock";
  door.checkLockGone();
  EXPECT_FALSE(door.isLocked());
  lock->setParent(nullptr, -1);
  lock->clearActions();
  for (int n = 0; n < 4 && state() != stagetool::kDoorOpenState; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kDoorOpenState);
  EXPECT_TRUE(set.getFreeFlag(stagetool::kDoorOpenFlag));
}

// The card reader's game flag takes the key's path: the door unlocks and
// its padlock is released; a neighbouring flag does nothing.
TEST_F(StageScripts, TheCardReadersGameFlagUnlocksTheDoorAndReleasesItsPadlock) {
  DoorMachine m;
  startDoorMachine(m);
  ASSERT_FALSE(HasFatalFailure());
  uOmDoor& door = m.door;
  cFSMOrderDoor& set = m.set;
  const auto state = [&] { return m.state(); };
  for (int n = 0; n < 6; ++n) set.move();
  door.updateDoor();
  ASSERT_TRUE(door.isLocked());
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->setGameFlag(stagetool::kCardReaderFlag + 1u);
  for (int n = 0; n < 8; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kDoorLockedState) << "another game flag unlocked the door";
  main->setGameFlag(stagetool::kCardReaderFlag);
  for (int n = 0; n < 8 && state() != stagetool::kDoorUnlockedState; ++n) set.move();
  ASSERT_EQ(state(), stagetool::kDoorUnlockedState);
  for (int n = 0; n < 4; ++n) set.move();
  uOmLock* lock = door.mpLock.get();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->mLife, 0) << "the card left the padlock on";
  door.checkLockGone();
  EXPECT_FALSE(door.isLocked());
}

// The goods lift's machine, once started, holds the lift's prompts until
// the power flag rises (another game flag does nothing); then it sets the
// lift's ride into stage 114's area 2 and frees its prompts; the lift stays
// closed until called.
TEST_F(StageScripts, TheLiftsMachineWaitsForThePowerThenSetsItsRideIntoTheNextArea) {
  const std::vector<u8>* bytes = entryOf(mEntries, stagetool::kLiftMachinePath);
  ASSERT_NE(bytes, nullptr);
  rAIFSM file;
  ASSERT_TRUE(loadMachine(*bytes, &file));
  EXPECT_STREQ(file.getFSMName(), stagetool::kLiftMachine);
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  uOm08b1 lift;
  lift.setState(cUnit::kStateActive);
  lift.setMove(true);
  cFSMOrderElevator set(&lift);
  ASSERT_TRUE(set.startMachine(&machine));
  const auto state = [&] { return std::string(set.mAgent.getCurrentState()->mStateName.getText()); };
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->setGameFlag(stagetool::kLiftPowerFlag + 1u);
  for (int n = 0; n < 6; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kLiftUnpoweredState) << "another game flag powered the lift";
  EXPECT_EQ(lift.mbStopped, 1) << "the unpowered lift offers its prompts";
  EXPECT_EQ(lift.mAreaJump.mStageNo, 0u);
  main->setGameFlag(stagetool::kLiftPowerFlag);
  for (int n = 0; n < 8 && state() != stagetool::kLiftReadyState; ++n) set.move();
  ASSERT_EQ(state(), stagetool::kLiftReadyState);
  for (int n = 0; n < 4; ++n) set.move();
  EXPECT_EQ(lift.mAreaJump.mStageNo, stagetool::kGoodsLiftStage);
  EXPECT_EQ(lift.mAreaJump.mPosNo, stagetool::kGoodsLiftPosNo);
  EXPECT_EQ(lift.mAreaJump.mbSetSceNo, 0);
  EXPECT_EQ(lift.mScrDoorNo, -1) << "no shaft door to switch";
  EXPECT_EQ(lift.mbStopped, 0);
}

// The body's machine keeps it lying as placed while game flag 42 is down
// (another flag does nothing); once it rises, "DeadSet" 1 asks for the
// ragdoll with no body fixed.
TEST_F(StageScripts, TheBodysMachineWaitsForItsFlagThenOrdersTheRagdoll) {
  const std::vector<u8>* bytes = entryOf(mEntries, stagetool::kCorpseMachinePath);
  ASSERT_NE(bytes, nullptr);
  rAIFSM file;
  ASSERT_TRUE(loadMachine(*bytes, &file));
  EXPECT_STREQ(file.getFSMName(), stagetool::kCorpseMachine);
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  uOmde94 body;
  body.setState(cUnit::kStateActive);
  body.mFixFlag = 0xFF;
  cFSMOrderDead set(&body);
  ASSERT_TRUE(set.startMachine(&machine));
  const auto state = [&] { return std::string(set.mAgent.getCurrentState()->mStateName.getText()); };
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->clearGameFlag(stagetool::kCorpseFlag);
  main->setGameFlag(stagetool::kCorpseFlag + 1u);
  for (int n = 0; n < 6; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kCorpseLyingState) << "another game flag made it slump";
  EXPECT_EQ(body.mSetAction, 0);
  main->setGameFlag(stagetool::kCorpseFlag);
  for (int n = 0; n < 8 && state() != stagetool::kCorpseSlumpState; ++n) set.move();
  ASSERT_EQ(state(), stagetool::kCorpseSlumpState);
  for (int n = 0; n < 4; ++n) set.move();
  EXPECT_EQ(body.mSetAction, 2) << "not the ragdoll's order";
  EXPECT_EQ(body.mFixFlag, 0u) << "a body is fixed";
  main->clearGameFlag(stagetool::kCorpseFlag);
  main->clearGameFlag(stagetool::kCorpseFlag + 1u);
}

// The copy's machine keeps it as placed while game flag 43 is down (another
// flag does nothing); once it rises, "On/Off" 1 names the copy's placement.
TEST_F(StageScripts, TheCopysMachineWaitsForItsFlagThenSwitchesTheCopyOn) {
  const std::vector<u8>* bytes = entryOf(mEntries, stagetool::kCopyMachinePath);
  ASSERT_NE(bytes, nullptr);
  rAIFSM file;
  ASSERT_TRUE(loadMachine(*bytes, &file));
  EXPECT_STREQ(file.getFSMName(), stagetool::kCopyMachine);
  const cFSMOrder::FuncParamUnitOnOff* onOff = nullptr;
  for (u32 n = 0; n < file.getFuncParamNum(); ++n)
    if (ZeObject* record = file.getFuncParam(n))
      if (auto* found = record->castTo<cFSMOrder::FuncParamUnitOnOff>()) onOff = found;
  ASSERT_NE(onOff, nullptr);
  EXPECT_TRUE(onOff->mEnable);
  ASSERT_EQ(onOff->mUnitList.getTargetCount(), 1u);
  ASSERT_NE(onOff->mUnitList.getLink(0), nullptr);
  EXPECT_TRUE(onOff->mUnitList.getLink(0)->hasKey(cLinkUnit::kObject, 1, stagetool::kCopySetNo));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  uOmdd00_Pl1 copy;
  copy.setState(cUnit::kStateActive);
  cFSMOrderPawn set(&copy);
  ASSERT_TRUE(set.startMachine(&machine));
  const auto state = [&] { return std::string(set.mAgent.getCurrentState()->mStateName.getText()); };
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->clearGameFlag(stagetool::kCopyFlag);
  main->setGameFlag(stagetool::kCopyFlag + 1u);
  for (int n = 0; n < 6; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kCopyHiddenState) << "another game flag showed it";
  main->setGameFlag(stagetool::kCopyFlag);
  for (int n = 0; n < 8 && state() != stagetool::kCopyShownState; ++n) set.move();
  EXPECT_EQ(state(), stagetool::kCopyShownState);
  main->clearGameFlag(stagetool::kCopyFlag);
  main->clearGameFlag(stagetool::kCopyFlag + 1u);
}

// The body's ragdoll: its limbs on distinct joints of the enemy humanoid's
// model (the head's where the flow case looks for it), each held to an
// earlier limb but the pelvis, and every limb's box clear of the others
// it is not held to, so the limp body does not push itself apart.
TEST(StageCorpse, TheRagdollsLimbsHangOnTheHumanoidsJointsClearOfEachOther) {
  const std::vector<physfixtures::Limb> limbs = stagetool::corpseLimbs();
  ASSERT_EQ(limbs.size(), stagetool::kCorpseLimbNum);
  EXPECT_EQ(limbs[stagetool::kCorpseHeadLimb].mJoint, stagetool::kCorpseHeadJoint);
  const modelWriter::Model model = enemyFigures::model(enemyFigures::kEm10);
  std::set<u8> joints;
  for (const modelWriter::Joint& joint : model.joints) joints.insert(joint.number);
  std::set<u8> used;
  for (u32 n = 0; n < limbs.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(joints.count(limbs[n].mJoint)) << "joint " << u32(limbs[n].mJoint) << " not in the model";
    EXPECT_TRUE(used.insert(limbs[n].mJoint).second) << "two limbs on one joint";
    EXPECT_EQ(limbs[n].mParent < 0, n == 0);
    EXPECT_LT(limbs[n].mParent, s32(n));
  }
  // The boxes in the bind pose: x and z about the limb's joint, y between
  // its joint and its end.
  const auto overlaps = [&](const physfixtures::Limb& a, const physfixtures::Limb& b) {
    const auto span = [](const physfixtures::Limb& l, u32 axis, f32* lo, f32* hi) {
      if (axis == 1) {
        *lo = std::min(l.mAt[1], l.mEnd[1]), *hi = std::max(l.mAt[1], l.mEnd[1]);
        return;
      }
      const f32 half = axis == 0 ? l.mHalfWidth : l.mHalfDepth;
      const f32 mid = 0.5f * (l.mAt[axis] + l.mEnd[axis]);
      *lo = mid - half, *hi = mid + half;
    };
    for (u32 axis = 0; axis < 3; ++axis) {
      f32 a0, a1, b0, b1;
      span(a, axis, &a0, &a1);
      span(b, axis, &b0, &b1);
      if (a1 <= b0 || b1 <= a0) return false;
    }
    return true;
  };
  for (u32 i = 0; i < limbs.size(); ++i)
    for (u32 j = i + 1; j < limbs.size(); ++j) {
      if (limbs[j].mParent == s32(i)) continue;
      EXPECT_FALSE(overlaps(limbs[i], limbs[j])) << "limbs " << i << " and " << j;
    }
}

}  // namespace
