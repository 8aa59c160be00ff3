// The pawn's order set over a whole main system: its gate and display
// values, the registration of every kind's orders, "Motion" and its event
// action, "Position", "Damage" and "ObjAdj"; on a stage area, "EventAct",
// "Sound" and "Effect".
#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/object/uOmPlCopy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cNoxTree.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundN.h"
#include "tests/game/flow/script/order/PawnOrderTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace pawnordertest {

// A pawn that counts the hooks the order set calls and answers the script
// permission the test gives. Its kind byte is an object's.
class tScriptPawn : public uPawn {
  ZE_DTI_DECLARE(tScriptPawn)
public:
  // Counts first and then forwards to the base, so the pawn really goes back to normal while the
  // test can tell how often it was asked.
  void requestNormal() override {
    ++mNormal;
    uPawn::requestNormal();
  }
  // Only counts; the base version is not called.
  void onScriptStop() override { ++mStops; }
  bool isScriptAllowed() override { return mbAllowed; }
  int mNormal = 0;
  int mStops = 0;
  bool mbAllowed = true;
};
// An attacker of the enemy kind.
class tScriptEnemyKind : public uPawn {
  ZE_DTI_DECLARE(tScriptEnemyKind)
};

// A player copy that keeps the motion starts made on it.
class tScriptCopy : public uOmPlCopy {
  ZE_DTI_DECLARE(tScriptCopy)
public:
  // The start is noted before the base runs, so it is kept even when the base refuses the motion.
  // Frame, speed and interpolation are passed on but not kept.
  bool startCopyMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr) override {
    mStarts.push_back({layer, motionNo, attr});
    return uOmPlCopy::startCopyMotion(layer, motionNo, interFrame, frame, speed, attr);
  }
  struct Start {
    u32 mLayer, mCode;
    u16 mAttr;
  };
  std::vector<Start> mStarts;
};

}  // namespace pawnordertest

ZE_DTI_DEFINE(pawnordertest::tScriptPawn, uPawn, 0, 0x06FFF000u)
ZE_DTI_DEFINE(pawnordertest::tScriptEnemyKind, uPawn, 0, 0x03FFF000u)
ZE_DTI_DEFINE(pawnordertest::tScriptCopy, uOmPlCopy, 0, 0x06FFF200u)

// A host area and a stage area that load at once and run nothing, with an act
// table of one stage act and one class that is no act.
class tPawnOrderHost : public cArea {
  ZE_DTI_DECLARE(tPawnOrderHost)
public:
  // Returning true ends the loading at the first call, so one step of the area system is enough to
  // bring the area up.
  bool load() override { return true; }
};
ZE_DTI_DEFINE(tPawnOrderHost, cArea, 0, 0)

class tPawnOrderStageAct : public aStageBase::cStageAct {
  ZE_DTI_DECLARE(tPawnOrderStageAct)
public:
  // Never reports an end, so the act stays the pawn's running action until the pawn's actions are
  // cleared.
  s32 eventMove() override { return kStateRunning; }
};
ZE_DTI_DEFINE(tPawnOrderStageAct, aStageBase::cStageAct, 0, 0)

class tPawnOrderStage : public aStageBase {
  ZE_DTI_DECLARE(tPawnOrderStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  // Ties the stage to the host class above.
  ZeDTI* getHostArea() override { return &tPawnOrderHost::DTI; }
  // The table is static because the caller keeps only a pointer to it. Row 0 carries the argument
  // 7, a value that differs from the 31 the "EventAct" test puts in its record, so the test can
  // tell which one reached the act. Row 1 names an area class, which can't be started as an act.
  const ActRow* getActTable() override {
    static const ActRow kActs[] = {{&tPawnOrderStageAct::DTI, 7}, {&tPawnOrderHost::DTI, 1}};
    return kActs;
  }
  // Must equal the number of rows in the table above, since the order checks its act number
  // against it.
  s32 getActCount() override { return 2; }
};
ZE_DTI_DEFINE(tPawnOrderStage, aStageBase, 0, 0)

namespace pawnordertest {

// Links an active pawn and its order set both ways: the set is built on the pawn, and the pawn
// points back through mpFsmOrder. Motion actions depend on that back pointer to reach the flags.
struct PawnOrderSet : PawnOrderWorld {
  PawnOrderSet() {
    mPawn->setState(cUnit::kStateActive);
    mPawn->mpFsmOrder = mpSet;
  }
  // The order matters. A motion action writes its report flag to the set when it is ended, so the
  // actions go first, while the set is still linked and alive. The link is then cut before the set
  // is deleted, because the pawn itself is destroyed only after this body.
  ~PawnOrderSet() override {
    mPawn->clearActions();
    mPawn->mpFsmOrder = nullptr;
    delete mpSet;
  }
  // Takes the order as a template argument so that a pointer to any member order can be passed
  // without a cast.
  template <class F>
  void runPawn(F order, cAIFSMFuncParam* param) {
    runOn(*mpSet, order, param);
  }
  bool flag(u32 n) const { return mpSet->getFreeFlag(n); }
  // Gives null both when nothing runs and when the running action is of another class, so a test
  // can assert on one pointer.
  cFSMOrderPawn::cMotionAct* runningMotion() {
    cAction* running = mPawn->getRunningAction();
    return running ? running->castTo<cFSMOrderPawn::cMotionAct>() : nullptr;
  }

  // Must stay declared before mpSet: members are initialised in declaration order, and the set's
  // initialiser takes the address of this pawn.
  std::unique_ptr<tScriptPawn> mPawn = std::make_unique<tScriptPawn>();
  cFSMOrderPawn* mpSet = new cFSMOrderPawn(mPawn.get());
};

// ---- The set

TEST_F(PawnOrderSet, MovesOnlyForAnActiveMovingPawnThatNothingHolds) {
  // The first row is the only one that may run. Every other row changes exactly one condition from
  // it, so a failure names the check that broke.
  struct Case {
    const char* what;
    u32 state;
    bool move, hold, allowed, runs;
  };
  const Case cases[] = {
      {"active and free", cUnit::kStateActive, true, false, true, true},
      {"waiting for its init", cUnit::kStateInit, true, false, true, false},
      {"move bit off", cUnit::kStateActive, false, false, true, false},
      {"held by the event stop", cUnit::kStateActive, true, true, true, false},
      {"scripts refused", cUnit::kStateActive, true, false, false, false},
  };
  // The gate is about the pawn, but the frame counter needs a machine to run, so one is started
  // before the cases.
  mpSet->startMachine(mpMachine.get());
  for (const Case& c : cases) {
    mPawn->setState(c.state);
    mPawn->setMove(c.move);
    mPawn->mbHold = c.hold ? 1 : 0;
    mPawn->mbAllowed = c.allowed;
    EXPECT_EQ(mpSet->canRunScript(), c.runs) << c.what;
    // The counter is compared with its value just before the move and not with zero, because it
    // carries over from one case to the next.
    const f32 before = mpSet->mCntFSM;
    mpSet->move();
    EXPECT_EQ(mpSet->mCntFSM > before, c.runs) << c.what;
  }
  // A set built without a pawn must refuse to run instead of reaching through its null pawn.
  cFSMOrderPawn orphan;
  EXPECT_FALSE(orphan.canRunScript());
}

// The life rate is a percentage: 100 of 400 gives 25. A maximum of 0 would mean a division by
// zero, so the rate must then be 0.
TEST_F(PawnOrderSet, DisplayValuesFollowThePawnEveryFrameAndResetClearsThem) {
  mPawn->mPos = ZeVector3(10, 20, 30);
  mPawn->setAngle(ZeVector3(0, 0.5f, 0));
  mPawn->mLifeMax = 400;
  mPawn->mLife = 100;
  mpSet->updateTimers();
  EXPECT_EQ(mpSet->mPos, ZeVector3(10, 20, 30));
  EXPECT_NEAR(mpSet->mAngle.y, 0.5f, 1e-6f);
  EXPECT_EQ(mpSet->mLifeVal, 100);
  EXPECT_FLOAT_EQ(mpSet->mLifeRate, 25.0f);
  mPawn->mLifeMax = 0;
  mpSet->updateTimers();
  EXPECT_EQ(mpSet->mLifeRate, 0.0f) << "no maximum, no rate";
  // Reset clears the displayed copies held by the set; the next updateTimers would fill them from
  // the pawn again.
  mpSet->reset();
  EXPECT_EQ(mpSet->mPos, ZeVector3(0, 0, 0));
  EXPECT_EQ(mpSet->mLifeVal, 0);
  // The page the editing tools show, with the base set's list before it.
  ZePropertyList list;
  mpSet->registerProperties(&list);
  for (const char* name : {"mCntFSM", "mPos.x", "mAngle.z", "mLifeVal", "mLifeRate"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
}

// The pawn is told twice over on a stop: once by the request for normal and once by the script
// stop hook. The "Normal" order makes the request too, which is why the count goes from 1 to 2.
TEST_F(PawnOrderSet, StopDisablesTheSetAndSendsThePawnBackToNormal) {
  mpSet->startMachine(mpMachine.get());
  ASSERT_TRUE(mpSet->getIsEnable());
  mpSet->stop();
  EXPECT_FALSE(mpSet->getIsEnable());
  EXPECT_EQ(mPawn->mNormal, 1);
  EXPECT_EQ(mPawn->mStops, 1);
  // Called directly with a null record, which is valid because "Normal" is registered without a
  // parameter class.
  runPawn(&cFSMOrderPawn::normal, nullptr);
  EXPECT_EQ(mPawn->mNormal, 2);
}

// Scripts find orders by name, so this table fixes the name, the class allowed to run it, the
// record class and which of the two phases exist. Changing any of them in a registration has to be
// matched here.
TEST_F(PawnOrderSet, EveryKindOrderIsRegisteredWithItsOwnerClassAndRecord) {
  struct Row {
    const char* name;
    const ZeDTI* owner;
    const char* param;  // null: none
    bool enter, update;
  };
  const Row rows[] = {
      {"Motion", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamMotion", true, true},
      {"EventAct", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamEventAct", true, false},
      {"Normal", &cFSMOrderPawn::DTI, nullptr, true, false},
      {"Position", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamPosition", true, false},
      {"Sound", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamSound", true, false},
      {"Effect", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamEffect", true, false},
      {"Damage", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamDamage", true, true},
      {"ObjAdj", &cFSMOrderPawn::DTI, "cFSMOrderPawn::FuncParamObjAdj", true, false},
      {"setGoto", &cFSMOrderCharacter::DTI, "cFSMOrderCharacter::FuncParamGoto", true, true},
      {"endGoto", &cFSMOrderCharacter::DTI, nullptr, true, false},
      {"setKeepArea", &cFSMOrderCharacter::DTI, "cFSMOrderCharacter::FuncParamKeepArea", true, false},
      {"endKeepArea", &cFSMOrderCharacter::DTI, "cFSMOrderCharacter::FuncParamKeepArea", true, false},
      {"EmAttr", &cFSMOrderEnemy::DTI, "cFSMOrderEnemy::FuncParamSetEmAttr", true, false},
      {"SetAction_Em10", &cFSMOrderEm10::DTI, "cFSMOrderEm10::FuncParamSetAction_Em10", true, false},
      {"Attr_Em10", &cFSMOrderEm10::DTI, "cFSMOrderEm10::FuncParamAttr_Em10", true, false},
      {"SetAction_Em30", &cFSMOrderEm30::DTI, "cFSMOrderEm30::FuncParamSetAction_Em30", true, false},
      {"Start_Em34", &cFSMOrderEm34::DTI, "cFSMOrderEm34::FuncParamEm34Start", true, false},
      {"SetAction_Em42", &cFSMOrderEm42::DTI, "cFSMOrderEm42::FuncParamSetAction_Em42", true, false},
      {"AreaHitPl", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamAreaHitPl", false, true},
      {"addOrderFSM", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamOrderFSM", true, false},
      {"subOrderFSM", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamOrderFSM", true, false},
      {"Voice", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamVoice", true, false},
      {"WeaponTrans", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamWeaponTrans", true, false},
      {"Muteki", &cFSMOrderPlayer::DTI, "cFSMOrderPlayer::FuncParamMuteki", true, false},
      {"CoopGateSetActionClosed", &cFSMOrderCoopGate::DTI, "cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed",
       true, false},
      {"DeadSet", &cFSMOrderDead::DTI, "cFSMOrderDead::FuncParamDeadSet", true, true},
      {"DoorSet", &cFSMOrderDoor::DTI, "cFSMOrderDoor::FuncParamDoorSet", true, true},
      {"DoorCheck", &cFSMOrderDoor::DTI, "cFSMOrderDoor::FuncParamDoorCheck", false, true},
      {"ElevatorSet", &cFSMOrderElevator::DTI, "cFSMOrderElevator::FuncParamElevatorSet", true, false},
      {"ElevatorCamera", &cFSMOrderElevator::DTI, "cFSMOrderElevator::FuncParamElevatorCamera", true, false},
      {"ItemCheck", &cFSMOrderItem::DTI, "cFSMOrderItem::FuncParamItemCheck", false, true},
  };
  cAIFSMManager* registry = cFSMOrder::getFSMManager();
  ASSERT_NE(registry, nullptr);
  // The total is the base set's orders plus these rows, so an order that is added without a row
  // here, or registered twice as a separate entry, makes the count fail.
  EXPECT_EQ(registry->getActionInfoNum(), cFSMOrder::kOrderNum + std::size(rows));
  for (const Row& row : rows) {
    const cAIFSMManager::ActionInfo* info = registry->findActionInfo(row.name);
    ASSERT_NE(info, nullptr) << row.name;
    // Owner is read from the enter side even for orders that have only an update, such as
    // "DoorCheck", so a registration must fill in the owner when its enter function is null.
    EXPECT_EQ(info->mEnterFunc.mpOwnerClass, row.owner) << row.name;
    EXPECT_EQ(info->mEnterFunc.mpFunction != nullptr, row.enter) << row.name;
    EXPECT_EQ(info->mUpdateFunc.mpFunction != nullptr, row.update) << row.name;
    EXPECT_EQ(info->mpParamClass, row.param ? ZeDTI::findByName(row.param, nullptr) : nullptr) << row.name;
  }
  // The pawn orders run for a pawn's set and never for a plain one.
  cFSMOrder plain;
  const cAIFSMManager::ActionInfo* normal = registry->findActionInfo("Normal");
  // A plain cFSMOrder is no cFSMOrderPawn, so the owner check must turn it away; calling a pawn
  // order on it would read a pawn that such a set does not have.
  EXPECT_FALSE(normal->mEnterFunc.accepts(&plain));
  EXPECT_TRUE(normal->mEnterFunc.accepts(mpSet));
  // Goes through the registered entry instead of the member itself, which shows that the stored
  // function pointer really leads to the "Normal" order.
  normal->mEnterFunc.call(mpSet, &mpSet->mAgent);
  EXPECT_EQ(mPawn->mNormal, 1);
}

// ---- "Motion"

TEST_F(PawnOrderSet, MotionWaitsForAnActivePawnThenPushesOneActionThatReportsTheMotionEnd) {
  // Enter only writes the flag; update does the push. It holds mProgress at 0 while the pawn is
  // not active and sets it to 2 once the action is pushed, so later updates push nothing. From
  // then on the action reports by itself.
  cFSMOrderPawn::FuncParamMotion motion;
  motion.mFlagNo = 2;
  motion.mBankNo = 3;
  motion.mNo = 7;
  mPawn->setState(cUnit::kStateInit);
  // The flag is raised beforehand so that the entry's write of false can be seen.
  mpSet->setFreeFlag(true, 2);
  runPawn(&cFSMOrderPawn::motionEnter, &motion);
  EXPECT_FALSE(flag(2)) << "entry writes the opposite of the report";
  runPawn(&cFSMOrderPawn::motionUpdate, &motion);
  EXPECT_EQ(motion.mProgress, 0);
  EXPECT_FALSE(mPawn->isEventActionOf(&cFSMOrderPawn::cMotionAct::DTI)) << "nothing while the pawn waits";
  mPawn->setState(cUnit::kStateActive);
  runPawn(&cFSMOrderPawn::motionUpdate, &motion);
  EXPECT_EQ(motion.mProgress, 2);
  runPawn(&cFSMOrderPawn::motionUpdate, &motion);  // pushed once only
  // A push only queues the action; the pawn's next action step makes it the running one and starts
  // the motion.
  mPawn->stepAction();
  cFSMOrderPawn::cMotionAct* act = runningMotion();
  ASSERT_NE(act, nullptr);
  // The bank goes in the high byte and the number in the low byte: bank 3, number 7 gives 3 * 256
  // + 7 = 775, or 0x307.
  EXPECT_EQ(mPawn->mMotion[0].mMotionNo, 3 * 256 + 7);
  // The order plays on layer 0 alone, so the blend layers above it must hold no motion number of
  // their own.
  for (u32 layer = 1; layer < mPawn->mBlendNum; ++layer) EXPECT_EQ(mPawn->mMotion[layer].mMotionNo, 0xFFFF) << layer;
  EXPECT_NE(mPawn->mMotionFlag & uPawn::kMotionFlagScripted, 0u);
  // Running: the report follows the end bit of layer 0 every frame.
  mPawn->stepAction();
  EXPECT_FALSE(flag(2));
  // The end bit is set by hand, so the test needs no motion data that plays to its end.
  mPawn->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  mPawn->stepAction();
  EXPECT_TRUE(flag(2));
  mPawn->stepAction();
  EXPECT_TRUE(flag(2)) << "and keeps reporting while it runs";
  EXPECT_EQ(runningMotion(), act) << "it never finishes by itself";
  // With bit 0x80 the end is not a condition.
  auto* copy = act->getParam()->castTo<cFSMOrderPawn::FuncParamMotion>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &motion) << "the action holds its own copy";
  copy->mAttrEx = cFSMOrderPawn::kMotIgnoreEnd;
  // The end bit on layer 0 is still set from above, so the flag dropping to false shows that the
  // report is worked out anew in this step and is not latched.
  mPawn->stepAction();
  EXPECT_FALSE(flag(2));
}

// The action changes shared switches of the pawn, so it must remember their earlier values and
// restore them even when it is cancelled halfway. The state byte is the exception and keeps its
// new value.
TEST_F(PawnOrderSet, MotionSavesThePawnsSwitchesAndPutsThemBackAtItsEnd) {
  ASSERT_TRUE(mPawn->mObjAdj.setup(mPawn.get(), 1));
  ASSERT_NE(mPawn->mObjAdj.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeCapsule),
            nullptr);
  // All three start as the opposite of what the record asks for, so that both the change and the
  // later restore are visible.
  mPawn->mbScrAdjOn = 0;
  mPawn->mbObjAdjSwitch = 0;
  mPawn->mObjAdj.setAllSkip(false);
  cFSMOrderPawn::FuncParamMotion motion;
  motion.mFlagNo = 4;
  motion.mAttrEx = cFSMOrderPawn::kMotScrHitOn | cFSMOrderPawn::kMotObjAdjOn | cFSMOrderPawn::kMotSkipObjAdj |
                   cFSMOrderPawn::kMotStateByte | cFSMOrderPawn::kMotKeepFlag;
  runPawn(&cFSMOrderPawn::motionEnter, &motion);
  runPawn(&cFSMOrderPawn::motionUpdate, &motion);
  mPawn->stepAction();
  ASSERT_NE(runningMotion(), nullptr);
  EXPECT_EQ(mPawn->mbScrAdjOn, 1);
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 1);
  EXPECT_TRUE(mPawn->mObjAdj.mbSleep);
  EXPECT_EQ(mPawn->mStateByte, 1);
  EXPECT_EQ(mPawn->mMotionFlag & uPawn::kMotionFlagScripted, 0u) << "0x200 leaves the flag word alone";
  // Clearing the actions ends the running motion action, and that end does two things: it puts the
  // saved switches back and writes the report flag that the enter had set to false.
  mPawn->clearActions();  // the pawn cancels it
  EXPECT_EQ(mPawn->mbScrAdjOn, 0);
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 0);
  EXPECT_FALSE(mPawn->mObjAdj.mbSleep);
  EXPECT_EQ(mPawn->mStateByte, 1) << "the state byte is not undone";
  EXPECT_TRUE(flag(4)) << "the end reports";
}

// A motion list of `count` ten-frame motions under `path`.
rMotionList* motionListOf(u32 count, const char* path) {
  std::vector<std::optional<motionWriter::Motion>> motions(count);
  for (auto& m : motions) {
    m.emplace();
    m->frameNum = 10;
  }
  auto* list = new rMotionList;
  if (!loadBytes(*list, motionWriter::buildLmt(motions))) {
    list->release();
    return nullptr;
  }
  list->setPath(path);
  return list;
}

// Bank 5 is played from slot 5 only if that slot holds a list other than the first player's and
// the list has the number. Otherwise the same number is tried in list 2, and if that lacks it too,
// number 0 of list 2 plays. With three motions per list, numbers 0 to 2 exist: 5/1 on its own list
// gives 0x501, 5/2 on the first player's list gives 0x202, and 5/9 ends at 0x200.
TEST_F(PawnOrderSet, WeaponBankMotionsFallBackToListTwoWithoutTheirOwnList) {
  rMotionList* two = motionListOf(3, "pawn\\om\\test\\two");
  // Written in capitals on purpose: the path comparison must ignore case, or the first player's
  // list would be taken for the pawn's own.
  rMotionList* firstPlayers = motionListOf(3, "PAWN\\PL\\PL00\\MOTION\\PL00WP0A");
  rMotionList* own = motionListOf(3, "pawn\\om\\test\\weapons");
  ASSERT_TRUE(two && firstPlayers && own);
  struct Case {
    // What the case shows, printed when it fails.
    const char* mName;
    rMotionList* mList5;
    u32 mBank, mNo, mPlayed;
  } cases[] = {
      {"no list in slot 5", nullptr, 5, 1, 0x201},
      {"the first player's weapon list, any case", firstPlayers, 5, 2, 0x202},
      {"its own weapon list", own, 5, 1, 0x501},
      {"a number list 2 lacks", nullptr, 5, 7, 0x200},
      {"a number its own list lacks", own, 5, 9, 0x200},
      {"another bank is played as given", nullptr, 4, 9, 0x409},
  };
  mPawn->setMotionList(two, 2);
  for (const Case& c : cases) {
    // Set anew for each case, since the choice of list is made when the motion starts.
    mPawn->setMotionList(c.mList5, 5);
    cFSMOrderPawn::FuncParamMotion motion;
    motion.mBankNo = c.mBank;
    motion.mNo = c.mNo;
    runPawn(&cFSMOrderPawn::motionEnter, &motion);
    runPawn(&cFSMOrderPawn::motionUpdate, &motion);
    mPawn->stepAction();
    EXPECT_EQ(mPawn->mMotion[0].mMotionNo, c.mPlayed) << c.mName;
    // Ends the motion action before the next case, so that the next check sees the new record's
    // motion and not one left over.
    mPawn->clearActions();
  }
  // The pawn outlives the test's references, so its slots are emptied before the lists are
  // released.
  mPawn->setMotionList(nullptr, 2);
  mPawn->setMotionList(nullptr, 5);
  mPawn->setMotionList(nullptr, 15);
  for (rMotionList* list : {two, firstPlayers, own}) list->release();
}

// A player copy gets its motion through startCopyMotion, with a code looked up from the bank and
// number, and not with the plain bank and number word. Bank 5, number 22 would be 0x516 as a plain
// word but starts 0x573. A bank that has no code makes no copy start at all.
TEST_F(PawnOrderSet, APlayerCopyStartsItsCharactersCodeAndHoldsWeaponMotionsInModeOne) {
  // With 32 motions, number 22 exists in slot 5, so the fallback to list 2 does not come into
  // play.
  rMotionList* own = motionListOf(32, "pawn\\om\\test\\weapons");
  ASSERT_NE(own, nullptr);
  struct Case {
    const char* mName;
    u8 mMode;
    u32 mBank, mNo, mWord;
    bool mbStarts;
    u32 mCode;
    // The record's attribute 4 is passed through; in mode 1 a weapon bank motion adds 0x100 to it,
    // giving 0x104. In mode 0, or with bank 3, it stays 4.
    u16 mCopyAttr;
    u16 mLayerAttrHeld;  // 0x100 on the action's own layer-0 motion
  } cases[] = {
      {"mode 1, weapon bank", 1, 5, 22, 0, true, 0x573, 0x104, 0x100},
      {"mode 0, weapon bank", 0, 5, 22, 0, true, 0x573, 0x4, 0},
      {"mode 1, bank 3, mapped with the held item", 1, 3, 1, 529, true, 0x571, 0x4, 0},
      {"a bank without a code", 1, 4, 5, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    tScriptCopy copy;
    copy.setState(cUnit::kStateActive);
    copy.setMotionList(own, 5);
    cFSMOrderPawn* set = new cFSMOrderPawn(&copy);
    // The motion action finds its order set through this pointer, and without it would finish at
    // once.
    copy.mpFsmOrder = set;
    copy.mMode = c.mMode;
    copy.mCharacterWord = c.mWord;
    cFSMOrderPawn::FuncParamMotion motion;
    motion.mBankNo = c.mBank;
    motion.mNo = c.mNo;
    motion.mAttr = 4;
    // The enter is skipped: it only writes the flag, and the first update on an active pawn is
    // what pushes the action.
    runOn(*set, &cFSMOrderPawn::motionUpdate, &motion);
    copy.stepAction();
    ASSERT_EQ(copy.mStarts.size(), c.mbStarts ? 1u : 0u) << c.mName;
    if (c.mbStarts) {
      EXPECT_EQ(copy.mStarts[0].mLayer, 0u) << c.mName;
      EXPECT_EQ(copy.mStarts[0].mCode, c.mCode) << c.mName;
      EXPECT_EQ(copy.mStarts[0].mAttr, c.mCopyAttr) << c.mName;
    }
    EXPECT_EQ(copy.mMotion[0].mAttr & 0x100, c.mLayerAttrHeld) << c.mName;
    // Same order as in the fixture: end the action while the set is linked, cut the link, empty
    // the slots and only then delete the set.
    copy.clearActions();
    copy.mpFsmOrder = nullptr;
    copy.setMotionList(nullptr, 5);
    copy.setMotionList(nullptr, 15);
    delete set;
  }
  own->release();
}

// The action keeps no set of its own to fall back on. It looks the set up through the pawn while
// it runs, and must end by itself when the pawn has none, since it could no longer write its
// report.
TEST_F(PawnOrderSet, AMotionActionWhoseOrderSetIsGoneFinishes) {
  cFSMOrderPawn::FuncParamMotion motion;
  runPawn(&cFSMOrderPawn::motionUpdate, &motion);
  mPawn->stepAction();
  cFSMOrderPawn::cMotionAct* act = runningMotion();
  ASSERT_NE(act, nullptr);
  mPawn->mpFsmOrder = nullptr;
  mPawn->stepAction();
  EXPECT_EQ(act->mState, cEventAct::kStateFinished);
  // Links the set again so that the fixture's teardown clears the actions with the set in place.
  mPawn->mpFsmOrder = mpSet;
}

// For a player the update does not move on to progress 2. It stays at 1 and on each call checks
// whether the event action is still a motion action, pushing a new one only if it is not. Other
// pawns get a single push.
TEST_F(PawnOrderSet, APlayerGetsANewMotionActionWheneverItsOwnWasReplaced) {
  uPlayer* one = makePlayer(0);
  ASSERT_NE(one, nullptr);
  cFSMOrderPawn* set = new cFSMOrderPawn(one);
  one->mpFsmOrder = set;
  cFSMOrderPawn::FuncParamMotion motion;
  runOn(*set, &cFSMOrderPawn::motionUpdate, &motion);
  EXPECT_EQ(motion.mProgress, 1) << "a player's progress stays at pushing";
  one->stepAction();
  ASSERT_TRUE(one->isEventActionOf(&cFSMOrderPawn::cMotionAct::DTI));
  // Kept to compare identity: a second push would give a running action of the same class but at
  // another address.
  const cAction* first = one->getRunningAction();
  runOn(*set, &cFSMOrderPawn::motionUpdate, &motion);
  one->stepAction();
  EXPECT_EQ(one->getRunningAction(), first) << "no second push while it runs";
  // Replaces the motion action with one of a different class, which is the condition the next
  // update must notice.
  one->setEventAction(new cFSMAct, nullptr);  // something else takes over
  one->stepAction();
  runOn(*set, &cFSMOrderPawn::motionUpdate, &motion);
  one->stepAction();
  EXPECT_TRUE(one->isEventActionOf(&cFSMOrderPawn::cMotionAct::DTI));
  one->clearActions();
  one->mpFsmOrder = nullptr;
  delete set;
}

// ---- "Position"

TEST_F(PawnOrderSet, PositionPlacesAndTurnsThePawnAndDropsAPlaceOutOfRange) {
  tScriptPawn parent;
  mPawn->setParent(&parent, 2);
  cFSMOrderPawn::FuncParamPosition place;
  place.setPos(ZeVector3(100, 0, -50));
  place.setAngle(ZeVector3(0, 1.0f, 0));
  runPawn(&cFSMOrderPawn::position, &place);
  EXPECT_EQ(mPawn->getParent(), nullptr);
  EXPECT_EQ(mPawn->mParentNo, -1);
  EXPECT_EQ(mPawn->mPos, ZeVector3(100, 0, -50));
  EXPECT_NEAR(mPawn->getAngleY(), 1.0f, 1e-5f);
  // Exactly at the limit, which shows that the limit itself already counts as out of range.
  place.setPos(ZeVector3(1e8f, 0, 0));
  place.setAngle(ZeVector3(0, 2.0f, 0));
  runPawn(&cFSMOrderPawn::position, &place);
  EXPECT_EQ(mPawn->mPos, ZeVector3(100, 0, -50)) << "at 1e8 the place is dropped";
  EXPECT_NEAR(mPawn->getAngleY(), 2.0f, 1e-5f) << "the angle still turns";
  // The start position is for the players of slots 0-3 only.
  place.mSetType = 1;
  runPawn(&cFSMOrderPawn::position, &place);
  EXPECT_EQ(mPawn->mPos, ZeVector3(100, 0, -50));
}

// The record's own position and angle are not used for type 1. The first slot gets the start
// record as it is, and the second gets the partner place and yaw worked out from that same record.
TEST_F(PawnOrderSet, PositionTypeOnePutsEachPlayerOnItsSlotsStartPosition) {
  uPlayer* first = makePlayer(0);
  uPlayer* second = makePlayer(1);
  ASSERT_TRUE(first && second);
  // No start-position file: the table's default record, the partner at its
  // offset (100, 0, 100) from the position.
  const cStartPosTable::Record& start = cStartPosTable::get()->getDefault();
  cFSMOrderPawn::FuncParamPosition place;
  place.mSetType = 1;
  for (uPlayer* player : {first, second}) {
    // Both players are moved and turned away first, so that an order that did nothing could not
    // pass.
    player->mPos = ZeVector3(-500, 0, -500);
    player->setAngle(ZeVector3(0, 2.0f, 0));
    // The set can live on the stack and stay unlinked, because "Position" acts at once and leaves
    // no action behind that would look for it later.
    cFSMOrderPawn set(player);
    runOn(set, &cFSMOrderPawn::position, &place);
  }
  EXPECT_EQ(first->mPos, ZeVector3(start.mPos.x, start.mPos.y, start.mPos.z));
  EXPECT_EQ(second->mPos, start.partnerPos());
  EXPECT_NEAR(first->getAngleY(), start.mAngle.y, 1e-5f);
  EXPECT_NEAR(second->getAngleY(), start.partnerYaw(), 1e-5f);
}

// ---- "Damage"

TEST_F(PawnOrderSet, DamageReportsTheAttackersItsKindAsksFor) {
  uPlayer* first = makePlayer(0);
  uPlayer* second = makePlayer(1);
  ASSERT_TRUE(first && second);
  tScriptEnemyKind enemy;
  enemy.setState(cUnit::kStateActive);
  ASSERT_TRUE(mPawn->mHit.setup(mPawn.get(), 1, true));
  struct Case {
    u8 actType;
    u32 attacker;  // mAttacker
    cUnit* hitBy;
    bool reports;
  };
  const Case cases[] = {
      {0, 3, first, true},       {0, 3, second, true},       {0, 1, second, false},  {0, 3, &enemy, false},
      {0, 0x10, &enemy, true},   {0, 0x10000000, &enemy, true},
      {5, 3, first, true},       {5, 3, second, false},      {6, 3, second, true},   {6, 3, first, false},
      {5, 0x10, &enemy, true},   {5, 0x10, first, false},    {9, 3, first, false},
      {1, 3, first, true},       {1, 2, first, false},       {3, 3, first, true},    {3, 3, second, false},
      {4, 3, second, true},
  };
  for (const Case& c : cases) {
    const u8 actType = c.actType;
    const u32 attacker = c.attacker;
    // The same unit is entered as attacker in the damage info and as the only hitter, so both
    // sources agree whichever one a type reads.
    mPawn->mHit.getDmgInfo()->setAttacker(c.hitBy);
    mPawn->mHitterNum = 1;
    mPawn->mHitter[0] = c.hitBy;
    cFSMOrderPawn::FuncParamDamage damage;
    damage.mFlagNo = 6;
    damage.mActType = actType;
    damage.mAttacker = attacker;
    // Lowers the flag again, so a report from the row before can't be mistaken for one from this
    // row.
    runPawn(&cFSMOrderPawn::damageEnter, &damage);
    EXPECT_FALSE(flag(6));
    runPawn(&cFSMOrderPawn::damageUpdate, &damage);
    EXPECT_EQ(flag(6), c.reports) << "type " << int(actType) << " mask " << attacker;
  }
  // Without a recorded attacker nothing reports, and the update never writes
  // the opposite.
  mpSet->setFreeFlag(true, 6);
  mPawn->mHit.getDmgInfo()->setAttacker(nullptr);
  cFSMOrderPawn::FuncParamDamage damage;
  damage.mFlagNo = 6;
  runPawn(&cFSMOrderPawn::damageUpdate, &damage);
  EXPECT_TRUE(flag(6));
}

// ---- "ObjAdj"

TEST_F(PawnOrderSet, ObjAdjRestoresWhatItsFirstChangeSaved) {
  cFSMOrderPawn::FuncParamObjAdj adj;
  adj.mType = 0;
  runPawn(&cFSMOrderPawn::objAdj, &adj);
  // Nothing may be saved here, or the first real change later would find old values and not save
  // its own.
  EXPECT_EQ(adj.mSavedSkip, cFSMOrderPawn::kNotSaved) << "no push-out node: nothing";
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 0);
  ASSERT_TRUE(mPawn->mObjAdj.setup(mPawn.get(), 1));
  ASSERT_NE(mPawn->mObjAdj.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeCapsule),
            nullptr);
  // Set after the node is added, so that the first change saves known values.
  mPawn->mbObjAdjSwitch = 0;
  mPawn->mObjAdj.setAllSkip(false);
  runPawn(&cFSMOrderPawn::objAdj, &adj);
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 1);
  adj.mType = 3;
  runPawn(&cFSMOrderPawn::objAdj, &adj);  // a second change keeps the first saved values
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 0);
  EXPECT_TRUE(mPawn->mObjAdj.mbSleep);
  adj.mType = 4;
  runPawn(&cFSMOrderPawn::objAdj, &adj);
  // Had the second change saved again, the switch would come back as 1, the value type 0 had set.
  EXPECT_EQ(mPawn->mbObjAdjSwitch, 0);
  EXPECT_FALSE(mPawn->mObjAdj.mbSleep);
  adj.mType = 2;
  runPawn(&cFSMOrderPawn::objAdj, &adj);
  EXPECT_FALSE(mPawn->mObjAdj.mbSleep);
}

// ---- "EventAct", "Sound" and "Effect", which need the stage area

struct PawnOrderSetOnStage : PawnOrderSet {
  PawnOrderSetOnStage() {
    // The area is asked for by class name and only comes up in the following move.
    sNoxArea::get()->requestArea("tPawnOrderStage");
    sNoxArea::get()->move();
    mpStage = sNoxArea::get()->getStageArea();
  }
  // Runs before the base fixture's destructor, which would clear the actions too late, after
  // endAll has already ended the stage.
  ~PawnOrderSetOnStage() override {
    mPawn->clearActions();  // before the stage its act points at
    sNoxArea::get()->endAll();
  }
  aStageBase* mpStage = nullptr;
};

// The order looks up the act class by number in the stage's table, builds the act and hands it the
// stage, the pawn as partner, the argument and a copy of the record. The copy lets the act outlive
// the caller's record.
TEST_F(PawnOrderSetOnStage, EventActPushesTheStagesActWithTheRecordsArgumentAndACopyOfIt) {
  ASSERT_NE(mpStage, nullptr);
  cFSMOrderPawn::FuncParamEventAct record;
  record.mFlagNo = 4;
  record.mEvActNo = 0;
  record.mEvActParam = 31;
  mpSet->setFreeFlag(true, 4);
  runPawn(&cFSMOrderPawn::eventActEnter, &record);
  EXPECT_FALSE(flag(4)) << "the enter writes the opposite of mFlagBool";
  mPawn->stepAction();
  ASSERT_TRUE(mPawn->isEventActionOf(&tPawnOrderStageAct::DTI));
  auto* act = mPawn->getRunningAction()->castTo<tPawnOrderStageAct>();
  ASSERT_NE(act, nullptr);
  EXPECT_EQ(act->mpStage, mpStage);
  EXPECT_EQ(act->mArg, 31) << "the record's argument, not the table's";
  EXPECT_EQ(act->getPartner(), mPawn.get());
  auto* copy = act->getParam() ? act->getParam()->castTo<cFSMOrderPawn::FuncParamEventAct>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &record);
  EXPECT_EQ(copy->mEvActParam, 31u);
  EXPECT_EQ(copy->mFlagNo, 4u);
  // Empties the pawn so that a null running action below can only mean that nothing was pushed.
  mPawn->clearActions();

  // Numbers past the table, and a row whose class is no act, push nothing;
  // the flag is still cleared.
  for (u32 no : {1u, 2u, 0xFFFFFFFFu}) {
    mpSet->setFreeFlag(true, 4);
    record.mEvActNo = no;
    runPawn(&cFSMOrderPawn::eventActEnter, &record);
    mPawn->stepAction();
    EXPECT_FALSE(flag(4)) << no;
    EXPECT_EQ(mPawn->getRunningAction(), nullptr) << no;
  }
}

TEST_F(PawnOrderSet, EventActWithoutAStageAreaPushesNothing) {
  // Guards the premise: a stage area left over from another test would make the check below
  // meaningless.
  ASSERT_EQ(sNoxArea::get()->getStageArea(), nullptr);
  cFSMOrderPawn::FuncParamEventAct record;
  runPawn(&cFSMOrderPawn::eventActEnter, &record);
  mPawn->stepAction();
  EXPECT_EQ(mPawn->getRunningAction(), nullptr);
}

// Start and stop have to name the same request number and the same owner, or the stop would not
// match the sound. The owner is the class information of cFSMOrder, shared by the order sets, and
// not the pawn or the set.
TEST_F(PawnOrderSetOnStage, SoundPlaysOnThePawnsJointAndStopsByTheSharedOwner) {
  ASSERT_NE(mpStage, nullptr);
  sNoxSound* sound = sNoxSound::get();
  sSoundN* engine = sSoundN::get();
  ASSERT_TRUE(sound && engine);
  auto* table = new rSoundRequest;
  rSoundRequest::Request entry;
  entry.mReqNo = 9;
  table->mRequests.push_back(entry);
  cFSMOrderPawn::FuncParamSound record;
  record.setRes(table);
  record.mSoundType = 2;  // the record's own table
  record.mPosType = 2;    // on the joint of the order set's pawn
  record.mId = 9;
  record.mJointNo = 3;
  // The sound systems are shared objects whose counters may already have moved, so the checks
  // compare with these earlier values.
  const u32 plays = sound->mSeRequestNum;
  const u32 queued = engine->getSeQueueCount();
  runPawn(&cFSMOrderPawn::sound, &record);
  ASSERT_EQ(sound->mSeRequestNum, plays + 1);
  EXPECT_EQ(sound->mLastSe.mRequest, 9);
  EXPECT_EQ(sound->mLastSe.mJoint, 3);
  EXPECT_EQ(sound->mLastSe.mpResource, table);
  EXPECT_EQ(sound->mLastSe.mpOwner, &cFSMOrder::DTI);
  ASSERT_GT(engine->getSeQueueCount(), queued);
  // The newest command is the last in the queue, so this is the start that the order just made.
  const sSoundN::Command& start = engine->getSeCommand(engine->getSeQueueCount() - 1);
  EXPECT_EQ(start.mRequestNo, 9);
  EXPECT_EQ(start.mParam.mUnit.get(), mPawn.get()) << "the pawn stands in for the record's target";
  EXPECT_EQ(start.mParam.mJoint, 3);

  const u32 stops = sound->mSeStopNum;
  // Turns the same record into a stop; its number and table stay as they were.
  record.mActType = 1;
  runPawn(&cFSMOrderPawn::sound, &record);
  ASSERT_EQ(sound->mSeStopNum, stops + 1);
  EXPECT_EQ(sound->mLastSeStop.mRequest, 9);
  EXPECT_EQ(sound->mLastSeStop.mpOwner, &cFSMOrder::DTI);
  EXPECT_EQ(sound->mLastSeStop.mMode, 3u);
  EXPECT_EQ(sound->mSeRequestNum, plays + 1);
  // The record lets go of the table before the test gives up its own reference.
  record.setRes(nullptr);
  table->release();
}

// An effect is found again only by its key, so start and kill must build the same key from the
// record. The id is cut to its low byte: 0x112 gives 0x12, which is the id in the key the lists
// are made for.
TEST_F(PawnOrderSetOnStage, EffectStartsOnThePawnOrAtItsPlaceAndItsKillFindsItByKey) {
  ASSERT_NE(mpStage, nullptr);
  effecttest::KeyLists lists;
  const sNoxEffect::EffectKey key = effecttest::keyOf(0, 0, 0x12, 3);
  lists.add(key);
  cFSMOrderPawn::FuncParamEffect record;
  record.mGroup = 0;  // an effect list id
  record.mId = 0x112;  // its low byte only
  record.mType = 3;
  record.mPosType = 1;  // on the order set's pawn
  record.mJointNo = 2;
  runPawn(&cFSMOrderPawn::effect, &record);
  std::vector<uNoxEffect*> on = effecttest::listedOf(key);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0]->getParent(), mPawn.get()) << "the pawn stands in for the record's target";
  EXPECT_EQ(on[0]->getJoint(), 2);

  record.mPosType = 0;  // at the record's place
  record.setPos(ZeVector3(10, 20, 30));
  runPawn(&cFSMOrderPawn::effect, &record);
  std::vector<uNoxEffect*> both = effecttest::listedOf(key);
  ASSERT_EQ(both.size(), 2u);
  // The order of the listed effects is not assumed: the new one is whichever is not the effect
  // seen before.
  uNoxEffect* placed = both[0] == on[0] ? both[1] : both[0];
  EXPECT_EQ(placed->getParent(), nullptr);
  EXPECT_EQ(placed->mPlacePos, ZeVector3(10, 20, 30));

  // Each kill takes one effect of the key from the stage's log; a third
  // finds none.
  record.mActType = 1;
  runPawn(&cFSMOrderPawn::effect, &record);
  EXPECT_EQ(effecttest::listedOf(key).size(), 1u);
  runPawn(&cFSMOrderPawn::effect, &record);
  EXPECT_TRUE(effecttest::listedOf(key).empty());
  runPawn(&cFSMOrderPawn::effect, &record);
  // Asks the stage's log directly, which shows that the kills took the entries out of it and that
  // a lookup without a match gives null.
  EXPECT_EQ(mpStage->takeEffectLog(0, 0, 0x12, 3), nullptr);
}

}  // namespace pawnordertest
