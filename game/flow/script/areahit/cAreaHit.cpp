// A live trigger zone: set-up, the test points of units, the point, unit,
// facing and line-of-sight tests, and the per-frame update.
#include "game/flow/script/areahit/cAreaHit.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/uCoord.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"

ZE_DTI_DEFINE(cAreaHit, ZeObject, 0, 0)

cAreaHit::PlayerFunc cAreaHit::spPlayerFunc = nullptr;
cAreaHit::EnemyFunc cAreaHit::spEnemyFunc = nullptr;
u32 cAreaHit::sSharedLineMask = cAreaHit::kSharedMaskDefault;

namespace areahit {
constexpr u32 kZoneAlignment = 64;
// Joint-map entry of a joint the model does not have.
constexpr u32 kNoJoint = 255;
constexpr u32 kSightFilter = 1;

// The translation of a joint's world matrix (the origin through it, divided by w).
ZeVector3 jointPosition(const uModel::Joint& joint) {
  const ZeVector4& t = joint.mWorldMat.m[3];
  return t.w != 0.0f ? ZeVector3(t.x / t.w, t.y / t.w, t.z / t.w) : ZeVector3(t.x, t.y, t.z);
}

const uModel::Joint* findJoint(cUnit* unit, u32 number) {
  const uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  const u32 no = number & 0xFF;
  return model && no != kNoJoint ? model->getJoint(s32(no)) : nullptr;
}

ZeVector3 worldPosition(const uCoord& coord) {
  return ZeVector3(coord.mWorldMat.m[3].x, coord.mWorldMat.m[3].y, coord.mWorldMat.m[3].z);
}

// A unit's point when no joint or fixed point is asked for: its offset
// position (a pawn's) or position, raised unless it is a player standing low.
bool plainUnitPoint(cUnit* unit, ZeVector3* out) {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord) return false;
  if (const uPawn* pawn = unit->castTo<uPawn>())
    pawn->getOffsetPos(out);
  else
    *out = coord->mPos;
  return true;
}

f32 unitLift(cUnit* unit) {
  const uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
  return player && (player->mStatus & cAreaHit::kPlayerStatusLow) ? 0.0f : cAreaHit::kUnitPointLift;
}

// The forward axis (0, 0, 1) through the yaw-pitch-roll rotation of the
// unit's angles: (cos x sin y, -sin x, cos x cos y).
ZeVector3 forwardOf(const uCoord& coord) {
  const ZeVector3 a = coord.getAngle();
  return ZeVector3(std::cos(a.x) * std::sin(a.y), -std::sin(a.x), std::cos(a.x) * std::cos(a.y));
}

// The rotation rows of a unit as a matrix without translation: from its
// quaternion, or its world matrix when it hangs on a parent.
ZeMatrix rotationOf(const uCoord& coord) {
  ZeMatrix r;
  if (coord.getParent()) {
    for (u32 i = 0; i < 3; ++i) r.m[i] = ZeVector4{coord.mWorldMat.m[i].x, coord.mWorldMat.m[i].y, coord.mWorldMat.m[i].z, 0};
  } else {
    rotationRowsOfQuat(coord.mQuat, r);
  }
  r.m[3] = ZeVector4{0, 0, 0, 1};
  return r;
}

// The place a zone that follows its owner's position takes: a player's
// offset position, the world position of a unit hanging on a parent, else
// the unit's position.
ZeVector3 ownerPlace(const uCoord& owner) {
  ZeVector3 at = owner.mPos;
  if (const uPlayer* player = const_cast<uCoord&>(owner).castTo<uPlayer>())
    player->getOffsetPos(&at);
  else if (owner.getParent())
    at = worldPosition(owner);
  return at;
}

// True when the stage collision holds nothing on the segment; the hit's
// surface word goes to `surface`.
bool lineClear(sNoxCollision* stage, const ZeVector3& from, const ZeVector3& to, u32 kind, u32 mask,
               ZeVector3* hitPoint = nullptr, u32* surface = nullptr) {
  ZeVector3 hit;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const bool blocked = stage->checkLine(ZeSegment(from, to), &hit, &plane, &polygon, kind, mask, kSightFilter) != 0;
  if (hitPoint) *hitPoint = hit;
  if (surface) *surface = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  return !blocked;
}
}  // namespace areahit

// A zone starts a cache line: the fields its test reads then lie in one line,
// where a zone at any 16-byte boundary would spread them over two in most
// cases, and the area-hit system tests hundreds of zones every frame.
void* cAreaHit::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->alloc(u32(size), areahit::kZoneAlignment);
}

void cAreaHit::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->free(p); }

cAreaHit::~cAreaHit() { delete mpShape; }

AreaHitShape* cAreaHit::init(s32 type, cUnit* owner) {
  mpOwner = owner;
  mOwnerClassId = owner ? owner->getDTI()->getId() : 0;
  mbEnable = true;
  mbLock = false;
  mFlags = 0;
  mResult = 0;
  mOffset = mPosition = mAngle = mJointTerm = ZeVector3(0, 0, 0);
  mCheckAngle = mCheckRange = 0.0f;
  mpShape = AreaHitShape::remakeOrCreate(mpShape, type);
  return mpShape;
}

void cAreaHit::clear() {
  delete mpShape;
  mpShape = nullptr;
  mbEnable = false;
}

// ---- Set-up

void cAreaHit::setPos(const ZeVector3& p) {
  mPosition = p;
  if (mpShape) mpShape->setPos(p);
}

void cAreaHit::setWorldPos(const ZeVector3& world) {
  ZeVector3 local = world;
  cUnit* ownerUnit = mpOwner.get();
  if (const uCoord* owner = ownerUnit ? ownerUnit->castTo<uCoord>() : nullptr) {
    if (mFlags & kFlagFollowPos) local = local - areahit::ownerPlace(*owner);
    if (mFlags & kFlagFollowRot) {
      // Turned back: the rotation's rows are orthonormal, so its transpose
      // undoes it.
      const ZeMatrix r = areahit::rotationOf(*owner);
      const ZeVector3 v = local;
      local = ZeVector3(v.x * r.m[0].x + v.y * r.m[0].y + v.z * r.m[0].z,
                        v.x * r.m[1].x + v.y * r.m[1].y + v.z * r.m[1].z,
                        v.x * r.m[2].x + v.y * r.m[2].y + v.z * r.m[2].z);
    }
  }
  setPos(local);
}

void cAreaHit::setShapeParam1(f32 a) {
  mCheckAngle = a;
  if (mpShape) mpShape->CheckAngle = a;
}

void cAreaHit::setShapeParam2(f32 a) {
  mCheckRange = a;
  if (mpShape) mpShape->CheckRange = a;
}

s32 cAreaHit::setAngle(const ZeVector3& angles) {
  mAngle = angles;
  if (!mpShape) return AreaHitShape::kNone;
  if (mpShape->getType() == AreaHitShape::kBoxRotate) mpShape->setAngle(angles);
  return mpShape->getType();
}

void cAreaHit::setBoxSize(const ZeVector3& size) {
  if (!mpShape) return;
  ZeVector3* corners = nullptr;
  f32 y0 = 0.0f;
  if (auto* box = mpShape->castTo<AHShapeBox>()) {
    corners = box->mPos;
    y0 = box->mPosY;
    box->mHeight = size.y;
  } else if (auto* rotated = mpShape->castTo<AHShapeBoxRotate>()) {
    corners = rotated->mPos;
    y0 = rotated->mCtr.y;
    rotated->mHeight = size.y;
  } else {
    return;
  }
  const f32 hx = size.x * 0.5f;
  const f32 hz = size.z * 0.5f;
  corners[0] = ZeVector3(-hx, y0, hz);
  corners[1] = ZeVector3(hx, y0, hz);
  corners[2] = ZeVector3(hx, y0, -hz);
  corners[3] = ZeVector3(-hx, y0, -hz);
}

void cAreaHit::setShapeSize(f32 a, f32 b) {
  if (!mpShape) return;
  if (auto* cylinder = mpShape->castTo<AHShapeCylinder>()) {
    cylinder->mRadius = a;
  } else if (auto* sphere = mpShape->castTo<AHShapeSphere>()) {
    sphere->mRadius = a;
  } else if (auto* cone = mpShape->castTo<AHShapeCone>()) {
    cone->mBottomRadius = a;
    cone->mTopRadius = b;
  }
}

void cAreaHit::setShapeHeight(f32 h) {
  if (auto* cylinder = mpShape ? mpShape->castTo<AHShapeCylinder>() : nullptr) cylinder->mHeight = h;
}

void cAreaHit::setShapeType(s32 type) {
  if (mpShape && mpShape->getType() == type) return;
  const ZeVector3 at = mpShape ? mpShape->getPos() : ZeVector3(0, 0, 0);
  const bool move = mpShape != nullptr;
  delete mpShape;
  mpShape = AreaHitShape::createByType(type);
  if (mpShape && move) mpShape->setPos(at);
}

void cAreaHit::setShapeFrom(AreaHitShape* shape) {
  if (!shape) {
    delete mpShape;
    mpShape = nullptr;
    return;
  }
  if (!mpShape || mpShape->getType() != shape->getType()) {
    delete mpShape;
    mpShape = AreaHitShape::createByType(shape->getType());
    if (!mpShape) return;
  }
  // The stored properties: the radian fields, not the editors' degrees; a
  // polygon's triangles as they are (no fix).
  cSub::copyProperties(mpShape, shape, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  if (auto* polygon = mpShape->castTo<AHShapePolygon>()) polygon->ownTriangles();
  if (mpShape->AngleFlag) mFlags |= kFlagAngle;
  mPosition = mpShape->getPos();
  mpShape->setPos(mPosition);
  mCheckAngle = mpShape->CheckAngle;
  mCheckRange = mpShape->CheckRange;
}

// ---- Queries

s32 cAreaHit::getShapeType() const { return mpShape ? mpShape->getType() : AreaHitShape::kNone; }

f32 cAreaHit::getHeight(const AreaHitShape* shape) {
  switch (shape ? shape->getType() : AreaHitShape::kNone) {
    case AreaHitShape::kBox: return static_cast<const AHShapeBox*>(shape)->mHeight;
    case AreaHitShape::kCylinder: return static_cast<const AHShapeCylinder*>(shape)->mHeight;
    case AreaHitShape::kPolygon: return static_cast<const AHShapePolygon*>(shape)->Height;
    case AreaHitShape::kBoxRotate: return static_cast<const AHShapeBoxRotate*>(shape)->mHeight;
    case AreaHitShape::kCone: return static_cast<const AHShapeCone*>(shape)->mHeight;
    default: return 0.0f;
  }
}

ZeVector3 cAreaHit::getCenterPos() const { return (mpShape ? mpShape->getPos() : ZeVector3(0, 0, 0)) + mOffset; }

cUnit* cAreaHit::getPlayerUnit(s32 slot) {
  if (spPlayerFunc) return spPlayerFunc(slot);
  const sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

cUnit* cAreaHit::getEnemyEntry(u32 n) {
  if (spEnemyFunc) return spEnemyFunc(n);
  const sEnemy* enemies = sEnemy::get();
  if (!enemies || n >= enemies->getWorkList().size()) return nullptr;
  return enemies->getWorkList()[n].get();
}

// ---- Tests

bool cAreaHit::isPointInside(const ZeVector3& point, f32 angle) const {
  if (!mbEnable || !mpShape) return false;
  if (mFlags & kFlagAngle) return mpShape->isInsideWithAngle(mOffset, point, angle);
  return mpShape->isInside(point - mOffset);
}

bool cAreaHit::getUnitPoint(cUnit* unit, ZeVector3* testPoint, ZeVector3* basePoint) const {
  *testPoint = *basePoint = ZeVector3(0, 0, 0);
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord) return false;
  ZeVector3 base(0, 0, 0);
  if (mFlags & kFlagPointJoint) {
    // A missing joint (or model) leaves the zero point.
    if (const uModel::Joint* joint = areahit::findJoint(unit, mPointJointNo)) base = areahit::jointPosition(*joint);
  } else if (mFlags & kFlagPointFixed) {
    base = mFixedPos;
  } else {
    areahit::plainUnitPoint(unit, &base);
  }
  base.y += areahit::unitLift(unit);
  *basePoint = base;
  *testPoint = (mFlags & kFlagAhead) ? base + areahit::forwardOf(*coord) * kAheadDistance : base;
  return true;
}

bool cAreaHit::isUnitInside(cUnit* unit) const {
  cUnit* tested = (mFlags & kFlagTarget) ? mpTarget.get() : unit;
  ZeVector3 test, base;
  if (!mbEnable || !mpShape || !getUnitPoint(tested, &test, &base)) return false;
  // The yaw is read only when the angle window asks for it.
  const f32 yaw = (mFlags & kFlagAngle) ? static_cast<uCoord*>(tested)->getAngleY() : 0.0f;
  return isUnitInsideAt(tested, test, base, yaw);
}

bool cAreaHit::isUnitInsideAt(cUnit* tested, const ZeVector3& testPoint, const ZeVector3& basePoint, f32 yaw) const {
  if ((mFlags & kFlagFacing) && !isFacing(tested)) return false;
  if (!isPointInside(testPoint, yaw)) return false;
  return !(mFlags & kFlagSightAny) || isSightClear(tested, basePoint);
}

bool cAreaHit::isFacing(cUnit* unit) const {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord || !mpShape) return false;
  const f32 yaw = ZeMatrix::toEulerXMiddle(coord->mWorldMat).y;
  const ZeVector3 v = getCenterPos() - areahit::worldPosition(*coord);
  return mpShape->CheckToward * 0.5f > std::fabs(cSub::wrapAngle(cSub::yawOfVector(v) - yaw));
}

bool cAreaHit::isSightClear(cUnit* tested, const ZeVector3& basePoint) const {
  ZeVector3 from = basePoint;
  ZeVector3 to = getCenterPos();
  if (mFlags & kFlagSightFromOwner) {
    cUnit* ownerUnit = mpOwner.get();
    const uCoord* owner = ownerUnit ? ownerUnit->castTo<uCoord>() : nullptr;
    const uCoord* unit = tested ? tested->castTo<uCoord>() : nullptr;
    if (owner && unit) {
      from = areahit::worldPosition(*unit);
      to = areahit::worldPosition(*owner);
      // A pawn standing on the stage: where its push-out last put it.
      const uPawn* pawn = ownerUnit->castTo<uPawn>();
      if (pawn && !pawn->mScrAdj.mbSleep && !pawn->mScrAdj.mbInit) to = pawn->mScrAdj.mHitPos;
      to.y += kOwnerSightLift;
      from.y = to.y;
    }
  }
  if (sNoxCollision* stage = sNoxCollision::get()) {
    if ((mFlags & kFlagSightStage) && !areahit::lineClear(stage, from, to, kSightKind, kSightMask)) return false;
    const u32 shared = sSharedLineMask;
    if (mFlags & kFlagSightRoute) {
      // A vertical leg meets a thin surface (bits 0x40000, 0x80000) once more
      // from just past it; the horizontal legs that end a route get no second try.
      auto leg = [&](const ZeVector3& a, const ZeVector3& b, bool retry) {
        ZeVector3 hit;
        u32 surface = 0;
        if (areahit::lineClear(stage, a, b, kSharedKind, shared, &hit, &surface)) return true;
        if (!retry || !(surface & kRetrySurface)) return false;
        ZeVector3 start = hit;
        start.y += b.y > hit.y ? kRetryStep : b.y < hit.y ? -kRetryStep : 0.0f;
        return areahit::lineClear(stage, start, b, kSharedKind, shared);
      };
      const ZeVector3 up(from.x, to.y, from.z);
      const ZeVector3 across(to.x, from.y, to.z);
      const bool clear = (leg(from, up, true) && leg(up, to, false)) || (leg(from, across, true) && leg(across, to, false));
      if (!clear) return false;
    } else if ((mFlags & kFlagSightShared) && !areahit::lineClear(stage, from, to, kSharedKind, shared)) {
      return false;
    }
  }
  if (mFlags & kFlagSightObjects) {
    sObjModel* objects = sObjModel::get();
    if (objects && objects->checkLine(from, to, 0.0f, nullptr, 0)) return false;
  }
  return true;
}

// ---- The per-frame update

void cAreaHit::readPlayerPoints(PlayerPoints* out) {
  out->mFound = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n) {
    cUnit* unit = getPlayerUnit(n);
    ZeVector3 base;
    if (!areahit::plainUnitPoint(unit, &base)) continue;
    const uCoord* coord = static_cast<const uCoord*>(unit);
    base.y += areahit::unitLift(unit);
    out->mpUnit[n] = unit;
    out->mPoint[n] = base;
    out->mForward[n] = areahit::forwardOf(*coord);
    out->mYaw[n] = coord->getAngleY();
    // The result bit of the player's number, kept to 8 bits; a unit that is
    // no player takes its slot's.
    const uPlayer* player = unit->castTo<uPlayer>();
    out->mBit[n] = 1u << (player ? (player->mPlayerNo & 7u) : u32(n));
    out->mX[n] = base.x;
    out->mY[n] = base.y;
    out->mZ[n] = base.z;
    out->mFound |= 1u << n;
  }
}

void cAreaHit::update() {
  PlayerPoints players;
  if (mFlags & kFlagPlayer) readPlayerPoints(&players);
  updateWith(players);
}

void cAreaHit::updateFull(const PlayerPoints& players) {
  u32 result = 0;
  if (mbEnable && mpShape) {
    if (cUnit* owner = mpOwner.get()) {
      const bool angle = (mFlags & kFlagAngle) != 0;
      if (mpShape->AngleFlag != angle) mpShape->AngleFlag = angle;
      if (uCoord* coord = owner->castTo<uCoord>()) followOwner(coord);
    }
    result |= testPlayers(players);
    result |= testEnemies();
    if ((mFlags & kFlagTarget) && isUnitInside(nullptr)) result |= kResultTarget;
  }
  if (mResult != result) mResult = result;
}

void cAreaHit::followOwner(uCoord* owner) {
  const bool always = (mFlags & kFlagFollowAlways) != 0;
  if (always) mOffset = mJointTerm = ZeVector3(0, 0, 0);
  if ((mFlags & kFlagAngle) && mpShape->CheckRange != mCheckRange) mpShape->CheckRange = mCheckRange;
  if (mFlags & kFlagFollowRot) {
    const ZeMatrix r = areahit::rotationOf(*owner);
    mpShape->setPos(r.transformVector(mPosition));
    if (mFlags & kFlagAngle) mpShape->CheckAngle = ZeMatrix::toEulerXMiddle(r).y + mCheckAngle;
    if (mpShape->getKind() == AreaHitShape::kBoxRotate) {
      // The zone's own rotation first, then the owner's.
      ZeVector3 rows[3];
      AHShapeBoxRotate::rotationRows(mAngle, rows);
      ZeMatrix own;
      for (u32 i = 0; i < 3; ++i) own.m[i] = ZeVector4{rows[i].x, rows[i].y, rows[i].z, 0};
      mpShape->setAngle(ZeMatrix::toEulerXMiddle(own * r));
    }
    if (!always) mFlags &= ~kFlagFollowRot;
  }
  // The place is added whether or not the turn is followed too: a zone that
  // follows both sits at its turned position from the owner's place. Taking
  // the turn alone, as an either-or reading of the two modes would, leaves a
  // continuous zone turning about the stage's origin wherever its owner goes.
  if (mFlags & kFlagFollowPos) {
    mOffset += areahit::ownerPlace(*owner);
    if (!always) mFlags &= ~kFlagFollowPos;
  } else if ((mFlags & kFlagFollowJoint) && !(mFlags & kFlagFollowRot)) {
    const uModel::Joint* joint = owner->castTo<uPawn>() ? areahit::findJoint(owner, mShapeJointNo) : nullptr;
    if (joint) {
      // This update's joint term takes the place of the last one's.
      const ZeVector3 at = areahit::jointPosition(*joint);
      mOffset += at - mJointTerm;
      mJointTerm = at;
    }
  }
}

u32 cAreaHit::testPlayers(const PlayerPoints& players) const {
  if (!(mFlags & kFlagPlayer)) return 0;
  const u32 slots = ((mFlags & kFlagPlayerSlots) ? (mFlags & kFlagPlayerSlots) : 0xF) & players.mFound;
  // The shared points serve unless the zone asks for a joint or a fixed
  // point, or tests its bound unit in the players' place.
  const bool own = (mFlags & (kFlagPointJoint | kFlagPointFixed | kFlagTarget)) != 0;
  u32 bits = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n) {
    if (!(slots & (1u << n))) continue;
    cUnit* unit = players.mpUnit[n];
    bool inside;
    if (own) {
      inside = isUnitInside(unit);
    } else {
      const ZeVector3& base = players.mPoint[n];
      const ZeVector3 test = (mFlags & kFlagAhead) ? base + players.mForward[n] * kAheadDistance : base;
      inside = isUnitInsideAt(unit, test, base, players.mYaw[n]);
    }
    if (inside) bits |= players.mBit[n];
  }
  return bits ? bits | kResultPlayer : 0;
}

u32 cAreaHit::testEnemies() const {
  if (!(mFlags & kFlagEnemy)) return 0;
  // In creation order; an empty entry or one that is no enemy ends the list.
  for (u32 n = 0;; ++n) {
    cUnit* entry = getEnemyEntry(n);
    uEnemy* enemy = entry ? entry->castTo<uEnemy>() : nullptr;
    if (!enemy) return 0;
    if ((mFlags & kFlagSkipMarkedEnemy) && (enemy->mEmStatus & kEnemyStatusMarked)) continue;
    if (isUnitInside(enemy)) return kResultEnemy;
  }
}
