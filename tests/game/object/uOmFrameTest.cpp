// The frame every object family shares, over a probe family of its own: the
// resource rows (a row of no path, the row that ends the table, motion slots
// by position), the action switch and what it sends, and a player's use
// routed through the host (the reservation, the refusal offline and in a
// session, the object without a network entry).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cAction.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// A motion list that reads any file: the rows' routing is under test.
class tProbeMotionList : public rMotionList {
  ZE_DTI_DECLARE(tProbeMotionList)
public:
  bool load(ZeStream*) override { return true; }
};
ZE_DTI_DEFINE(tProbeMotionList, rMotionList, 0, 0)

class tProbeFamily;

// The probe's actions note their starts by row argument on the owner.
class tProbeAction : public cAction {
  ZE_DTI_DECLARE(tProbeAction)
public:
  void start() override;
};
ZE_DTI_DEFINE(tProbeAction, cAction, 0, 0)

// A family on the object base: a table of five resource rows (a row of no
// path, the player and enemy lists, the end, a row past the end), three
// actions and one prompt whose press asks the host for the use.
class tProbeFamily : public uObjModel {
  ZE_DTI_DECLARE(tProbeFamily)
public:
  static constexpr s32 kWhatUse = 7;
  const ResourceRow* getResourceTable() override {
    static const ResourceRow rows[] = {
        {nullptr, &tProbeMotionList::DTI},
        {"pawn\\om\\om0fff\\motion\\om0fff_pm", &tProbeMotionList::DTI},
        {"pawn\\om\\om0fff\\motion\\om0fff_pf", &tProbeMotionList::DTI},
        {"", &ZeObject::DTI},
        {"pawn\\om\\om0fff\\motion\\om0fff_never", &tProbeMotionList::DTI},
    };
    return rows;
  }
  u32 getResourceCount() override { return 5; }
  const ActionRow* getActionTable() override {
    static const ActionRow rows[] = {{&tProbeAction::DTI, 0}, {&tProbeAction::DTI, 1}, {&tProbeAction::DTI, 2}};
    return rows;
  }
  u32 getActionCount() override { return 3; }
  bool onResourceMissing(const ZeDTI* resourceClass) override {
    ++mMissing;
    return uObjModel::onResourceMissing(resourceClass);
  }
  void init() override {
    uObjModel::init();
    loadResources(getResourceTable(), getResourceCount());
    buildActionTable(getActionTable(), getActionCount());
    requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
  // The prompt's press: the player waits in the pre-event, the host decides.
  void press(uPlayer* player) {
    player->startEventAction(&cOmEventPL_ActPre::DTI, this, 0);
    request(player->mPlayerNo, kWhatUse, 0);
  }
  void onRequest(s32 a, s32 b, s32 c) override {
    ++mRequests;
    if (tryReserveShared(a)) {
      onNetEvent(a, b, 1);
    } else if (objSessionUp()) {
      sendNetRequest(a, b, 0);
    } else if (uPlayer* p = sPlayer::get()->getPlayer(a)) {
      p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    }
  }
  void onNetEvent(s32 a, s32 b, s32 granted) override {
    mAnswers.push_back({a, granted});
    uPlayer* p = sPlayer::get()->getPlayer(a);
    if (granted && p) requestAction(1, 0, p, -1, 0);
    else if (p) p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
  static bool objSessionUp() {
    const sNoxNetwork* network = sNoxNetwork::get();
    return network && network->isSessionUp();
  }
  struct Answer {
    s32 mPlayer, mGranted;
  };
  s32 mMissing = 0;
  s32 mRequests = 0;
  s32 mStarts[3] = {};
  std::vector<Answer> mAnswers;
};
ZE_DTI_DEFINE_NOINSTANCE(tProbeFamily, uObjModel, 1, 0)

void tProbeAction::start() {
  if (tProbeFamily* owner = getOwner() ? getOwner()->castTo<tProbeFamily>() : nullptr)
    if (mArg >= 0 && mArg < 3) ++owner->mStarts[mArg];
}

class OmFrame : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    const std::filesystem::path motion = std::filesystem::path(mRoot.string()) / "nativePC/pawn/om/om0fff/motion";
    std::filesystem::create_directories(motion);
    for (const char* file : {"om0fff_pm.lmt", "om0fff_pf.lmt", "om0fff_never.lmt"}) std::ofstream(motion / file) << "x";
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mpObject = std::make_unique<tProbeFamily>();
    mpObject->setState(cUnit::kStateActive);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mpObject) {
      sObjModel::get()->releaseUnitIds(mpObject.get());
      for (u32 i = 0; i < 3; ++i) mpObject->setMotionList(nullptr, i);
      mpObject->clearActions();
    }
    mpObject.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    return p;
  }
  // The object with a network entry that `owner` drives.
  void networked(u8 owner) {
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    sObjModel::get()->getEntryOf(mpObject.get())->mOwner = owner;
  }
  u32 objectRecordsSent() {
    u32 n = 0;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      n += cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) ? 1 : 0;
    }
    return n;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<tProbeFamily> mpObject;
};

TEST_F(OmFrame, RowsLoadUpToTheEndRowWithMotionSlotsByPosition) {
  tProbeFamily& o = *mpObject;
  o.init();
  EXPECT_EQ(o.mMissing, 1) << "the row of no path is told; loading goes on";
  EXPECT_EQ(o.mpMotionList[0], nullptr) << "the row of no path keeps slot 0";
  ASSERT_NE(o.mpMotionList[1], nullptr);
  ASSERT_NE(o.mpMotionList[2], nullptr);
  EXPECT_STREQ(o.mpMotionList[1]->getPath(), "pawn\\om\\om0fff\\motion\\om0fff_pm");
  EXPECT_STREQ(o.mpMotionList[2]->getPath(), "pawn\\om\\om0fff\\motion\\om0fff_pf");
  EXPECT_EQ(o.mpMotionList[3], nullptr) << "the row past the end row is never read, though counted";
  EXPECT_EQ(o.getActionTableNum(), 3u);
  EXPECT_EQ(o.mActionNo, 0);
}

TEST_F(OmFrame, ActionRequestsRefusedAcceptedAndTheLastOfAFrameStarts) {
  tProbeFamily& o = *mpObject;
  o.init();
  o.stepAction();
  ASSERT_EQ(o.mStarts[0], 1);
  struct Case {
    const char* mName;
    s32 mNo, mPriority;
    s32 mPriorityWord;
    bool mAccepted;
  };
  const Case cases[] = {
      {"no action", uPawn::kNoAction, -1, -1, false},
      {"the event number", uPawn::kEventAction, -1, -1, false},
      {"past the table", 3, -1, -1, false},
      {"a lower priority", 1, 2, 3, false},
      {"the same priority", 1, 3, 3, true},
      {"the last row", 2, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    o.mRequestPriority = c.mPriorityWord;
    o.mbActionChanged = false;
    o.mActionNo = 0;
    EXPECT_EQ(o.requestAction(c.mNo, uPawn::kNetFlagLocal, nullptr, c.mPriority), c.mAccepted);
    EXPECT_EQ(o.mActionNo, c.mAccepted ? c.mNo : 0);
    EXPECT_EQ(o.mbActionChanged, c.mAccepted);
  }
  o.mbActionChanged = false;
  o.mActionNo = 0;
  o.mRequestPriority = -1;

  // Two in one frame: the second starts, the first never runs, and the
  // previous number is the one that ran before both.
  ASSERT_TRUE(o.requestAction(1, uPawn::kNetFlagLocal));
  ASSERT_TRUE(o.requestAction(2, uPawn::kNetFlagLocal));
  o.stepAction();
  EXPECT_EQ(o.mStarts[1], 0);
  EXPECT_EQ(o.mStarts[2], 1);
  EXPECT_EQ(o.mActionPrev, 0);
  EXPECT_EQ(o.mRequestPriority, -1) << "every step resets the priority word";
}

TEST_F(OmFrame, TheStartAtInitStaysHereALaterSwitchIsSentOnce) {
  openCoop(kHost);
  networked(kHost);
  nettest::sentLog().forget();
  tProbeFamily& o = *mpObject;
  o.init();
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "(0, 1, none, -1) sends nothing";
  o.stepAction();
  ASSERT_TRUE(o.requestAction(2, 0, nullptr, -1));
  EXPECT_EQ(nettest::sentLog().num(), 1u) << "(n, 0, ...) sends one message";
}

TEST_F(OmFrame, TheHostGrantsTheFirstPressAndRefusesTheSecondOffline) {
  tProbeFamily& o = *mpObject;
  networked(kHost);
  o.init();
  o.stepAction();
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  o.press(p0);
  o.press(p1);
  EXPECT_EQ(o.mRequests, 2) << "offline the request runs at once";
  ASSERT_EQ(o.mAnswers.size(), 1u);
  EXPECT_EQ(o.mAnswers[0].mPlayer, 0);
  EXPECT_EQ(o.getSharedBits(), 0x01) << "1 << 0 written into the free byte";
  EXPECT_EQ(o.mActionNo, 1);
  EXPECT_EQ(o.getAction(1)->getPartner(), p0);
  EXPECT_EQ(p1->mActionNo, 0) << "the refused player goes back to its action 0";
  EXPECT_FALSE(o.tryReserveShared(1)) << "only a zero byte takes a bit";
  EXPECT_FALSE(o.tryReserveShared(8)) << "no shift past the byte";
  o.returnSharedToHost();
  EXPECT_EQ(o.getSharedBits(), 0);
  EXPECT_TRUE(o.tryReserveShared(3));
  EXPECT_EQ(o.getSharedBits(), 0x08);
}

TEST_F(OmFrame, WithoutANetworkEntryNothingIsReservedAndReturningIsIdle) {
  tProbeFamily& o = *mpObject;
  o.init();
  uPlayer* p0 = player(0);
  o.press(p0);
  EXPECT_TRUE(o.mAnswers.empty());
  EXPECT_FALSE(o.tryReserveShared(0));
  EXPECT_EQ(o.getSharedBits(), 0);
  o.returnSharedToHost();
  EXPECT_EQ(o.getSharedBits(), 0);
  EXPECT_EQ(p0->mActionNo, 0);
}

TEST_F(OmFrame, AGuestAsksTheHostAndARefusalComesBackAsGrantedZero) {
  // The guest: its press only sends the request.
  openCoop(kGuest);
  tProbeFamily& o = *mpObject;
  networked(kHost);
  o.init();
  uPlayer* guest = player(1);
  nettest::sentLog().forget();
  o.press(guest);
  EXPECT_EQ(o.mRequests, 0);
  ASSERT_EQ(objectRecordsSent(), 1u);
  EXPECT_EQ(nettest::sentLog().get(0)->mType, cNetRecordObjModel::kTypeRequest);

  // The host, its entry held by player 0: the guest's request is refused
  // and the refusal reaches every member as the event with granted 0.
  sObjModel::get()->releaseUnitIds(mpObject.get());
  net().clearSessionState();
  openCoop(kHost);
  networked(kHost);
  ASSERT_TRUE(o.tryReserveShared(0));
  const u16 id = mpObject->mWorkId;
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver({0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 1, tProbeFamily::kWhatUse, 0, 0, 0, 0}));
  EXPECT_EQ(o.mRequests, 1);
  ASSERT_EQ(objectRecordsSent(), 1u);
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    deliver(cooptest::Bytes(r->mBytes, r->mBytes + r->mSize));
  }
  ASSERT_EQ(o.mAnswers.size(), 1u);
  EXPECT_EQ(o.mAnswers[0].mPlayer, 1);
  EXPECT_EQ(o.mAnswers[0].mGranted, 0);
  EXPECT_EQ(o.getSharedBits(), 0x01);
}

}  // namespace
