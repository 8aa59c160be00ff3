// The pawn's state: life rules, the frame order (journaled), movement with
// keep-height and the model shift, network smoothing, resource routing, the
// draw-pass mask by view layout and the damage record built from the peer's
// hit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/order/cFSMOrderPawn.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

using pawnact::BorrowedSystem;
using pawnact::journal;

// A pawn whose move is the family's frame and whose hooks journal.
class tStatePawn : public pawnact::tActPawn {
public:
  void move() override {
    frameBegin();
    stepAction();
    update();
  }
  void afterStep() override {
    journal().push_back("afterStep");
    uPawn::afterStep();
  }
  void preAction() override { journal().push_back("preAction"); }
  void afterAction() override { journal().push_back("afterAction"); }
  void afterMotion() override { journal().push_back("afterMotion"); }
  void afterMatrices() override { journal().push_back("afterMatrices"); }
  void moveAfter() override { journal().push_back("hit pass"); }
  void applyMove() override {
    journal().push_back("applyMove");
    uPawn::applyMove();
  }
};

const uPawn::ActionRow kStateRows[] = {{&pawnact::tJournalAction::DTI, 0}};

TEST(PawnLife, SaturatesThenClampsToZeroAndMax) {
  struct Case {
    const char* mName;
    s16 mLife, mMax;
    char mOp;  // s set, a add, u sub
    s32 mValue;
    s16 mResult;
  };
  const Case cases[] = {
      {"add up to max", 10, 20, 'a', 15, 20},       {"sub below zero", 10, 20, 'u', 30, 0},
      {"negative set", 10, 20, 's', -32768, 0},     {"large heal saturates", 10, 1000, 'a', 40000, 1000},
      {"set above max", 0, 1000, 's', 1500, 1000},  {"max 0 keeps 0", 0, 0, 'a', 5, 0},
      {"large hit saturates", 10, 20, 'u', 100000, 0},
  };
  for (const Case& c : cases) {
    tStatePawn pawn;
    pawn.mLife = c.mLife;
    pawn.mLifeMax = c.mMax;
    if (c.mOp == 's') pawn.setLife(c.mValue);
    if (c.mOp == 'a') pawn.addLife(c.mValue);
    if (c.mOp == 'u') pawn.subLife(c.mValue);
    EXPECT_EQ(pawn.mLife, c.mResult) << c.mName;
  }
  tStatePawn pawn;
  pawn.mLifeMax = 20;
  pawn.mLife = 10;
  EXPECT_TRUE(pawn.damage(10, 2.5f));
  EXPECT_EQ(pawn.mMutekiTimer, 2.5f);
  pawn.countDownMuteki(4.0f);
  EXPECT_EQ(pawn.mMutekiTimer, 0.0f);
  EXPECT_EQ(pawn.recordAttacker(nullptr), -1);
}

TEST(PawnFrame, RunsInTheFamilysOrderAndTheHoldByteSkipsTheThirdPass) {
  pawntest::TestWorld world;
  tStatePawn pawn;
  pawn.buildFrom(kStateRows, 1);
  pawn.requestAction(0);
  journal().clear();
  pawn.move();
  pawn.moveAfter();
  pawn.moveLast();
  const std::vector<std::string> expected = {"afterStep",   "preAction",     "start 0",  "move 0",
                                             "afterAction", "afterMotion",   "afterMatrices", "hit pass",
                                             "applyMove"};
  EXPECT_EQ(journal(), expected);
  EXPECT_EQ(pawn.mbStarted, 1);
  journal().clear();
  pawn.mbHold = 1;
  pawn.mbStarted = 0;
  pawn.moveLast();
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(pawn.mbStarted, 0);
  // A frozen motion skips the motion step and its hook.
  pawn.mbFreezeMotion = 1;
  pawn.update();
  EXPECT_EQ(journal(), std::vector<std::string>{"afterMatrices"});
  journal().clear();
}

// The stored angle is kept while the quaternion and order stay: each change
// of either must reach the history on the next update.
TEST(PawnFrame, HistoryAngleFollowsEveryChangeOfQuaternionAndOrder) {
  pawntest::TestWorld world;
  tStatePawn pawn;
  pawn.mbFreezeMotion = 1;
  // Each row: the angle set under order 4, then the order the update reads it in.
  struct Step {
    ZeVector3 mAngle;
    u32 mOrder;
  };
  const Step steps[] = {
      {{0.1f, 0.5f, -0.2f}, 4}, {{0.1f, 0.5f, -0.2f}, 4},  // unchanged: the kept angle
      {{0.1f, -1.0f, -0.2f}, 4},                           // a new quaternion
      {{0.1f, -1.0f, -0.2f}, 0},                           // the same quaternion in another order
      {{0.3f, 0.0f, 0.0f}, 4},
  };
  for (const Step& step : steps) {
    pawn.setOrder(4);
    pawn.setAngle(step.mAngle);
    pawn.setOrder(step.mOrder);
    pawn.update();
    const ZeVector3 want = pawn.getAngle();
    EXPECT_EQ(pawn.mHistory[0].mAngle, want) << step.mOrder;
  }
  journal().clear();
}

TEST(PawnFrame, KeepHeightNeverChangesTheHeightAndAZeroShiftChangesNothing) {
  pawntest::TestWorld world;
  for (u8 keep : {0, 1}) {
    tStatePawn pawn;
    pawn.mPos = ZeVector3(150, 0, pawntest::kStepZ);  // over the 25-high step
    pawn.resetPosition();
    pawn.mbKeepHeight = keep;
    pawn.applyMove();
    if (keep) {
      EXPECT_EQ(pawn.mPos.y, 0.0f);
      EXPECT_EQ(pawn.mMoveDelta.y, 0.0f);
    } else {
      EXPECT_NEAR(pawn.mPos.y, pawntest::kStepHeight, 1e-3f);
      EXPECT_NEAR(pawn.mWorldMat.m[3].y, pawntest::kStepHeight, 1e-3f);  // the model shifted along
    }
  }
  tStatePawn pawn;
  pawn.mWorldMat.m[3] = ZeVector4{1, 2, 3, 0.5f};
  pawn.mBoundSphere = ZeVector4(4, 5, 6, 7);
  pawn.shiftModel(ZeVector3(0, 0, 0));
  EXPECT_EQ(pawn.mWorldMat.m[3].w, 0.5f);
  EXPECT_EQ(pawn.mBoundSphere.x, 4.0f);
  pawn.shiftModel(ZeVector3(1, 0, 0));
  EXPECT_EQ(pawn.mWorldMat.m[3].x, 2.0f);
  EXPECT_EQ(pawn.mWorldMat.m[3].w, 1.0f);
  EXPECT_EQ(pawn.mBoundSphere.x, 5.0f);
  EXPECT_EQ(pawn.mBoundSphere.w, 7.0f);
}

TEST(PawnNet, PositionSmoothingAndTheShortTurnAcrossPi) {
  BorrowedSystem<sFps> fps;
  const f32 savedSpeed = fps->mTimeSpeed;
  fps->mTimeSpeed = 1.0f;
  tStatePawn pawn;
  pawn.mDeltaTime = 1.0f;
  pawn.mNetTargetPos = ZeVector3(799, 0, 0);
  pawn.startNetPosLerp(4);
  for (int i = 0; i < 4; ++i) pawn.afterStep();
  EXPECT_NEAR(pawn.mPos.x, 799.0f, 1e-3f);
  // Frame 5 ends the smoothing with no time left: the pawn stays on its target.
  pawn.afterStep();
  EXPECT_NEAR(pawn.mPos.x, 799.0f, 1e-3f);
  EXPECT_FALSE(pawn.mNetFlags & uPawn::kNetPosOn);
  // A frame longer than the time left moves only that time.
  pawn.mPos = ZeVector3(0, 0, 0);
  pawn.mNetTargetPos = ZeVector3(300, 0, 0);
  pawn.startNetPosLerp(3);
  pawn.afterStep();
  pawn.mDeltaTime = 4.0f;
  pawn.afterStep();
  EXPECT_NEAR(pawn.mPos.x, 300.0f, 1e-3f);
  pawn.mDeltaTime = 1.0f;
  pawn.mPos = ZeVector3(0, 0, 0);
  pawn.mNetTargetPos = ZeVector3(800, 0, 0);
  pawn.startNetPosLerp(4);
  EXPECT_EQ(pawn.mPos.x, 800.0f);  // jumped at once
  // Targets past 1e8 or not finite are never applied.
  for (f32 bad : {2e8f, std::nanf("")}) {
    pawn.mNetTargetPos = ZeVector3(bad, 0, 0);
    pawn.startNetPosLerp(1);
    pawn.snapToNetPose();
    EXPECT_EQ(pawn.mPos.x, 800.0f);
  }
  // From yaw 3.0 to -3.0 the turn goes the short way, across pi.
  pawn.setAngleY(3.0f);
  pawn.mNetTargetYaw = -3.0f;
  pawn.startNetTurn(2);
  EXPECT_GT(pawn.mNetTurnSpeed, 0.0f);
  pawn.netTurnStep();
  pawn.netTurnStep();
  const f32 yaw = pawn.getAngle().y;
  EXPECT_NEAR(std::remainder(yaw - (-3.0f), 6.283185307f), 0.0f, 2e-3f);
  pawn.startNetTurn(1);
  EXPECT_NEAR(pawn.getAngle().y, -3.0f, 1e-5f);
  // A received yaw of many turns, or past what the turn's units hold, turns
  // to the same place as its angle within one turn.
  for (f32 far : {-3.0f + 6.283185307f * 1000.0f, 3e34f}) {
    pawn.setAngleY(0.0f);
    pawn.mNetTargetYaw = far;
    pawn.startNetTurn(2);
    pawn.netTurnStep();
    pawn.netTurnStep();
    const f32 within = std::remainder(far, 6.2831853f);
    EXPECT_NEAR(std::remainder(pawn.getAngle().y - within, 6.283185307f), 0.0f, 2e-2f) << far;
  }
  fps->mTimeSpeed = savedSpeed;
}

TEST(PawnResource, EachClassGoesToItsHolder) {
  tStatePawn pawn;
  struct Case {
    const char* mName;
    cResource* mpResource;
    std::function<bool()> mHeld;
  };
  auto* adhesion = new rAdhesion;
  auto* effects = new rCommonEffect;
  auto* areaHit = new rAreaHitShape;
  auto* pos = new rPos;
  auto* motionSe = new rSoundMotionSe;
  auto* attrSe = new rSoundAttributeSe;
  auto* request = new rSoundRequest;
  const Case cases[] = {
      {"adhesion", adhesion, [&] { return pawn.mAdhesionResource.get() == adhesion; }},
      {"common effects", effects, [&] { return pawn.mCommonEffectResource.get() == effects; }},
      {"area-hit shapes", areaHit, [&] { return pawn.mAreaHitShapeResource.get() == areaHit; }},
      {"positions", pos, [&] { return pawn.mPosResource.get() == pos; }},
      {"motion sounds", motionSe, [&] { return pawn.mpSoundMotion->getSeResource() == motionSe; }},
      {"attribute sounds", attrSe, [&] { return pawn.mpSoundMotion->getAttributeSeResource() == attrSe; }},
      {"sound requests", request, [&] { return pawn.mSoundResource.get() == request; }},
  };
  for (const Case& c : cases) {
    const s32 before = c.mpResource->mRefCount;
    EXPECT_TRUE(pawn.setResource(c.mpResource, 0)) << c.mName;
    EXPECT_TRUE(c.mHeld()) << c.mName;
    EXPECT_EQ(c.mpResource->mRefCount, before + 1) << c.mName;  // the holder's own reference
    c.mpResource->release();
  }
  EXPECT_FALSE(pawn.setResource(nullptr, 0));
}

TEST(PawnRenderFlags, OneViewGivesTwoFAnythingElseZeroF) {
  BorrowedSystem<sNoxCamera> cameras;
  uCameraCtrl a, b;
  for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) cameras->setView(v, nullptr, false);
  tStatePawn pawn;
  pawn.initRenderFlags();
  EXPECT_EQ(pawn.getTransMode(), 0x0Fu);
  cameras->setView(0, &a, true);
  pawn.initRenderFlags();
  EXPECT_EQ(pawn.getTransMode(), 0x2Fu);
  cameras->setView(1, &b, true);
  pawn.initRenderFlags();
  EXPECT_EQ(pawn.getTransMode(), 0x0Fu);
  for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) cameras->setView(v, nullptr, false);
}

TEST(PawnHitSync, TheReceivedRecordWithAndWithoutAHitParamEntry) {
  tStatePawn pawn;
  pawn.mPos = ZeVector3(7, 8, 9);
  uPawn::HitNetRecord& in = pawn.mHitRecv;
  in.mDmgVec = ZeVector3(0, 0, -1);
  in.mDmgPoint = 55;
  in.mNodeNo = 40;  // past the set: the pawn's position
  in.mCriticalRatio = 3.0f;
  in.mUnique = 99;
  struct Case {
    u32 mHitId;
    const HIT_PARAM* mpParam;
  };
  // The first id with an entry in the table, and one without.
  u32 withEntry = 0;
  while (withEntry < 0x10000 && !HIT_PARAM::find(withEntry)) ++withEntry;
  u32 without = 0x00ffff;
  while (HIT_PARAM::find(without)) --without;
  for (u32 id : {withEntry, without}) {
    in.mHitIdHigh = u8(id >> 16);
    in.mHitIdLow = u16(id);
    DmgInfo out;
    pawn.buildReceivedDmgInfo(&out);
    EXPECT_EQ(out.DmgPoint, 55);
    EXPECT_TRUE(out.Flag);
    EXPECT_EQ(out.DrPoint, 0);
    EXPECT_EQ(out.mWord[0], 99);
    EXPECT_TRUE(out.DmgPos == ZeVector3(7, 8, 9));
    if (const HIT_PARAM* param = HIT_PARAM::find(id)) {
      EXPECT_EQ(out.MutekiTimer, param->MutekiTimer);
      EXPECT_EQ(out.Attribute1, param->Attribute1);
      EXPECT_EQ(out.CriticalRatio, 3.0f);
    } else {
      EXPECT_EQ(out.MutekiTimer, 0.0f);
      EXPECT_EQ(out.CriticalRatio, 1.0f);
      EXPECT_EQ(out.Attribute1 | out.Attribute2 | out.Attribute3, 0u);
    }
  }
}

TEST(PawnOrders, APlainPawnMakesItsOrderObjectOnce) {
  tStatePawn pawn;
  pawn.attachFsmOrder();
  cFSMOrder* order = pawn.mpFsmOrder;
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->isKindOf(&cFSMOrderPawn::DTI));
  EXPECT_EQ(static_cast<cFSMOrderPawn*>(order)->getOwner(), &pawn);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(order) % 32, 0u);
  pawn.attachFsmOrder();
  EXPECT_EQ(pawn.mpFsmOrder, order);
}

}  // namespace
