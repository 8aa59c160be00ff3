// The action-button system: the request list and its order, what a player is
// offered (button groups, the player's state, windows and locks), removing
// requests (a locked one included), the challenge codes, the item preview
// records and the layout.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ZeError.h"
#include "core/math/ZeRandom.h"
#include "core/unit/cUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "tests/game/interface/sActionButtonTestSupport.h"

namespace actionbuttontest {
namespace {

using ActionButtonList = Fixture;

// The lower kind comes first, and requests of equal kind follow their stamps. Kind 5 is posted
// before both kind 3 requests yet sorts last, so posting order alone does not decide. Two places
// are shown per player, which leaves the kind 5 request out.
TEST_F(ActionButtonList, SortedByKindThenStampAndAThirdCandidateIgnored) {
  cActionButton* late = post(5, 0x101, 1);   // kind 5, X
  cActionButton* older = post(3, 0x105, 2);  // kind 3, LT
  cActionButton* newer = post(3, 0x102, 3);  // kind 3, Y
  frame();
  ASSERT_EQ(mSystem.getRequestCount(), 3u);
  EXPECT_EQ(mSystem.getRequest(0), older);
  EXPECT_EQ(mSystem.getRequest(1), newer);
  EXPECT_EQ(mSystem.getRequest(2), late);
  // Posting a request raises this flag. The move that sorts the list clears it again.
  EXPECT_FALSE(mSystem.mbListChanged);
  EXPECT_EQ(shown(0, 0), older);
  EXPECT_EQ(shown(0, 1), newer);

  // The third is ignored that frame: its button does nothing.
  frame(pin::kPadX);
  // X belongs to the kind 5 request, which is listed but has no display slot. A press is answered
  // for a shown prompt, not for one that is merely listed.
  EXPECT_TRUE(answers().empty());

  // Once a place is free it comes in; the prompt still offered keeps its slot.
  EXPECT_TRUE(mSystem.remove(older));
  frame();
  // The slots are not packed or reordered. The late request fills the freed slot 0 although the
  // one in slot 1 sorts ahead of it, so a slot number says nothing about list order.
  EXPECT_EQ(shown(0, 0), late);
  EXPECT_EQ(shown(0, 1), newer);
}

// The low byte of a code is the button index, and the groups follow from that index. 0x101 and
// 0x401 both have index 1, so they collide although their upper bytes differ. 0x30f has index 15,
// which leaves no group for a later prompt on LT (0x105).
TEST_F(ActionButtonList, ButtonGroupsDecideWhatIsShownTogether) {
  struct Case {
    const char* mName;
    s32 mKind[2];
    s32 mCode[2];
    bool mSecondShown;
  } cases[] = {
      {"X and LT use different groups", {3, 4}, {0x101, 0x105}, true},
      {"two prompts on X", {3, 4}, {0x101, 0x401}, false},
      {"index 15 takes every group", {3, 4}, {0x30f, 0x105}, false},
      {"index 15: a prompt without a button still passes", {3, 4}, {0x30f, 0x000}, true},
      {"index 15: kind 2 uses no group", {1, 2}, {0x30f, 0x101}, true},
      {"index 15: kind 59 uses no group", {3, 59}, {0x30f, 0x101}, true},
      {"a first kind 25 takes every group", {25, 26}, {0x000, 0x105}, false},
      {"kind 25 second takes only its own", {24, 25}, {0x105, 0x101}, true},
  };
  for (const Case& c : cases) {
    cActionButton* first = post(c.mKind[0], c.mCode[0], 1);
    cActionButton* second = post(c.mKind[1], c.mCode[1], 2);
    frame();
    EXPECT_EQ(shown(0, 0), first) << c.mName;
    EXPECT_EQ(shown(0, 1), c.mSecondShown ? second : nullptr) << c.mName;
    // Both requests must go before the next case. A prompt left in a slot would keep its place and
    // its button groups.
    mSystem.remove(first);
    mSystem.remove(second);
  }
}

// Each case starts from a plain pad player and changes just what its name says, so a refusal can
// be traced to that state. The kind matters as much as the state: bit 0 lets kind 15 through and
// refuses kind 16, while bit 5 lets kind 14 through and refuses kind 15.
TEST_F(ActionButtonList, ThePlayersStateDecidesWhatIsOffered) {
  struct Case {
    const char* mName;
    void (*mSet)(PlayerState&);
    s32 mKind;
    bool mOffered;
  } cases[] = {
      {"plain", [](PlayerState&) {}, 3, true},
      {"prompt-block bit", [](PlayerState& p) { p.mbPromptBlock = true; }, 3, false},
      {"dead", [](PlayerState& p) { p.mbAlive = false; }, 3, false},
      {"state bit 1", [](PlayerState& p) { p.mPromptState = 0x2; }, 3, false},
      {"event action: kind 19", [](PlayerState& p) { p.mbEventAction = true; }, 19, true},
      {"event action: kind 3", [](PlayerState& p) { p.mbEventAction = true; }, 3, false},
      {"bit 0: kind 15", [](PlayerState& p) { p.mPromptState = 0x1; }, 15, true},
      {"bit 0: kind 16", [](PlayerState& p) { p.mPromptState = 0x1; }, 16, false},
      {"bit 0: kind 59", [](PlayerState& p) { p.mPromptState = 0x1; }, 59, true},
      {"bit 5: kind 14", [](PlayerState& p) { p.mPromptState = 0x20; }, 14, true},
      {"bit 5: kind 15", [](PlayerState& p) { p.mPromptState = 0x20; }, 15, false},
      {"bit 2: kind 26", [](PlayerState& p) { p.mPromptState = 0x4; }, 26, true},
      {"bit 3: kind 27", [](PlayerState& p) { p.mPromptState = 0x8; }, 27, false},
      {"bit 2 carrying: kind 2", [](PlayerState& p) { p.mPromptState = 0x4; p.mbCarry = true; }, 2, false},
      {"carrying alone: kind 2", [](PlayerState& p) { p.mbCarry = true; }, 2, true},
      {"bit 14", [](PlayerState& p) { p.mPromptState = 0x4000; }, 3, false},
      {"a sequence runs", [](PlayerState& p) { p.mbSequence = true; }, 3, false},
      {"hands full: kind 62", [](PlayerState& p) { p.mbFreeHands = false; }, 62, true},
      {"hands full: kind 3", [](PlayerState& p) { p.mbFreeHands = false; }, 3, false},
      {"network player", [](PlayerState& p) { p.mControlKind = 2; }, 3, false},
      {"an action-blocking test fails", [](PlayerState& p) { p.mbActionsAllowed = false; }, 3, false},
      {"second state bit 14: kind 16", [](PlayerState& p) { p.mSecondState = 0x4000; }, 16, true},
      {"second state bit 14: kind 3", [](PlayerState& p) { p.mSecondState = 0x4000; }, 3, false},
      {"second state bits 14 and 4: kind 3", [](PlayerState& p) { p.mSecondState = 0x4010; }, 3, true},
      {"not moving", [](PlayerState& p) { p.mbMoving = false; }, 3, false},
  };
  for (const Case& c : cases) {
    // The state is built anew for every case, otherwise the changes of earlier cases would add up.
    mLink.mPlayer[0] = padPlayer(0);
    c.mSet(mLink.mPlayer[0]);
    cActionButton* request = post(c.mKind, 0x101, 1);
    frame();
    EXPECT_EQ(shown(0, 0) == request, c.mOffered) << c.mName;
    mSystem.remove(request);
  }
}

// A player held in an event action (a grab, a clutch) is offered his
// holder's escape prompt of any kind; a door's or an item's stays refused,
// and so does the holder's own prompt once nobody holds him.
TEST_F(ActionButtonList, AHeldPlayerIsOfferedHisHoldersPromptsAlone) {
  // Both owners get the same state and flags, so what separates the cases is whether the request's
  // owner is the unit in mpHolder.
  cUnit holder, door;
  for (cUnit* owner : {&holder, &door}) {
    owner->setState(cUnit::kStateActive);
    owner->mFlags |= cUnit::kFlagMove;
  }
  struct Case {
    const char* mName;
    cUnit* mOwner;
    s32 mKind;
    bool mbHeld;
    bool mOffered;
  } cases[] = {
      {"the holder's mash prompt, kind 3", &holder, 3, true, true},
      {"the holder's mash prompt, kind 0", &holder, 0, true, true},
      {"a door's prompt", &door, 3, true, false},
      {"an ownerless prompt", nullptr, 3, true, false},
      {"the holder's prompt, nobody holding", &holder, 3, false, false},
  };
  for (const Case& c : cases) {
    mLink.mPlayer[0] = padPlayer(0);
    mLink.mPlayer[0].mbEventAction = true;
    mLink.mPlayer[0].mpHolder = c.mbHeld ? &holder : nullptr;
    // The owner is the first argument of entry. It is what gets compared with the player's holder,
    // so a null owner is refused even while somebody holds the player.
    cActionButton* request = mSystem.entry(c.mOwner, 1, 0, c.mKind, 0, 0x101, 1, 0, nullptr, nullptr, 0, nullptr,
                                           -1, nullptr, 0, 0, 0, nullptr, 0);
    frame();
    EXPECT_EQ(shown(0, 0) == request, c.mOffered) << c.mName;
    mSystem.remove(request);
  }
}

// The player is given two reasons for refusal, not moving and state bit 1. Event mode lifts both
// for kind 1, while the kind 3 prompt on LT stays out although its button group is free.
TEST_F(ActionButtonList, EventModeOffersKindOneToAnyPlayerState) {
  mLink.mPlayer[0].mbMoving = false;
  mLink.mPlayer[0].mPromptState = 0x2;
  cActionButton* one = post(1, 0x101, 1);
  cActionButton* other = post(3, 0x105, 2);
  frame();
  EXPECT_EQ(shown(0, 0), nullptr);
  mSystem.setEventMode(true);
  frame();
  EXPECT_EQ(shown(0, 0), one);
  EXPECT_EQ(shown(0, 1), nullptr);
  EXPECT_TRUE(other);
}

// The talk prompt (kind 3, message 72) sorts ahead of the open prompt (kind 4, message 1). Finding
// the open prompt in slot 0 therefore shows that the window held back the first and let the second
// pass.
TEST_F(ActionButtonList, WindowsLocksAndFailuresHoldPromptsBack) {
  cActionButton* talk = post(3, 0x101, 1, 0, 0, 72);
  cActionButton* open = post(4, 0x105, 2, 0, 0, 1);
  mLink.mbWindow[0] = true;
  frame();
  EXPECT_EQ(shown(0, 0), open);
  mLink.mbWindow[0] = false;
  // View locks are counted: two locks and one release leave a count of 1, so the view is still
  // locked in the next frame. Every lock needs its own release.
  mSystem.lockView(true, 0);
  mSystem.lockView(true, 0);
  mSystem.lockView(false, 0);
  frame();
  EXPECT_EQ(shown(0, 1), nullptr);
  mSystem.lockView(false, 0);
  // Without the floor at 0 this extra release would leave -1, and the next lock would merely bring
  // the count back to 0.
  mSystem.lockView(false, 0);  // never below 0
  EXPECT_FALSE(mSystem.isViewLocked(0, 0));
  frame();
  EXPECT_EQ(shown(0, 0), open);  // kept where it was
  EXPECT_EQ(shown(0, 1), talk);
  // Bit 0 of the mask withdraws the prompt from player slot 0. It leaves its display slot on the
  // next move but stays in the list.
  talk->mFailedMask = 1;
  frame();
  EXPECT_EQ(shown(0, 0), open);
  EXPECT_EQ(shown(0, 1), nullptr);
}

// The first argument is the view and the second the player slot, with 4 standing for any slot. A
// window open for slot 2 locks view 0 for slot 2 and for the any-slot query, but not for slot 0
// and not in view 1.
TEST_F(ActionButtonList, ViewLockAndWindowsByView) {
  mSystem.lockView(true, 1);  // views other than 0 are not counted
  EXPECT_FALSE(mSystem.isViewLocked(1, 0));
  EXPECT_FALSE(mSystem.isViewLocked(0, 0));
  mLink.mbWindow[2] = true;
  EXPECT_FALSE(mSystem.isViewLocked(0, 0));
  EXPECT_TRUE(mSystem.isViewLocked(0, 2));
  EXPECT_TRUE(mSystem.isViewLocked(0, 4));  // any slot
  EXPECT_FALSE(mSystem.isViewLocked(1, 2));
}

// ---- Removing requests.

cActionButton* gSelfRemoving = nullptr;
// The callback is given no pointer to its request, so the request is passed through a global. The
// tag -1 marks this callback's entries in the answers. The removal must return true, meaning the
// request left the list at once while its own answer was being handled.
void removeSelf(cUnit*, s32 slot, s32, s32, f32) {
  answers().push_back({-1, slot});
  EXPECT_TRUE(sActionButton::get()->remove(gSelfRemoving));
}

TEST_F(ActionButtonList, RemoveAnswersWhetherTheRequestWasListed) {
  // A null request is accepted and answers false, so an owner may call remove without checking its
  // pointer first.
  EXPECT_FALSE(mSystem.remove(nullptr));
  cActionButton* listed = post(3, 0x101, 1);
  frame();
  EXPECT_EQ(shown(0, 0), listed);
  EXPECT_TRUE(mSystem.remove(listed));
  EXPECT_EQ(shown(0, 0), nullptr);  // the display slot lets go of it at once
  EXPECT_EQ(mSystem.getRequestCount(), 0u);
  // Never listed: destroyed all the same.
  EXPECT_FALSE(mSystem.remove(new cActionButton));
  // A further move after the destruction would touch the request if a list entry or a display slot
  // still pointed at it.
  frame();
}

TEST_F(ActionButtonList, LockedRequestLeavesTheListAtTheEndOfTheMove) {
  cActionButton* locked = post(3, 0x101, 1);
  cActionButton* other = post(4, 0x105, 2);
  frame();
  // A nonzero mLock makes remove defer its work: the request is disabled now, then unlisted when
  // the next move ends.
  locked->mLock = 1;
  // False does not always mean that the request was not listed. Here it is listed, and its removal
  // is merely put off.
  EXPECT_FALSE(mSystem.remove(locked));
  // Still listed (and alive) until the move ends; a second remove changes nothing.
  EXPECT_EQ(mSystem.getRequestCount(), 2u);
  EXPECT_EQ(mSystem.getRequest(0), locked);
  EXPECT_EQ(locked->mEnable, 0);  // cleared at once
  EXPECT_FALSE(mSystem.remove(locked));
  frame(pin::kPadX);
  EXPECT_TRUE(answers().empty());  // a removed request is never answered
  // The move that skipped the disabled request also took it off the list at its end. From here on
  // the pointer must not be used.
  ASSERT_EQ(mSystem.getRequestCount(), 1u);
  EXPECT_EQ(mSystem.getRequest(0), other);
  EXPECT_EQ(shown(0, 0), nullptr);
  // The remaining prompt stays in slot 1 although slot 0 is now empty.
  EXPECT_EQ(shown(0, 1), other);
  frame();
}

TEST_F(ActionButtonList, ACallbackMayRemoveItsOwnRequest) {
  // The callback runs inside the move that checks the buttons, so the move has to carry on
  // correctly after the request it is answering has left the list.
  gSelfRemoving = mSystem.entry(nullptr, 1, 0, 3, 0, 0x101, 1, 0, nullptr, nullptr, 0, nullptr, -1, &removeSelf, 0,
                                0, 0, nullptr, 0);
  cActionButton* other = post(4, 0x105, 2);
  frame();
  frame(pin::kPadX);
  EXPECT_EQ(answers().size(), 1u);
  EXPECT_EQ(mSystem.getRequestCount(), 1u);
  EXPECT_EQ(mSystem.getRequest(0), other);
  // The answers add up over frames, so a count that is still 1 means the second press found
  // nothing on X.
  frame(pin::kPadX);
  EXPECT_EQ(answers().size(), 1u);
}

// The test answers 1, available, after removing its own request. The move must therefore notice
// that the request is gone and not rely on the returned value alone.
s32 removeInTest(cUnit*, s32, s32) {
  sActionButton::get()->remove(gSelfRemoving);
  return 1;
}

TEST_F(ActionButtonList, AnAvailabilityTestMayRemoveItsRequest) {
  gSelfRemoving = mSystem.entry(nullptr, 1, cActionButton::kPlayerAny, 3, cActionButton::kModeTest, 0x101, 1, 0,
                                nullptr, nullptr, 0, nullptr, -1, &onAnswer, 0, 0, 0, &removeInTest, 0);
  cActionButton* other = post(4, 0x105, 2);
  // X is held in the very frame of the removal, so an answer would show that the removed request
  // was still offered. The other prompt gets slot 0 in the same move.
  frame(pin::kPadX);
  EXPECT_TRUE(answers().empty());
  ASSERT_EQ(mSystem.getRequestCount(), 1u);
  EXPECT_EQ(mSystem.getRequest(0), other);
  EXPECT_EQ(shown(0, 0), other);
}

// Clearing empties the list and the display slots but destroys nothing. Each owner still has to
// call remove, which returns false for an unlisted request and destroys it.
TEST_F(ActionButtonList, ClearAllKeepsTheRequestsForTheirOwners) {
  cActionButton* request = post(3, 0x101, 1);
  frame();
  mSystem.clearAll();
  EXPECT_EQ(mSystem.getRequestCount(), 0u);
  frame();
  EXPECT_EQ(request->mKindNo, 3);  // not destroyed
  EXPECT_FALSE(mSystem.remove(request));
  EXPECT_EQ(shown(0, 0), nullptr);
}

TEST_F(ActionButtonList, StampsCountUpAndCleanupStartsThemAgain) {
  cActionButton* a = post(3, 0x101, 1);
  cActionButton* b = post(3, 0x101, 1);
  // Kind and code are equal here, so the stamp is the one thing that orders these two.
  EXPECT_EQ(b->mStamp, a->mStamp + 1);
  EXPECT_TRUE(mSystem.mbListChanged);
  mSystem.lockView(true, 0);
  mSystem.cleanup();
  EXPECT_EQ(mSystem.getRequestCount(), 0u);
  EXPECT_FALSE(mSystem.isViewLocked(0, 0));
  // The first stamp after a cleanup is 1. The cleanup also drops the view lock taken above, but it
  // does not destroy the two requests, so the test removes them itself.
  EXPECT_EQ(mSystem.newStamp(), 1u);
  mSystem.remove(a);
  mSystem.remove(b);
}

// The queries read what the last move put into the display slots, so a frame has to run before
// they are asked. The code 0x81b is answered by the stick and not by a button, and the push
// upwards appears in the player's result as 0x10000.
TEST_F(ActionButtonList, ShownPromptsAnswerTheQueries) {
  cActionButton* stick = post(7, 0x81b, 1, 0, 0, 40);
  frame(0, 0, 20000);  // stick up
  EXPECT_EQ(mSystem.getPlayerResult(0), 0x10000u);
  EXPECT_EQ(mSystem.getPlayerResult(4), 0u);
  EXPECT_TRUE(mSystem.isShowingKind(0, 7));
  EXPECT_FALSE(mSystem.isShowingKind(1, 7));
  EXPECT_TRUE(mSystem.getPlayerButton(0, 40));
  EXPECT_FALSE(mSystem.getPlayerButton(0, 41));
  EXPECT_TRUE(mSystem.isShowingMessageOf(0, 40, nullptr));
  // A negative player index is accepted and answers false.
  EXPECT_FALSE(mSystem.isShowingKind(-1, 7));
  mSystem.remove(stick);
}

// Being drawn and being checked are independent. The hidden message is answered on X but not
// visible, while code 0x100 has button index 0 and is visible without ever being answered.
TEST_F(ActionButtonList, HiddenMessagesAndButtonlessPromptsAreNotDrawnOrChecked) {
  cActionButton* hidden = post(3, 0x101, 1, 0, 0, sActionButton::kHiddenMessage);
  cActionButton* shownOnly = post(4, 0x100, 2);
  frame(pin::kPadX);
  EXPECT_EQ(answers().size(), 1u);  // the hidden one is still checked
  EXPECT_FALSE(mSystem.mMgr[0].mUnit[0].mbVisible);
  EXPECT_TRUE(mSystem.mMgr[0].mUnit[1].mbVisible);
  mSystem.remove(hidden);
  mSystem.remove(shownOnly);
}

// ---- Checked indices.

TEST_F(ActionButtonList, AButtonIndexPastTheTableReadsAsNoButton) {
  // Valid indices run from 0 to 29. Anything outside reads entry 0, the one without a button, so a
  // bad code cannot index past the table.
  EXPECT_EQ(&sActionButton::getButtonInfo(30), &sActionButton::getButtonInfo(0));
  EXPECT_EQ(&sActionButton::getButtonInfo(-1), &sActionButton::getButtonInfo(0));
  EXPECT_EQ(sActionButton::getButtonInfo(29).mMask, 0x8001u);
  cActionButton* past = post(3, 0x1ff, 1);  // index 255
  cActionButton* x = post(4, 0x101, 2);
  frame();
  EXPECT_EQ(shown(0, 0), past);
  EXPECT_EQ(shown(0, 1), x);  // no group taken
  // The order keeps the raw index from the code, 255, although the button lookup falls back to
  // entry 0.
  EXPECT_EQ(mSystem.mMgr[0].mUnit[0].mOrder, 255);
  // Every button bit is pressed at once, so a prompt that had any button at all would answer here.
  frame(0xffff);
  ASSERT_EQ(answers().size(), 1u);  // only X: the other is never checked
  EXPECT_EQ(answers()[0].mTag, 2);
  mSystem.remove(past);
  mSystem.remove(x);
}

// ---- Challenge codes.

TEST_F(ActionButtonList, ButtonCodesByKindColumnAndLevel) {
  // The codes are written in decimal: 787 is 0x313, check 3 with button index 19, and 265 is
  // 0x109, check 1 with index 9. Slot 0 is a pad player and slot 1 a computer player with control
  // type 1, so the same kind gives 787 for one and 265 for the other. Kinds 38 and -1 lie outside
  // the table and give 787 whatever the slot.
  cGameSys game;
  sInfoMan::env().mpGameSys = &game;
  mLink.mPlayer[1] = computerPlayer();
  game.setControlType(1, 1);
  struct Case {
    s32 mKind, mSlot, mLevel;
    std::set<s32> mCodes;
  } cases[] = {
      {0, 0, 0, {787}},         {4, 0, 3, {783}},        {4, 0, 5, {787, 783}}, {24, 0, 4, {783, 782}},
      {30, 0, 10, {782, 787}},  {21, 0, 7, {787, 783}},  {21, 0, 6, {787}},     {37, 0, 10, {787, 783}},
      {0, 1, 0, {265}},         {4, 1, 5, {267, 265}},   {30, 1, 7, {268, 265}}, {32, 1, 4, {267}},
      {38, 0, 0, {787}},        {-1, 1, 0, {787}},       {0, 2, 0, {787}},      {0, 0, 99, {787, 783}},
  };
  const u32 seed[4] = {1, 2, 3, 4};
  // The fixed seed makes the draws below the same on every run, so a case with two codes cannot
  // fail by chance.
  ZeRandom::setState(seed);
  for (const Case& c : cases) {
    mLink.mLevel = c.mLevel;
    std::set<s32> seen;
    // A kind may choose between two codes at random. Collecting 64 draws in a set and comparing
    // whole sets catches both a code that never comes and one that should not. Kind 21 shows a
    // level step: level 6 gives 787 alone, level 7 adds 783.
    for (s32 i = 0; i < 64; ++i) seen.insert(mSystem.getButtonCode(c.mKind, c.mSlot));
    EXPECT_EQ(seen, c.mCodes) << c.mKind << " slot " << c.mSlot << " level " << c.mLevel;
  }
  // A control type outside 0-3 has no column.
  game.setControlType(1, 5);
  EXPECT_EQ(mSystem.getButtonCode(0, 1), sActionButton::kNoCode);
  // A local pad player takes column A whatever its control type.
  game.setControlType(0, 1);
  mLink.mLevel = 0;
  // The computer's column would give 267 or 265 for kind 4, so 783 shows that the control type set
  // above was not used for the pad player.
  EXPECT_EQ(mSystem.getButtonCode(4, 0), 783);
  EXPECT_EQ(mSystem.getButtonForPawn(4, nullptr), sActionButton::kNoCode);
  // The game object is local to this test, so the global pointer must be cleared before it goes
  // out of scope.
  sInfoMan::env().mpGameSys = nullptr;
}

// ---- Item preview records.

TEST(ActionButtonItemView, RecordsByKindAndRow) {
  // The high byte of an id is the kind and the low byte the row, so 0x0101 is row 1 of kind 1. A
  // record is 16 floats.
  EXPECT_EQ(sActionButton::getItemViewRecord(0x0000), nullptr);  // kind 0 has none
  const f32* hand = sActionButton::getItemViewRecord(0x0100);
  ASSERT_NE(hand, nullptr);
  const f32 handWant[16] = {0, 0, 0, 0, 0, 0, 0, 0, 25.0f, 4.0f, 0, 0, 0, 0, 0, 0};
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(hand[i], handWant[i]) << i;
  const f32* first = sActionButton::getItemViewRecord(0x0101);
  const f32 firstWant[16] = {19.0f, -4.2f, 161.0f, 0, -24.0f, -42.0f, 64.0f, 0, 20.0f, 3.0f, 0, 0, 0, 0, 0, 0};
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(first[i], firstWant[i]) << i;
  // The ids come in pairs, the last row of a kind and the one past it. 0x018f is row 143 of kind
  // 1, so that kind has 144 rows, and 0x0190 must give null.
  struct Case {
    u32 mId;
    bool mHas;
  } cases[] = {{0x018f, true}, {0x0190, false}, {0x0211, true}, {0x0212, false}, {0x0312, true},
               {0x0313, false}, {0x0480, true}, {0x0481, false}, {0x053f, true}, {0x0540, false},
               {0x060f, true}, {0x0610, false}, {0x0700, false}, {0xffff, false}};
  for (const Case& c : cases) EXPECT_EQ(sActionButton::getItemViewRecord(c.mId) != nullptr, c.mHas) << std::hex << c.mId;
}

// ---- Layout.

struct ErrorLines {
  // The sink is global, so its error output and user pointer are saved before being replaced. The
  // sink hands the user pointer back with every text, which is how the function finds this
  // object's list without a capture.
  ErrorLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputError];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputError];
    sink.mOutput[ZeMessageSink::kOutputError] = [](const char* text, void* user) {
      static_cast<std::vector<std::string>*>(user)->push_back(text);
    };
    sink.mpUser[ZeMessageSink::kOutputError] = &mLines;
  }
  // Both values must be put back, otherwise the sink would keep a pointer to a list that no longer
  // exists.
  ~ErrorLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputError] = mSavedUser;
  }
  // The sink holds this member's address while the object lives, so the object must not be copied
  // or moved.
  std::vector<std::string> mLines;
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

TEST_F(ActionButtonList, ANullLayoutIsReportedOnceAndStopsTheMove) {
  cActionButton* request = post(3, 0x101, 1);
  {
    ErrorLines lines;
    // The line is written by setResource itself. The two moves that follow add nothing, although
    // the layout is still absent.
    mSystem.setResource(nullptr);
    frame(pin::kPadX);
    frame();
    ASSERT_EQ(lines.mLines.size(), 1u);
    EXPECT_NE(lines.mLines[0].find("ERROR!!!! sActionButton::setResource : no resource"), std::string::npos);
  }
  // Without a layout the move ends before it fills the display slots or checks buttons, so the
  // request is neither shown nor answered.
  EXPECT_FALSE(mSystem.mbResource);
  EXPECT_EQ(shown(0, 0), nullptr);
  EXPECT_TRUE(answers().empty());
  cResource* layout = new cResource;
  mSystem.setResource(layout);
  // The creator holds one reference and setResource takes another. releaseResource gives back only
  // the system's own, so the test must still release the first.
  EXPECT_EQ(layout->mRefCount, 2);
  mSystem.releaseResource();
  EXPECT_EQ(layout->mRefCount, 1);
  layout->release();
  mSystem.remove(request);
}

// ---- Main-system switches (on the game's own main system).

TEST(ActionButtonMain, SwitchesOfTheMainSystem) {
  // The clock is declared before the main system, so it is in place while that is built and is
  // destroyed after it.
  os::ManualClock clock;
  os::ScopedClock scopedClock{clock};
  sNoxMain main;
  FakeLink link;
  sActionButton::setLink(&link);
  link.mPlayer[0] = padPlayer(0);
  sActionButton& system = *sActionButton::get();
  cResource* layout = new cResource;
  system.setResource(layout);
  // The system holds its own reference now, so the layout outlives this release.
  layout->release();
  cActionButton* request = system.entry(nullptr, 1, 0, 3, 0, 0x101, 1, 0, nullptr, nullptr, 0, nullptr, -1,
                                        &onAnswer, 0, 0, 0, nullptr, 0);
  system.move();
  EXPECT_EQ(system.mMgr[0].mUnit[0].mpRequest, request);
  main.mStatusFlag = sActionButton::kStatusResetA;
  system.move();
  EXPECT_EQ(system.mMgr[0].mUnit[0].mpRequest, nullptr);  // every manager reset
  // The reset flag is cleared first, so the empty slot after the next move is due to the prompt
  // lock alone. The request itself is still listed and could otherwise come straight back.
  main.mStatusFlag = 0;
  main.mStopFlag[sNoxMain::kStopMix] = sActionButton::kMixPromptLock;
  system.move();
  EXPECT_EQ(system.mMgr[0].mUnit[0].mpRequest, nullptr);
  system.setEventMode(true);  // event mode passes the prompt lock
  system.move();
  EXPECT_EQ(system.mMgr[0].mUnit[0].mpRequest, request);
  // This assignment also drops the prompt lock, so the request is offered again outside event mode
  // and just its drawing is held back.
  main.mStopFlag[sNoxMain::kStopMix] = sActionButton::kMixDraw;
  system.setEventMode(false);
  system.move();
  EXPECT_EQ(system.mMgr[0].mUnit[0].mpRequest, request);
  EXPECT_FALSE(system.mMgr[0].mUnit[0].mbVisible);  // 0x8000 hides prompts outside event mode
  system.remove(request);
  // The link is a local object that is destroyed before the main system, so the system must stop
  // using it here.
  sActionButton::setLink(nullptr);
}

}  // namespace
}  // namespace actionbuttontest
