// The item unit as the item manager handles it: its placement or drop
// description (cItemSetInfo inside its cDropItem record), its pick-up area,
// the lock and reveal bytes the manager sets, and the item id read from its
// class record's kind id word (0x07, 16-bit id, variant).
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/work/uPawn.h"

class cAreaHit;

// Placement or drop description of one item: which item, how many, how it is
// placed and which placement owns it.
class cItemSetInfo : public ZeObject {
  ZE_DTI_DECLARE(cItemSetInfo)
public:
  // SetType: how a layout item comes into the stage.
  enum : u32 {
    kSetFree = 0,        // spawned at stage start
    kSetEnemyDrop = 1,   // dropped by its owner enemy
    kSetObjectDrop = 2,  // dropped by its owner object
    kSetObjectHeld = 3,  // spawned locked, then dropped by its owner object
    kSetLocked4 = 4,
    kSetLocked5 = 5,
    kSetLocked6 = 6,
    kSetAlways = 7,  // 7 and above: dropped by the owner whatever it is
  };
  static constexpr s32 kNumDefault = -1;

  cItemSetInfo() = default;
  void registerProperties(ZePropertyList* list) override;

  s32 ItemFlagNo = -1;  // item flag that marks the placement used up; none past 127
  u32 ItemId = 0xffff;
  s32 ItemNum = kNumDefault;  // -1: the item's default count
  u32 SetType = kSetFree;
  s32 SetLotNo = -1;  // owner placement (set group), -1 none
  s32 SetNo = -1;     // owner placement (set number), -1 none
  u8 LevelPower = 0;
  u8 LevelFireSpeed = 0;
  u8 LevelReloadSpeed = 0;
  u8 LevelBulletMax = 0;
  u8 LevelCritical = 0;
  u8 LevelThrough = 0;
  u8 LevelRange = 0;
  u8 LevelScope = 0;
  u8 mbScriptDrop = 0;  // given by a script: no difficulty doubling of money
  u8 mbAutoPos = 0;     // placed at the owner's position when dropped
  u8 mOption = 0;
  ZeVector3 mPos{0, 0, 0};
  f32 mAngle = 0.0f;  // yaw, radians
  ZeVector3 SetOffset{0, 0, 0};
  ZeVector3 EffOffset{0, 0, 0};
};

// An item's drop record: its set info and its pick-up area hit.
struct cDropItem {
  cItemSetInfo mSetInfo;
  cAreaHit* mpAreaHit = nullptr;  // the pick-up zone, or null (reads as inactive)
};

class uItem : public uPawn {
  ZE_DTI_DECLARE(uItem)
public:
  static constexpr u32 kKindItem = 0x07;
  static constexpr u32 kNoItem = 0xffff;

  uItem() = default;

  // Bits 8-23 of the class record's kind id word; 0xffff for a null item or
  // a class outside kind 7.
  static u32 getItemId(const uItem* item);
  static u32 kindWordOf(u32 id) { return kKindItem << 24 | (id & 0xffff) << 8; }
  // Enables or disables the pick-up area hit (a missing one stays missing).
  static void setPickUpEnable(uItem* item, bool on);

  // The pick-up area as the prompts and drops read it: a missing area hit is
  // inactive, accepts nobody and sits at the item's position.
  bool isPickUpActive() const;
  u32 getPickUpPlayerMask() const;
  u32 getPickUpFlags() const;
  ZeVector3 getPickUpCenter() const;

  u32 mItemSerial = 0;  // given by the item manager at creation
  cDropItem mDropItem;
  u8 mbCreatedByManager = 0;
  u8 mbPickUpLock = 0;
  u8 mbKeepLocked = 0;
  u8 mbHitOnReveal = 0;
  s32 mOwnerSlot = -1;
  u8 IsErase = 0;  // vanishes after its timer
  ZeVector3 mPrevPos{0, 0, 0};
  u8 mDropMark = 0;  // thrown or dropped with its first option set
  u8 mbThrownByPartner = 0;
  u8 mbSecond = 0;
  ZeVector3 mVelocity{0, 0, 0};
  // The running item action's status: cleared when an action starts; bits
  // 0x30000000 mark its motion and step done.
  u32 mActStatus = 0;
};
