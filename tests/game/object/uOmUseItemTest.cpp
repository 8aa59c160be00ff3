// The use-item point: its record defaults, the zone it takes from a rotated
// box only, the records its init drops by their flags, the prompts without
// and with a fitting key item, a use that consumes the key, sets the flag
// and plays its event as a note task, the open event after the last item,
// and the player's motion and refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgUseItem.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmUseItem.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "core/unit/sArea.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

// A stage with nothing to load whose motion list and own sound set a test
// hands over.
class tuUseItemHost : public cArea {
  ZE_DTI_DECLARE(tuUseItemHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tuUseItemHost, cArea, 0, 0)

class tuUseItemStage : public aStageBase {
  ZE_DTI_DECLARE(tuUseItemStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { hold(nullptr, nullptr); }
  ZeDTI* getHostArea() override { return &tuUseItemHost::DTI; }
  // Takes a reference to each, giving back the ones held.
  void hold(cResource* motions, cResource* sounds) {
    keep(&mpMotionList, motions);
    keep(&mpStageSe, sounds);
  }

private:
  static void keep(cResource** slot, cResource* resource) {
    if (resource) resource->addRef();
    if (*slot) (*slot)->release();
    *slot = resource;
  }
};
ZE_DTI_DEFINE(tuUseItemStage, aStageBase, 0, 0)

namespace {

using Point = uOmUseItem;

class UseItemPoint : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    startStorySession();
    area();
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (cScenario* trigger : mTriggers) sScenario::get()->removeTrigger(trigger);
    for (auto& point : mPoints) sObjModel::get()->releaseUnitIds(point.get());
    mPoints.clear();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static Point::UseItem keyRecord(s32 id, u16 flag, u8 actType = Point::kActTypeKey) {
    Point::UseItem item;
    item.mItemId = id;
    item.mFlagIndex = flag;
    item.mActType = actType;
    item.mEvent.mDo = true;
    item.mEvent.mMesId = 2;
    return item;
  }
  // A point at (450, 0, 150) turned a quarter, its zone a rotated box with
  // an angle window, the records given, initialised.
  Point* make(std::initializer_list<Point::UseItem> items, bool openDo = true) {
    auto point = std::make_unique<Point>();
    point->setState(cUnit::kStateActive);
    point->mPos = ZeVector3(450, 0, 150);
    sObjModel::get()->entryWorkId(point.get(), 0, s32(mPoints.size()) + 1);
    AHShapeBoxRotate box;
    box.AngleFlag = true;
    box.CheckAngle = 1.0f;
    box.CheckRange = 2.0f;
    box.setAngle(ZeVector3(0, 0.5f, 0));
    point->setAreaShape(&box);
    for (const Point::UseItem& item : items) point->addUseItem(&item);
    Point::UseEvent check, open;
    check.mMesId = 1;
    open.mDo = openDo;
    open.mMesId = 3;
    point->setEvents(&check, &open);
    point->init();
    point->stepAction();
    Point* out = point.get();
    mPoints.emplace_back(std::move(point));
    return out;
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }
  // The newest event task of the point's row, kept for removal.
  cScenarioArg_UseItem* lastEvent(u32 before) {
    sScenario* scenario = sScenario::get();
    if (scenario->getRowNum(Point::kTaskRow) <= before) return nullptr;
    cScenario* trigger = scenario->getRowTrigger(Point::kTaskRow, scenario->getRowNum(Point::kTaskRow) - 1);
    mTriggers.push_back(trigger);
    EXPECT_TRUE(trigger->mStatus & Point::kTaskStatus);
    return trigger->getArg() ? trigger->getArg()->castTo<cScenarioArg_UseItem>() : nullptr;
  }
  u32 taskCount() const { return sScenario::get()->getRowNum(Point::kTaskRow); }
  void giveKey(u8 id) { info().getLiveGameInfo().mStage.insertA(id); }
  bool holdsKey(u8 id) { return info().getLiveGameInfo().mStage.hasListedNo(id); }
  const Point::cActBase* action(Point* point) const {
    return static_cast<const Point::cActBase*>(point->getRunningAction());
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Point>> mPoints;
  std::vector<cScenario*> mTriggers;
};

TEST_F(UseItemPoint, RecordDefaultsAndTheZoneFromARotatedBoxOnly) {
  const Point::UseItem item;
  EXPECT_EQ(item.mItemId, 1);
  EXPECT_EQ(item.mFlagType, Point::kFlagGame);
  EXPECT_TRUE(item.mFlagSet);
  EXPECT_EQ(item.mActType, Point::kActTypeKey);
  const Point::UseEvent event;
  EXPECT_EQ(event.mMesId_Pl2, 60000);
  EXPECT_EQ(event.mDispSec, 5.0f);
  EXPECT_EQ(event.mRoomMotNoPM, -1);
  EXPECT_EQ(event.mRoomMotNoPF, -1);
  EXPECT_EQ(Point().mActBtnMessage, 72u);
  // The copy keeps the record's own event; the modes say which event it is.
  Point* point = make({keyRecord(3, 40)});
  ASSERT_EQ(point->mUseItems.size(), 1u);
  EXPECT_EQ(point->mUseItems[0]->mEvent.mMesId, 2);
  EXPECT_EQ(point->mUseItems[0]->mEvent.mMode, Point::kModeItem);
  EXPECT_EQ(point->mEventCheck.mMode, Point::kModeCheck);
  EXPECT_EQ(point->mEventOpen.mMode, Point::kModeOpen);
  ASSERT_NE(point->mpZone, nullptr);
  EXPECT_EQ(point->mpZone->mFlags, 0x0b200010u);
  EXPECT_NEAR(point->getAngleY(), 0.5f, 1e-6f) << "the point takes the shape's turn";
  EXPECT_NEAR(point->mpZone->mCheckAngle, 0.5f, 1e-6f) << "the window against the point's yaw";
  EXPECT_NEAR(point->mpZone->mCheckRange, 2.0f, 1e-6f);
  // Without the angle flag the plain word; another shape makes no zone.
  Point plain;
  AHShapeBoxRotate box;
  plain.setShape(&box);
  ASSERT_NE(plain.mpZone, nullptr);
  EXPECT_EQ(plain.mpZone->mFlags, 0x0b000010u);
  Point::removeZone(plain.mpZone);
  plain.mpZone = nullptr;
  AHShapeBox flat;
  plain.setShape(&flat);
  EXPECT_EQ(plain.mpZone, nullptr);
  plain.setShape(nullptr);
}

TEST_F(UseItemPoint, InitDropsRecordsWhoseFlagIsDoneExceptTheReusableOnes) {
  cNoxMainState& nox = *cNoxMainState::get();
  nox.setGameFlag(40);
  nox.mRmfFlag[0] = 0x80000000u;  // Rmf bit 0
  Point::UseItem rmf = keyRecord(4, 0);
  rmf.mFlagType = Point::kFlagRmf;
  Point::UseItem pastSet = keyRecord(5, 300);
  Point::UseItem stage = keyRecord(6, 1);
  stage.mFlagType = Point::kFlagStage;
  Point::UseItem stageClear = stage;
  stageClear.mFlagSet = false;
  Point::UseItem otherType = keyRecord(7, 0);
  otherType.mFlagType = 9;
  Point* point = make({keyRecord(3, 40), keyRecord(3, 40, Point::kActTypeAlways), rmf, pastSet, stage, stageClear,
                       otherType});
  // Kept: the reusable record, a game flag past its set (never matches), the
  // second stage set's "set" record (it reads not set) and the unknown type.
  std::vector<s32> kept;
  for (const Point::UseItem* item : point->mUseItems) kept.push_back(item ? item->mItemId : -1);
  EXPECT_EQ(kept, (std::vector<s32>{3, 5, 6, 7}));
  EXPECT_EQ(point->mUseItems[0]->mActType, Point::kActTypeAlways);
  nox.clearGameFlag(40);
  nox.mRmfFlag[0] = 0;
}

TEST_F(UseItemPoint, PromptsWithoutAndWithTheKeyAndAUseThatTakesItSetsTheFlagAndOpens) {
  Point* point = make({keyRecord(3, 40)});
  uPlayer* a = player(0);
  ASSERT_EQ(point->mActionNo, Point::kActNoItem);
  const Point::cActBase* none = action(point);
  for (s32 i = 0; i < 4; ++i) {
    ASSERT_NE(none->mpPrompt[i], nullptr) << i;
    EXPECT_EQ(none->mpPrompt[i]->mPlayer, i);
    EXPECT_EQ(none->mpPrompt[i]->mKindNo, 0x1f);
    EXPECT_EQ(none->mpPrompt[i]->mMode, 3);
    EXPECT_EQ(none->mpPrompt[i]->mCheckCode, 0x101);
    EXPECT_EQ(none->mpPrompt[i]->mMessage, 0);
  }
  // Without the card: the check event, its default sound 55, for player 0.
  u32 before = taskCount();
  Point::onCheckPress(point, 0, 0, 0, 0.0f);
  EXPECT_TRUE(a->isEventActionOf(&cOmEventPL_ActPre::DTI));
  EXPECT_EQ(point->mbBusy, 1);
  cScenarioArg_UseItem* check = lastEvent(before);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->mMesId, 1);
  EXPECT_EQ(check->mSeEntry, Point::kSeCheck);
  EXPECT_EQ(check->mMode, Point::kModeCheck);
  EXPECT_EQ(check->mSlot, 0);
  EXPECT_EQ(Point::isUsableBy(point, 0, 0), 0) << "busy";
  // No motion: the first frame frees the point and the player.
  Point::scenarioMove(check);
  EXPECT_EQ(point->mbBusy, 0);
  EXPECT_EQ(Point::isUsableBy(point, 0, 0), 1);
  EXPECT_EQ(Point::isUsableBy(point, 4, 0), 0) << "no player 4";
  EXPECT_EQ(Point::isUsableBy(nullptr, 0, 0), 0);

  giveKey(3);
  point->stepAction();
  point->stepAction();
  ASSERT_EQ(point->mActionNo, Point::kActHaveItem);
  const Point::cActBase* have = action(point);
  ASSERT_NE(have->mpPrompt[1], nullptr);
  EXPECT_EQ(have->mpPrompt[1]->mMode, 1);
  EXPECT_EQ(have->mpPrompt[1]->mMessage, 72);
  before = taskCount();
  Point::onUsePress(point, 0, 0, 0, 0.0f);
  EXPECT_FALSE(holdsKey(3)) << "the card is taken";
  EXPECT_TRUE(cNoxMainState::get()->checkGameFlag(40));
  EXPECT_TRUE(point->mUseItems.empty());
  cScenarioArg_UseItem* open = lastEvent(before);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->mMesId, 3) << "the last item plays the open event";
  EXPECT_EQ(open->mMode, Point::kModeOpen);
  EXPECT_EQ(open->mSeEntry, Point::kSeUse);
  Point::scenarioMove(open);
  before = taskCount();
  Point::scenarioEnd(open);
  EXPECT_EQ(taskCount(), before) << "the open event plays once";
  point->stepAction();
  point->stepAction();
  EXPECT_EQ(point->mActionNo, Point::kActDone);
  cNoxMainState::get()->clearGameFlag(40);
}

TEST_F(UseItemPoint, AnItemsOwnEventThenTheOpenEventInStage200AndNothingFitsWithoutTheKey) {
  info().getLiveGameInfo().mProgress.mStage = 200;
  Point* point = make({keyRecord(3, 41), keyRecord(8, 42, Point::kActTypeOnce)});
  player(0);
  // A once-only record needs no key; the key record waits for its key.
  u32 before = taskCount();
  point->onNetEvent(0, Point::kWhatUse, 0);
  cScenarioArg_UseItem* once = lastEvent(before);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->mMode, Point::kModeItem);
  ASSERT_EQ(point->mUseItems.size(), 1u);
  Point::scenarioMove(once);
  Point::scenarioEnd(once);
  before = taskCount();
  point->onNetEvent(0, Point::kWhatUse, 0);
  EXPECT_EQ(taskCount(), before) << "no key, nothing fits";
  EXPECT_EQ(point->mbBusy, 0);
  // In stage 200 the last item plays its own event and the open event
  // follows at the task's end.
  giveKey(3);
  point->onNetEvent(0, Point::kWhatUse, 0);
  cScenarioArg_UseItem* last = lastEvent(before);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mMode, Point::kModeItem);
  Point::scenarioMove(last);
  before = taskCount();
  Point::scenarioEnd(last);
  cScenarioArg_UseItem* follow = lastEvent(before);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->mMode, Point::kModeOpen);
  info().getLiveGameInfo().mProgress.mStage = 0;
  cNoxMainState::get()->clearGameFlag(41);
  cNoxMainState::get()->clearGameFlag(42);
}

TEST_F(UseItemPoint, ASecondPlayerIsRefusedAndAMotionWalksThePlayerThenFreesThePoint) {
  Point::UseItem walk = keyRecord(3, 43, Point::kActTypeAlways);
  walk.mEvent.mRoomMotNoPM = 5;
  walk.mEvent.mStandPos = ZeVector3(440, 0, 150);
  Point* point = make({walk});
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  giveKey(3);
  const u32 before = taskCount();
  point->onRequest(0, Point::kWhatUse, 0);
  cScenarioArg_UseItem* event = lastEvent(before);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->mMotionPF, 5) << "PF takes PM";
  EXPECT_TRUE(holdsKey(3)) << "a reusable record keeps the key";
  b->startEventAction(&cOmEventPL_ActPre::DTI, point, 0);
  point->onRequest(1, Point::kWhatUse, 0);
  b->stepAction();
  EXPECT_FALSE(b->isEventActionOf(&cOmEventPL_ActPre::DTI)) << "refused: back to action 0";
  Point::scenarioMove(event);
  a->stepAction();
  ASSERT_TRUE(a->isEventActionOf(&Point::cActPlMotion::DTI));
  EXPECT_EQ(point->mbBusy, 1) << "held while the motion runs";
  const auto* motion = static_cast<const Point::cActPlMotion*>(a->getRunningAction());
  EXPECT_EQ(motion->mMotionPM, 0xf05u);
  for (s32 i = 0; i < 10; ++i) a->stepAction();
  EXPECT_NEAR(a->mPos.x, 440.0f, 1e-3f) << "walked to the stand point in 0.1 s";
  a->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  a->stepAction();
  EXPECT_EQ(point->mbBusy, 0);
  EXPECT_EQ(point->getSharedBits(), 0u);
  cNoxMainState::get()->clearGameFlag(43);
}

// The player's motion at the point plays from the running stage's motion
// list, set into his room-motion slot (15) as the motion starts; the
// event's sound plays from the bank its kind names (0 the stage's own set),
// and a kind without a bank plays nothing.
TEST_F(UseItemPoint, TheMotionPlaysFromTheStagesListAndTheSoundFromItsBank) {
  sArea* areas = sArea::get();
  ASSERT_NE(areas, nullptr);
  areas->requestJump(&tuUseItemStage::DTI);
  areas->move();
  auto* stage = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<tuUseItemStage>() : nullptr;
  ASSERT_NE(stage, nullptr);
  auto* motions = new rMotionList;
  auto* sounds = new rSoundRequest;
  stage->hold(motions, sounds);
  motions->release();
  sounds->release();
  // Each sound task of the scenario's record row and the bank it plays from.
  const auto soundTasks = [] {
    std::vector<cScenario*> tasks;
    sScenario* scenario = sScenario::get();
    for (u32 n = 0; n < scenario->getRowNum(sScenario::kRecordRow); ++n) {
      cScenario* trigger = scenario->getRowTrigger(sScenario::kRecordRow, n);
      cScenarioArg* arg = trigger ? trigger->getArg() : nullptr;
      if (arg && arg->getDTI() == &cScenarioArg::DTI) tasks.push_back(trigger);
    }
    return tasks;
  };
  Point::UseItem walk = keyRecord(3, 44, Point::kActTypeAlways);
  walk.mEvent.mRoomMotNoPM = 2;
  walk.mEvent.mSeNo = 9;
  Point::UseItem silent = keyRecord(4, 45, Point::kActTypeAlways);
  silent.mEvent.mSeResType = 2;
  Point* point = make({walk});
  Point* quiet = make({silent});
  uPlayer* a = player(0);
  giveKey(3);
  const size_t soundsBefore = soundTasks().size();
  u32 before = taskCount();
  point->onRequest(0, Point::kWhatUse, 0);
  cScenarioArg_UseItem* event = lastEvent(before);
  ASSERT_NE(event, nullptr);
  Point::scenarioMove(event);
  const std::vector<cScenario*> played = soundTasks();
  ASSERT_EQ(played.size(), soundsBefore + 1) << "one sound task for the event";
  EXPECT_EQ(played.back()->getArg()->mpSeOwner, sounds) << "bank kind 0 plays the stage's own set";
  EXPECT_EQ(played.back()->getArg()->mRequest, 9);
  // The task would play after the stage's set is gone.
  sScenario::get()->removeTrigger(played.back());
  a->stepAction();
  ASSERT_TRUE(a->isEventActionOf(&Point::cActPlMotion::DTI));
  EXPECT_EQ(a->mpMotionList[Point::kRoomMotionSlot], motions) << "the room motions are the stage's";
  a->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  a->stepAction();

  giveKey(4);
  before = taskCount();
  quiet->onRequest(0, Point::kWhatUse, 0);
  cScenarioArg_UseItem* hush = lastEvent(before);
  ASSERT_NE(hush, nullptr);
  Point::scenarioMove(hush);
  EXPECT_EQ(soundTasks().size(), soundsBefore) << "bank kind 2 plays nothing";
  a->setMotionList(nullptr, Point::kRoomMotionSlot);
  stage->hold(nullptr, nullptr);
  cNoxMainState::get()->clearGameFlag(44);
  cNoxMainState::get()->clearGameFlag(45);
}

}  // namespace
