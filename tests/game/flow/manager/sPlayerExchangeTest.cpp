// The player manager's item exchanges: pick-ups by kind, pick-up-and-use,
// shared heals, hand-overs and swaps, putting down, throwing and the release
// of the slot-10 weapon.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"

namespace {

using playertest::PlayerWorld;

constexpr u32 kPistol = 0x0102;
constexpr u32 kHandgunAmmo = 0x0201;  // stacks to 50, hands over 30 at once
constexpr u32 kHerb = 0x0301;         // heals 500
constexpr u32 kGold = 0x0402;         // 1000 by default
constexpr u32 kTreasure = 0x0404;
constexpr u32 kGrenade = 0x010a;      // 266: stacks, hands over 5 at once

// Sets a field of a compiled-in item row for one test and puts it back.
class ItemRowPatch {
public:
  ItemRowPatch(u32 id, u32 exSlotFlag) : mpRow(const_cast<sParameter::ITEM_INFO_STRUCT*>(sParameter::findItemInfo(id))) {
    mSaved = mpRow->mExSlotFlag;
    mpRow->mExSlotFlag = exSlotFlag;
  }
  ~ItemRowPatch() { mpRow->mExSlotFlag = mSaved; }
  ItemRowPatch(const ItemRowPatch&) = delete;
  ItemRowPatch& operator=(const ItemRowPatch&) = delete;

private:
  sParameter::ITEM_INFO_STRUCT* mpRow;
  u32 mSaved = 0;
};

class PlayerExchange : public PlayerWorld {
protected:
  // The item manager makes the units of new entries (a weapon's above all).
  void SetUp() override {
    PlayerWorld::SetUp();
    mItemSystem = std::make_unique<sItem>();
  }
  void TearDown() override {
    mItemSystem.reset();
    PlayerWorld::TearDown();
  }
  // An entry of the player's own, its unit made on the player.
  cItem* give(uPlayer* p, u32 id, s32 count, s32 slot, u32 equip = 0) {
    const u8 level[cItem::kLevelNum] = {};
    cItem* e = p->mItemManager.requestItemSet(id, count, slot, level, *p);
    if (e) e->EquipType = equip;
    return e;
  }
  // A stage item the item manager made and lists (an entry's unit must be
  // an item unit of the manager).
  uItem* stageUnit(u16 id, s32 count) {
    uItem* unit = mItemSystem->createById(uItem::kKindItem, id, 0, 1);
    if (!unit) return nullptr;
    unit->setState(cUnit::kStateActive);
    mItemSystem->update();
    sPlayer::ItemPart part;
    part.mId = id;
    part.mCount = count;
    mPort.mParts[unit] = part;
    return unit;
  }
  // As `give`, the unit also live and listed by the item manager.
  cItem* own(uPlayer* p, u32 id, s32 count, s32 slot, u32 equip = 0) {
    cItem* e = give(p, id, count, slot, equip);
    if (!e) return nullptr;
    if (uNoxModel* unit = e->mpUnit.get()) unit->setState(cUnit::kStateActive);
    mItemSystem->update();
    return e;
  }
  // The entry's unit is a weapon held on `p` (drawn from its hand joint).
  static void expectWeaponOn(const cItem* e, uPlayer* p) {
    ASSERT_NE(e, nullptr);
    uWeapon* unit = e->mpUnit.get() ? e->mpUnit.get()->castTo<uWeapon>() : nullptr;
    ASSERT_NE(unit, nullptr) << "an entry without a weapon unit is never drawn or fired";
    EXPECT_EQ(unit->getParent(), static_cast<uCoord*>(p));
    EXPECT_EQ(unit->getParentWork(), static_cast<cUnit*>(p));
  }
  static bool gone(const cUnitRef<uNoxModel>& unit) { return !unit.get() || !unit.get()->isAlive(); }
  s32 total(uPlayer* p, u32 id) {
    s32 n = 0;
    for (const cItem& e : p->mItemManager.mItem)
      if (e.Alive && e.Id == id) n += e.Num;
    return n;
  }
  std::unique_ptr<sItem> mItemSystem;
};

TEST_F(PlayerExchange, ItemTableRowsTheseTestsRelyOn) {
  ASSERT_NE(sParameter::findItemInfo(kHandgunAmmo), nullptr);
  EXPECT_TRUE(sParameter::findItemInfo(kHandgunAmmo)->mbStack);
  EXPECT_EQ(sParameter::findItemInfo(kHandgunAmmo)->mMax, 50);
  EXPECT_EQ(sParameter::findItemInfo(kHandgunAmmo)->mThrowNum, 30);
  EXPECT_EQ(sParameter::findItemInfo(kHerb)->mFFree0, 500.0f);
  EXPECT_EQ(sParameter::findItemInfo(kGold)->mNum, 1000);
  EXPECT_EQ(sParameter::findItemInfo(kGrenade)->mThrowNum, 5);
}

TEST_F(PlayerExchange, GoldAndTreasureGoToEverySlot) {
  uPlayer* p0 = make(0);
  uPlayer* p1 = make(1, cGameSys::kControlComputer);
  p0->mpPartner[1] = p1;
  tuPlayerMgrItem* gold = stageItem(kGold, -1);
  EXPECT_EQ(mPlayers->pickUpItem(p0, gold), nullptr);
  EXPECT_EQ(p0->mGold, 1000u);
  EXPECT_EQ(p1->mGold, 1000u);
  ASSERT_NE(mPort.find("notice0"), nullptr);
  EXPECT_EQ(mPort.find("notice0")->mValue, 1000);
  EXPECT_NE(mPort.find("retire", gold), nullptr);
  EXPECT_NE(mPort.find("release", gold), nullptr);
  // Only the player with a pad sees the gains, both of them.
  EXPECT_NE(mPort.find("cockpitOwn", p0), nullptr);
  EXPECT_NE(mPort.find("cockpitPartner", p0), nullptr);
  EXPECT_EQ(mPort.find("cockpitOwn", p1), nullptr);

  mPlayers->pickUpItem(p1, stageItem(kTreasure, 1));
  EXPECT_EQ(mPlayers->getTreasure(0, 0)->mId, kTreasure);
  EXPECT_EQ(mPlayers->getTreasure(1, 0)->mId, kTreasure);
  EXPECT_EQ(mPlayers->getTreasure(1, 0)->mCount, 1);
}

// The stage item itself becomes the slot-10 entry's unit, taken onto the
// player: an entry that kept it where it lay left the weapon on the ground
// while the player held slot 10 empty-handed.
TEST_F(PlayerExchange, SpecialSlotWeaponKeepsTheStageItemAsItsUnit) {
  ItemRowPatch patch(kGrenade, 3);
  uPlayer* p = make(0);
  uItem* item = stageUnit(kGrenade, 1);
  ASSERT_NE(item, nullptr);
  cItem* e = mPlayers->pickUpItem(p, item);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->SlotNo, 10u);
  EXPECT_EQ(e->mpUnit.get(), item);
  expectWeaponOn(e, p);
  EXPECT_TRUE(item->mbHeld);
  EXPECT_NE(mPort.find("retireKeep", item), nullptr);
  EXPECT_EQ(mPort.find("retire", item), nullptr);
  // The stage item was listed: it runs its taken-up step.
  EXPECT_NE(mPort.find("takeUp", item), nullptr);
}

TEST_F(PlayerExchange, WeaponTakesARingSlotAndTheUpgradeMark) {
  uPlayer* p = make(0);
  mGameSys.setSlotValueD(0, 1 << sInfoMan::upgradeIndexOf(kPistol));
  cItem* e = mPlayers->pickUpItem(p, stageItem(kPistol, 10));
  ASSERT_NE(e, nullptr);
  // Without the pad option a weapon takes the odd slots first.
  EXPECT_EQ(e->SlotNo, 1u);
  EXPECT_EQ(e->Num, 10);
  EXPECT_TRUE(e->mLevel[3] & 0x80);
  mGameSys.setSlotValueD(0, 0);
  cItem* second = mPlayers->pickUpItem(p, stageItem(kPistol, 10));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->SlotNo, 3u);
  EXPECT_FALSE(second->mLevel[3] & 0x80);
}

// A weapon's new entry belongs to the player: its unit is a weapon the item
// manager made, held on the player (not the stage item, which is retired).
// An entry without one is a gun in the HUD that never fires.
TEST_F(PlayerExchange, APickedUpWeaponGetsItsOwnWeaponUnitOnThePlayer) {
  uPlayer* p = make(0);
  tuPlayerMgrItem* lying = stageItem(kPistol, 10);
  cItem* e = mPlayers->pickUpItem(p, lying);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->mpUnit.get(), nullptr);
  EXPECT_TRUE(e->mpUnit.get()->isKindOf(&uWeapon::DTI));
  mItemSystem->update();  // the new unit joins the item manager's list
  uWeapon* gun = p->mItemManager.getWeaponUnit(s32(e->SlotNo));
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(mItemSystem->isManaged(gun));
  EXPECT_EQ(gun->getParent(), static_cast<uCoord*>(p));
  EXPECT_TRUE(gun->mbHeld);
  EXPECT_NE(mPort.find("retire", lying), nullptr);
}

TEST_F(PlayerExchange, AmmunitionThatDoesNotFitStaysOnTheStageItem) {
  uPlayer* p = make(0);
  for (s32 slot = 0; slot < 8; ++slot) give(p, kPistol, 10, slot);
  give(p, kHandgunAmmo, 45, 8);
  tuPlayerMgrItem* item = stageItem(kHandgunAmmo, 12);
  EXPECT_EQ(mPlayers->pickUpItem(p, item), nullptr);
  EXPECT_EQ(total(p, kHandgunAmmo), 50);
  EXPECT_EQ(mPort.mItemCount[item], 7);
  ASSERT_NE(mPort.find("notice0"), nullptr);
  EXPECT_EQ(mPort.find("notice0")->mValue, 5);
  ASSERT_NE(mPort.find("cockpitOwn", p), nullptr);
  EXPECT_EQ(mPort.find("cockpitOwn", p)->mValue, 5);
  EXPECT_EQ(mPort.count("retire"), 0);
  EXPECT_NE(mPort.find("release", item), nullptr);

  // With no room at all nothing is shown and the item stays whole.
  mPort.mCalls.clear();
  EXPECT_EQ(mPlayers->pickUpItem(p, item), nullptr);
  EXPECT_EQ(mPort.count("notice0"), 0);
  EXPECT_NE(mPort.find("release", item), nullptr);
}

TEST_F(PlayerExchange, PickUpRefusesAnItemWithoutARecordOrRow) {
  uPlayer* p = make(0);
  tuPlayerMgrItem unknown;
  EXPECT_EQ(mPlayers->pickUpItem(p, &unknown), nullptr);
  EXPECT_EQ(mPlayers->pickUpItem(p, stageItem(0xffff, 1)), nullptr);
  EXPECT_EQ(mPlayers->pickUpItem(p, stageItem(0x07ff, 1)), nullptr);
  EXPECT_EQ(mPlayers->pickUpAndUseItem(p, stageItem(0x07ff, 1)), 2);
  EXPECT_TRUE(mPort.mCalls.empty());
}

TEST_F(PlayerExchange, PickUpAndUseHealsOrPostsANotice) {
  uPlayer* p = make(0);
  p->mLife = 100;
  tuPlayerMgrItem* herb = stageItem(kHerb, 1);
  EXPECT_EQ(mPlayers->pickUpAndUseItem(p, herb), 0);
  EXPECT_EQ(p->mLife, 600);
  EXPECT_NE(mPort.find("retire", herb), nullptr);
  tuPlayerMgrItem* ammo = stageItem(kHandgunAmmo, 10);
  EXPECT_EQ(mPlayers->pickUpAndUseItem(p, ammo), 1);
  EXPECT_NE(mPort.find("notice6", p), nullptr);
  EXPECT_EQ(mPort.find("retire", ammo), nullptr);
  EXPECT_NE(mPort.find("release", ammo), nullptr);
  // A network-controlled player gains nothing, but the piece is used.
  uPlayer* remote = make(1, cGameSys::kControlNetwork);
  remote->mLife = 100;
  EXPECT_EQ(mPlayers->pickUpAndUseItem(remote, stageItem(kHerb, 1)), 0);
  EXPECT_EQ(remote->mLife, 100);
}

TEST_F(PlayerExchange, SharedHealReachesEachTeammateOnce) {
  uPlayer* user = make(0);
  uPlayer* target = make(1, cGameSys::kControlComputer);
  uPlayer* mate = make(2, cGameSys::kControlComputer);
  auto* far = static_cast<tuPlayerMgrA*>(make(3, cGameSys::kControlComputer));
  far->mbUnreachable = true;
  for (uPlayer* p : {target, mate, static_cast<uPlayer*>(far)}) p->mLife = 100;
  user->mLife = 300;  // not in danger
  give(user, kHerb, 2, 0, 1);
  EXPECT_EQ(mPlayers->useItem(user, target, 0, 1), 1);
  EXPECT_EQ(user->mLife, 800);
  EXPECT_EQ(target->mLife, 600);
  EXPECT_EQ(mate->mLife, 600);
  EXPECT_EQ(far->mLife, 100);
  EXPECT_EQ(target->mPartnerEvaluation, 5);
  EXPECT_EQ(user->mItemManager.getSlot(0)->Num, 1);

  // A network-controlled target gains nothing; the piece is still used.
  target->mControlKind = cGameSys::kControlNetwork;
  EXPECT_EQ(mPlayers->useItem(user, target, 0, 0), 0);
  EXPECT_EQ(target->mLife, 600);
  EXPECT_EQ(user->mLife, 800);
}

TEST_F(PlayerExchange, HealInDangerRaisesTheEvaluationThreefold) {
  uPlayer* user = make(0);
  uPlayer* target = make(1, cGameSys::kControlComputer);
  user->mLife = 200;  // a fifth of 1000
  give(user, kHerb, 1, 0);
  EXPECT_EQ(mPlayers->useItem(user, target, 0, 0), 0);
  EXPECT_EQ(target->mPartnerEvaluation, 15);
  EXPECT_EQ(user->mLife, 200);
}

TEST_F(PlayerExchange, UsingAmmunitionUsesNothing) {
  uPlayer* user = make(0);
  give(user, kHandgunAmmo, 20, 0);
  EXPECT_EQ(mPlayers->useItem(user, user, 0, 0), 1);
  EXPECT_NE(mPort.find("notice6", user), nullptr);
  EXPECT_EQ(user->mItemManager.getSlot(0)->Num, 20);
  EXPECT_EQ(mPlayers->useItem(user, user, 5, 0), 2);  // empty slot
  EXPECT_EQ(mPlayers->useItem(user, nullptr, 0, 0), 2);
}

TEST_F(PlayerExchange, SingleCopyWeaponIsNotHandedToItsHolder) {
  // The first weapon of the tables that allows no second copy.
  u32 weapon = 0;
  for (u32 id = 0x100; id < 0x190 && !weapon; ++id) {
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id);
    if (row && !row->mbSecondCopy && sParameter::findItemInfo(id)) weapon = id;
  }
  ASSERT_NE(weapon, 0u);
  uPlayer* giver = make(0);
  uPlayer* receiver = make(1, cGameSys::kControlComputer);
  give(giver, weapon, 10, 0);
  give(receiver, weapon, 10, 0);
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 0), 2);
  EXPECT_EQ(giver->mItemManager.getSlot(0)->Num, 10);
  EXPECT_EQ(receiver->mItemManager.countLive(), 1);
  EXPECT_TRUE(mPort.mCalls.empty());
  EXPECT_EQ(mPlayers->handItem(giver, giver, 0), 2);
}

TEST_F(PlayerExchange, HandOverStacksThenMakesAnEntry) {
  uPlayer* giver = make(0);
  uPlayer* receiver = make(1, cGameSys::kControlComputer);
  give(giver, kHandgunAmmo, 40, 2);
  give(receiver, kHandgunAmmo, 45, 0);
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 2), 1);
  EXPECT_EQ(giver->mItemManager.getSlot(2)->Num, 10);
  EXPECT_EQ(total(receiver, kHandgunAmmo), 75);
  ASSERT_NE(mPort.find("handed", giver), nullptr);
  EXPECT_EQ(mPort.find("handed", giver)->mValue, 30);
  EXPECT_EQ(mPort.find("received", receiver)->mValue, 30);
  EXPECT_EQ(receiver->mItemGetSeCount, 1u);
  // The last ten go whole and empty the giver's entry.
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 2), 0);
  EXPECT_EQ(giver->mItemManager.getSlot(2), nullptr);
  EXPECT_EQ(total(receiver, kHandgunAmmo), 85);
}

TEST_F(PlayerExchange, HandOverSwapsWithTheEquipType3Entry) {
  uPlayer* giver = make(0);
  uPlayer* receiver = make(1, cGameSys::kControlComputer);
  give(giver, kHerb, 1, 4);
  give(receiver, kHandgunAmmo, 20, 6, 3);
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 4), 0);
  ASSERT_NE(receiver->mItemManager.getSlot(6), nullptr);
  EXPECT_EQ(receiver->mItemManager.getSlot(6)->Id, kHerb);
  ASSERT_NE(giver->mItemManager.getSlot(4), nullptr);
  EXPECT_EQ(giver->mItemManager.getSlot(4)->Id, kHandgunAmmo);
  EXPECT_EQ(giver->mItemManager.getSlot(4)->Num, 20);
  EXPECT_EQ(receiver->mItemManager.findEquipType3(), nullptr);
  EXPECT_EQ(mPort.count("received"), 3);  // the swapped item on both sides, the herb on the receiver
  EXPECT_EQ(mPlayers->mEventFlag & 0x1, 0x1u);  // a handed herb raises event flag 1
}

// A weapon handed over is the receiver's own: its entry gets a weapon unit
// on the receiver, and the giver's unit goes with the giver's entry (it was
// left in the giver's hand). A swap gives the giver the swapped weapon on
// the giver's own hands, not the unit that hung on the receiver.
TEST_F(PlayerExchange, AHandedWeaponGetsItsUnitOnTheReceiverAndLeavesNoneBehind) {
  constexpr u32 kRifle = 0x0103;
  uPlayer* giver = make(0);
  uPlayer* receiver = make(1, cGameSys::kControlComputer);
  cItem* gun = own(giver, kPistol, 10, 1, 1);
  ASSERT_NE(gun, nullptr);
  const cUnitRef<uNoxModel> giversGun = gun->mpUnit.get();
  ASSERT_TRUE(mItemSystem->isManaged(giversGun.get()));
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 1), 0);
  EXPECT_FALSE(gun->Alive);
  EXPECT_TRUE(gone(giversGun)) << "the handed gun stayed on the giver";
  cItem* got = receiver->mItemManager.findItem(kPistol);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Num, 10);
  expectWeaponOn(got, receiver);

  // The receiver's pending (3) entry is swapped for the giver's next gun.
  mPort.mCalls.clear();
  got->EquipType = 3;
  const cUnitRef<uNoxModel> swappedUnit = got->mpUnit.get();
  mItemSystem->update();
  cItem* rifle = own(giver, kRifle, 4, 5, 1);
  ASSERT_NE(rifle, nullptr);
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 5), 0);
  EXPECT_TRUE(gone(swappedUnit)) << "the swapped unit stayed on the receiver";
  expectWeaponOn(receiver->mItemManager.findItem(kRifle), receiver);
  cItem* back = giver->mItemManager.getSlot(5);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Id, kPistol);
  EXPECT_EQ(back->Num, 10);
  expectWeaponOn(back, giver);
  EXPECT_EQ(receiver->mItemManager.findItem(kPistol), nullptr);
}

TEST_F(PlayerExchange, NothingHandedShowsTheCouldNotHandNotice) {
  uPlayer* giver = make(0);
  uPlayer* receiver = make(1, cGameSys::kControlComputer);
  give(giver, kHandgunAmmo, 40, 0);
  for (s32 slot = 0; slot < 9; ++slot) give(receiver, kHandgunAmmo, 50, slot);
  EXPECT_EQ(mPlayers->handItem(giver, receiver, 0), 1);
  EXPECT_NE(mPort.find("cannotHand", giver), nullptr);
  EXPECT_EQ(giver->mItemManager.getSlot(0)->Num, 40);
}

TEST_F(PlayerExchange, ThrowLeavesWithItsVelocityAndSpin) {
  uPlayer* p = make(0);
  cItem* e = give(p, kGrenade, 3, 1);
  tuPlayerMgrItem held;
  mPlayers->throwItem(p, 0, 0, e, &held, true, 1.0f / 60);
  EXPECT_EQ(mPort.mThrowVel.x, 0.0f);
  EXPECT_EQ(mPort.mThrowVel.y, 200.0f);
  EXPECT_EQ(mPort.mThrowVel.z, 1000.0f);
  EXPECT_FLOAT_EQ(mPort.mThrowSpin.x, 2.0f * 3.14159265f);
  EXPECT_EQ(mPort.mThrowSpin.y, 0.0f);
  EXPECT_EQ(e->Num, 2);
  const playertest::Call* announce = mPort.find("announce");
  ASSERT_NE(announce, nullptr);
  EXPECT_EQ(announce->mValue, 12);
  EXPECT_EQ(p->mWeaponDrawCount, 1u);

  // Aimed down by half its range: the rise is halved and the throw is pitched by pi/8.
  p->mAimPitch = 0.25f;
  mPlayers->throwItem(p, 0, 0, e, &held, true, 1.0f / 60);
  const double pitch = 3.14159265358979 / 8;
  EXPECT_NEAR(mPort.mThrowVel.y, 100.0 * std::cos(pitch) - 1000.0 * std::sin(pitch), 1e-2);
  EXPECT_NEAR(mPort.mThrowVel.z, 100.0 * std::sin(pitch) + 1000.0 * std::cos(pitch), 1e-2);
  EXPECT_EQ(e->Num, 1);
  mPlayers->throwItem(p, 0, 0, e, &held, true, 1.0f / 60);
  EXPECT_FALSE(e->Alive);  // the last piece clears the entry
  // A network-controlled thrower throws nothing.
  mPort.mCalls.clear();
  p->mControlKind = cGameSys::kControlNetwork;
  cItem* more = give(p, kGrenade, 3, 2);
  mPlayers->throwItem(p, 0, 0, more, &held, true, 1.0f / 60);
  EXPECT_TRUE(mPort.mCalls.empty());
}

TEST_F(PlayerExchange, TheThrowIsPitchedByTheAimWithinItsRange) {
  constexpr double kQuarter = 3.14159265358979 / 4;
  struct Case {
    f32 mAimPitch;
    double mPitch, mRise;  // the turn about x and the local rise before it
  } cases[] = {
      {-0.25f, -kQuarter / 2, 200.0},  // aimed up: pitched up, the rise kept
      {0.5f, kQuarter, 0.0},            // down at the end of the range: no rise
      {0.9f, kQuarter, 0.0},            // the sway past the range: held at its end
      {-1.0f, -kQuarter, 200.0},
  };
  uPlayer* p = make(0);
  tuPlayerMgrItem held;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAimPitch);
    cItem* e = give(p, kGrenade, 1, 1);
    p->mAimPitch = c.mAimPitch;
    mPlayers->throwItem(p, 0, 0, e, &held, true, 1.0f / 60);
    EXPECT_NEAR(mPort.mThrowVel.y, c.mRise * std::cos(c.mPitch) - 1000.0 * std::sin(c.mPitch), 1e-2);
    EXPECT_NEAR(mPort.mThrowVel.z, c.mRise * std::sin(c.mPitch) + 1000.0 * std::cos(c.mPitch), 1e-2);
  }
}

TEST_F(PlayerExchange, PuttingAGrenadePutsOneAndKeepsTheRest) {
  uPlayer* p = make(0);
  cItem* e = give(p, kGrenade, 4, 3);
  tuPlayerMgrItem held;
  mPlayers->putItem(p, 1, 2, e, &held, true);
  EXPECT_EQ(e->Num, 3);
  const playertest::Call* heldCall = mPort.find("held");
  ASSERT_NE(heldCall, nullptr);
  EXPECT_EQ(heldCall->mValue, 1);
  // Near the player: put at its position, raised by one unit for this id.
  EXPECT_EQ(mPort.mCreated.back()->mPos.y, 1.0f);
  EXPECT_EQ(mPort.find("announce")->mValue, 11);
  ASSERT_NE(mPort.find("put17", p), nullptr);
  EXPECT_EQ(mPort.find("put17", p)->mValue, 3);
}

TEST_F(PlayerExchange, FarPutPointStaysWithinReachOfThePlayer) {
  struct Case {
    const char* mName;
    bool mbWall;
    ZeVector3 mWall;
    f32 mGroundY;
    ZeVector3 mExpected;
  } cases[] = {
      // Nothing in the way: the point beyond the item is pulled back to 15 units.
      {"open", false, {0, 0, 0}, -1000.0f, {15, 0, 0}},
      // A wall 10 units out: the put point is the wall's.
      {"near wall", true, {10, 5, 0}, -1000.0f, {10, 5, 0}},
      // A wall 20 units out is pulled back to 15; the ground below is lower, so the height stays.
      {"far wall", true, {20, 5, 0}, -2.0f, {15, 5, 0}},
  };
  uPlayer* p = make(0);
  for (const Case& c : cases) {
    mPort.mbWall = c.mbWall;
    mPort.mWall = c.mWall;
    mPort.mGroundY = c.mGroundY;
    cItem* e = give(p, kHandgunAmmo, 10, 0);
    tuPlayerMgrItem held;
    held.mPos = ZeVector3{30, 0, 0};
    mPlayers->putItem(p, 0, 0, e, &held, false);
    EXPECT_FLOAT_EQ(held.mPos.x, c.mExpected.x) << c.mName;
    EXPECT_FLOAT_EQ(held.mPos.y, c.mExpected.y) << c.mName;
    EXPECT_FLOAT_EQ(held.mPos.z, c.mExpected.z) << c.mName;
    EXPECT_FALSE(e->Alive) << c.mName;  // without create the entry goes with the unit
  }
}

TEST_F(PlayerExchange, ReleasingTheSlot10WeaponRestartsItAndReequips) {
  uPlayer* p = make(0);
  cItem* e = own(p, kGrenade, 1, cItemManager::kSlotSpecial, 1);
  ASSERT_NE(e, nullptr);
  uNoxModel* weaponUnit = e->mpUnit.get();
  ASSERT_NE(weaponUnit, nullptr);
  give(p, kPistol, 10, 0, 2);
  EXPECT_EQ(mPlayers->releaseSlot10Weapon(p, 0, 0, true), weaponUnit);
  EXPECT_NE(mPort.find("reset", weaponUnit), nullptr);
  ASSERT_NE(mPort.find("announce", weaponUnit), nullptr);
  EXPECT_EQ(mPort.find("announce", weaponUnit)->mValue, 13);
  EXPECT_FALSE(e->Alive);
  ASSERT_NE(p->mItemManager.getSlot(cItemManager::kSelectEquip1), nullptr);
  EXPECT_EQ(p->mItemManager.getSlot(cItemManager::kSelectEquip1)->Id, kPistol);
  // Nothing in slot 10: nothing happens.
  EXPECT_EQ(mPlayers->releaseSlot10Weapon(p, 0, 0, true), nullptr);
}

}  // namespace
