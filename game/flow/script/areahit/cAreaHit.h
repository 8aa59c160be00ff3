// A live trigger zone: one shape (AreaHitShape) placed in the stage, with an
// owner unit, a flag word and a result mask that the per-frame update fills
// with the players (or the bound unit) found inside. The area-hit system
// (sAreaHit) creates, numbers, updates and removes them.
//
// This form carries the set-up, the point test and the player and bound-unit
// parts of the update; following the owner, the enemy walk, the facing test
// and the line-of-sight conditions are not here yet (their flags are kept).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/script/areahit/AreaHitShape.h"

class cUnit;

class cAreaHit : public ZeObject {
  ZE_DTI_DECLARE(cAreaHit)
public:
  enum Flag : u32 {
    kFlagPlayerSlots = 0x0F,  // player slots tested under kFlagPlayer; 0 means all four
    kFlagPlayer = 0x10,
    kFlagEnemy = 0x20,
    kFlagTarget = 0x40,
    kFlagAngle = 0x200000,
    kFlagFollowJoint = 0x4000000,  // follow a joint of the owner; the box segment test uses it too
  };
  enum Result : u32 { kResultPlayers = 0xFF, kResultPlayer = 0x10, kResultEnemy = 0x20, kResultTarget = 0x40 };
  static constexpr s32 kPlayerSlotNum = 4;

  // The unit of player slot n (0-3), or null. Without a hook the update asks
  // the player manager; tests and tools install their own.
  using PlayerFunc = cUnit* (*)(s32 slot);
  static void setPlayerFunc(PlayerFunc func) { spPlayerFunc = func; }
  static PlayerFunc getPlayerFunc() { return spPlayerFunc; }
  // The player of a slot as the area hits see it: the hook when one is
  // installed, else the player manager's slot.
  static cUnit* getPlayerUnit(s32 slot);

  cAreaHit() = default;
  ~cAreaHit() override;
  cAreaHit(const cAreaHit&) = delete;
  cAreaHit& operator=(const cAreaHit&) = delete;

  // Owner, enable, lock, flags, result and placement reset; a new shape of the
  // type (null for an unknown type), which is also returned.
  virtual AreaHitShape* init(s32 type, cUnit* owner);
  // Deletes the shape and disables the zone.
  virtual void clear();
  // The per-frame test: the result mask is rebuilt from the players (flag
  // 0x10) and the bound unit (0x40). It writes only this zone's result, so
  // zones may be updated on several threads at once.
  virtual void update();

  // The players' test points and yaws, read once for many zones' updates.
  struct PlayerPoints {
    u32 mFound = 0;  // bit n: slot n holds a unit with a test point
    ZeVector3 mPoint[kPlayerSlotNum];
    f32 mYaw[kPlayerSlotNum] = {};
    // The points again, one array per axis (0 for a slot without a point):
    // the sphere test runs the four slots side by side on them.
    alignas(16) f32 mX[kPlayerSlotNum] = {};
    alignas(16) f32 mY[kPlayerSlotNum] = {};
    alignas(16) f32 mZ[kPlayerSlotNum] = {};
  };
  static void readPlayerPoints(PlayerPoints* out);
  // update() with the players read beforehand: the same result while the
  // players stand still, without looking them up again for every zone.
  // Inline: the area-hit system's share loops run it for every zone.
  inline void updateWith(const PlayerPoints& players);
  virtual bool isPointInside(const ZeVector3& point, f32 angle) const;
  virtual bool isUnitInside(cUnit* unit) const;

  void setPos(const ZeVector3& p);
  void setShapeParam1(f32 a);
  void setShapeParam2(f32 a);
  s32 setAngle(const ZeVector3& angles);
  void setBoxSize(const ZeVector3& size);
  void setShapeSize(f32 a, f32 b);
  void setShapeHeight(f32 h);
  void setTarget(cUnit* unit) { mpTarget = unit; }

  s32 getShapeType() const;
  // The shape's position plus the offset.
  ZeVector3 getCenterPos() const;
  static ZeVector3 getCenterPos(const cAreaHit* zone) { return zone ? zone->getCenterPos() : ZeVector3(0, 0, 0); }
  AreaHitShape* getShape() const { return mpShape; }
  // The height of the shape: the height field of a box, cylinder, polygon,
  // rotated box or cone; 0 for a sphere and without a shape.
  f32 getHeight() const { return getHeight(mpShape); }
  static f32 getHeight(const AreaHitShape* shape);
  cUnit* getOwner() const { return mpOwner.get(); }

  // Zones are allocated on cache-line boundaries (see operator new).
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // The fields the per-frame test reads (enable through the offset) come
  // first and share one cache line.
  cUnitHandle mpOwner;
  u32 mOwnerClassId = 0;
  bool mbEnable = true;
  bool mbLock = false;  // the area-hit system never removes a locked zone
  u16 mId = 0;
  u32 mResult = 0;
  u32 mFlags = 0;
  AreaHitShape* mpShape = nullptr;  // owned
  ZeVector3 mOffset{0, 0, 0};
  ZeVector3 mPosition{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};
  f32 mCheckAngle = 0.0f;
  f32 mCheckRange = 0.0f;
  cUnitHandle mpTarget;
  u32 mShapeJointNo = 0;  // the owner's joint (low 8 bits) under kFlagFollowJoint

private:
  // The update of a zone whose slots test the bound unit (flag 0x40).
  void updateTestingTarget();
  // The players' part of updateWith for every shape but a plain sphere.
  void updatePlayersWith(const PlayerPoints& players, u32 slots, bool angle);
  // The point a unit is tested at: its position raised by 25.
  static bool getUnitPoint(cUnit* unit, ZeVector3* out);

  static PlayerFunc spPlayerFunc;
};

void cAreaHit::updateWith(const PlayerPoints& players) {
  if (mFlags & kFlagTarget) {
    updateTestingTarget();
    return;
  }
  // The result is written only when it changes: the area-hit system's job
  // threads test the same zones every frame, and a zone line left clean stays
  // in every cache that reads it instead of moving between processors.
  if (!mbEnable || !mpShape) {
    if (mResult != 0) mResult = 0;
    return;
  }
  // An owned zone's shape follows the angle bit (the owner is looked up only
  // when the bit changed).
  const bool angle = (mFlags & kFlagAngle) != 0;
  if (mpShape->AngleFlag != angle && mpOwner.get()) mpShape->AngleFlag = angle;
  if (!(mFlags & kFlagPlayer)) {
    if (mResult != 0) mResult = 0;
    return;
  }
  // The test of isUnitInside for each player, on the points read beforehand.
  const u32 slots = ((mFlags & kFlagPlayerSlots) ? (mFlags & kFlagPlayerSlots) : 0xF) & players.mFound;
  if (angle || mpShape->getKind() != AreaHitShape::kSphere) {
    mResult = 0;
    updatePlayersWith(players, slots, angle);
    return;
  }
  // The pick-up zones' common case: the sphere's centre and radius read once
  // for the four players, with the sphere test's own arithmetic.
  const auto* sphere = static_cast<const AHShapeSphere*>(mpShape);
  const ZeVector3 centre = sphere->mCenterPos;
  const f32 radius2 = sphere->mRadius * sphere->mRadius;
  // All four slots are tested side by side (one axis array each) and the
  // slots not asked for are masked off after: a slot without a player holds
  // the origin, whose answer the mask drops. The point less the offset, less
  // the centre; with no offset the first step changes at most the sign of a
  // zero, which the squared distance does not see.
  const ZeVector3 offset = mOffset;
  f32 dist2[kPlayerSlotNum];
  for (s32 n = 0; n < kPlayerSlotNum; ++n) {
    const f32 dx = (players.mX[n] - offset.x) - centre.x;
    const f32 dy = (players.mY[n] - offset.y) - centre.y;
    const f32 dz = (players.mZ[n] - offset.z) - centre.z;
    dist2[n] = dx * dx + dy * dy + dz * dz;
  }
  u32 inside = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n) inside |= u32(dist2[n] <= radius2) << n;
  inside &= slots;
  const u32 result = inside ? inside | kResultPlayer : 0;
  if (mResult != result) mResult = result;
}
