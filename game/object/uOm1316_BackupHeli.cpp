// The backup helicopters' records and the copies of their placement lists.
#include "game/object/uOm1316_BackupHeli.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/pawn/sub/cSub.h"

// Holds what both helicopters do without actions or game flags: the turn and flight arithmetic,
// the choice of transition motion and target, and the copies of the placement elements. A turn is
// started once and stepped once a frame until it answers true, its state staying in the helicopter
// between calls. A flight keeps no state here, so the caller holds the speed and passes it in each
// frame.
ZE_DTI_DEFINE(uOm1316_BackupHeli, uOmBackupHeliBase, 0, uOm1316_BackupHeli::kKindId)
ZE_DTI_DEFINE(uOm1316_BackupHeli::Area, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2, uOmBackupHeliBase, 0, uOm1316_BackupHeli2::kKindId)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::Point, ZeObject, 0, 0)

namespace {
// Accessor-only (0x1) and editing-only (0x2) values stay behind.
constexpr f32 kHeliPi = 3.14159265358979f;
constexpr f32 kHeliTenthDeg = 0.1f * kHeliPi / 180.0f;
}  // namespace

void uOm1316_BackupHeli::startTurn(f32 yaw) { startTurnFrom(getAngleY(), yaw); }

bool uOm1316_BackupHeli::stepTurn() {
  f32 heading = getAngleY();
  const bool done = stepTurnOn(&heading);
  setAngleY(heading);
  return done;
}

void uOm1316_BackupHeli::startTurnFrom(f32 heading, f32 yaw) {
  mTurnSpeed = 0;
  mTurnPhase = 0;
  // The target the short way round: the yaw, a turn below it or above it.
  const f32 target = heading + cSub::angleDiff(yaw, heading);
  // The target may lie beyond half a turn, so later differences go through angleDiff: from a
  // heading of 170 degrees, a yaw of -170 gives 190 and direction 1.
  mTurnTarget = target;
  mTurnDir = heading < target ? 1 : -1;
}

bool uOm1316_BackupHeli::stepTurnOn(f32* heading) {
  if (mTurnPhase >= 2) return true;
  // Taken before this frame's step, so passing the target is noticed one call later and the snap
  // then removes the overshoot.
  const f32 d = cSub::angleDiff(mTurnTarget, *heading);
  const f32 step = f32(mTurnSpeed) * kHeliTenthDeg;
  *heading += step;
  if (mTurnPhase == 0) {
    // Slowing by one unit a frame covers about half the speed squared in tenths of a degree: at 15
    // that is 11.25 degrees, so braking starts once no more is left.
    if (std::fabs(step) * std::fabs(f32(mTurnSpeed)) * 0.5f >= std::fabs(d))
      mTurnPhase = 1;
    else
      mTurnSpeed = s8(std::clamp(mTurnSpeed + mTurnDir, -15, 15));
    return false;
  }
  if (mTurnDir > 0 ? d <= 0.0f : d >= 0.0f) {
    *heading = mTurnTarget;
    mTurnPhase = 2;
    return true;
  }
  mTurnSpeed = s8(mTurnSpeed - mTurnDir);
  // A speed of zero short of the target would leave the turn unfinished for good.
  if (mTurnSpeed == 0) mTurnSpeed = mTurnDir;
  return false;
}

ZeVector3 uOm1316_BackupHeli::stepFlight(const ZeVector3& pos, const ZeVector3& target, f32* speed, f32 dt,
                                          bool accelerating) {
  const ZeVector3 to = target - pos;
  const f32 dist = to.length();
  // Uses the speed from before this frame's change: at 50 and a 60th of a second it covers 0.83,
  // then the speed rises to 52.5.
  const f32 move = *speed * dt;
  const ZeVector3 next = dist <= move || dist <= 0.0f ? target : pos + to * (move / dist);
  *speed = accelerating ? std::min(*speed + kFlightAccel * dt, kFlightMaxSpeed)
                        : std::max(*speed - kFlightAccel * dt, kFlightMinSpeed);
  return next;
}

s32 uOm1316_BackupHeli2::transitionMotion(s32 oldPoint, s32 target) {
  // Rows are the old point number, columns the target: 0 to 2 gives motion 11, 2 to 1 gives 15.
  static constexpr s32 kTransitions[3][3] = {{-1, 10, 11}, {12, -1, 13}, {14, 15, -1}};
  if (oldPoint < 0 || oldPoint > 2 || target < 0 || target > 2) return -1;
  return kTransitions[oldPoint][target];
}

bool uOm1316_BackupHeli2::setTargetPoint(s32 index) {
  // Checks the fixed limit, not the list's length, so getTargetPoint can still answer null
  // afterwards.
  if (index < 0 || u32(index) >= kPointNum) return false;
  mShared[0] = (mShared[0] & ~0xffu) | u32(index);
  return true;
}

void uOm1316_BackupHeli::Area::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mHeliPos", ZeProperty::kVector3, &mHeliPos);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mRSF", ZeProperty::kU32, &mRSF);
  list->addMember(this, "mShootAngle", ZeProperty::kF32, &mShootAngle);
}

uOm1316_BackupHeli::~uOm1316_BackupHeli() {
  // Zones go first, since the areas hold the pointers needed to remove them.
  for (u32 n = 0; n < mAreaList.mLength; ++n)
    if (auto* area = static_cast<Area*>(mAreaList.at(n))) removeZone(area->mpZone);
  mAreaList.deleteAll();
}

void uOm1316_BackupHeli::setAreaList(const ZeArray& list) {
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* element = list.at(n);
    // Skipped elements leave no gap, so an index into mAreaList can differ from the placement
    // list's.
    if (!element) continue;
    auto* area = new Area;
    cSub::copyProperties(area, element, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    // Area has no shape member, so the shape is read from the placement element itself; without
    // one the area's zone stays null.
    ZePropertyList properties;
    element->registerProperties(&properties);
    const ZeProperty* shape = properties.findByName("Shape");
    ZeObject* object = shape ? shape->getObject() : nullptr;
    if (AreaHitShape* s = object ? object->castTo<AreaHitShape>() : nullptr)
      area->mpZone = setZoneFromShape(nullptr, s, kZoneMask, kZoneMask);
    mAreaList.push(area);
  }
}

void uOm1316_BackupHeli2::Point::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPointNo", ZeProperty::kU8, &mPointNo);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mRSF", ZeProperty::kU32, &mRSF);
}

void uOm1316_BackupHeli2::setPointList(const ZeArray& list) {
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* element = list.at(n);
    if (!element) continue;
    auto* point = new Point;
    cSub::copyProperties(point, element, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    mPointList.push(point);
  }
}
