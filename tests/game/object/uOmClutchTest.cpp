// The grabbing object: its six class records and files, the grab side by
// the yaw difference, the strike result by attacker, the turn, the host's
// grants and refusals, the wait's delay and a network-driven player, and
// the wake, grab, escape and rescue through to the collapse; which action
// changes each member runs itself and which the driving machine announces;
// a player's hit during a grab; the collapse motions by the action before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmClutch.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using Clutch = uOmClutch;

constexpr f32 kClutchDeg = 3.14159265f / 180.0f;

// The grabbing object with the motions it starts written down.
class tClutchMotionProbe : public uOmdc10 {
public:
  bool playMotion(u32 index, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlayed.push_back(index);
    return uOmdc10::playMotion(index, blend, frame, speed, attr);
  }
  std::vector<u32> mPlayed;
};

class GrabbingObject : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpObject = std::make_unique<tClutchMotionProbe>();
    mpObject->setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    auto* shapes = new rAreaHitShape;
    for (s32 i = 0; i < 2; ++i) shapes->addShape(new AHShapeBoxRotate);
    mpObject->mAreaHitShapeResource.set(shapes);
    shapes->release();
    mpObject->buildActionTable(mpObject->getActionTable(), mpObject->getActionCount());
    mpObject->requestAction(Clutch::kActWait0, uPawn::kNetFlagLocal);
    mpObject->stepAction();
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sObjModel::get()->releaseUnitIds(mpObject.get());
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
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(0, 0, 80);
    return p;
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      mpObject->stepAction();
      mpObject->checkStrike();
    }
  }
  // The wait's zone, as its action made it.
  cAreaHit* waitZone() {
    auto* wait = static_cast<Clutch::cActWait*>(mpObject->getRunningAction());
    return wait ? wait->mpZone : nullptr;
  }

  // The object's action records sent since the last clear, whole.
  std::vector<cooptest::Bytes> sentClutchActions() {
    return sentRecords(cNetRecord::kChannelObject, sNoxNetwork::kObjectAction);
  }
  // A host session in which this machine drives the object.
  void driveOnline() {
    openCoop(kHost);
    sObjModel::get()->getEntryOf(mpObject.get())->mOwner = kHost;
    nettest::sentLog().forget();
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<tClutchMotionProbe> mpObject;
};

TEST_F(GrabbingObject, SixClassRecordsShareTheirRowsAndTheActionTable) {
  EXPECT_EQ(Clutch::DTI.getFlags(), 1u);
  struct Case {
    ZeDTI* record;
    u32 id;
    const char* model;
    u32 rows;
  };
  const Case cases[] = {{&uOmdc9d::DTI, 0x06dc009du, "pawn\\em\\em9d\\model\\em9d00", 11},
                        {&uOmdc10::DTI, 0x06dc0010u, "pawn\\em\\em10\\model\\em1000", 11},
                        {&uOmdc11::DTI, 0x06dc0011u, "pawn\\em\\em11\\model\\em1100", 11},
                        {&uOmdc12::DTI, 0x06dc0012u, "pawn\\em\\em12\\model\\em1200", 11},
                        {&uOmdc14::DTI, 0x06dc0014u, "pawn\\em\\em14\\model\\em1400", 11},
                        {&uOm0034::DTI, 0x06dc00f0u, "pawn\\om\\om0034\\model\\om0034", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.id);
    std::unique_ptr<Clutch> object(static_cast<Clutch*>(c.record->newInstance()));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->getResourceCount(), c.rows);
    const uWork::ResourceRow* rows = object->getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, c.model);
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
    EXPECT_STREQ(rows[4].mpPath, "pawn\\em\\em10\\soft\\em10");
    EXPECT_STREQ(rows[7].mpPath, "pawn\\om\\omdc00\\motion\\omdc00_pm");
    EXPECT_STREQ(rows[9].mpPath, "pawn\\om\\omdc00\\soft\\omdc00");
    EXPECT_EQ(rows[10].mpClass, &rJointEx::DTI);
  }
  EXPECT_STREQ(uOmdc10().getResourceTable()[1].mpPath, "pawn\\em\\em10\\model\\em1000") << "only em10 has a montage";
  EXPECT_EQ(uOmdc11().getResourceTable()[1].mpPath, nullptr);
  EXPECT_STREQ(uOm0034().getResourceTable()[12].mpPath, "sound\\se\\om\\se_om0034");
  ASSERT_EQ(mpObject->getActionCount(), 8u);
  const s32 args[8] = {0, 1, 0, 3, 4, 5, 6, 0};
  for (s32 i = 0; i < 8; ++i) EXPECT_EQ(mpObject->getActionTable()[i].mArg, args[i]) << i;
}

TEST_F(GrabbingObject, GrabSideStrikeResultAndTheTurn) {
  struct Side {
    f32 player, object;
    s32 type;
  };
  // Within 85 degrees: from behind; the wrapped difference makes 179 and
  // -179 two degrees apart.
  const Side sides[] = {{0, 0, Clutch::kTypeBack},          {84, 0, Clutch::kTypeBack},
                        {86, 0, Clutch::kTypeFront},        {180, 0, Clutch::kTypeFront},
                        {179, -179, Clutch::kTypeBack},     {-100, 100, Clutch::kTypeFront},
                        {-170, 170, Clutch::kTypeBack}};
  for (const Side& s : sides)
    EXPECT_EQ(Clutch::grabTypeFor(s.player * kClutchDeg, s.object * kClutchDeg), s.type) << s.player << " " << s.object;
  struct Strike {
    u32 kind, result;
  };
  const Strike strikes[] = {{0x01000100u, 2}, {0x07010000u, 2}, {0x07014f00u, 2}, {0x07015000u, 1},
                            {0x0700ff00u, 1}, {0x02001000u, 1}, {0x06dc0010u, 1}};
  for (const Strike& s : strikes) EXPECT_EQ(Clutch::strikeOf(s.kind), s.result) << std::hex << s.kind;
  // Two degrees a call, the short way round over the seam, then a snap.
  mpObject->setAngleY(ZeVector3(0, 0, 0), 179.0f * kClutchDeg);
  EXPECT_FALSE(mpObject->turnToward(-176.0f * kClutchDeg));
  EXPECT_NEAR(mpObject->getAngleY(), -179.0f * kClutchDeg, 1e-4f);
  EXPECT_FALSE(mpObject->turnToward(-176.0f * kClutchDeg));
  EXPECT_TRUE(mpObject->turnToward(-176.0f * kClutchDeg));
  EXPECT_NEAR(mpObject->getAngleY(), -176.0f * kClutchDeg, 1e-5f);
}

TEST_F(GrabbingObject, TheWaitWakesOnlyForALocalPlayerAfterItsDelay) {
  player(0);
  uPlayer* b = player(1);
  cAreaHit* zone = waitZone();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->mFlags, 0xb000110u);
  // A player inside from the start: nothing for the first 3 s.
  zone->mResult = 0x10 | 0x1;
  frames(80);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  // A network-driven player inside never wakes it on this machine.
  b->mControlKind = uPlayer::kControlNetwork;
  zone->mResult = 0x10 | 0x2;
  frames(20);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  zone->mResult = 0x10 | 0x1;
  frames(1);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWake);
  frames(1);
  ASSERT_NE(mpObject->getRunningAction(), nullptr);
  EXPECT_EQ(mpObject->getRunningAction()->getPartner(), sPlayer::get()->getPlayer(0));
}

TEST_F(GrabbingObject, ARefusedRequestChangesNothingAndBadPlayersAndTypesAreDropped) {
  player(0);
  player(1);
  // Player 1 holds the reservation: player 0's wake is refused.
  ASSERT_TRUE(mpObject->tryReserveShared(1));
  mpObject->onRequest(0, Clutch::kTypeWake, 0);
  mpObject->stepAction();
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  mpObject->returnSharedToHost();
  for (s32 type : {4, -1, 255}) mpObject->onRequest(0, type, 0);
  mpObject->onRequest(6, Clutch::kTypeWake, 0);
  mpObject->onNetEvent(0, Clutch::kTypeFront, 0);  // a refusal from the host
  mpObject->onNetEvent(9, Clutch::kTypeFront, 1);
  mpObject->stepAction();
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  EXPECT_EQ(sObjModel::get()->getEntryInfo(s32(mpObject->mWorkId))->mReserve, 0);
}

TEST_F(GrabbingObject, AFrontGrabEscapedOnceThenARescueCollapsesItForGood) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  a->setAngleY(ZeVector3(0, 0, 0), 3.0f);  // facing the object: a front grab
  // A lunge that misses: back to wait 0 once the wake motion is over.
  mpObject->onRequest(0, Clutch::kTypeWake, 0);
  frames(1);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  EXPECT_EQ(mpObject->mActionPrev, Clutch::kActWake);
  // The lunge strikes player 0.
  mpObject->onRequest(0, Clutch::kTypeWake, 0);
  mpObject->mHit.mpVictim = a;
  frames(2);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActClutchFront);
  frames(1);
  ASSERT_TRUE(a->isEventActionOf(&Clutch::cActPlClutched::DTI));
  EXPECT_EQ(mpObject->mPos, a->mPos);
  EXPECT_NEAR(std::fabs(cSub::wrapAngle(mpObject->getAngleY() - a->getAngleY())), 3.14159265f, 1e-4f)
      << "turned round for the front grab";
  const auto* held = static_cast<const Clutch::cActPlClutched*>(a->getRunningAction());
  ASSERT_NE(held->mpEscapePrompt, nullptr);
  EXPECT_EQ(held->mpEscapePrompt->mKindNo, 3);
  EXPECT_EQ(held->mpEscapePrompt->mCheckCode, 1556);
  EXPECT_EQ(held->mpEscapePrompt->mMessage, 28);
  EXPECT_TRUE(a->mStatus & Clutch::kPlStatusHeld);
  const auto* grab = static_cast<const Clutch::cActClutch*>(mpObject->getRunningAction());
  ASSERT_NE(grab->mpRescuePrompt, nullptr);
  EXPECT_EQ(grab->mpRescuePrompt->mPlayer, 1) << "the partner's rescue prompt";
  EXPECT_EQ(grab->mpRescuePrompt->mKindNo, 17);
  EXPECT_EQ(grab->mpRescuePrompt->mCheckCode, 268);
  EXPECT_EQ(grab->mpRescuePrompt->mMessage, 43);
  // The partner's press: its melee attack on the object.
  grab->mpRescuePrompt->mActive = 1;
  grab->mpRescuePrompt->execute(1);
  EXPECT_EQ(b->mActionNo, Clutch::kRescueAction);
  b->requestAction(0, uPawn::kNetFlagLocal);
  b->stepAction();
  // Two presses send one escape.
  mpObject->mHit.mpVictim.clear();
  Clutch::onEscapeButton(mpObject.get(), 0, 0, 0, 0.0f);
  Clutch::onEscapeButton(mpObject.get(), 0, 0, 0, 0.0f);
  frames(1);
  EXPECT_EQ(mpObject->mActionPrev, Clutch::kActDownFront);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait1) << "a front escape rests in the second pose";
  EXPECT_EQ(mpObject->mEscaped, 1);
  frames(2);
  EXPECT_EQ(a->mActionNo, 0) << "the escape ends in action 0";
  // A grab from behind, then the partner's strike (as another member sent it).
  a->setAngleY(ZeVector3(0, 0, 0), mpObject->getAngleY());
  startStorySession();
  const s32 evaluation = b->mPartnerEvaluation, ownEvaluation = a->mPartnerEvaluation;
  mpObject->onRequest(0, Clutch::kTypeBack, 0);
  frames(2);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActClutchBack);
  // Held, player 0 counts as assisted; the rescue settles that for it.
  area().updatePlayTime(1.0f);
  mpObject->mShared[0] = Clutch::kStrikePlayer;
  frames(2);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActBurnt);
  EXPECT_EQ(mpObject->mRescued, 1);
  EXPECT_EQ(mpObject->mShared[0], 0u);
  EXPECT_EQ(a->mActionNo, 0) << "the grabbed player goes back to action 0";
  EXPECT_EQ(a->mVoiceCueKind, 0);
  EXPECT_NEAR(a->mVoiceCueTime, 3.0f, 0.1f);
  EXPECT_EQ(a->mPartnerEvaluation, ownEvaluation + 1 + 20) << "one point, and the rescue recorded for slot 0 by 1";
  EXPECT_EQ(b->mPartnerEvaluation, evaluation);
  // The collapse is final: nothing in it asks for another action.
  frames(60);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActBurnt);
}

TEST_F(GrabbingObject, OnlineEventsStayLocalAndTheDriverAnnouncesTheActionsItDecides) {
  driveOnline();
  uPlayer* a = player(0);
  player(1);
  a->setAngleY(ZeVector3(0, 0, 0), 3.0f);
  // Every member runs the wake and the grab from the event: no copy goes out,
  // nor for the missed lunge's return to wait 0 (every member sees it end).
  mpObject->onNetEvent(0, Clutch::kTypeWake, 1);
  frames(1);
  EXPECT_EQ(mpObject->mActionPrev, Clutch::kActWake);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActWait0);
  mpObject->onNetEvent(0, Clutch::kTypeFront, 1);
  frames(2);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActClutchFront);
  ASSERT_TRUE(a->isEventActionOf(&Clutch::cActPlClutched::DTI));
  mpObject->onNetEvent(0, Clutch::kTypeEscape, 1);
  EXPECT_TRUE(sentClutchActions().empty());
  // The escape's end is announced: one record, action 1.
  frames(1);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActWait1);
  std::vector<cooptest::Bytes> sent = sentClutchActions();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][cNetRecord::kHeaderBytes], Clutch::kActWait1);
  // A grab from behind the player leaves without escaping: collapse, announced.
  frames(2);
  a->setAngleY(ZeVector3(0, 0, 0), mpObject->getAngleY());
  mpObject->onNetEvent(0, Clutch::kTypeBack, 1);
  frames(2);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActClutchBack);
  ASSERT_TRUE(a->isEventActionOf(&Clutch::cActPlClutched::DTI));
  nettest::sentLog().forget();
  a->requestAction(0, uPawn::kNetFlagLocal);
  frames(1);
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActBurnt);
  EXPECT_EQ(mpObject->mRescued, 0);
  sent = sentClutchActions();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][cNetRecord::kHeaderBytes], Clutch::kActBurnt);
}

TEST_F(GrabbingObject, APlayersHitDuringAGrabSendsTheRescueAndCollapsesItHere) {
  driveOnline();
  uPlayer* a = player(0);
  player(1);
  a->setAngleY(ZeVector3(0, 0, 0), mpObject->getAngleY());
  ASSERT_TRUE(mpObject->mHit.createTable(1, true));
  DmgInfo* hit = mpObject->mHit.getDmgInfo();
  ASSERT_NE(hit, nullptr);
  // A hit outside a grab decides nothing.
  hit->Flag = true;
  hit->DmgPoint = 30;
  hit->mAttackerKindId = 0x01000100u;  // a player
  mpObject->checkStrike();
  EXPECT_EQ(mpObject->mShared[0], Clutch::kStrikeNone);
  hit->Flag = false;
  mpObject->onNetEvent(0, Clutch::kTypeBack, 1);
  frames(2);
  ASSERT_EQ(mpObject->mActionNo, Clutch::kActClutchBack);
  // No damage: still held.
  hit->Flag = true;
  hit->DmgPoint = 0;
  mpObject->checkStrike();
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActClutchBack);
  nettest::sentLog().forget();
  hit->DmgPoint = 30;
  mpObject->checkStrike();
  hit->Flag = false;
  EXPECT_EQ(mpObject->mShared[0], Clutch::kStrikePlayer);
  EXPECT_EQ(mpObject->mRescued, 1);
  const std::vector<cooptest::Bytes> shared = sentRecords(cNetRecord::kChannelObject, 5);
  ASSERT_EQ(shared.size(), 1u) << "the strike result goes to the other members";
  const cooptest::Bytes word(shared[0].end() - 8, shared[0].end());
  EXPECT_EQ(word, (cooptest::Bytes{0, 0, 0, 0, 2, 0, 0, 0})) << "word 0 holds 2";
  EXPECT_EQ(mpObject->mActionNo, Clutch::kActBurnt);
  EXPECT_TRUE(sentClutchActions().empty()) << "every member collapses it from the word";
  frames(1);
  EXPECT_EQ(mpObject->mShared[0], 0u);
  EXPECT_EQ(a->mActionNo, 0);
}

TEST_F(GrabbingObject, TheCollapseMotionsFollowTheActionBefore) {
  struct Case {
    s32 before;
    std::vector<u32> motions;
  };
  // From the wake, the grab in front and its escape the body first falls
  // (50), then lies (11); from a wait it lies in its own pose; a collapse
  // asked again plays nothing.
  const Case cases[] = {{Clutch::kActWait0, {11}},          {Clutch::kActWait1, {31}},
                        {Clutch::kActWake, {50, 11}},       {Clutch::kActClutchFront, {50, 11}},
                        {Clutch::kActDownFront, {50, 11}},  {Clutch::kActClutchBack, {11}},
                        {Clutch::kActDownBack, {11}},       {Clutch::kActBurnt, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    mpObject->requestAction(c.before, uPawn::kNetFlagLocal);
    mpObject->stepAction();
    mpObject->mPlayed.clear();
    mpObject->requestAction(Clutch::kActBurnt, uPawn::kNetFlagLocal);
    ASSERT_EQ(mpObject->mActionPrev, c.before);
    for (s32 i = 0; i < 3; ++i) mpObject->stepAction();
    EXPECT_EQ(mpObject->mPlayed, c.motions);
    EXPECT_EQ(mpObject->mActionNo, Clutch::kActBurnt);
  }
}

}  // namespace
