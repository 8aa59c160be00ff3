// The player channel's short messages against bytes written by hand: the
// weapon action (25) and the action-state mark (27), sent only for a player
// this machine drives and taken only from its driver; an object's use (26),
// asked of the member that drives the player; an enemy's event on a player
// (10), from the enemy's owner.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/enemy/cBossPlayerEvents.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

// An object that notes the host-side requests it takes.
class uOmPlayerUseTest : public uObjModel {
  ZE_DTI_DECLARE(uOmPlayerUseTest)
public:
  uOmPlayerUseTest() = default;
  void onRequest(s32 a, s32 b, s32 c) override { mRequests.push_back({a, b, c}); }
  std::vector<std::vector<s32>> mRequests;
};
ZE_DTI_DEFINE(uOmPlayerUseTest, uObjModel, 0, 0x06FE0180u)

// An enemy whose events take the players.
class uEnemyPlayerEventTest : public uEnemy {
  ZE_DTI_DECLARE(uEnemyPlayerEventTest)
public:
  uEnemyPlayerEventTest() = default;
};
ZE_DTI_DEFINE(uEnemyPlayerEventTest, uEnemy, 0, 0x0300FC80u)

namespace {

using N = sNoxNetwork;
using cooptest::Bytes;

class PlayerActions : public cooptest::CoopModelWorld {
protected:
  static Bytes player(u8 member, u8 type, u32 target, Bytes payload = {}) {
    return cooptest::message(member, cNetRecord::kChannelPlayer, type, target, std::move(payload));
  }
  // Co-op of two with this machine `own`: its player drives itself, the
  // other's is network-controlled here.
  void players(u8 own) {
    openCoop(own);
    game().mOnlineSession = 1;
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = sPlayer::get()->getPlayer(slot);
      if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
      ASSERT_NE(p, nullptr);
      p->mLifeMax = p->mLife = 100;
      const bool mine = (slot == 0) == (own == kHost);
      p->mControlKind = mine ? uPlayer::kControlPad : uPlayer::kControlNetwork;
    }
  }
  static uPlayer* at(s32 slot) { return sPlayer::get()->getPlayer(slot); }
  // A use-test object with a work id, in action 0 (null when not made).
  static uOmPlayerUseTest* useObject() {
    sObjModel& objects = *sObjModel::get();
    auto* object = static_cast<uOmPlayerUseTest*>(objects.create(&uOmPlayerUseTest::DTI, 12, true, 1));
    objects.update();
    return object && object->mWorkId != 0 ? object : nullptr;
  }
};

TEST_F(PlayerActions, GoAsTheirBytesForThePlayerThisMachineDrives) {
  players(kGuest);
  uOmPlayerUseTest* object = useObject();
  ASSERT_NE(object, nullptr);
  const u8 id = u8(object->mWorkId);
  ASSERT_TRUE(net().sendWeaponAction(at(1)));
  ASSERT_TRUE(net().sendPlayerType27(at(1)));
  ASSERT_TRUE(net().sendObjectUse(at(0), object, 3, 250)) << "asked of the host, which drives player 0";
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, N::kPlayerWeaponAction),
            (std::vector<Bytes>{{0x90, 0x12, 0x00, 25}}));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, N::kPlayerActionMark),
            (std::vector<Bytes>{{0x90, 0x12, 0x00, 27}}));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, N::kPlayerObjectUse),
            (std::vector<Bytes>{{0x90, 0x02, 0x00, 26, id, 0, 3, 250}}));
  // Never a weapon action for the host's player (network-controlled here),
  // nor an object use asked of this machine's own player (its request is
  // its own), nor with co-op off, nor for an object without a work id.
  nettest::sentLog().forget();
  EXPECT_FALSE(net().sendWeaponAction(at(0)));
  EXPECT_FALSE(net().sendObjectUse(at(1), object, 0, 0));
  object->mWorkId = 0;
  EXPECT_FALSE(net().sendObjectUse(at(0), object, 0, 0));
  object->mWorkId = id;
  game().mOnlineSession = 0;
  EXPECT_FALSE(net().sendPlayerType27(at(1)));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

TEST_F(PlayerActions, AreTakenOnlyFromTheMemberThatDrivesThePlayer) {
  players(kHost);
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerWeaponAction, 1)));
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerActionMark, 1)));
  EXPECT_EQ(at(1)->mNetWeaponActionNum, 1u);
  EXPECT_EQ(at(1)->mbNetActionMark, 1);

  // Refused, each changing nothing: the host's own player named by the
  // guest, a player past 3, a length off the table.
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerWeaponAction, 0)));
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerActionMark, 4)));
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerWeaponAction, 1, {0, 0, 0, 0})));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 3);
  EXPECT_EQ(at(0)->mNetWeaponActionNum, 0u);
  EXPECT_EQ(at(1)->mNetWeaponActionNum, 1u);
}

// An object use is asked of the member that drives the player: its player
// waits on the object and its one request reaches the host's side once.
TEST_F(PlayerActions, AnObjectUseIsAskedOfThePlayersDriverAndItsRequestRunsOnce) {
  players(kHost);
  uOmPlayerUseTest* object = useObject();
  ASSERT_NE(object, nullptr);
  const u8 id = u8(object->mWorkId);
  // The guest asks the host's player 0: the host's side runs here, once,
  // with the player's number first.
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerObjectUse, 0, {id, 0, 3, 4})));
  EXPECT_EQ(object->mRequests, (std::vector<std::vector<s32>>{{0, 3, 4}}));
  EXPECT_NE(at(0)->mEventAction.get() ? at(0)->mEventAction.get()->castTo<cOmEventPL_ActPre>() : nullptr, nullptr);

  // Refused or ignored, each changing nothing: the guest's own player (its
  // request is the guest's to make), an object id nobody holds, an object
  // already in an action, a player who is down.
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerObjectUse, 1, {id, 0, 3, 4})));
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerObjectUse, 0, {u8(id + 1), 0, 3, 4})));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 2);
  object->mActionNo = 2;
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerObjectUse, 0, {id, 0, 5, 6})));
  object->mActionNo = 0;
  at(0)->mLife = 0;
  ASSERT_TRUE(at(0)->isDownOrDead());
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerObjectUse, 0, {id, 0, 5, 6})));
  EXPECT_EQ(object->mRequests.size(), 1u);
}

TEST_F(PlayerActions, AnObjectUseAskedOfAGuestGoesToTheHostAsItsOneRequest) {
  players(kGuest);
  uOmPlayerUseTest* object = useObject();
  ASSERT_NE(object, nullptr);
  const u8 id = u8(object->mWorkId);
  ASSERT_TRUE(deliver(player(kHost, N::kPlayerObjectUse, 1, {id, 0, 3, 4})));
  EXPECT_TRUE(object->mRequests.empty()) << "the host's side does not run on a guest";
  const std::vector<Bytes> asked = sentRecords(cNetRecord::kChannelUnitId, cNetRecordObjModel::kTypeRequest);
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].size(), 12u);
  EXPECT_EQ(Bytes(asked[0].begin() + 6, asked[0].begin() + 9), (Bytes{1, 3, 4}));
  EXPECT_NE(at(1)->mEventAction.get() ? at(1)->mEventAction.get()->castTo<cOmEventPL_ActPre>() : nullptr, nullptr);
}

// The enemy's owner starts its event on a player; the others start the same
// event on their copies (a rescue also starts the other player's escape).
TEST_F(PlayerActions, AnEnemysEventComesFromItsOwnerAndStartsOnThePlayers) {
  players(kHost);
  sEnemy& enemies = *sEnemy::get();
  auto* enemy = static_cast<uEnemy*>(enemies.create(&uEnemyPlayerEventTest::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(enemy, nullptr);
  enemies.update();
  const u8 id = u8(enemy->mWorkId);
  ASSERT_NE(id, 0);
  // Owned here: this machine sends, for any player.
  ASSERT_TRUE(net().sendPlayerEnemyEvent(at(1), enemy, N::kEventRescue, 0));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, N::kPlayerEnemyEvent),
            (std::vector<Bytes>{{0x80, 0x12, 0x00, 10, 1, id, 0, 0}}));
  EXPECT_FALSE(net().sendPlayerEnemyEvent(at(1), enemy, 3, 0)) << "kind 3";

  // Handed to the guest, whose events it now starts.
  enemies.getEntryOf(enemy)->mOwner = kGuest;
  EXPECT_FALSE(net().sendPlayerEnemyEvent(at(1), enemy, N::kEventEntwine, 0));
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerEnemyEvent, 0, {N::kEventRescue, id, 1, 0})));
  EXPECT_NE(at(0)->mEventAction.get() ? at(0)->mEventAction.get()->castTo<cEm44PlEvent_Rescue>() : nullptr, nullptr);
  EXPECT_NE(at(1)->mEventAction.get() ? at(1)->mEventAction.get()->castTo<cEm44PlEvent_Escape>() : nullptr, nullptr);
  // Entwine and tornado start on the target player alone.
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerEnemyEvent, 1, {N::kEventEntwine, id, 0, 0})));
  EXPECT_NE(at(1)->mEventAction.get() ? at(1)->mEventAction.get()->castTo<cEm44PlEvent_Entwine>() : nullptr, nullptr);
  EXPECT_NE(at(0)->mEventAction.get() ? at(0)->mEventAction.get()->castTo<cEm44PlEvent_Rescue>() : nullptr, nullptr);
  ASSERT_TRUE(deliver(player(kGuest, N::kPlayerEnemyEvent, 0, {N::kEventTornado, id, 0, 0})));
  EXPECT_NE(at(0)->mEventAction.get() ? at(0)->mEventAction.get()->castTo<cEm8ePlEvent_Tornado>() : nullptr, nullptr);
  EXPECT_NE(at(1)->mEventAction.get() ? at(1)->mEventAction.get()->castTo<cEm44PlEvent_Entwine>() : nullptr, nullptr);

  // Refused: from a member that does not own the enemy, an id nobody holds,
  // kind 3, a rescue whose other player is the player itself.
  const u32 reports = cNetRecord::getReportCount();
  enemies.getEntryOf(enemy)->mOwner = kHost;
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerEnemyEvent, 1, {N::kEventTornado, id, 0, 0})));
  enemies.getEntryOf(enemy)->mOwner = kGuest;
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerEnemyEvent, 1, {N::kEventTornado, u8(id + 1), 0, 0})));
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerEnemyEvent, 1, {3, id, 0, 0})));
  EXPECT_FALSE(deliver(player(kGuest, N::kPlayerEnemyEvent, 1, {N::kEventRescue, id, 1, 0})));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 4);
  EXPECT_EQ(at(1)->mEventAction.get() ? at(1)->mEventAction.get()->castTo<cEm8ePlEvent_Tornado>() : nullptr, nullptr);
}

// Player 17: an inventory slot as its driver holds it, written by hand:
// header word (member in bits 4-6, the player channel 5 in bits 7-11, the
// player in 12-23, type 17 in 24-31), then inventory slot, equip state, id
// 0x0106, count 2, the nine upgrade bytes 1-9 and launcher state 0.
std::vector<u8> slotRecordBytes(u8 member, u32 playerNo, u8 inventorySlot, u8 state = 1) {
  const u32 header = u32(member) << 4 | 5u << 7 | (playerNo & 0xfff) << 12 | 17u << 24;
  return {u8(header), u8(header >> 8), u8(header >> 16), u8(header >> 24), inventorySlot, state, 0x06, 0x01, 2, 0,
          1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
}

TEST_F(PlayerActions, AnInventorySlotGoesAsItsBytesAndTheDriversCopyFollowsIt) {
  players(kHost);
  ASSERT_NE(sParameter::findItemInfo(0x106), nullptr) << "the hand bytes name a known item";
  cNetRecordPlayer17 record;
  record.mMember = kGuest, record.mSlot = 1, record.mInventorySlot = 11, record.mState = 1;
  record.mItemId = 0x106, record.mCount = 2;
  for (u8 i = 0; i < 9; ++i) record.mLevel[i] = u8(i + 1);
  u8 written[20] = {};
  ASSERT_EQ(record.write(written, sizeof written), 20u);
  EXPECT_EQ(Bytes(written, written + 20), slotRecordBytes(kGuest, 1, 11));
  u8 small[19];
  EXPECT_EQ(record.write(small, sizeof small), 0u);

  // The guest's player 1: a new entry of the id in slot 11, then its count.
  ASSERT_TRUE(deliver(slotRecordBytes(kGuest, 1, 11)));
  cItem* entry = at(1)->mItemManager.getSlot(11);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Id, 0x106u);
  EXPECT_EQ(entry->Num, 2);
  EXPECT_EQ(entry->mLevel[8], 9);
  EXPECT_EQ(entry->EquipType, 1u);
  Bytes three = slotRecordBytes(kGuest, 1, 11, 0);
  three[8] = 3;
  ASSERT_TRUE(deliver(three));
  EXPECT_EQ(at(1)->mItemManager.getSlot(11), entry) << "the same id keeps its entry";
  EXPECT_EQ(entry->Num, 3);
  EXPECT_EQ(entry->EquipType, 0u);
  // Another id: the old entry goes and one of the new id takes the slot.
  Bytes other = slotRecordBytes(kGuest, 1, 11, 2);
  other[6] = 0x03, other[8] = 5;
  ASSERT_TRUE(deliver(other));
  cItem* replaced = at(1)->mItemManager.getSlot(11);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->Id, 0x103u);
  EXPECT_EQ(replaced->Num, 5);
  EXPECT_EQ(replaced->EquipType, 2u);
  EXPECT_EQ(at(1)->mItemManager.countLive(), 1);
  Bytes empty = slotRecordBytes(kGuest, 1, 11);
  empty[6] = empty[7] = 0;
  ASSERT_TRUE(deliver(empty));
  cItem* cleared = at(1)->mItemManager.getSlot(11);
  EXPECT_TRUE(!cleared || !cleared->Alive || cleared->Id == 0);
  // No free entry for the new id: a failure with its diagnostic, not a
  // success that left the slot empty.
  for (s32 n = 0; n < cItemManager::kItemNum; ++n) {
    cItem* e = at(1)->mItemManager.getEntry(n);
    e->Alive = true, e->SlotNo = 200;
  }
  const u32 beforeFull = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(slotRecordBytes(kGuest, 1, 11)));
  EXPECT_EQ(cNetRecord::getReportCount(), beforeFull + 1);
  EXPECT_EQ(at(1)->mItemManager.getSlot(11), nullptr);
  for (s32 n = 0; n < cItemManager::kItemNum; ++n) at(1)->mItemManager.getEntry(n)->Alive = false;

  // Refused, each with one diagnostic and nothing changed.
  const auto patched = [](Bytes b, size_t at, u8 value) {
    b[at] = value;
    return b;
  };
  Bytes shortRecord = slotRecordBytes(kGuest, 1, 3);
  shortRecord.pop_back();
  const struct {
    const char* mName;
    Bytes mBytes;
  } cases[] = {
      {"short", shortRecord},
      {"player past the slots", slotRecordBytes(kGuest, 4, 3)},
      {"the host's own player", slotRecordBytes(kGuest, 0, 3)},
      {"a player nobody drives", slotRecordBytes(kGuest, 2, 3)},
      {"inventory slot 12", slotRecordBytes(kGuest, 1, 12)},
      {"equip state 5", slotRecordBytes(kGuest, 1, 3, 5)},
      {"an id without a row", patched(slotRecordBytes(kGuest, 1, 3), 7, 0x7E)},
      {"a negative id", patched(slotRecordBytes(kGuest, 1, 3), 7, 0x80)},
  };
  for (const auto& c : cases) {
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.mBytes)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
  }
  cItem* slot3 = at(1)->mItemManager.getSlot(3);
  EXPECT_TRUE(!slot3 || !slot3->Alive || slot3->Id == 0);
  // The flag bits 0-3 (the frequent-update mark) are the sender's.
  Bytes flagged = slotRecordBytes(kGuest, 1, 3);
  flagged[0] |= 0x1;
  EXPECT_TRUE(deliver(flagged));
}

}  // namespace
