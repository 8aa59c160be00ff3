// The two-lever switch: its class records and resource rows, the levers'
// files and places, the host's decision on takes, the prompts and the
// computer partner, the players walking to the levers, holding and pulling,
// the opening through to the finished switch, and a peer's events; the
// co-op twist: stand points and the partner's target, opposite positions,
// the turn that needs two players, the finished twist and its reset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTwist.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "core/unit/sUnit.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using Switch = uOmCoopSwitch_S301;
using cooptest::Bytes;

// Fixture around one waiting switch of variant 0, kept in mpSwitch. Tests put players into slots
// with player(), call the switch's prompt callbacks directly in place of button presses, and let
// time pass with frames(). A further switch made inside a test is stepped and released by that
// test.
class CoopSwitch : public cooptest::CoopWorld {
protected:
  // The resource root is moved to mRoot before make() creates the levers, so that lookups from
  // then on use the test's folder. The frame time of 1/30 s is what the frame counts in the tests
  // rest on: 0.1 s is 3 frames and 10 s is 300.
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpSwitch = make<uOm0939>();
  }
  // The order matters. The players' actions are cleared while the switch they were started from
  // still exists, and releaseUnitIds() takes its raw pointer, so it must come before reset(). The
  // saved root goes back before the base class takes its world down.
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    // The main state is a singleton that outlives the test, so a system flag left set would carry
    // over into the next one.
    cNoxMainState::get()->mSystemFlag = 0;
    if (mpSwitch) sObjModel::get()->releaseUnitIds(mpSwitch.get());
    mpSwitch.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A switch at (100, 0, 200) turned a quarter, its levers made, waiting.
  template <class T> std::unique_ptr<T> make() {
    auto sw = std::make_unique<T>();
    sw->setState(cUnit::kStateActive);
    sw->mPos = ZeVector3(100, 0, 200);
    sw->setAngleY(1.5707964f);
    // init() is not called here, so the help flag is derived by hand: true for uOm0939 (variant 0)
    // and uOm093d (variant 4), false for the others. Tests that want no part of the computer
    // partner's handling write 0 over it afterwards.
    sw->mbPartnerHelp = sw->getVariant() == 0 || sw->getVariant() == 4;
    sw->createLevers();
    sw->placeLevers();
    sw->buildActionTable(sw->getActionTable(), sw->getActionCount());
    // A request alone does not enter the action; the step after it does. Once make() returns, the
    // wait has therefore already put up its lever prompts, which tests read without stepping a
    // frame.
    sw->requestAction(Switch::kActWait, uPawn::kNetFlagLocal);
    sw->stepAction();
    placeMatrices(sw.get());
    return sw;
  }
  // The switch's matrices are brought up to date before the levers', because the levers are its
  // children and take their world place from it. Call this again after moving the switch or a
  // lever, before asking for a grip point.
  static void placeMatrices(Switch* sw) {
    sw->updateLocalMatrix();
    sw->updateWorldMatrix();
    for (s32 i = 0; i < 2; ++i)
      if (uOmCoopSwitch_S301_Lever* lever = sw->getLever(i)) {
        lever->updateLocalMatrix();
        lever->updateWorldMatrix();
      }
  }
  // Returns the slot's player, creating it on the first call. Later calls reuse it but again reset
  // control kind, life and position, so a test must set its own place or a low life after this
  // call, not before. Life starts at 1000 because a player at 1 leaves the lever.
  uPlayer* player(s32 slot, s32 control = uPlayer::kControlPad) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(0, 5, 0);
    return p;
  }
  // Players step before the switch, so what a player reports in a frame, such as being in
  // position, is already there when the switch steps in that same frame. Only mpSwitch is stepped;
  // other switches need their own calls.
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      mpSwitch->stepActionHook();
    }
  }
  // The slot must hold a player, since the pointer is used without a test. The same goes for
  // isPulling().
  bool isReady(s32 slot) { return sPlayer::get()->getPlayer(slot)->isEventActionOf(&Switch::cActPlReady::DTI); }
  bool isPulling(s32 slot) { return sPlayer::get()->getPlayer(slot)->isEventActionOf(&Switch::cActPlPull::DTI); }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<Switch> mpSwitch;
};

TEST_F(CoopSwitch, ClassRecordsAndTheTwelveResourceRows) {
  EXPECT_EQ(Switch::DTI.getFlags(), 1u);
  EXPECT_EQ(uOmCoopSwitch_S301_Lever::DTI.getFlags(), 2u);
  struct Case {
    ZeDTI* record;
    u32 id;
    bool help;
    const char* model;
    const char* zone;
  };
  // The first four kinds share the zone shapes of om0939, while om093d and oma006 name their own.
  // A null model stands for the kind without a switch model, whose row 0 must then hold a null
  // path, not an empty one.
  const Case cases[] = {
      {&uOm0939::DTI, 0x06093900u, true, "pawn\\om\\om0939\\model\\om0939", "pawn\\om\\om0939\\soft\\om0939"},
      {&uOm093a::DTI, 0x06093901u, false, "pawn\\om\\om093a\\model\\om093A", "pawn\\om\\om0939\\soft\\om0939"},
      {&uOm093b::DTI, 0x06093902u, false, "pawn\\om\\om093b\\model\\om093B", "pawn\\om\\om0939\\soft\\om0939"},
      {&uOm093c::DTI, 0x06093903u, false, "pawn\\om\\om093c\\model\\om093C", "pawn\\om\\om0939\\soft\\om0939"},
      {&uOm093d::DTI, 0x06093904u, true, "pawn\\om\\om093d\\model\\om093D", "pawn\\om\\om093d\\soft\\om093d"},
      {&uOma006::DTI, 0x06093905u, false, nullptr, "pawn\\om\\oma006\\soft\\oma006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.id);
    EXPECT_EQ(c.record->getFlags(), 0u);
    // Built through the class record, as a caller that knows just the record would do it, and
    // owned by the unique_ptr. The tables can be read at once, so there is no need for make() or
    // for any step.
    std::unique_ptr<Switch> sw(static_cast<Switch*>(c.record->newInstance()));
    ASSERT_NE(sw, nullptr);
    ASSERT_EQ(sw->getResourceCount(), 13u) << "12 rows and the empty end";
    const uWork::ResourceRow* rows = sw->getResourceTable();
    EXPECT_STREQ(rows[12].mpPath, "");
    if (c.model)
      EXPECT_STREQ(rows[0].mpPath, c.model);
    else
      EXPECT_EQ(rows[0].mpPath, nullptr);
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
    EXPECT_STREQ(rows[3].mpPath, "pawn\\om\\om0939\\motion\\om0939_pf");
    EXPECT_STREQ(rows[5].mpPath, c.zone);
    // Both sides are null tests, so row 6 must be missing exactly when the model is missing. A
    // sound path on uOma006 fails this just as a lost one on the other kinds does.
    EXPECT_EQ(rows[6].mpPath == nullptr, c.model == nullptr) << "uOma006 has no sounds of its own";
    EXPECT_STREQ(rows[8].mpPath, "pawn\\om\\om093e\\model\\om093E");
    EXPECT_STREQ(rows[9].mpPath, "pawn\\om\\om093f\\model\\om093F");
    EXPECT_STREQ(rows[11].mpPath, "sound\\se\\om\\se_om093e");
    EXPECT_EQ(sw->getActionCount(), 4u);
    // Partner help, as init sets it.
    EXPECT_EQ(sw->getVariant() == 0 || sw->getVariant() == 4, c.help);
  }
}

TEST_F(CoopSwitch, LeverFilesGoToTheirLeversAndTheLeversStandOnLineThirteen) {
  uOmCoopSwitch_S301_Lever* left = mpSwitch->getLever(0);
  uOmCoopSwitch_S301_Lever* right = mpSwitch->getLever(1);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->getParent(), mpSwitch.get());
  EXPECT_EQ(left->mParentNo, 6);
  EXPECT_EQ(right->mParentNo, 8);
  bool onLine = false;
  const sUnit::MoveLine* line = sUnit::get()->getLine(13);
  for (u32 i = 0; i < line->getUnitNum(); ++i) onLine = onLine || line->getUnit(i) == left;
  EXPECT_TRUE(onLine);
  // setResource() sorts by path: the path from row 11 ends up on the left lever, the switch's own
  // on the switch. The pointers are compared before release() gives up the test's own reference.
  auto* sound = new rSoundRequest;
  sound->setPath("sound\\se\\om\\se_om093e");
  EXPECT_TRUE(mpSwitch->setResource(sound, 0));
  EXPECT_EQ(left->mSoundResource.get(), sound);
  EXPECT_EQ(right->mSoundResource.get(), nullptr) << "the right lever has no sounds";
  EXPECT_EQ(mpSwitch->mSoundResource.get(), nullptr);
  sound->release();
  auto* own = new rSoundRequest;
  own->setPath("sound\\se\\om\\se_om0939");
  mpSwitch->setResource(own, 0);
  EXPECT_EQ(mpSwitch->mSoundResource.get(), own);
  own->release();
  // uOma006 stands its levers by code on its own frame.
  auto placed = make<uOma006>();
  const f32 x[2] = {-344.0f, 342.0f}, yaw[2] = {1.5707964f, -1.5707964f};
  for (s32 i = 0; i < 2; ++i) {
    uOmCoopSwitch_S301_Lever* lever = placed->getLever(i);
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->mPos, ZeVector3(x[i], 0, 0));
    EXPECT_NEAR(lever->getAngleY(), yaw[i], 1e-6f);
  }
  placeMatrices(placed.get());
  // The switch turned a quarter: local -x runs to world +z.
  const ZeVector3 grip = placed->getGrip(0);
  // At a yaw of pi/2, x' = x cos + z sin and z' = -x sin + z cos, so the lever's local (-344, 0,
  // 0) becomes (0, 0, 344). Added to the switch's (100, 0, 200) this gives the grip at (100, 0,
  // 544).
  EXPECT_NEAR(grip.x, 100.0f, 1e-3f);
  EXPECT_NEAR(grip.z, 200.0f + 344.0f, 1e-3f);
  // TearDown() releases the ids of mpSwitch alone, so a switch made inside a test has to give up
  // its own before its unique_ptr destroys it.
  sObjModel::get()->releaseUnitIds(placed.get());
}

TEST_F(CoopSwitch, TheWaitOffersTakeAndSendPromptsPerLever) {
  for (s32 i = 0; i < 2; ++i) {
    const cActionButton* take = mpSwitch->mLeverPrompt[i][Switch::kPromptTake];
    const cActionButton* send = mpSwitch->mLeverPrompt[i][Switch::kPromptSend];
    ASSERT_TRUE(take && send) << i;
    EXPECT_EQ(take->mEnable, 1);
    // Slots run from 0 to 3, so 4 names no single player: the prompt belongs to the lever. The
    // release prompt of a player who holds a lever carries his slot number instead.
    EXPECT_EQ(take->mPlayer, 4);
    EXPECT_EQ(take->mKindNo, 33);
    EXPECT_EQ(take->mMode, 3);
    EXPECT_EQ(take->mCheckCode, 260);
    EXPECT_EQ(take->mMessage, 90);
    EXPECT_EQ(send->mCheckCode, 257);
    EXPECT_EQ(send->mMessage, 0);
  }
  // Zones from the first two shapes; the angle flag picks the flag word.
  auto* shapes = new rAreaHitShape;
  for (s32 i = 0; i < 2; ++i) {
    auto* box = new AHShapeBoxRotate;
    box->AngleFlag = i == 0;
    shapes->addShape(box);
  }
  // The shapes must be in place before createZones(), which builds one zone from each of the first
  // two. The resource keeps its own reference, so the test can release its one at once. Box 0 has
  // the angle flag and its zone's word differs from the other's by the bit 0x200000.
  mpSwitch->mAreaHitShapeResource.set(shapes);
  shapes->release();
  mpSwitch->createZones();
  ASSERT_TRUE(mpSwitch->mLeverZone[0] && mpSwitch->mLeverZone[1]);
  EXPECT_EQ(mpSwitch->mLeverZone[0]->mFlags, 0x3200010u);
  EXPECT_EQ(mpSwitch->mLeverZone[1]->mFlags, 0x3000010u);
}

TEST_F(CoopSwitch, AComputerPartnerIsSentToOneLeverAndThePlayerTakesTheOther) {
  uPlayer* a = player(0);
  uPlayer* partner = player(1, uPlayer::kControlComputer);
  area();  // the game area sets the game flags
  // The link is made in both directions: the switch looks up the partner from the player who
  // presses, and the partner needs his player in turn.
  a->setPartnerLink(1, partner);
  partner->setPartnerLink(1, a);
  // Variant 0: neither lever until the partner has been sent.
  EXPECT_EQ(Switch::canTakeLever(mpSwitch.get(), 0, 0), 0);
  EXPECT_EQ(Switch::canTakeLever(mpSwitch.get(), 0, 1), 0);
  EXPECT_EQ(Switch::canSendPartner(mpSwitch.get(), 0, 1), 1) << "the computer partner can be sent to a switch";
  EXPECT_EQ(mpSwitch->mbPartnerUse, 1) << "a waiting switch that takes help lets the partner be called";
  Switch::sendPartner(mpSwitch.get(), 0, 1, 0, 0.0f);
  // The game flag is a base plus the lever index. Variant 0 uses 70 + lever, so sending the
  // partner to lever 1 sets 71 and leaves 70 alone; variant 4 uses 72 + lever, so lever 0 further
  // down sets 72.
  EXPECT_TRUE(cNoxMainState::get()->checkGameFlag(71));
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(70));
  EXPECT_EQ(mpSwitch->mSentLever, 1);
  EXPECT_EQ(partner->mLastNpcMessage[0], 10);
  EXPECT_EQ(partner->mLastNpcMessage[2], 57);
  EXPECT_EQ(partner->mLastNpcMessage[3], 42);
  EXPECT_NEAR(partner->mNpcMessage.mDelay, 1.0f, 1e-6f);
  EXPECT_EQ(Switch::canTakeLever(mpSwitch.get(), 0, 1), 0) << "the partner's lever";
  EXPECT_EQ(Switch::canTakeLever(mpSwitch.get(), 0, 0), 1);
  // The two prompts of a lever exclude each other here. With the partner sent to lever 1, lever 0
  // is the player's to take, so it no longer offers to send the partner there.
  EXPECT_EQ(Switch::canSendPartner(mpSwitch.get(), 0, 0), 0) << "not while the lever can be taken";
  // Taking it clears the ready mask; the partner already sent here says nothing more.
  sNoxNetwork::get()->takeReady(0);
  sNoxNetwork::get()->takeReady(1);
  const u32 said = partner->mNpcMessageCount;
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(sNoxNetwork::get()->getReadyMask(), 0);
  if (partner->mQueuedRequestDelay > 0.0f) {
    EXPECT_EQ(partner->mNpcMessageCount, said) << "the partner on its way says nothing more";
  }
  // Variant 4 sets flags 72/73 and says 58/43; a second human partner lets
  // either lever be taken; variants without help never send.
  auto four = make<uOm093d>();
  Switch::sendPartner(four.get(), 0, 0, 0, 0.0f);
  EXPECT_TRUE(cNoxMainState::get()->checkGameFlag(72));
  EXPECT_EQ(partner->mLastNpcMessage[2], 58);
  EXPECT_EQ(partner->mLastNpcMessage[3], 43);
  auto one = make<uOm093a>();
  // The partner is still under computer control at this point, yet the lever can be taken: a
  // variant without help does not wait for him to be sent, and it never marks him as usable.
  EXPECT_EQ(Switch::canTakeLever(one.get(), 0, 1), 1);
  EXPECT_EQ(Switch::canSendPartner(one.get(), 0, 1), 0);
  EXPECT_EQ(one->mbPartnerUse, 0);
  partner->mControlKind = uPlayer::kControlPad;
  EXPECT_EQ(Switch::canTakeLever(four.get(), 0, 1), 1);
  EXPECT_EQ(Switch::canTakeLever(nullptr, 0, 1), 0);
  sObjModel::get()->releaseUnitIds(four.get());
  sObjModel::get()->releaseUnitIds(one.get());
}

TEST_F(CoopSwitch, TheHostGrantsALeverOnceAndDropsALeverItHasNot) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  mpSwitch->mbPartnerHelp = 0;
  Switch::takeLever(mpSwitch.get(), 0, 1, 0, 0.0f);
  // The mask packs two things: bit n for an engaged player n, and 0x10 << lever for a reserved
  // lever. Player 0 on lever 1 gives 0x01 | 0x20 = 0x21; with both players on both levers it is
  // 0x33.
  EXPECT_EQ(mpSwitch->mPlayerMask, 0x21) << "player 0 engaged, the right lever reserved";
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kGranted);
  EXPECT_EQ(mpSwitch->mPlayerLever[0], 1);
  // The second take of the same lever is refused: back to action 0.
  b->requestAction(3, uPawn::kNetFlagLocal);
  // Player 1 is first put into action 3, so that the action 0 read below shows that the refusal
  // sent him back, and not merely that he had never left it.
  b->stepAction();
  Switch::takeLever(mpSwitch.get(), 1, 1, 0, 0.0f);
  b->stepAction();
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_FALSE(b->isEventActionOf(&Switch::cActPlReady::DTI));
  EXPECT_EQ(mpSwitch->mPlayerState[1], Switch::kFree);
  // Levers outside 0-1 and absent players change nothing, on either path.
  for (s32 lever : {2, -1, 255}) {
    // The lever number indexes pairs of levers, prompts and zones, so both ways in must drop
    // values outside 0 and 1: the request the host decides on and the event a peer sends. The same
    // holds for slots without a player, such as 3 and 7 below.
    mpSwitch->onRequest(1, Switch::kCodeTake, lever);
    mpSwitch->onNetEvent(1, Switch::kCodeTake, lever);
  }
  mpSwitch->onRequest(3, Switch::kCodeTake, 0);
  mpSwitch->onNetEvent(7, Switch::kCodeTake, 0);
  EXPECT_EQ(mpSwitch->mPlayerMask, 0x21);
  EXPECT_EQ(mpSwitch->mPlayerLever[1], Switch::kLeverNone);
  // Only one in position: 240 goes nowhere.
  frames(8);
  // Eight steps bring a player from the take to the hold point, the same count as in the walking
  // test below. The ready action then keeps running, because the switch starts the pull only with
  // both levers manned.
  ASSERT_TRUE(isReady(0));
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kInPosition);
  EXPECT_EQ(mpSwitch->mActionNo, Switch::kActWait);
  EXPECT_EQ(mpSwitch->mLeverPrompt[1][0], nullptr) << "a held lever offers no prompt";
  EXPECT_NE(mpSwitch->mLeverPrompt[0][0], nullptr);
  (void)a;
}

TEST_F(CoopSwitch, APlayerWalksToTheLeverHoldsItAndLetsGo) {
  uPlayer* a = player(0);
  player(1)->mPos = ZeVector3(300, 0, 0);
  // The height of 7 differs from the 5 that player() sets, so the check after the walk can tell
  // that the approach point takes the player's own height and not the grip's.
  a->mPos = ZeVector3(40, 7, 120);
  mpSwitch->mbPartnerHelp = 0;
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  a->stepAction();
  ASSERT_TRUE(isReady(0));
  auto* ready = static_cast<Switch::cActPlReady*>(a->getRunningAction());
  ASSERT_NE(ready->mpReleasePrompt, nullptr);
  EXPECT_EQ(ready->mpReleasePrompt->mEnable, 0) << "not before the hold point";
  EXPECT_EQ(ready->mpReleasePrompt->mKindNo, 2);
  EXPECT_EQ(ready->mpReleasePrompt->mCheckCode, 257);
  EXPECT_EQ(ready->mpReleasePrompt->mMessage, 147);
  EXPECT_EQ(ready->mpReleasePrompt->mPlayer, 0);
  // The player's push-out is off from the moment he starts for the lever, since the walk and the
  // snap set his position directly. It must come back when he lets go, which the end of this test
  // checks.
  EXPECT_TRUE(a->mObjAdj.isAllSkip());
  // The walk: 0.1 s to the approach point, 75.922 from the grip along -z of
  // the lever's facing (the switch's yaw + pi), at the player's height.
  const ZeVector3 grip = mpSwitch->getGrip(0);
  // This yaw is 3 pi / 2, with a sine of -1 and a cosine of 0. The approach point therefore lies
  // at grip.x + 75.922 and the hold point at grip.x + 35.958, both at the grip's z: he comes about
  // 40 units closer in the second stage.
  const f32 yaw = 1.5707964f + 3.14159265f;
  frames(1);
  frames(3);
  EXPECT_NEAR(a->mPos.x, grip.x - 75.922f * std::sin(yaw), 1e-2f);
  EXPECT_NEAR(a->mPos.z, grip.z - 75.922f * std::cos(yaw), 1e-2f);
  EXPECT_EQ(a->mPos.y, 7.0f);
  frames(3);
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kInPosition);
  EXPECT_NEAR(a->mPos.x, grip.x - 35.958f * std::sin(yaw), 1e-2f) << "snapped to the hold point";
  EXPECT_TRUE(a->mStatus & Switch::kStatusAtLever);
  EXPECT_EQ(mpSwitch->mSituation[0], 2);
  EXPECT_EQ(ready->mpReleasePrompt->mEnable, 1);
  EXPECT_EQ(Switch::canRelease(mpSwitch.get(), 0, 0), 1);
  // The partner is wanted at the other lever.
  EXPECT_TRUE(mpSwitch->isPartnerNeeded());
  // Player 0 holds lever 0, so the target is the grip of lever 1. The call also stores its result
  // in mPartnerTarget, so the member is current only after a call.
  const ZeVector3 target = mpSwitch->getPartnerTarget();
  EXPECT_EQ(target, mpSwitch->getGrip(1));
  EXPECT_EQ(mpSwitch->mPartnerTarget, target);
  // Let go: released, the let-go, back to action 0 with the lever free.
  Switch::releaseLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  // Letting go happens in two stages. The release clears the player bit 0x01 and the lever bit
  // 0x10 at once, but the state stays kReleased while the player's action plays its let-go. Once
  // that action has ended, the state becomes kFree and the lever number kLeverNone.
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kReleased);
  EXPECT_EQ(mpSwitch->mPlayerMask, 0x0);
  frames(4);
  EXPECT_FALSE(isReady(0));
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kFree);
  EXPECT_EQ(mpSwitch->mPlayerLever[0], Switch::kLeverNone);
  EXPECT_FALSE(a->mStatus & Switch::kStatusAtLever);
  EXPECT_FALSE(a->mObjAdj.isAllSkip());
  EXPECT_NE(mpSwitch->mLeverPrompt[0][0], nullptr) << "the lever's prompts are back";
  EXPECT_FALSE(mpSwitch->isPartnerNeeded());
}

TEST_F(CoopSwitch, TheTakeMotionEndsOnTheReachedEndBitNotThePassEndBit) {
  uPlayer* a = player(0);
  player(1)->mPos = ZeVector3(300, 0, 0);
  mpSwitch->mbPartnerHelp = 0;
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  a->stepAction();
  ASSERT_TRUE(isReady(0));
  auto* ready = static_cast<Switch::cActPlReady*>(a->getRunningAction());
  // Waiting on the take motion, which plays here.
  ready->mStepNo = 2;
  // The action is set up by hand to watch the motion's state on layer 0, which the test then
  // writes itself. eventMove() is called directly instead of a whole player step, so nothing else
  // can advance that motion between the two checks.
  ready->mbNoMotion = 0;
  a->mMotion[0].mState = uModel::Motion::kStatePassEnd;
  ready->eventMove();
  EXPECT_EQ(ready->mStepNo, 2) << "one frame before the end";
  a->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  ready->eventMove();
  // Step 2 is the wait for the take motion and 10 the step after it. Going on at the pass-end
  // state would leave the motion one frame early.
  EXPECT_EQ(ready->mStepNo, 10);
}

TEST_F(CoopSwitch, AtLifeOneThePlayerLeavesAndTheLeverIsFreed) {
  uPlayer* a = player(0);
  mpSwitch->mbPartnerHelp = 0;
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  frames(2);
  ASSERT_TRUE(isReady(0));
  a->mLife = 1;
  frames(2);
  EXPECT_FALSE(isReady(0));
  EXPECT_EQ(mpSwitch->mPlayerMask & 0x10, 0) << "the reservation is gone";
  // A lever index the switch has not aborts the action.
  Switch::takeLever(mpSwitch.get(), 0, 1, 0, 0.0f);
  // Life goes back above 1 before the player is stepped; otherwise the new ready action would end
  // at once, as the first one did, and the bad lever number would not be reached.
  a->mLife = 1000;
  a->stepAction();
  ASSERT_TRUE(isReady(0));
  mpSwitch->mPlayerLever[0] = 5;
  frames(1);
  const auto* ready = static_cast<const cEventAct*>(a->getRunningAction());
  EXPECT_EQ(ready->mState, cEventAct::kStateAborted);
}

TEST_F(CoopSwitch, BothPullThePullStartsAStepBeforeTheOpeningAndTheSwitchFinishes) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  mpSwitch->mbPartnerHelp = 0;
  // Each player's carried object keeps its own state word (an object under
  // each player's slot 16 with different words).
  uObjModel carried[2];
  // Two different words, 5 and 9, so that a save kept once for both players, or handed back to the
  // wrong one, shows up when they are restored.
  carried[0].mObjState = 5;
  carried[1].mObjState = 9;
  for (s32 i = 0; i < 2; ++i) {
    cItem& e = sPlayer::get()->getPlayer(i)->mItemManager.mItem[0];
    e.Id = 0x115;  // a carried weapon: what slot 16 finds
    e.Alive = true;
    e.mpUnit = &carried[i];
    ASSERT_EQ(sPlayer::get()->getPlayer(i)->mItemManager.getSlot(cItemManager::kSelectCarried), &e);
  }
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  Switch::takeLever(mpSwitch.get(), 1, 1, 0, 0.0f);
  EXPECT_EQ(mpSwitch->mPlayerMask, 0x33);
  bool sawPullBeforeOpen = false;
  // The loop waits for the change of action instead of a fixed number of frames, with 20 as the
  // limit, so a small change in the walk's length does not break the test. The ASSERT after it
  // catches a start that never came.
  for (s32 i = 0; i < 20 && mpSwitch->mActionNo != Switch::kActAnother; ++i) frames(1);
  ASSERT_EQ(mpSwitch->mActionNo, Switch::kActAnother) << "both in position start it";
  EXPECT_EQ(carried[0].mObjState, 1) << "held steady during the pull";
  EXPECT_EQ(carried[1].mObjState, 1);
  for (s32 i = 0; i < 10 && mpSwitch->mActionNo == Switch::kActAnother; ++i) {
    frames(1);
    // Notes a frame in which the pull has started while the switch's flag still reads 0. Looking
    // after the loop would not do, since by then the opening has been requested and the order of
    // the two is lost.
    if (mpSwitch->mbPullStarted && !mpSwitch->getOmFlag()) sawPullBeforeOpen = true;
  }
  EXPECT_TRUE(sawPullBeforeOpen);
  EXPECT_TRUE(isPulling(0) && isPulling(1));
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kPulled);
  EXPECT_EQ(mpSwitch->mActionNo, Switch::kActOpened);
  frames(1);
  EXPECT_TRUE(mpSwitch->getOmFlag());
  EXPECT_EQ(carried[0].mObjState, 5) << "each player's word back";
  EXPECT_EQ(carried[1].mObjState, 9);
  EXPECT_EQ(mpSwitch->mLeverPrompt[0][0], nullptr);
  EXPECT_FALSE(a->mbHitEnable) << "no damage during the pull";
  // At least 10 s in the pull and in the opening.
  frames(290);
  // Ten seconds are 300 frames at 1/30 s. After 290 more frames both the pull and the opening must
  // still run; the 15 that follow carry both past 300, including the opening, which began a little
  // after the pull.
  EXPECT_TRUE(isPulling(0));
  EXPECT_EQ(mpSwitch->mActionNo, Switch::kActOpened);
  frames(15);
  EXPECT_FALSE(isPulling(0));
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_TRUE(a->mbHitEnable && b->mbHitEnable) << "damage back once the pull is over";
  EXPECT_EQ(mpSwitch->mActionNo, Switch::kActFinish);
  frames(2);
  EXPECT_TRUE(mpSwitch->getOmFlag());
  EXPECT_EQ(mpSwitch->mbPullStarted, 1);
  EXPECT_EQ(mpSwitch->mLeverPrompt[0][0], nullptr) << "a finished switch offers nothing";
  // The items point at the local carried objects without owning them, so they are emptied before
  // those objects go out of scope; the players live on in their singleton.
  for (s32 i = 0; i < 2; ++i) sPlayer::get()->getPlayer(i)->mItemManager.mItem[0] = cItem();
}

TEST_F(CoopSwitch, WithoutASwitchModelTheFlagReadsOneOnlyWhileItOpens) {
  auto placed = make<uOma006>();
  EXPECT_FALSE(placed->hasSwitchModel());
  placed->requestAction(Switch::kActOpened, uPawn::kNetFlagLocal);
  placed->stepAction();
  placed->stepAction();
  EXPECT_TRUE(placed->getOmFlag());
  // frames() steps mpSwitch, so this second switch is stepped directly. The opening lasts 10 s, or
  // 300 frames, and the limit of 305 leaves a few spare. No player is needed, as the opening was
  // requested directly.
  for (s32 i = 0; i < 305 && placed->mActionNo == Switch::kActOpened; ++i) placed->stepActionHook();
  placed->stepAction();
  EXPECT_EQ(placed->mActionNo, Switch::kActFinish);
  // Here the kind without a model parts from the others: its flag falls back to 0 when it finishes
  // and mbPullStarted stays 0, whereas a finished switch with a model keeps both at 1.
  EXPECT_FALSE(placed->getOmFlag());
  EXPECT_EQ(placed->mbPullStarted, 0);
  EXPECT_FALSE(placed->isPartnerNeeded()) << "only while it waits";
  EXPECT_EQ(placed->getPartnerTarget(), ZeVector3(0, 0, 0));
  sObjModel::get()->releaseUnitIds(placed.get());
}

TEST_F(CoopSwitch, APeersTakeEventWithLeverTwoIsDroppedAndLeverOneEngages) {
  openCoop(kGuest);
  player(0);
  player(1);
  const u16 id = sObjModel::get()->entryWorkId(mpSwitch.get(), 0, 1);
  // This side plays the guest, so the switch's entry is given to the host, who then decides on
  // takes and whose events this side carries out.
  sObjModel::get()->getEntryOf(mpSwitch.get())->mOwner = kHost;
  // The event header packs the work id into 12 bits: its low four bits go into the high half of h1
  // above the 3, the next eight into h2. An id of 0x012 gives h1 = 0x23 and h2 = 0x01.
  const u8 h0 = 0x80, h1 = u8(0x03 | (id & 0xf) << 4), h2 = u8(id >> 4);
  // Event: player 1, code 0 (take), lever 2.
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x02, 0x00}));
  EXPECT_EQ(mpSwitch->mPlayerMask, 0x0);
  EXPECT_EQ(mpSwitch->mPlayerLever[1], Switch::kLeverNone);
  // The same event with nothing but the lever byte changed from 2 to 1. That this one engages the
  // player shows that the first was dropped for its lever number, not because the record could not
  // be read.
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x01, 0x00}));
  EXPECT_EQ(mpSwitch->mPlayerMask & 0xf, 0x2);
  EXPECT_EQ(mpSwitch->mPlayerLever[1], 1);
  sPlayer::get()->getPlayer(1)->stepAction();
  EXPECT_TRUE(isReady(1));
  // The guest's own take asks the host in a request record.
  nettest::sentLog().forget();
  Switch::takeLever(mpSwitch.get(), 0, 0, 0, 0.0f);
  bool asked = false;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    if (!cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType)) continue;
    // In the request the id is written as 16 bits, low byte first, unlike the 12-bit packing of
    // the event header. The zeros after it include this take's player 0, code 0 and lever 0. Other
    // records may be sent too, so the loop passes over those that are not object records.
    const u8 request[12] = {0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 0x00, 0x00, 0x00, 0, 0, 0};
    EXPECT_EQ(Bytes(r->mBytes, r->mBytes + r->mSize), Bytes(request, request + 12));
    asked = true;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(mpSwitch->mPlayerState[0], Switch::kFree) << "only the host decides";
}

}  // namespace

// ---- The co-op twist.

namespace {

using Twist = uOmCoopTwist;

// Fixture around one waiting twist at the origin with no turn. Its four stand positions are
// numbered 0 to 3, and the position across from p is 3 - p. The held positions are bits 8 to 11 of
// mShared[0], which occupied() returns shifted down; tests write that word directly to set up a
// case.
class CoopTwist : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpTwist = std::make_unique<uOm08e4>();
    mpTwist->setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(mpTwist.get(), 0, 1);  // the shared entry a first taker reserves
    mpTwist->buildActionTable(mpTwist->getActionTable(), mpTwist->getActionCount());
    mpTwist->requestAction(Twist::kActWait, uPawn::kNetFlagLocal);
    mpTwist->stepAction();
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    cNoxMainState::get()->mSystemFlag = 0;
    sObjModel::get()->releaseUnitIds(mpTwist.get());
    mpTwist.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Works like the switch fixture's player(), except that it leaves the player's position alone.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }
  // As with the switch, players step first, so a brace reached in a frame counts in the twist's
  // step of that same frame.
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      mpTwist->stepActionHook();
    }
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uOm08e4> mpTwist;
};

TEST_F(CoopTwist, StandPointsAndThePartnersTargetAcrossTheBar) {
  EXPECT_EQ(uOm08e4::DTI.getId(), 0x0608E400u);
  EXPECT_EQ(mpTwist->getResourceCount(), 7u);
  ZeVector3 pos;
  f32 yaw = 0.0f;
  ASSERT_TRUE(mpTwist->getStandPoint(2, 0, &pos, &yaw));
  EXPECT_NEAR(pos.x, 142.749f, 1e-3f);
  EXPECT_NEAR(pos.z, -82.945f, 1e-3f);
  EXPECT_NEAR(std::fabs(yaw), 0.0f, 1e-5f) << "positions 2 and 3 face back along yaw + pi + pi";
  ASSERT_TRUE(mpTwist->getStandPoint(1, 1, &pos, &yaw));
  EXPECT_NEAR(pos.x, -150.0f, 1e-3f);
  EXPECT_NEAR(pos.z, 70.0f, 1e-3f);
  EXPECT_FALSE(mpTwist->getStandPoint(4, 0, &pos, &yaw));
  struct Case {
    u32 occupied;
    f32 x;
  };
  // Positions 0 and 2 lie at positive x, 1 and 3 at negative x. Position 2 held (0x4) sends the
  // partner across to 3 - 2 = 1, so x is -142.749. With none or two held there is no single
  // position to face, and x stays on the positive side.
  const Case cases[] = {{0x1, -142.749f}, {0x2, 142.749f}, {0x4, -142.749f}, {0x8, 142.749f}, {0x0, 142.749f},
                        {0x3, 142.749f}};
  for (const Case& c : cases) {
    mpTwist->mShared[0] = c.occupied << 8;
    EXPECT_NEAR(mpTwist->getPartnerTarget().x, c.x, 1e-3f) << c.occupied;
    EXPECT_EQ(mpTwist->mPartnerTarget, mpTwist->getPartnerTarget());
    // Any held position makes the twist want a partner, even the case 0x3 with two held, so
    // callers cannot take a true result to mean that exactly one place is free.
    EXPECT_EQ(mpTwist->isPartnerNeeded(), c.occupied != 0);
  }
}

TEST_F(CoopTwist, ZonesFromTwoShapesOfferTakePromptsAndATakerGetsTheReleasePrompt) {
  auto* shapes = new rAreaHitShape;
  for (s32 i = 0; i < 2; ++i) shapes->addShape(new AHShapeBoxRotate);
  mpTwist->mAreaHitShapeResource.set(shapes);
  shapes->release();
  mpTwist->createZones();
  for (s32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(mpTwist->mTwistZone[i], nullptr);
    EXPECT_EQ(mpTwist->mTwistZone[i]->mFlags, 0x0B100010u);
    const cActionButton* take = mpTwist->mTwistPrompt[i];
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mPlayer, 4);
    EXPECT_EQ(take->mKindNo, 33);
    EXPECT_EQ(take->mMode, 1);
    EXPECT_EQ(take->mCheckCode, 260);
    EXPECT_EQ(take->mMessage, 41);
  }
  uPlayer* b = player(1);
  Twist::onTwistPrompt(mpTwist.get(), 1, 0, Twist::kCodeTake, 0.0f);
  frames(1);
  ASSERT_TRUE(b->isEventActionOf(&cOmCoopTwistEventPL_ActReady::DTI));
  const auto* ready = static_cast<const cOmCoopTwistEventPL_ActReady*>(b->getRunningAction());
  ASSERT_NE(ready->mpReleasePrompt, nullptr);
  EXPECT_EQ(ready->mpReleasePrompt->mPlayer, 1);
  EXPECT_EQ(ready->mpReleasePrompt->mKindNo, 2);
  EXPECT_EQ(ready->mpReleasePrompt->mMode, 0);
  EXPECT_EQ(ready->mpReleasePrompt->mCheckCode, 257);
  EXPECT_EQ(ready->mpReleasePrompt->mMessage, 57);
  // Position 0 held: zone 0's prompt (positions 0 and 2) closes, zone 1's stays.
  frames(1);
  // A held position disables its zone's prompt without removing it, so the pointer stays valid.
  // The switch differs here: a held lever's prompt pointers become null.
  EXPECT_EQ(mpTwist->mTwistPrompt[0]->mEnable, 0);
  EXPECT_EQ(mpTwist->mTwistPrompt[1]->mEnable, 1);
  mpTwist->removeZones();
}

TEST_F(CoopTwist, TwoPlayersTakeOppositePositionsBraceAndTurnIt) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  // The flag that lets a single player open the co-op gate is set on purpose, to show that the
  // twist pays it no attention and still waits for a second player in position.
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  // Zone 1 gives the first player position 3; the second the opposite, 0.
  Twist::onTwistPrompt(mpTwist.get(), 0, 1, Twist::kCodeTake, 0.0f);
  EXPECT_EQ(mpTwist->getPlayerState(0), 3u);
  // The stored player state is the position number itself, and the held mask has the bit 1 <<
  // position: position 3 gives 0x8.
  EXPECT_EQ(mpTwist->occupied(), 0x8u);
  frames(8);
  EXPECT_EQ(mpTwist->mInPosition[0], 1);
  EXPECT_EQ(mpTwist->mActionNo, Twist::kActWait) << "one player never turns it, even with 0x80000";
  Twist::onTwistPrompt(mpTwist.get(), 1, 1, Twist::kCodeTake, 0.0f);
  EXPECT_EQ(mpTwist->getPlayerState(1), 0u) << "across from position 3";
  for (s32 i = 0; i < 20 && mpTwist->mActionNo == Twist::kActWait; ++i) frames(1);
  ASSERT_EQ(mpTwist->mActionNo, Twist::kActRotate);
  frames(1);
  EXPECT_TRUE(b->isEventActionOf(&cOmCoopTwistEventPL_ActRotate::DTI));
  const auto* turn = static_cast<const cOmCoopTwistEventPL*>(b->getRunningAction());
  EXPECT_EQ(turn->slotMotion(0), 0xF0Au) << "player motions by slot";
  EXPECT_EQ(mpTwist->mRotateValue[1], 30.0f);
  EXPECT_EQ(mpTwist->mMotion[0].mAttr, 4u) << "positions 0 and 3 turn it unmirrored";
  // A let-go while it turns is dropped.
  const u32 held = mpTwist->occupied();
  mpTwist->onRequest(0, Twist::kCodeLetGo, 3);
  EXPECT_EQ(mpTwist->occupied(), held);
  EXPECT_TRUE(a->isEventActionOf(&cOmCoopTwistEventPL_ActRotate::DTI));
  for (s32 i = 0; i < 10 && mpTwist->mActionNo != Twist::kActFinish; ++i) frames(1);
  frames(2);
  EXPECT_EQ(mpTwist->mActionNo, Twist::kActFinish);
  EXPECT_TRUE(mpTwist->getOmFlag());
  EXPECT_EQ(mpTwist->mShared[0], 0u);
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_EQ(mpTwist->mRotateValue[1], 0.0f);
  // Stage code frees it again, or marks it finished.
  mpTwist->resetTwist(false);
  EXPECT_FALSE(mpTwist->isTwistFinished());
  mpTwist->resetTwist(true);
  EXPECT_TRUE(mpTwist->isTwistFinished());
}

TEST_F(CoopTwist, AHeldPositionFixesTheNextAndAPeersPositionAboveThreeIsDropped) {
  player(0);
  player(1);
  struct Case {
    u32 occupied;
    s32 arg, expect;
  };
  // First taker by zone; then across from a single occupied position.
  const Case cases[] = {{0x0, 0, 0}, {0x0, 2, 0}, {0x0, 3, 3}, {0x1, 0, 3}, {0x2, 0, 2}, {0x4, 1, 1}, {0x8, 1, 0}};
  for (const Case& c : cases) {
    mpTwist->resetTwist(false);
    mpTwist->mShared[0] = c.occupied << 8;
    mpTwist->onRequest(1, Twist::kCodeTake, c.arg);
    EXPECT_EQ(mpTwist->getPlayerState(1), u32(c.expect)) << c.occupied << " " << c.arg;
    EXPECT_TRUE(mpTwist->testPlayerBit(1));
  }
  // A free twist whose shared entry cannot be reserved (no network entry)
  // refuses the take.
  uOm08e4 unlisted;
  unlisted.setState(cUnit::kStateActive);
  uPlayer* b = sPlayer::get()->getPlayer(1);
  b->requestAction(3, uPawn::kNetFlagLocal);
  // Player 1 is put into action 3 first, so that the later 0 proves that the refusal reached him.
  b->stepAction();
  unlisted.onRequest(1, Twist::kCodeTake, 0);
  b->stepAction();
  EXPECT_EQ(b->mActionNo, 0) << "refused: back to action 0";
  EXPECT_FALSE(unlisted.testPlayerBit(1));
  mpTwist->resetTwist(false);
  for (s32 arg : {4, 9, -1}) {
    mpTwist->onNetEvent(1, Twist::kCodeTake, arg);
    mpTwist->onRequest(1, Twist::kCodeTake, arg);  // free twist: an argument above 3 is kept, then dropped
  }
  mpTwist->mShared[0] = 0x3u << 8;  // two held: the argument is kept
  // With two positions held the argument is passed on as it is, so 7 gets as far as the range
  // check. There it must be dropped before it is used as a shift or an index, leaving the low byte
  // of the shared word, with the player's bit, at 0.
  mpTwist->onRequest(1, Twist::kCodeTake, 7);
  EXPECT_FALSE(mpTwist->testPlayerBit(1));
  EXPECT_EQ(mpTwist->mShared[0] & 0xFFu, 0u);
  // A dropped take on a free twist leaves its shared entry unreserved.
  mpTwist->resetTwist(false);
  mpTwist->onRequest(1, Twist::kCodeTake, 4);
  EXPECT_EQ(sObjModel::get()->getEntryInfo(s32(mpTwist->mWorkId))->mReserve, 0);
}

TEST_F(CoopTwist, ALetGoArrivingAfterTheReadyEndedFreesOnlyThatPlayersPosition) {
  player(0);
  uPlayer* b = player(1);
  // Player 0 at position 3, player 1 across at 0, neither braced yet.
  Twist::onTwistPrompt(mpTwist.get(), 0, 1, Twist::kCodeTake, 0.0f);
  Twist::onTwistPrompt(mpTwist.get(), 1, 1, Twist::kCodeTake, 0.0f);
  // Positions 3 and 0 together are 0x8 | 0x1 = 0x9. No frame is run before the let-go, so the
  // twist cannot have started turning, during which it would ignore a let-go.
  ASSERT_EQ(mpTwist->occupied(), 0x9u);
  // The release prompt starts the pre-event action first, which ends the
  // ready action (clearing the stored state); the let-go event comes after.
  Twist::onTwistPrompt(mpTwist.get(), 0, 3, Twist::kCodeLetGo, 0.0f);
  // The let-go carries position 3 as its argument because the player's stored state may already be
  // cleared when it arrives. Taking the position from that state could free position 0, which
  // player 1 holds. Handling the event twice must change nothing more.
  mpTwist->onNetEvent(0, Twist::kCodeLetGo, 3);  // a peer's copy of the same event
  frames(1);
  EXPECT_EQ(mpTwist->occupied(), 0x1u) << "player 1's position 0 is still held";
  EXPECT_TRUE(mpTwist->testPlayerBit(1));
  EXPECT_TRUE(b->isEventActionOf(&cOmCoopTwistEventPL_ActReady::DTI));
  EXPECT_NEAR(mpTwist->getPartnerTarget().x, -142.749f, 1e-3f) << "the partner goes across from 0, to 3";
}

}  // namespace
