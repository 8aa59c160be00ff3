// The partner's scans: each slot's search in its turn and the unit it
// finds, the cover query written before the cover search, the keep margin,
// one search per scan period over many frames, and step 9 (the leader's
// hand-over request, the nearer of object and item, the far flags).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <type_traits>
#include <vector>

#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partnerscantest {

using namespace partnersandbox;
using partnerstagescene::placeObject;
using partnerstagescene::placePawn;
constexpr f32 kPi = 3.14159265f;


class PartnerScan : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    sEnemy::get()->killAll();
    // The leader faces the partner (-z): with nothing about, the cover asked
    // for is from behind the leader, which the spots here (facing +z) give.
    place(mLeader, mLeader->mPos, kPi);
    mThink->linkLeader();
    ASSERT_EQ(mThink->mpLeader.get(), mLeader);
    mThink->updateFollowRanges();
    mThink->mGuardStayRadius = 700.0f, mThink->mGuardEnterRadius = 600.0f;
    mThink->mGuardStayHeight = 200.0f, mThink->mGuardEnterHeight = 180.0f;
    mThink->mOwnerRefPos = mPartner->mPos + ZeVector3(0, 100, 0);
    mThink->mLeaderRefPos = mLeader->mPos + ZeVector3(0, 100, 0);
    mItems = sItem::get();
    ASSERT_NE(mItems, nullptr);
    sWork::setThinkQuery([](uPlayer* player) { return player ? player->getPartnerThink() : nullptr; });
    // The leader fires the ammunition placed here, so the partner wants it.
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    const u8 levels[cItem::kLevelNum] = {};
    ASSERT_NE(
        mLeader->mItemManager.requestItemSet(weaponFiring(513), 0, cItemManager::kSlotAny, levels, *mLeader),
        nullptr);
  }
  void TearDown() override {
    for (uNoxModel* unit : mObjects) sObjModel::get()->remove(unit);
    for (uNoxModel* unit : mItemUnits) {
      static_cast<uItem*>(unit)->mDropItem.mpAreaHit = nullptr;
      mItems->remove(unit);
    }
    mLeader->mItemManager.clearAll();
    sEnemy::get()->killAll();
    mPartner->mPartnerRequestKind = 0;
    PartnerSandbox::TearDown();
  }
  template <class T>
  T* object(f32 x, f32 z) {
    T* unit = placeObject<T>(40, mNextNo++, at(x, z));
    EXPECT_NE(unit, nullptr);
    // Cover spots here serve every player, the computer partner too.
    if constexpr (std::is_same_v<T, uOmCrouch> || std::is_same_v<T, uOmWallStick>)
      if (unit) unit->mCover.mUsers = cCoverSpot::kUserAll;
    if (unit) mObjects.push_back(unit);
    return unit;
  }
  uItem* item(u32 id, f32 x, f32 z) {
    uItem* unit = mItems->createById(7, id, 0, 1);
    EXPECT_NE(unit, nullptr) << std::hex << id;
    if (!unit) return nullptr;
    unit->mDropItem.mItemSetInfo.ItemId = u16(id);
    // An active pick-up zone: the item lies ready to be picked up.
    mZones.emplace_back();
    mZones.back().mbEnable = true;
    unit->mDropItem.mpAreaHit = &mZones.back();
    unit->mLife = 1;
    unit->setState(cUnit::kStateActive);
    placePawn(unit, at(x, z), 0);
    mItems->update();
    mItemUnits.push_back(unit);
    return unit;
  }
  void turnOf(s32 slot) {
    mThink->mCycleTimerScan = 0;
    mThink->mCycleScan = slot;
  }
  void scan(s32 slot) {
    switch (slot) {
      case 0: mThink->scanSlot0(); break;
      case 1: mThink->scanSlot1(); break;
      case 2: mThink->scanSlot2(); break;
      case 3: mThink->scanSlot3(); break;
      case 5: mThink->scanSlot5(); break;
      default: break;
    }
  }
  sItem* mItems = nullptr;
  std::vector<uNoxModel*> mObjects, mItemUnits;
  std::deque<cAreaHit> mZones;
  s16 mNextNo = 1;
};

// Leader at (1000, 400), partner at (1000, 100): each slot finds its unit in
// its turn only, and keeps the old copy otherwise.
TEST_F(PartnerScan, EachSlotSearchesInItsTurnOnly) {
  uPawn* cover = object<uOmCrouch>(1000, 700);
  uPawn* crate = object<uOm0823>(1200, 400);
  uPawn* ammo = item(513, 800, 400);
  uPawn* ladder = object<uOm002a>(1100, 100);
  ASSERT_TRUE(cover && crate && ammo && ladder);
  struct Case {
    s32 slot;
    cUnitRef<uPawn> cPlIntelNpcThink::* field;
    uPawn* found;
  } cases[] = {{0, &cPlIntelNpcThink::mpObjNear, cover},
               {2, &cPlIntelNpcThink::mpObjFar, crate},
               {3, &cPlIntelNpcThink::mpItemFar, ammo},
               {5, &cPlIntelNpcThink::mpScan5, ladder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    mThink->mScanSearchCount = 0;
    (mThink->*c.field) = nullptr;
    turnOf(c.slot == 0 ? 1 : 0);
    scan(c.slot);
    EXPECT_EQ((mThink->*c.field).get(), nullptr) << "not its turn: the old copy (none)";
    EXPECT_EQ(mThink->mScanSearchCount, 0u);
    turnOf(c.slot);
    mThink->mCycleTimerScan = 0.01f;  // the turn's frame has passed
    scan(c.slot);
    EXPECT_EQ(mThink->mScanSearchCount, 0u);
    turnOf(c.slot);
    scan(c.slot);
    EXPECT_EQ((mThink->*c.field).get(), c.found);
    EXPECT_EQ(mThink->mScanSearchCount, 1u);
  }
  // Out of reach of each search: nothing (the obstacle within 200 of the owner only).
  placePawn(ladder, at(1000, 320), 0);
  turnOf(5);
  scan(5);
  EXPECT_EQ(mThink->mpScan5.get(), nullptr);
  placePawn(crate, at(1000, 1200), 0);  // 800 from the leader
  turnOf(2);
  scan(2);
  EXPECT_EQ(mThink->mpObjFar.get(), nullptr);
  // With think-flag bit 26 the far searches measure from the owner.
  placePawn(crate, at(1000, -500), 0);
  mThink->mThinkFlags = 0x4000000;
  scan(2);
  EXPECT_EQ(mThink->mpObjFar.get(), crate);
}

// One item search asks the pick-up filter for many items of one id: what
// holds for the id is the same for each, what holds for the item (by the
// leader, locked, no room left for the id) is still asked item by item.
TEST_F(PartnerScan, ItemSearchTellsItemsOfOneIdApart) {
  uItem* byLeader = item(513, 1000, 480);  // within the leader's 120
  uItem* locked = item(513, 1000, 560);
  uItem* free = item(513, 1000, 640);
  uItem* unfired = item(515, 1000, 600);  // nobody fires 515
  ASSERT_TRUE(byLeader && locked && free && unfired);
  locked->mbPickUpLock = 1;
  turnOf(3);
  scan(3);
  EXPECT_EQ(mThink->mpItemFar.get(), free);
  locked->mbPickUpLock = 0;
  mThink->mpItemFar = nullptr;
  turnOf(3);
  scan(3);
  EXPECT_EQ(mThink->mpItemFar.get(), locked);
  // Between searches the owner may take nothing (its leader marked): the
  // next search sees it, and the one after sees it lifted.
  for (const bool marked : {true, false}) {
    if (marked) mLeader->mPlFlag |= 0x2;
    else mLeader->mPlFlag &= ~0x2u;
    mThink->mpItemFar = nullptr;
    turnOf(3);
    scan(3);
    EXPECT_EQ(mThink->mpItemFar.get(), marked ? nullptr : locked);
  }
}

TEST_F(PartnerScan, TheCoverQueryFacesTheThreat) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 1, at(1500, 1500));
  ASSERT_NE(enemy, nullptr);
  placePawn(mLeader, at(1000, 400), 0.5f);
  // In cover the leader's cover data holds its spot's yaw, not its own.
  mLeader->mActionTarget.mYaw = 1.1f;
  struct Case {
    const char* label;
    bool target;
    u32 thinkFlags;
    u32 leaderState;
    u8 pointFlag;
    f32 yaw;  // the threat angles' yaw when no point
  } cases[] = {
      {"nothing about: behind the leader", false, 0, 0, 0, cSub::wrapAngle(0.5f + kPi)},
      {"a target", true, 0, 0, 1, 0},
      {"the leader crouching at a spot: its spot's facing", true, 0, 0x100, 0, 1.1f},
      {"the leader stuck to a wall: its spot's facing", true, 0, 0x400, 0, 1.1f},
      {"held, but the tutorial rule aims at the target", true, 0x20000000, 0x100, 1, 0},
      {"tutorial without a target", false, 0x20000000, 0, 0, cSub::wrapAngle(0.5f + kPi)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mThink->mpTarget = c.target ? enemy : nullptr;
    mThink->mThinkFlags = c.thinkFlags;
    mLeader->mState = c.leaderState;
    mPartner->mCoverHalfAngle = 0;
    turnOf(0);
    mThink->scanSlot0();
    EXPECT_EQ(mPartner->mbCoverThreatPoint, c.pointFlag);
    EXPECT_FLOAT_EQ(mPartner->mCoverHalfAngle, 80.0f * kPi / 180.0f);
    if (c.pointFlag) {
      EXPECT_EQ(mPartner->mCoverThreatPoint.x, enemy->mPos.x);
      EXPECT_EQ(mPartner->mCoverThreatPoint.z, enemy->mPos.z);
    } else {
      EXPECT_NEAR(mPartner->mCoverThreatAngles.y, c.yaw, 1e-5f);
      EXPECT_EQ(mPartner->mCoverThreatPoint.x, 0.0f);
    }
  }
  mLeader->mState = 0;
  // The status word's 0x100 is the timed status, no cover: the target's point.
  mThink->mpTarget = enemy;
  mThink->mThinkFlags = 0;
  mLeader->mStatus = 0x100;
  turnOf(0);
  mThink->scanSlot0();
  EXPECT_EQ(mPartner->mbCoverThreatPoint, 1);
  mLeader->mStatus = 0;
  // The leader's own spot is no cover for the partner; another one is.
  auto* own = object<uOmCrouch>(1000, 500);
  auto* other = object<uOmCrouch>(1100, 500);
  ASSERT_TRUE(own && other);
  for (uOmCrouch* spot : {own, other}) {
    spot->setAngleY(1.1f);
    spot->updateLocalMatrix();
  }
  mThink->mpTarget = nullptr;
  mLeader->mState = 0x100;
  mLeader->mActionTarget.mpObject = own;
  turnOf(0);
  mThink->scanSlot0();
  EXPECT_EQ(mThink->mpObjNear.get(), other) << "the leader's own spot, or none";
  mLeader->mActionTarget.mpObject = nullptr;
  mThink->mpObjNearOld = nullptr;
  turnOf(0);
  mThink->scanSlot0();
  EXPECT_EQ(mThink->mpObjNear.get(), own) << "the nearer spot, once the leader holds none";
  mLeader->mState = 0;
}

// A new find takes over only when the origin (the leader's reference
// point) is at least 2 nearer to it; an empty search drops the kept unit.
TEST_F(PartnerScan, KeepsItsUnitUntilANewOneIsClearlyNearer) {
  uPawn* kept = object<uOmCrouch>(1000, 900);  // 500 from the leader
  ASSERT_NE(kept, nullptr);
  turnOf(0);
  mThink->scanSlot0();
  ASSERT_EQ(mThink->mpObjNear.get(), kept);
  struct Case {
    f32 z;
    bool replaces;
  } cases[] = {{899.0f, false}, {898.5f, false}, {898.0f, true}, {700.0f, true}};
  for (const Case& c : cases) {
    uPawn* rival = object<uOmCrouch>(1000, c.z);
    ASSERT_NE(rival, nullptr);
    mThink->mpObjNearOld = kept;
    turnOf(0);
    mThink->scanSlot0();
    EXPECT_EQ(mThink->mpObjNear.get(), c.replaces ? rival : kept) << c.z;
    placePawn(rival, at(5000, 5000), 0);  // out of every search
  }
  placePawn(kept, at(5000, 5000), 0);
  mThink->mpObjNearOld = kept;
  turnOf(0);
  mThink->scanSlot0();
  EXPECT_EQ(mThink->mpObjNear.get(), nullptr);
}

// Over two seconds of frames the slots come round twice each, never two
// searches in one frame, and each keeps its unit between its turns.
TEST_F(PartnerScan, OneSearchPerScanPeriodOverTheFrames) {
  ASSERT_TRUE(object<uOmCrouch>(1000, 700) && object<uOm0823>(1200, 400) && item(513, 800, 400) &&
              object<uOm002a>(1100, 100));
  mThink->mCycleTimerScan = 0;
  mThink->mCycleScan = 0;
  mThink->mWaitTimer = mThink->mStartTimer2 = 0;
  u32 searches = 0, turns = 0, slotTurns[6] = {};
  for (s32 frame = 0; frame < 60; ++frame) {
    mThink->preThink();
    mThink->mGuardStayRadius = 700.0f;
    if (mThink->mCycleTimerScan <= 0.0f) ++slotTurns[mThink->mCycleScan];
    if (mThink->mCycleTimerScan <= 0.0f && mThink->mCycleScan != 4) ++turns;
    const u32 before = mThink->mScanSearchCount;
    for (s32 slot : {0, 1, 2, 3, 5}) scan(slot);
    const u32 ran = mThink->mScanSearchCount - before;
    EXPECT_LE(ran, 1u) << frame;
    searches += ran;
  }
  EXPECT_EQ(searches, turns);
  // 1/6 s a turn: every slot once or twice a second.
  for (s32 slot = 0; slot < 6; ++slot) {
    EXPECT_GE(slotTurns[slot], 1u) << slot;
    EXPECT_LE(slotTurns[slot], 2u) << slot;
  }
  EXPECT_NE(mThink->mpScan5.get(), nullptr);
}

// The pre-step drops a cover spot switched off, a wall spot switched off,
// and a kept "item" that the item system does not manage.
TEST_F(PartnerScan, ThePreStepDropsSpotsSwitchedOffAndUnmanagedItems) {
  auto* crouch = object<uOmCrouch>(1000, 700);
  auto* wall = object<uOmWallStick>(1000, 700);
  uItem* ammo = item(513, 1000, 700);
  ASSERT_TRUE(crouch && wall && ammo);
  struct Case {
    uPawn* near;
    u8 enable;
    bool kept;
  } cases[] = {{crouch, 1, true}, {crouch, 0, false}, {wall, 1, true}, {wall, 0, false}};
  for (const Case& c : cases) {
    crouch->mbEnable = wall->mbEnable = c.enable;
    mThink->mpObjNear = c.near;
    mThink->mpItemFar = ammo;
    mThink->mpItemNear = mP[3];  // a player is no item
    mThink->preThink();
    EXPECT_EQ(mThink->mpObjNear.get() != nullptr, c.kept) << c.near->getDTI()->getName() << int(c.enable);
    EXPECT_EQ(mThink->mpItemFar.get(), ammo);
    EXPECT_EQ(mThink->mpItemNear.get(), nullptr);
  }
}

// The spots' is-usable-by query: the user kinds by the player's control
// kind, and for the computer partner its cover request against the spot's
// back (the spot faces +z, its back looks toward the partner at z 100).
TEST_F(PartnerScan, SpotsServeTheirUserKindsAndAPartnerWhoseThreatIsInFront) {
  auto* crouch = object<uOmCrouch>(1000, 700);
  auto* wall = object<uOmWallStick>(1000, 700);
  ASSERT_TRUE(crouch && wall);
  ASSERT_TRUE(mPartner->isComputerControlled());
  ASSERT_FALSE(mLeader->isComputerControlled());
  const f32 half = 80.0f * kPi / 180.0f;
  struct Case {
    const char* label;
    s32 slot;
    u8 users;
    u8 pointFlag;
    ZeVector3 point;
    f32 threatYaw;
    bool usable;
  } cases[] = {
      {"pad player, pad users", 0, 0x4, 0, {}, 0, true},
      {"pad player, every player", 0, 0x1, 0, {}, 0, true},
      {"pad player, partners only", 0, 0x8, 0, {}, 0, false},
      {"pad player, enemies only", 0, 0x2, 0, {}, 0, false},
      {"partner, pad users", 1, 0x4, 0, {}, 0, false},
      {"partner, threat point behind the spot's back", 1, 0x8, 1, at(1000, 100), 0, true},
      {"partner, threat point in front of the spot", 1, 0x1, 1, at(1000, 1500), 0, false},
      {"partner, threat point just within the half-angle", 1, 0x8, 1, at(1000 + 600 * std::sin(79.0f * kPi / 180), 700 - 600 * std::cos(79.0f * kPi / 180)), 0, true},
      {"partner, threat point just past the half-angle", 1, 0x8, 1, at(1000 + 600 * std::sin(81.0f * kPi / 180), 700 - 600 * std::cos(81.0f * kPi / 180)), 0, false},
      {"partner, threat angles facing the spot's back", 1, 0x8, 0, {}, 0, true},
      {"partner, threat angles the other way", 1, 0x8, 0, {}, kPi, false},
      {"no such player", 5, 0x1, 0, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    crouch->mCover.mUsers = wall->mCover.mUsers = c.users;
    mPartner->mbCoverThreatPoint = c.pointFlag;
    mPartner->mCoverThreatPoint = c.point;
    mPartner->mCoverThreatAngles = ZeVector3(0, c.threatYaw, 0);
    mPartner->mCoverHalfAngle = half;
    EXPECT_EQ(crouch->acceptsPlayer(c.slot), c.usable);
    EXPECT_EQ(wall->acceptsPlayer(c.slot), c.usable);
  }
  // The pre-step lets go of a spot the partner may not use; the cover
  // search passes it over.
  crouch->mCover.mUsers = cCoverSpot::kUserPad;
  mThink->mpObjNear = crouch;
  mThink->preThink();
  EXPECT_EQ(mThink->mpObjNear.get(), nullptr);
  mThink->mpTarget = nullptr;
  wall->mCover.mUsers = cCoverSpot::kUserPad;
  mThink->mCycleTimerScan = 0, mThink->mCycleScan = 0;
  mThink->scanSlot0();
  EXPECT_EQ(mThink->mpObjNear.get(), nullptr);
  wall->mCover.mUsers = cCoverSpot::kUserAll;
  mThink->mCycleTimerScan = 0, mThink->mCycleScan = 0;
  mThink->scanSlot0();
  EXPECT_EQ(mThink->mpObjNear.get(), wall);
}

// ---- Step 9

TEST_F(PartnerScan, TheLeadersHandOverRequestIsTakenOrRefusedAtOnce) {
  uItem* ammo = item(513, 1000, 1500);
  ASSERT_NE(ammo, nullptr);
  mPartner->mPartnerRequestKind = 2;
  mPartner->mpPartnerRequestTarget = ammo;
  mPartner->mPartnerRequestState = 0;
  mThink->updateObjectsAndItems();
  EXPECT_EQ(mThink->mpItemFar.get(), ammo);
  EXPECT_FLOAT_EQ(mThink->mItemFarTime, mThink->mItemFarTimeMax);
  EXPECT_EQ(mThink->mbItemFarInGuard, 0) << "a new far item: its flags start again (1100 from the leader)";
  EXPECT_EQ(mThink->mbItemFarChanged, 1);
  EXPECT_EQ(mPartner->mPartnerRequestKind, 2) << "taken: still the think's to carry out";
  // Nothing to take: refused in the same frame.
  mPartner->mpPartnerRequestTarget = nullptr;
  mThink->updateObjectsAndItems();
  EXPECT_EQ(mPartner->mPartnerRequestKind, 0);
  EXPECT_EQ(mPartner->mPartnerRequestState, uPlayer::kPartnerRequestIdle);
  // A busy think leaves it pending.
  mPartner->mPartnerRequestKind = 2;
  mPartner->mPartnerRequestState = 0;
  mThink->mThinkFlags = 0x20000;
  mThink->updateObjectsAndItems();
  EXPECT_EQ(mPartner->mPartnerRequestKind, 2);
  EXPECT_EQ(mPartner->mPartnerRequestState, 0);
}

// What a hand-over needs besides an item: its record's take flag, and not
// the stage-107 item deep in that stage.
TEST_F(PartnerScan, AHandOverOfAnItemTheOwnerMayNotTakeIsRefused) {
  constexpr u32 kStage107Item = 0x130;
  struct Case {
    const char* mName;
    u32 mId;
    s32 mStage;
    f32 mOwnerZ;
    bool mbTakeFlag, mbTaken;
  } cases[] = {
      {"rounds", 513, 100, 0.0f, true, true},
      {"rounds without the take flag", 513, 100, 0.0f, false, false},
      {"the stage-107 item deep in its stage", kStage107Item, 107, -16001.0f, true, false},
      {"the stage-107 item above the depth", kStage107Item, 107, -15999.0f, true, true},
      {"the stage-107 item deep in another stage", kStage107Item, 106, -16001.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    uItem* unit = item(c.mId, 1000, 1500);
    ASSERT_NE(unit, nullptr);
    auto* row = const_cast<sParameter::ITEM_INFO_STRUCT*>(sParameter::findItemInfo(c.mId));
    ASSERT_NE(row, nullptr);
    const bool takeFlag = row->mbItemGet;
    row->mbItemGet = c.mbTakeFlag;
    setStage(c.mStage, 1100);
    mPartner->mPos.z = c.mOwnerZ;
    mThink->mpItemFar = nullptr;
    mThink->mpItemFarOld = nullptr;
    mPartner->mPartnerRequestKind = 2;
    mPartner->mpPartnerRequestTarget = unit;
    mPartner->mPartnerRequestState = 0;
    mThink->updateObjectsAndItems();
    row->mbItemGet = takeFlag;
    EXPECT_EQ(mThink->mpItemFar.get() == unit, c.mbTaken);
    EXPECT_EQ(mPartner->mPartnerRequestKind, c.mbTaken ? 2 : 0);
    mPartner->mPartnerRequestKind = 0;
    mItems->remove(unit);
    mItems->update();
  }
}

TEST_F(PartnerScan, ObjectAndItemFoundTogetherKeepTheNearer) {
  // 200 from the owner at (1000, 100).
  uPawn* crate = object<uOm0823>(800, 100);
  uItem* ammo = item(513, 1200, 100);
  ASSERT_TRUE(crate && ammo);
  struct Case {
    f32 itemX;
    bool objectKept;
  } cases[] = {{1200, true}, {1100, false}, {1300, true}};  // the tie keeps the object
  for (const Case& c : cases) {
    placePawn(ammo, at(c.itemX, 100), 0);
    mThink->mpObjFarOld = nullptr;
    mThink->mpItemFarOld = nullptr;
    // Both far slots search in this frame.
    mThink->mCycleTimerScan = 0;
    mThink->mCycleScan = 2;
    mThink->scanSlot2();
    mThink->mCycleScan = 3;
    mThink->mpObjFarOld = mThink->mpObjFar.get();
    mThink->updateObjectsAndItems();
    EXPECT_EQ(mThink->mpObjFar.get(), c.objectKept ? crate : nullptr) << c.itemX;
    EXPECT_EQ(mThink->mpItemFar.get(), c.objectKept ? nullptr : ammo) << c.itemX;
  }
}

TEST_F(PartnerScan, FarFlagsWithTheirBandsAndTimes) {
  uPawn* crate = object<uOm0823>(1000, 740);  // 340 from the leader, 640 from the owner
  ASSERT_NE(crate, nullptr);
  mThink->mpObjFar = crate;
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbObjFarInGuard, 1);
  EXPECT_EQ(mThink->mbObjFarNearLeader, 1);
  EXPECT_EQ(mThink->mbAtObjFar, 0);
  EXPECT_NEAR(mThink->mObjFarTime, kDelta, 1e-6f);
  placePawn(crate, at(1000, 799), 0);  // 399: stays near the leader
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbObjFarNearLeader, 1);
  placePawn(crate, at(1000, 801), 0);
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbObjFarNearLeader, 0);
  placePawn(crate, at(1000, 790), 0);  // 390: not near again until 350
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbObjFarNearLeader, 0);
  // The owner at the object: within 100 to enter, 150 once blocked 0.5 s.
  placePawn(crate, at(1000, 230), 0);
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbAtObjFar, 0);
  mThink->mBlockedTime = 0.5f;
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbAtObjFar, 1);
  mThink->mBlockedTime = 0;
  placePawn(crate, at(1000, 245), 0);
  mThink->updateObjFarFlags();
  EXPECT_EQ(mThink->mbAtObjFar, 1) << "stays within 150";
  for (s32 i = 0; i < 200; ++i) mThink->updateObjFarFlags();
  EXPECT_FLOAT_EQ(mThink->mObjFarTime, 3.0f);
  mThink->mpObjFar = nullptr;
  for (s32 i = 0; i < 200; ++i) mThink->updateObjFarFlags();
  EXPECT_FLOAT_EQ(mThink->mObjFarTime, 0.0f);

  // The item's flags: the leader within the hand-over band of it.
  uItem* ammo = item(513, 1000, 760);
  ASSERT_NE(ammo, nullptr);
  mThink->mpItemFar = ammo;
  mThink->updateItemFarFlags();
  EXPECT_EQ(mThink->mbItemFarNearLeader, 0);  // 360: outside the 350 entry
  EXPECT_EQ(mThink->mbItemFarInGuard, 1);
  placePawn(ammo, at(1000, 740), 0);
  mThink->updateItemFarFlags();
  EXPECT_EQ(mThink->mbItemFarNearLeader, 1);
  // Without a leader nothing changes.
  mThink->mpLeader = nullptr;
  placePawn(ammo, at(5000, 5000), 0);
  mThink->updateItemFarFlags();
  EXPECT_EQ(mThink->mbItemFarNearLeader, 1);
}

}  // namespace partnerscantest
