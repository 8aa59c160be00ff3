// Shared by the item manager's tests: the systems the item manager talks to
// (units, information, frame rate, co-op layer, action buttons), a player table the item code reads through
// the player hook, a flat stage of horizontal surfaces for the ground probe, and helpers that make live
// items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

namespace itemtest {

// Item classes of the tests, by kind id word 0x07 << 24 | id << 8 | variant,
// for ids the game has no class of (items 0x304, 0x401 and 0x403 are the
// game's own classes). The ids lie outside the loading manager's common item
// set, so no archive request of the game changes with them; 0x305 is
// registered as variant 1.
#define GW_ITEM_TEST_CLASSES(X)                                                                   \
  X(tuIt020a, 0x07020a00)                                                                         \
  X(tuIt020b, 0x07020b00) X(tuIt020c, 0x07020c00) X(tuIt020d, 0x07020d00) X(tuIt0303, 0x07030300) \
      X(tuIt0305v1, 0x07030501) X(tuWp32, 0x07013280) X(tuWp33, 0x07013380)
#define GW_ITEM_TEST_DECLARE(Name, kind) \
  class Name : public uItem {            \
    ZE_DTI_DECLARE(Name)                 \
  public:                                \
    Name() = default;                    \
  };
GW_ITEM_TEST_CLASSES(GW_ITEM_TEST_DECLARE)
#undef GW_ITEM_TEST_DECLARE

// The information manager's alert window class.
class tuItemAlert : public cUnit {
  ZE_DTI_DECLARE(tuItemAlert)
public:
  tuItemAlert() = default;
};

// A horizontal surface of the test stage: height and collision attribute.
struct Surface {
  f32 mY;
  u32 mAttr;
};

inline uPlayer* gPlayers[sItem::kSlotNum] = {};
inline std::vector<Surface> gSurfaces;

inline cUnit* playerOf(s32 slot) { return slot >= 0 && slot < sItem::kSlotNum ? gPlayers[slot] : nullptr; }

// The nearest surface along a vertical segment (either direction).
inline bool probeSurfaces(const ZeVector3& from, const ZeVector3& to, u32 mask, sItem::GroundHit* out) {
  const bool down = to.y < from.y;
  const Surface* best = nullptr;
  for (const Surface& s : gSurfaces) {
    if (mask && !(s.mAttr & mask)) continue;
    const bool inside = down ? (s.mY <= from.y && s.mY >= to.y) : (s.mY >= from.y && s.mY <= to.y);
    if (!inside) continue;
    if (!best || (down ? s.mY > best->mY : s.mY < best->mY)) best = &s;
  }
  if (!best) return false;
  out->mPoint = ZeVector3{from.x, best->mY, from.z};
  out->mAttr = best->mAttr;
  return true;
}

class ItemWorld : public ::testing::Test {
protected:
  void SetUp() override {
    for (uPlayer*& p : gPlayers) p = nullptr;
    gSurfaces.clear();
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    sInfoMan::env().mpAlertClass = &tuItemAlert::DTI;
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    mFps = std::make_unique<sFps>();
    mNetwork = std::make_unique<sNoxNetwork>();
    mButtons = std::make_unique<sActionButton>();
    mItems = std::make_unique<sItem>();
    cAreaHit::setPlayerFunc(&playerOf);
    sItem::setGroundProbe(&probeSurfaces);
    ZeRandom::setState(ZeRandom::kStartWords);
    mpItems = mItems.get();
    gameInfo().mProgress.mStage = 100;
    gameInfo().mProgress.mProgress = 3000;
    gameInfo().mProgress.mDifficulty = 1;
    mpItems->mbActive = 1;
  }
  void TearDown() override {
    mItems.reset();
    mButtons.reset();
    mNetwork.reset();
    mFps.reset();
    mInfo.reset();
    mUnits.reset();
    for (cAreaHit* hit : mAreaHits) delete hit;
    mAreaHits.clear();
    cAreaHit::setPlayerFunc(nullptr);
    sItem::setGroundProbe(nullptr);
    for (uPlayer*& p : gPlayers) p = nullptr;
    gSurfaces.clear();
    sInfoMan::env() = sInfoMan::Environment();
  }

  sItem& items() { return *mpItems; }
  cGameSys& gameSys() { return mGameSys; }
  cGameInfo& gameInfo() { return sInfoMan::get()->getLiveGameInfo(); }
  void setFrameSec(f32 s) { sFps::get()->mDeltaSec = s; }

  // A live player of the slot at the position; the unit manager owns it.
  uPlayer* addPlayer(s32 slot, s32 life = 100, s32 lifeMax = 100, ZeVector3 pos = {0, 0, 0}) {
    uPlayer* player = new uPlayer;
    EXPECT_TRUE(sUnit::get()->addUnit(0, player));
    player->setState(cUnit::kStateActive);
    player->mPlayerNo = u8(slot);
    player->mLife = s16(life);
    player->mLifeMax = s16(lifeMax);
    player->mPos = pos;
    gPlayers[slot] = player;
    return player;
  }
  static cItem* give(uPlayer* player, u32 id, s32 num, u8 bulletLevel = 0) {
    for (cItem& e : player->mItemManager.mItem)
      if (!e.Alive) {
        e.Id = id;
        e.Num = num;
        e.Alive = true;
        e.mLevel[3] = bulletLevel;
        return &e;
      }
    return nullptr;
  }

  // A pick-up zone that holds the players of `mask` (bits 0-3).
  cAreaHit* makeZone(uItem* item, u32 mask, bool enable = true) {
    cAreaHit* hit = new cAreaHit;
    mAreaHits.push_back(hit);
    hit->mbEnable = enable;
    hit->mResult = mask;
    hit->mOffset = item->mPos;
    item->mDropItem.mpAreaHit = hit;
    return hit;
  }
  // An item of the id that has joined the live list and is active.
  uItem* makeLiveItem(u32 id, ZeVector3 pos = {0, 0, 0}, s32 count = -1) {
    uItem* item = items().createAt(pos, 0.0f, id, count);
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    items().update();
    return item;
  }

  cGameSys mGameSys;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sFps> mFps;
  std::unique_ptr<sNoxNetwork> mNetwork;
  std::unique_ptr<sActionButton> mButtons;
  std::unique_ptr<sItem> mItems;
  sItem* mpItems = nullptr;
  std::vector<cAreaHit*> mAreaHits;
};

}  // namespace itemtest
