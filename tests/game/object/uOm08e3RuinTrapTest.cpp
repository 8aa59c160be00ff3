// The ruin floor trap: the story progress that finds it collapsed, the
// chest it watches (looked for again when it goes), the collapse with both
// players or one, the hanging scene's placement, prompt and timing, the
// first result that wins and goes out, and the climb and the drop.
#include <cmath>

#include "game/flow/info/sInfoMan.h"
#include "game/object/uOm08e3_RuinTrap.h"
#include "game/object/uOmCoopTreasure.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Plays the floor trap's whole scene in a test world: a chest is opened, the floor breaks, the
// players hang, and each climbs or drops according to his result. The trap and the chest are thin
// subclasses that load no resources, so motions come from prepared lists and a motion's end or
// event is set by hand. frame() advances the world, and the tests follow the scene through action
// numbers, motion numbers, the effect lists, the prompt journal and the log of sent network
// records. A result is written once for each player, by a press, by running out of time or by a
// message from the other machine.
class tRuinTrap : public uOm08e3_RuinTrap {
  ZE_DTI_DECLARE(tRuinTrap)
public:
  u32 getResourceCount() override { return 0; }
};
// It still derives from the co-op chest, so the trap can find it and read its opened bit as it
// would with the full object.
class tRuinChest : public uOmCoopTreasure {
  ZE_DTI_DECLARE(tRuinChest)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tRuinTrap, uOm08e3_RuinTrap, 0, 0x7F08E300u)
ZE_DTI_DEFINE(tRuinChest, uOmCoopTreasure, 0, 0x7F08E200u)

namespace {

using Trap = uOm08e3_RuinTrap;
// A quarter turn, which makes the players' turned offsets easy to check, as x and z simply change
// places with one sign flipped.
constexpr f32 kChestYaw = 1.5707964f;
const ZeVector3 kChestAt(1000, 500, -400);

class RuinTrap : public s508test::World {
protected:
  void SetUp() override {
    World::SetUp();
    // The effect lists have to exist under the root before the scene asks for them; the climb and
    // drop checks look for 17 and 18 by these keys.
    for (u32 n = 16; n <= 19; ++n) effecttest::addListUnderRoot(s508test::stageKey(300, n));
    effecttest::addListUnderRoot(dustKey());
  }
  void TearDown() override {
    // The progress lives in a shared singleton; left at 6168 or above it would make the next
    // test's trap start out collapsed.
    setProgress(0);
    World::TearDown();
  }
  static sNoxEffect::EffectKey dustKey() { return effecttest::keyOf(4, 0x08, 0xE3, 0); }
  static void setProgress(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = n; }
  tRuinTrap& trap() {
    // The trap lies 100 below the chest, so a player's height of 500 later on shows that he is
    // placed by the chest and not by the trap.
    tRuinTrap& t = make<tRuinTrap>(ZeVector3(1000, 400, -400), 0.0f, "trap");
    t.setMotionList(motions(2), 0);
    t.setMotionList(motions(4), 1);
    t.setMotionList(motions(4), 2);
    return t;
  }
  // The default is the set number the trap watches; a test passes another to get a chest it should
  // ignore.
  tRuinChest& chest(s16 setNo = Trap::kChestSetNo) {
    tRuinChest& c = make<tRuinChest>(kChestAt, kChestYaw, "chest");
    c.mSetGroup = 40;
    c.mSetNo = setNo;
    return c;
  }
  // Setting the bit stands in for a player opening the chest, and the other bits of the mask are
  // kept.
  static void open(uOmCoopTreasure& c) { c.mPlayerMask |= uOmCoopTreasure::kOpenedBit; }
  u32 sentPlayerStates() const {
    u32 n = 0;
    // The comparison adds 1 for each record of the player-state type and 0 for others, so
    // unrelated traffic does not disturb the count.
    for (u32 i = 0; i < nettest::sentLog().num(); ++i)
      n += nettest::sentLog().get(i)->mType == cNetRecordObjModel::kTypePlayerState;
    return n;
  }
};

TEST_F(RuinTrap, StoryProgressFindsTheFloorCollapsed) {
  struct Case {
    s32 progress;
    s32 action;
    bool collapsed;
  };
  // The limit sits between 6167, which still waits, and 6168, which is found collapsed; the later
  // values show that it stays so.
  const Case cases[] = {{0, Trap::kActWait, false}, {6167, Trap::kActWait, false},
                        {6168, Trap::kActCollapsed, true}, {6174, Trap::kActCollapsed, true},
                        {6175, Trap::kActCollapsed, true}};
  for (const Case& c : cases) {
    setProgress(c.progress);
    tRuinTrap& t = trap();
    frame();
    frame();
    EXPECT_EQ(t.mActionNo, c.action) << c.progress;
    EXPECT_EQ(t.mMotion[0].mMotionNo, c.collapsed ? 1 : 0) << c.progress;
    if (c.collapsed) {
      EXPECT_FLOAT_EQ(t.mMotion[0].mFrame, 39.0f) << "the broken pose, held";
    }
    // This case's trap is retired here so that it does not run on beside the next one.
    t.clearActions();
    t.setState(cUnit::kStateRemoved);
  }
}

// Only the co-op chest at set 5 counts; one that goes is looked for again;
// its opening breaks the floor under both players and clears the room.
TEST_F(RuinTrap, TheOpenedChestBreaksTheFloorUnderBothPlayers) {
  tRuinTrap& t = trap();
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  tRuinChest& other = chest(4);
  frame();
  open(other);
  frame();
  EXPECT_EQ(t.mActionNo, Trap::kActWait) << "a chest at another set number";
  tRuinChest& first = chest();
  frame();
  // A leftover result is planted before the watched chest goes, so that the zero below proves the
  // clearing and not just an untouched field.
  t.mShared[0] = 2;
  first.setState(cUnit::kStateRemoved);
  frame();
  tRuinChest& again = chest();
  frame();
  EXPECT_EQ(t.mShared[0], 0u) << "the chest found again: the results cleared";
  open(again);
  // The opened bit is seen in one frame and the requested action is in place by the next, hence
  // two frames before the check.
  frame();
  frame();
  ASSERT_EQ(t.mActionNo, Trap::kActTrap);
  frame();
  EXPECT_EQ(t.mMotion[0].mMotionNo, 1);
  EXPECT_EQ(effecttest::listedOf(dustKey()).size(), 1u);
  frame();
  EXPECT_EQ(a->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(b->mActionNo, uPawn::kEventAction);
}

TEST_F(RuinTrap, WithOnePlayerOnlyHeFalls) {
  tRuinTrap& t = trap();
  uPlayer* a = player(0);
  tRuinChest& c = chest();
  frame();
  open(c);
  frame();
  frame();
  frame();
  frame();
  EXPECT_EQ(t.mActionNo, Trap::kActTrap);
  EXPECT_EQ(a->mActionNo, uPawn::kEventAction);
  // The second slot is still empty, so the scene ran through without needing a partner.
  EXPECT_EQ(sPlayer::get()->getPlayer(1), nullptr);
}

// Player 0 presses in time and climbs out; player 1 (body 1) does not and
// drops, hurt. Each hangs at his own spot of the chest's frame.
TEST_F(RuinTrap, ThePresserClimbsOutAndTheOtherDropsHurt) {
  openCoop(kHost);
  tRuinTrap& t = trap();
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  b->mSex = 1;
  tRuinChest& c = chest();
  frame();
  open(c);
  ASSERT_TRUE(frameUntil([&] { return a->mMotion[0].mMotionNo == Trap::kPlHang; }, 10));
  frame();
  // Offsets turned a quarter: (x, z) to (z, -x).
  EXPECT_NEAR(a->mPos.x, kChestAt.x - 106.151f, 0.01f);
  // Player 0's own offset is (52.501, -106.151), which the quarter turn makes (-106.151, -52.501).
  // Player 1's is (-58.502, -88.939), which becomes (-88.939, 58.502), so they hang about 111
  // apart along z.
  EXPECT_NEAR(a->mPos.z, kChestAt.z - 52.501f, 0.01f);
  EXPECT_NEAR(b->mPos.x, kChestAt.x - 88.939f, 0.01f);
  EXPECT_NEAR(b->mPos.z, kChestAt.z + 58.502f, 0.01f);
  EXPECT_NEAR(a->getAngleY(), kChestYaw, 1e-4f);
  const u32 hung = mFrame;
  ASSERT_TRUE(frameUntil([&] { return frameOf("trap prompt 0x101 kind 12 for 0") != 0; }, 60));
  EXPECT_NEAR(f32(mFrame - hung) / 30.0f, 1.0f, 0.1f) << "the prompt a second in";
  EXPECT_NE(frameOf("trap prompt 0x101 kind 12 for 1"), 0u);
  // The log is emptied so that the counts below start with the first press.
  nettest::sentLog().forget();
  Trap::onPromptPress(&t, 0, 0, 0, 0.0f);
  // The second press finds a result already written: it changes nothing and sends nothing.
  Trap::onPromptPress(&t, 0, 0, 0, 0.0f);
  EXPECT_EQ(t.getResult(0), u32(Trap::kSuccess));
  EXPECT_EQ(sentPlayerStates(), 1u) << "the first write goes out, once";
  const u32 opened = mFrame;
  // Player 1 gets no press, so his result turns to failed when his time runs out, about a second
  // after the prompt, and that result is sent as well.
  ASSERT_TRUE(frameUntil([&] { return t.getResult(1) != Trap::kPending; }, 60));
  EXPECT_NEAR(f32(mFrame - opened) / 30.0f, 1.0f, 0.1f);
  EXPECT_EQ(t.getResult(1), u32(Trap::kFailed));
  EXPECT_EQ(sentPlayerStates(), 2u);
  frame();
  EXPECT_EQ(journal("prompt").size(), 4u) << dump();
  // The results alone do not end the hang here; the end of each hanging motion is marked by hand,
  // and the next motion then follows from the player's result.
  a->mMotion[0].mState |= Trap::kReachedEnd;
  b->mMotion[0].mState |= Trap::kReachedEnd;
  ASSERT_TRUE(frameUntil([&] { return a->mMotion[0].mMotionNo == Trap::kPlClimb; }, 5));
  ASSERT_TRUE(frameUntil([&] { return b->mMotion[0].mMotionNo == Trap::kPlDrop; }, 5));
  EXPECT_FLOAT_EQ(a->mPos.y, 500.0f);
  EXPECT_FLOAT_EQ(b->mPos.y, 500.0f);
  EXPECT_EQ(effecttest::listedOf(s508test::stageKey(300, 17)).size(), 1u) << "body 0 climbs with 17";
  EXPECT_EQ(effecttest::listedOf(s508test::stageKey(300, 18)).size(), 1u) << "body 1 drops with 18";
  const s32 life = b->mLife;
  // The motion's drop event is planted by hand; it costs 300 life, and the further frame below
  // shows that it is not charged again.
  b->mMotion[0].mSequence[0] = Trap::kEventDrop;
  frame();
  frame();
  EXPECT_EQ(b->mLife, life - 300);
  frame();
  EXPECT_EQ(b->mLife, life - 300) << "hurt once";
  // The end of the climb and of the drop gives both players back to their ordinary action 0.
  a->mMotion[0].mState |= Trap::kReachedEnd;
  b->mMotion[0].mState |= Trap::kReachedEnd;
  frame();
  frame();
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_EQ(a->mLife, 1000);
  b->mSex = 0;
}

// A remote player's result comes from his own machine: he never times out here.
TEST_F(RuinTrap, ARemotePlayerNeverTimesOutLocally) {
  openCoop(kHost);
  tRuinTrap& t = trap();
  player(0);
  uPlayer* remote = player(1);
  // The control kind is what marks him as remote; the local player in the same scene still times
  // out.
  remote->mControlKind = uPlayer::kControlNetwork;
  tRuinChest& c = chest();
  frame();
  open(c);
  // At 30 frames a second this is five seconds, well past the second before the prompt and the
  // second it stays open.
  for (s32 i = 0; i < 150; ++i) frame();
  EXPECT_EQ(t.getResult(0), u32(Trap::kFailed));
  EXPECT_EQ(t.getResult(1), u32(Trap::kPending));
  t.takePlayerState(1, false, Trap::kSuccess);
  EXPECT_EQ(t.getResult(1), u32(Trap::kSuccess)) << "message 4 brings the peer's result";
  // A later failure written locally must not undo the success that already came in.
  t.setResult(1, false);
  EXPECT_EQ(t.getResult(1), u32(Trap::kSuccess)) << "the first write wins";
}

}  // namespace
