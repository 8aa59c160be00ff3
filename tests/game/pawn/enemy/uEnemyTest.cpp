// The enemy base: the frame by mode byte, the stop and hide rules, the target
// drop, attack sets and ids, the hit pass, the flock report, render flags,
// the property list and the co-op hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderEnemy.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/camera/sNoxCamera.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

// Counts the hooks and the action steps (every step ends in afterAction).
class uEnemyFrameProbe : public uEnemy {
  // The type record declared here is what lets the fixture create the probe through sEnemy by its
  // DTI. It needs the matching ZE_DTI_DEFINE below, which stands outside the unnamed namespace.
  ZE_DTI_DECLARE(uEnemyFrameProbe)
public:
  void onModeInit() override { ++mModeInits; }
  void onMainStep() override { ++mMainSteps; }
  // The base version still has to run after the count, so the probe observes the action step
  // without replacing its ending.
  void afterAction() override {
    ++mActionSteps;
    uEnemy::afterAction();
  }
  s32 mModeInits = 0, mMainSteps = 0, mActionSteps = 0;
};

}  // namespace

ZE_DTI_DEFINE(uEnemyFrameProbe, uEnemy, 0, 0x03007e00)

namespace {

// Sets up a small game with one active probe enemy that sEnemy created. The members are built
// before the constructor body runs, so the managers that the body asks for exist by then. Tests
// use mEnemy as a borrowed pointer and don't delete it.
struct EnemyBase : ::testing::Test {
  EnemyBase() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // Equal member and host indices make this machine the host, which the owner change test relies
    // on.
    sys().mMemberIndex = 0;
    sys().mHostIndex = 0;
    sFps::get()->mDeltaSec = 0.0f;
    // The cast down is valid because the record passed in is the probe's own.
    mEnemy = static_cast<uEnemyFrameProbe*>(sEnemy::get()->create(&uEnemyFrameProbe::DTI, sEnemy::kMoveLine, true, 1));
    // The hit tree is set up for two nodes and filled with two attack nodes; the attack set test
    // switches node 1.
    mEnemy->mHit.setup(mEnemy, 2, true);
    mEnemy->mHit.addNode(cHitTree::Node::kTypeAttack, 0);
    mEnemy->mHit.addNode(cHitTree::Node::kTypeAttack, 0);
    mEnemy->setState(cUnit::kStateActive);
    mEnemy->mLife = mEnemy->mLifeMax = 10;
  }
  // The stop flag is reached through a global accessor, so a test that sets it would otherwise
  // hand a stopped world to a later one. This body runs before the members are destroyed.
  ~EnemyBase() override { state().mStopFlag[cNoxMainState::kStopMix] = 0; }
  static cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  static cNoxMainState& state() { return *cNoxMainState::get(); }

  // Declared ahead of mMain, so the directory is there before the game starts and is removed after
  // the game is gone.
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  uEnemyFrameProbe* mEnemy = nullptr;
};

TEST(EnemyRecord, AbstractWithKindsBelow) {
  // The type record refuses to make a plain uEnemy, though C++ code can construct one directly, as
  // the property and default tests do.
  EXPECT_EQ(uEnemy::DTI.newInstance(), nullptr);
  // uEm31 is the one kind here that derives from another kind, uEm30; the rest hang directly below
  // uEnemy.
  const struct {
    const ZeDTI* record;
    const ZeDTI* parent;
    u32 kind;
  } kinds[] = {{&uEm30::DTI, &uEnemy::DTI, 0x03003000}, {&uEm31::DTI, &uEm30::DTI, 0x03003100},
               {&uEm32::DTI, &uEnemy::DTI, 0x03003200}, {&uEm34::DTI, &uEnemy::DTI, 0x03003400},
               {&uEm43::DTI, &uEnemy::DTI, 0x03004300}, {&uEm44::DTI, &uEnemy::DTI, 0x03004400}};
  for (const auto& k : kinds) {
    EXPECT_EQ(k.record->getParent(), k.parent) << k.record->getName();
    EXPECT_EQ(k.record->getId(), k.kind);
  }
}

// The rows are consecutive frames of the same enemy and the counts are running totals. Frames one
// and two only advance the sub mode, the third takes the first action step, and the main step hook
// first runs in the fourth.
TEST_F(EnemyBase, FirstActionStepInTheThirdActiveFrame) {
  const struct {
    u8 mode, sub;
    s32 actionSteps, mainSteps;
  } frames[] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 2, 2, 1}};
  for (const auto& f : frames) {
    mEnemy->move();
    EXPECT_EQ(mEnemy->getMode(), f.mode);
    EXPECT_EQ(mEnemy->getSubMode(), f.sub);
    EXPECT_EQ(mEnemy->mActionSteps, f.actionSteps);
    EXPECT_EQ(mEnemy->mMainSteps, f.mainSteps);
  }
  EXPECT_EQ(mEnemy->mModeInits, 1);
  EXPECT_TRUE(mEnemy->isActing());
  // The total stays at the 2 reached in the frames above, so the move in mode 9 added no action
  // step.
  mEnemy->setMode(9);
  mEnemy->move();
  EXPECT_EQ(mEnemy->mActionSteps, 2) << "a mode above 3 does nothing";
}

// The water and ground tests read where the last move left the enemy; left
// unwritten it stayed at the origin.
TEST_F(EnemyBase, EachMoveKeepsWhereTheLastMoveLeftTheEnemy) {
  mEnemy->mPos = {120, 40, -30};
  mEnemy->move();
  EXPECT_EQ(mEnemy->mPrevPos.x, 120.0f);
  EXPECT_EQ(mEnemy->mPrevPos.y, 40.0f);
  // Only y changes before the second move, so the check shows both that the new height is taken
  // over and that z is kept.
  mEnemy->mPos.y = 10;
  mEnemy->move();
  EXPECT_EQ(mEnemy->mPrevPos.y, 10.0f);
  EXPECT_EQ(mEnemy->mPrevPos.z, -30.0f);
}

// On stage 315 an enemy takes light group 8 at its init.
TEST_F(EnemyBase, InitTakesTheStageLightGroupAndOrdersAreTheEnemys) {
  ASSERT_NE(sLightLinker::get(), nullptr);
  sInfoMan* info = sInfoMan::get();
  ASSERT_NE(info, nullptr);
  // This is a reference into the live game info, so writing it changes the stage for everything
  // that reads it. The old value is saved and put back right after init, ahead of the checks, so a
  // failing one can't leave stage 315 behind.
  s32& stage = info->getLiveGameInfo().mProgress.mStage;
  const s32 was = stage;
  stage = 315;
  // Starting from 3 proves that init wrote the 8.
  mEnemy->mLightGroup = 3;
  mEnemy->init();
  stage = was;
  EXPECT_EQ(mEnemy->mLightGroup, 8u);
  mEnemy->attachFsmOrder();
  ASSERT_NE(mEnemy->mpFsmOrder, nullptr);
  EXPECT_TRUE(mEnemy->mpFsmOrder->isKindOf(&cFSMOrderEnemy::DTI));
  // The link has to work both ways: the enemy holds the order, and the order leads back to the
  // enemy as its owner.
  EXPECT_EQ(cFSMOrder::getOwnerPawn(mEnemy->mpFsmOrder), mEnemy);
}

// Dropping a dead target must not wait for the stop to end, or the enemy would hold on to a killed
// unit. The per-frame resets and the mode init do wait, which the non-zero marks and the hook
// count show.
TEST_F(EnemyBase, DeadTargetDroppedEvenWhenStopped) {
  uPlayer* target = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  mEnemy->mpTarget = target;
  mEnemy->mIsHit = 1;
  mEnemy->mHitReactTimer = 1.0f;
  target->setState(cUnit::kStateKill);
  state().mStopFlag[cNoxMainState::kStopMix] = uEnemy::kStopHold;
  mEnemy->move();
  EXPECT_EQ(mEnemy->mpTarget.get(), nullptr);
  EXPECT_EQ(mEnemy->mIsHit, 1) << "no per-frame reset while stopped";
  EXPECT_EQ(mEnemy->mHitReactTimer, 1.0f);
  EXPECT_EQ(mEnemy->mModeInits, 0);
}

TEST_F(EnemyBase, HideBitHidesOnceAndShowsWhenClear) {
  state().mStopFlag[cNoxMainState::kStopMix] = uEnemy::kStopHide;
  // isStopped does more than answer: this call is what hides the enemy and sets mbHiddenByStop.
  // The hide bit alone doesn't count as a stop, so the result is false.
  EXPECT_FALSE(mEnemy->isStopped());
  EXPECT_FALSE(mEnemy->isDraw());
  EXPECT_EQ(mEnemy->mbHiddenByStop, 1);
  mEnemy->setDrawEnable(true);  // shown by someone else meanwhile: hidden again only while visible
  EXPECT_FALSE(mEnemy->isStopped());
  state().mStopFlag[cNoxMainState::kStopMix] = 0;
  // Drawing is switched off by hand first, so being visible after the next call can only come from
  // the rule showing the enemy again. mbHiddenByStop is what tells it that the hiding was its own.
  mEnemy->setDrawEnable(false);
  mEnemy->isStopped();
  EXPECT_TRUE(mEnemy->isDraw());
  EXPECT_EQ(mEnemy->mbHiddenByStop, 0);
  mEnemy->mExcludeFlag[1] = 0x2;  // exempt from the hide rule
  state().mStopFlag[cNoxMainState::kStopMix] = uEnemy::kStopHide;
  mEnemy->isStopped();
  EXPECT_TRUE(mEnemy->isDraw());
}

// While the enemy is held, isStopped also clears the damage flag of the frame, unless the status
// flag asks to keep it. The two rounds differ in that status alone.
TEST_F(EnemyBase, StoppedEnemyDropsTheFrameDamageUnlessKept) {
  state().mStopFlag[cNoxMainState::kStopMix] = uEnemy::kStopHold;
  for (u32 status : {0u, uEnemy::kStatusKeepDamage}) {
    state().mStatusFlag = status;
    mEnemy->mHit.getDmgInfo()->Flag = true;
    EXPECT_TRUE(mEnemy->isStopped());
    EXPECT_EQ(mEnemy->mHit.getDmgInfo()->Flag, status != 0);
  }
  state().mStatusFlag = 0;
  // The hold bit is still set in the global state here, so the false below comes from the
  // exemption and the enemy's own byte of 0.
  mEnemy->mExcludeFlag[1] = 0x1;  // exempt: keeps its own hold byte
  mEnemy->mbHold = 0;
  EXPECT_FALSE(mEnemy->isStopped());
}

// A set is a list of entries ended by one with -1 in front, and the table carries the number of
// its sets, so both ends of the lookup are bounded.
TEST_F(EnemyBase, AttackSetsCarryTheirLengthAndIds) {
  static const uEnemy::AttackEntry kSet0[] = {{1, 0x12345, 0x4}, {-1, 0, 0}};
  static const uEnemy::AttackEntry* const kLists[] = {kSet0};
  static const uEnemy::AttackSetTable kTable = {1, kLists};
  // The group goes above the low 16 bits and the parameter is cut to them: 0x12345 becomes 0x2345,
  // and group 3 gives 196608 + 9029 = 205637.
  EXPECT_EQ(uEnemy::makeAttackId(3, 0x12345), 3 * 65536 + 0x2345);
  mEnemy->mAtkGroup = 3;
  mEnemy->mpAttackSetTable = &kTable;
  // The table holds one set, so 0 is its single valid index. A negative number, the count itself
  // and a large number must all leave the node off.
  for (s32 n : {-1, 1, 100}) {
    mEnemy->setAttackSet(n, 0, -1);
    EXPECT_FALSE(mEnemy->mHit.getNode(1)->mEntry) << n;
  }
  // The entry's three values end up on node 1: its switch, the id made from mAtkGroup and the
  // parameter, and the mask 0x4.
  mEnemy->setAttackSet(0, 0, 7);
  cHitTree::Node* node = mEnemy->mHit.getNode(1);
  EXPECT_TRUE(node->mEntry);
  EXPECT_EQ(node->getHitParamId(), 3 * 65536 + 0x2345);
  EXPECT_EQ(node->mAttackMask, 0x4u);
  mEnemy->setAttackSet(0, 1, -1);  // no weapon: nothing
  // Attack nodes last for one hit pass, so a set has to be applied again in each frame in which it
  // should hit.
  mEnemy->moveAfter();
  EXPECT_FALSE(node->mEntry) << "the hit pass resolves, then switches attack nodes off";
}

// Reports go to a write buffer that finders can't see until the flock manager's move makes it the
// readable one. The test therefore checks the write count before the move and the elements after
// it.
TEST_F(EnemyBase, FlockReportFailsSilentlyWhenFull) {
  cAIFlockManager* flock = sAI::get()->findModule<cAIFlockManager>();
  ASSERT_NE(flock, nullptr);
  flock->move();  // an empty write buffer
  mEnemy->mPos = ZeVector3(1, 2, 3);
  mEnemy->init();
  mEnemy->moveAfter();
  ASSERT_EQ(flock->getWriteCount(), 1u);
  flock->move();  // the finders' frame
  ASSERT_EQ(flock->getElementNum(), 1u);
  EXPECT_TRUE(flock->getElement(0)->mPos == ZeVector3(1, 2, 3));
  EXPECT_EQ(flock->getElement(0)->mRadius, 300.0f);
  EXPECT_EQ(flock->getElement(0)->mUpperOffset.y, 150.0f);
  EXPECT_EQ(flock->getElement(0)->mWeight, 10);
  while (flock->getWriteCount() < flock->getCapacity()) mEnemy->moveAfter();
  // One report more than the buffer holds is dropped: the count stays at the capacity.
  mEnemy->moveAfter();
  EXPECT_EQ(flock->getWriteCount(), flock->getCapacity());
}

TEST_F(EnemyBase, DrawPassesByViewCount) {
  mEnemy->initRenderFlags();
  const u32 split = mEnemy->getTransMode();
  EXPECT_EQ(split, 13u);
  EXPECT_EQ(mEnemy->mLightGroup, 0x8008u);
  EXPECT_EQ(mEnemy->mShadowCastGroup, 3u);
  EXPECT_TRUE(mEnemy->mbCubeMapInterp);
}

TEST_F(EnemyBase, ForcedLevelPerView) {
  mEnemy->mViewLod[1] = uEnemy::kLodFar;
  mEnemy->applyForcedLod(1);
  EXPECT_EQ(mEnemy->mRenderInfo.mLOD, 4);
  // Back to -1, the value for no forced level, so the loop can tell an untouched level from one
  // that was written.
  mEnemy->mRenderInfo.mLOD = -1;
  // View 0 has no forced level, and 4 and -1 name no view of the array; all of them must leave the
  // level alone.
  for (s32 view : {0, 4, -1}) {
    mEnemy->applyForcedLod(view);
    EXPECT_EQ(mEnemy->mRenderInfo.mLOD, -1) << view;
  }
}

// Destroying the enemy has to cut the links in both directions, since the intel and the map both
// outlive the call and would keep pointing at it.
TEST_F(EnemyBase, DestroyReleasesIntelWeaponAndTrackers) {
  auto* intel = new uEmIntel;
  // The unit manager takes the intel into its line, so the test doesn't delete it. Destroying the
  // enemy puts the intel into the kill state, which is why it can still be read below.
  sUnit::get()->addUnit(sEnemy::kMoveLine, intel);
  mEnemy->setIntel(intel);
  EXPECT_TRUE(intel->mFlags & uEmIntel::kFlagOwned);
  uIdMap00 map;
  map.setPlayer(2);
  map.setTrackedUnit(mEnemy, 0);
  EXPECT_EQ(mEnemy->mIsTracked, 1);
  mEnemy->destroy();
  EXPECT_EQ(mEnemy->getIntel(), nullptr);
  EXPECT_EQ(intel->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(intel->mFlags & uEmIntel::kFlagOwned);
  EXPECT_EQ(map.getTracked(0), nullptr);
}

TEST(EnemyProperties, ListSnapshot) {
  uEnemy e;
  ZePropertyList base;
  // The qualified call runs the character's version without virtual dispatch. Its count marks
  // where the enemy's own entries begin, which requires the enemy to register the character's list
  // first.
  e.uCharacter::registerProperties(&base);
  ZePropertyList list;
  e.registerProperties(&list);
  // Strings make the comparison go by text; the raw name pointers would be compared by address.
  std::vector<std::string> names;
  for (u32 i = base.count(); i < list.count(); ++i) names.push_back(list.getAt(i)->mpName);
  std::vector<std::string> expected = {"EnemyMember", "Weapon", "mWepId", "mWepNum", "", "mMotFrameOld", "mIsFly",
                                       "mDestDir", "mDestPos", "mDestPlane", "mHate", "Damage", "mIsSetDie",
                                       "mIsHitMuteki", "mShrinkDmg", "mShrinkDecTimer", "mShrinkDecRate",
                                       "mEmMutekiTimer", "", "Parts Break"};
  // Each of the 32 parts adds five names, so the enemy's own list has 20 + 160 + 9 = 189 entries.
  // Names and order are both fixed by the comparison.
  for (int i = 0; i < 32; ++i)
    for (const char* n : {"Parts Life", "isBreak", "Life", "Life Max", ""}) expected.push_back(n);
  for (const char* n : {"Break Region Req", "mBreakRegionReq", "", "Break Region Bit", "mBreakRegionBit", "", "",
                        "mHavok", ""})
    expected.push_back(n);
  EXPECT_EQ(names, expected);
}

TEST(EnemyDefaults, ConstructionValues) {
  uEnemy e;
  EXPECT_EQ(e.mWepId, 0x70100u);
  EXPECT_EQ(e.mAtkGroup, 1);
  EXPECT_EQ(e.mIsCtrlHere, 1);
  EXPECT_EQ(e.mPartnerMayKill, 1);
  EXPECT_EQ(e.mSearchValue[3], 256);
  EXPECT_TRUE(e.mHitVec == ZeVector3(0, 0, 1));
  // This is the probe bottom of a walking enemy: starting 20 up and lowered by 10, it reaches 10 -
  // 15 = -5, below a floor at 0.
  EXPECT_EQ(e.getScrAdjParam(0)[2], -15.0f);
  EXPECT_EQ(e.getScrAdjParam(1)[2], 0.0f);
  // Keeping 0.9 of the gap per step is the same as closing the tenth that the easing test expects.
  EXPECT_EQ(e.mBlendMixRate, 0.9f);
  // The character's own switch, read through the character: the enemy base
  // clears it rather than keeping a second one of its own.
  EXPECT_EQ(static_cast<uCharacter&>(e).mbActionSync, 0);
}

// ---- Co-op hand-over

struct EnemyHandOver : EnemyBase {
  // Adds a second member on top of the base fixture: member 0 plays here and is the host, member 1
  // plays over the network. Messages go to a log instead of a real connection.
  EnemyHandOver() {
    sNoxNetwork::get()->openSession(0, 0, &nettest::sentLog());
    u8 record[sNoxNetwork::kMemberRecordBytes] = {1};
    sNoxNetwork::get()->addMember(1, record);
    // One bit for each member, so 0x3 marks members 0 and 1 as active.
    sys().mActiveMask = 0x3;
    sys().mControlKind[0] = cGameSys::kControlLocal;
    sys().mControlKind[1] = cGameSys::kControlNetwork;
    mIntel = uIntel::create<uEmIntel>(mEnemy);
    mEnemy->setIntel(mIntel);
    sEnemy::get()->update();
    // Anything sent during the set-up is forgotten last, so the tests count from 0.
    nettest::sentLog().forget();
  }
  uEmIntel* mIntel = nullptr;
};

TEST_F(EnemyHandOver, SendsAndMovesOwnershipOnlyWhenTheMessageGoes) {
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  ASSERT_NE(entry, nullptr);
  // Without a player target the message cannot go: nothing changes.
  mEnemy->handOverToMember(-1, 1);
  // The owner is a member index; 0 is this machine.
  EXPECT_EQ(entry->mOwner, 0);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeHere));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  // A player without a member: nothing.
  mIntel->mpTargetPawn = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  // Member 3 was not added to the session, so this call is refused although there is a target now.
  mEnemy->handOverToMember(-1, 3);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  mEnemy->handOverToMember(-1, 1);
  // Ownership, the intel's mode and the single message change together. If the owner moved without
  // the message, neither machine would run the enemy.
  EXPECT_EQ(entry->mOwner, 1);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeElsewhere));
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  const nettest::SentRecord* sent = nettest::sentLog().get(0);
  EXPECT_EQ(sent->mChannel, cNetRecord::kChannelEnemy);
  EXPECT_EQ(sent->mType, cNetRecordEnemyHandOver::kType);
}

TEST_F(EnemyHandOver, OwnerChangeGoesBackToTheHost) {
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  // Owned by member 1 while this machine is member 0, so the call must leave the entry as it is.
  entry->mOwner = 1;
  entry->mReserve = 2;
  mEnemy->sendOwnerChange();
  EXPECT_EQ(entry->mOwner, 1) << "only the owner gives an enemy back";
  entry->mOwner = 0;
  mEnemy->sendOwnerChange();
  EXPECT_EQ(entry->mReserve, 0);
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "the host sends no owner change";
  // The reservation was just cleared, so player 1 gets it; player 2 is then refused because it is
  // taken.
  EXPECT_TRUE(mEnemy->tryReserveForPlayer(1));
  EXPECT_FALSE(mEnemy->tryReserveForPlayer(2));
}

}  // namespace
