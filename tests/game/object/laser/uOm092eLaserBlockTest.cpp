// The laser block: the host's decision on kicks (two in one step, bad
// requests), the fall's direction, attack timing and removal, and the
// kicking player's slide, kick and the fall it starts.
#include <cmath>

#include "game/object/laser/uOm092e_LaserBlock.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/laser/LaserTestSupport.h"

// The block without its files.
class tLaserBlock : public uOm092e_LaserBlock {
  ZE_DTI_DECLARE(tLaserBlock)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tLaserBlock, uOm092e_LaserBlock, 0, 0x7F092E00u)

namespace {

using LaserBlockUnit = uOm092e_LaserBlock;
constexpr f32 kHalfTurnRad = 3.14159265f;

class LaserBlock : public lasertest::World {
protected:
  tLaserBlock& block() {
    tLaserBlock& b = make<tLaserBlock>(ZeVector3(1250, 0, 0), 0.0f, "block");
    addBox(b, ZeVector3(-60, 0, -60), ZeVector3(60, 120, 60), cHit::Node::kTypeAttack);
    addBox(b, ZeVector3(-60, 0, -60), ZeVector3(60, 120, 60));
    return b;
  }
  // A motion list with motions 0-9: the falls 0-3 of 12 frames, the kicks 8 and 9.
  rMotionList* blockMotions() {
    if (!mBlockList) {
      mBlockList = new rMotionList;
      std::vector<std::optional<motionWriter::Motion>> motions;
      for (u32 i = 0; i < 10; ++i) {
        motionWriter::Motion m;
        m.frameNum = 12;
        motions.push_back(m);
      }
      EXPECT_TRUE(loadBytes(*mBlockList, motionWriter::buildLmt(motions)));
    }
    return mBlockList;
  }
  void releaseFiles() override {
    World::releaseFiles();
    if (mBlockList) mBlockList->release();
    mBlockList = nullptr;
  }
  rMotionList* mBlockList = nullptr;
};

TEST_F(LaserBlock, TheHostTakesTheFirstKickAndRefusesTheSecondAndDropsBadRequests) {
  tLaserBlock& b = block();
  uPlayer* first = player(0, ZeVector3(1250, 0, -200));
  uPlayer* second = player(1, ZeVector3(1250, 0, 200));
  frame();
  ASSERT_EQ(b.mActionNo, LaserBlockUnit::kActWait);
  auto* wait = b.getRunningAction()->castTo<LaserBlockUnit::cActWait>();
  ASSERT_NE(wait, nullptr);
  for (s32 side = 0; side < LaserBlockUnit::kSideNum; ++side) {
    const cActionButton* prompt = wait->mPrompt[side].get();
    ASSERT_NE(prompt, nullptr) << side;
    EXPECT_EQ(prompt->mCheckCode, LaserBlockUnit::kKickWord);
    EXPECT_EQ(prompt->mKindNo, LaserBlockUnit::kKickKind);
    EXPECT_EQ(prompt->mFirst, side) << "the callback value is the side";
  }
  watchFlag(64);
  LaserBlockUnit::onKickPress(&b, 0, 2, 0, 0.0f);
  LaserBlockUnit::onKickPress(&b, 1, 1, 0, 0.0f);
  EXPECT_EQ(b.mFallSide, 2) << "the first kick's side";
  EXPECT_EQ(b.getSharedBits(), 0x1) << "reserved for the first kicker";
  frame();
  EXPECT_EQ(b.mActionNo, LaserBlockUnit::kActReady);
  EXPECT_EQ(b.getRunningAction()->getPartnerPlayer(), first);
  EXPECT_EQ(second->mActionNo, 0) << "the refused kicker goes back to his action 0";

  // A side outside 0-3, a player outside 0-3 or an empty slot, a type
  // outside 0-1: dropped and counted.
  const u32 dropped = b.getDroppedRequests();
  b.onRequest(0, LaserBlockUnit::kReqKick, 4);
  b.onRequest(0, LaserBlockUnit::kReqKick, -1);
  b.onRequest(7, LaserBlockUnit::kReqKick, 0);
  b.onRequest(3, LaserBlockUnit::kReqKick, 0);
  b.onRequest2(0, 5, 0);
  EXPECT_EQ(b.getDroppedRequests(), dropped + 5);
  EXPECT_EQ(b.mFallSide, 2);
}

TEST_F(LaserBlock, FallDirectionsTurnTheKickersPlace) {
  const f32 yaws[LaserBlockUnit::kSideNum] = {0.0f, kHalfTurnRad, kHalfTurnRad * 0.5f, -kHalfTurnRad * 0.5f};
  for (s32 side = 0; side < LaserBlockUnit::kSideNum; ++side) EXPECT_FLOAT_EQ(LaserBlockUnit::fallYaw(side), yaws[side]) << side;
  // Side 2: the kicker stands 120 short of the block along -x, facing +x,
  // within the slide's 0.1 s.
  tLaserBlock& b = block();
  b.setMotionList(blockMotions(), 0);
  uPlayer* p = player(0, ZeVector3(1000, 0, 300));
  frame();
  b.mFallSide = 2;
  p->startEventAction(&LaserBlockUnit::cActPlKick::DTI, &b, 0);
  p->stepAction();
  EXPECT_EQ(p->mpMotionList[LaserBlockUnit::kPlMotionList], b.mpMotionList[0]);
  for (u32 i = 0; i < 4; ++i) p->stepAction();  // 0.133 s of frames
  EXPECT_NEAR(p->mPos.x, 1250.0f - 120.0f, 1e-3f);
  EXPECT_NEAR(p->mPos.z, 0.0f, 1e-3f);
  EXPECT_NEAR(cSub::wrapAngle(p->getAngleY() - kHalfTurnRad * 0.5f), 0.0f, 1e-4f);
  EXPECT_EQ(p->mMotion[0].mMotionNo, LaserBlockUnit::kKickMotion[0]) << "body 0 kicks with 0xF08";
}

// The kick's event bit starts the fall; at 1/16 s a step the attack node
// switches on in the tenth step of the fall (its 0.5 s gone), not the
// ninth; the player's motion ends, he goes back to action 0; the block
// lies, and ten seconds after it removes itself.
TEST_F(LaserBlock, TheKickFellsTheBlockWhichHurtsWhereItFallsAndGoes) {
  sFps::get()->mDeltaSec = 1.0f / 16.0f;
  tLaserBlock& b = block();
  b.setMotionList(blockMotions(), 0);
  uPlayer* p = player(0, ZeVector3(1250, 0, -200));
  frame();
  LaserBlockUnit::onKickPress(&b, 0, 0, 0, 0.0f);
  frame();  // Ready: the player's kick
  frame();
  ASSERT_NE(p->getRunningAction(), nullptr);
  ASSERT_NE(p->getRunningAction()->castTo<LaserBlockUnit::cActPlKick>(), nullptr);
  for (u32 i = 0; i < 3; ++i) frame();  // the slide
  EXPECT_EQ(b.mActionNo, LaserBlockUnit::kActReady) << "no fall before the kick's event";
  p->mMotion[0].mSequence[0] |= LaserBlockUnit::kKickEventBit;
  frame();
  p->mMotion[0].mSequence[0] = 0;
  frame();  // the block's fall starts in its next step
  ASSERT_EQ(b.mActionNo, LaserBlockUnit::kActFall);
  EXPECT_EQ(b.mObjAdj.mbOff, 1) << "the falling block pushes nothing";
  const cHit::Node* attack = b.mHit.getNode(0);
  ASSERT_NE(attack, nullptr);
  // The fall's first two steps ran with the frames it started in. A step
  // here is the block's move: its attack node is read before the hit pass,
  // which switches attack nodes off after every frame.
  u32 stepsOn = 2;
  const auto step = [&] {
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* pl = sPlayer::get()->getPlayer(slot)) pl->stepAction();
    b.move();
    const bool on = attack->mEntry;
    b.moveAfter();
    return on;
  };
  while (stepsOn < 20) {
    ++stepsOn;
    if (step()) break;
  }
  EXPECT_EQ(stepsOn, 10u) << "the attack node switches on in the tenth step";
  EXPECT_EQ(attack->getHitParamId(), s32(LaserBlockUnit::kFallHitParam));
  EXPECT_EQ(attack->mAttackMask, LaserBlockUnit::kFallAttackValue);
  EXPECT_FALSE(b.mHit.isDamageNodeEnabled(1));
  EXPECT_TRUE(step()) << "the falling block stops striking";

  p->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  b.mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  frame();
  frame();
  EXPECT_EQ(p->mActionNo, 0) << "the kicker goes back to action 0 at his motion's end";
  EXPECT_EQ(b.mActionNo, LaserBlockUnit::kActFallen);
  EXPECT_FALSE(step()) << "the attack goes on past the fall";
  const u32 lieFrames = u32(LaserBlockUnit::kLieSeconds * 16.0f);
  for (u32 i = 0; i < lieFrames - 2 && b.getState() == cUnit::kStateActive; ++i) frame();
  EXPECT_EQ(b.mbRemoveRequest, 0) << "removed before its ten seconds";
  for (u32 i = 0; i < 4 && b.getState() == cUnit::kStateActive; ++i) frame();
  EXPECT_EQ(b.mbRemoveRequest, 1);
  EXPECT_NE(b.getState(), cUnit::kStateActive) << "the fallen block does not remove itself";
}

}  // namespace
