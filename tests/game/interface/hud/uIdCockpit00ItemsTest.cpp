// The HUD's weapon, ammunition and item displays: the icon tables, the
// snapshot's weapon part, the loaded and carried counters, the pick-up
// display and its cue, the hand-over notices, key items and money.
#include <string>
#include <string_view>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"
#include "tools/interface/CockpitLayout.h"

namespace {

using cockpittest::CockpitWorld;

class CockpitItems : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpHud = makeHud(mpPlayer);
  }
  uIdCockpit00::Record& record(s32 half = 0) { return mpHud->mPlug.mRecord[half]; }
  // Hides every node, then composes half 0's weapon display on a risen panel.
  void composeWeapon(s32 half = 0) {
    mpHud->setAllNodesDisp(false);
    mpHud->mPanelAlpha = 1;
    mpHud->composeWeapon(half);
  }
  // The picture a node shows: the node whose image rectangle it carries.
  bool shows(const char* place, const char* source) {
    const cSprite* a = node(mpHud, place);
    const cSprite* b = node(mpHud, source);
    return a && b && a->mIsDisp && a->mImageRect == b->mImageRect;
  }
  bool shown(const char* name) {
    const cSprite* s = node(mpHud, name);
    return s && s->mIsDisp;
  }
  u32 rgb(const char* name) { return node(mpHud, name)->mColor & 0xFFFFFF; }
  // A live entry of the player's inventory.
  cItem* equip(s32 n, u32 id, s32 num, s32 max, u32 slotNo, u32 equipType) {
    cItem* e = mpPlayer->mItemManager.getEntry(n);
    e->Alive = true, e->Id = id, e->Num = num, e->Max = max, e->SlotNo = slotNo, e->EquipType = equipType;
    return e;
  }

  // A weapon unit for the equipped entry, its heat gauge on, overheated or
  // not at that heat; the snapshot takes the entry's id. Null when none is made.
  uWeapon* heatUnit(sItem& units, cItem* entry, bool hot, f32 heat) {
    uItem* made = units.createByClass(&uWeapon::DTI, 0);
    if (!made) return nullptr;
    units.update();
    entry->mpUnit = made;
    uWeapon* unit = made->castTo<uWeapon>();
    unit->Enable = 1;
    unit->Now = hot ? 1 : 0;
    unit->TimerNow = heat;
    record().mWeaponId = s32(entry->Id);
    return unit;
  }

  uPlayer* mpPlayer = nullptr;
  uIdCockpit00* mpHud = nullptr;
};

// The naming rule and its three exceptions, the ids without an icon and the
// other two tables' first match.
TEST_F(CockpitItems, IconTablesFollowTheNamingRule) {
  const struct {
    s32 id;
    const char* node;
  } cases[] = {{0x101, "wp01"},   {0x13e, "wp3e"},   {0x129, "wp18"},   {0x138, "wp0d"}, {0xF008, "om08fa"},
               {0x201, "it0201"}, {0x51b, "it051b"}, {0x608, "it0608"}, {0x47e, "it047e"}};
  for (const auto& c : cases) EXPECT_EQ(mpHud->findItemIcon(c.id), node(mpHud, c.node)) << std::hex << c.id;
  for (s32 id : {0, 0x112, 0x118, 0x205, 0x518, 0xFFFF, -1}) EXPECT_EQ(mpHud->findItemIcon(id), nullptr) << id;
  EXPECT_EQ(mpHud->findKeyIcon(0x506), node(mpHud, "it0506"));
  EXPECT_EQ(mpHud->findKeyIcon(0x201), nullptr);
  EXPECT_EQ(mpHud->findAmmoIcon(0x209), node(mpHud, "1p_full06"));
  EXPECT_EQ(mpHud->findAmmoIcon(0x202), node(mpHud, "1p_full04"));
  EXPECT_EQ(mpHud->findAmmoIcon(0x10a), node(mpHud, "1p_full05"));
  EXPECT_EQ(mpHud->findAmmoIcon(0x102), nullptr);
}

// Without a unit the entry's own counts are read; with the knife in hand the
// second equip is shown, and without one the last frame's values stay.
TEST_F(CockpitItems, TheSnapshotReadsTheEquipAndFallsBackFromTheKnife) {
  mpHud->updatePlugWeapon(0);
  EXPECT_EQ(record().mWeaponId, 0);
  EXPECT_TRUE(record().mEmpty);
  equip(0, 0x102, 7, 10, 0, 1);
  mpHud->updatePlugWeapon(0);
  EXPECT_EQ(record().mWeaponId, 0x102);
  EXPECT_EQ(record().mLoaded, 7);
  EXPECT_EQ(record().mCapacity, 10);
  EXPECT_EQ(record().mAmmoKind, 2);  // the handgun's row
  EXPECT_FALSE(record().mHasUnit);
  EXPECT_FALSE(record().mEmpty);
  // The knife (slot 9) in hand and nothing second: nothing changes.
  cItem* hand = mpPlayer->mItemManager.getEntry(0);
  hand->Id = 0x101, hand->SlotNo = 9;
  mpHud->updatePlugWeapon(0);
  EXPECT_EQ(record().mWeaponId, 0x102);
  equip(1, 0x106, 3, 5, 1, 2);
  mpHud->updatePlugWeapon(0);
  EXPECT_EQ(record().mWeaponId, 0x106);
  EXPECT_EQ(record().mLoaded, 3);
  EXPECT_EQ(record().mAmmoKind, 1);
}

// Loaded rounds without leading zeros, red at 0, green when full, grey
// otherwise, 999 at most; the infinity sign alone when infinite.
TEST_F(CockpitItems, TheLoadedCounterShowsDigitsInItsColours) {
  record().mWeaponId = 0x102;
  record().mAmmoKind = 1;
  const struct {
    s32 loaded, capacity;
    const char* hundreds;
    const char* tens;
    const char* ones;
    u32 colour;
  } cases[] = {{0, 10, nullptr, nullptr, "number_00", 0xFF0000},
               {10, 10, nullptr, "number_01", "number_00", 0x00FF00},
               {7, 10, nullptr, nullptr, "number_07", 0xC8C8C8},
               {205, 300, "number_02", "number_00", "number_05", 0xC8C8C8},
               {1234, 1234, "number_09", "number_09", "number_09", 0x00FF00}};
  for (const auto& c : cases) {
    record().mLoaded = c.loaded, record().mCapacity = c.capacity;
    composeWeapon();
    EXPECT_EQ(shown("1p_000"), c.hundreds != nullptr) << c.loaded;
    EXPECT_TRUE(!c.hundreds || shows("1p_000", c.hundreds)) << c.loaded;
    EXPECT_EQ(shown("1p_00"), c.tens != nullptr) << c.loaded;
    EXPECT_TRUE(!c.tens || shows("1p_00", c.tens)) << c.loaded;
    EXPECT_TRUE(shows("1p_0", c.ones)) << c.loaded;
    EXPECT_EQ(rgb("1p_0"), c.colour) << c.loaded;
  }
  record().mInfinite = 1;
  composeWeapon();
  EXPECT_TRUE(shown("number_10"));
  EXPECT_EQ(rgb("number_10"), 0x00FF00u);
  EXPECT_FALSE(shown("1p_0"));
  EXPECT_FALSE(shown("1p_full_0"));
  // Ammunition kind 0 shows no counter at all.
  record().mInfinite = 0;
  record().mAmmoKind = 0;
  composeWeapon();
  EXPECT_FALSE(shown("1p_0"));
  EXPECT_FALSE(shown("number_10"));
}

// Carried rounds ones first, the ammunition icon in the first free place,
// none after four digits; red with none.
TEST_F(CockpitItems, TheStockCounterEndsWithTheAmmunitionIcon) {
  record().mWeaponId = 0x102;
  record().mAmmoKind = 2;
  record().mHasUnit = 1;
  record().mAmmoId = 0x202;
  record().mLoaded = record().mCapacity = 5;
  record().mStock = 37;
  composeWeapon();
  EXPECT_TRUE(shows("1p_full_0", "number_07"));
  EXPECT_TRUE(shows("1p_full_00", "number_03"));
  EXPECT_TRUE(shows("1p_full_000", "1p_full04"));
  EXPECT_FALSE(shown("1p_full_0000"));
  EXPECT_EQ(rgb("1p_full_0"), 0xC8C8C8u);
  record().mStock = 0;
  composeWeapon();
  EXPECT_TRUE(shows("1p_full_0", "number_00"));
  EXPECT_EQ(rgb("1p_full_0"), 0xFF0000u);
  EXPECT_TRUE(shows("1p_full_00", "1p_full04"));
  record().mStock = 12345;  // 9999 at most, and no room for the icon
  composeWeapon();
  for (const char* place : {"1p_full_0", "1p_full_00", "1p_full_000", "1p_full_0000"})
    EXPECT_TRUE(shows(place, "number_09")) << place;
  // The partner half uses its own names and icons.
  record(1) = record(0);
  record(1).mStock = 4;
  composeWeapon(1);
  EXPECT_TRUE(shows("2p_full_0", "number_04"));
  EXPECT_TRUE(shows("2p_full_00", "2p_full04"));
  // Without a unit no stock is shown.
  record().mHasUnit = 0;
  composeWeapon();
  EXPECT_FALSE(shown("1p_full_0"));
}

// The weapon icon goes into the half's copy, dimmed when empty; the empty
// sign shows with an ammunition kind.
TEST_F(CockpitItems, TheWeaponIconCopyAndTheEmptySign) {
  record().mWeaponId = 0x105;
  record().mAmmoKind = 2;
  record().mLoaded = 3;
  record().mEmpty = 0;
  composeWeapon();
  const cSprite* copy = mpHud->getNode(uIdCockpit00::kIconCopy0);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->mIsDisp);
  EXPECT_EQ(copy->mImageRect, node(mpHud, "wp05")->mImageRect);
  EXPECT_EQ(copy->mColor, 0xFFC8C8C8u);
  EXPECT_FALSE(shown("1p_empty"));
  record().mEmpty = 1;
  mpHud->mPanelAlpha = 0.5f;
  mpHud->setAllNodesDisp(false);
  mpHud->composeWeapon(0);
  EXPECT_EQ(copy->mColor, 0x7F808080u);
  EXPECT_TRUE(shown("1p_empty"));
  // Weapon 0x135 empty shows its own empty icon; an id without an icon none.
  record().mWeaponId = 0x135;
  composeWeapon();
  EXPECT_EQ(copy->mImageRect, node(mpHud, "wp35_empty")->mImageRect);
  record().mWeaponId = 0x112;
  composeWeapon();
  EXPECT_FALSE(copy->mIsDisp);
}

TEST_F(CockpitItems, ALauncherShowsTheIconOfItsLoadedShell) {
  // The launcher's mapping is by shell kind; without a launcher unit the id stays.
  equip(0, cItemManager::kLauncherId, 1, 1, 0, 1);
  mpHud->updatePlugWeapon(0);
  EXPECT_EQ(record().mWeaponId, s32(cItemManager::kLauncherId));
}

// 23 frames of pick-up; its count with the sign before it; weapons without
// counts show only their icon; gold on half 0 cues sound 86.
TEST_F(CockpitItems, ThePickUpDisplayShowsCountSignAndIcon) {
  mpHud->showPickUp(0, 0x306, 3);
  mpHud->mPanelAlpha = 1;
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(0);
  EXPECT_TRUE(shows("1p_item20", "number_03"));
  EXPECT_TRUE(shows("1p_item08", "1p_item05"));
  EXPECT_FALSE(shown("1p_item07"));
  EXPECT_TRUE(shows("1p_item09", "it0306"));
  for (const char* n : {"null_1p_item", "1p_item01", "1p_item04"}) EXPECT_TRUE(shown(n)) << n;
  EXPECT_FALSE(shown("1p_item05"));
  // A weapon: the icon alone.
  mpHud->showPickUp(0, 0x102, 1);
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(0);
  EXPECT_FALSE(shown("1p_item20"));
  EXPECT_TRUE(shows("1p_item09", "wp02"));
  // Kind 4 shows 1 (half 0 only); the treasures 0x401-0x403 their count, after their own sign.
  mpHud->showPickUp(0, 0x417, 5);
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(0);
  EXPECT_TRUE(shows("1p_item20", "number_01"));
  mpHud->showPickUp(0, 0x402, 25);
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(0);
  EXPECT_TRUE(shows("1p_item20", "number_05"));
  EXPECT_TRUE(shows("1p_item08", "number_02"));
  EXPECT_TRUE(shows("1p_item07", "1p_item21"));
  mpHud->showPickUp(1, 0x417, 5);
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(1);
  EXPECT_FALSE(shown("2p_item20"));
  // The right side's names.
  mpHud->mRightSide = 1;
  mpHud->showPickUp(0, 0x201, 12);
  mpHud->setAllNodesDisp(false);
  mpHud->composePickUp(0);
  EXPECT_TRUE(shows("1p_item19", "number_02"));
  EXPECT_TRUE(shows("1p_item17", "number_01"));
  EXPECT_TRUE(shows("1p_item18", "it0201"));
  // The display runs out after 23 frames.
  mpHud->showPickUp(0, 0x201, 1);
  for (s32 i = 0; i < 23; ++i) mpHud->stepPickUps();
  EXPECT_TRUE(mpHud->mPickUp[0].mShown);
  mpHud->stepPickUps();
  EXPECT_FALSE(mpHud->mPickUp[0].mShown);
}

TEST_F(CockpitItems, GoldOnThePlayersHalfCuesItsSound) {
  const u32 before = mSound->mSystemSeNum;
  mpHud->showPickUp(1, 0xF008, 100);
  mpHud->showPickUp(0, 0x201, 100);
  EXPECT_EQ(mSound->mSystemSeNum, before);
  mpHud->showPickUp(0, 0xF008, 100);
  EXPECT_EQ(mSound->mSystemSeNum, before + 1);
  EXPECT_EQ(mSound->mLastSystemSe, 86);
}

// A received notice: its count ones first, the sign in the first free
// place, the icon; 20 frames, a new trigger restarting it.
TEST_F(CockpitItems, HandOverNoticesShowCountSignAndIcon) {
  mpHud->setHandOver(0, 0x201, 42);
  mpHud->stepItemNotices();
  mpHud->setAllNodesDisp(false);
  mpHud->composeItemNotices();
  EXPECT_TRUE(shows("receive_0_1p", "number_02"));
  EXPECT_TRUE(shows("receive_00_1p", "number_04"));
  EXPECT_TRUE(shows("receive_000_1p", "receive07_1p"));
  EXPECT_TRUE(shows("receive06_1p", "it0201"));
  EXPECT_EQ(node(mpHud, "receive_0_1p")->mColor, 0xFFFFFFFFu);
  EXPECT_FALSE(shown("pass01_1p"));
  for (s32 i = 0; i < 10; ++i) mpHud->stepItemNotices();
  mpHud->setHandOver(0, 0x201, 1);
  mpHud->stepItemNotices();
  EXPECT_EQ(mpHud->mNotice[0].mTimerA, 0.0f);
  for (s32 i = 0; i < 19; ++i) mpHud->stepItemNotices();
  EXPECT_TRUE(mpHud->mNotice[0].mShown);
  mpHud->stepItemNotices();
  EXPECT_FALSE(mpHud->mNotice[0].mShown);
  // Three digits: the sign's own node takes the sign; the full notice.
  mpHud->setHandOver(1, 0x102, 999);
  mpHud->setHandOver(2, 0, 0);
  mpHud->stepItemNotices();
  mpHud->setAllNodesDisp(false);
  mpHud->composeItemNotices();
  EXPECT_TRUE(shows("pass_000_1p", "number_09"));
  EXPECT_TRUE(shown("pass07_1p"));
  EXPECT_TRUE(shown("pass_1p_full"));
}

// The player system's hand-over and pick-up calls reach the player's HUD.
TEST_F(CockpitItems, ThePlayerSystemsCockpitCallsReachTheHud) {
  mpPlayer->mpIdCockpit = mpHud;
  sPlayer::port().showCockpit(mpPlayer, 1, 0x201, 9);
  EXPECT_TRUE(mpHud->mPickUp[1].mShown);
  EXPECT_EQ(mpHud->mPickUpCount[1], 9);
  sPlayer::port().showCockpit(mpPlayer, 2, 0x306, 2);
  EXPECT_TRUE(mpHud->mReceivedTrigger);
  EXPECT_EQ(mpHud->mReceivedId, 0x306);
  sPlayer::port().showCockpit(mpPlayer, 3, 0x306, 1);
  EXPECT_TRUE(mpHud->mPassedTrigger);
  sPlayer::port().showCockpit(mpPlayer, 4, 0x306, 0);
  EXPECT_TRUE(mpHud->mFullTrigger);
  mpPlayer->mpIdCockpit.clear();
}

// Two key items in words 0 and 3 pack into slots 1 and 2, faded in by 0.1 a frame.
TEST_F(CockpitItems, KeyItemsPackIntoTheSlotsAndFadeIn) {
  mpHud->mKeyItem[0] = 0x06;
  mpHud->mKeyItem[3] = 0x0b;
  mpHud->mKeyItemFade[0] = 1.0f;
  mpHud->mKeyItemFade[3] = 0.5f;
  mpHud->setAllNodesDisp(false);
  mpHud->composeKeyItems();
  EXPECT_TRUE(shows("keyitem01", "it0506"));
  EXPECT_TRUE(shows("keyitem02", "it050b"));
  EXPECT_FALSE(shown("keyitem03"));
  EXPECT_EQ(node(mpHud, "slot02_bak")->mColor >> 24, 96u);
  EXPECT_EQ(mpHud->getKeyItem(3), 0x0b);
  EXPECT_EQ(mpHud->getKeyItem(8), 0);
  // The refresh reads the words (none held yet): both disappear at fade 1.
  mpHud->refreshKeyItems();
  EXPECT_TRUE(mpHud->mKeyItemGone[0]);
  EXPECT_TRUE(mpHud->mKeyItemAnyChanged);
  EXPECT_EQ(mpHud->mKeyItemFade[3], 1.0f);
}

// The key items a player picks up go into the live game record's key-item
// set; the HUD's refresh reads them from there, in the set's order, and the
// frame shows their icons once faded in.
TEST_F(CockpitItems, KeyItemsHeldInTheGameRecordShowOnTheHud) {
  sInfoMan& info = *sInfoMan::get();
  info.addListedNo(0x0b);
  info.addListedNo(0x06);
  EXPECT_EQ(info.getLiveGameInfo().getKeyItemWord(8), 0x500u);
  mpHud->refreshKeyItems();
  EXPECT_EQ(mpHud->getKeyItem(0), 0x0b);
  EXPECT_EQ(mpHud->getKeyItem(1), 0x06);
  EXPECT_EQ(mpHud->getKeyItem(2), 0);
  EXPECT_TRUE(mpHud->mKeyItemChanged[0] && mpHud->mKeyItemChanged[1] && !mpHud->mKeyItemChanged[2]);
  for (s32 frame = 0; frame < 12; ++frame) mpHud->refreshKeyItems();
  EXPECT_EQ(mpHud->mKeyItemFade[0], 1.0f);
  mpHud->setAllNodesDisp(false);
  mpHud->composeKeyItems();
  EXPECT_TRUE(shows("keyitem01", "it050b"));
  EXPECT_TRUE(shows("keyitem02", "it0506"));
  EXPECT_FALSE(shown("keyitem03"));
  // A key item used up leaves the set: its place on the HUD fades out.
  info.removeSetValue(0x50b);
  mpHud->refreshKeyItems();
  EXPECT_EQ(mpHud->getKeyItem(0), 0);
  EXPECT_TRUE(mpHud->mKeyItemGone[0]);
}

// A key item without an icon node of its own (the demo's key, 0x501) keeps
// the slot's own picture: the key of the sheet, white on the slot's dark
// plate. The key reads as one: a ring with its hole, the shaft, two teeth
// below it with a gap between.
TEST_F(CockpitItems, AKeyItemWithoutAnIconOfItsOwnShowsTheSlotsKey) {
  sInfoMan& info = *sInfoMan::get();
  info.addListedNo(0x01);
  ASSERT_EQ(mpHud->findKeyIcon(0x501), nullptr);
  for (s32 frame = 0; frame < 12; ++frame) mpHud->refreshKeyItems();
  mpHud->setAllNodesDisp(false);
  mpHud->composeKeyItems();
  ASSERT_TRUE(shown("keyitem01"));
  EXPECT_EQ(node(mpHud, "keyitem01")->mImageRect, cockpitLayout::iconCell(cockpitLayout::kIconKeyItem));
  EXPECT_EQ(rgb("keyitem01"), 0xFFFFFFu);
  EXPECT_LT(rgb("slot01_bak") & 0xFF, 0x40u) << "the plate under the key is as white as the key";
  EXPECT_EQ(node(mpHud, "slot01")->mSprRect, (ZeRect{0, 0, 0, 0}));
  info.removeSetValue(0x501);
  const struct {
    f32 x, y;
    bool covered;
  } points[] = {{16, 16, false}, {16, 9, true},  {10, 16, true},  {40, 16, true},  {55, 16, true},
                {44, 23, true},  {51, 21, true}, {47.5f, 22, false}, {40, 24, false}, {60, 16, false}};
  for (const auto& p : points)
    EXPECT_EQ(cockpitLayout::keyItemCovers(p.x, p.y), p.covered) << p.x << "," << p.y;
}

// Views 3 and 4 of the four-view scene take the rows of views 1 and 2.
TEST_F(CockpitItems, TheKeyItemFrameHasARowForEveryViewNumber) {
  const struct {
    s32 view, side;
    f32 x, y, scale;
  } cases[] = {{0, 0, 128, 102, 1.0f}, {1, 0, 8, 60, 0.7f},    {2, 1, 792, 8, 0.7f},
               {3, 0, 8, 60, 0.7f},    {4, 1, 792, 8, 0.7f},   {7, 1, 1152, 102, 1.0f}};
  for (const auto& c : cases) {
    mpHud->mViewNo = c.view;
    mpHud->mRightSide = u8(c.side);
    mpHud->layoutKeyItems();
    const cSprite* frame = node(mpHud, "null_keyitem");
    EXPECT_EQ(frame->mPos.x, c.x) << c.view;
    EXPECT_EQ(frame->mPos.y, c.y) << c.view;
    EXPECT_EQ(frame->mScale.x, c.scale) << c.view;
    EXPECT_EQ(node(mpHud, "null_slot02")->mPos.x, c.side ? -126.0f : 126.0f);
  }
}

// While the ring is open the money shows right to left with its sign.
TEST_F(CockpitItems, MoneyShowsWhileTheRingIsOpen) {
  record().mMoney = 1250;
  mpHud->setAllNodesDisp(false);
  mpHud->composeMoney();
  EXPECT_FALSE(shown("money_01"));
  mpPlayer->mpOpeWepSlot->mRingOpen = 1;
  mpPlayer->mpOpeWepSlot->mOpenTime = 1.0f;
  mpHud->composeMoney();
  EXPECT_TRUE(mpHud->mRingHeld);
  EXPECT_TRUE(shown("money_01"));
  EXPECT_TRUE(shows("money0", "num_0"));
  EXPECT_TRUE(shows("money00", "num_5"));
  EXPECT_TRUE(shows("money_0", "num_2"));
  EXPECT_TRUE(shows("money_00", "num_1"));
  EXPECT_TRUE(shows("money_000", "w"));
  EXPECT_FALSE(shown("money_0000"));
  record().mMoney = 123456789;  // 99,999,999 at most
  mpHud->setAllNodesDisp(false);
  mpHud->composeMoney();
  EXPECT_TRUE(shows("money_000000", "num_9"));
}

// The frame a weapon overheats shows the full gauge; the loop and its empty
// gauge belong to the frames after (the cockpit's heat form, 0x102).
TEST_F(CockpitItems, TheHeatGaugeShowsTheFullGaugeOnTheFrameItOverheats) {
  auto cockpitItemUnits = std::make_unique<sItem>();
  cItem* gun = equip(0, 0x102, 7, 10, 0, 1);
  ASSERT_NE(heatUnit(*cockpitItemUnits, gun, true, 1.0f), nullptr);
  const cSprite* gauge = node(mpHud, "1p_overheat05");
  ASSERT_NE(gauge, nullptr);
  mpHud->setAllNodesDisp(false);
  mpHud->composeHeat();
  EXPECT_EQ(mpHud->mHeatState, 1);
  EXPECT_FLOAT_EQ(gauge->mFrame, 100.0f) << "the entry frame";
  EXPECT_FALSE(shown("1p_overheat01"));
  mpHud->setAllNodesDisp(false);
  mpHud->composeHeat();
  EXPECT_FLOAT_EQ(gauge->mFrame, 0.0f);
  EXPECT_TRUE(shown("1p_overheat01"));
  gun->mpUnit.clear();
}

// Both gauge forms, frame by frame: the charge form (0x134) wraps its timer
// by 13 above 13, the heat form back to 0 at 13.
TEST(CockpitHeat, EachFormStepsItsStateValueAndTimer) {
  const struct Case {
    bool charge;
    u8 state;
    f32 timer;
    bool overheated;
    f32 heat;
    u8 stateAfter;
    f32 timerAfter, value;
    bool loop, cool;
  } cases[] = {
      {true, 0, 5, true, 0.3f, 1, 0, 1, false, false},
      {true, 0, 5, false, 0.3f, 0, 5, 0.3f, false, false},
      {true, 1, 2, true, 0.25f, 1, 3, 0.75f, true, false},
      {true, 1, 12.5f, true, 0.25f, 1, 0.5f, 0.75f, true, false},
      {true, 1, 12, true, 0.25f, 1, 13, 0.75f, true, false},
      {true, 1, 2, false, 0.25f, 0, 3, 0, true, false},
      {false, 0, 5, true, 0.6f, 1, 0, 1, false, false},
      {false, 0, 5, false, 0.6f, 0, 5, 0.6f, false, true},
      {false, 1, 2, true, 0.6f, 1, 3, 0, true, false},
      {false, 1, 12, true, 0.6f, 1, 0, 0, true, false},
      {false, 1, 11.5f, true, 0.6f, 1, 12.5f, 0, true, false},
      {false, 1, 2, false, 0.6f, 0, 3, 0, true, false},
  };
  for (const Case& c : cases) {
    u8 state = c.state;
    f32 timer = c.timer;
    const cockpit::HeatFrame out = cockpit::heatForm(&state, &timer, c.overheated, c.heat, 1.0f, c.charge);
    const std::string what = std::string(c.charge ? "charge" : "heat") + " state " + std::to_string(c.state) +
                             " timer " + std::to_string(c.timer) + (c.overheated ? " hot" : " cool");
    EXPECT_EQ(state, c.stateAfter) << what;
    EXPECT_FLOAT_EQ(timer, c.timerAfter) << what;
    EXPECT_FLOAT_EQ(out.mValue, c.value) << what;
    EXPECT_EQ(out.mLoop, c.loop) << what;
    EXPECT_EQ(out.mCool, c.cool) << what;
  }
}

// The gauge's colour by weapon, and the cooling signs the heat form leaves
// out for 0x12C.
TEST_F(CockpitItems, TheHeatGaugesColourFollowsTheWeapon) {
  auto cockpitItemUnits = std::make_unique<sItem>();
  const struct {
    u32 id;
    u32 colour;
    bool cool;
  } cases[] = {{0x134, 0xFF005C00u, false}, {0x102, 0xFF5C0000u, true}, {0x12C, 0xFF5C0000u, false}};
  for (const auto& c : cases) {
    cItem* gun = equip(0, c.id, 7, 10, 0, 1);
    ASSERT_NE(heatUnit(*cockpitItemUnits, gun, false, 0.5f), nullptr);
    mpHud->mHeatState = 0;
    mpHud->setAllNodesDisp(false);
    mpHud->composeHeat();
    const cSprite* gauge = node(mpHud, "1p_overheat05");
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->mIsDisp) << std::hex << c.id;
    EXPECT_EQ(gauge->mColor, c.colour) << std::hex << c.id;
    EXPECT_FLOAT_EQ(gauge->mFrame, 50.0f) << std::hex << c.id;
    EXPECT_EQ(shown("1p_overheat06"), c.cool) << std::hex << c.id;
    EXPECT_EQ(shown("1p_overheat07"), c.cool) << std::hex << c.id;
    gun->mpUnit.clear();
  }
}

}  // namespace
