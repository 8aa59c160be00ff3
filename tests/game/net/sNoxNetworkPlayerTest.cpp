// The player channel's short messages against bytes written by hand: the
// weapon action (25) and the action-state mark (27), sent only for a player
// this machine drives and taken only from its driver; an object's use (26),
// asked of the member that drives the player; an enemy's event on a player
// (10), from the enemy's owner.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/enemy/cBossPlayerEvents.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/cNetRecordPlayerItem.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxNetworkReceive.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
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

// Abstract classes with ids of their own (items 0xfe78 and 0xfe79): an item
// operation or a shell naming one makes nothing.
class tuNetAbstractItem : public uItem {
  ZE_DTI_DECLARE(tuNetAbstractItem)
};
ZE_DTI_DEFINE_NOINSTANCE(tuNetAbstractItem, uItem, ZeDTI::kAbstract, 0x07FE7800u)
class tuNetAbstractShell : public uWpShell {
  ZE_DTI_DECLARE(tuNetAbstractShell)
};
ZE_DTI_DEFINE_NOINSTANCE(tuNetAbstractShell, uWpShell, ZeDTI::kAbstract, 0x07FE7900u)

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

f32 floatOf(const Bytes& bytes, size_t at) {
  f32 v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

Bytes patchedPhase(Bytes bytes, u8 phase) {
  bytes[5] = phase;
  return bytes;
}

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
  // The entry is the player's own: its unit is held on the player, never the
  // player itself.
  ASSERT_NE(entry->mpUnit.get(), nullptr);
  EXPECT_NE(entry->mpUnit.get(), static_cast<uNoxModel*>(at(1)));
  EXPECT_EQ(entry->mpUnit.get()->getParent(), static_cast<uCoord*>(at(1)));
  EXPECT_TRUE(entry->mpUnit.get()->isKindOf(&uWeapon::DTI)) << "0x106 is a weapon";
  at(1)->setDrawEnable(true);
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


// The launcher's slot carries the round it is loaded with: its weapon id
// less 256 in the last byte, loaded again on the copy. A state that names
// no launcher round is refused.
TEST_F(PlayerActions, ALaunchersSlotCarriesItsLoadedRound) {
  players(kHost);
  Bytes launcher = slotRecordBytes(kGuest, 1, 4);
  launcher[6] = 0x0C;                       // item 268
  launcher[19] = 321 - 256;                 // the second round kind
  ASSERT_TRUE(deliver(launcher));
  cItem* entry = at(1)->mItemManager.getSlot(4);
  ASSERT_NE(entry, nullptr);
  const uWpLauncher* unit = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
  ASSERT_NE(unit, nullptr) << "268 is a launcher";
  EXPECT_EQ(unit->mShellId, 321u);
  for (const u32 shell : {320u, 322u, 333u, 335u})
    EXPECT_EQ(cNetRecordPlayer17::launcherState(shell), u8(shell - 256)) << shell;
  EXPECT_EQ(cNetRecordPlayer17::launcherState(0), 0) << "no round: no state";
  const u32 before = cNetRecord::getReportCount();
  launcher[19] = 5;
  EXPECT_FALSE(deliver(launcher));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 1);
  EXPECT_EQ(unit->mShellId, 321u);

  // The driver's own launcher, loaded with round 334, tells it in its slot.
  const u8 levels[cItem::kLevelNum] = {};
  cItem* own = at(0)->mItemManager.requestItemSet(cItemManager::kLauncherId, 1, 5, levels, *at(0));
  ASSERT_NE(own, nullptr);
  uWpLauncher* ownUnit = own->mpUnit.get() ? own->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
  ASSERT_NE(ownUnit, nullptr);
  ownUnit->mShellId = 334;
  ASSERT_TRUE(net().sendPlayerType17(at(0), 5));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, cNetRecordPlayer17::kType);
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(sent.back().size(), 20u);
  EXPECT_EQ(sent.back()[19], 334 - 256);
}


// ---- Item operations, shells and charges (11-14, 20) and the partner
// action's handshake (21).

// A unit of the item table under a chosen work id, for the operations to
// name (null when not made).
uItem* playerItemUnit(u32 id, u16 workId) {
  sItem& items = *sItem::get();
  uItem* item = items.createById(uItem::kKindItem, id, 0, 0);
  if (!item || items.entryWorkId(item, workId, 0) != workId) return nullptr;
  item->buildActionTable(item->getActionTable(), item->getActionCount());
  items.update();
  return item;
}

// Type 11 from the guest's player 1: work id 0x123, the host (0) the new
// owner, flag b, item 0x105, no entry count, item count 3, flag number 7,
// position (100, 0, -40), angles zero.
const Bytes kHeldBytes = {0x90, 0x12, 0x00, 11,   0x23, 0x01, 0x00, 0x02, 0x05, 0x01, 0x00, 0x00,
                          0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x20, 0xc2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00};

TEST_F(PlayerActions, AnItemOperationGoesAsItsBytesAndTheEntryChangesOwner) {
  players(kGuest);
  uItem* item = playerItemUnit(0x105, 0x123);
  ASSERT_NE(item, nullptr);
  item->mDropItem.mItemSetInfo.ItemNum = 3;
  item->mDropItem.mItemSetInfo.ItemFlagNo = 7;
  item->mPos = ZeVector3(100, 0, -40);
  item->setAngle(ZeVector3(0, 0, 0));
  item->mbPickUpOnLanding = true;
  item->mbThrown = false;
  sWork::WorkIdEntry* entry = sItem::get()->getEntryInfo(0x123);
  entry->mOwner = kGuest;
  ASSERT_TRUE(net().sendItemOperation(at(1), item, cNetRecordPlayerItemOp::kTypeHeld, false));
  // The angles go as the unit's rotation gives them back (a zero may come
  // back as -0): compared as values.
  const auto sameBytes = [](const Bytes& sent, const Bytes& expected) {
    if (sent.size() != expected.size()) return false;
    for (size_t i = 0; i < sent.size(); ++i) {
      if (i < 28 || i >= 40) {
        if (sent[i] != expected[i]) return false;
      } else if (i % 4 == 0) {
        f32 x, y;
        std::memcpy(&x, &sent[i], 4), std::memcpy(&y, &expected[i], 4);
        if (x != y) return false;
      }
    }
    return true;
  };
  const std::vector<Bytes> held = sentRecords(cNetRecord::kChannelPlayer, 11);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(sameBytes(held[0], kHeldBytes));
  EXPECT_EQ(entry->mOwner, kHost) << "a held item belongs to the host";

  // Thrown and dropped: the throw data follows; the thrower keeps it.
  item->mThrow.mMoveSpd = ZeVector3(0, 200, 1000);
  item->mThrow.mRollSpd = ZeVector3(6.28f, 0, 0);
  item->mThrow.mDecay = 0.2f;
  item->mThrow.RotAxisNo = 1;
  ASSERT_TRUE(net().sendItemOperation(at(1), item, cNetRecordPlayerItemOp::kTypeThrown, false, true));
  const std::vector<Bytes> thrown = sentRecords(cNetRecord::kChannelPlayer, 12);
  ASSERT_EQ(thrown.size(), 1u);
  Bytes expected = kHeldBytes;
  expected[3] = 12, expected[6] = kGuest, expected[7] = 0x0a;
  const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0x7a, 0x44,  // velocity
                      0xc3, 0xf5, 0xc8, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // spin
                      0xcd, 0xcc, 0x4c, 0x3e, 0x01, 0x00, 0x00, 0x00};                         // decay, axis
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_TRUE(sameBytes(thrown[0], expected));
  EXPECT_EQ(entry->mOwner, kGuest);
  // Never for the host's player (driven there), nor with co-op off.
  EXPECT_FALSE(net().sendItemOperation(at(0), item, cNetRecordPlayerItemOp::kTypeReset, false));
  game().mOnlineSession = 0;
  EXPECT_FALSE(net().sendItemOperation(at(1), item, cNetRecordPlayerItemOp::kTypeReset, false));
}

TEST_F(PlayerActions, AReceivedItemOperationMovesTheCopyAndItsOwner) {
  players(kHost);
  uItem* item = playerItemUnit(0x105, 0x123);
  ASSERT_NE(item, nullptr);
  sWork::WorkIdEntry* entry = sItem::get()->getEntryInfo(0x123);
  entry->mOwner = kGuest, entry->mReserve = 2;
  ASSERT_TRUE(deliver(kHeldBytes));
  EXPECT_EQ(item->mActionNo, uItem::kActPut);
  EXPECT_FLOAT_EQ(item->mPos.x, 100.0f);
  EXPECT_FLOAT_EQ(item->mPos.z, -40.0f);
  EXPECT_EQ(entry->mOwner, kHost);
  EXPECT_EQ(entry->mReserve, 0) << "a held item is nobody's claim";
  // Reset (13), made anew here from the guest's stack of 2: a new unit of
  // the id under work id 0x124, the guest's, and the entry keeps 2.
  cItem* equipped = playerrig::equipItem(at(1), 0x105, 5);
  ASSERT_NE(equipped, nullptr);
  Bytes reset = kHeldBytes;
  reset[3] = 13, reset[4] = 0x24, reset[6] = kGuest, reset[7] = 0x04, reset[10] = 2;
  ASSERT_TRUE(deliver(reset));
  sWork::WorkIdEntry* made = sItem::get()->getEntryInfo(0x124);
  uItem* copy = made->mpUnit.get() ? made->mpUnit.get()->castTo<uItem>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(uItem::getItemId(copy), 0x105u);
  EXPECT_EQ(copy->mActionNo, uItem::kActDrop);
  EXPECT_EQ(made->mOwner, kGuest);
  EXPECT_EQ(equipped->Num, 2);

  // Refused, each with one diagnostic and nothing changed.
  const auto patched = [](Bytes b, std::initializer_list<std::pair<size_t, u8>> at) {
    for (const auto& [i, v] : at) b[i] = v;
    return b;
  };
  Bytes shortBytes = kHeldBytes;
  shortBytes.pop_back();
  const struct {
    const char* mName;
    Bytes mBytes;
  } cases[] = {
      {"short", shortBytes},
      {"the host's own player", patched(kHeldBytes, {{1, 0x02}})},
      {"held for the guest, not the host", patched(kHeldBytes, {{6, kGuest}})},
      {"thrown for the host", patched(kHeldBytes, {{3, 12}})},
      {"an unknown flag", patched(kHeldBytes, {{7, 0x10}})},
      {"a drop on a held item", patched(kHeldBytes, {{7, 0x08}})},
      {"work id 0", patched(kHeldBytes, {{4, 0}, {5, 0}})},
      {"a work id nobody holds", patched(kHeldBytes, {{4, 0x30}})},
      {"a position past 1e8", patched(kHeldBytes, {{19, 0x5f}})},
      {"a NaN angle", patched(kHeldBytes, {{34, 0xc0}, {35, 0x7f}})},
      {"made anew with no class", patched(kHeldBytes, {{4, 0x25}, {7, 0x04}, {8, 0x7e}, {9, 0x7e}})},
      {"made anew of an abstract class", patched(kHeldBytes, {{4, 0x25}, {7, 0x04}, {8, 0x78}, {9, 0xfe}})},
      {"made anew over a live unit", patched(kHeldBytes, {{7, 0x04}})},
  };
  for (const auto& c : cases) {
    item->mActionNo = uItem::kActWait;
    entry->mOwner = kGuest;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.mBytes)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
    EXPECT_EQ(item->mActionNo, uItem::kActWait) << c.mName;
    EXPECT_EQ(entry->mOwner, kGuest) << c.mName;
  }
  EXPECT_EQ(sItem::get()->getEntryInfo(0x125)->mpUnit.get(), nullptr);
}

// Type 14 from the guest's player 1: work id 0x130, owner 1, equip slot 3,
// shell 0x140, position (1, 2, 3), rotation (0, 0.6, 0, 0.8), velocity
// (-65, 0, 0).
const Bytes kShellBytes = {0x90, 0x12, 0x00, 14,   0x30, 0x01, 0x01, 0x03, 0x40, 0x01, 0x00, 0x00, 0x00, 0x00,
                           0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00,
                           0x9a, 0x99, 0x19, 0x3f, 0x00, 0x00, 0x00, 0x00, 0xcd, 0xcc, 0x4c, 0x3f, 0x00, 0x00,
                           0x82, 0xc2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(PlayerActions, AShellGoesAsItsBytesAndIsMadeOnTheReceiver) {
  players(kGuest);
  uItem* made = playerItemUnit(0x140, 0x130);
  uWpShell* shell = made ? made->castTo<uWpShell>() : nullptr;
  ASSERT_NE(shell, nullptr);
  shell->mPos = ZeVector3(1, 2, 3);
  shell->mQuat = ZeQuaternion{0, 0.6f, 0, 0.8f};
  shell->mVelocity = ZeVector3(-65, 0, 0);
  ASSERT_TRUE(net().sendPlayerShell(at(1), shell, 3));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, 14), (std::vector<Bytes>{kShellBytes}));
  EXPECT_EQ(sItem::get()->getEntryInfo(0x130)->mOwner, kGuest);
  shell->kill();
  sItem::get()->releaseUnitIds(shell);
  sItem::get()->update();
  net().clearSessionState();

  // On the host: a new shell under the guest's work id, its rotation
  // normalised, the guest's.
  players(kHost);
  Bytes doubled = kShellBytes;
  doubled[31] = 0x40, doubled[39] = 0x40;  // (0, 2.4, 0, 3.2): length 4
  ASSERT_TRUE(deliver(doubled));
  sWork::WorkIdEntry* entry = sItem::get()->getEntryInfo(0x130);
  uWpShell* copy = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWpShell>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getShellId(), 0x140u);
  EXPECT_EQ(entry->mOwner, kGuest);
  EXPECT_NEAR(copy->mQuat.y, 0.6f, 1e-6f);
  EXPECT_NEAR(copy->mQuat.w, 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(copy->mVelocity.x, -65.0f);
  EXPECT_FLOAT_EQ(copy->mPos.z, 3.0f);

  const auto patched = [](Bytes b, std::initializer_list<std::pair<size_t, u8>> at) {
    for (const auto& [i, v] : at) b[i] = v;
    return b;
  };
  const struct {
    const char* mName;
    Bytes mBytes;
  } cases[] = {
      {"the same work id again", kShellBytes},
      {"an item that is no shell", patched(kShellBytes, {{4, 0x31}, {8, 0x05}})},
      {"an abstract shell class", patched(kShellBytes, {{4, 0x31}, {8, 0x79}, {9, 0xfe}})},
      {"owned by another member", patched(kShellBytes, {{4, 0x31}, {6, 0}})},
      {"equip slot 16", patched(kShellBytes, {{4, 0x31}, {7, 16}})},
      {"no rotation", patched(kShellBytes, {{4, 0x31}, {30, 0}, {31, 0}, {38, 0}, {39, 0}})},
  };
  for (const auto& c : cases) {
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.mBytes)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
  }
  EXPECT_EQ(sItem::get()->getEntryInfo(0x131)->mpUnit.get(), nullptr);
}

TEST_F(PlayerActions, AChargeIsMadeOnTheReceiverStuckToItsTarget) {
  players(kHost);
  sEnemy& enemies = *sEnemy::get();
  auto* enemy = static_cast<uEnemy*>(enemies.create(&uEnemyPlayerEventTest::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(enemy, nullptr);
  enemies.update();
  const u16 target = u16(0x2000 | enemy->mWorkId);
  // Type 20: work id 0x140, owner 1, equip slot 3, item 0x13f, the enemy,
  // position (0, 50, 200).
  const Bytes charge = {0x90, 0x12, 0x00, 20,   0x40, 0x01, 0x01, 0x03, 0x3f, 0x01, u8(target), u8(target >> 8),
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x48, 0x43};
  cNetRecordPlayerCharge written;
  written.mMember = kGuest, written.mSlot = 1, written.mWorkId = 0x140, written.mOwner = kGuest;
  written.mEquipSlot = 3, written.mItemId = 0x13f, written.mTargetNetId = target;
  written.mPos = ZeVector3(0, 50, 200);
  EXPECT_EQ(bytesOf(written), charge);
  ASSERT_TRUE(deliver(charge));
  sWork::WorkIdEntry* entry = sItem::get()->getEntryInfo(0x140);
  uWp3f* copy = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWp3f>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mpFollow.get(), enemy);
  EXPECT_EQ(entry->mOwner, kGuest);
  EXPECT_FLOAT_EQ(copy->mPos.z, 200.0f);
  // A target nobody holds, and an id of another class, make nothing.
  Bytes lost = charge;
  lost[4] = 0x41, lost[10] = u8(target + 1);
  Bytes shell = charge;
  shell[4] = 0x41, shell[8] = 0x40;
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(lost));
  EXPECT_FALSE(deliver(shell));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 2);
  EXPECT_EQ(sItem::get()->getEntryInfo(0x141)->mpUnit.get(), nullptr);
}

// Type 21 from the guest: its player 1 asks this machine's player 0 for a
// climb rescue (kind 2, phase 0), the partner at (30, 0, -20), yaw 0.
const Bytes kRescueAsk = {0x90, 0x12, 0x00, 21,   2,    0,    0,    0,    0x00, 0x00, 0xf0, 0x41,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa0, 0xc1, 0x00, 0x00, 0x00, 0x00};

TEST_F(PlayerActions, APartnerActionIsAskedAnsweredAndStartedOnBothSides) {
  players(kGuest);
  at(0)->mPos = ZeVector3(30, 0, -20);
  at(0)->setAngleY(0.0f);
  ASSERT_TRUE(net().sendPartnerAction(at(1), at(0), uPlayer::kCoopClimbRescue, cNetRecordPlayer21::kPhaseRequest));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, 21), (std::vector<Bytes>{kRescueAsk}));
  EXPECT_FALSE(net().sendPartnerAction(at(0), at(1), 0, cNetRecordPlayer21::kPhaseRequest))
      << "a request speaks for a player driven here";
  net().clearSessionState();

  // The host drives the partner: not hanging (action 0), it refuses.
  players(kHost);
  ASSERT_TRUE(deliver(kRescueAsk));
  std::vector<Bytes> answers = sentRecords(cNetRecord::kChannelPlayer, 21);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0][5], cNetRecordPlayer21::kPhaseRefuse);
  EXPECT_EQ(answers[0][0] >> 4 & 7, 0) << "from the host, which drives the partner";
  // Hanging (action 124): it starts the rescue here and accepts.
  nettest::sentLog().forget();
  at(0)->mActionNo = 124;
  at(0)->mState |= uPlayer::kStateHanging;
  ASSERT_TRUE(deliver(kRescueAsk));
  answers = sentRecords(cNetRecord::kChannelPlayer, 21);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0][5], cNetRecordPlayer21::kPhaseAccept);
  EXPECT_FLOAT_EQ(floatOf(answers[0], 8), 30.0f) << "the partner's position as the host has it";
  const Bytes accept = answers[0];
  Bytes refuse = accept;
  refuse[5] = cNetRecordPlayer21::kPhaseRefuse;
  // An answer from the member that does not drive the partner is refused.
  Bytes forged = accept;
  forged[0] = 0x90;
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(forged));
  EXPECT_FALSE(deliver(patchedPhase(kRescueAsk, 3)));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 2);
  net().clearSessionState();

  // Back on the guest: the accept puts the partner where the host has it
  // and starts the same rescue; a refuse returns the requester to action 0.
  players(kGuest);
  at(0)->mPos = ZeVector3(0, 0, 0);
  at(0)->mActionNo = 124;
  at(0)->mState |= uPlayer::kStateHanging;
  ASSERT_TRUE(deliver(accept));
  EXPECT_FLOAT_EQ(at(0)->mPos.x, 30.0f);
  EXPECT_FLOAT_EQ(at(0)->mPos.z, -20.0f);
  // The refuse asks the requester for action 0 (this plain player has no
  // action rows to take it); it is taken.
  ASSERT_TRUE(deliver(refuse));
  // Neither answer acts on a requester that another member drives.
  net().clearSessionState();
  players(kHost);
  EXPECT_FALSE(deliver(refuse));
}


// Every handler reads within the received length: each type of every
// channel, at every length from the bare header to past its table's, with
// seeded bytes, through the receive entry of a host and of a guest. The
// received record's bytes past the message are fenced off in the checked
// build, so a read there stops the test.
TEST_F(PlayerActions, EveryHandlerReadsWithinTheReceivedLength) {
  std::mt19937 random(0x1e46u);
  const u16* const tables[] = {netrecordlength::kSession, netrecordlength::kGameFlow, netrecordlength::kHostRequest,
                               netrecordlength::kOwnership, netrecordlength::kPlayer, netrecordlength::kEnemy,
                               netrecordlength::kObject, netrecordlength::kItem};
  const u32 typeNums[] = {std::size(netrecordlength::kSession), std::size(netrecordlength::kGameFlow),
                          std::size(netrecordlength::kHostRequest), std::size(netrecordlength::kOwnership),
                          std::size(netrecordlength::kPlayer), std::size(netrecordlength::kEnemy),
                          std::size(netrecordlength::kObject), std::size(netrecordlength::kItem)};
  u32 delivered = 0;
  for (const u8 own : {kHost, kGuest}) {
    players(own);
    for (u8 channel = 1; channel <= 8; ++channel) {
      for (u32 type = 1; type < typeNums[channel - 1]; ++type) {
        const u32 longest = std::min<u32>(tables[channel - 1][type] + 8u, sNoxNetwork::kRecordBytesMax);
        for (u32 length = cNetRecord::kHeaderBytes; length <= longest; ++length) {
          const u32 target = random() % 4;
          Bytes payload(length - cNetRecord::kHeaderBytes);
          for (u8& b : payload) {
            const u32 byte = random() % 256;
            b = u8(byte);
          }
          deliver(cooptest::message(peer(), channel, u8(type), target, std::move(payload)));
          ++delivered;
        }
      }
    }
    net().clearSessionState();
  }
  EXPECT_GT(delivered, 4000u);
}

// The in-place path (the unchecked build's): each message reaches its
// handlers as the session's own bytes, in one receive buffer that the
// session fills again with the next message. The handlers take the length
// they are given, not what the buffer holds past it (the rest of an earlier,
// longer message: a message a byte short is refused, a bare header taken),
// and what a handler took stays as it was when the buffer is filled again.
TEST_F(PlayerActions, InPlaceTheHandlersTakeTheDeliveredBytesAndKeepNoneOfTheBuffer) {
  struct CopiedAgain {
    const bool mbWas = noxnetwork_receive::isCopied();
    ~CopiedAgain() { noxnetwork_receive::setCopied(mbWas); }
  } restore;
  noxnetwork_receive::setCopied(false);
  players(kHost);
  uPlayer* guest = at(1);
  u8 session[N::kRecordBytesMax];
  const auto refill = [&](u8 byte) { std::memset(session, byte, sizeof session); };
  const auto deliverIn = [&](const Bytes& message, size_t size) {
    refill(0xA5);
    std::memcpy(session, message.data(), message.size());
    return net().receiveMessage(kGuest, session, size);
  };
  const auto placeAt = [](f32 x, f32 z, f32 yaw) {
    cNetRecordPlayer22 place;
    place.mMember = kGuest, place.mSlot = 1;
    place.mPos[0] = x, place.mPos[2] = z, place.mYaw = yaw;
    return bytesOf(place);
  };
  const struct Case {
    f32 mX, mZ, mYaw;
    bool mbShort;
    f32 mTakenX, mTakenZ;  // where the guest's player stands after it
  } cases[] = {
      {120.0f, -40.0f, 0.5f, false, 120.0f, -40.0f},
      {-300.0f, 60.0f, 1.0f, true, 120.0f, -40.0f},
      {-300.0f, 60.0f, 1.0f, false, -300.0f, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mX);
    const Bytes place = placeAt(c.mX, c.mZ, c.mYaw);
    EXPECT_EQ(deliverIn(place, place.size() - (c.mbShort ? 1 : 0)), !c.mbShort);
    refill(0x7F);  // the session's next message
    EXPECT_FLOAT_EQ(guest->mPos.x, c.mTakenX);
    EXPECT_FLOAT_EQ(guest->mPos.z, c.mTakenZ);
  }
  EXPECT_FLOAT_EQ(guest->getAngleY(), 1.0f);
  // The ready relay is the header alone, whatever follows it in the buffer;
  // four bytes more make it a message too long for its type.
  net().clearReadyMask();
  const Bytes ready = cooptest::message(kGuest, cNetRecord::kChannelGameFlow, N::kGameFlowReady, 1);
  EXPECT_FALSE(deliverIn(ready, ready.size() + 4));
  EXPECT_EQ(net().getReadyMask(), 0);
  EXPECT_TRUE(deliverIn(ready, ready.size()));
  refill(0);
  EXPECT_EQ(net().getReadyMask(), 0x02);
}

}  // namespace
