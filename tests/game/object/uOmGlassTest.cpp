// Breakable glass: the classes and their rows, the hit that breaks a pane
// (at once with the break byte, else when life runs out; the armoured pane
// only by its life), the side, the pane that stays, the pane placed broken,
// the display case's items and the break message to the other members.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmGlass.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Builds single panes without model files, hits them by hand and follows each break from the first
// frame to the unit's removal. A test gets an initialised pane from `pane`, writes a hit into its
// damage record with `hit`, and runs `frame` to have the hit taken and the break carried on. Time
// moves only by those steps, so a wait of seconds is written as a count of frames. The resource
// root is shared by the whole process, so the fixture swaps it for its own and puts the old one
// back.
class Glass : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // A step is 1/30 s, so the loops of `30 * n` frames below run n seconds of game time.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A pane facing +z at the origin with one damage node, set up by its init.
  template <class T>
  std::unique_ptr<T> pane(bool placedBroken = false) {
    std::unique_ptr<T> unit = std::make_unique<Bare<T>>();
    unit->setState(cUnit::kStateActive);
    // The hit set and its damage node are made by hand before init, which gives `hit` a record to
    // fill with no shape file on disk.
    EXPECT_TRUE(unit->mHit.setup(unit.get(), 1, true));
    if (cHit::Node* node = unit->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere)) node->setUnit(unit.get());
    // Must be set before init and the first step: with it the pane comes out of this helper in
    // kActBroken, without it in kActWait.
    unit->mbUsed = placedBroken ? 1 : 0;
    unit->init();
    unit->stepAction();
    return unit;
  }
  // A hit by `by` standing at z, with points and the record's byte.
  void hit(uOmGlass& unit, f32 z, s32 points, u8 byte = 0) {
    mShooter.setState(cUnit::kStateActive);
    // Only z matters to the side: the pane faces +z, so 300 is in front (side 0) and -300 behind
    // (side 1).
    mShooter.mPos = ZeVector3(0, 0, z);
    DmgInfo* record = unit.mHit.getDmgInfo();
    if (!record) return;  // the broken pane's hit set is gone
    record->Flag = true;
    record->DmgPoint = points;
    record->MutekiTimer = 0.0f;
    record->mDamageByte = byte;
    // The record keeps a bare pointer, so the shooter is a fixture member and outlives the panes,
    // which are locals of the tests.
    record->mpAttacker = &mShooter;
  }
  static void frame(uOmGlass& unit) {
    unit.stepAction();
    unit.moveAfter();
    // Cleared after both calls so one hit counts for one frame. The record is fetched again
    // because the break can remove the hit set during the frame.
    if (DmgInfo* record = unit.mHit.getDmgInfo()) record->Flag = false;
  }

  // Members are built in this order and destroyed in reverse, so the world is there for the
  // shooter's whole life.
  pawntest::TestWorld mWorld;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  tPlainPlayer mShooter;
};

TEST_F(Glass, ClassesAndRows) {
  const struct {
    std::unique_ptr<uOmGlass> mUnit;
    u32 mKind, mRows;
  } cases[] = {{std::make_unique<uOm08da>(), 0x06f00500, 5}, {std::make_unique<uOm0700>(), 0x06f00501, 6},
               {std::make_unique<uOm0702>(), 0x06f00503, 5}, {std::make_unique<uOm0703>(), 0x06f00504, 6},
               {std::make_unique<uOm0894>(), 0x06f00505, 6}, {std::make_unique<uOm07a0>(), 0x06f0050a, 5},
               {std::make_unique<uOm0711>(), 0x06f00510, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    EXPECT_EQ(c.mUnit->getKindId(), c.mKind);
    EXPECT_EQ(c.mUnit->getResourceCount(), c.mRows);
    EXPECT_EQ(c.mUnit->mHitSetGroup[0], 0u);
    EXPECT_EQ(c.mUnit->mHitSetGroup[1], 32u);
  }
  // The unit is a temporary that dies at the end of this statement, so the table has to live
  // outside the object for the reads below.
  const uWork::ResourceRow* rows = uOm0701().getResourceTable();
  const char* expected[6] = {"pawn\\om\\om0701\\model\\om0701", "pawn\\om\\om0701\\soft\\om0701",
                             "pawn\\om\\om0701\\soft\\om0701",  "effect\\cef\\om\\om0701",
                             "sound\\se\\om\\se_om0701",        "pawn\\om\\om0701\\havok\\om0701"};
  for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(rows[i].mpPath, expected[i]) << i;
  // This class takes its model from another directory, om070a, but its row 2 from its own, om07a0.
  // The comparison heeds case, so the capital A counts.
  const uWork::ResourceRow* shared = uOm07a0().getResourceTable();
  EXPECT_STREQ(shared[0].mpPath, "pawn\\om\\om070a\\model\\om070A");
  EXPECT_STREQ(shared[2].mpPath, "pawn\\om\\om07a0\\soft\\om07a0");
  EXPECT_EQ(uOm08da().getResourceTable()[2].mpPath, nullptr) << "the case has no push-out";
}

TEST_F(Glass, TheBreakByteBreaksAnyPaneButTheArmouredOneWhichCountsItsLife) {
  // The last column tells the causes apart. A pane of life 1 is used up by 1 point (kind 0), or
  // breaks on byte 0x80 with no points at all (kind 1). The armoured pane has a life of 32767: 1
  // point with the byte leaves it waiting, 32767 points finish it.
  const struct {
    const char* mName;
    bool mArmoured;
    s32 mPoints;
    u8 mByte;
    bool mBreaks;
    u8 mKind;
  } cases[] = {
      {"a pane, a hit of 1", false, 1, 0, true, 0},
      {"a pane, no points but the break byte", false, 0, 0x80, true, 1},
      {"a pane, no points", false, 0, 0, false, 0},
      {"the armoured pane, the break byte", true, 1, 0x80, false, 0},
      {"the armoured pane, its whole life", true, 32767, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    std::unique_ptr<uOmGlass> unit;
    if (c.mArmoured)
      unit = pane<uOm0703>();
    else
      unit = pane<uOm0701>();
    EXPECT_EQ(unit->mLife, c.mArmoured ? 32767 : 1);
    EXPECT_FALSE(unit->getOmFlag());
    hit(*unit, 300, c.mPoints, c.mByte);
    frame(*unit);
    EXPECT_EQ(unit->mActionNo, c.mBreaks ? uOmGlass::kActBreak : uOmGlass::kActWait);
    if (!c.mBreaks) continue;
    EXPECT_EQ(unit->getBreakKind(), c.mKind);
    EXPECT_EQ(unit->getSide(), 0) << "the shooter stood in front";
    EXPECT_EQ(unit->mbBroken, 1);
    EXPECT_TRUE(unit->getOmFlag()) << "from the first frame of the break";
    // The break takes two frames to settle: mbBroken is 1 on the first, then 2 once drawing has
    // stopped and the hit set is gone.
    frame(*unit);
    EXPECT_EQ(unit->mbBroken, 2);
    EXPECT_FALSE(unit->isDraw());
    EXPECT_EQ(unit->mHit.getNode(0), nullptr) << "the hit set is gone";
    // `hit` returns early here for want of a record, so onDamage is asked with nothing to read and
    // must still refuse.
    hit(*unit, 300, 1);
    EXPECT_FALSE(unit->onDamage()) << "broken already";
    for (s32 f = 0; f < 30 * 5 && unit->getState() != cUnit::kStateKill; ++f) frame(*unit);
    EXPECT_EQ(unit->getState(), cUnit::kStateKill) << "gone after 5 s";
  }
}

TEST_F(Glass, TheKeptPaneRefusesItsBackAndStaysAndAPanePlacedBrokenGoesQuietly) {
  std::unique_ptr<uOm0894> kept = pane<uOm0894>();
  hit(*kept, -300, 1);
  frame(*kept);
  EXPECT_EQ(kept->getSide(), 1) << "from behind";
  EXPECT_EQ(kept->mActionNo, uOmGlass::kActBreak);
  std::unique_ptr<uOm0894> back = pane<uOm0894>();
  // The same hit from behind broke the pane above, whose word was left alone, so this word alone
  // makes the difference.
  back->mShared[1] = 1;
  hit(*back, -300, 1);
  EXPECT_FALSE(back->onDamage()) << "a side word of 1 refuses hits";
  // 180 frames are 6 s, one more than an ordinary pane lasts after its break.
  for (s32 f = 0; f < 30 * 6; ++f) frame(*kept);
  EXPECT_NE(kept->getState(), cUnit::kStateKill);
  EXPECT_EQ(kept->mMotion[0].mAttr, 0x40);
  // Placed broken: action 2, no reaction asked of the players, gone after 5 s.
  uPlayer* player = sPlayer::get()->getPlayer(0) ? sPlayer::get()->getPlayer(0)
                                                 : sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  // Cleared so the zero checked below speaks for the pane placed broken and not for the panes
  // before it.
  player->mReactionRequest = 0;
  std::unique_ptr<uOm0701> broken = pane<uOm0701>(true);
  EXPECT_EQ(broken->mActionNo, uOmGlass::kActBroken);
  EXPECT_EQ(player->mReactionRequest, 0u);
  EXPECT_FALSE(broken->isDraw());
  for (s32 f = 0; f < 30 * 5 + 2 && broken->getState() != cUnit::kStateKill; ++f) frame(*broken);
  EXPECT_EQ(broken->getState(), cUnit::kStateKill);
  // A pane broken by a hit asks the players to react where it broke.
  std::unique_ptr<uOm0701> window = pane<uOm0701>();
  // Moved off the origin with three different coordinates, so the point the player receives can
  // only match if it is the pane's own. The shooter at z 300 is still in front.
  window->mPos = ZeVector3(5, 6, 7);
  hit(*window, 300, 1);
  frame(*window);
  window->stepAction();
  EXPECT_EQ(player->mReactionRequest, uPlayer::kReactGlassBreak);
  EXPECT_EQ(player->mReactionPoint, ZeVector3(5, 6, 7));
}

TEST_F(Glass, TheDisplayCaseHoldsItsItemsUntilItBreaksAndGoesFiveSecondsAfterTheLast) {
  uItem* spray = sItem::get()->createById(7, 0x201, 0, 1);
  ASSERT_NE(spray, nullptr);
  spray->setState(cUnit::kStateActive);
  // Lot 1 and number 85 are what tie the spray to the case: they equal the mSetGroup and mSetNo
  // given to it below.
  spray->mDropItem.mItemSetInfo.SetLotNo = 1;
  spray->mDropItem.mItemSetInfo.SetNo = 85;
  sItem::get()->update();
  // Not made with `pane`, which runs init at once: the set numbers have to be in place before init
  // and the first step, or the case would not find its spray.
  std::unique_ptr<uOm08da> showcase = std::make_unique<Bare<uOm08da>>();
  showcase->setState(cUnit::kStateActive);
  showcase->mSetGroup = 1;
  showcase->mSetNo = 85;
  ASSERT_TRUE(showcase->mHit.setup(showcase.get(), 1, true));
  showcase->init();
  showcase->stepAction();
  ASSERT_EQ(showcase->mItems.size(), 1u);
  hit(*showcase, 300, 1);
  frame(*showcase);
  // One point against a life of 1 would finish an empty case. This one stays at 1, and the spray
  // is thrown by the next frame.
  EXPECT_EQ(showcase->mLife, 1) << "kept while it holds the spray";
  frame(*showcase);
  EXPECT_TRUE(spray->mbThrown);
  EXPECT_TRUE(spray->mbPickUpOnLanding);
  // 6 s pass with the spray alive, so the 5 s until removal have not begun to count.
  for (s32 f = 0; f < 30 * 6; ++f) frame(*showcase);
  EXPECT_NE(showcase->getState(), cUnit::kStateKill) << "the spray is still there";
  spray->setState(cUnit::kStateKill);
  // 145 frames after the spray's end the life is 0 but the case remains. Ten more make 155, past
  // the 150 of 5 s, which leaves five frames of slack on either side.
  for (s32 f = 0; f < 30 * 5 - 5; ++f) frame(*showcase);
  EXPECT_EQ(showcase->mLife, 0);
  EXPECT_NE(showcase->getState(), cUnit::kStateKill);
  for (s32 f = 0; f < 10; ++f) frame(*showcase);
  EXPECT_EQ(showcase->getState(), cUnit::kStateKill);
}

}  // namespace
