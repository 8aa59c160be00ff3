// A live trigger zone: one shape (AreaHitShape) placed in the stage, with an
// owner unit whose position, rotation or joint it may follow, a flag word and
// a result mask that the per-frame update fills with the players, the first
// enemy and the bound unit found inside. Tests of a unit add an angle window,
// a facing test and line-of-sight conditions. The area-hit system (sAreaHit)
// creates, numbers, updates and removes them.
//
// An update writes only its own zone (its result, offset and shape), and its
// line-of-sight queries only read the stage and the placed objects, so the
// area-hit system runs the zones' updates on several job threads at once.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/script/areahit/AreaHitShape.h"

class cUnit;
class uCoord;

class cAreaHit : public ZeObject {
  ZE_DTI_DECLARE(cAreaHit)
public:
  enum Flag : u32 {
    kFlagPlayerSlots = 0x0F,  // player slots tested under kFlagPlayer; 0 means all four
    kFlagPlayer = 0x10,
    kFlagEnemy = 0x20,
    kFlagTarget = 0x40,  // the bound unit; the unit test then tests it instead of the unit given
    kFlagSightStage = 0x100,       // line of sight: stage collision, direct segment
    kFlagSightShared = 0x200,      // the same with the shared mask (when kFlagSightRoute is clear)
    kFlagSightObjects = 0x400,     // line of sight: placed objects
    kFlagSightFromOwner = 0x800,   // the segment runs from the unit to the owner
    kFlagSightRoute = 0x1000,      // line of sight along an L-shaped route
    kFlagSkipMarkedEnemy = 0x2000, // the enemy walk skips enemies whose status has bit 0x80
    kFlagSightAny = 0xFF00,
    kFlagPointJoint = 0x10000,  // the unit's test point is its joint mPointJointNo
    kFlagPointFixed = 0x20000,  // the unit's test point is mFixedPos
    kFlagAhead = 0x100000,      // the test point lies 55 ahead along the unit's facing
    kFlagAngle = 0x200000,      // the angle window: the shape's AngleFlag follows this bit
    kFlagFacing = 0x400000,     // the unit test also asks for the facing test
    kFlagFollowPos = 0x1000000,   // the owner's position into mOffset, once unless continuous
    kFlagFollowRot = 0x2000000,   // the owner's rotation, once unless continuous
    kFlagFollowJoint = 0x4000000, // a joint of the owner, every update; the box segment test uses it too
    kFlagFollowAlways = 0x8000000,  // continuous: mOffset restarts each update, follow bits stay
  };
  enum Result : u32 { kResultPlayers = 0xFF, kResultPlayer = 0x10, kResultEnemy = 0x20, kResultTarget = 0x40 };
  static constexpr s32 kPlayerSlotNum = 4;
  // A unit is tested this far above its position (about its waist), and this
  // far ahead of it under kFlagAhead.
  static constexpr f32 kUnitPointLift = 25.0f, kAheadDistance = 55.0f;
  // A player whose status has this bit is tested at its own height.
  static constexpr u32 kPlayerStatusLow = 0x10;
  static constexpr u32 kEnemyStatusMarked = 0x80;
  // The stage line tests: kind and mask of the plain test, kind of the shared
  // mask's tests and the surface bits that give a leg of the route a second try.
  static constexpr u32 kSightKind = 1, kSightMask = 0x3FFFFF00u, kSharedKind = 2;
  static constexpr u32 kSharedMaskDefault = 0x3FFFEF00u, kRetrySurface = 0x40000u | 0x80000u;
  static constexpr f32 kOwnerSightLift = 5.0f, kRetryStep = 1.0f;

  // The unit of player slot n (0-3), or null. Without a hook the update asks
  // the player manager; tests and tools install their own.
  using PlayerFunc = cUnit* (*)(s32 slot);
  static void setPlayerFunc(PlayerFunc func) { spPlayerFunc = func; }
  static PlayerFunc getPlayerFunc() { return spPlayerFunc; }
  // The player of a slot as the area hits see it: the hook when one is
  // installed, else the player manager's slot.
  static cUnit* getPlayerUnit(s32 slot);
  // Entry n of the enemy list the update walks, in creation order (null past
  // the end). Without a hook the enemy manager's list.
  using EnemyFunc = cUnit* (*)(u32 n);
  static void setEnemyFunc(EnemyFunc func) { spEnemyFunc = func; }
  static EnemyFunc getEnemyFunc() { return spEnemyFunc; }
  static cUnit* getEnemyEntry(u32 n);
  // The attribute mask of the area hits' shared line tests (a collision
  // setting; kSharedMaskDefault until a stage changes it).
  static void setSharedLineMask(u32 mask) { sSharedLineMask = mask; }
  static u32 getSharedLineMask() { return sSharedLineMask; }

  cAreaHit() = default;
  ~cAreaHit() override;
  cAreaHit(const cAreaHit&) = delete;
  cAreaHit& operator=(const cAreaHit&) = delete;

  // Slot 5: owner, enable, lock, flags, result and placement reset; a new
  // shape of the type (null for an unknown type), which is also returned.
  virtual AreaHitShape* init(s32 type, cUnit* owner);
  // Slot 6: deletes the shape and disables the zone.
  virtual void clear();
  // Slot 7: the per-frame update (follow the owner, then the players, the
  // enemies and the bound unit).
  virtual void update();
  // Slot 8: false when disabled or without a shape; under kFlagAngle the
  // angle window decides too.
  virtual bool isPointInside(const ZeVector3& point, f32 angle) const;
  // Slot 9: the unit's test point inside, facing when asked, and every line
  // of sight asked for clear.
  virtual bool isUnitInside(cUnit* unit) const;
  // Slot 10: half the shape's CheckToward wider than the turn from the
  // unit's yaw to the zone's centre.
  virtual bool isFacing(cUnit* unit) const;

  // The players' test points and yaws, read once for many zones' updates
  // (the points of zones without the joint or fixed point flags).
  struct PlayerPoints {
    u32 mFound = 0;  // bit n: slot n holds a unit with a test point
    cUnit* mpUnit[kPlayerSlotNum] = {};
    ZeVector3 mPoint[kPlayerSlotNum];    // base points
    ZeVector3 mForward[kPlayerSlotNum];  // facing directions
    f32 mYaw[kPlayerSlotNum] = {};
    u32 mBit[kPlayerSlotNum] = {};  // the result bit of the player's number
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

  // The unit's test point and base point (both zero for a null unit): its
  // joint, the fixed point or its offset position, raised by 25 unless it is
  // a player with the low status bit; the test point 55 ahead under kFlagAhead.
  // False when the unit has no position.
  bool getUnitPoint(cUnit* unit, ZeVector3* testPoint, ZeVector3* basePoint) const;

  // Set-up, in the area-hit system's order for a descriptor.
  void setPos(const ZeVector3& p);
  void setShapeParam1(f32 a);
  void setShapeParam2(f32 a);
  // setPos from a point in the stage: for a zone that follows its owner, the
  // point in the owner's frame (less the owner's place when it follows that,
  // turned back by the owner's rotation when it follows the turn), so that
  // its next update puts the zone at the point while the owner stands still.
  void setWorldPos(const ZeVector3& world);
  // The shape's type (0 without a shape).
  s32 setAngle(const ZeVector3& angles);
  void setRotation(const ZeVector3& angles) { setAngle(angles); }
  void setBoxSize(const ZeVector3& size);
  void setBoxSize(f32 x, f32 y, f32 z) { setBoxSize(ZeVector3(x, y, z)); }
  void setShapeSize(f32 a, f32 b);
  void setShapeHeight(f32 h);
  // Another kind at the same place; the same kind changes nothing.
  void setShapeType(s32 type);
  // The zone's shape made a copy of `shape` (its stored properties); null
  // deletes the zone's shape.
  void setShapeFrom(AreaHitShape* shape);
  void setTarget(cUnit* unit) { mpTarget = unit; }

  s32 getShapeType() const;
  // The shape's position plus the offset.
  ZeVector3 getCenterPos() const;
  static ZeVector3 getCenterPos(const cAreaHit* zone) { return zone ? zone->getCenterPos() : ZeVector3(0, 0, 0); }
  const ZeVector3& getPosition() const { return mPosition; }
  AreaHitShape* getShape() const { return mpShape; }
  // The height of the shape: the height field of a box, cylinder, polygon,
  // rotated box or cone; 0 for a sphere and without a shape.
  f32 getShapeHeight() const { return getHeight(mpShape); }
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
  ZeVector3 mFixedPos{0, 0, 0};
  u32 mPointJointNo = 0;  // the tested unit's joint (low 8 bits) under kFlagPointJoint
  u32 mShapeJointNo = 0;  // the owner's joint (low 8 bits) under kFlagFollowJoint
  // The joint's part of mOffset added by the last update under
  // kFlagFollowJoint: the next update replaces it rather than adding another
  // on top, so that a zone that follows a joint stays on it.
  ZeVector3 mJointTerm{0, 0, 0};

private:
  // The update of zones that the players' shared points do not cover.
  void updateFull(const PlayerPoints& players);
  // Step 2 of the update: the angle flag and the follow modes.
  void followOwner(uCoord* owner);
  // The unit test from points worked out already.
  bool isUnitInsideAt(cUnit* tested, const ZeVector3& testPoint, const ZeVector3& basePoint, f32 yaw) const;
  bool isSightClear(cUnit* tested, const ZeVector3& basePoint) const;
  // The players' part of the update: the result bits.
  u32 testPlayers(const PlayerPoints& players) const;
  u32 testEnemies() const;

  static PlayerFunc spPlayerFunc;
  static EnemyFunc spEnemyFunc;
  static u32 sSharedLineMask;
};

void cAreaHit::updateWith(const PlayerPoints& players) {
  // The pick-up zones' common case: an unowned or resting sphere that tests
  // players by their plain points, with nothing else asked. Anything else
  // takes the full update.
  constexpr u32 kPlainSphere = kFlagPlayerSlots | kFlagPlayer;
  if ((mFlags & ~kPlainSphere) || !mbEnable || !mpShape || mpShape->getKind() != AreaHitShape::kSphere ||
      mpShape->AngleFlag) {
    updateFull(players);
    return;
  }
  // The result is written only when it changes: the area-hit system's job
  // threads test the same zones every frame, and a zone line left clean stays
  // in every cache that reads it instead of moving between processors.
  if (!(mFlags & kFlagPlayer)) {
    if (mResult != 0) mResult = 0;
    return;
  }
  const u32 slots = ((mFlags & kFlagPlayerSlots) ? (mFlags & kFlagPlayerSlots) : 0xF) & players.mFound;
  // The sphere's centre and radius read once for the four players, with the
  // sphere test's own arithmetic. All four slots are tested side by side (one
  // axis array each) and the slots not asked for are masked off after: a slot
  // without a player holds the origin, whose answer the mask drops. The point
  // less the offset, less the centre; with no offset the first step changes
  // at most the sign of a zero, which the squared distance does not see.
  const auto* sphere = static_cast<const AHShapeSphere*>(mpShape);
  const ZeVector3 centre = sphere->mCenterPos;
  const f32 radius = sphere->mRadius;
  const f32 radius2 = (radius - radius) == 0.0f ? radius * radius : -1.0f;  // not finite: nothing inside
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
  u32 result = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n)
    if (inside & (1u << n)) result |= players.mBit[n];
  if (result) result |= kResultPlayer;
  if (mResult != result) mResult = result;
}
