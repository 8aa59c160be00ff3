// Item manager: creation and money rules, the layout's SetType tables, the
// placement drop, host-only drops, ground placement, the delete-shell request
// and the weapon level words.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/object/uObjModel.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "tests/game/flow/manager/sItemTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace itemtest_manager {

// A plain enemy that placement drops can start from. Together with the object class below it lets
// two owners share the same group and number, so that only the owner's kind decides which record
// is dropped.
class tuItemEnemy : public uEnemy {
  ZE_DTI_DECLARE(tuItemEnemy)
};
class tuItemObject : public uObjModel {
  ZE_DTI_DECLARE(tuItemObject)
};
// An object of kind id 0x8e2 (a variant the game has no class of): it takes
// the item of its SetType 3 placement.
class tuItemReceiver : public uObjModel {
  ZE_DTI_DECLARE(tuItemReceiver)
public:
  // Only notes the pointer for comparison; the item is not owned here.
  void receiveItem(uItem* item) override { mpReceived = item; }
  uItem* mpReceived = nullptr;
};

// Builds a placement record. The lot and number name the owner by its mSetGroup and mSetNo, so 3
// and 4 match a unit made with makeUnit(3, 4), and -1 for both names no owner.
cSetInfoItem* makeRecord(u32 id, u32 setType, s32 lot, s32 no, s32 num = 5) {
  cSetInfoItem* record = new cSetInfoItem;
  record->mItemSet.ItemId = id;
  record->mItemSet.ItemNum = num;
  record->mItemSet.SetType = setType;
  record->mItemSet.SetLotNo = lot;
  record->mItemSet.SetNo = no;
  return record;
}

using itemtest::ItemWorld;

// Adds stage layouts and placed owners to the item world. A test fills a layout with records,
// enters it as list 0, then spawns or drops from it. The order in which records are added gives
// their placement numbers, from 0.
struct ItemManager : ItemWorld {
  // The stage's item layout as list 0.
  rLayout* makeLayout() {
    rLayout* layout = new rLayout;
    // The fixture holds the reference and releases it in TearDown, after the manager has let go of
    // the layout.
    mLayouts.push_back(layout);
    return layout;
  }
  void enter(rLayout* layout) { items().entrySetList(layout); }
  template <class T>
  T* makeUnit(u8 group, u16 no) {
    T* unit = new T;
    // A fatal assertion cannot be used here, because it returns without a value and this function
    // returns a pointer.
    EXPECT_TRUE(sUnit::get()->addUnit(20, unit));
    unit->setState(cUnit::kStateActive);
    unit->mSetGroup = group;
    unit->mSetNo = no;
    return unit;
  }
  void TearDown() override {
    // The manager drops its set lists while the layouts still exist. Releasing the layouts first
    // could leave it with lists that are gone.
    items().releaseSetLists();
    for (rLayout* layout : mLayouts) layout->release();
    ItemWorld::TearDown();
  }
  bool thirdFlag(u32 n) {
    const u32* word = gameInfo().mStage.getThirdFlagWord(n);
    // A number past the flags has no word and reads as not set.
    return word && (*word & cStageInfo::flagMask(n));
  }
  std::vector<rLayout*> mLayouts;
};

}  // namespace itemtest_manager

using namespace itemtest_manager;

ZE_DTI_DEFINE(itemtest::tuItemAlert, cUnit, 0, 0)
#define GW_ITEM_TEST_DEFINE(Name, kind) ZE_DTI_DEFINE(itemtest::Name, uItem, 0, kind)
GW_ITEM_TEST_CLASSES(GW_ITEM_TEST_DEFINE)
#undef GW_ITEM_TEST_DEFINE
ZE_DTI_DEFINE(itemtest_manager::tuItemEnemy, uEnemy, 0, 0)
ZE_DTI_DEFINE(itemtest_manager::tuItemObject, uObjModel, 0, 0)
ZE_DTI_DEFINE(itemtest_manager::tuItemReceiver, uObjModel, 0, 0x0608e2fe)

TEST_F(ItemManager, CreatesItemsOnTheirLineWithSerialsAndWorkIds) {
  uItem* ammo = items().createById(7, 0x20a, 0, 1);
  uItem* grenade = items().createById(7, 0x132, 0, 1);
  ASSERT_NE(ammo, nullptr);
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(ammo->getMoveLine(), sItem::kLineItem);
  EXPECT_EQ(grenade->getMoveLine(), sItem::kLineWeapon);
  EXPECT_EQ(uItem::getItemId(ammo), 0x20au);
  // Serials follow creation order across both lines: the weapon line does not count on its own.
  EXPECT_EQ(grenade->mItemSerial, ammo->mItemSerial + 1);
  EXPECT_NE(ammo->mWorkId, 0u);
  EXPECT_EQ(items().createById(7, 0x4ff, 0, 1), nullptr);  // no class of that id
  // A real class that is no item is refused, just as an unknown id is.
  EXPECT_EQ(items().createByClass(&uPlayer::DTI, 1), nullptr);
}

// Only the money ids double, only at difficulty 3 and only without the script mark: 0x401 with 100
// becomes 200, and stays 100 when scripted or at difficulty 2. Items 0x303 and 0x20a keep their
// 100 on the hardest difficulty too.
TEST_F(ItemManager, MoneyDoublesOnTheHardestDifficultyUnlessScripted) {
  struct Case {
    u32 mId;
    s32 mDifficulty;
    u8 mScripted;
    s32 mNum;
  } const cases[] = {
      {0x401, 3, 0, 200}, {0x403, 3, 0, 200}, {0x401, 3, 1, 100},
      {0x403, 2, 0, 100}, {0x303, 3, 0, 100}, {0x20a, 3, 0, 100},
  };
  for (const Case& c : cases) {
    gameInfo().mProgress.mDifficulty = c.mDifficulty;
    cItemSetInfo info;
    info.ItemId = c.mId;
    info.ItemNum = 100;
    info.mbScriptDrop = c.mScripted;
    uItem* item = items().createFromSetInfo(info, 255, -1, true);
    ASSERT_NE(item, nullptr) << std::hex << c.mId;
    EXPECT_EQ(item->mDropItem.mItemSetInfo.ItemNum, c.mNum)
        << std::hex << c.mId << " difficulty " << c.mDifficulty;
  }
}

TEST_F(ItemManager, DefaultCountComesFromTheMagazineOrTheItemRow) {
  // The count is left at its default, which makes the manager choose one.
  cItemSetInfo info;
  info.ItemId = 0x20a;
  uItem* ammo = items().createFromSetInfo(info, 255, -1, true);
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->mDropItem.mItemSetInfo.ItemNum, sParameter::findItemInfo(0x20a)->mNum);
  // A magazine weapon holds its capacity at the set info's bullet level.
  info.ItemId = 0x132;
  // Selects entry 2 of the weapon's magazine sizes, which is the count expected below.
  info.LevelBulletMax = 2;
  uItem* weapon = items().createFromSetInfo(info, 255, -1, true);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->mDropItem.mItemSetInfo.ItemNum, sParameter::findWeaponLevel(0x132)->mBullletMax.mD[2]);
}

// A word index runs over the weapon's row as columns, each with three head words before its level
// values. Column 0 has its values at words 3 to 16, so word 17 is again a head. Head words, words
// past the row and ids without a row all answer 0.
TEST_F(ItemManager, WeaponParamWordsFollowTheRowLayoutAndRefuseOtherWords) {
  const sParameter::WEAPON_LEVEL_STRUCT* row = sParameter::findWeaponLevel(0x102);
  ASSERT_NE(row, nullptr);
  for (u32 level = 0; level < sParameter::kLevelNum; ++level) {
    EXPECT_EQ(sItem::getBulletMax(0x102, level), row->mBullletMax.mD[level]);
    u32 bits = 0;
    // Copies the raw bits of the value, since the function returns an unsigned word and a
    // conversion would change it.
    std::memcpy(&bits, &row->mPower.mD[level], 4);
    EXPECT_EQ(sItem::getWeaponParamWord(0x102, 3 + level), bits);  // column 0 after its head
  }
  EXPECT_EQ(sItem::getWeaponParamWord(0x102, 0), 0u);
  EXPECT_EQ(sItem::getWeaponParamWord(0x102, 17), 0u);   // column 1's head
  EXPECT_EQ(sItem::getWeaponParamWord(0x102, 122), 0u);  // past the row
  // The largest index must be caught by the range check and not wrap round into the row.
  EXPECT_EQ(sItem::getWeaponParamWord(0x102, 0xffffffffu), 0u);
  EXPECT_EQ(sItem::getWeaponParamWord(0x150, 50), 0u);  // an id without a level row
  // Level 14 is the first past the table: values 3 to 16 are fourteen levels, 0 to 13.
  EXPECT_EQ(sItem::getBulletMax(0x102, 14), 0);
}

// Every spawned item is marked placed: its set-up then places it by its
// record and turns its pick-up area on.
TEST_F(ItemManager, SpawnAllFollowsTheSetTypeTable) {
  struct Case {
    u32 mSetType;
    s32 mLot, mNo;
    bool mSpawned;
    u8 mKeepLocked, mPickUpLock, mHitOnReveal;
  } const cases[] = {
      {0, -1, -1, true, 0, 0, 1}, {0, 2, 7, true, 0, 1, 1},   {1, 2, 7, false, 0, 0, 0},
      {2, 2, 7, false, 0, 0, 0},  {3, 2, 7, true, 1, 1, 1},   {4, -1, -1, true, 1, 0, 1},
      {5, -1, -1, true, 1, 0, 0}, {6, -1, -1, true, 1, 0, 1}, {7, 2, 7, false, 0, 0, 0},
  };
  rLayout* layout = makeLayout();
  // Record i comes from cases[i], so the lookups below can use i as the placement number. All
  // share item 0x20a, so differences come from the set type and owner alone.
  for (const Case& c : cases) layout->addSetInfo(new rLayout::SetInfo("tuIt020a", makeRecord(0x20a, c.mSetType, c.mLot, c.mNo)));
  enter(layout);
  items().spawnAll();
  items().update();
  for (u32 i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    uNoxModel* unit = items().findBySetNo(0, s16(i));
    // Types 1, 2 and 7 wait for their owner's drop and must be absent at stage start. Type 0
    // spawns either way, but is locked against pick-up when its record names an owner.
    ASSERT_EQ(unit != nullptr, c.mSpawned) << "SetType " << c.mSetType;
    if (!unit) continue;
    uItem* item = unit->castTo<uItem>();
    EXPECT_EQ(item->mbKeepLocked, c.mKeepLocked) << "SetType " << c.mSetType;
    EXPECT_EQ(item->mbPickUpLock, c.mPickUpLock) << "SetType " << c.mSetType;
    EXPECT_EQ(item->mbHitOnReveal, c.mHitOnReveal) << "SetType " << c.mSetType;
    EXPECT_TRUE(item->mbPlaced) << "made from its placement record; SetType " << c.mSetType;
  }
}

TEST_F(ItemManager, SpawnRefusesDonePlacementsOtherListsAndPastTheRecords) {
  rLayout* layout = makeLayout();
  layout->addSetInfo(new rLayout::SetInfo("tuIt020a", makeRecord(0x20a, 0, -1, -1)));
  layout->addSetInfo(new rLayout::SetInfo("tuIt020b", makeRecord(0x20b, 0, -1, -1)));
  enter(layout);
  // Marks record 1 as used up through its stage flag, which is what the spawn consults.
  items().setSetDone(0, 1);
  EXPECT_TRUE(thirdFlag(1));
  EXPECT_NE(items().spawnSet(0, 0), nullptr);
  EXPECT_EQ(items().spawnSet(0, 1), nullptr);  // used up
  EXPECT_EQ(items().spawnSet(1, 0), nullptr);  // only list 0
  EXPECT_EQ(items().spawnSet(0, 2), nullptr);  // past the records
  EXPECT_FALSE(items().isSetDone(0, 128));     // past the 128 item flags
  // A number past the 128 flags must have no effect: clearing flag 1 afterwards still works as
  // usual.
  items().setSetDone(0, 200);
  items().clearSetDone(0, 1);
  EXPECT_FALSE(thirdFlag(1));
}

TEST_F(ItemManager, PlacementDropsFollowTheOwnerKind) {
  rLayout* layout = makeLayout();
  // The enemy and the object both stand at group 3, number 4, so the set type has to separate
  // them: 1 answers to enemies, 2 to objects and 7 to either.
  cSetInfoItem* byEnemy = makeRecord(0x20a, 1, 3, 4);
  byEnemy->mItemSet.mbAutoPos = 1;                        // appears where the enemy stands
  layout->addSetInfo(new rLayout::SetInfo("tuIt020a", byEnemy));                     // 0: by the enemy 3/4
  layout->addSetInfo(new rLayout::SetInfo("tuIt020b", makeRecord(0x20b, 2, 3, 4)));  // 1: by the object 3/4
  layout->addSetInfo(new rLayout::SetInfo("tuIt020c", makeRecord(0x20c, 7, 5, 6)));  // 2: by any owner 5/6
  // Has the same owner as record 2, but type 4 is no owner drop, so the enemy at 5/6 must receive
  // 0x20c and never this one.
  layout->addSetInfo(new rLayout::SetInfo("tuIt020d", makeRecord(0x20d, 4, 5, 6)));  // 3: never dropped
  enter(layout);
  tuItemEnemy* enemy = makeUnit<tuItemEnemy>(3, 4);
  tuItemObject* object = makeUnit<tuItemObject>(3, 4);
  tuItemEnemy* other = makeUnit<tuItemEnemy>(5, 6);
  // Group 0xff marks a unit that no layout placed, so no record can belong to it.
  tuItemEnemy* unplaced = makeUnit<tuItemEnemy>(0xff, 0);
  enemy->mPos = ZeVector3{10, 0, 20};

  uItem* fromEnemy = items().dropFromSetInfo(enemy, false);
  ASSERT_NE(fromEnemy, nullptr);
  EXPECT_EQ(uItem::getItemId(fromEnemy), 0x20au);
  EXPECT_EQ(fromEnemy->mSetNo, 0);
  // The automatic position overrides the record's own. The item still carries list 0 and record
  // number 0, not its owner's group and number.
  EXPECT_EQ(fromEnemy->mPos.x, 10.0f);
  EXPECT_EQ(fromEnemy->mPos.z, 20.0f);
  EXPECT_EQ(fromEnemy->mSetGroup, 0);
  uItem* fromObject = items().dropFromSetInfo(object, false);
  ASSERT_NE(fromObject, nullptr);
  EXPECT_EQ(uItem::getItemId(fromObject), 0x20bu);
  uItem* fromOther = items().dropFromSetInfo(other, false);
  ASSERT_NE(fromOther, nullptr);
  EXPECT_EQ(uItem::getItemId(fromOther), 0x20cu);
  EXPECT_EQ(items().dropFromSetInfo(unplaced, false), nullptr);

  // An enemy whose layout item already lies in the stage drops that item.
  fromEnemy->setState(cUnit::kStateActive);
  // The first drop joins the live list here, so the second call finds it there and returns it
  // instead of making another.
  items().update();
  EXPECT_EQ(items().dropFromSetInfo(enemy, false), fromEnemy);
}

TEST_F(ItemManager, AnObjectDropsTheLockedItemItHeldSinceStageStart) {
  rLayout* layout = makeLayout();
  layout->addSetInfo(new rLayout::SetInfo("tuIt0303", makeRecord(0x303, 3, 2, 9)));
  enter(layout);
  // Type 3 items exist from the stage's start, locked, until their owner lets them go.
  items().spawnAll();
  uNoxModel* unit = items().findBySetNo(0, 0);
  ASSERT_NE(unit, nullptr);
  uItem* held = unit->castTo<uItem>();
  held->setState(cUnit::kStateActive);
  items().update();
  EXPECT_EQ(held->mbPickUpLock, 1);
  EXPECT_EQ(held->mbKeepLocked, 1);
  tuItemObject* box = makeUnit<tuItemObject>(2, 9);
  EXPECT_EQ(items().dropFromSetInfo(box, false), held);
  // One used work entry proves that the drop handed over the held item and made no copy.
  EXPECT_EQ(items().getWorkNum(), 1);  // no second item was made
}

TEST_F(ItemManager, ObjectOfKind8e2ReceivesItsHeldItem) {
  rLayout* layout = makeLayout();
  layout->addSetInfo(new rLayout::SetInfo("tuIt0303", makeRecord(0x303, 3, 2, 9)));
  layout->addSetInfo(new rLayout::SetInfo("uIt0304", makeRecord(0x304, 2, 2, 9)));
  enter(layout);
  // Nothing was spawned before, so the drop itself has to make the item. It reaches the receiver
  // still locked, and the same pointer comes back to the caller.
  tuItemReceiver* receiver = makeUnit<tuItemReceiver>(2, 9);
  uItem* item = items().dropFromSetInfo(receiver, false);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(receiver->mpReceived, item);
  EXPECT_EQ(item->mbPickUpLock, 1);  // created locked
}

TEST_F(ItemManager, InventoryDropLeavesTheInventoryAndEquipsTheKey) {
  itemtest::gSurfaces = {{0.0f, 0}};
  uPlayer* player = addPlayer(0, 100, 100, ZeVector3{0, 40, 0});
  cItem* ammo = give(player, 0x20a, 12);
  ammo->SlotNo = 3;
  ammo->EquipType = 1;
  // Entry 3 of the carried item's levels is the bullet level, which has to turn up in the dropped
  // item's LevelBulletMax.
  ammo->mLevel[3] = 4;
  cItem* gun = give(player, 0x102, 10);
  gun->SlotNo = 0;
  cItem* other = give(player, 0x103, 6);
  other->SlotNo = 1;
  // Both refusals come before the real drop, so they also have to leave the ammunition in its slot
  // for it.
  EXPECT_EQ(items().dropFromInventory(4, 3, 0x103), nullptr);   // no such player slot
  EXPECT_EQ(items().dropFromInventory(0, 30, 0x103), nullptr);  // no such inventory slot
  // The last argument is the item to equip afterwards. 0x103 in slot 1 must be chosen although
  // 0x102 sits in the earlier slot 0.
  uItem* item = items().dropFromInventory(0, 3, 0x103);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(uItem::getItemId(item), 0x20au);
  EXPECT_EQ(item->mDropItem.mItemSetInfo.ItemNum, 12);
  EXPECT_EQ(item->mDropItem.mItemSetInfo.LevelBulletMax, 4);
  // The player's height of 40 does not count: the ground at 0 snaps to 0.5, and 15 on top gives
  // 15.5.
  EXPECT_FLOAT_EQ(item->mPos.y, 15.5f);  // 15 above the ground-snapped position
  EXPECT_FALSE(ammo->Alive);
  EXPECT_EQ(other->EquipType, 1u);
  EXPECT_EQ(gun->EquipType, 0u);
}

TEST_F(ItemManager, DropsHappenOnTheHostOnlyAndReachThePeerAsGameFlow8) {
  rLayout* layout = makeLayout();
  layout->addSetInfo(new rLayout::SetInfo("tuIt020a", makeRecord(0x20a, 1, 3, 4)));
  enter(layout);
  itemtest::gSurfaces = {{0.0f, 0}};
  tuItemEnemy* enemy = makeUnit<tuItemEnemy>(3, 4);
  enemy->mLastAttacker = 1;
  // The session is opened before co-op is switched on, so whatever the host sends has a log to go
  // to.
  ASSERT_TRUE(nettest::openRecordedSession(false));  // what the host sends goes to the log
  gameSys().mSessionWord[0] = 1;  // co-op on
  gameSys().mHostIndex = 0;

  gameSys().mMemberIndex = 1;  // a guest
  // A guest gets serial 0 from both kinds of drop, and no item may appear on its side.
  EXPECT_EQ(items().dropItem(enemy, true, false, true), 0u);
  EXPECT_EQ(items().dropAtUnit(enemy, 0x401, 10), 0u);
  EXPECT_EQ(items().getUnitCount(), 0);

  gameSys().mMemberIndex = 0;  // the host
  // Empties the log so that the single message counted below belongs to the host's drop.
  nettest::sentLog().forget();
  const u32 serial = items().dropItem(enemy, true, false, true);
  ASSERT_NE(serial, 0u);
  uItem* item = items().findBySerial(serial);
  ASSERT_EQ(item, nullptr);  // not joined yet: findBySerial walks the live list
  // A new item joins the live list only here, so a serial fresh from dropItem() cannot be looked
  // up before the next update.
  items().update();
  item = items().findBySerial(serial);
  ASSERT_NE(item, nullptr);
  // The owner is the slot that last hit the enemy, set to 1 above, and not the host that made the
  // drop.
  EXPECT_EQ(item->mOwnerSlot, 1);
  EXPECT_EQ(item->mbHitOnReveal, 1);
  ASSERT_EQ(nettest::sentLog().gameFlowNum(), 1u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mType, 8u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mArgument, s32(item->mWorkId));

  // The machine is still the host, so only the demo state can refuse this drop.
  gameSys().mDemoPlay = 1;
  EXPECT_EQ(items().dropItem(enemy, true, false, true), 0u);
}

// The resting height is 0.5 above the ground found. Under a soft surface at 0 the item goes no
// lower than 30 below it: ground at -20 gives -19.5, while ground at -50 gives -30 + 0.5 = -29.5.
// A start at -60, already beneath that surface, is raised to the same limit when the ground lies
// at -100.
TEST_F(ItemManager, SnapToGroundRestsOnTheGroundNeverDeepUnderASoftSurface) {
  constexpr u32 kSoft = 0x40000;
  struct Case {
    std::vector<itemtest::Surface> mSurfaces;
    f32 mStartY;
    s32 mStage;
    bool mFound;
    f32 mY;
  } const cases[] = {
      {{{0, 0}}, 10, 100, true, 0.5f},                      // plain ground
      {{{0, 0}}, 10, 401, true, 1.0f},                      // stage 401 lifts by 1
      {{}, 10, 100, false, 10.0f},                          // nothing below: unchanged
      {{{0, kSoft}, {-20, 0}}, 10, 100, true, -19.5f},      // ground within 30 under a soft surface
      {{{0, kSoft}, {-50, 0}}, 10, 100, true, -29.5f},      // deeper ground: 30 under the surface
      {{{0, kSoft}}, 10, 100, true, -29.5f},                // nothing under it
      {{{0, kSoft}, {-100, 0}}, -60, 100, true, -29.5f},    // started under a soft surface, deep ground
      {{{0, kSoft}, {-25, 0}}, -60, 100, true, -24.5f},     // started under it, ground within 30
      {{{0, 0x80000}, {-100, 0}}, -60, 100, true, -29.5f},  // the other soft bit
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    itemtest::gSurfaces = c.mSurfaces;
    gameInfo().mProgress.mStage = c.mStage;
    // Only the height may change. When no ground is found it has to stay at the start value as
    // well.
    ZeVector3 p{3, c.mStartY, 4};
    EXPECT_EQ(items().snapToGround(&p), c.mFound) << "case " << i;
    EXPECT_FLOAT_EQ(p.y, c.mY) << "case " << i;
    EXPECT_EQ(p.x, 3.0f);
  }
}

TEST_F(ItemManager, GroundCheckedDropsNeedGroundExceptHighByte5) {
  itemtest::gSurfaces.clear();
  EXPECT_EQ(items().dropItemAt(ZeVector3{0, 0, 0}, 0, true, 0x20a, 5), nullptr);
  // The same empty world, but without the ground check, so the item is made in the air.
  EXPECT_NE(items().dropItemAt(ZeVector3{0, 0, 0}, 0, false, 0x20a, 5), nullptr);
  // No-drop ground under a unit refuses the drop.
  tuItemEnemy* enemy = new tuItemEnemy;
  ASSERT_TRUE(sUnit::get()->addUnit(20, enemy));
  itemtest::gSurfaces = {{-10, sItem::kAttrNoDrop}};
  EXPECT_FALSE(items().canDropAt(enemy));
  // Same height as before, only without the no-drop attribute, so the refusal above came from the
  // attribute and not from the distance.
  itemtest::gSurfaces = {{-10, 0}};
  EXPECT_TRUE(items().canDropAt(enemy));
}

TEST_F(ItemManager, DeleteShellClearsAThrownItemAndKeepsAPlacedOne) {
  uItem* thrown = makeLiveItem(0x132);
  uItem* placed = makeLiveItem(0x132);
  // Its pick-up area is what separates this item from the thrown one of the same id, and it must
  // survive the request.
  makeZone(placed, 0x1);
  uItem* ammo = makeLiveItem(0x20a);  // not a thrown kind
  uItem* owned = makeLiveItem(0x133);
  // Without an area this one would look thrown. Its set type alone keeps it.
  owned->mDropItem.mItemSetInfo.SetType = 5;  // a locked layout kind
  items().mbRequestDeleteShell = true;
  items().move();
  EXPECT_EQ(thrown->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(placed->getState(), u32(cUnit::kStateActive));
  EXPECT_EQ(ammo->getState(), u32(cUnit::kStateActive));
  EXPECT_EQ(owned->getState(), u32(cUnit::kStateActive));
}

TEST_F(ItemManager, OneDeleteShellRequestClearsThrownItemsThenResetsTheHundredShells) {
  // The shell manager is local to the test and moved by hand, which gives control over the order
  // in which both managers see the request.
  sShell shells;
  shells.createShells();
  for (s32 i = 0; i < sShell::kShellNum; ++i) shells.getShell(i)->mInUse = 1;
  uItem* thrown = makeLiveItem(0x133);
  items().mbRequestDeleteShell = true;
  items().move();  // the item manager moves first in the frame
  EXPECT_EQ(thrown->getState(), u32(cUnit::kStateKill));
  // If the item manager cleared the request itself, the shells would never see it. The shell
  // manager runs second and is the one to clear it.
  EXPECT_TRUE(items().mbRequestDeleteShell) << "the shell manager answers the same request";
  shells.move();
  EXPECT_FALSE(items().mbRequestDeleteShell);
  for (s32 i = 0; i < sShell::kShellNum; ++i) EXPECT_EQ(shells.getShell(i)->mInUse, 0) << i;
}

TEST_F(ItemManager, ItemCarriedByAnEnemyTakesAnIdFromTheEnemysId) {
  tuItemEnemy* enemy = new tuItemEnemy;
  ASSERT_TRUE(sUnit::get()->addUnit(20, enemy));
  enemy->mWorkId = 5;
  uItem* item = items().createById(7, 0x20a, 0, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(items().handleUnitItem(item, 0), 0);  // no parent enemy
  item->setParentUnit(enemy);
  EXPECT_EQ(items().handleUnitItem(item, 0), 0) << "attached, not held";
  // Removes the attachment first, so that the id below can come only from the holding link.
  item->setParentUnit(nullptr);
  item->setParentWork(enemy);
  // The id is made from the enemy's: 0x400 + 5 = 0x405. It is stored in the item and also entered
  // in the work table, so both sides of a session can derive it from the enemy without a new
  // number.
  EXPECT_EQ(items().handleUnitItem(item, 0), 0x405);
  EXPECT_EQ(item->mWorkId, 0x405u);
  EXPECT_EQ(items().getEntryInfo(0x405)->mpUnit.get(), item);
}

TEST_F(ItemManager, ItemRulesByIdAndMode) {
  EXPECT_EQ(sItem::mapItemId(0x301), 0x305u);
  EXPECT_EQ(sItem::mapItemId(0x302), 0x306u);
  EXPECT_EQ(sItem::mapItemId(0x305), 0x305u);
  EXPECT_TRUE(sItem::isInFixedIdList(0x14f));
  EXPECT_FALSE(sItem::isInFixedIdList(0x150));
  EXPECT_TRUE(items().isItemAllowed(0x201));
  EXPECT_FALSE(items().isItemAllowed(0x115));
  EXPECT_TRUE(items().isItemAllowed(0x102));  // offline
  // The hardest difficulty bars 0x106 but not 0x109, and the same 0x106 is allowed again at
  // difficulty 2 below.
  gameInfo().mProgress.mDifficulty = 3;
  EXPECT_FALSE(items().isItemAllowedInMode(0x106));
  EXPECT_FALSE(items().isItemAllowedInMode(0x2ff));
  EXPECT_TRUE(items().isItemAllowedInMode(0x109));
  gameInfo().mProgress.mDifficulty = 2;
  EXPECT_TRUE(items().isItemAllowedInMode(0x106));
}

TEST_F(ItemManager, PickUpMarksThePlacementAndSwitchesThePickUpOff) {
  uItem* item = makeLiveItem(0x20a);
  // The placement number picks the stage flag that is set, so placement 12 will not spawn again.
  item->mSetNo = 12;
  cAreaHit* zone = makeZone(item, 0x1);
  items().pickUpItem(item->mItemSerial, true);
  EXPECT_TRUE(thirdFlag(12));
  EXPECT_FALSE(zone->mbEnable);
  // The item is only marked for removal here, yet it must already be gone from the unit count.
  EXPECT_EQ(item->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(items().getUnitCount(), 0);
}

// While a lookup is held the owner index answers; its answers are the walk's:
// the first item of the list that is the owner or hangs on it, so an item
// that hangs on a later item answers for that later one. A new hold sees the
// parents changed since the last one.
TEST_F(ItemManager, OwnerLookupAnswersAsTheWalkOfTheList) {
  uItem* first = makeLiveItem(0x20a);
  uItem* second = makeLiveItem(0x20b);
  uItem* third = makeLiveItem(0x20c);
  tuItemEnemy* carrier = makeUnit<tuItemEnemy>(0, 1);
  tuItemObject* bare = makeUnit<tuItemObject>(0, 2);
  ASSERT_TRUE(first && second && third);
  // Makes an earlier item hang on a later one, so a question about third has two candidates, and
  // first wins by its place in the list.
  first->setParent(third, -1);
  second->setParent(carrier, -1);
  struct Case {
    const cUnit* owner;
    const uItem* item;
  };
  const Case cases[] = {{first, first}, {second, second}, {third, first},  {carrier, second},
                        {bare, nullptr}, {nullptr, nullptr}};
  // The first pass holds nothing and walks the list, the second uses the index. Both must give the
  // same answers, null owner included.
  for (s32 held = 0; held < 2; ++held) {
    const sItem::OwnerLookup lookup(held ? &items() : nullptr);
    for (const Case& c : cases) EXPECT_EQ(items().findByOwner(c.owner), c.item) << held;
    // A hold within a hold must work, and its end must not end the outer one.
    const sItem::OwnerLookup nested(&items());
    EXPECT_EQ(items().findByOwner(third), first);
  }
  first->setParent(nullptr, -1);
  third->setParent(carrier, -1);
  // After the changes, second and third both hang on the carrier and second answers as the earlier
  // one. Nothing hangs on third any more, so it answers for itself.
  const sItem::OwnerLookup lookup(&items());
  EXPECT_EQ(items().findByOwner(third), third);
  EXPECT_EQ(items().findByOwner(carrier), second);
  EXPECT_EQ(items().findPartByOwner(first), &first->mDropItem.mItemSetInfo);
}

// The index outlives its hold while nothing it was built from changes: each
// change between two holds, and a deletion within one, is seen by the next
// question, which answers as the walk of the list does.
TEST_F(ItemManager, TheOwnerIndexFollowsTheListAndEveryParent) {
  uItem* first = makeLiveItem(0x20a);
  uItem* second = makeLiveItem(0x20b);
  uItem* third = makeLiveItem(0x20c);
  tuItemEnemy* carrier = makeUnit<tuItemEnemy>(0, 1);
  tuItemObject* shelf = makeUnit<tuItemObject>(0, 2);
  ASSERT_TRUE(first && second && third);
  first->setParent(carrier, -1);
  second->setParent(carrier, -1);
  uItem* fourth = nullptr;
  struct Step {
    const char* mName;
    std::function<void()> mChange;
    // The owner is asked for through a function because fourth is still null when the table is
    // built. It gets its value only when its step runs.
    std::function<const cUnit*()> mOwner;
    std::function<const uItem*()> mItem;
  };
  // The steps build on each other and must run in this order. For instance, fourth answers for
  // itself in the last step only because first, which hung on it, has just left the list.
  const Step steps[] = {
      {"built", [] {}, [&] { return carrier; }, [&] { return first; }},
      {"let go through the property", [&] { first->setParentUnit(nullptr); }, [&] { return carrier; },
       [&] { return second; }},
      {"another hung on", [&] { third->setParent(carrier, -1), second->setParent(nullptr, -1); },
       [&] { return carrier; }, [&] { return third; }},
      {"an item joined",
       [&] {
         fourth = makeLiveItem(0x20a);
         first->setParent(fourth, -1);
       },
       [&] { return fourth; }, [&] { return first; }},
      {"the carrier killed and let go",
       [&] {
         carrier->setState(cUnit::kStateKill);
         // The kill alone does not cut the link. The child's matrix update notices the dead parent
         // and lets go, and the index must follow a change made by that route too.
         third->updateWorldMatrix();
       },
       [&] { return carrier; }, [] { return nullptr; }},
      {"an item left the list",
       [&] {
         items().remove(first);
         items().update();
       },
       [&] { return fourth; }, [&] { return fourth; }},
  };
  for (const Step& step : steps) {
    step.mChange();
    {
      // The inner block ends the hold, so the question after it is answered by walking the list
      // and checks the index against it.
      const sItem::OwnerLookup lookup(&items());
      EXPECT_EQ(items().findByOwner(step.mOwner()), step.mItem()) << step.mName;
    }
    EXPECT_EQ(items().findByOwner(step.mOwner()), step.mItem()) << step.mName << ", walked";
  }
  // Deleted within the hold: the owner's next item answers.
  second->setParent(shelf, -1);
  third->setParent(shelf, -1);
  const sItem::OwnerLookup lookup(&items());
  // This first question makes sure the index already names second before it is deleted.
  EXPECT_EQ(items().findByOwner(shelf), second);
  // The unit is taken out of the unit lists before it is freed. The hold is still open, so an
  // index that kept the old entry would return a pointer to freed memory.
  ASSERT_TRUE(sUnit::get()->removeUnit(second));
  delete second;
  EXPECT_EQ(items().findByOwner(shelf), third);
}
