// What every item unit carries about its placement: the placement or drop
// description (cItemSetInfo) and the record of its pick-up area and glow
// effect (cDropItem). The item's one-time set-up turns the description into
// an area, a position and a vanish time (uItemRequest.cpp).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class AreaHitShape;
class cAreaHit;
class uItem;

class cItemSetInfo : public ZeObject {
  ZE_DTI_DECLARE(cItemSetInfo)
public:
  // SetType: how a layout item comes into the stage.
  enum : u16 {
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
  static constexpr f32 kLifeDefault = 1.0f;  // the item's default vanish time
  static constexpr s32 kLevelNum = 9;
  // The default pick-up shape: type 6 with its four values.
  static constexpr s32 kShapeType = 6;
  static constexpr f32 kShapeValue[4] = {-180.0f, 270.0f, 220.0f, 20.0f};

  cItemSetInfo();
  cItemSetInfo(const cItemSetInfo& other);
  cItemSetInfo& operator=(const cItemSetInfo& other);
  ~cItemSetInfo() override;
  void registerProperties(ZePropertyList* list) override;

  // The held shape; the setter deletes it and keeps a clone of the given one.
  AreaHitShape* getShape() const { return mpShape; }
  void setShape(AreaHitShape* shape);
  // A new shape of the same kind and values; null for null.
  static AreaHitShape* cloneShape(const AreaHitShape* shape);
  // "SetOffset" turned about the vertical axis by the offset yaw.
  ZeVector3 getTurnedOffset() const;
  // The nine level bytes in inventory order.
  void getLevels(u8 (&out)[kLevelNum]) const;
  void setLevels(const u8 (&in)[kLevelNum]);

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // Euler, radians
  bool mbAutoPos = true;
  // Set by the item manager for an item dropped at a unit (no difficulty
  // doubling of money).
  bool mbScriptDrop = false;
  f32 mOffsetYaw = 0.0f;
  bool mbHitAuto = true;
  bool mbNoCheckEff = false;
  bool mbNoCheckOba = false;
  ZeVector3 SetOffset{0, 0, 0};
  u8 EffType = 0;  // 0: the glow kind comes from the id
  ZeVector3 EffOffset{0, 0, 0};
  s16 ItemFlagNo = -1;  // item flag that marks the placement used up; none past 127
  u16 ItemId = 0;
  s32 ItemNum = kNumDefault;  // -1: the item's default count
  u16 SetType = kSetFree;
  s16 SetLotNo = -1;  // owner placement (set group), -1 none
  s16 SetNo = -1;     // owner placement (set number), -1 none
  f32 mLifeTime = kLifeDefault;
  u8 LevelPower = 0;
  u8 LevelFireSpeed = 0;
  u8 LevelReloadSpeed = 0;
  u8 LevelBulletMax = 0;
  u8 LevelBulrRate = 0;
  u8 LevelCritical = 0;
  u8 LevelThrough = 0;
  u8 LevelRange = 0;
  u8 LevelScope = 0;

private:
  AreaHitShape* mpShape = nullptr;  // owned
};

// The item's pick-up area and glow effect.
class cDropItem : public ZeObject {
  ZE_DTI_DECLARE(cDropItem)
public:
  static constexpr s32 kNoHandle = -1;

  cDropItem() = default;
  ~cDropItem() override;
  cDropItem(const cDropItem&) = delete;
  cDropItem& operator=(const cDropItem&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // Ends the held glow; with `on` starts the glow of the item's kind (the
  // warning form when asked). Answers the new handle (-1 none).
  s32 setEffect(bool on, uItem* unit, bool warning);
  // The area's active byte (off also clears its hit result) and the record
  // of the state; nothing with a null unit. Answers the area.
  cAreaHit* setPickUp(bool on, uItem* unit);
  // Removes the area through the area-hit system (its lock cleared first).
  void removeArea();

  // The glow kind of the description: "EffType" unless 0, else by the id.
  static s32 getGlowKind(const cItemSetInfo& info);
  // The effect number of a glow kind (0 none started), normal or warning.
  static s32 getGlowEffect(s32 kind, bool warning);
  // The joint the glow sits at on the unit.
  static s32 getGlowJoint(s32 kind, const uItem* unit);

  cItemSetInfo mItemSetInfo;
  cAreaHit* mpAreaHit = nullptr;  // owned; the area-hit system made it
  s32 mEffectHandle = 0;          // 0 never started, -1 ended
  bool mbPickUpSet = false;
  bool mbPickUpOn = false;
  cUnitHandle mpPickUpUnit;

private:
  cAreaHit* getAreaProperty() const { return mpAreaHit; }
};
