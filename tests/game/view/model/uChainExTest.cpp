// The game's chain unit: its creation, the target change, the speed-damping
// and gravity saves, the root on the target, and when it resets and
// runs its frame for a pawn target and for any other.
#include <gtest/gtest.h>

#include "core/unit/sUnit.h"
#include "game/view/model/uChainEx.h"
#include "render/chain/rChain.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

TEST(ChainEx, CreateAttachedNeedsBothPointersAndSetsUpFromTheTarget) {
  pawnact::BorrowedSystem<sUnit> units;
  chrtest::tCharacter target;
  rChain* resource = new rChain;
  EXPECT_EQ(uChainEx::createAttached(nullptr, &target, 3, 1), nullptr);
  EXPECT_EQ(uChainEx::createAttached(resource, nullptr, 3, 1), nullptr);
  uChainEx* chain = uChainEx::createAttached(resource, &target, 3, 1);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->getChainResource(), resource);
  EXPECT_EQ(chain->mpTargetModel.get(), &target);
  EXPECT_EQ(chain->mTransApplyWorld, 1);
  EXPECT_EQ(chain->getMoveLine(), 3u);
  EXPECT_EQ(chain->mSetupCount, 1u);
  chain->setTargetModel(&target);  // unchanged: no new set-up
  EXPECT_EQ(chain->mSetupCount, 1u);
  chrtest::tCharacter other;
  chain->setTargetModel(&other);
  EXPECT_EQ(chain->mSetupCount, 2u);
  chain->setTargetModel(nullptr);
  chain->kill();
  resource->release();
}

TEST(ChainEx, SetsSaveTheFirstValueAndRestoresGiveItBack) {
  uChainEx chain;
  chain.mSpeedDump = 0.25f;
  chain.mGravity = 0.98f;
  chain.setGravity(-1.0f);  // ignored, and saves nothing
  EXPECT_EQ(chain.mGravity, 0.98f);
  EXPECT_EQ(chain.mbGravitySaved, 0);
  chain.setGravity(2.0f);
  chain.setGravity(3.0f);
  chain.setSpeedDump(0.5f);
  chain.setSpeedDump(-0.1f);
  EXPECT_EQ(chain.mGravity, 3.0f);
  EXPECT_EQ(chain.mSpeedDump, 0.5f);
  chain.restoreGravity();
  chain.restoreSpeedDump();
  EXPECT_EQ(chain.mGravity, 0.98f);
  EXPECT_EQ(chain.mSpeedDump, 0.25f);
  chain.mGravity = 1.5f;
  chain.restoreGravity();  // nothing saved: nothing to give back
  EXPECT_EQ(chain.mGravity, 1.5f);
  chain.setGravity(4.0f);  // the first set after a restore saves again
  chain.restoreGravity();
  EXPECT_EQ(chain.mGravity, 1.5f);
}

TEST(ChainEx, RootFollowsTheTargetOrItsRootJoint) {
  chrtest::tCharacter target;
  target.mWorldMat.m[3] = ZeVector4(10, 20, 30, 1);
  uChainEx chain;
  chain.mpTargetModel = &target;
  for (s32 joint : {-1, 7}) {  // the model has no joints: both keep its position
    chain.mBaseJointNo = joint;
    chain.mPrevBasePos = ZeVector3(0, 0, 0);
    chain.syncRootToTarget(&chain);
    EXPECT_EQ(chain.mPrevBasePos, ZeVector3(10, 20, 30)) << joint;
  }
  chain.mpTargetModel = nullptr;
  chain.syncRootToTarget(&chain);  // no target: nothing changes
  EXPECT_EQ(chain.mPrevBasePos, ZeVector3(10, 20, 30));
}

TEST(ChainEx, ResetsOnceAndSimulatesUnlessThePawnHoldsIt) {
  struct Case {
    const char* name;
    bool pawn, frozen, moving;
    u32 resets, steps;  // steps: the chain's frames
  };
  const Case cases[] = {
      {"free pawn", true, false, true, 1, 3},
      {"frozen pawn", true, true, true, 0, 0},
      {"pawn not moving", true, false, false, 0, 0},
      {"no target", false, false, false, 1, 3},
  };
  for (const Case& c : cases) {
    chrtest::tCharacter target;
    target.setState(cUnit::kStateActive);
    target.mbChainFreeze = c.frozen;
    target.setMove(c.moving);
    uChainEx chain;
    if (c.pawn) chain.mpTargetModel = &target;
    for (int frame = 0; frame < 3; ++frame) {
      chain.move();
      chain.moveLast();
      chain.moveAfter();
    }
    EXPECT_EQ(chain.mResetCount, c.resets) << c.name;
    EXPECT_EQ(chain.mFrameCount, c.steps) << c.name;
  }
  // A frozen pawn let go resets on its first free move.
  chrtest::tCharacter target;
  target.setState(cUnit::kStateActive);
  target.mbChainFreeze = 1;
  uChainEx chain;
  chain.mpTargetModel = &target;
  chain.move();
  target.mbChainFreeze = 0;
  chain.move();
  chain.move();
  EXPECT_EQ(chain.mResetCount, 1u);
}

}  // namespace
