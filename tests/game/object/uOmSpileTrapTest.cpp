// The spike traps: their classes and rows, the host's spring for the lowest
// player inside, the delay, the spikes' hit entries by stage and variant, the
// time out while the plate sinks, the game flag that ends it, the re-arm or
// the finish, the halted game, and the blocking capsule's place and rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmSpileTrap.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class SpikeTraps : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The spikes' hit entries depend on the stage; on 100 the near and far nodes get different
    // ones.
    live().mProgress.mStage = 100;
  }
  void TearDown() override {
    // The halted-game test ends with this flag still set.
    cNoxMainState::get()->clearStatusFlag(cNoxMainState::kStatusHalt);
    mZones.clear();  // before the game's heaps go
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // The trap keeps plain zones of the test's own: no area-hit system runs
  // them, the test writes who is inside.
  struct TrapGone {
    // Emptied before the delete so that the trap's own clean-up finds no zone belonging to the
    // fixture.
    void operator()(uOmSpileTrap* trap) const {
      trap->mZones.clear();
      delete trap;
    }
  };
  using Trap = std::unique_ptr<uOmSpileTrap, TrapGone>;
  // Builds a trap that has taken its first step and is waiting. Nodes, waits, parameter and zones
  // are in place before init runs. Parameter 10 re-arms the trap after a spring and 0 does not;
  // zones = 0 leaves it without zones for the record test.
  template <class T = uOm08c6>
  Trap make(f32 upWait, f32 downWait, s32 param = 10, u32 zones = 2) {
    Trap trap(new Bare<T>);
    trap->mPos = ZeVector3(400, 0, -1320);
    trap->setState(cUnit::kStateActive);
    // Two attack nodes: 0 is the near one and 1 the far one.
    EXPECT_TRUE(trap->mHit.setup(trap.get(), 2, true));
    for (u32 i = 0; i < 2; ++i)
      if (cHit::Node* node = trap->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere))
        node->setUnit(trap.get());
    trap->setTrapValues(-1, -1, upWait, downWait, -1, -1);
    trap->mSetArg = param;
    for (u32 i = 0; i < zones; ++i) {
      mZones.push_back(std::make_unique<cAreaHit>());
      // The fixture's list owns the zone and the trap gets the bare pointer. A second trap in one
      // test adds its zones behind the first one's.
      trap->mZones.push_back(mZones.back().get());
    }
    trap->init();
    trap->stepAction();
    return trap;
  }
  static void frames(uOmSpileTrap& trap, u32 n) {
    for (u32 i = 0; i < n; ++i) trap.stepAction();
  }
  // The spikes count as out when both nodes carry a hit entry.
  static bool spikesOut(const uOmSpileTrap& trap) {
    return trap.mHit.getNode(0)->mEntry && trap.mHit.getNode(1)->mEntry;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<cAreaHit>> mZones;
};

TEST_F(SpikeTraps, ClassesRowsAndSetUp) {
  const struct {
    Trap mTrap;
    u32 mKind, mRows;
  } cases[] = {{make<uOm08c6>(0, 0), 0x0608c600u, 8}, {make<uOm0968>(0, 0), 0x0608c601u, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mTrap->getDTI()->getName());
    EXPECT_EQ(c.mTrap->getKindId(), c.mKind);
    EXPECT_EQ(uOm08c6().getResourceCount(), 8u);
    EXPECT_EQ(uOm0968().getResourceCount(), 7u);
    EXPECT_EQ(c.mTrap->mHitSetGroup[0], 31u);
    EXPECT_EQ(c.mTrap->mHitSetGroup[1], 32u);
    EXPECT_EQ(c.mTrap->getActionTableNum(), 4u);
    EXPECT_EQ(c.mTrap->mActionNo, uOmSpileTrap::kActWait);
    // The unsprung state: the adjuster asleep and the trap's flag down.
    EXPECT_TRUE(c.mTrap->mScrAdj.mbSleep);
    EXPECT_FALSE(c.mTrap->getOmFlag());
  }
  EXPECT_EQ(uOm08c6().mAreaTarget, 0x30u) << "the zone word before a placement";
  const uWork::ResourceRow* rows = uOm0968().getResourceTable();
  EXPECT_STREQ(rows[1].mpPath, "pawn\\om\\om08c6\\motion\\om08c6") << "the plate's motions";
  EXPECT_EQ(rows[6].mpPath, nullptr);
  EXPECT_STREQ(uOm08c6().getResourceTable()[0].mpPath, "pawn\\om\\om08c6\\model\\om08C6");
}

TEST_F(SpikeTraps, TheHostSpringsItForTheLowestPlayerThenItSinksAndRearms) {
  Trap trap = make(0.5f, 2.0f);
  frames(*trap, 10);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActWait) << "nobody inside";
  // The low bits of mResult name the players, bit n for player n, next to a flag saying that a
  // player is inside at all.
  mZones[0]->mResult = 0x4 | cAreaHit::kResultPlayer;  // player 2 in one zone
  mZones[1]->mResult = 0x2 | cAreaHit::kResultPlayer;  // player 1 in the other
  EXPECT_TRUE(trap->isPlayerInArea(2));
  EXPECT_FALSE(trap->isPlayerInArea(0));
  EXPECT_FALSE(trap->isPlayerInArea(4));
  frames(*trap, 2);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActBoot);
  // Player 1 wins although player 2 sits in the zone listed first: the lowest number counts across
  // zones.
  EXPECT_EQ(trap->mTriggerPlayer, 1);
  EXPECT_TRUE(trap->getOmFlag());
  EXPECT_TRUE(trap->mObjAdj.isAllSkip());
  // Left occupied, the zones would spring the trap again as soon as it re-arms, and the wait
  // checked further down would be missed.
  mZones[0]->mResult = mZones[1]->mResult = 0;
  // 0.5 s of delay: the spikes stay in until the fifteenth frame.
  u32 waited = 0;
  while (!spikesOut(*trap) && waited < 30) {
    frames(*trap, 1);
    ++waited;
  }
  EXPECT_NEAR(f32(waited), 15.0f, 1.0f);
  EXPECT_EQ(trap->mHit.getNode(0)->getHitParamId(), uOmSpileTrap::kSpikeEntryNear);
  EXPECT_EQ(trap->mHit.getNode(1)->getHitParamId(), uOmSpileTrap::kSpikeEntryFar);
  // 15 covers the lowest four bits and 48 the next two, so the two nodes share no target bit.
  EXPECT_EQ(trap->mHit.getNode(0)->mAttackMask, 15u);
  EXPECT_EQ(trap->mHit.getNode(1)->mAttackMask, 48u);
  EXPECT_EQ(trap->mbCamRequest, 1);
  frames(*trap, 1);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDown) << "the motion is out";
  EXPECT_FALSE(trap->mObjAdj.isAllSkip()) << "the raised spikes push out";
  // 2.0 s out while sinking 4 units a second.
  frames(*trap, 59);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDown);
  EXPECT_NEAR(trap->mPos.y, -4.0f * 60.0f / 30.0f, 0.3f);
  // Carries the count past 60, with room for the change of action.
  frames(*trap, 3);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActWait) << "parameter 10 re-arms";
  EXPECT_FLOAT_EQ(trap->mPos.y, 0.0f) << "back at its height";
  EXPECT_FALSE(trap->getOmFlag());
  EXPECT_TRUE(trap->mObjAdj.isAllSkip());
  // A different player from the first spring, so a trigger number left over from then would show.
  mZones[0]->mResult = 0x1 | cAreaHit::kResultPlayer;
  frames(*trap, 2);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActBoot) << "armed again";
  EXPECT_EQ(trap->mTriggerPlayer, 0);
}

TEST_F(SpikeTraps, WithoutTheRearmParameterItSpringsOnceAndStaysFinished) {
  // No delay, 0.1 s out (3 frames) and no re-arm parameter.
  Trap trap = make(0.0f, 0.1f, 0);
  mZones[0]->mResult = 0x1 | cAreaHit::kResultPlayer;
  frames(*trap, 2);
  EXPECT_TRUE(spikesOut(*trap)) << "no delay: out on the first frame";
  frames(*trap, 10);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDone);
  EXPECT_TRUE(trap->getOmFlag()) << "the raised flag stays";
  // The player is still inside the whole time, so it is the finished state that holds the trap,
  // not an empty zone.
  frames(*trap, 30);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDone);
}

TEST_F(SpikeTraps, AGuestNeverSpringsItAndAHaltedGameNeitherCountsNorSinks) {
  // Member 1 with host 0 makes this machine a guest.
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  Trap guest = make(0.0f, 1.0f);
  mZones[0]->mResult = 0x1 | cAreaHit::kResultPlayer;
  frames(*guest, 5);
  EXPECT_EQ(guest->mActionNo, uOmSpileTrap::kActWait) << "the host's word springs it";
  // This machine is the host again for the second trap.
  game().mMemberIndex = 0;

  Trap trap = make(0.2f, 1.0f);
  cNoxMainState::get()->setStatusFlag(cNoxMainState::kStatusHalt);
  // The last zone belongs to the new trap; the first two are the guest's.
  mZones.back()->mResult = 0x1 | cAreaHit::kResultPlayer;
  // The delay of 0.2 s is 6 frames, so 30 would be plenty. The halt does not stop the spring
  // itself, just the count that follows it.
  frames(*trap, 30);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActBoot);
  EXPECT_FALSE(spikesOut(*trap)) << "halted: no countdown";
  cNoxMainState::get()->clearStatusFlag(cNoxMainState::kStatusHalt);
  // Six frames of delay plus the change to the sinking action.
  frames(*trap, 8);
  ASSERT_EQ(trap->mActionNo, uOmSpileTrap::kActDown);
  const f32 y = trap->mPos.y;
  cNoxMainState::get()->setStatusFlag(cNoxMainState::kStatusHalt);
  // Twice the 1.0 s the spikes stay out, so staying in this action shows that the time out is held
  // as well as the height.
  frames(*trap, 60);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDown);
  EXPECT_FLOAT_EQ(trap->mPos.y, y) << "halted: no sinking";
}

TEST_F(SpikeTraps, ASetGameFlagSendsTheSpikesBackAtOnce) {
  // With 100 s to stay out, the flag is the one thing that can bring the spikes back this soon.
  Trap trap = make(0.0f, 100.0f);
  trap->mRSFlagNo = 42;
  // Set before the spring: the flag does not keep the trap from firing, it cuts short the time the
  // spikes are out.
  cNoxMainState::get()->setGameFlag(42);
  mZones[0]->mResult = 0x1 | cAreaHit::kResultPlayer;
  frames(*trap, 3);
  ASSERT_EQ(trap->mActionNo, uOmSpileTrap::kActDown);
  // An occupied zone would spring the re-armed trap again.
  mZones[0]->mResult = 0;  // the player stepped off
  frames(*trap, 2);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActWait) << "back and re-armed within two frames";
  EXPECT_GT(trap->mPos.y, -1.0f) << "at most a frame of sinking before the return";
  // The main state is shared, so the flag must not stay behind for other tests.
  cNoxMainState::get()->clearGameFlag(42);
}

TEST_F(SpikeTraps, HitEntriesAndTheBlockingCapsuleByStageVariantAndLot) {
  Trap plate = make<uOm08c6>(0, 0);
  Trap other = make<uOm0968>(0, 0);
  const struct {
    uOmSpileTrap* mTrap;
    s32 mStage, mNear, mFar;
    bool mBlocks;
  } cases[] = {
      {plate.get(), 100, 0x1e001b, 0x1e001c, true}, {plate.get(), 450, 0x1e001d, 0x1e001d, true},
      {plate.get(), 402, 0x1e001d, 0x1e001d, false}, {plate.get(), 200, 0x1e001b, 0x1e001c, true},
      {other.get(), 100, 0x1e001f, 0x1e001f, false}, {other.get(), 400, 0x1e001f, 0x1e001f, false},
  };
  // The two rules do not split the stages alike: 450 and 402 share one hit entry, yet the capsule
  // blocks on 450 and not on 402.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mTrap->getDTI()->getName() << " on " << c.mStage);
    EXPECT_EQ(c.mTrap->spikeEntry(0, c.mStage), c.mNear);
    EXPECT_EQ(c.mTrap->spikeEntry(1, c.mStage), c.mFar);
    EXPECT_EQ(c.mTrap->blocksWay(c.mStage), c.mBlocks);
  }
  const struct {
    s32 mLot, mSet;
    bool mBlocks;
  } lots[] = {{61, 4, false}, {61, 7, false}, {61, 5, true}, {60, 4, true}};
  // Lot and set must both match to lift the block: set 5 of lot 61 and set 4 of lot 60 still
  // block. Stage 100 blocks by itself, so the result hangs on the placement alone.
  for (const auto& l : lots) {
    plate->mSetGroup = l.mLot;
    plate->mSetNo = l.mSet;
    EXPECT_EQ(plate->blocksWay(100), l.mBlocks) << l.mLot << " set " << l.mSet;
  }
  // The capsule stands 15 behind the origin against the facing.
  EXPECT_EQ(plate->mCapsule.mCapsule.p0, ZeVector3(400, 0, -1335));
  EXPECT_EQ(plate->mCapsule.mCapsule.p1, ZeVector3(400, 150, -1335));
  EXPECT_FLOAT_EQ(plate->mCapsule.mCapsule.r, 150.0f);
  EXPECT_FLOAT_EQ(plate->mCapsule.getMargin(), 0.04f);
  // A quarter turn makes the trap face +x, so the 15 behind it moves from z to x: 400 - 15 = 385,
  // and z returns to -1320. No step runs here, so the capsule is placed by hand.
  plate->setAngle(ZeVector3(0, 3.14159265f / 2.0f, 0));
  plate->placeCapsule();
  EXPECT_NEAR(plate->mCapsule.mCapsule.p0.x, 385.0f, 1e-3f);
  EXPECT_NEAR(plate->mCapsule.mCapsule.p0.z, -1320.0f, 1e-3f);
}

// A placed trap's zone stays where its record puts it: the zone follows
// nothing, and moved to the stage's origin it caught the players standing
// at their start places, springing the trap as the stage began.
TEST_F(SpikeTraps, ThePlacedZoneCatchesOnlyWhoStandsOnThePlate) {
  // Made without zones, so the one found later must come from the record.
  Trap trap = make(0.5f, 2.0f, 10, 0);
  cSetInfoOmSpileTrap record;
  AHShapeBoxRotate* box = record.getBox();
  ASSERT_NE(box, nullptr);
  box->setPos(ZeVector3(400, 0, -1320));
  // Corners are offsets from the box's position, going round the plate: x runs from 310 to 490 and
  // z from -1410 to -1230.
  const ZeVector3 corners[4] = {{-90, 0, 90}, {90, 0, 90}, {90, 0, -90}, {-90, 0, -90}};
  for (u32 n = 0; n < 4; ++n) box->setCorner(corners[n], n);
  box->mHeight = 200.0f;
  record.setPosition(ZeVector3(400, 0, -1320));
  record.mUpWaitSec = 0.5f;
  record.mDownWaitSec = 2.0f;
  ASSERT_TRUE(record.applyToUnit(trap.get()));
  EXPECT_FLOAT_EQ(trap->mUpWaitSec, 0.5f);
  ASSERT_EQ(trap->mZones.size(), 1u);
  cAreaHit* zone = trap->mZones[0];
  // The same word the class holds as mAreaTarget before a placement.
  EXPECT_EQ(zone->mFlags, 0x30u);
  EXPECT_EQ(zone->getCenterPos(), ZeVector3(400, 0, -1320));
  uPlayer* players[2];
  // The stage origin and a spot 300 from it, both well off the plate.
  const ZeVector3 starts[2] = {{0, 0, 0}, {0, 0, -300}};
  for (s32 slot = 0; slot < 2; ++slot) {
    players[slot] = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    ASSERT_NE(players[slot], nullptr);
    players[slot]->setState(cUnit::kStateActive);
    players[slot]->mPos = starts[slot];
  }
  // The zone refreshes its result before the trap reads it; in the other order the trap would act
  // on the previous frame's players.
  const auto step = [&](u32 n) {
    for (u32 i = 0; i < n; ++i) {
      zone->update();
      trap->stepAction();
    }
  };
  step(10);
  EXPECT_EQ(zone->mResult, 0u) << "nobody at the start places is on the plate";
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActWait);
  // An offset of (50, 40) from the centre, inside the 90 on either side. Slot 1 alone moves, which
  // gives the result bit 0x2.
  players[1]->mPos = ZeVector3(450, 0, -1280);
  step(2);
  EXPECT_EQ(zone->mResult, 0x2u | cAreaHit::kResultPlayer);
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActBoot);
  EXPECT_EQ(trap->mTriggerPlayer, 1);
  trap->preDelete();  // its zone back to the area-hit system
}

}  // namespace
