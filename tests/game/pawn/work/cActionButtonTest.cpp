// The action-button prompt request: the per-character button remap, when a
// prompt shows (one update after it is enabled, never again once its owner
// is gone), the players of each mode, and what a press does.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace cActionButtonTest {

using pawnact::BorrowedSystem;

// Player classes of characters 1, 2 and 0 (the 16-bit id of the kind word).
class tPromptPlayer1 : public uPlayer {
  ZE_DTI_DECLARE(tPromptPlayer1)
};
class tPromptPlayer2 : public uPlayer {
  ZE_DTI_DECLARE(tPromptPlayer2)
};
class tPromptPlayer0 : public uPlayer {
  ZE_DTI_DECLARE(tPromptPlayer0)
};
// The character id sits in bits 8 to 23 of the last argument: 0x010002e1 shifted right by 8 and
// cut to 16 bits is 2. The top and bottom bytes are the same in all three classes.
ZE_DTI_DEFINE(tPromptPlayer1, uPlayer, 0, 0x010001e1u)
ZE_DTI_DEFINE(tPromptPlayer2, uPlayer, 0, 0x010002e1u)
ZE_DTI_DEFINE(tPromptPlayer0, uPlayer, 0, 0x010000e1u)

class tPromptOwner : public cUnit {};

// The arguments of one callback run, kept so that a test can check them after execute() has
// returned.
struct Pressed {
  cUnit* mpOwner;
  s32 mSlot, mFirst, mSecond;
  f32 mThird;
};
// One list serves the whole program, so entries outlive a test; SetUp empties it to let each test
// count from zero.
std::vector<Pressed>& presses() {
  static std::vector<Pressed> list;
  return list;
}
// The callback is a plain function without a pointer to the fixture, which is why it records into
// the shared list.
void onPress(cUnit* owner, s32 slot, s32 first, s32 second, f32 third) {
  presses().push_back({owner, slot, first, second, third});
}
// Slots 0 and 2 may use the prompt.
s32 evenSlots(cUnit*, s32 slot, s32 argument) { return slot % 2 == 0 && argument == 7 ? 1 : 0; }

class Prompt : public ::testing::Test {
protected:
  void SetUp() override {
    presses().clear();
    mFps->mDeltaSec = 0.5f;
    mpOwner = new tPromptOwner;
    ASSERT_TRUE(mUnits->addUnit(5, mpOwner));
    mpOwner->setState(cUnit::kStateActive);
  }
  void TearDown() override {
    // A borrowed player system may outlive the fixture, so the players made here are taken out by
    // hand. The members still exist at this point, so mPlayers can be used.
    for (uPlayer* p : mMade) mPlayers->removePlayer(p);
  }
  // A failed creation is reported and gives null; such a player is not listed for TearDown.
  uPlayer* addPlayer(const ZeDTI* dti, s32 slot, s32 controlKind = 0) {
    uPlayer* p = mPlayers->createPlayer(dti, slot);
    EXPECT_NE(p, nullptr);
    if (p) {
      p->mControlKind = controlKind;
      mMade.push_back(p);
    }
    return p;
  }
  // Varies what the tests look at and fixes the rest. The closing 7 is the argument evenSlots
  // insists on; with another value it would refuse every slot.
  void request(u8 enable, s32 player, s32 mode, s32 kind = 0) {
    mButton.request(mpOwner, enable, player, 0, mode, 0x0102, kind, 1.5f, &mFlags, nullptr, 0, nullptr, -1,
                    &onPress, 10, 20, 0.25f, &evenSlots, 7);
  }

  // Members are destroyed in reverse order, so the prompt declared last goes first, while the
  // systems declared above it are still there.
  BorrowedSystem<sUnit> mUnits;
  BorrowedSystem<sFps> mFps;
  BorrowedSystem<sPlayer> mPlayers;
  BorrowedSystem<sActionButton> mButtons;
  std::vector<uPlayer*> mMade;
  cActionButton::FlagSource mFlags;
  tPromptOwner* mpOwner = nullptr;
  cActionButton mButton;
};

TEST_F(Prompt, ButtonKindsAreRemappedByTheCharacterOfTheSlot) {
  struct Case {
    s32 kind;
    u32 character;
    s32 shown;
  };
  // Kind 77 changes with the character, while 200, 129, 11 and 256 come back as given for the
  // characters tried here.
  const Case cases[] = {{77, 2, 155}, {77, 0, 77}, {77, 1, 84}, {77, 3, 168}, {200, 1, 200}, {200, 3, 200},
                        {185, 3, 188}, {129, 3, 129}, {11, 4, 11}, {256, 2, 256}};
  for (const Case& c : cases) EXPECT_EQ(cActionButton::remapKind(c.kind, c.character), c.shown) << c.kind;

  addPlayer(&tPromptPlayer2::DTI, 1);
  addPlayer(&tPromptPlayer0::DTI, 2);
  struct SlotCase {
    s32 player;
    s32 shown;
  };
  // Slot 1 holds character 2, so 77 becomes 155; slot 2 holds character 0 and keeps 77. Slot 0 is
  // empty and 4 names no single slot, and both also keep the kind.
  for (const SlotCase& c : {SlotCase{1, 155}, SlotCase{2, 77}, SlotCase{0, 77}, SlotCase{4, 77}}) {
    request(1, c.player, 0, 77);
    EXPECT_EQ(mButton.mMessage, c.shown) << "slot " << c.player;
  }
  // Both values come from the 0x0102 that request() passes: 1 is the high byte, 2 the low byte.
  EXPECT_EQ(mButton.getCheckType(), 1);
  EXPECT_EQ(mButton.getButtonIndex(), 2);
  EXPECT_NE(mButton.mStamp, 0u);
}

TEST_F(Prompt, ShowsOneUpdateAfterItIsEnabled) {
  request(1, 4, 0);
  mButton.update();
  EXPECT_TRUE(mButton.mActive) << "a request that comes enabled shows at its first update";
  // Player 4 in mode 0 sets the bits of all four slots, 1 + 2 + 4 + 8, although no player was
  // added.
  EXPECT_EQ(mButton.mPlayerMask, 15u);
  EXPECT_EQ(mButton.mShownTime, 0.5f);
  mButton.update();
  EXPECT_EQ(mButton.mShownTime, 1.0f);
  mButton.mEnable = 0;
  mButton.update();
  EXPECT_FALSE(mButton.mActive) << "disabling hides it at the next update";
  EXPECT_EQ(mButton.mShownTime, 0.0f);
  mButton.mEnable = 1;
  mButton.update();
  EXPECT_FALSE(mButton.mActive) << "0 -> 1 shows an update later";
  mButton.update();
  EXPECT_TRUE(mButton.mActive);
  // Hidden updates count too: of the five, the third and fourth showed nothing.
  EXPECT_EQ(mButton.mUpdateCount, 5u);
}

TEST_F(Prompt, AKilledOwnerIsDroppedForGood) {
  request(1, 0, 0);
  mButton.update();
  ASSERT_TRUE(mButton.mActive);
  mpOwner->setVisible(false);
  // Hiding alone is not the case tested: the move flag is cleared as well. It stays clear below,
  // so the prompt's return rests on visibility alone.
  mpOwner->mFlags &= ~u32(cUnit::kFlagMove);
  mButton.update();
  EXPECT_FALSE(mButton.mActive) << "a still, hidden owner shows no prompt";
  mpOwner->setVisible(true);
  mButton.update();
  EXPECT_TRUE(mButton.mActive) << "a drawn owner does";
  mpOwner->kill();
  mButton.update();
  EXPECT_FALSE(mButton.mActive);
  EXPECT_EQ(mButton.mOwner.get(), nullptr);
  mpOwner->setState(cUnit::kStateActive);  // even alive again it stays dropped
  mButton.update();
  EXPECT_FALSE(mButton.mActive);
}

TEST_F(Prompt, PlayersOfEachMode) {
  addPlayer(&tPromptPlayer0::DTI, 2, 1);  // computer controlled
  struct Case {
    s32 player, mode;
    u32 flags;
    bool takesPrompts;
    u32 bits;
    bool active;
  };
  // Mode 1 keeps the slots whose flag bit is set: 0x1B has bit 4, and its low four bits give 0xB.
  // Mode 2 keeps what evenSlots allows, 1 + 4 = 5, or 1 when slot 2 declines. Mode 3 applies both:
  // 0x1E leaves 0xE, and of that slot 2 remains, 4. An empty mask hides the prompt in modes 1 to 3
  // but not in mode 0.
  const Case cases[] = {
      {4, 0, 0, true, 15, true},       {2, 0, 0, true, 4, true},       {5, 0, 0, true, 0, true},
      {9, 2, 0, true, 0, true},        // a player value of 7 or more takes mode 0
      {1, 1, 0x2, true, 2, true},      {1, 1, 0x1, true, 0, false},    {4, 1, 0x1B, true, 0xB, true},
      {4, 1, 0x0B, true, 0, false},    // "any" needs bit 4
      {4, 2, 0, true, 5, true},        {4, 2, 0, false, 1, true},      // the partner declines slot 2
      {1, 2, 0, true, 0, false},       {4, 3, 0x1E, true, 4, true},    {4, 3, 0x12, true, 0, false},
      {0, 6, 0, true, 0, true},        // an unknown mode shows for nobody, active as armed
  };
  for (const Case& c : cases) {
    mFlags.mPlayerFlags = c.flags;
    mMade[0]->mbTakesPrompts = c.takesPrompts;
    // A fresh enabled request shows at its first update, so one update per case is enough, even
    // after a case that ended hidden.
    request(1, c.player, c.mode);
    mButton.update();
    EXPECT_EQ(mButton.mPlayerMask, c.bits) << "player " << c.player << " mode " << c.mode;
    EXPECT_EQ(mButton.mActive != 0, c.active) << "player " << c.player << " mode " << c.mode;
  }
  // Another object as flag source allows nobody.
  cActionButton other;
  mButton.request(mpOwner, 1, 4, 0, 1, 0, 0, 0, &other, nullptr, 0, nullptr, -1, nullptr, 0, 0, 0, nullptr, 0);
  mButton.update();
  EXPECT_EQ(mButton.mPlayerMask, 0u);
}

TEST_F(Prompt, PressStartsTheEventRequestsTheTargetAndCallsBack) {
  uPlayer* player = addPlayer(&tPromptPlayer1::DTI, 0);
  // Rows without a class still count as table entries, so requests for 0 to 3 are accepted without
  // any action object being made.
  const uPawn::ActionRow rows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
  player->buildActionTable(rows, 4);
  pawnact::tActPawn target;
  target.buildFrom(rows, 4);
  mButton.request(mpOwner, 1, 0, 0, 0, 0, 0, 0, nullptr, &pawnact::tJournalEvent::DTI, 9, &target, 3, &onPress,
                  1, 2, 3.0f, nullptr, 0);
  mButton.execute(0);
  EXPECT_TRUE(presses().empty()) << "an inactive prompt cannot be pressed";
  mButton.update();
  mButton.execute(0);
  EXPECT_EQ(mButton.mPressed, 1);
  EXPECT_EQ(mButton.mPressedAgain, 1);
  ASSERT_EQ(presses().size(), 1u);
  EXPECT_EQ(presses()[0].mpOwner, mpOwner);
  EXPECT_EQ(presses()[0].mThird, 3.0f);
  // No stepAction() runs here: the numbers change as soon as the requests are accepted, before any
  // action is installed.
  EXPECT_EQ(player->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(target.mActionNo, 3);

  // Target action -1 requests nothing; the callback still runs.
  target.mActionNo = 0;
  // The first press left action 3 and a raised change flag; both are reset so that a request by
  // the second press would show.
  target.mbActionChanged = false;
  mButton.request(mpOwner, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, &target, -1, &onPress, 1, 2, 3.0f, nullptr, 0);
  mButton.update();
  mButton.execute(0);
  EXPECT_FALSE(target.mbActionChanged);
  EXPECT_EQ(presses().size(), 2u);
  mButton.update();
  EXPECT_EQ(mButton.mPressed, 0) << "every update clears the pressed bytes";
}

}  // namespace cActionButtonTest
