// The physics objects: the co-op box (variants, sides, zones, push points,
// the host's table, the push rectangle, holding, damage and the wall test),
// the breakables and buildings with their break message, the piece build,
// and the chain's impulse filter and rattle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmPieceBuild.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmChain.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopBoxActions.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/collision/sNoxCollision.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/ShutLeafTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using cooptest::Bytes;

class PhysObjects : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (cNoxMainState* state = cNoxMainState::get()) state->mSystemFlag = 0;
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
  // A box made the way its init makes it, without its files, set up.
  // With a work id (the reservation of a one-player box needs one), given
  // back when the box goes.
  struct BoxGone {
    void operator()(uOmCoopBox* b) const {
      sObjModel::get()->releaseUnitIds(b);
      delete b;
    }
  };
  template <class T>
  std::unique_ptr<T, BoxGone> box() {
    std::unique_ptr<T, BoxGone> b(new T);
    b->setState(cUnit::kStateActive);
    b->buildActionTable(b->getActionTable(), b->getActionCount());
    sObjModel::get()->entryWorkId(b.get(), 0, 1);
    b->setupObject();
    b->stepActionHook();
    return b;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(PhysObjects, BoxVariantsComeFromOneTable) {
  const struct {
    std::unique_ptr<uOmCoopBox> mBox;
    u32 mVariant;
    ZeVector3 mHalf;
    u32 mSides;
    s32 mPlayers;
  } cases[] = {
      {std::make_unique<uOm00031mBox>(), 0, {50, 100, 50}, 15, 1},
      {std::make_unique<uOm1302Track>(), 5, {130, 150, 375}, 1, 2},
      {std::make_unique<uOm089b>(), 6, {170, 130, 100}, 15, 2},
      {std::make_unique<uOm089aSelf>(), 7, {85, 85, 110}, 15, 1},
      {std::make_unique<uOm0856S114>(), 8, {80, 120, 40}, 12, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.mBox->getBoxVariant(), c.mVariant);
    EXPECT_EQ(c.mBox->getObjectId(), uOmCoopBox::kObjectId);
    EXPECT_EQ(c.mBox->mHalfSize, c.mHalf) << c.mVariant;
    EXPECT_EQ(c.mBox->mSideMask, c.mSides) << c.mVariant;
    EXPECT_EQ(c.mBox->mNeedPlayers, c.mPlayers) << c.mVariant;
    EXPECT_EQ(c.mBox->mLife, 1000);
    EXPECT_EQ(c.mBox->mLifeMax, 1000);
    EXPECT_EQ(c.mBox->mScrAdj.mbSleep, c.mVariant == 5) << "variant 5's adjuster sleeps";
    EXPECT_EQ(c.mBox->mbNavBlock, c.mVariant == 6 || c.mVariant == 8);
  }
}

// Variants 6 to 8 stand in stage collision while their push-out box is on:
// a stage line at mid height stops at it; variant 7's box reaches 100 higher
// and 200 further each way, so only it stops a line above the push-out box.
// Variant 0 never enters; a switched-off push-out box enters nothing.
TEST(CoopBoxCollision, VariantsSixToEightEnterTheirBoxIntoStageCollision) {
  pawntest::TestWorld world;
  struct Case {
    std::unique_ptr<uOmCoopBox> mBox;
    bool mbMid, mbHigh;
  } cases[] = {
      {std::make_unique<uOm00031mBox>(), false, false},
      {std::make_unique<uOm089b>(), true, false},
      {std::make_unique<uOm089aSelf>(), true, true},
      {std::make_unique<uOm0856S114>(), true, false},
  };
  auto stops = [&](f32 y) {
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    return world->checkLine(ZeSegment({-300, y, 200}, {-300, y, -200}), &hit, &plane, &polygon, 1, 0x3fffff00, 1) != 0;
  };
  for (const Case& c : cases) {
    uOmCoopBox& box = *c.mBox;
    SCOPED_TRACE(testing::Message() << "variant " << box.getBoxVariant());
    box.mPos = ZeVector3(-300, 0, 0);
    box.updateLocalMatrix();
    box.updateWorldMatrix();
    ASSERT_TRUE(shutleaftest::addBoxShape0(box.mObjAdj, &box, ZeVector3(-50, 0, -50), ZeVector3(50, 200, 50)));
    world->beginFrame();
    EXPECT_EQ(box.enterBoxCollision(), c.mbMid);
    world->move();
    EXPECT_EQ(stops(100.0f), c.mbMid);
    EXPECT_EQ(stops(380.0f), c.mbHigh);
    box.mObjAdj.getNode(0)->mEntry = false;
    world->beginFrame();
    EXPECT_FALSE(box.enterBoxCollision());
    world->move();
    EXPECT_FALSE(stops(100.0f));
  }
}

TEST_F(PhysObjects, SidesZonesAndPromptsOfTheSetUp) {
  player(0);
  auto b = box<uOm00031mBox>();
  // Side 2 of variant 0 (s 40): (90, 0, 0), the player turned -pi/2, moving toward -x.
  EXPECT_EQ(b->getSidePoint(2), ZeVector3(90, 0, 0));
  EXPECT_FLOAT_EQ(uOmCoopBox::sidePlayerYaw(2), -cSub::kPi * 0.5f);
  EXPECT_FLOAT_EQ(uOmCoopBox::sideMoveYaw(2), cSub::kPi * 0.5f);
  cAreaHit* zone = b->mSideZone[0][0];
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->mFlags, (1u << 0) | 0x0b200010u);
  // The angle window: centred on side 0's yaw (a player there faces the
  // box), twice the 45 degrees wide.
  EXPECT_FLOAT_EQ(zone->mCheckAngle, -cSub::kPi);
  EXPECT_FLOAT_EQ(zone->mCheckRange, cSub::kPi * 0.5f);
  EXPECT_EQ(b->mSideZone[1][0], nullptr) << "no zones for a slot without a player";
  const cActionButton* push = b->mPushPrompt[0][1];
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->mKindNo, 33);
  EXPECT_EQ(push->mMode, 3);
  EXPECT_EQ(push->mCheckCode, 257);
  EXPECT_EQ(push->mMessage, 3);
  const cActionButton* partner = b->mCallPrompt[0][1];
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->mCheckCode, 260);
  EXPECT_EQ(partner->mMessage, 114);
  // Variant 6: button 260 and no partner prompt; variant 8 only sides 2 and 3.
  auto six = box<uOm089b>();
  ASSERT_NE(six->mPushPrompt[0][0], nullptr);
  EXPECT_EQ(six->mPushPrompt[0][0]->mCheckCode, 260);
  EXPECT_EQ(six->mCallPrompt[0][0], nullptr);
  auto eight = box<uOm0856S114>();
  EXPECT_EQ(eight->mPushPrompt[0][0], nullptr);
  EXPECT_NE(eight->mPushPrompt[0][3], nullptr);
  // A waiting box with a partner prompt lets the computer partner be
  // called to it, until it leaves the wait; variant 6 has no such prompt.
  b->stepAction();
  six->stepAction();
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActWait);
  EXPECT_EQ(b->mbPartnerUse, 1);
  EXPECT_EQ(six->mbPartnerUse, 0);
  b->requestAction(uOmCoopBox::kActReady, uPawn::kNetFlagLocal);
  b->stepAction();
  EXPECT_EQ(b->mbPartnerUse, 0);
}

// The side zones follow the box's place and turn: a unit before a side,
// facing the box, is in that side's zone wherever the box stands and however
// it is turned; one facing away, or standing where the zone would lie if it
// took the turn alone, is not. Boxes of unequal sides show a side zone
// turned a second time (its depth and width swapped).
TEST_F(PhysObjects, ASideZoneHoldsThePlayerBeforeThatSideOfAMovedTurnedBox) {
  uPlayer* p = player(0);
  auto b = box<uOm089aSelf>();  // half sizes 85, 85, 110: sides 0-1 and 2-3 differ
  b->setPosChecked(ZeVector3(500, 0, -200));
  b->setAngle(ZeVector3(0, cSub::kPi * 0.5f, 0));  // the box's +z looks along +x, its +x along -z
  const f32 hx = b->mHalfSize.x, hz = b->mHalfSize.z;
  struct Case {
    const char* what;
    ZeVector3 at;
    f32 yaw;
    s32 side;  // -1: in no side's zone
  } cases[] = {
      {"before side 0, facing the box", {500 + hz + 50, 0, -200}, -cSub::kPi * 0.5f, 0},
      {"before side 1", {500 - hz - 50, 0, -200}, cSub::kPi * 0.5f, 1},
      {"before side 2", {500, 0, -200 - hx - 50}, 0.0f, 2},
      {"before side 3", {500, 0, -200 + hx + 50}, cSub::kPi, 3},
      {"before side 0, facing away", {500 + hz + 50, 0, -200}, cSub::kPi * 0.5f, -1},
      {"before side 2, 40 degrees off", {500, 0, -200 - hx - 50}, 0.7f, 2},
      {"before side 2, 50 degrees off", {500, 0, -200 - hx - 50}, 0.87f, -1},
      {"beside side 2, past its width", {500 + hz + 20, 0, -200 - hx - 50}, 0.0f, -1},
      {"before side 2, near the end of its width", {500 + 80, 0, -200 - hx - 50}, 0.0f, 2},
      {"where side 0's turned offset lies about the origin", {hz + 50, 0, 0}, -cSub::kPi * 0.5f, -1},
  };
  for (const Case& c : cases) {
    p->setPosChecked(c.at);
    p->setAngle(ZeVector3(0, c.yaw, 0));
    for (s32 j = 0; j < 4; ++j) {
      cAreaHit* zone = b->mSideZone[0][j];
      ASSERT_NE(zone, nullptr);
      zone->update();
      EXPECT_EQ((zone->mResult & 1u) != 0, c.side == j) << c.what << ", side " << j;
    }
  }
}

// An enemy before a side of a placed, turned box takes it through its bang
// (the hit side is that side), walks to the side's push point and lands 30
// points once per raise of its motion's first event bit. One facing away or
// standing off every side is refused; a box not waiting refuses every bang.
TEST_F(PhysObjects, AnEnemyBeforeAPlacedBoxBangsItOncePerBlow) {
  player(0);
  auto b = box<uOm00031mBox>();
  b->setPosChecked(ZeVector3(-400, 0, 700));
  b->setAngle(ZeVector3(0, cSub::kPi * 0.5f, 0));
  auto enemy = std::make_unique<uEnemy>();
  enemy->setState(cUnit::kStateActive);
  if (!enemy->getActionTableNum()) enemy->buildActionTable(enemy->getActionTable(), enemy->getActionCount());
  const ZeVector3 beforeSide2(-400, 0, 700 - b->mHalfSize.x - 50);
  struct Case {
    const char* what;
    ZeVector3 at;
    f32 yaw;
  } refused[] = {
      {"before side 2, facing away", beforeSide2, cSub::kPi},
      {"off every side", {-400 + 300, 0, 700}, -cSub::kPi * 0.5f},
      {"before the side as an unplaced box would have it", {0, 0, -(b->mHalfSize.x + 50)}, 0.0f},
  };
  auto placeEnemy = [&](const ZeVector3& at, f32 yaw) {
    enemy->setPosChecked(at);
    enemy->setAngle(ZeVector3(0, yaw, 0));
    for (s32 j = 0; j < 4; ++j) b->mSideZone[0][j]->update();
  };
  for (const Case& c : refused) {
    placeEnemy(c.at, c.yaw);
    EXPECT_FALSE(b->requestBang(enemy.get())) << c.what;
  }
  placeEnemy(beforeSide2, 0.0f);
  ASSERT_TRUE(b->takeByEnemy(enemy.get()));
  EXPECT_EQ(b->getHitSide(), 2u);
  b->stepActionHook();
  ASSERT_EQ(b->mActionNo, uOmCoopBox::kActBang);
  EXPECT_FALSE(b->requestBang(enemy.get())) << "a box not waiting";
  ASSERT_EQ(enemy->mActionNo, uPawn::kEventAction);

  // Headless, motions do not advance: each ends by the next frame, and the
  // test raises and drops the blow's event bit itself. A frame is one step.
  const f32 savedFrame = sFps::get()->mDeltaFrame;
  sFps::get()->mDeltaFrame = 1.0f;
  // A motion that ends is followed by the next (the approach by the loop),
  // which starts with its event bits clear: the blows land in the loop.
  bool motionsEnd = true;
  auto frame = [&](bool blow) {
    if (motionsEnd) enemy->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
    if (blow)
      enemy->mMotion[0].mSequence[0] |= 1u;
    else
      enemy->mMotion[0].mSequence[0] &= ~1u;
    enemy->stepAction();
    b->stepActionHook();
  };
  ZeVector3 point, angles;
  b->getPushPoint(enemy.get(), &point, &angles);
  const auto atPoint = [&] {
    return std::fabs(enemy->mPos.x - point.x) < 1.0f && std::fabs(enemy->mPos.z - point.z) < 1.0f;
  };
  for (s32 i = 0; i < 60 && !atPoint(); ++i) frame(false);
  frame(false);  // the approach's last step: the bang begins
  EXPECT_NEAR(enemy->mPos.x, point.x, 1.0f);
  EXPECT_NEAR(enemy->mPos.z, point.z, 1.0f);
  EXPECT_NEAR(point.z, 700 - b->mHalfSize.x - b->mStandOff, 1e-3f) << "side 2's push point of the placed box";
  motionsEnd = false;
  enemy->mMotion[0].mState &= ~uModel::Motion::kStateReachedEnd;
  const s32 life = b->mLife;
  EXPECT_EQ(enemy->mActionNo, uPawn::kEventAction) << "the enemy left its bang";
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActBang) << "the box left its bang";
  frame(true);
  frame(true);
  EXPECT_EQ(b->mLife, life - uOmCoopBox::kBangPoints) << "one blow for one raise";
  frame(false);
  frame(true);
  EXPECT_EQ(b->mLife, life - 2 * uOmCoopBox::kBangPoints);
  sFps::get()->mDeltaFrame = savedFrame;
  enemy->clearActions();
  b->clearActions();
}

// Variants 7 and 8 push under a camera of their own: the pusher's camera
// controller holds the box's callback (its view of the side, entered by a
// cut) while the push runs; the end of the push, or the box going, takes it
// back. Other players' entries are left alone.
TEST_F(PhysObjects, APushOfVariantEightHoldsItsCameraOnThePushersController) {
  uPlayer* p = player(0);
  uPlayer* other = player(1);
  uCameraCtrl camera, otherCamera;
  p->mpCameraCtrl = &camera;
  other->mpCameraCtrl = &otherCamera;
  const u32 base = camera.getCallbackNum();
  auto eight = box<uOm0856S114>();
  eight->mPushDir = 3;
  eight->addPushCamera(p);
  EXPECT_EQ(camera.getCallbackNum(), base + 1);
  EXPECT_EQ(eight->mCameraView, 1) << "side 3 of variant 8 takes view 1";
  EXPECT_EQ(eight->mbCameraCut, 1);
  camera.mCallback.update(0.0f);
  EXPECT_EQ(eight->mbCameraCut, 0) << "the first request took the cut";
  eight->removePushCamera(other);
  EXPECT_EQ(camera.getCallbackNum(), base + 1) << "another player's end takes nothing";
  eight->removePushCamera(p);
  EXPECT_EQ(camera.getCallbackNum(), base);
  eight->addPushCamera(p);
  eight.reset();
  EXPECT_EQ(camera.getCallbackNum(), base) << "the box that goes takes its callback back";
  p->mpCameraCtrl = nullptr;
  other->mpCameraCtrl = nullptr;
}

TEST_F(PhysObjects, PushPointsOfTwoPlayerSidesAndTheRectangle) {
  uPlayer* p = player(0);
  auto six = std::make_unique<uOm089b>();
  p->mSex = 1;
  six->mPushDir = 2;
  ZeVector3 at, angles;
  ASSERT_TRUE(six->getPushPoint(p, &at, &angles));
  EXPECT_NEAR(at.x, 210.0f, 1e-3f);
  EXPECT_NEAR(at.z, -30.0f, 1e-3f);
  EXPECT_NEAR(angles.y, -cSub::kPi * 0.5f, 1e-5f);
  p->mSex = 0;
  six->getPushPoint(p, &at, &angles);
  EXPECT_NEAR(at.z, 30.0f, 1e-3f) << "entry 2: (e, 0, o)";

  auto b = std::make_unique<uOm00031mBox>();
  b->setRanges({-30, 200, 40, -10});
  EXPECT_EQ(b->mRangeMax[0], 40);
  EXPECT_EQ(b->mRangeMax[1], 200);
  EXPECT_EQ(b->mRangeMin[0], -30);
  EXPECT_EQ(b->mRangeMin[1], -10);
  EXPECT_EQ(b->mbRange, 1);
  // 0.9 beyond stays; 2.0 beyond is set onto the bound, one end per coordinate.
  b->mPos = ZeVector3(40.9f, 0, -10.9f);
  EXPECT_EQ(b->clampToRange(), 0);
  b->mPos = ZeVector3(42.0f, 0, -12.0f);
  EXPECT_EQ(b->clampToRange(), 2);
  EXPECT_EQ(b->mPos, ZeVector3(40, 0, -10));
  EXPECT_EQ(b->mRangeEndCount, 2u);
  EXPECT_TRUE(b->isAtRangeEnd());
  EXPECT_TRUE(b->getOmFlag());
  b->setRanges({0, 0, 0, 0});
  EXPECT_EQ(b->mbRange, 0);

  // Sectors of the movement yaw.
  const struct {
    f32 mYaw;
    s32 mSector;
  } sectors[] = {{0.0f, 0},   {cSub::kPi * 0.25f, 2}, {cSub::kPi * 0.75f, 2}, {cSub::kPi * 0.8f, 1},
                 {-cSub::kPi, 1}, {-cSub::kPi * 0.5f, 3}, {-cSub::kPi * 0.2f, 0}};
  for (const auto& s : sectors) EXPECT_EQ(uOmCoopBox::sectorOfYaw(s.mYaw), s.mSector) << s.mYaw;
  // At its -z bound the box refuses side 0's push (toward -z), not side 1's.
  b->setRanges({-100, -100, 100, 100});
  b->mPos = ZeVector3(0, 0, -100);
  EXPECT_FALSE(b->canMoveToward(0));
  EXPECT_TRUE(b->canMoveToward(1));
  b->mScrAdj.mHitFlag = 0x4;
  EXPECT_FALSE(b->canMoveToward(1)) << "touching stage collision";
}

TEST_F(PhysObjects, TheHostDecidesEngagingAndStrokesOffline) {
  uPlayer* a = player(0);
  uPlayer* c = player(1);
  auto b = box<uOm00031mBox>();
  ASSERT_EQ(b->mActionNo, uOmCoopBox::kActWait);
  uOmCoopBox::onPushPrompt(b.get(), 0, 1, 0, 0.0f);
  EXPECT_TRUE(b->isPlayerEngaged(0));
  EXPECT_EQ(b->mPushDir, 1);
  EXPECT_EQ(b->mbHolding[0], 1);
  EXPECT_TRUE(a->isEventActionOf(&cOmCoopBoxAction_pl_act_ready::DTI));
  // A second player on a one-player box: the reservation is taken, refused.
  c->requestAction(3, uPawn::kNetFlagLocal);
  c->stepAction();
  b->onRequest(1, uOmCoopBox::kCodeEngage, 1);
  EXPECT_FALSE(b->isPlayerEngaged(1));
  c->stepAction();
  EXPECT_EQ(c->mActionNo, 0);
  // A start with a holding player pushes; without holders it waits.
  b->onRequest(0, uOmCoopBox::kCodeStart, 1);
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActPush);
  b->mbHolding[0] = 0;
  b->onRequest(0, uOmCoopBox::kCodeStart, 1);
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActWait);
  // At the range end every start waits.
  b->mbHolding[0] = 1;
  b->mShared[0] |= uOmCoopBox::kSharedRangeEnd;
  b->onRequest(0, uOmCoopBox::kCodeStart, 1);
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActWait);
  // A bad side from a peer is dropped; a broken box rejects.
  b->onRequest(1, uOmCoopBox::kCodeEngage, 4);
  EXPECT_FALSE(b->isPlayerEngaged(1));
  b->mbBroken = 1;
  b->onNetEvent(1, uOmCoopBox::kCodeEngage, 0);
  EXPECT_FALSE(b->isPlayerEngaged(1));
  b->onRequest(7, uOmCoopBox::kCodeEngage, 0);  // no player slot: nothing breaks
}

TEST_F(PhysObjects, AHeldPushRunsAStrokeAndLettingGoEndsIt) {
  uPlayer* p = player(0);
  // A box of the object manager: the players' box actions only take an active object.
  sObjModel* objects = sObjModel::get();
  objects->mbActive = 1;
  auto* b = static_cast<uOmCoopBox*>(objects->create(&uOm00031mBox::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(b, nullptr);
  b->setState(cUnit::kStateActive);
  objects->update();
  if (!b->getActionTableNum()) b->buildActionTable(b->getActionTable(), b->getActionCount());
  b->setupObject();
  b->stepActionHook();
  p->mControlKind = uPlayer::kControlComputer;  // holds until its release counter turns positive
  uOmCoopBox::onPushPrompt(b, 0, 0, 0, 0.0f);
  bool pushed = false, moved = false;
  s32 frames = 0;
  // Headless, the player's motions do not advance: each ends by the next frame.
  auto motionsEnd = [p] { p->mMotion[0].mState |= uModel::Motion::kStateReachedEnd; };
  for (; frames < 120; ++frames) {
    motionsEnd();
    p->stepAction();
    b->stepActionHook();
    pushed = pushed || b->mActionNo == uOmCoopBox::kActPush;
    moved = moved || b->mbMoving;
    if (pushed && frames > 10) break;
  }
  EXPECT_TRUE(pushed) << "the held push starts a stroke";
  EXPECT_TRUE(moved);
  EXPECT_TRUE(b->isPlayerEngaged(0));
  // The partner AI lets go: the box waits again and the player leaves.
  p->mAiReleaseCount = 1;
  for (s32 i = 0; i < 120 && (b->mActionNo != uOmCoopBox::kActWait || b->isPlayerEngaged(0)); ++i) {
    motionsEnd();
    p->stepAction();
    b->stepActionHook();
  }
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActWait);
  EXPECT_FALSE(b->isPlayerEngaged(0));
  EXPECT_EQ(b->mbMoving, 0);
  p->clearActions();
  b->clearActions();
  b->kill();
  objects->update();
}

TEST_F(PhysObjects, TwoPlayerBoxesCountSidesAndDropLetGoWhilePushing) {
  player(0);
  player(1);
  auto six = box<uOm089b>();
  // Engaged from different sides: no side has two.
  six->setManagerBit(0);
  six->setPlayerState(0, 0);
  six->setManagerBit(1);
  six->setPlayerState(1, 2);
  six->onRequest(0, uOmCoopBox::kCodeInPosition, 0);
  EXPECT_EQ(six->mActionNo, uOmCoopBox::kActWait) << "240 stops at the host";
  // One on a side is enough with the single-use bit.
  cNoxMainState::get()->mSystemFlag |= uObjModel::kSystemFlagSingle;
  EXPECT_EQ(uObjModel::getCoopKind(), 1);
  cNoxMainState::get()->mSystemFlag = 0;
  // Two engaged: a start pushes; a let-go while pushing is dropped.
  six->onRequest(0, uOmCoopBox::kCodeStart, 0);
  EXPECT_EQ(six->mActionNo, uOmCoopBox::kActPush);
  six->onRequest(1, uOmCoopBox::kCodeLetGo, 0);
  EXPECT_TRUE(six->isPlayerEngaged(1)) << "dropped while the box pushes";
  // One engaged: the box's ready action.
  six->requestAction(uOmCoopBox::kActWait, uPawn::kNetFlagLocal);
  six->clearManagerBit(1);
  six->onRequest(0, uOmCoopBox::kCodeStart, 0);
  EXPECT_EQ(six->mActionNo, uOmCoopBox::kActReady);
  // Nobody engaged: wait, passed on.
  six->clearManagerBit(0);
  six->onRequest(0, uOmCoopBox::kCodeStart, 0);
  EXPECT_EQ(six->mActionNo, uOmCoopBox::kActWait);
}

TEST_F(PhysObjects, HoldingFollowsThePadOrTheAiReleaseCounter) {
  uPlayer* p = player(0);
  // A box of the object manager: the players' box actions only take an active object.
  sObjModel* objects = sObjModel::get();
  objects->mbActive = 1;
  auto* b = static_cast<uOmCoopBox*>(objects->create(&uOm00031mBox::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(b, nullptr);
  b->setState(cUnit::kStateActive);
  objects->update();
  if (!b->getActionTableNum()) b->buildActionTable(b->getActionTable(), b->getActionCount());
  b->setupObject();
  b->stepActionHook();
  p->mControlKind = uPlayer::kControlComputer;
  b->updateHoldState(p);
  EXPECT_EQ(b->mbHold[0], 1) << "an AI holds";
  EXPECT_EQ(b->mbHolding[0], 1) << "offline the holding byte follows";
  p->mAiReleaseCount = 1;
  b->updateHoldState(p);
  EXPECT_EQ(b->mbHold[0], 0);
  EXPECT_EQ(b->mbPartnerDone, 1);
  p->mAiReleaseCount = 0;
  b->updateHoldState(p);
  EXPECT_EQ(b->mbHold[0], 0) << "done until the box waits again";
  auto six = box<uOm089b>();
  six->mbHold[0] = 0;
  six->updateHoldState(p);
  EXPECT_EQ(six->mbHold[0], 0) << "two-player boxes hold through their requests";
}

TEST_F(PhysObjects, VariantEightDamageShakesOrBreaksOnTheHost) {
  auto b = box<uOm0856S114>();
  DmgInfo record;
  b->mHit.mpDmgInfo = &record;
  record.Flag = true;
  record.DmgPoint = 100;
  record.DmgPos = b->mPos + ZeVector3(0, 0, 100);
  EXPECT_TRUE(b->onDamage());
  EXPECT_EQ(b->mLife, 900);
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActShake);
  EXPECT_EQ(b->mbShaking, 1);
  // While it shakes a hit costs nothing.
  EXPECT_FALSE(b->onDamage());
  EXPECT_EQ(b->mLife, 900);
  b->mbShaking = 0;
  record.DmgPoint = 900;
  record.DmgPos = b->mPos + ZeVector3(0, 0, -100);
  EXPECT_TRUE(b->onDamage());
  EXPECT_EQ(b->mActionNo, uOmCoopBox::kActNowBreak);
  EXPECT_EQ(b->mbBroken, 1);
  EXPECT_EQ(b->mbBrokenFlag, 1);
  b->mHit.mpDmgInfo = nullptr;
  // Other variants take no damage through the hook.
  auto plain = box<uOm00031mBox>();
  EXPECT_FALSE(plain->onDamage());
  // A blow at life 0: down-break on the host.
  plain->mLife = 10;
  plain->receiveBlow(plain->mPos + ZeVector3(0, 0, -50), 150, 0.1f, 100);
  EXPECT_EQ(plain->mActionNo, uOmCoopBox::kActDownBreak);
  EXPECT_EQ(plain->mLastDamage, 150);
  EXPECT_EQ(plain->getHitSide(), 0u) << "from behind: the way to the box runs along its yaw";
  EXPECT_EQ(b->getHitSide(), 0u) << "the breaking hit came from behind too";
}

TEST_F(PhysObjects, SessionGuestsNeverBreakABoxThemselves) {
  openCoop(kGuest);
  auto b = box<uOm00031mBox>();
  b->mLife = 10;
  b->receiveBlow(b->mPos, 50, 0.1f, 100);
  EXPECT_EQ(b->mLife, 0);
  EXPECT_EQ(b->mbBroken, 0);
  EXPECT_NE(b->mActionNo, uOmCoopBox::kActDownBreak);
}

TEST_F(PhysObjects, CameraViewsAndWallSegments) {
  auto seven = std::make_unique<uOm089aSelf>();
  EXPECT_EQ(seven->selectCameraView(), 2);
  auto eight = std::make_unique<uOm0856S114>();
  eight->mPushDir = 3;
  EXPECT_EQ(eight->selectCameraView(), 1);
  eight->mPushDir = 0;
  EXPECT_EQ(eight->selectCameraView(), 0);
  uOmCoopBox::CameraView view{};
  eight->mbCameraCut = 1;
  eight->cameraCallback(4, &view);
  EXPECT_FLOAT_EQ(view.mFov, 45.0f);
  EXPECT_EQ(view.mEye, ZeVector3(150, 120, 150)) << "view 4 reads as view 0";
  EXPECT_EQ(view.mbCut, 1);
  eight->cameraCallback(2, &view);
  EXPECT_EQ(view.mbCut, 0);
  EXPECT_FLOAT_EQ(view.mFov, 60.0f);
  // Each box's walls from its own half sizes, whichever box asked first.
  const struct {
    const uOmCoopBox* mBox;
    s32 mSegment;
    ZeVector3 mFrom, mTo;
  } walls[] = {
      {eight.get(), 0, {-80, 150, -35}, {-80, 150, -60}},
      {eight.get(), 4, {0, 150, 35}, {0, 150, 60}},
      {eight.get(), 5, {80, 150, 35}, {80, 150, 60}},
      {seven.get(), 0, {-85, 150, -105}, {-85, 150, -130}},
      {seven.get(), 5, {85, 150, 105}, {85, 150, 130}},
  };
  for (const auto& w : walls) {
    const uOmCoopBox::WallSegment s = w.mBox->getWallSegment(w.mSegment);
    EXPECT_EQ(s.mFrom, w.mFrom) << w.mBox->getBoxVariant() << " " << w.mSegment;
    EXPECT_EQ(s.mTo, w.mTo) << w.mBox->getBoxVariant() << " " << w.mSegment;
  }
}

// ---- Breakables, buildings and the break message

TEST_F(PhysObjects, BreakStrengthsVariantsAndBuildingHitPoints) {
  const struct {
    u32 mKind;
    f32 mStrength;
  } strengths[] = {{8, 5.0f}, {128, 5.0f}, {1024, 5.0f}, {16, 3.0f}, {32, 3.0f}, {0, 2.0f}, {64, 2.0f}, {2048, 2.0f}};
  for (const auto& s : strengths) EXPECT_EQ(uOmBreak::pieceStrengthOf(s.mKind), s.mStrength) << s.mKind;
  for (u32 v = 0; v < 10; ++v)
    EXPECT_EQ(uOmBreak::isPieceVanishVariant(v), v == 0 || v == 2 || v == 3 || v == 5 || v == 6 || v == 9) << v;
  const s32 points[12] = {300, 0, 300, 300, 300, 450, 0, 100, 200, 100, 100, 1};
  for (u32 v = 0; v < 12; ++v) EXPECT_EQ(uOmBldg::hitPointsOf(v), points[v]) << v;
  s32 list = 0, number = 0;
  EXPECT_TRUE(uOmBldg::dustOf(11, &list, &number));
  EXPECT_EQ(list, 9);
  EXPECT_EQ(number, 84);
  EXPECT_FALSE(uOmBldg::dustOf(5, &list, &number));
  EXPECT_EQ(uOm0823::DTI.getId(), 0x06f80200u);
  EXPECT_EQ(uOm0954::DTI.getId(), 0x06f8050bu);
  uOm089d wide;
  EXPECT_EQ(wide.getCullRadius(), 400.0f);
}

TEST_F(PhysObjects, APieceAtTheCentreGoesAlongTheUpAxis) {
  const ZeVector3 up(0, 1, 0);
  EXPECT_EQ(ompieces::apartDirection(ZeVector3(5, 0, 0), ZeVector3(0, 0, 0), up), ZeVector3(1, 0, 0));
  EXPECT_EQ(ompieces::apartDirection(ZeVector3(1, 2, 3), ZeVector3(1, 2, 3), up), up);
  EXPECT_EQ(ompieces::apartDirection(ZeVector3(1e-7f, 0, 0), ZeVector3(0, 0, 0), up), up);
}

TEST_F(PhysObjects, TheBuildingCountsOnlyHitsWithTheBreakAttributes) {
  uPlayer* p = player(0);
  auto building = std::make_unique<uOm0954>();
  building->setState(cUnit::kStateActive);
  building->buildActionTable(building->getActionTable(), building->getActionCount());
  building->mLife = building->mLifeMax = s16(uOmBldg::hitPointsOf(11));
  DmgInfo record;
  building->mHit.mpDmgInfo = &record;
  record.Flag = true;
  record.DmgPoint = 5;
  record.setAttacker(p);
  record.Attribute1 = 0x400;
  EXPECT_FALSE(building->onDamage()) << "a player needs 0x80000 in the second word";
  EXPECT_EQ(building->mLife, 1);
  record.Attribute2 = 0x80000;
  EXPECT_TRUE(building->onDamage());
  EXPECT_EQ(building->mLife, 0);
  EXPECT_EQ(building->mActionNo, uOmBreak::kActBreak);
  building->stepAction();
  EXPECT_EQ(building->mbBroken, 1);
  EXPECT_FALSE(building->onDamage()) << "breaking: no more damage";
  building->mHit.mpDmgInfo = nullptr;
}

TEST_F(PhysObjects, TheBreakMessageMatchesHandWrittenBytesAndIsTakenOnce) {
  openCoop(kHost);
  auto crate = std::make_unique<uOm0823>();
  crate->setState(cUnit::kStateActive);
  crate->buildActionTable(crate->getActionTable(), crate->getActionCount());
  const u16 id = sObjModel::get()->entryWorkId(crate.get(), 0, 1);
  sObjModel::get()->getEntryOf(crate.get())->mOwner = kHost;
  const u8 b1 = u8(0x03 | (id & 0xf) << 4), b2 = u8(id >> 4);
  crate->mBreakerClassId = 0x02012300;
  crate->mKillerSlot = 2;
  crate->sendBreakMessage();
  const cooptest::Bytes expected = {0x80, b1, b2, 0x07, 0x00, 0x23, 0x01, 0x02, 0x02, 0, 0, 0};
  const auto sent = sentRecords(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeBreak);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], expected);
  // Its own message back changes nothing on the sender.
  crate->mLife = 1;
  deliver(expected);
  EXPECT_EQ(crate->mLife, 1);
  // From the peer: refused while the host holds the crate, taken at life > 0
  // once the peer's claim made it the owner.
  cooptest::Bytes fromPeer = expected;
  fromPeer[0] = u8(fromPeer[0] | 0x10);
  fromPeer[4] = 0x10;
  EXPECT_FALSE(deliver(fromPeer));
  EXPECT_EQ(crate->mLife, 1);
  sObjModel::get()->getEntryOf(crate.get())->mOwner = kGuest;
  ASSERT_TRUE(deliver(fromPeer));
  EXPECT_EQ(crate->mLife, 0);
  EXPECT_EQ(crate->mBreakerClassId, 0x02012310);
  EXPECT_EQ(crate->mKillerSlot, 2);
  EXPECT_EQ(crate->mActionNo, uOmBreak::kActBreak);
  fromPeer[4] = 0x20;
  deliver(fromPeer);
  EXPECT_EQ(crate->mBreakerClassId, 0x02012310) << "life 0: ignored";
  // A killer slot outside -1 to 3 is dropped.
  const u32 dropped = cNetRecordObjModel::getDroppedNum();
  fromPeer[8] = 4;
  deliver(fromPeer);
  EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), dropped + 1);
  fromPeer[8] = 0xff;
  EXPECT_EQ(cNetRecordObjModel::parseMessage(fromPeer.data(), fromPeer.size(), 4096, nullptr), nullptr)
      << "-1: no killer";
  sObjModel::get()->releaseUnitIds(crate.get());
}

// ---- The chain

TEST_F(PhysObjects, TheChainScalesImpulsesBySourceAndSharesItsLimit) {
  uOmExplosive bomb;
  const ZeVector3 big(40, 0, 0), small(10, 0, 0);
  const ZeVector3 limited = uOmChain::filterImpulse(big, &bomb);
  EXPECT_NEAR(limited.x, 7.0f, 1e-5f) << "12 in hundredths above 700";
  EXPECT_NEAR(uOmChain::filterImpulse(small, &bomb).x, 3.0f, 1e-5f);
  EXPECT_EQ(uOmChain::filterImpulse(big, nullptr), big);
  EXPECT_EQ(uOmChain::rattleOf(3.0f), uOmChain::kSeRattleHard);
  EXPECT_EQ(uOmChain::rattleOf(0.3f), uOmChain::kSeRattleSoft);
  EXPECT_EQ(uOmChain::rattleOf(0.29f), -1);
  uOm0896 a;
  uOm0843 b;
  EXPECT_EQ(a.mSetArg, uOmChain::kPlacement);
  ZePropertyList list;
  a.registerProperties(&list);
  const ZeProperty* max = list.findByName("mImpulseMax");
  ASSERT_NE(max, nullptr);
  uOmChain::sImpulseMax = 350.0f;
  EXPECT_NEAR(uOmChain::filterImpulse(big, &bomb).x, 3.5f, 1e-5f) << "one value for every chain";
  uOmChain::sImpulseMax = 700.0f;
  EXPECT_EQ(uOm0846::DTI.getId(), 0x06f80609u);
}

}  // namespace
