// Item pick-up prompts, reservations and notices: the nearest item per slot,
// zones that accept only some players, change marks only for changed
// descriptors, the first reservation winning, and notices of 3 seconds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "tests/game/flow/manager/sItemTestSupport.h"

namespace itemtest_prompt {

// A player who cannot take anything.
class tuItemFullPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuItemFullPlayer)
public:
  s32 canTakeItem(u32, s32, s32) override { return 0; }
};

struct ItemPrompt : itemtest::ItemWorld {
  void SetUp() override {
    ItemWorld::SetUp();
    items().reset();  // builds the prompt requests
    items().mbActive = 1;
  }
  sActionButton& buttons() { return *sActionButton::get(); }
};

}  // namespace itemtest_prompt

ZE_DTI_DEFINE(itemtest_prompt::tuItemFullPlayer, uPlayer, 0, 0)

using itemtest_prompt::ItemPrompt;

TEST_F(ItemPrompt, ResetRegistersEightRequestsWithTheDefaults) {
  for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
    for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
      cActionButton* request = items().getPromptRequest(kind, slot);
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->mEnable, 1);  // on offer; shown only when its test answers
      request->update();
      EXPECT_EQ(request->mActive, 0);  // no item near, so nobody may take one
      EXPECT_EQ(request->mKindNo, kind == 0 ? 29 : 30);
      EXPECT_EQ(request->mMessage, kind == 0 ? 1 : 0x71);
      EXPECT_EQ(request->mCheckCode, kind == 0 ? 0x101 : 0x104);
      EXPECT_EQ(request->mPlayer, slot);
    }
  EXPECT_EQ(items().getPickUpPromptText(0), 1);
  EXPECT_EQ(items().getPickUpPromptText(4), 256);
  EXPECT_EQ(items().getPickUpPromptText(-1), 256);
  EXPECT_EQ(items().findPromptItem(7), nullptr);
}

TEST_F(ItemPrompt, ResetKillsTheLiveItemsBeforeDroppingTheLists) {
  uItem* item = makeLiveItem(0x20a);
  items().reset();
  EXPECT_EQ(item->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(items().getWorkNum(), 0);
}

TEST_F(ItemPrompt, EachSlotNamesTheNearestItemItsZoneAccepts) {
  addPlayer(0, 100, 100, ZeVector3{0, 0, 0});
  addPlayer(1, 100, 100, ZeVector3{0, 0, 0});
  uItem* near = makeLiveItem(0x20a, ZeVector3{10, 25, 0});
  uItem* far = makeLiveItem(0x20b, ZeVector3{40, 25, 0});
  uItem* onlyOne = makeLiveItem(0x20c, ZeVector3{1, 25, 0});
  makeZone(near, 0x3);
  makeZone(far, 0x3);
  makeZone(onlyOne, 0x2);  // accepts player 1 only
  items().move();
  EXPECT_EQ(items().findPromptItem(0), near);
  EXPECT_EQ(items().findPromptItem(1), onlyOne);
  EXPECT_EQ(items().getPromptDesc(0, 0).mFirst, s32(near->mItemSerial));
  EXPECT_EQ(items().getPromptDesc(0, 0).mTestArgument, s32(near->mItemSerial));
  EXPECT_EQ(items().getPromptRequest(0, 0)->mFirst, s32(near->mItemSerial));
  EXPECT_EQ(items().getPromptDesc(1, 1).mMessage, 113);
  EXPECT_EQ(items().getPromptDesc(0, 2).mFirst, 0);  // no player, no item
}

// Once no item's zone holds the player, his pick-up request names no item:
// its test refuses it and the last item's pick-up is offered no more.
TEST_F(ItemPrompt, APlayerWhoLeavesTheLastItemsZoneIsOfferedItsPickUpNoMore) {
  addPlayer(0);
  uItem* item = makeLiveItem(0x20a, ZeVector3{0, 25, 0});
  cAreaHit* zone = makeZone(item, 0x1);
  items().move();
  cActionButton* request = items().getPromptRequest(0, 0);
  ASSERT_NE(request, nullptr);
  ASSERT_EQ(request->mFirst, s32(item->mItemSerial));
  ASSERT_NE(request->mpTest, nullptr);
  EXPECT_EQ(request->mpTest(nullptr, 0, request->mTestArgument), 1);
  zone->mResult = 0;  // he walked away
  items().move();
  EXPECT_EQ(items().findPromptItem(0), nullptr);
  EXPECT_EQ(request->mFirst, 0) << "the request still names the item left behind";
  EXPECT_EQ(request->mpTest(nullptr, 0, request->mTestArgument), 0) << "its pick-up is still offered";
}

TEST_F(ItemPrompt, UnchangedDescriptorMarksNothingChanged) {
  addPlayer(0);
  uItem* item = makeLiveItem(0x20a, ZeVector3{0, 25, 0});
  makeZone(item, 0x1);
  buttons().mbListChanged = false;
  items().move();
  EXPECT_TRUE(buttons().mbListChanged);
  buttons().mbListChanged = false;
  items().move();
  EXPECT_FALSE(buttons().mbListChanged);
  // A different item makes the descriptor change again.
  uItem* nearer = makeLiveItem(0x20b, ZeVector3{0, 26, 0});
  makeZone(nearer, 0x1);
  nearer->mDropItem.mpAreaHit->mOffset = ZeVector3{0, 25, 0};
  item->mDropItem.mpAreaHit->mOffset = ZeVector3{0, 100, 0};
  items().move();
  EXPECT_TRUE(buttons().mbListChanged);
  EXPECT_EQ(items().findPromptItem(0), nearer);
}

TEST_F(ItemPrompt, APlayerWhoCannotTakeGetsTheRefusalPrompt) {
  auto* player = new itemtest_prompt::tuItemFullPlayer;
  ASSERT_TRUE(sUnit::get()->addUnit(0, player));
  player->setState(cUnit::kStateActive);
  itemtest::gPlayers[0] = player;
  uItem* item = makeLiveItem(0x20a, ZeVector3{0, 25, 0});
  makeZone(item, 0x1);
  items().move();
  const cActionButton::Desc& desc = items().getPromptDesc(0, 0);
  EXPECT_EQ(desc.mKindNo, 65);
  EXPECT_EQ(desc.mMessage, 59);
  EXPECT_EQ(desc.mMode, 0);
  EXPECT_EQ(desc.mCheckCode, 0x100);
  EXPECT_EQ(desc.mpCallback, nullptr);
}

TEST_F(ItemPrompt, FirstReservationWinsAndSlotsAreChecked) {
  uItem* item = makeLiveItem(0x20a);
  makeZone(item, 0x3);
  const u32 serial = item->mItemSerial;
  EXPECT_TRUE(items().reserveForPlayer(serial, 1));
  EXPECT_FALSE(items().reserveForPlayer(serial, 0));
  EXPECT_EQ(items().getReservation(serial), 0x2);
  EXPECT_FALSE(items().reserveForPlayer(serial, 4));
  EXPECT_FALSE(items().reserveForPlayer(serial, -1));
  EXPECT_FALSE(items().reserveForPlayer(0, 0));

  uPlayer* other = addPlayer(0);
  other->mTargetItemSerial = serial;
  items().clearPickUpReservation(other);  // not its reservation
  EXPECT_EQ(items().getReservation(serial), 0x2);
  uPlayer* holder = addPlayer(1);
  holder->mTargetItemSerial = serial;
  holder->mHandOver = 1;
  item->mDropItem.mpAreaHit->mbEnable = false;
  items().clearPickUpReservation(holder);
  EXPECT_EQ(items().getReservation(serial), 0);
  EXPECT_TRUE(item->mDropItem.mpAreaHit->mbEnable);
  // An inactive zone takes no reservation.
  item->mDropItem.mpAreaHit->mbEnable = false;
  EXPECT_FALSE(items().reserveForPlayer(serial, 0));
}

TEST_F(ItemPrompt, PickUpCallbackSetsTheTargetAndRequestsAction87) {
  uPlayer* player = addPlayer(0);
  // The player's own table: a request for an entry without an action is refused.
  player->buildActionTable(player->getActionTable(), player->getActionCount());
  uItem* item = makeLiveItem(0x20a, ZeVector3{0, 25, 0});
  makeZone(item, 0x1);
  items().move();
  cActionButton* request = items().getPromptRequest(0, 0);
  ASSERT_NE(request->mpCallback, nullptr);
  ASSERT_NE(request->mpTest, nullptr);
  EXPECT_EQ(request->mpTest(nullptr, 0, request->mTestArgument), 1);
  // Only a shown prompt can be pressed: the manager's requests are on offer
  // from the start, so the first update shows it.
  request->update();
  ASSERT_TRUE(request->mActive);
  request->execute(0);
  EXPECT_EQ(player->mTargetItemSerial, item->mItemSerial);
  EXPECT_EQ(player->mActionNo, 87);
  // While its pick-up runs, or a weapon change, the prompt is not its: a
  // computer player asked again the next frame does not press a second time.
  const struct {
    const char* name;
    u8 itemUse;
    s32 action;
    s32 answer;
  } cases[] = {{"the pick-up runs", uPlayer::kItemUsePickUp, 87, 0},
               {"a weapon change", 0, 32, 0},
               {"done", 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player->mItemUse = c.itemUse;
    player->mActionNo = c.action;
    EXPECT_EQ(request->mpTest(nullptr, 0, request->mTestArgument), c.answer);
  }
}

TEST_F(ItemPrompt, NoticeLastsThreeSecondsAndASecondOneIsIgnored) {
  uPlayer* player = addPlayer(2);
  setFrameSec(0.5f);
  items().setNotice(player, 0, nullptr, 0x201, 7);
  items().setNotice(player, 0, nullptr, 0x202, 8);  // ignored while active
  EXPECT_EQ(items().getNotice(2).mItemId, 0x201u);
  for (int frame = 0; frame < 5; ++frame) {
    items().move();
    EXPECT_TRUE(items().getNotice(2).mbActive) << frame;
  }
  items().move();  // 3.0 s
  EXPECT_FALSE(items().getNotice(2).mbActive);
  EXPECT_EQ(items().getNotice(2).mRecentNum, 1u);
  EXPECT_EQ(items().getNotice(2).mRecent[0].mItemId, 0x201u);
  EXPECT_EQ(items().getNotice(2).mRecent[0].mValue, 6.0f);

  items().setNotice(player, 0, nullptr, 0x202, 0);
  items().move();
  EXPECT_EQ(items().getNotice(2).mRecent[0].mItemId, 0x202u);  // newest first
  EXPECT_EQ(items().getNotice(2).mRecent[1].mItemId, 0x201u);
}

TEST_F(ItemPrompt, NoticeOfTheMineEndsAtOnce) {
  uPlayer* player = addPlayer(0);
  items().setNotice(player, 0, nullptr, 0x130, 0);
  items().move();
  EXPECT_FALSE(items().getNotice(0).mbActive);
  EXPECT_EQ(items().getNotice(0).mRecentNum, 0u);
}

// The co-op trace tells, per slot, whether the pick-up prompt is on this
// machine's screen (a shown button unit holding the slot's pick-up request):
// an offered prompt that no unit shows, or a shown hand-over prompt, is 0.
TEST_F(ItemPrompt, TheCoopTraceTellsEachSlotsPickUpPromptOnScreen) {
  char line[sNoxNetwork::kTraceLineMax];
  const auto takes = [&] {
    sNoxNetwork::get()->formatTraceLine(line, sizeof line);
    const char* at = std::strstr(line, " | takes ");
    return at ? std::string(at, std::strcspn(at + 3, "|") + 3) : std::string(line);
  };
  EXPECT_EQ(takes(), " | takes 0000 ");
  sActionButton::ButtonUnit& unit = buttons().mMgr[1].mUnit[1];
  unit.mpRequest = items().getPromptRequest(0, 1);
  EXPECT_EQ(takes(), " | takes 0000 ") << "held but not shown";
  unit.mbShown = true;
  EXPECT_EQ(takes(), " | takes 0100 ");
  unit.mpRequest = items().getPromptRequest(1, 1);
  EXPECT_EQ(takes(), " | takes 0000 ") << "the hand-over prompt";
  unit.mpRequest = nullptr;
  unit.mbShown = false;
}
