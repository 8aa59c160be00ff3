// A live trigger zone: set-up, point and unit tests, the per-frame update.
#include "game/flow/script/areahit/cAreaHit.h"

#include "core/memory/ZeAllocator.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(cAreaHit, ZeObject, 0, 0)

cAreaHit::PlayerFunc cAreaHit::spPlayerFunc = nullptr;

namespace areahit {
// A unit is tested this far above its position (about its waist).
constexpr f32 kUnitPointLift = 25.0f;
constexpr u32 kZoneAlignment = 64;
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
  mOffset = mPosition = mAngle = ZeVector3(0, 0, 0);
  mCheckAngle = mCheckRange = 0.0f;
  mpShape = AreaHitShape::remakeOrCreate(mpShape, type);
  return mpShape;
}

void cAreaHit::clear() {
  delete mpShape;
  mpShape = nullptr;
  mbEnable = false;
}

void cAreaHit::setPos(const ZeVector3& p) {
  mPosition = p;
  if (mpShape) mpShape->setPos(p);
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
  if (auto* cylinder = mpShape->castTo<AHShapeCylinder>()) cylinder->mRadius = a;
  else if (auto* sphere = mpShape->castTo<AHShapeSphere>()) sphere->mRadius = a;
  else if (auto* cone = mpShape->castTo<AHShapeCone>()) {
    cone->mBottomRadius = a;
    cone->mTopRadius = b;
  }
}

void cAreaHit::setShapeHeight(f32 h) {
  if (auto* cylinder = mpShape ? mpShape->castTo<AHShapeCylinder>() : nullptr) cylinder->mHeight = h;
}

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

bool cAreaHit::isPointInside(const ZeVector3& point, f32 angle) const {
  if (!mbEnable || !mpShape) return false;
  if (mFlags & kFlagAngle) return mpShape->isInsideWithAngle(mOffset, point, angle);
  return mpShape->isInside(point - mOffset);
}

cUnit* cAreaHit::getPlayerUnit(s32 slot) {
  if (spPlayerFunc) return spPlayerFunc(slot);
  const sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

bool cAreaHit::getUnitPoint(cUnit* unit, ZeVector3* out) {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord) return false;
  *out = coord->mPos;
  out->y += areahit::kUnitPointLift;
  return true;
}

bool cAreaHit::isUnitInside(cUnit* unit) const {
  cUnit* tested = (mFlags & kFlagTarget) ? mpTarget.get() : unit;
  ZeVector3 point;
  if (!getUnitPoint(tested, &point)) return false;
  // The yaw is read only when the angle window asks for it.
  const f32 yaw = (mFlags & kFlagAngle) ? static_cast<uCoord*>(tested)->getAngle().y : 0.0f;
  return isPointInside(point, yaw);
}

void cAreaHit::readPlayerPoints(PlayerPoints* out) {
  out->mFound = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n) {
    cUnit* player = getPlayerUnit(n);
    if (!getUnitPoint(player, &out->mPoint[n])) continue;
    out->mYaw[n] = static_cast<uCoord*>(player)->getAngle().y;
    out->mX[n] = out->mPoint[n].x;
    out->mY[n] = out->mPoint[n].y;
    out->mZ[n] = out->mPoint[n].z;
    out->mFound |= 1u << n;
  }
}

void cAreaHit::update() {
  // With flag 0x40 every player slot tests the bound unit instead.
  if (mFlags & kFlagTarget) {
    updateTestingTarget();
    return;
  }
  PlayerPoints players;
  if (mFlags & kFlagPlayer) readPlayerPoints(&players);
  updateWith(players);
}

void cAreaHit::updatePlayersWith(const PlayerPoints& players, u32 slots, bool angle) {
  u32 inside = 0;
  for (s32 n = 0; n < kPlayerSlotNum; ++n) {
    if (!(slots & (1u << n))) continue;
    if (angle && !mpShape->checkAngle(players.mYaw[n])) continue;
    if (mpShape->isInsideDirect(players.mPoint[n] - mOffset)) inside |= 1u << n;
  }
  if (inside) mResult |= inside | kResultPlayer;
}

void cAreaHit::updateTestingTarget() {
  mResult = 0;
  if (!mbEnable || !mpShape) return;
  const bool angle = (mFlags & kFlagAngle) != 0;
  if (mpShape->AngleFlag != angle && mpOwner.get()) mpShape->AngleFlag = angle;
  if (mFlags & kFlagPlayer) {
    const u32 slots = (mFlags & kFlagPlayerSlots) ? (mFlags & kFlagPlayerSlots) : 0xF;
    u32 inside = 0;
    for (s32 n = 0; n < kPlayerSlotNum; ++n) {
      if (!(slots & (1u << n))) continue;
      cUnit* player = getPlayerUnit(n);
      if (player && isUnitInside(player)) inside |= 1u << n;
    }
    if (inside) mResult |= inside | kResultPlayer;
  }
  if ((mFlags & kFlagTarget) && isUnitInside(nullptr)) mResult |= kResultTarget;
}
