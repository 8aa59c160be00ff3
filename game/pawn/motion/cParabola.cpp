// Thrown-object flight: one update is the unit contact, the stage sweep, the
// bounce, the integration, the spin and the time-out, in that order.
#include "game/pawn/motion/cParabola.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/ZeGeomRecords.h"

// Flies one object from launch to rest. A carrier fills in a throw request or a speed, calls
// start, which consumes the request, and then calls update once a frame, reading position,
// rotation, Result and the hit fields back. Within an update a local Step carries the working
// position from the contact tests through the bounce to the integration, and each stage relies on
// what the earlier ones left in it. mRno moves from start to fly to stop; the stop is answered by
// one update only, after which mRno and mbLanding still show it.
ZE_DTI_DEFINE(cParabola, ZeObject, 0, 0)

// Local to the flight (the library builds as one unit).
namespace flight {

const ZeVector3 kUp(0, 1, 0);
// Attribute masks of the stage queries: the throw group's own, else all.
constexpr u32 kThrowGroup = 2;
constexpr u32 kThrowAttrMask = 0x80001800, kAllAttrMask = 0x3fffff00;
constexpr u32 kSurfaceHitBits = 0xF;
constexpr f32 kFarSq = 3.4028235e38f;
// Unit contacts: the segment reaches 3 past the radius at both ends; on the
// first update it starts 30 behind the node's far end.
constexpr f32 kCastMargin = 3.0f, kFirstBack = 30.0f;
constexpr f32 kCeilingDrop = 5.0f;
constexpr f32 kBounceKeep = 0.4f;
constexpr f32 kHeadOn = -0.9f;
// Speeds below which a bounce is of strength 2, 1 and 0 (the parameter
// system's defaults).
constexpr f32 kPowerSpeed2 = 400.0f, kPowerSpeed1 = 150.0f, kPowerSpeed0 = 10.0f;
constexpr s32 kBounceLimitDecay = 1, kBounceLimit = 5;
// Setting word of the session: 1 lets players' throws hit their teammates.
constexpr s32 kFriendlyHitWord = 2;
constexpr f32 kRollFactor = 0.2f;

// A vector shorter than kTiny comes back unscaled, so callers that need a true direction test the
// length afterwards.
ZeVector3 normalised(const ZeVector3& v) {
  const f32 len = v.length();
  return len < cSub::kTiny ? v : v * (1.0f / len);
}

// `n` must have unit length. For v = (3, -4, 0) and n = (0, 1, 0) the dot product is -4 and the
// result (3, 4, 0).
ZeVector3 mirrored(const ZeVector3& v, const ZeVector3& n) { return v - n * (2.0f * v.dot(n)); }

ZeVector3 row(const ZeMatrix& m, int i) { return ZeVector3(m[i].x, m[i].y, m[i].z); }
void setRow(ZeMatrix& m, int i, const ZeVector3& v) { m[i] = ZeVector4(v.x, v.y, v.z, 0); }

// Hamilton product a ⊗ b.
ZeQuaternion multiply(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// Passes the rotation through a matrix, so that both ends of the slerp in roll come out of the
// same conversion.
ZeQuaternion quatOfQuat(const ZeQuaternion& q) {
  ZeMatrix m;
  rotationRowsOfQuat(q, m);
  return quatOfRotationRows(m);
}

// Real frame time for the time-out, separate from the step given to update; without sFps it counts
// one frame at the base rate.
f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

u32 attrMaskOf(u32 group) { return group == kThrowGroup ? kThrowAttrMask : kAllAttrMask; }

cObjAdjTree::Node* firstNode(const cObjAdj* pushOut) {
  if (!pushOut || !pushOut->getUseNum()) return nullptr;
  return static_cast<cObjAdjTree::Node*>(pushOut->getNode(0));
}

}  // namespace flight

// Working values of one update.
struct cParabola::Step {
  // P is where the object will stand before integration. H is the stage hit point, Q the unit
  // contact moved out by the radius, N the normal in use, `safe` a point on the near side of the
  // contact, and A and B the ends of the push-out node.
  ZeVector3 P, Q, N, H, safe, A, B;
  f32 r = 0;
  bool first = false;
  bool blocked = false;
  // A partner was tried, or the node has no length; this can be true while no contact was found.
  bool tested = false;
  bool found = false;
  bool clearedByUnit = false;  // a unit contact cleared the horizontal speed
  bool stopped = false;
  // A stop by material keeps the speed and strength of the bounce.
  bool materialStop = false;
};

void cParabola::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "cParabola", P::kAttrNotStored | P::kAttrFlag04);
  list->addMember(this, "mRno", P::kS32, &mRno);
  list->addMember(this, "Result", P::kU32, &Result);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat);
  list->addMember(this, "mRollSpd", P::kVector3, &mRollSpd);
  list->addMember(this, "mMoveSpd", P::kVector3, &mMoveSpd);
  list->addMember(this, "mEstTime", P::kF32, &mEstTime);
  list->addMember(this, "mThrowSet", P::kU32, &mThrowSet);
  list->addMember(this, "mThrowPos", P::kVector3, &mThrowPos);
  list->addMember(this, "mThrowAng", P::kF32, &mThrowAng);
  list->addMember(this, "mThrowDist", P::kVector3, &mThrowDist);
  list->addMember(this, "RotAxisNo", P::kU32, &RotAxisNo);
  list->addMember(this, "mDecay", P::kF32, &mDecay);
  list->addMember(this, "mbLanding", P::kBool, &mbLanding);
  list->addMember(this, "mHitCounter", P::kS32, &mHitCounter);
  list->addMember(this, "mHitPos", P::kVector3, &mHitPos);
  list->addMember(this, "mHitPlane", P::kVector3, &mHitPlane);
  list->addMember(this, "mHitFlag", P::kU32, &mHitFlag);
  list->addMember(this, "mScrMaterial", P::kU32, &mScrMaterial);
  list->addMember(this, "RefrectPower", P::kU32, &RefrectPower);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
}

void cParabola::setThrowTarget(const ZeVector3& target, f32 angle) {
  mThrowSet = kThrowTarget;
  mThrowPos = target;
  mThrowAng = angle;
}

void cParabola::setThrowTargetDist(const ZeVector3& target, f32 angle, const ZeVector3& extra) {
  mThrowSet = kThrowTargetDist;
  mThrowPos = target;
  mThrowAng = angle;
  mThrowDist = extra;
}

// start computes no speed for this kind: mMoveSpd stays as the carrier set it, plus mAddSpd.
void cParabola::setThrowPos(const ZeVector3& target) {
  mThrowSet = kThrowPosOnly;
  mThrowPos = target;
}

void cParabola::start(const ZeVector3& position, const ZeQuaternion& rotation, u32 rotAxisNo) {
  mPos = position;
  mQuat = rotation;
  RotAxisNo = rotAxisNo;
  if (mThrowSet == kThrowTarget || mThrowSet == kThrowTargetDist) {
    const ZeVector3 d = mThrowPos - mPos;
    // A target straight above or below, or one the arc cannot reach, gives zero speed and leaves
    // mEstTime as it was.
    cSub::calcThrowSpeed(d, mThrowAng, mMoveSpd, mEstTime);
    if (mThrowSet == kThrowTargetDist) {
      // The extra velocity is given in the throw's frame: z toward the target.
      const f32 yaw = std::atan2(d.x, d.z);
      const f32 s = std::sin(yaw), c = std::cos(yaw);
      const ZeVector3 e = mThrowDist;
      // Turned by the yaw to the target: with the target along +x, s = 1 and c = 0, so an extra of
      // (0, 0, 10) becomes (10, 0, 0). The stored value is overwritten with the turned one.
      mThrowDist = ZeVector3(c * e.x + s * e.z, e.y, -s * e.x + c * e.z);
      mMoveSpd += mThrowDist;
    }
  }
  // Added for every kind of launch and not cleared here, so it also counts in the next start.
  mMoveSpd += mAddSpd;
  mFlyTime = 0;
  mRno = kRnoStart;
  mThrowSet = kThrowNone;
  mScrMaterial = 0;
  mRadius = kStartRadius;
}

u32 cParabola::update(f32 step, u32 group, cObjAdj* pushOut) {
  mbHitScr = 0;
  mbHitUnit = 0;
  mpHitUnit = nullptr;
  mScrMaterial = 0;
  Result = kResultFly;
  Step s;
  if (mRno == kRnoStart) {
    // Sets mRno to fly, so the first update already flies. This waits for update because the
    // radius comes from the push-out set.
    beginFlight(pushOut);
    s.first = true;
  }
  if (mRno == kRnoFly) {
    s.P = mPos;
    s.r = mRadius;
    // integrate writes this back to mbUnitHitEnd, so once set it stays set and later updates take
    // no more unit contacts.
    s.blocked = mbUnitHitEnd != 0;
    if (pushOut && pushOut->mAdjNum && !mbUnitHitEnd) takeUnitContact(s, pushOut);
    queryStage(s, group);
    // When bounce declines, because the object is already leaving the surface, the hit is not
    // counted and Result stays kResultFly.
    if ((mbHitScr || mbHitUnit) && bounce(s, pushOut)) afterBounce(s, group);
    integrate(s, step);
    rotate(step);
    checkTimeOut(s);
  }
  mbHitScrOld = mbHitScr;
  mbHitUnitOld = mbHitUnit;
  return Result;
}

void cParabola::beginFlight(cObjAdj* pushOut) {
  // Gives the first stage sweep no length of its own; later sweeps cover the move made by the
  // previous integrate.
  mOldPos = mPos;
  mRadius = kStartRadius;
  if (const cObjAdjTree::Node* node = flight::firstNode(pushOut)) mRadius = node->getRadius();
  mbLanding = false;
  RefrectPower = 3;
  mHitCounter = 0;
  mRno = kRnoFly;
  mFlyTime = 0;
}

bool cParabola::isIgnoredContact(const cObjAdj* pushOut) const {
  // The force flag outranks both exclusions below.
  if (mbForceUnitHit) return false;
  cUnit* hit = mpHitUnit.get();
  const uPlayer* hitPlayer = hit ? hit->castTo<uPlayer>() : nullptr;
  if (mbSkipPlayerHit && (hitPlayer || (hit && hit->castTo<uEm10>()))) return true;
  const uPawn* carrier = pushOut->getUnit() ? pushOut->getUnit()->castTo<uPawn>() : nullptr;
  cUnit* parent = carrier ? carrier->getParentWork() : nullptr;
  const uPlayer* thrower = parent ? parent->castTo<uPlayer>() : nullptr;
  if (!thrower || !hitPlayer || thrower->mTeamNo != hitPlayer->mTeamNo) return false;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  // A teammate's contact counts only if the setting is exactly 1; with no game system it is
  // ignored.
  return !game || game->getMember(flight::kFriendlyHitWord) != 1;
}

void cParabola::takeUnitContact(Step& s, cObjAdj* pushOut) {
  // The handle stays set even when the contact is rejected below, so mbHitUnit decides whether it
  // counts.
  mpHitUnit = pushOut->getAdjUnit();
  mbHitUnit = 1;
  if (isIgnoredContact(pushOut)) {
    mbHitUnit = 0;
    return;
  }
  cObjAdjTree::Node* node = flight::firstNode(pushOut);
  if (!node) {
    mbHitUnit = 0;
    return;
  }
  node->getShapeEnds(&s.A, &s.B);
  const ZeVector3 axis = s.B - s.A;
  if (axis.lengthSq() <= cSub::kTinySq) {
    mbHitUnit = 0;
    s.tested = true;
    return;
  }
  const ZeVector3 D = flight::normalised(axis);
  ZeVector3 A = s.A;
  // With radius 10 the reach past each end is 13, so the first segment runs from 43 behind B to 13
  // beyond it, whatever the distance to A.
  if (s.first) A = s.B - D * flight::kFirstBack;
  const f32 e = s.r + flight::kCastMargin;
  const ZeSegment segment(A - D * e, s.B + D * e);
  f32 best = flight::kFarSq;
  ZeVector3 N;
  // The partner count may exceed the array, so it is capped at kContactMax.
  const u32 count = node->mAdjNum < cObjAdjTree::Node::kContactMax ? node->mAdjNum : cObjAdjTree::Node::kContactMax;
  for (u32 i = 0; i < count; ++i) {
    const cObjAdjTree::Node* other = node->mAdjUnit[i].getOther();
    if (!other || (other->mAttr1 & cObjAdjTree::Node::kAttrUnpushable)) continue;
    s.tested = true;
    f32 distance = 0;
    ZeContact c1, c2;
    if (!other->castSegment(segment, &distance, &c1, &c2)) continue;
    // Of several partners the one met nearest the start of the segment wins.
    const f32 d2 = (c1.point - segment.a).lengthSq();
    if (d2 >= best) continue;
    best = d2;
    s.Q = c1.point + c2.normal * s.r;
    N = c2.normal;
    s.safe = c1.point;
    s.found = true;
  }
  if (N.lengthSq() > cSub::kTinySq) {
    N = flight::normalised(N);
    pushOut->mAdjVec = N;
  }
  if (!s.found) {
    mbHitUnit = 0;
    return;
  }
  s.P = s.Q;
  // A contact without a usable normal counts as lying on top of the unit.
  if (N == ZeVector3()) N = flight::kUp;
  s.N = N;
  mHitPos = s.Q;
  mHitPlane = N;
  mHitFlag = kHitUnit;
}

void cParabola::queryStage(Step& s, u32 group) {
  sNoxCollision* system = sNoxCollision::get();
  if (!system) return;
  sNoxCollision::HitPolygon surface;
  ZeVector3 point;
  ZePlane plane;
  // Sweeps to s.P, which a unit contact may already have moved. A stage hit then replaces that
  // contact's hit position, plane and flags.
  const u32 result = system->findSegmentSurface(ZeSegment(mOldPos, s.P), &point, &plane, &surface, group, flight::attrMaskOf(group));
  if (!(result & flight::kSurfaceHitBits)) return;
  mScrAttr = surface;
  mScrMaterial = surface.mWord[0];
  mbHitScr = 1;
  s.H = point;
  s.N = plane.n;
  // A ceiling at height 300 facing down puts H at 295 and `safe` at 294, one unit further along
  // the normal.
  if (result & sCollision::kSurfaceCeiling) s.H += s.N * flight::kCeilingDrop;
  mHitPos = s.H;
  mHitPlane = s.N;
  mHitFlag = result;
  s.safe = s.H + s.N;
}

bool cParabola::bounce(Step& s, const cObjAdj* pushOut) {
  if (mbHitScr && s.tested && !mbHitUnit) {
    // The object turns away along its node's own axis; a node without
    // length keeps the surface's normal rather than none.
    ZeVector3 a, b;
    if (const cObjAdjTree::Node* node = flight::firstNode(pushOut)) {
      node->getShapeEnds(&a, &b);
      const ZeVector3 away = flight::normalised(a - b);
      if (away.lengthSq() > cSub::kTinySq) s.N = away;
    }
  }
  const ZeVector3 V = mMoveSpd;
  const f32 speed = V.length();
  // A standing object meets the surface head-on.
  const f32 d = speed < cSub::kTiny ? -1.0f : (V * (1.0f / speed)).dot(s.N);
  ZeVector3 out;
  if (mbHitScr) {
    // d is the cosine between velocity and normal: -1 is head-on, above 0 is moving away.
    if (d > 0) return false;
    // Within about 26 degrees of head-on the object goes straight back along the normal; at
    // flatter angles it is mirrored.
    out = d > flight::kHeadOn ? flight::mirrored(V, s.N) : s.N * speed;
  } else {
    cUnit* hit = mpHitUnit.get();
    // Against an enemy, a player or a unit touched in the previous update too, only the vertical
    // speed is kept, so the object falls beside it.
    if ((hit && (hit->castTo<uEnemy>() || hit->castTo<uPlayer>())) || mbHitUnitOld) {
      out = ZeVector3(0, V.y, 0);
      s.blocked = true;
      s.clearedByUnit = true;
    } else {
      out = (d > 0 || d <= flight::kHeadOn) ? s.N * speed : flight::mirrored(V, s.N);
    }
  }
  mMoveSpd = out * flight::kBounceKeep;
  return true;
}

// Reads the speed after damping, so it must follow bounce. The last test that holds wins: an
// impact at 900 leaves 360, strength 2; at 300 it leaves 120, strength 1; at 20 it leaves 8,
// strength 0.
void cParabola::setBouncePower() {
  const f32 v = mMoveSpd.length();
  RefrectPower = 3;
  if (v < flight::kPowerSpeed2) RefrectPower = 2;
  if (v < flight::kPowerSpeed1) RefrectPower = 1;
  if (v < flight::kPowerSpeed0) RefrectPower = 0;
}

void cParabola::afterBounce(Step& s, u32 group) {
  setBouncePower();
  // Ceiling hits do not use up the bounce limit.
  if (!(mbHitScr && (mHitFlag & sCollision::kSurfaceCeiling))) {
    ++mHitCounter;
    // A decay of exactly 1 ends the flight at the first counted bounce, other values at the fifth.
    const s32 limit = mDecay == 1.0f ? flight::kBounceLimitDecay : flight::kBounceLimit;
    if (mHitCounter >= limit) {
      if (mHitFlag & (sCollision::kSurfaceFloor | sCollision::kSurfaceSlope)) {
        mRno = kRnoStop;
        s.stopped = true;
        s.P = s.H;
      } else {
        // A wall cannot hold the object: it drops straight down, and the next counted floor or
        // slope hit stops it, the counter being at the limit already.
        mMoveSpd.x = 0;
        mMoveSpd.z = 0;
      }
    }
  }
  if (!s.stopped) {
    if (mbHitScr)
      s.P = s.H + s.N * s.r;
    else
      s.P = s.clearedByUnit ? s.Q : s.Q + s.N * s.r;
  }
  if (mScrMaterial == kMaterialStop) {
    mRno = kRnoStop;
    s.stopped = true;
    s.materialStop = true;
  }
  // Comes last, once s.P is final.
  checkPath(s, group);
  Result = kResultBounce;
}

void cParabola::checkPath(Step& s, u32 group) {
  sNoxCollision* system = sNoxCollision::get();
  if (!system) return;
  ZeVector3 point;
  ZePlane plane;
  if (system->findSegmentSurface(ZeSegment(s.safe, s.P), &point, &plane, nullptr, group, flight::attrMaskOf(group))) {
    // A surface between the near side and the new position means the bounce would pass through it,
    // so the object stays at the safe point.
    s.P = s.safe;
    s.blocked = true;
  }
}

void cParabola::integrate(Step& s, f32 step) {
  mbUnitHitEnd = s.blocked ? 1 : 0;
  mPos = s.P;
  // Speed changes before position: from rest with step 0.1 the vertical speed becomes about -73.55
  // and the object falls about 7.36.
  mMoveSpd.y -= kGravity * step;
  mOldPos = mPos;
  mPos += mMoveSpd * step;
  // Without horizontal speed roll would have no axis, so the object counts as bounced and tumbles.
  // This also uses up one of its bounces, and it is why integrate runs before rotate.
  if (mMoveSpd.x == 0 && mMoveSpd.z == 0 && mHitCounter == 0) mHitCounter = 1;
}

void cParabola::rotate(f32 step) {
  if (RotAxisNo != 0 && mHitCounter == 0)
    roll(step);
  else
    tumble(step);
}

void cParabola::roll(f32 step) {
  // The level axis across the flight: flying toward +z gives (1, 0, 0).
  const ZeVector3 A = flight::normalised(ZeVector3(mMoveSpd.z, 0, -mMoveSpd.x));
  // Numbers 1 to 3 choose the object's x, y or z axis, and 4 to 6 the same axes reversed: 5 gives
  // k = 1 and -A. Above 6 counts as 1.
  const u32 axisNo = RotAxisNo > 6 ? 1 : RotAxisNo;
  const int k = int((axisNo - 1) % 3);
  const ZeVector3 A2 = axisNo >= 4 ? -A : A;
  // All three rows are set below: of the present rotation only row k + 1 is read.
  ZeMatrix m;
  const ZeVector3 B = rotationRowOfQuat(mQuat, (k + 1) % 3);
  const ZeVector3 side = A2.cross(B);
  flight::setRow(m, k, A2);
  flight::setRow(m, (k + 1) % 3, side.cross(A2));
  flight::setRow(m, (k + 2) % 3, side);
  const ZeQuaternion target = quatOfRotationRows(m);
  // Closes a fifth of the remaining turn per update, whatever the step.
  mQuat = quatSlerp(flight::quatOfQuat(mQuat), target, flight::kRollFactor);
  const f32 omega = (axisNo == 2 || axisNo == 5) ? mRollSpd.y : (axisNo == 3 || axisNo == 6) ? mRollSpd.z : mRollSpd.x;
  const f32 half = 0.5f * omega * step;
  const f32 sh = std::sin(half);
  // The spin is about A, not A2, so a reversed axis number does not reverse the rolling direction.
  const ZeQuaternion spin{A.x * sh, A.y * sh, A.z * sh, std::cos(half)};
  mQuat = flight::multiply(spin, mQuat);
}

void cParabola::tumble(f32 step) {
  const ZeVector3 a = mRollSpd * step;
  const f32 sx = std::sin(a.x), cx = std::cos(a.x);
  const f32 sy = std::sin(a.y), cy = std::cos(a.y);
  const f32 sz = std::sin(a.z), cz = std::cos(a.z);
  ZeMatrix m;
  // Rows of a turn about x, then y, then z, applied on top of the present rotation.
  flight::setRow(m, 0, ZeVector3(cy * cz, cy * sz, -sy));
  flight::setRow(m, 1, ZeVector3(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy));
  flight::setRow(m, 2, ZeVector3(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy));
  mQuat = flight::multiply(quatOfRotationRows(m), mQuat);
}

void cParabola::checkTimeOut(Step& s) {
  mFlyTime += flight::frameSeconds();
  if (mFlyTime >= kTimeOut) {
    mHitPos = mPos;
    mHitPlane = flight::kUp;
    mHitFlag = kHitTimeOut;
    mRno = kRnoStop;
    s.stopped = true;
    // A time-out overrides a material stop, so the speed is cleared below.
    s.materialStop = false;
  }
  if (!s.stopped) return;
  mbLanding = true;
  if (!s.materialStop) {
    mMoveSpd = ZeVector3();
    RefrectPower = 0;
  }
  Result = kResultStop;
}
