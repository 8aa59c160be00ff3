// The player manager: slots, creation from the game record, removal, hit
// groups, gold and treasure, the both-down rule, event positions, mines,
// splashes and the put-item co-op record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"

// Drives the player manager through slot changes and reads the results back from the units, the
// session settings in mGameSys, or the calls that mPort recorded. A test fills slots with make or
// from the game record, sets the state it needs straight on the unit, and then calls the manager.
// Much of the manager's work happens in moveFrame: it empties slots of dead units, publishes event
// positions, runs the timers and checks for splashes, so a check made before the move can differ
// from one made after it. Tests that loop over cases empty the slots between cases, because a
// taken slot refuses a new player. The last world in use runs the same manager under a main
// system, where stop and pause also matter.
ZE_DTI_DEFINE(tuPlayerMgrA, uPlayer, 0, playertest::kClassA)
ZE_DTI_DEFINE(tuPlayerMgrB, tuPlayerMgrA, 0, playertest::kClassB)
ZE_DTI_DEFINE(tuPlayerMgrAlert, cUnit, 0, 0)
ZE_DTI_DEFINE(tuPlayerMgrItem, uNoxModel, 0, 0)

namespace {

using playertest::kClassA;
using playertest::kClassB;
using playertest::PlayerWorld;

TEST_F(PlayerWorld, SlotQueriesAnswerNothingOutsideTheSlots) {
  uPlayer* p = make(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(mPlayers->getPlayer(0), p);
  EXPECT_EQ(mPlayers->getPlayer(-1), nullptr);
  // Slots run from 0 to 3, so -1 and 4 are the first values beyond each end and must give null
  // instead of reading past the array.
  EXPECT_EQ(mPlayers->getPlayer(4), nullptr);
  EXPECT_FALSE(mPlayers->isPlayer(nullptr));
  EXPECT_TRUE(mPlayers->isPlayer(p));
  EXPECT_FALSE(mPlayers->isPlayerActive(4));
  // A player unit that no slot holds is no player.
  tuPlayerMgrA stray;
  EXPECT_FALSE(mPlayers->isPlayer(&stray));
  // The kind lookup goes through the units in the slots: 0x0071 is matched by the unit in slot 0,
  // and a kind that no slot holds gives null.
  EXPECT_EQ(mPlayers->findPlayerByKind(0x0071), p);
  EXPECT_EQ(mPlayers->findPlayerByKind(0x0072), nullptr);
}

TEST_F(PlayerWorld, KilledPlayerIsNoPlayerAndLeavesItsSlotAtTheNextMove) {
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1, cGameSys::kControlComputer);
  ASSERT_EQ(mPlayers->getPlayerNum(), 2);
  // Clearing the fix flag and killing the unit leaves it as removePlayer would, but without
  // telling the manager, so the slot still holds it.
  p0->setFix(false);
  p0->kill();
  EXPECT_FALSE(mPlayers->isPlayer(p0));
  EXPECT_FALSE(mPlayers->isPlayerActive(0));
  // getPlayer still hands out the killed unit until the next move. Code that needs a living player
  // has to ask isPlayer or isPlayerActive, not just test the pointer for null.
  EXPECT_EQ(mPlayers->getPlayer(0), p0);
  mPlayers->moveFrame(1.0f / 60);
  EXPECT_EQ(mPlayers->getPlayer(0), nullptr);
  EXPECT_EQ(mPlayers->getPlayerNum(), 1);

  // A unit deleted elsewhere reads null through the slot's handle and the
  // slot is emptied and counted off as well.
  mUnits->removeUnit(p1);
  delete p1;
  EXPECT_EQ(mPlayers->getPlayer(1), nullptr);
  mPlayers->moveFrame(1.0f / 60);
  EXPECT_EQ(mPlayers->getPlayerNum(), 0);
  // An argument of -1 asks for the first free slot. A slot number asks about that slot alone and
  // gives -1 when it is taken or out of range.
  EXPECT_EQ(mPlayers->findFreeSlot(-1), 0);
}

TEST_F(PlayerWorld, RecordMakesTheCharacterClassAndCopiesTheSlot) {
  // Both numbers are wider than a byte on purpose. The unit keeps the low byte: team 0x1234
  // becomes 0x34 and user index 0x102 becomes 0x02.
  mGameSys.setTeamNo(1, 0x1234);
  mGameSys.setUserIndex(1, 0x102);
  mGameSys.setControlKind(1, cGameSys::kControlNetwork);
  fillRecord(1, kClassB);
  cPlayerInfo::Header& h = header(1);
  h.mPos[0] = 10, h.mPos[1] = 20, h.mPos[2] = 30;
  // State word 0 carries the gold and word 1 the second gold value; both are checked on the unit
  // below.
  h.mStateWord[0] = 12345;
  h.mStateWord[1] = 77;
  cPlayerInfo::PlayerBlock& block = mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  // The first index is the player slot, the second the record entry. The entry's own mSlotNo
  // decides where the item goes, so entry 0 ends up in item slot 3.
  block.mItem[1][0].mId = 0x0201;
  block.mItem[1][0].mCount = 7;
  block.mItem[1][0].mSlotNo = 3;
  // A treasure entry is packed into one word, with the id in the low half and the count in the
  // high half: 0x00050404 unpacks to id 0x0404 and count 5.
  block.mList[1][0] = s32(0x0404 | 5 << 16);

  // The item manager makes the slot entry's unit.
  sItem items;
  uPlayer* p = mPlayers->createPlayerFromInfo(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getDTI(), &tuPlayerMgrB::DTI);
  EXPECT_EQ(p->getKindId(), 0x01007281u);
  EXPECT_EQ(p->mPlayerNo, 1);
  EXPECT_NE(p->mSerial, 0u);
  EXPECT_TRUE(p->isFix());
  EXPECT_EQ(p->getMoveLine(), sPlayer::kPlayerMoveLine);
  EXPECT_EQ(p->mControlKind, cGameSys::kControlNetwork);
  EXPECT_EQ(p->mTeamNo, 0x34);
  EXPECT_EQ(p->mUserNo, 0x02);
  EXPECT_EQ(p->mPos.x, 10.0f);
  EXPECT_EQ(p->mPos.z, 30.0f);
  EXPECT_EQ(p->mGold, 12345u);
  EXPECT_EQ(p->mGoldSub, 77u);
  ASSERT_NE(p->mItemManager.getSlot(3), nullptr);
  EXPECT_EQ(p->mItemManager.getSlot(3)->Num, 7);
  ASSERT_NE(p->mItemManager.getSlot(3)->mpUnit.get(), nullptr);
  EXPECT_EQ(p->mItemManager.getSlot(3)->mpUnit.get()->getParent(), p);
  EXPECT_EQ(mPlayers->getTreasure(1, 0)->mId, 0x0404);
  EXPECT_EQ(mPlayers->getTreasure(1, 0)->mCount, 5);

  // An absent record, a slot outside 0-3 and an occupied slot give null.
  header(2).mPresent = 0;
  // The manager must check the present flag before it uses the rest of the record, which may hold
  // leftovers.
  EXPECT_EQ(mPlayers->createPlayerFromInfo(2), nullptr);
  EXPECT_EQ(mPlayers->createPlayerFromInfo(4), nullptr);
  EXPECT_EQ(mPlayers->createPlayerFromInfo(1), nullptr);
  // A kind id word without a class gives null too.
  fillRecord(3, 0x01007f80);
  EXPECT_EQ(mPlayers->createPlayerFromInfo(3), nullptr);
  // Each refused creation must leave the count alone; slot 1 is still the one player.
  EXPECT_EQ(mPlayers->getPlayerNum(), 1);
}

TEST_F(PlayerWorld, SavedLifeIsRestoredWithinItsBounds) {
  // The expected life is raised to at least 3 and then capped at the maximum, in that order. For 2
  // of 2 the floor gives 3 and the cap brings it back to 2; 1500 of 1000 is cut to 1000. With the
  // order swapped, 2 of 2 would come back as 3, above its maximum.
  struct Case {
    s32 mLife, mMax, mExpected;
  } cases[] = {
      {0, 1000, 3}, {2, 1000, 3}, {-40, 1000, 3},  // down or nearly so: 3
      {2, 2, 2},                                   // ...or the maximum when that is lower
      {3, 1000, 3}, {500, 1000, 500}, {1500, 1000, 1000},
  };
  for (const Case& c : cases) {
    fillRecord(0, kClassA, c.mLife, c.mMax);
    uPlayer* p = mPlayers->createPlayerFromInfo(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mLife, c.mExpected) << c.mLife << " of " << c.mMax;
    EXPECT_EQ(p->mLifeMax, c.mMax);
    // Slot 0 has to be free again, since createPlayerFromInfo gives null for an occupied slot and
    // the next case would fail.
    mPlayers->removePlayer(p);
  }
}

TEST_F(PlayerWorld, UnusablePositionIsNotTaken) {
  fillRecord(0, kClassA);
  // A wild height must not stop the player from being made: creation succeeds and y stays at 0
  // instead of taking the saved value.
  header(0).mPos[1] = 1e9f;
  uPlayer* p = mPlayers->createPlayerFromInfo(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mPos.y, 0.0f);
}

TEST_F(PlayerWorld, CreateRefusesOtherClassesAndTakenSlots) {
  // This class derives from uNoxModel and not from uPlayer, so it must be refused even though it
  // is a valid unit class.
  EXPECT_EQ(mPlayers->createPlayer(&tuPlayerMgrItem::DTI, -1), nullptr);
  EXPECT_EQ(mPlayers->createPlayer(nullptr, -1), nullptr);
  uPlayer* first = mPlayers->createPlayer(&tuPlayerMgrA::DTI, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mPlayerNo, 2);
  EXPECT_EQ(mPlayers->findFreeSlot(2), -1);
  EXPECT_EQ(mPlayers->createPlayer(&tuPlayerMgrA::DTI, 2), nullptr);
  // An out-of-range slot gives the same -1 as a taken one, so a caller can't tell the two apart
  // from the result.
  EXPECT_EQ(mPlayers->findFreeSlot(5), -1);
  // Slot 2 is already taken, so the three automatic creations fill 0, 1 and 3. The next request
  // finds nothing free.
  for (s32 i = 0; i < 3; ++i) ASSERT_NE(mPlayers->createPlayer(&tuPlayerMgrA::DTI, -1), nullptr);
  EXPECT_EQ(mPlayers->findFreeSlot(-1), -1);
  EXPECT_EQ(mPlayers->createPlayer(&tuPlayerMgrA::DTI, -1), nullptr);
  // Serials are distinct and never 0.
  EXPECT_NE(mPlayers->getPlayer(0)->mSerial, mPlayers->getPlayer(1)->mSerial);
}

TEST_F(PlayerWorld, RemovingAUnitThatIsNotItsSlotsUnitChangesNoSlot) {
  uPlayer* p0 = make(0);
  make(1, cGameSys::kControlComputer);
  // A second unit that claims slot 0 (a stale copy, or one made outside the manager).
  auto* stray = new tuPlayerMgrA;
  mUnits->addUnit(sPlayer::kPlayerMoveLine, stray);
  stray->mPlayerNo = 0;
  // The slot number on the unit is a claim, not proof. Removal has to compare the slot's unit with
  // the one passed in; going by the number alone would empty p0's slot and drop the count to 1.
  // The stray itself is still killed.
  mPlayers->removePlayer(stray);
  EXPECT_EQ(mPlayers->getPlayer(0), p0);
  EXPECT_EQ(mPlayers->getPlayerNum(), 2);
  EXPECT_EQ(stray->getState(), u32(cUnit::kStateKill));
  // A slot byte past the slots changes nothing either.
  auto* far = new tuPlayerMgrA;
  mUnits->addUnit(sPlayer::kPlayerMoveLine, far);
  // 200 fits in the unit's slot byte but lies far past the four slots, so it needs a range check
  // before it can be used as an index.
  far->mPlayerNo = 200;
  mPlayers->removePlayer(far);
  EXPECT_EQ(mPlayers->getPlayerNum(), 2);

  mPlayers->removePlayer(p0);
  EXPECT_EQ(mPlayers->getPlayer(0), nullptr);
  EXPECT_EQ(mPlayers->getPlayerNum(), 1);
  // The fix flag set at creation is cleared by the removal, along with the move to the kill state.
  EXPECT_FALSE(p0->isFix());
  EXPECT_EQ(p0->getState(), u32(cUnit::kStateKill));
  // The unit is gone from the slot: a second removal changes nothing.
  mPlayers->removePlayer(p0);
  EXPECT_EQ(mPlayers->getPlayerNum(), 1);
}

TEST_F(PlayerWorld, RemovePlayerInSlotClearsTheActiveBit) {
  // Bits 0 and 1 mark slots 0 and 1 as active. Removing slot 1 clears bit 1, so 0x3 becomes 0x1.
  mGameSys.mActiveMask = 0x3;
  make(0);
  make(1, cGameSys::kControlComputer);
  mPlayers->removePlayerInSlot(1);
  EXPECT_EQ(mGameSys.mActiveMask, 0x1u);
  EXPECT_EQ(mPlayers->getPlayer(1), nullptr);
  mPlayers->removePlayerInSlot(7);  // outside the slots: nothing
  EXPECT_EQ(mPlayers->getPlayerNum(), 1);
}

TEST_F(PlayerWorld, PlayKindAndFirstLocalPlayer) {
  // The table fixes an order of precedence for the play kind: a control kind of 2 in some slot
  // gives 2, otherwise a 1 gives 0, and otherwise, even with no players, the answer is 1. The
  // first local player is the lowest slot whose control kind is 0, so {1, 0} answers slot 1 and
  // {2, 1} answers none.
  struct Case {
    s32 mControl[4];  // -1: empty slot
    s32 mPlayKind;
    s32 mFirstLocal;
  } cases[] = {
      {{0, 1, -1, -1}, 0, 0},
      {{0, 2, 1, -1}, 2, 0},
      {{2, 1, -1, -1}, 2, -1},
      {{1, 0, -1, -1}, 0, 1},
      {{0, 0, -1, -1}, 1, 0},
      {{-1, -1, -1, -1}, 1, -1},
  };
  for (const Case& c : cases) {
    for (s32 n = 0; n < 4; ++n)
      if (c.mControl[n] >= 0) make(n, c.mControl[n]);
    EXPECT_EQ(mPlayers->getPlayKind(), c.mPlayKind);
    const uPlayer* local = mPlayers->getFirstLocalPlayer();
    EXPECT_EQ(local ? s32(local->mPlayerNo) : -1, c.mFirstLocal);
    // Cases differ in which slots they fill, so a player left over from one case would change the
    // play kind of the next.
    mPlayers->cleanup();
  }
}

TEST_F(PlayerWorld, FindByDistanceModesAndTies) {
  for (s32 n = 0; n < 3; ++n) make(n);
  mPlayers->getPlayer(0)->mPos = ZeVector3{10, 0, 0};
  mPlayers->getPlayer(1)->mPos = ZeVector3{0, 0, 10};  // ties with slot 0
  mPlayers->getPlayer(2)->mPos = ZeVector3{0, 30, 0};
  const ZeVector3 origin{0, 0, 0};
  // A range of 0 means no limit: the players stand 10, 10 and 30 away and are still found. Mode 1
  // looks for the nearest and mode 2 for the farthest.
  EXPECT_EQ(mPlayers->findPlayerByDistance(0, origin, 0), mPlayers->getPlayer(0));
  EXPECT_EQ(mPlayers->findPlayerByDistance(1, origin, 0), mPlayers->getPlayer(1));  // a later slot wins a tie
  EXPECT_EQ(mPlayers->findPlayerByDistance(2, origin, 0), mPlayers->getPlayer(2));
  // The limit of 20 rules out slot 2 at distance 30, which leaves slots 0 and 1 tied at 10. The
  // farthest search settles a tie the opposite way from the nearest search.
  EXPECT_EQ(mPlayers->findPlayerByDistance(2, origin, 20), mPlayers->getPlayer(0));  // an earlier slot wins
  EXPECT_EQ(mPlayers->findPlayerByDistance(1, origin, 5), nullptr);
  // An unknown mode finds nobody, even without a limit.
  EXPECT_EQ(mPlayers->findPlayerByDistance(3, origin, 0), nullptr);
}

TEST_F(PlayerWorld, HitGroupsFollowModeTeamsAndRule) {
  // Bits 0 to 3 stand for the player slots, and 0x70 is present in every expected mask. In story
  // mode the teams don't matter: rule word 2 at 0 adds no players, and at 1 adds all the other
  // slots, so slot 0 gets 0xe. In versus the teams decide: with {0, 1, 1} slot 0 is hostile to
  // slots 1 and 2, which is 0x6. An inactive slot gets no player bits itself, but others still
  // count it: with slot 1 inactive, slot 0 keeps 0x6.
  struct Case {
    s32 mMode, mRule2;
    s32 mTeam[3];
    u32 mActive;
    u32 mHostile[3];
  } cases[] = {
      {cGameSys::kModeStory, 0, {0, 1, 2}, 0x7, {0x70, 0x70, 0x70}},
      {cGameSys::kModeStory, 1, {0, 0, 0}, 0x7, {0x70 | 0xe, 0x70 | 0xd, 0x70 | 0xb}},
      // Slot 3 stays empty on team 0: it still counts as a hostile team.
      {cGameSys::kModeVersus, 0, {0, 1, 1}, 0x7, {0x70 | 0x6, 0x70 | 0x9, 0x70 | 0x9}},
      {cGameSys::kModeVersus, 0, {0, 1, 1}, 0x5, {0x70 | 0x6, 0x70, 0x70 | 0x9}},  // slot 1 not active
  };
  for (const Case& c : cases) {
    mGameSys.mPlayMode = c.mMode;
    mGameSys.setRuleWord(2, c.mRule2);
    for (s32 n = 0; n < 3; ++n) {
      mGameSys.setTeamNo(n, c.mTeam[n]);
      make(n);
    }
    // The set-up reads the active mask, teams, mode and rule when it is called, so they all have
    // to be in place first. A later change needs another call.
    mGameSys.mActiveMask = c.mActive;
    mPlayers->setupHitGroups();
    for (s32 n = 0; n < 3; ++n) {
      const uPlayer* p = mPlayers->getPlayer(n);
      EXPECT_EQ(p->mHostileMask, c.mHostile[n]) << "mode " << c.mMode << " slot " << n;
      // The words the hit file's set-up and the player's shots take.
      EXPECT_EQ(p->mHitSetGroup[0], c.mHostile[n]);
      // The second group word holds the slot's own bit, for example 0x4 for slot 2, and matches
      // mOwnGroup.
      EXPECT_EQ(p->mHitSetGroup[1], 1u << n);
      EXPECT_EQ(p->mOwnGroup, 1u << n);
    }
    mPlayers->cleanup();
  }
}

TEST_F(PlayerWorld, CreatePlayersMakesMarkersAndStopsPads) {
  // 0x5 has bits 0 and 2 set, so players are made for slots 0 and 2, and both need a filled
  // record.
  mGameSys.mActiveMask = 0x5;
  fillRecord(0, kClassA);
  fillRecord(2, kClassB);
  mPlayers->createPlayers();
  EXPECT_EQ(mPlayers->getPlayerNum(), 2);
  ASSERT_NE(mPlayers->getBefPlayer(), nullptr);
  ASSERT_NE(mPlayers->getAftPlayer(), nullptr);
  EXPECT_EQ(mPlayers->getBefPlayer()->getMoveLine(), 0u);
  EXPECT_EQ(mUnits->getLine(0)->getTop(), mPlayers->getBefPlayer());
  EXPECT_EQ(mPlayers->getAftPlayer()->getMoveLine(), 7u);
  for (s32 n : {0, 2}) {
    EXPECT_EQ(mPlayers->getPlayer(n)->mbPadStop, 1);
    EXPECT_EQ(mPlayers->getPlayer(n)->mCancelHitCount, 1u);
    // The own group is already set here although the test never called setupHitGroups.
    EXPECT_EQ(mPlayers->getPlayer(n)->mOwnGroup, 1u << n);
  }
  // Players come out of createPlayers with their pads stopped, and control has to be released
  // explicitly afterwards.
  mPlayers->setAllControlStop(false);
  EXPECT_EQ(mPlayers->getPlayer(0)->mbPadStop, 0);
  mPlayers->cleanup();
  EXPECT_EQ(mPlayers->getBefPlayer(), nullptr);
  EXPECT_EQ(mPlayers->getPlayerNum(), 0);
}

TEST_F(PlayerWorld, RunTimeComputerPlayerIsMirroredOnAGuest) {
  mGameSys.mActiveMask = 0x1;
  // Member 1 is not the host, member 0, so this machine is a guest and must not run the new
  // computer player itself. Its copy is marked as a network player instead.
  mGameSys.mMemberIndex = 1;
  mGameSys.mHostIndex = 0;
  // Character 0 costume 5 from the player table, with its default items.
  uPlayer* p = mPlayers->createPlayerInSlot(2, 0, 5, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getDTI(), &uPl00DorinCos1::DTI);
  EXPECT_EQ(p->mControlKind, cGameSys::kControlNetwork);
  EXPECT_EQ(p->mTeamNo, 3);
  EXPECT_EQ(p->mLife, 1000);
  // The new slot's bit joins the mask: 0x1 with bit 2 added is 0x5. The user index is -1 because
  // no user sits behind a computer player.
  EXPECT_EQ(mGameSys.mActiveMask, 0x5u);
  EXPECT_EQ(mGameSys.getUserIndex(2), -1);
  make(1);
  EXPECT_EQ(mPlayers->createPlayerInSlot(1, 0, 5, 0), nullptr);  // taken
  mGameSys.mMemberIndex = 0;  // the host runs it itself
  EXPECT_EQ(mPlayers->createPlayerInSlot(3, 0, 5, 0)->mControlKind, cGameSys::kControlComputer);
}

TEST_F(PlayerWorld, GoldIsCappedAndNeedsALivePlayer) {
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1);
  p0->mGold = 9999000;
  // 9999000 + 5000 would be 10004000, so the sum stops at the cap of 9999999.
  mPlayers->addGold(0, 5000);
  EXPECT_EQ(p0->mGold, 9999999u);
  // An amount that would wrap the unsigned sum is full too.
  p1->mGold = 10;
  // In 32 bits 10 + 0xFFFFFFFF wraps round to 9, which would pass a plain test against the cap and
  // wipe out the player's gold. The overflow has to be caught separately.
  mPlayers->addGold(1, 0xFFFFFFFFu);
  EXPECT_EQ(p1->mGold, 9999999u);
  p1->mGold = 0;
  mPlayers->addGoldAll(400);
  EXPECT_EQ(p1->mGold, 400u);
  p1->setFix(false);
  p1->kill();
  // The killed unit is still in its slot because no move has run, yet it gets no gold; the slot
  // being filled is not enough.
  mPlayers->addGold(1, 100);
  EXPECT_EQ(p1->mGold, 400u);
  mPlayers->addGold(3, 100);  // empty slot: nothing
}

TEST_F(PlayerWorld, TreasureTallyFillsThenSells) {
  uPlayer* p = make(0);
  mPort.mPrice = 2500;
  // 54 different ids fill all 54 entries of the tally. None has been sold yet, so the gold stays
  // at 0.
  for (u16 id = 0x0404; id < 0x0404 + 54; ++id) mPlayers->addTreasure(0, id);
  EXPECT_EQ(mPlayers->getTreasure(0, 53)->mId, 0x0404 + 53);
  EXPECT_EQ(p->mGold, 0u);
  mPlayers->addTreasure(0, 0x0404 + 54);  // the 55th different id is sold
  EXPECT_EQ(p->mGold, 2500u);

  // The tally must start empty for the new player. Otherwise 0x0405 would still sit in entry 1
  // from the first half, and the pieces would not be counted in entry 0.
  mPlayers->cleanup();
  make(0);
  for (s32 i = 0; i < 999; ++i) mPlayers->addTreasure(0, 0x0405);
  EXPECT_EQ(mPlayers->getTreasure(0, 0)->mCount, 999);
  // An id of 0 marks an unused entry; 999 pieces still fit into the first one.
  EXPECT_EQ(mPlayers->getTreasure(0, 1)->mId, 0);
  mPlayers->addTreasure(0, 0x0405);  // the 1000th piece opens a second entry
  EXPECT_EQ(mPlayers->getTreasure(0, 1)->mId, 0x0405);
  EXPECT_EQ(mPlayers->getTreasure(0, 1)->mCount, 1);
  mPlayers->addTreasure(2, 0x0405);  // no player in slot 2
  EXPECT_EQ(mPlayers->getTreasure(2, 0)->mId, 0);
}

TEST_F(PlayerWorld, BothDownAtLifeOneDamagesSlotOneOutsideVersus) {
  // Both players must have a life of exactly 1: the pairs 1 and 2, and 0 and 1, do nothing. When
  // the rule applies, slot 1 takes one hit of 5000 points and slot 0 is left alone.
  struct Case {
    s32 mMode;
    s16 mLife0, mLife1;
    u32 mDamages;
  } cases[] = {
      {cGameSys::kModeStory, 1, 1, 1},
      {cGameSys::kModeSkirm, 1, 1, 1},
      {cGameSys::kModeVersus, 1, 1, 0},
      {cGameSys::kModeStory, 1, 2, 0},
      {cGameSys::kModeStory, 0, 1, 0},
  };
  for (const Case& c : cases) {
    mGameSys.mPlayMode = c.mMode;
    uPlayer* p0 = make(0);
    uPlayer* p1 = make(1, cGameSys::kControlComputer);
    p0->mLife = c.mLife0;
    p1->mLife = c.mLife1;
    mPlayers->moveFrame(1.0f / 60);
    EXPECT_EQ(p1->mDownDamageCount, c.mDamages) << c.mMode << " " << c.mLife0 << " " << c.mLife1;
    EXPECT_EQ(p0->mDownDamageCount, 0u);
    if (c.mDamages) {
      EXPECT_EQ(p1->mDownDamagePoints, 5000);
    }
    mPlayers->cleanup();
  }
}

TEST_F(PlayerWorld, EventPositionsAreReadTheFrameAfterAndCapped) {
  for (s32 i = 0; i < 17; ++i) mPlayers->pushEventPos(ZeVector3{f32(i), 0, 0});
  // Pushed positions collect in a list that readers can't see yet. The move publishes it and
  // starts an empty one, so readers see the same set for the whole frame whatever is pushed
  // meanwhile.
  EXPECT_EQ(mPlayers->getEventPosNum(), 0);
  mPlayers->moveFrame(1.0f / 60);
  ASSERT_EQ(mPlayers->getEventPosNum(), 16);  // the 17th was dropped
  EXPECT_EQ(mPlayers->getEventPos(15)->x, 15.0f);
  EXPECT_EQ(mPlayers->getEventPos(16), nullptr);
  mPlayers->pushEventPos(ZeVector3{99, 0, 0});
  mPlayers->moveFrame(1.0f / 60);
  ASSERT_EQ(mPlayers->getEventPosNum(), 1);
  EXPECT_EQ(mPlayers->getEventPos(0)->x, 99.0f);
  mPlayers->moveFrame(1.0f / 60);
  // Nothing was pushed in the last frame, so the published list is replaced by an empty one and
  // the old position doesn't linger.
  EXPECT_EQ(mPlayers->getEventPosNum(), 0);
}

TEST_F(PlayerWorld, HoldTimerAndEventFlags) {
  mPlayers->startHoldTimer();
  // The timer counts down, and the query asks whether more than the given time is left. It starts
  // above 1.9 and at no more than 2.0: after 1.5 seconds, 0.4 is still within it and 0.5 is not.
  EXPECT_TRUE(mPlayers->isWithinHoldTimer(1.9f));
  mPlayers->moveFrame(1.5f);
  EXPECT_FALSE(mPlayers->isWithinHoldTimer(0.5f));
  EXPECT_TRUE(mPlayers->isWithinHoldTimer(0.4f));
  mPlayers->moveFrame(1.5f);
  // Three seconds have passed in all, more than the timer held, so it must stop at 0 and not go
  // negative.
  EXPECT_EQ(mPlayers->mHoldTimer, 0.0f);
  mPlayers->setEventFlag(0x1);
  mPlayers->setEventFlag(0x2);
  EXPECT_EQ(mPlayers->mEventFlagNow, 0x3u);
  // Wiping the current word shows that the flags are also kept elsewhere: the next move writes 0x3
  // back, even with a frame time of 0. Clearing this word alone doesn't clear an event.
  mPlayers->mEventFlagNow = 0;
  mPlayers->moveFrame(0.0f);
  EXPECT_EQ(mPlayers->mEventFlagNow, 0x3u);
}

TEST_F(PlayerWorld, MineEffectsAreBudgetedAndSoundsSpaced) {
  uPlayer* owner = make(0);
  tuPlayerMgrItem mine;
  for (s32 i = 0; i < 4; ++i) mPlayers->playMineEffect(&mine, owner);
  EXPECT_EQ(mPort.count("mineEffect"), 3);  // the fourth of a frame gets none
  EXPECT_EQ(mPort.count("mineSound"), 1);
  // The move renews the budget of three effects per frame, so the next mine gets one again.
  mPlayers->moveFrame(0.05f);
  mPlayers->playMineEffect(&mine, owner);
  EXPECT_EQ(mPort.count("mineEffect"), 4);
  EXPECT_EQ(mPort.count("killEffect"), 1);  // the oldest handle was reused
  EXPECT_EQ(mPort.find("killEffect")->mValue, 100);
  EXPECT_EQ(mPort.count("mineSound"), 1);  // 0.05 s after the first
  mPlayers->moveFrame(0.05f);
  mPlayers->playMineEffect(&mine, nullptr);  // no owning player: no sound
  EXPECT_EQ(mPort.count("mineSound"), 1);
  mPlayers->playMineEffect(&mine, owner);
  // A mine with an owner is still silent after two moves of 0.05 s. The sound comes back after a
  // further 0.1 s.
  EXPECT_EQ(mPort.count("mineSound"), 1);
  mPlayers->moveFrame(0.1f);
  mPlayers->playMineEffect(&mine, owner);
  EXPECT_EQ(mPort.count("mineSound"), 2);
}

TEST_F(PlayerWorld, SplashOnADownwardCrossingOfTheWaterPlane) {
  uPlayer* p = make(0);
  p->setState(cUnit::kStateActive);
  mPort.mbWaterPlane = true;
  mPort.mWaterPlane = 5.0f;
  struct Case {
    f32 mPrev, mNow;
    // A splash needs a previous height above the plane and a current height on or below it: 6 to 5
    // counts, while 5 to 4 doesn't, so a player resting on the plane can't splash again and again.
    // Actions 136 and 158 choose effect 79, recorded with the value 4; action 0 gives effect 78
    // with the value 9.
    s32 mAction;
    s32 mEffect;  // 0: none
  } cases[] = {{6, 4, 0, 78}, {6, 5, 0, 78}, {5, 4, 0, 0}, {4, 6, 0, 0}, {6, 4, 136, 79}, {6, 4, 158, 79}};
  for (const Case& c : cases) {
    mPort.mCalls.clear();
    p->mPrevHeight = c.mPrev;
    p->mPos.y = c.mNow;
    p->mActionNo = c.mAction;
    mPlayers->moveFrame(1.0f / 60);
    const playertest::Call* splash = mPort.find("splash");
    EXPECT_EQ(splash ? s32(splash->mId) : 0, c.mEffect) << c.mPrev << " -> " << c.mNow;
    if (splash) {
      EXPECT_EQ(splash->mValue, c.mEffect == 79 ? 4 : 9);
    }
  }
}

// The splash under the main system: its stop status (0x800) and its pause
// skip it; the system flag word's bit 0x800 does not; a player that the stage
// push-out holds to the ground does not splash. Every frame runs the pad
// system's cursor step once.
struct PlayerMainWorld : objmodeltest::MainWorld {
  // The manager's port is set through a static call and points into this fixture, so it must be
  // cleared in the destructor, before mPort goes away.
  PlayerMainWorld() { sPlayer::setPort(&mPort); }
  ~PlayerMainWorld() override { sPlayer::setPort(nullptr); }
  playertest::RecordingPort mPort;
};

TEST_F(PlayerMainWorld, SplashIsSkippedWhileTheGameIsStopped) {
  uPlayer* p = sPlayer::get()->createPlayer(&tuPlayerMgrA::DTI, 0);
  ASSERT_NE(p, nullptr);
  p->setState(cUnit::kStateActive);
  mPort.mbWaterPlane = true;
  mPort.mWaterPlane = 5.0f;
  // The last rows separate two conditions. Push-out off without a ground reference still splashes,
  // and so does push-out on with one; it takes push-out off together with a ground reference to
  // suppress the splash.
  const struct {
    const char* mName;
    u32 mStatus, mSystem;
    bool mPause;
    u8 mScrAdjOn;
    u32 mGroundRef;
    s32 mSplashes;
  } cases[] = {{"running", 0, 0, false, 1, 0, 1},
               {"status 0x800", 0x800, 0, false, 1, 0, 0},
               {"paused", 0, 0, true, 1, 0, 0},
               {"system flag 0x800", 0, 0x800, false, 1, 0, 1},
               {"push-out off, no ground", 0, 0, false, 0, 0, 1},
               {"push-out on, on the ground", 0, 0, false, 1, 7, 1},
               {"held by the push-out", 0, 0, false, 0, 7, 0}};
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  for (const auto& c : cases) {
    mPort.mCalls.clear();
    mMain.mStatusFlag = c.mStatus;
    mMain.mSystemFlag = c.mSystem;
    mMain.setPause(c.mPause);
    p->mbScrAdjOn = c.mScrAdjOn;
    p->mGroundRef = c.mGroundRef;
    // Every case makes the same valid crossing, 6 to 4 through the plane at 5, so a missing splash
    // can only come from the flags being tested.
    p->mPrevHeight = 6.0f;
    p->mPos.y = 4.0f;
    pads->mShowCursor = false;  // each cursor decision ends by setting it again
    sPlayer::get()->moveFrame(1.0f / 60);
    EXPECT_EQ(mPort.count("splash"), c.mSplashes) << c.mName;
    EXPECT_TRUE(pads->mShowCursor) << c.mName;
  }
  mMain.mStatusFlag = 0;
  mMain.mSystemFlag = 0;
  mMain.setPause(false);
  sPlayer::get()->removePlayer(p);
}

TEST_F(PlayerWorld, LockedSettersIgnoreNullAndBadContactIndex) {
  uPlayer* p = make(0);
  uPlayer* q = make(1);
  int shape = 0;
  // Index 4 is just past the four contact entries and must be ignored; index 3 is the last valid
  // one.
  mPlayers->setContactShape(p, 4, &shape);
  mPlayers->setContactShape(p, 3, &shape);
  mPlayers->setContactPlayer(p, 3, q);
  mPlayers->addContactCount(p, 1);
  mPlayers->setLifeLocked(nullptr, 5);
  // In 16 bits 40000 would read as -25536, so the sum has to be limited before it is stored as
  // life.
  mPlayers->addLifeLocked(p, 40000);  // saturates, never wraps negative, stops at the maximum
  EXPECT_EQ(p->mpContactShape[3], &shape);
  EXPECT_EQ(p->mpContactPlayer[3].get(), q);
  EXPECT_EQ(p->mContactNum, 1);
  EXPECT_EQ(p->mLifeMax, 1000);
  EXPECT_EQ(p->mLife, 1000);
  p->mLife = 1;
  p->mDownTimer = 5.0f;  // down with time left: not yet out of play
  mPlayers->raiseDownedLife();
  // At 2 the player no longer meets the condition of both lives at 1 that moveFrame looks for.
  EXPECT_EQ(p->mLife, 2);
}

TEST_F(PlayerWorld, SaveCapturesTheSlotsUnitAndItsTally) {
  uPlayer* p = make(1, cGameSys::kControlComputer);
  p->mLife = 321;
  p->mGold = 4567;
  p->mPos = ZeVector3{1, 2, 3};
  sItem items;  // makes the entry's unit
  const u8 level[cItem::kLevelNum] = {};
  ASSERT_NE(p->mItemManager.requestItemSet(0x0201, 12, 4, level, *p), nullptr);
  mPlayers->addTreasure(1, 0x0404);
  mPlayers->addTreasure(1, 0x0404);
  cPlayerInfo::Capture capture;
  // Slot 0 is empty, so the capture reports false and the caller has nothing to save.
  EXPECT_FALSE(sPlayer::captureSlot(0, &capture));
  ASSERT_TRUE(sPlayer::captureSlot(1, &capture));
  EXPECT_EQ(capture.mClassId, kClassA);
  EXPECT_EQ(capture.mLife, 321);
  // Gold goes into state word 0, the same word createPlayerFromInfo reads it from, so a saved
  // player gets it back on loading.
  EXPECT_EQ(capture.mStateWord[0], 4567);
  EXPECT_EQ(capture.mPos[2], 3.0f);
  // Captured items are indexed by item slot: the item set into slot 4 lands in entry 4, and an
  // empty slot such as 3 has id 0.
  EXPECT_EQ(capture.mItem[4].mId, 0x0201u);
  EXPECT_EQ(capture.mItem[4].mCount, 12);
  EXPECT_EQ(capture.mItem[3].mId, 0u);
  // The two pieces were merged into one entry with count 2, which is packed as 0x00020404.
  EXPECT_EQ(capture.mList[0], s32(0x0404 | 2 << 16));
  // The session settings ask the manager which slots a computer plays.
  EXPECT_TRUE(sPlayer::isComputerSlot(1));
  EXPECT_FALSE(sPlayer::isComputerSlot(0));
  EXPECT_FALSE(sPlayer::isComputerSlot(9));
}

TEST_F(PlayerWorld, SyncedPlayerTakesTheSessionsControlKind) {
  uPlayer* p = make(0);
  mGameSys.setControlKind(0, cGameSys::kControlNetwork);
  mGameSys.setUserIndex(0, 0x103);
  // This lookup also refreshes the unit: it copies the session's control kind and the low byte of
  // the user index, here 0x03 from 0x103. It therefore writes to the player, unlike a plain read
  // of the slot.
  EXPECT_EQ(mPlayers->getPlayerSynced(0), p);
  EXPECT_EQ(p->mControlKind, cGameSys::kControlNetwork);
  EXPECT_EQ(p->mUserNo, 0x03);
  EXPECT_EQ(mPlayers->getPlayerSynced(5), nullptr);
}

TEST_F(PlayerWorld, StartPositionPutsTheSecondSideAtThePartnerOffset) {
  cStartPosTable table;  // no stage resources: every stage answers the default record
  mInfo->getLiveGameInfo().mProgress.mStage = 105;
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1, cGameSys::kControlComputer);
  p0->mPos = ZeVector3{5, 5, 5};
  mPlayers->placeAtStart(0);
  mPlayers->placeAtStart(1);
  EXPECT_EQ(p0->mPos.x, 0.0f);
  EXPECT_EQ(p0->mPos.y, 0.0f);
  // The default record lies at the origin, so slot 1 shows the bare partner offset: 100 on x and
  // on z, nothing on y.
  EXPECT_EQ(p1->mPos.x, 100.0f);
  EXPECT_EQ(p1->mPos.z, 100.0f);
  EXPECT_EQ(p0->mRestartCount, 1u);
  // The translation row of the world matrix is updated along with the position, so code that reads
  // the matrix before the next update doesn't see the old place.
  EXPECT_EQ(p0->mWorldMat[3].x, 0.0f);
  // A warp: the stage push-out sweeps on from the start, not from (5, 5, 5).
  EXPECT_EQ(p0->mScrAdj.mOld, ZeVector3(0, 0, 0));
  EXPECT_EQ(p1->mScrAdj.mOld, ZeVector3(100, 0, 100));
  EXPECT_EQ(p0->mHistory[0].mPos, ZeVector3(0, 0, 0));
  // Outside the campaign the second side is off.
  mGameSys.mPlayMode = cGameSys::kModeSkirm;
  mPlayers->placeAtStart(1);
  EXPECT_EQ(p1->mPos.x, 0.0f);
  mPlayers->placeAtStart(3);  // empty slot: nothing
}

// Outside the campaign each slot starts at the record its start-order word
// names; in score attack the side word holds the chosen character (0-9),
// which must not pick the record.
TEST_F(PlayerWorld, OutsideTheCampaignTheStartOrderPicksTheStartRecord) {
  namespace fs = std::filesystem;
  gametest::ModelRoot root;  // the players' textures fail softly there
  const fs::path soft = fs::path(root.string()) / "nativePC/stage/s400/soft";
  fs::create_directories(fs::path(root.string()) / "resource");
  fs::create_directories(soft);
  {
    // The writer objects live in a scope of their own, so the file is finished before the resource
    // manager and the table look for it.
    rStartPos positions;
    ASSERT_TRUE(positions.resizeInfo(3));
    // The three records start at x = 100, 200 and 300, so the x of a placed player tells which
    // record was used.
    for (u32 i = 0; i < 3; ++i) positions.getInfoAt(i)->mPos.x = f32(100 * (i + 1));
    ZeFile out;
    ASSERT_TRUE(out.open((soft / "s400.stp").string().c_str(), ZeFile::kModeWrite));
    ZeFileStream stream(&out);
    ASSERT_TRUE(positions.save(&stream));
  }
  auto resources = std::make_unique<sResource>(sResource::kRingSize, 1);
  resources->setRootDirectory(root.string().c_str());
  cStartPosTable table;
  table.buildFromNames({"aS400"});
  // A count of 3 shows that the file was really loaded; the default record would leave the later
  // checks comparing against the wrong positions.
  ASSERT_EQ(table.getCount(4, 0), 3u);
  mInfo->getLiveGameInfo().mProgress.mStage = 400;
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1, cGameSys::kControlComputer);
  mGameSys.mPlayMode = cGameSys::kModeSkirm;
  // The side values would give themselves away: 5 is past the three records, and 1 would send slot
  // 1 to x = 200. The start order gives slot 0 record 1 at 200 and slot 1 record 0 at 100.
  mGameSys.mSide[0] = 5, mGameSys.mSide[1] = 1;  // the characters chosen
  mGameSys.mStartOrder[0] = 1, mGameSys.mStartOrder[1] = 0;
  mPlayers->placeAtStart(0);
  mPlayers->placeAtStart(1);
  EXPECT_EQ(p0->mPos.x, 200.0f);
  EXPECT_EQ(p1->mPos.x, 100.0f);
  // The campaign starts at the game record's entry, both on one record.
  mGameSys.mPlayMode = cGameSys::kModeStory;
  // Entry 2 is the third record, at x = 300. In the campaign the start order set above, which
  // names record 1 for slot 0, no longer counts.
  mInfo->getLiveGameInfo().mProgress.mStageEntry = 2;
  mPlayers->placeAtStart(0);
  EXPECT_EQ(p0->mPos.x, 300.0f);
  table.clear();
}

TEST_F(PlayerWorld, ActionsAndMinesAreResetForEveryPlayer) {
  uPlayer* p = make(0);
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  p->mActionNo = 57;
  sItem items;  // makes the weapon's unit
  const u8 level[cItem::kLevelNum] = {};
  cItem* held = p->mItemManager.requestItemSet(0x0130, 1, cItemManager::kSlotSpecial, level, *p);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->mpUnit.get(), nullptr);
  held->EquipType = 1;
  mPlayers->resetAllActions();
  EXPECT_EQ(p->mActionNo, 0);
  EXPECT_FALSE(held->Alive);  // the slot-10 weapon was let go first
  mPlayers->mMineCount = 2;
  // The restart puts the spacing back to 0.1, so a value changed while the game runs is lost at
  // the next restart. It also clears the mine count and places a restart on each player.
  mPlayers->MINE_TIMER_SE = 0.5f;
  mPlayers->restartPlayers();
  EXPECT_EQ(p->mRestartCount, 1u);
  EXPECT_EQ(mPlayers->mMineCount, 0);
  EXPECT_EQ(mPlayers->MINE_TIMER_SE, 0.1f);
}

TEST_F(PlayerWorld, LockedSettersHoldUnderJobThreads) {
  uPlayer* p = make(0);
  make(1);
  // Life starts at 0 with the highest 16-bit maximum because the 2000 adds would otherwise be cut
  // off at the usual maximum of 1000, hiding lost updates.
  p->mLife = 0;
  p->mLifeMax = 32767;  // room for every add
  // The switch is set before the first thread starts and reset after the last has joined, so it
  // never changes while a setter is running.
  mPlayers->setMultiThreaded(true);
  constexpr s32 kThreads = 4, kAdds = 500;
  std::vector<std::thread> threads;
  for (s32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (s32 i = 0; i < kAdds; ++i) {
        mPlayers->addLifeLocked(p, 1);
        mPlayers->addGoldAll(1);
        mPlayers->addContactCount(p, 1);
        mPlayers->pushEventPos(ZeVector3{0, 0, 0});
      }
    });
  for (std::thread& t : threads) t.join();
  mPlayers->setMultiThreaded(false);
  // Four threads with 500 adds each must give exactly 2000; two overlapping adds that lose an
  // update would leave less.
  EXPECT_EQ(p->mLife, kThreads * kAdds);
  EXPECT_EQ(p->mGold, u32(kThreads * kAdds));
  EXPECT_EQ(mPlayers->getPlayer(1)->mGold, u32(kThreads * kAdds));
  EXPECT_EQ(p->mContactNum, kThreads * kAdds);
  mPlayers->moveFrame(0.0f);
  // 2000 positions were pushed into a list with a fixed size. It must be exactly full, with the
  // rest dropped, however the threads interleave.
  EXPECT_EQ(mPlayers->getEventPosNum(), sPlayer::kEventPosNum);
}

TEST_F(PlayerWorld, MineSoundSpacingIsAPropertyOnItsOwnPage) {
  ZePropertyList list;
  mPlayers->registerProperties(&list);
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kPageBegin);
  EXPECT_STREQ(list.getAt(0)->mpName, "MineEffSe");
  EXPECT_STREQ(list.getAt(1)->mpName, "MINE_TIMER_SE");
  EXPECT_EQ(list.getAt(1)->mType, ZeProperty::kF32);
  // The property points at the manager's own field, so an edit through the list takes effect
  // directly and the manager must outlive the list's use of it.
  EXPECT_EQ(list.getAt(1)->mpValue, &mPlayers->MINE_TIMER_SE);
  EXPECT_EQ(list.getAt(2)->mType, ZeProperty::kPageEnd);
}

}  // namespace
