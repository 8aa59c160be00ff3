// The item manager: the item units in the field (weapons included). It makes
// items by kind id or from placement records, spawns the stage's item layout,
// decides what a killed enemy or a broken object drops (its placement drop
// first, then the random drop), drops only on the co-op host, clears spent
// thrown items on request, and keeps the pick-up prompts, the pick-up notices
// and the per-item pick-up reservations.
//
// Sources: sItem.cpp (the manager, creation, placements, permissions, move),
// sItemDrop.cpp (drops and ground placement), sItemRandom.cpp (the random
// drop), sItemPrompt.cpp (prompts, notices, reservations).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/math/ZeVector.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/work/cActionButton.h"

class cItem;
class cItemManager;
class cItemSetInfo;
class cUnit;
class uItem;
class uPlayer;

class sItem : public sWork {
  ZE_DTI_DECLARE(sItem)
public:
  static constexpr s32 kWorkIdNum = 2048;
  static constexpr u32 kLineWeapon = 10;
  static constexpr u32 kLineItem = 15;
  static constexpr s32 kSlotNum = 4;
  static constexpr s32 kPromptKindNum = 2;  // 0 pick up, 1 hand over
  static constexpr u32 kNoItem = 0xffff;
  static constexpr u8 kSetGroupNone = 255;
  // Bit of the main system's mSystemFlag that stops placement spawns.
  static constexpr u32 kSystemSpawnStop = 1u << 29;
  // Bit of the summed stop level that holds the pick-up prompts.
  static constexpr u32 kStopPrompt = 0x800000;
  static constexpr s32 kItemFlagNum = 128;
  // Collision attributes the drops test.
  static constexpr u32 kAttrSoftSurface = 0xc0000;
  static constexpr u32 kAttrNoDrop = 0x8000;
  static constexpr f32 kNoticeTime = 3.0f;  // seconds
  // Kind bits of a live unit (getWorkKindAt), worked out when it joined.
  enum WorkKind : u32 {
    kWorkItemCode = 0x1,  // the item kind byte in its kind id word
    kWorkItem = 0x2,      // a uItem
  };

  // ---- Random drop (one compiled-in table of 18 rows).
  static constexpr u32 kDropRowNum = 18;
  static constexpr u32 kDropVariantNum = 9;
  static constexpr u32 kDropWeaponMax = 7;
  static constexpr u16 kDropNumDefault = 0xffff;
  enum DropModeKind : u32 {
    kDropNothing = 0,
    kDropMoney = 1,
    kDropWeighted = 2,
    kDropHerb = 3,
    kDropSupply = 4,
    kDropBlank = 5,
  };

  // Per-roll state of one drop-table row.
  class ITEM_DROP_TBL : public ZeObject {
    ZE_DTI_DECLARE(sItem::ITEM_DROP_TBL)
  public:
    ITEM_DROP_TBL() = default;
    void registerProperties(ZePropertyList* list) override;
    void clear() {
      mbDropEnable = false;
      mNumHave = 0;
      mNumDrop = 0;
      mHaveRatio = 0.0f;
    }
    bool mbDropEnable = false;
    u16 mNumHave = 0;
    u16 mNumDrop = 0;
    f32 mHaveRatio = 0.0f;
  };

  // One compiled-in drop-table row.
  struct DropVariant {
    u16 mNum;  // kDropNumDefault: the item's default count
    u16 mMax;
    f32 mRate;
  };
  class ITEM_DROP_INFO : public ZeObject {
    ZE_DTI_DECLARE(sItem::ITEM_DROP_INFO)
  public:
    constexpr ITEM_DROP_INFO() = default;
    constexpr ITEM_DROP_INFO(u32 id, const DropVariant (&variants)[kDropVariantNum],
                             const u16 (&weapons)[kDropWeaponMax + 1])
        : mItemId(id) {
      for (u32 i = 0; i < kDropVariantNum; ++i) mVariant[i] = variants[i];
      for (u32 i = 0; i <= kDropWeaponMax; ++i) mWeapon[i] = weapons[i];
    }
    u32 mItemId = 0;
    DropVariant mVariant[kDropVariantNum] = {};
    u16 mWeapon[kDropWeaponMax + 1] = {};  // zero-terminated
  };

  // ---- Pick-up notice of one player slot.
  struct RecentItem {
    u32 mItemId = 0;
    f32 mValue = 0.0f;
  };
  static constexpr u32 kRecentNum = 8;
  struct Notice {
    u8 mState = 0;  // 0 starting, 1 running
    u8 mbNew = 0;
    u8 mbActive = 0;
    s32 mKind = 0;
    f32 mTimer = 0.0f;
    cUnitHandle mpPlayer;
    cUnitHandle mpOther;
    u32 mItemId = 0;
    s32 mArgument = 0;
    // Newest first. The list is fixed: the oldest entry falls off the end.
    RecentItem mRecent[kRecentNum];
    u32 mRecentNum = 0;
  };

  // Ground probe: the nearest stage-collision hit on the segment from `from`
  // to `to` among surfaces whose attribute has a bit of `mask` (0: any).
  struct GroundHit {
    ZeVector3 mPoint{0, 0, 0};
    u32 mAttr = 0;
  };
  using GroundProbe = bool (*)(const ZeVector3& from, const ZeVector3& to, u32 mask, GroundHit* out);
  // Null restores the stage collision's own probe.
  static void setGroundProbe(GroundProbe probe);

  sItem();
  ~sItem() override;
  static sItem* get() { return spInstance; }
  // Tests that run two machines in one process give each its own manager.
  static void setInstance(sItem* items) { spInstance = items; }

  // ---- cSystem and sWork slots.
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  void reset() override;
  void clear() override { cleanup(); }
  void killAll() override;
  uNoxModel* create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) override;
  uNoxModel* spawnSet(s32 list, s32 no) override;
  s32 getSetListIndex(const char* path) override { return 0; }
  bool keepWork(uNoxModel* unit) override;
  bool isSpawnStopped() override;
  bool isSetDone(s32 list, s32 no) override;
  void setSetDone(s32 list, s32 no) override;
  void clearSetDone(s32 list, s32 no) override;
  void moveCheck() override;
  // The water check of the move (sItemWater.cpp): a sinking item of the
  // splashing ids that crosses the stage's water plane downwards splashes.
  void checkWaterPlane();

  // ---- Creation.
  uItem* createByClass(const ZeDTI* dti, u32 takeWorkId);
  uItem* createById(u32 kind, u32 id, u32 variant, u32 takeWorkId);
  uItem* createFromSetInfo(const cItemSetInfo& info, u8 setGroup, s32 setNo, bool unlocked);
  uItem* createAt(const ZeVector3& point, f32 angle, u32 id, s32 count);
  uItem* createAt(const ZeVector3& point, const ZeVector3& launch, u32 id, s32 count);
  // The inventory entry set-up, under the manager's lock: the inventory's
  // add with the owner and joint, so an entry with a model gets its unit.
  cItem* setupItem(cItemManager& inventory, u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot,
                   const u8 (&levels)[9], uNoxModel* owner, s32 joint, uNoxModel* unit);
  void spawnAll();

  // ---- Drops (sItemDrop.cpp).
  uItem* dropItemAt(const ZeVector3& position, f32 angle, bool groundCheck, u32 id, s32 count);
  // The host's drop of a killed or broken unit: the item's serial, 0 none.
  u32 dropItem(cUnit* unit, bool groundCheck, bool rollFlag, bool fallback);
  u32 dropAtUnit(cUnit* unit, u32 id, s32 count);
  u32 dropAtPoint(cUnit* source, const ZeVector3& position, f32 angle, u32 id, s32 count);
  uItem* dropFromSetInfo(cUnit* unit, bool groundCheck);
  // A player drops the inventory entry of slot number `inventorySlot`; the
  // entry whose id is `key` (among 0-8, else 11) becomes the first equip.
  uItem* dropFromInventory(s32 slot, s32 inventorySlot, u32 key);
  uItem* dropRandomAt(const ZeVector3& position, f32 angle, bool groundCheck, bool rollFlag,
                      uPlayer* requester);
  uItem* dropRandomAtUnit(cUnit* unit, bool groundCheck, bool rollFlag, uPlayer* requester);
  bool canDropAt(cUnit* unit);
  bool snapToGround(ZeVector3* position);
  // Gives an item carried by an enemy the id ((mode & 3) | 4) * 256 + the
  // enemy's work id, the same on both machines; answers it (0 none).
  u16 handleUnitItem(uItem* item, s32 mode);

  // ---- Item rules.
  static u32 mapItemId(u32 id);
  bool isItemAllowed(u32 id);
  bool isItemAllowedInMode(u32 id);
  static bool isInFixedIdList(u32 id);
  static bool isSpentThrownItem(u32 id);
  // Word n (0-121) of the weapon level row of ids 0x100-0x14f as the row is
  // laid out for its tools: the record head, the name, then eight columns of
  // a head and 14 level values. 0 for other ids, for another n and for the
  // head and name words.
  static u32 getWeaponParamWord(u32 id, u32 n);
  static constexpr u32 kWeaponParamWords = 122;
  // The magazine capacity of a weapon at a bullet level (0-13).
  static s32 getBulletMax(u32 id, u32 level);

  // ---- Queries.
  uItem* findBySerial(u32 serial);
  // Live unit n (0 to the work list's size) when it is an item placed with
  // placement group `group` and number `no`, else null: what a chest, a
  // glass case or a barrel takes into its keeping from the lying items. The
  // class comes from the kind bits the list took when the unit joined.
  uItem* setItemAt(size_t n, s32 group, s32 no) const;
  cItemSetInfo* findPartBySerial(u32 serial);
  // The managed item unit of an owner: the first item of the list that is
  // the owner itself or whose parent unit is the owner; null for none.
  uItem* findByOwner(const cUnit* owner);
  // A search of the list that asks for the item of many holders in a row
  // (the partner's pick-up filter asks for every candidate) holds one of
  // these: while it lives, findByOwner answers from an index of the list
  // instead of walking the list each time. The index is kept between holds
  // while the list and every unit's parent stay as they were (the list's
  // version and the parent change count tell), so a hold over a list that
  // stood still builds nothing. Null items: nothing held. Nested holds share
  // the outer one's index.
  // The serial of the outermost lookup held now (each hold of the run takes
  // a new one, never 0), 0 while none is held: a caller may keep answers that
  // hold for the list as it stands under it.
  u32 getOwnerLookupSerial() const { return mOwnerLookupDepth > 0 ? mOwnerLookupSerial : 0; }
  class OwnerLookup {
  public:
    explicit OwnerLookup(sItem* items);
    ~OwnerLookup();
    OwnerLookup(const OwnerLookup&) = delete;
    OwnerLookup& operator=(const OwnerLookup&) = delete;

  private:
    sItem* mpItems;
  };
  // That item's record (id and counts); null without the item.
  cItemSetInfo* findPartByOwner(const cUnit* owner);
  bool isManaged(uNoxModel* unit);
  // A player took the item: its placement is done and it takes no more
  // pick-ups; with `remove` it leaves the stage, and every other copy of
  // the session is told it went (item erase).
  void pickUpItem(u32 serial, bool remove);
  uNoxModel* searchItem(const SearchParam& param);

  // ---- Random drop (sItemRandom.cpp).
  bool rollDrop(u32* outId, s32* outCount, bool rollFlag, uPlayer* requester);
  s32 getDropQuantity(u32 id);
  const ITEM_DROP_INFO* findDropInfo(u32 id);
  const DropVariant& getEntryForDifficulty(const ITEM_DROP_INFO& row);
  u32 getVariantIndex();
  u32 getActiveDropCount();
  static const ITEM_DROP_INFO* getDropTable();
  void resetDropState();

  // ---- Prompts, notices, reservations (sItemPrompt.cpp).
  s32 getPickUpPromptText(s32 slot);
  uItem* findPromptItem(s32 slot);
  bool reserveForPlayer(u32 serial, s32 slot);
  // Gives back the claim the player in `slot` holds on the item (another
  // player's claim stays).
  void releaseForPlayer(u32 serial, s32 slot);
  void setReservation(u32 serial, u8 value);
  u8 getReservation(u32 serial);
  void clearPickUpReservation(uPlayer* player);
  void setNotice(uPlayer* player, s32 kind, cUnit* other, u32 itemId, s32 argument);
  // A step of move, after its update step: reads the units that step found.
  void refreshPrompts();
  void advanceNotices(f32 deltaSec);
  void rebuildPrompts();
  void releasePrompts();
  const cActionButton::Desc& getPromptDesc(s32 kind, s32 slot) const {
    return mPromptDesc[kind & 1][slot & 3];
  }
  cActionButton* getPromptRequest(s32 kind, s32 slot) const { return mpPromptButton[kind & 1][slot & 3]; }
  const Notice& getNotice(s32 slot) const { return mNotice[slot & 3]; }

  // The player of a slot (0-3) as the item code reads it, or null.
  static uPlayer* getPlayer(s32 slot);
  // The live user's difficulty, progress number, stage; the session's state.
  static s32 getDifficulty();
  static s32 getPlayCount();
  static s32 getStageNo();
  static bool isOnlineSession();
  static bool isHost();
  static f32 getDeltaSec();

  bool mbRequestDeleteShell = false;

  // Random-drop constants and the state of the last roll.
  f32 DROP_RAND_NONE = 0.5f;
  f32 DROP_RAND_MONEY = 0.2f;
  f32 DROP_RAND_ITEM = 0.3f;
  f32 DROP_RAND_FORCE = 0.5f;
  f32 DROP_RAND_BLANK = 0.5f;
  s32 DROP_NUM_HERB = 0;
  f32 DROP_ITEM_DIST = 2000.0f;
  f32 TIMER_FORCE = 1.0f;
  ITEM_DROP_TBL mItemDropTbl[kDropRowNum];
  u16 ItemId = 0;
  u16 ItemNum = 0;
  f32 RatioMin = 0.0f;
  f32 RandItem = 0.0f;
  f32 RandDrop = 0.0f;
  f32 RandForce = 0.0f;
  f32 RandBlank = 0.0f;
  f32 RandMoney = 0.0f;
  u32 DropMode = kDropNothing;
  f32 mForceTimer = 0.0f;

private:
  u32 getWorkKind(uNoxModel* unit) override;
  bool keepWorkOfKind(uNoxModel* unit, u32 kind) final;
  // Live unit n as an item, or null.
  uItem* itemAt(size_t n) const;
  // The owner index of OwnerLookup: open addressing on the owner's address,
  // the place in the list of the first item kept for each owner. Its
  // storage stays between holds, so a search allocates only when the list
  // has grown; the slots a build filled are listed, so the next build clears
  // only those. Deletions are not counted anywhere: the owner's handle tells
  // a deleted owner from a unit made since at its address, and an item
  // deleted since the build sends the question to a new build.
  struct OwnerSlot {
    const cUnit* mpOwner;
    cUnitHandle mOwner;
    u32 mItemAt;
  };
  struct OwnerFound {
    uItem* mpItem;
    bool mbStale;  // the owner's first item was deleted since the build
  };
  bool isOwnerIndexCurrent() const;
  void buildOwnerIndex();
  void addOwner(const cUnit* owner, u32 itemAt);
  OwnerFound lookUpOwner(const cUnit* owner) const;
  static size_t ownerHash(const cUnit* owner, size_t mask) {
    return size_t((u64(reinterpret_cast<uintptr_t>(owner)) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
  }
  std::vector<OwnerSlot> mOwnerIndex;
  std::vector<u32> mOwnerIndexFilled;
  u32 mOwnerLookupDepth = 0, mOwnerLookupSerial = 0;
  // Shared by every item system, so no two holds of a run take one serial.
  static std::atomic<u32> sOwnerLookupSerial;
  bool mbOwnerIndexBuilt = false;
  // The list version and parent change count the index was built at.
  u32 mOwnerIndexListVersion = 0, mOwnerIndexParentChanges = 0;
  void clearNotices();
  void deleteSpentShells();
  void setPromptDefaults();
  // The qualifying players of a roll: the active players of slots 0-3, only
  // the requester's team with a requester.
  u32 collectDropPlayers(uPlayer* requester, uPlayer** out);

  static u32 sItemSerial;
  cActionButton* mpPromptButton[kPromptKindNum][kSlotNum] = {};
  cActionButton::Desc mPromptDesc[kPromptKindNum][kSlotNum];
  Notice mNotice[kSlotNum];
  static sItem* spInstance;
};
