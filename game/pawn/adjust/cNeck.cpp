// The look-at controller: setup, the frame's look angles, and the turn of
// the chain and the eyes inside the model's joint pass.
#include "core/math/ZeMatrixInverse.h"
#include "game/pawn/adjust/cNeck.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/sub/PoseMath.h"
#include "game/pawn/sub/cSub.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

// Turns a character's head chain and eyes toward a world position. update runs first: it reads
// look weights from the motion, measures the target's angles, moves OffsetAngle a limited step
// toward them and shares it among the chain slots. apply then builds one world-space turn per
// chain slot and hands a visitor to the model's joint pass, where chain joints are rotated and eye
// joints rebuilt. NECK_ACTION_TYPE decides which of these parts run, and mEyeMode carries update's
// choice for the eyes over to apply.
ZE_DTI_DEFINE(cNeck, ZeObject, 0, 0)

namespace {

constexpr f32 kNeckDeg = 0.017453292f;
constexpr f32 kNeckHalfPi = 1.5707964f;
// How far the reach grows while the target stays within with widen set (18 degrees).
constexpr f32 kNeckWiden = 0.31415927f;
constexpr f32 kNeckYawStep = 30.0f * kNeckDeg;
// Type 1 and 3 end once the look angles' sum of squares drops below this.
constexpr f32 kNeckRestLimit = 0.0001f;
constexpr f32 kNeckBodyStep = 0.05f;
constexpr f32 kNeckEyeRelax = 0.8f;
// The pseudo-joints of the motion that carry the look weights and angles.
constexpr s32 kNeckTrackWeights = 0, kNeckTrackAngles = 1;

f32 neckClamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Axis 0, 1 or 2 stands for x, y or z, written by index from q.x. A turn of 90 degrees about y
// gives (0, 0.707, 0, 0.707).
ZeQuaternion neckHalfAngle(u32 axis, f32 angle) {
  ZeQuaternion q{0, 0, 0, std::cos(angle * 0.5f)};
  (&q.x)[axis] = std::sin(angle * 0.5f);
  return q;
}

// Hamilton product a b.
ZeQuaternion neckProduct(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// A point in the frame of rigid rows m: the offset from row 3 against rows 0-2.
ZeVector3 neckIntoFrame(const ZeMatrix& m, const ZeVector3& p) {
  const ZeVector3 d(p.x - m[3].x, p.y - m[3].y, p.z - m[3].z);
  return {d.x * m[0].x + d.y * m[0].y + d.z * m[0].z, d.x * m[1].x + d.y * m[1].y + d.z * m[1].z,
          d.x * m[2].x + d.y * m[2].y + d.z * m[2].z};
}

// An angle of [-pi, pi] into [-pi, pi): what the wrap does to an arc tangent.
f32 neckWrapTurn(f32 a) { return a >= cSub::kPi ? a - cSub::k2Pi : a; }

// Pitch and yaw of a local point: a point below gives a positive pitch.
ZeVector3 neckAnglesOf(const ZeVector3& l) {
  // Yaw is 0 along +z, and h is the distance in the xz plane. For the point (1, -1, 0) the yaw is
  // 90 degrees, h is 1 and the pitch is +45.
  const f32 yaw = neckWrapTurn(std::atan2(l.x, l.z));
  const f32 h = l.z * std::cos(yaw) + l.x * std::sin(yaw);
  return {neckWrapTurn(-std::atan2(l.y, h)), yaw, 0.0f};
}

// Roll about z, then pitch about x, then yaw about y (Rz Rx Ry), no translation.
void neckEulerZXY(const ZeVector3& a, ZeMatrix* out) {
  const f32 sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y);
  const f32 sz = std::sin(a.z), cz = std::cos(a.z);
  ZeMatrix& m = *out;
  m[0] = {cz * cy + sz * sy * sx, cx * sz, cy * sz * sx - cz * sy, 0};
  m[1] = {cz * sy * sx - cy * sz, cz * cx, cz * cy * sx + sz * sy, 0};
  // Row 2 is the turned z axis. Its y part is -sin(pitch), so a positive pitch tips it down, the
  // same sign that neckAnglesOf gives.
  m[2] = {cx * sy, -sx, cy * cx, 0};
  m[3] = {0, 0, 0, 1};
}

// Rx Ry Rz of the angles, placed at `t`.
void neckEulerXYZ(const ZeVector3& a, const ZeVector3& t, ZeMatrix* out) {
  const f32 sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y);
  const f32 sz = std::sin(a.z), cz = std::cos(a.z);
  ZeMatrix& m = *out;
  m[0] = {cy * cz, cy * sz, -sy, 0};
  m[1] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0};
  m[2] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0};
  m[3] = {t.x, t.y, t.z, 1};
}

// The inverse of an affine matrix (last column 0, 0, 0, 1) through its 3x3
// part, else the general one; the identity for a singular matrix.
ZeMatrix neckInverseOf(const ZeMatrix& m) {
  if (m[0].w != 0.0f || m[1].w != 0.0f || m[2].w != 0.0f || m[3].w != 1.0f) return zemath::inverseOrIdentity(m);
  const f32 c00 = m[1].y * m[2].z - m[1].z * m[2].y, c01 = m[1].z * m[2].x - m[1].x * m[2].z,
            c02 = m[1].x * m[2].y - m[1].y * m[2].x;
  const f32 det = m[0].x * c00 + m[0].y * c01 + m[0].z * c02;
  if (det == 0.0f) return ZeMatrix::identity();
  const f32 s = 1.0f / det;
  ZeMatrix out;
  out[0] = {c00 * s, (m[0].z * m[2].y - m[0].y * m[2].z) * s, (m[0].y * m[1].z - m[0].z * m[1].y) * s, 0};
  out[1] = {c01 * s, (m[0].x * m[2].z - m[0].z * m[2].x) * s, (m[0].z * m[1].x - m[0].x * m[1].z) * s, 0};
  out[2] = {c02 * s, (m[0].y * m[2].x - m[0].x * m[2].y) * s, (m[0].x * m[1].y - m[0].y * m[1].x) * s, 0};
  const ZeVector4& t = m[3];
  // The inverse's translation is -t taken through the inverted 3x3 part, so rows 0 to 2 of the
  // result must be filled in before this.
  out[3] = {-(t.x * out[0].x + t.y * out[1].x + t.z * out[2].x), -(t.x * out[0].y + t.y * out[1].y + t.z * out[2].y),
            -(t.x * out[0].z + t.y * out[1].z + t.z * out[2].z), 1};
  return out;
}


}  // namespace

// What the steps read of the owner's model: its joints, its current motion.
struct cNeckPass {
  static uModel::Joint* joint(const uModel& model, s32 no) {
    // An unset joint is -1 and comes back as null, which lets callers pass slot numbers in
    // unchecked.
    return no >= 0 && no <= 255 ? model.getJoint(no) : nullptr;
  }
  static ZeVector3 position(const uModel::Joint& j) { return {j.mWorldMat[3].x, j.mWorldMat[3].y, j.mWorldMat[3].z}; }
  // Whether the current motion has any track for joint number `no`.
  static bool hasTrack(const uModel& model, s32 no) {
    const auto* motion = static_cast<const rMotionList::Motion*>(model.findMotion(model.mMotion[0].mMotionNo));
    if (!motion || no < 0 || no > 255) return false;
    for (u32 i = 0; i < motion->mTrackNum; ++i)
      if (motion->mpTrack[i].mJointNo == u32(no)) return true;
    return false;
  }
  static void followMotion(cNeck& neck, uModel& model);
  static void visit(void* data, uModel::Joint* joint);
  static void turnChain(cNeck& neck, uModel& model, uModel::Joint& joint, u32 slot);
  static void turnEye(cNeck& neck, uModel::Joint& joint, const uModel& model);
  // The pass's view of the slots: their joints, found once per apply.
  struct Apply {
    cNeck* mpNeck;
    uModel* mpModel;
    uModel::Joint* mpExtra;
    u8 mSlotOf[uModel::kJointMax + 1];  // by joint index: the slot, or kNoSlot
  };
  // Outside the range of real slot numbers, so it can mark joints that this controller leaves
  // alone.
  static constexpr u8 kNoSlot = 0xff;
};

cNeck::cNeck()
    : mEyeLimitUp(5.0f * kNeckDeg, 15.0f * kNeckDeg, 0.0f),
      mEyeLimitBottom(8.0f * kNeckDeg, 15.0f * kNeckDeg, 0.0f),
      mReach(70.0f * kNeckDeg, 80.0f * kNeckDeg, 0.0f) {
  for (Slot& slot : mSlot) slot.mLimit = {20.0f * kNeckDeg, 30.0f * kNeckDeg, 0.0f};
}

void cNeck::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mbMove", ZeProperty::kBool, &mbMove);
  list->addMember(this, "SearchRateAppend", ZeProperty::kF32, &SearchRateAppend);
  list->addMember(this, "BodyRateAppend", ZeProperty::kF32, &BodyRateAppend);
  list->addMember(this, "FastRate", ZeProperty::kF32, &FastRate);
  list->addMember(this, "SlowRate", ZeProperty::kF32, &SlowRate);
  list->addMember(this, "OffsetAngle", ZeProperty::kVector3, &OffsetAngle);
  list->addMember(this, "EyeLimit", ZeProperty::kF32, &EyeLimit);
  list->addMember(this, "EyeLimitPct", ZeProperty::kF32, &EyeLimitPct);
  list->addMember(this, "FORCE_ENABLE", ZeProperty::kBool, &FORCE_ENABLE);
  list->addMember(this, "FORCE_ON", ZeProperty::kBool, &FORCE_ON);
  // Goes through the setter, because a new type must also reset the angles and the remembered
  // motion.
  list->addAccessor<&cNeck::getActionType, &cNeck::setActionType>(this, "NECK_ACTION_TYPE", ZeProperty::kS32,
                                                                  ZeProperty::kAttrAccessor);
  list->addMember(this, "TARGET_WORLD_POS", ZeProperty::kVector3, &TARGET_WORLD_POS);
}

void cNeck::setup(uCharacter* owner, s32 j0, s32 j1, s32 j2, s32 j3, s32 j4, s32 j5) {
  mpOwner = owner;
  const s32 joints[kSlotNum] = {j0, j1, j2, j3, j4, j5};
  for (u32 i = 0; i < kSlotNum; ++i) {
    // A number outside a byte is no joint.
    mSlot[i].mJoint = joints[i] >= 0 && joints[i] <= 255 ? s16(joints[i]) : s16(-1);
    // In degrees of pitch the head slot gets 40, the slots before it 0 and those after it 20; yaw
    // is 30 for all of them.
    mSlot[i].mLimit = {(i == kHeadSlot ? 40.0f : i < kHeadSlot ? 0.0f : 20.0f) * kNeckDeg, 30.0f * kNeckDeg, 0.0f};
  }
  // Naming a second joint switches the controller to looking, with the remembered motion dropped
  // as setActionType would do.
  if (j1 != -1 && NECK_ACTION_TYPE != kLook) {
    NECK_ACTION_TYPE = kLook;
    mMotionList.release();
    mMotionNo = -1;
    mbEyeTrack = false;
  }
  // The two humanoids with neck fields measure in their own way.
  const uEmNeckFields* fields = nullptr;
  if (const uEm1d* em = owner ? owner->castTo<uEm1d>() : nullptr) fields = em;
  if (const uEm1e* em = owner ? owner->castTo<uEm1e>() : nullptr) fields = em;
  if (fields) {
    // From here on calcTargetAngles may measure against joint 0 instead of the unit's angles, the
    // yaw reach is the humanoid's own, and apply also turns the extra joint.
    mbJointFrame = fields->mbNeckEvent != 0;
    mReach.y = fields->mNeckLimitY;
    mbExtraJoint = true;
  }
}

uCharacter* cNeck::getOwner() const { return mpOwner.get(); }

void cNeck::setActionType(s32 type) {
  // Setting the same type again keeps the angles and the tracked motion, so it may be called every
  // frame.
  if (type == NECK_ACTION_TYPE) return;
  NECK_ACTION_TYPE = type;
  // These two types drop the look angles at once. The two resting types keep them, and update
  // eases them back to zero before it changes the type itself.
  if (type == kOff || type == kEyesOnly) OffsetAngle = {0, 0, 0};
  // Otherwise the widened reach of the last target would carry over to the next look.
  if (type != kLook) mbWithin = false;
  mMotionList.release();
  mMotionNo = -1;
  mbEyeTrack = false;
}

// ---- Update

void cNeckPass::followMotion(cNeck& neck, uModel& model) {
  const u16 no = model.mMotion[0].mMotionNo;
  // Bits 8 to 11 of the motion number pick the list: 0x312 belongs to list 3.
  cResource* list = no == uModel::kNoMotion ? nullptr : model.mpMotionList[(no >> 8) & 15];
  // Both number and list are compared, since another list in the same slot can give the same
  // number a different motion.
  if (s16(no) == neck.mMotionNo && list == neck.mMotionList.get()) return;
  neck.mMotionNo = s16(no);
  neck.mMotionList.set(list);
  const s32 eye = neck.mSlot[cNeck::kEyeSlot + 1].mJoint;
  neck.mbEyeTrack = hasTrack(model, eye);
  if (neck.mbEyeTrack) return;
  // A motion without an eye track would leave the eyes in their last pose, so they are set
  // straight once, when the motion changes.
  for (u32 s : {cNeck::kEyeSlot + 1, cNeck::kEyeSlot})
    if (uModel::Joint* j = joint(model, neck.mSlot[s].mJoint)) j->mQuat = ZeQuaternion{0, 0, 0, 1};
}

f32 cNeck::calcRate() {
  uCharacter* owner = mpOwner.get();
  const uModel::Joint* head = owner ? cNeckPass::joint(*owner, mSlot[kHeadSlot].mJoint) : nullptr;
  // Equal ranges mean no distance scaling, and the return also keeps the division below from
  // dividing by zero.
  if (mRangeFar == mRangeNear) return 1.0f;
  const f32 d = head ? cSub::dist(cNeckPass::position(*head), TARGET_WORLD_POS) : 0.0f;
  if (d < mRangeNear) return FastRate;
  if (d > mRangeFar) return SlowRate;
  // Runs in a straight line from FastRate at the near range to SlowRate at the far one; halfway
  // between, it is their mean.
  return FastRate + (SlowRate - FastRate) * (d - mRangeNear) / (mRangeFar - mRangeNear);
}

ZeVector3 cNeck::calcTargetAngles(ZeVector3* v2) {
  uCharacter* owner = mpOwner.get();
  const uModel::Joint* head = owner ? cNeckPass::joint(*owner, mSlot[kHeadSlot].mJoint) : nullptr;
  // Without a head joint the target angles are zero, and v2 is left as the caller passed it.
  if (!head) return {0, 0, 0};
  ZeVector3 body = owner->getAngle();
  const uModel::Joint* root = mbJointFrame ? cNeckPass::joint(*owner, 0) : nullptr;
  if (root) {
    body = ZeMatrix::toEulerXMiddle(root->mWorldMat);
    *v2 -= body;
    // The difference of two yaws can leave the half-turn range, so it is wrapped before the clamp
    // to 90 degrees on either side.
    v2->y = cSub::wrapAngle(v2->y);
  }
  v2->y = neckClamp(v2->y, -kNeckHalfPi, kNeckHalfPi);
  const ZeQuaternion q = neckProduct(neckProduct(neckHalfAngle(2, body.z), neckHalfAngle(1, body.y)),
                                     neckHalfAngle(0, body.x));
  ZeMatrix frame;
  rotationRowsOfQuat(q, frame);
  // The frame has the body's axes but the head's position. Using the body's axes keeps the head's
  // current turn from feeding back into the measured angles.
  frame[3] = head->mWorldMat[3];
  return neckAnglesOf(neckIntoFrame(frame, TARGET_WORLD_POS));
}

bool cNeck::update() {
  uCharacter* owner = mpOwner.get();
  if (!mbMove || !owner || !owner->mpModel || !cNeckPass::joint(*owner, mSlot[kHeadSlot].mJoint) ||
      NECK_ACTION_TYPE == kOff)
    return false;
  // Only the eyes work in this type, so no angle is stepped, but true still tells the caller that
  // there is something to apply.
  if (NECK_ACTION_TYPE == kEyesOnly) return true;
  if (NECK_ACTION_TYPE == kFollowMotion) cNeckPass::followMotion(*this, *owner);
  // The motion's pseudo-joint tracks: weights (search z, body y) and angles.
  ZeVector3 v0(0, 0, 0), v1(0, 0, 0), v2(0, 0, 0);
  f32 search = 0.0f, body = 0.0f, rate = 1.0f;
  if (NECK_ACTION_TYPE == kLook) {
    ZeQuaternion weightsRot, anglesRot;
    ZeVector3 weights(0, 0, 0);
    ZeMatrix m;
    // Without the tracks the rotations are the identity: zero angles.
    if (owner->getReservedTracks(kNeckTrackWeights, &weightsRot, &weights)) {
      rotationRowsOfQuat(weightsRot, m);
      v0 = ZeMatrix::toEulerXMiddle(m);
    }
    if (owner->getReservedTracks(kNeckTrackAngles, &anglesRot, nullptr)) {
      rotationRowsOfQuat(anglesRot, m);
      v2 = ZeMatrix::toEulerXMiddle(m);
    }
    search = neckClamp(SearchRateAppend * weights.z, 0.0f, 1.0f);
    body = neckClamp(BodyRateAppend * weights.y, 0.0f, 1.0f);
    if (mbBodySmoothing) {
      // The body weight may change by 0.05 per unit of delta time, so going from 0 to 1 takes at
      // least 20 units.
      const f32 most = kNeckBodyStep * owner->getDeltaTime();
      body = neckClamp(body, mLastBodyWeight - most, mLastBodyWeight + most);
    }
    mLastBodyWeight = body;
    mLastSearchWeight = search;
    // Overrides the search weight after it was remembered, so mLastSearchWeight still holds the
    // value that came from the motion.
    if (FORCE_ENABLE) search = FORCE_ON ? 1.0f : 0.0f;
    // May rewrite v2 into the root joint's frame, so it has to run before the reach test compares
    // v1 with v2.
    v1 = calcTargetAngles(&v2);
    rate = calcRate();
  }
  // Reach, widened while the target stays within.
  const f32 reachPitch = mReach.x + (mbWithin && mbWiden ? kNeckWiden : 0.0f);
  // With mbWiden a target taken inside 80 degrees is held up to 98. Without that margin one
  // standing on the edge would switch between looking and resting.
  const f32 reachYaw = mReach.y + (mbWithin && mbWiden ? kNeckWiden : 0.0f);
  // The yaw passes when it lies near the motion's look direction v2, or near v2 plus v0. With a
  // reach of 80 degrees and v2 at 20, a target at 95 is within, being 75 away.
  const bool within = NECK_ACTION_TYPE == kLook &&
                      (mbInfiniteSearch || (std::fabs(v1.x) < reachPitch && (std::fabs(v1.y - v2.y) < reachYaw ||
                                                                             std::fabs(v1.y - (v0.y + v2.y)) < reachYaw)));
  if (within) {
    mEyeMode = kEyeLook;
    // The motion's own yaw uses up part of the reach. With a reach of 80, v0 at 20 and v1 at 70
    // degrees, the excess is 10 and v1 is cut to 60. If v0 alone is past the reach, nothing is
    // added.
    const f32 over = std::fabs(v0.y + v1.y) - mReach.y;
    if (over >= 0.0f) {
      if (std::fabs(v0.y) > mReach.y)
        v1.y = 0.0f;
      else
        v1.y -= std::copysign(over, v1.y);
    }
    v1 *= search;
    mbWithin = true;
  } else {
    v1 = {0, 0, 0};
    // With no target in reach the angles are drawn back to zero at the slow rate instead of
    // snapping.
    rate = SlowRate;
    mEyeMode = NECK_ACTION_TYPE == kRestEyes ? kEyeLook : NECK_ACTION_TYPE == kFollowMotion ? kEyeRelax : kEyeFollowHead;
    mbWithin = false;
  }
  step(v1, rate);
  // Checked after the step, on the new angles. The limit means a length of 0.01 radians, a little
  // over half a degree.
  if (OffsetAngle.lengthSq() < kNeckRestLimit) {
    if (NECK_ACTION_TYPE == kRest) NECK_ACTION_TYPE = kOff;
    if (NECK_ACTION_TYPE == kRestEyes) NECK_ACTION_TYPE = kEyesOnly;
  }
  shareOut(body);
  return true;
}

void cNeck::step(ZeVector3 target, f32 rate) {
  uCharacter* owner = mpOwner.get();
  // Capped at 1, so a long frame does not widen the step allowed below.
  const f32 k = std::min(owner ? owner->getDeltaTime() : 1.0f, 1.0f);
  const f32 sp = mPitchStep * kNeckDeg * rate, sy = kNeckYawStep * rate;
  target.x = neckClamp(target.x, OffsetAngle.x - sp * k, OffsetAngle.x + sp * k);
  target.y = neckClamp(target.y, OffsetAngle.y - sy * k, OffsetAngle.y + sy * k);
  const f32 dp = target.x - OffsetAngle.x, dy = target.y - OffsetAngle.y, p = EyeLimitPct;
  // The direction of the change picks the limit: a negative pitch change, which is upward, uses
  // the upper one. For yaw the same pair serves as negative and positive side.
  const f32 lp = dp < 0.0f ? mEyeLimitUp.x : mEyeLimitBottom.x;
  const f32 ly = dy < 0.0f ? mEyeLimitUp.y : mEyeLimitBottom.y;
  // An eye limit of 0 or less would divide by it: that direction takes no step.
  OffsetAngle.x += lp > 0.0f ? (1.0f - p) * (p / lp) * dp * sp : 0.0f;
  // Moves part of the way, so the turn slows as it nears the target. With EyeLimitPct 0.5, rate 1,
  // a limit of 15 degrees and 10 still to go, the step is 0.25 * (30 / 15) * 10 = 5 degrees. A
  // percentage of 0 or 1 gives no step.
  OffsetAngle.y += ly > 0.0f ? (1.0f - p) * (p / ly) * dy * sy : 0.0f;
}

void cNeck::shareOut(f32 bodyWeight) {
  const ZeVector3 quarter = OffsetAngle * 0.25f;
  // The body weight moves the turn between the first two slots and the rest. At weight 0.5 the
  // first two take 0.125 of the angle and the others 0.375, which over four slots adds up to the
  // whole.
  for (u32 i = 0; i < kChainSlotNum; ++i) mSlot[i].mAngle = quarter * (i < 2 ? bodyWeight : 2.0f - bodyWeight);
}

// ---- Apply

void cNeck::apply() {
  uCharacter* owner = mpOwner.get();
  if (!mbMove || !owner || NECK_ACTION_TYPE == kOff) return;
  const ZeMatrix& o = owner->mWorldMat;
  // Taken once, before the loop, since every chain slot's turn is carried through the same unit
  // matrix.
  const ZeMatrix inverse = neckInverseOf(o);
  for (u32 i = 0; i < kChainSlotNum; ++i) {
    mbChainTurned[i] = !(mSlot[i].mAngle == ZeVector3(0, 0, 0));
    // mChainTurn keeps an old matrix in this case, so turnChain must look at the flag first.
    if (!mbChainTurned[i]) continue;  // a zero angle turns nothing
    ZeMatrix turn;
    neckEulerZXY(mSlot[i].mAngle, &turn);
    poseMath::multiply(inverse, turn, &turn);
    // Inverse, turn, then unit matrix: a world point goes into the unit's frame, is rotated there
    // and comes back out, so the result can be applied directly to a world matrix.
    poseMath::multiply(turn, o, &mChainTurn[i]);
  }
  cNeckPass::Apply pass{this, owner, mbExtraJoint ? cNeckPass::joint(*owner, kExtraJoint) : nullptr, {}};
  // The braces above leave the map at 0, which would read as slot 0, so the joints in use are
  // marked as having no slot first.
  std::fill(pass.mSlotOf, pass.mSlotOf + std::min<u32>(owner->mJointNum, uModel::kJointMax + 1), cNeckPass::kNoSlot);
  // The first slot of a joint that two slots name takes it.
  for (u32 s = kSlotNum; s-- > 0;)
    if (const uModel::Joint* j = cNeckPass::joint(*owner, mSlot[s].mJoint)) pass.mSlotOf[j - owner->mJoint] = u8(s);
  // The visitor's data lives on this stack frame, so it may be used only while this call runs.
  owner->updateJointMatrices(&cNeckPass::visit, &pass);
}

void cNeckPass::visit(void* data, uModel::Joint* joint) {
  const Apply& pass = *static_cast<Apply*>(data);
  cNeck& neck = *pass.mpNeck;
  uModel& model = *pass.mpModel;
  const u32 s = pass.mSlotOf[joint - model.mJoint];
  if (s == kNoSlot) return;
  if (s >= cNeck::kChainSlotNum) {
    // Eyes are handled in every type that reaches the pass, while the chain is left out when only
    // the eyes work.
    turnEye(neck, *joint, model);
  } else if (neck.NECK_ACTION_TYPE != cNeck::kEyesOnly) {
    turnChain(neck, model, *joint, s);
    // The extra joint shares slot 0's turn and is turned along with it. If it is the same joint it
    // is skipped, as it would otherwise be turned twice.
    if (s == 0 && pass.mpExtra && pass.mpExtra != joint) turnChain(neck, model, *pass.mpExtra, 0);
  }
}

void cNeckPass::turnChain(cNeck& neck, uModel&, uModel::Joint& joint, u32 slot) {
  if (!neck.mbChainTurned[slot]) return;
  // The joint turns about axes of the unit's own frame without moving.
  const ZeVector4 position = joint.mWorldMat[3];
  poseMath::multiply(joint.mWorldMat, neck.mChainTurn[slot], &joint.mWorldMat);
  // The product also swings row 3 round the unit's origin; putting the old position back leaves
  // just the rotation.
  joint.mWorldMat[3] = position;
}

void cNeckPass::turnEye(cNeck& neck, uModel::Joint& joint, const uModel& model) {
  // These zeros stay for the mode that follows the head, which sets the eye straight in its
  // parent's frame.
  ZeVector3 angles(0, 0, 0);
  if (neck.mEyeMode == cNeck::kEyeLook) {
    angles = neckAnglesOf(neckIntoFrame(joint.mWorldMat, neck.TARGET_WORLD_POS));
    // Negative pitch is up, so the upper limit bounds the negative side: 5 degrees up and 8 down
    // by default.
    angles.x = neckClamp(angles.x, -neck.mEyeLimitUp.x, neck.mEyeLimitBottom.x);
    angles.y = neckClamp(angles.y, -neck.mEyeLimitUp.y, neck.mEyeLimitBottom.y);
  } else if (neck.mEyeMode == cNeck::kEyeRelax) {
    if (neck.mbEyeTrack) return;  // the motion poses the eye
    ZeMatrix local;
    joint.getLocalMat(&local);
    // Keeps eight tenths of the eye's present local angles, so 10 degrees become 8 and the eye
    // drifts toward straight ahead.
    angles = ZeMatrix::toEulerYMiddleRev(local) * kNeckEyeRelax;
  }
  // A parent number past the joint count means there is no parent joint, and the unit's own matrix
  // takes its place.
  const ZeMatrix& parent = joint.mParent < model.mJointNum ? model.mJoint[joint.mParent].mWorldMat : model.mWorldMat;
  ZeMatrix eye;
  neckEulerXYZ(angles, joint.mTrans, &eye);
  // Replaces the eye's world matrix outright instead of adding a turn to it, so the clamped angles
  // are the eye's whole rotation against its parent.
  poseMath::multiply(eye, parent, &joint.mWorldMat);
}
