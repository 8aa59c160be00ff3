// The cloth unit: chain set-up from the definition and the model's pose, the
// spring and swing steps with their constraint and relaxation passes, and
// the write-back into the model's joint world matrices.
#include "render/cloth/uCloth.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "render/chain/uChainMath.h"
#include "render/cloth/rClothXml.h"
#include "render/model/uModel.h"
#include "render/prim/sPrim.h"
#include "resource/sResource.h"

// Simulates strings of particles hung on a model's joints and turns those joints to follow them. A
// move first compares the model, its resource and its joint array with those the chains were built
// on, and drops the chains where they differ. Then it steps each chain, mixing motion, constraints
// and length relaxation, and replaces the joint matrices last, so the steps of one move all read
// the same animated pose. Particle positions are relative to joint 0. Chains point into the
// definition's records, so they must be deleted before those records are rebuilt or released.
ZE_DTI_DEFINE(uCloth, cUnit, 0, 0)
ZE_DTI_DEFINE(uCloth::Chain, ZeObject, 0, 0)

namespace {

constexpr f32 kShort = 1.1920929e-7f;  // 2^-23
constexpr f32 kDegToRad = 0.017453292f;
constexpr u32 kBlockAlignment = 32;

// Rest directions by the definition's axis field.
constexpr ZeVector3 kAxis[8] = {{0, 1, 0}, {1, 0, 0}, {0, 1, 0},  {0, 0, 1},
                                {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
// The swinging chain's axis by the same field; the last field value has no
// entry of its own and takes the first.
constexpr ZeVector3 kSwingAxis[8] = {{0, 0, 1},  {1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                     {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};

ZeAllocator* unitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

ZeVector3 unitOrKeep(const ZeVector3& v) {
  const f32 l = v.length();
  return l < kShort ? v : v * (1.0f / l);
}

// v through the rotation rows of m (row 0 times x, row 1 times y, row 2 times z).
ZeVector3 throughRows(const ZeVector3& v, const ZeMatrix& m) {
  return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
          v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}

// The rotation q acts first, then p. Callers rely on that order to lay a world-space swing over a
// joint's own rotation, as in arc(rest, dir) times q.
ZeQuaternion mul(const ZeQuaternion& p, const ZeQuaternion& q) {
  const ZeVector3 pv(p.x, p.y, p.z), qv(q.x, q.y, q.z);
  const ZeVector3 v = qv * p.w + pv * q.w + pv.cross(qv);
  return {v.x, v.y, v.z, p.w * q.w - pv.dot(qv)};
}

f32 norm(const ZeQuaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

ZeQuaternion unitQuat(const ZeQuaternion& q) {
  const f32 l = norm(q);
  return l > 0 ? ZeQuaternion{q.x / l, q.y / l, q.z / l, q.w / l} : q;
}

ZeQuaternion conjugateUnit(const ZeQuaternion& q) { return unitQuat({-q.x, -q.y, -q.z, q.w}); }

// q and -q are the same rotation. Taking the one whose w is not negative keeps the half angle
// within 90 degrees, so x, y and z can be held against sines of half angles.
ZeQuaternion positiveW(const ZeQuaternion& q) { return q.w < 0 ? ZeQuaternion{-q.x, -q.y, -q.z, -q.w} : q; }

}  // namespace

ZeQuaternion uCloth::arc(const ZeVector3& a, const ZeVector3& b) {
  const f32 e = a.dot(b);
  if (e < -0.999f) {
    ZeVector3 axis(0, 0, 1);
    // The helper axis must not be parallel to a. Z stays only when x and y of a both reach 0.01,
    // which rules out a along Z. For a = (0, 1, 0) the X axis is taken, and the cross product
    // gives a half turn about (0, 0, -1).
    if (std::fabs(a.x) < 0.01f)
      axis = {1, 0, 0};
    else if (std::fabs(a.y) < 0.01f)
      axis = {0, 1, 0};
    const ZeVector3 v = unitOrKeep(a.cross(axis)) * std::sin(3.14159265f * 0.5f);
    return {v.x, v.y, v.z, std::cos(3.14159265f * 0.5f)};
  }
  // With e = cos(t), s is 2cos(t/2), which is why e near -1 has its own branch above.
  // Perpendicular vectors give s = 1.414, w = 0.707 and a vector part of length 0.707, a quarter
  // turn.
  const f32 s = std::sqrt(2.0f * (1.0f + e));
  const ZeVector3 v = a.cross(b) * (1.0f / s);
  return {v.x, v.y, v.z, s * 0.5f};
}

// ---- chain ----

void uCloth::Chain::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDisp", ZeProperty::kBool, &mDisp);
  if (ZeProperty* p = list->addMember(this, "mpCloth", ZeProperty::kClassRef, &mpCloth, 17)) p->mpClass = &uCloth::DTI;
  list->addMember(this, "mId", ZeProperty::kU32, &mId, 1);
  list->addMember(this, "mNum", ZeProperty::kU32, &mNum, 1);
}

void uCloth::Chain::freeArrays() {
  // The arrays all lie inside mpBlock, so it alone is freed. With mNum at 0, step and writeBack
  // return before they read the null pointers.
  if (mpBlock) unitHeap()->free(mpBlock);
  mpBlock = nullptr;
  mpRestDir = mpPos = mpVel = mpForce = nullptr;
  mpJointQuat = nullptr;
  mpJointMat = nullptr;
  mpRestLen = nullptr;
  mpJointNo = nullptr;
  mNum = 0;
}

bool uCloth::Chain::hasNaN() const {
  for (u32 i = 0; mpPos && i <= mNum; ++i)
    if (std::isnan(mpPos[i].x) || std::isnan(mpPos[i].y) || std::isnan(mpPos[i].z)) return true;
  return false;
}

void uCloth::Chain::setup(const uModel* model) {
  freeArrays();
  if (!mpDefine || !model) return;
  const u32 n = mpDefine->mIndexNum;
  const u32* numbers = mpDefine->getIndexList();
  // Every joint is checked before anything is allocated. The step and write-back code relies on
  // this and uses the chain's joints without a null test, so the chains must go when the model's
  // joint array changes.
  for (u32 i = 0; i < n; ++i)
    if (numbers[i] >= kJointNoLimit || !model->getJoint(s32(numbers[i]))) return;
  const uModel::Joint* first = model->getJointPtr(0);
  if (n == 0 || !first) return;

  // Matrices first, then the vectors, then the words: every array aligned.
  const u32 matBytes = n * u32(sizeof(ZeMatrix));
  const u32 vecBytes = (n + 1) * u32(sizeof(ZeVector3));
  const u32 size = matBytes + 5 * vecBytes + (n + 1) * 4 + n * 4;
  void* block = unitHeap()->alloc(size, kBlockAlignment);
  if (!block) return;
  std::memset(block, 0, size);
  u8* p = static_cast<u8*>(block);
  mpBlock = block;
  mpJointMat = reinterpret_cast<ZeMatrix*>(p);
  p += matBytes;
  mpRestDir = reinterpret_cast<ZeVector3*>(p);
  // The quaternions get a slot of vecBytes like the vectors, so ZeQuaternion must be no larger
  // than ZeVector3, or its last entries would run into mpPos.
  mpJointQuat = reinterpret_cast<ZeQuaternion*>(p + vecBytes);
  mpPos = reinterpret_cast<ZeVector3*>(p + 2 * vecBytes);
  mpVel = reinterpret_cast<ZeVector3*>(p + 3 * vecBytes);
  mpForce = reinterpret_cast<ZeVector3*>(p + 4 * vecBytes);
  p += 5 * vecBytes;
  mpRestLen = reinterpret_cast<f32*>(p);
  mpJointNo = reinterpret_cast<u32*>(p + (n + 1) * 4);
  for (u32 i = 0; i < n; ++i) new (&mpJointMat[i]) ZeMatrix;
  for (u32 i = 0; i <= n; ++i) new (&mpJointQuat[i]) ZeQuaternion;
  mNum = n;

  const f32 tail = mpDefine->mTailLength;
  const u32 type = mpDefine->getChainType();
  const ZeVector3 root = chainmath::translationOf(first->mWorldMat);
  ZeVector3 prevBind;
  for (u32 i = 0; i < n; ++i) {
    const uModel::Joint* joint = model->getJoint(s32(numbers[i]));
    mpJointNo[i] = numbers[i];
    // This direction survives only in a chain of one joint; with more, the bind positions below
    // overwrite it. The tail length likewise remains only in entry n - 1.
    mpRestDir[i] = type == 3 ? ZeVector3(0, 0, -1) : kAxis[mpDefine->getAxis()];
    mpRestLen[i] = tail;
    // The bind position: the inverse bind matrix's translation taken back
    // through its rotation.
    ZeMatrix inv;
    model->getResourceJointMatrix(&inv, u32(joint - model->mJoint));
    const ZeVector3 t = chainmath::translationOf(inv);
    // With row vectors the inverse bind matrix maps p to p * R + t, and the joint's own position
    // maps to zero, so p is -t times the transposed R. An unrotated joint bound at (0, 10, 0) has
    // t = (0, -10, 0) and gives (0, 10, 0) back.
    const ZeVector3 bind(-(inv[0].x * t.x + inv[0].y * t.y + inv[0].z * t.z),
                         -(inv[1].x * t.x + inv[1].y * t.y + inv[1].z * t.z),
                         -(inv[2].x * t.x + inv[2].y * t.y + inv[2].z * t.z));
    if (i > 0) {
      const ZeVector3 d = prevBind - bind;
      const f32 len = d.length();
      // d points from the child back to its parent, the same sense as mpPos[i] - mpPos[i + 1] in
      // writeBack. Entry i gets a copy that the next joint overwrites, so the last joint ends up
      // sharing the direction of the segment before it.
      mpRestDir[i] = mpRestDir[i - 1] = len < kShort ? d : d * (1.0f / len);
      mpRestLen[i - 1] = len;
    }
    prevBind = bind;
    mpPos[i] = chainmath::translationOf(joint->mWorldMat) - root;
  }

  ZeVector3 dir(0, -1, 0);
  f32 length = 1.0f;
  if (type == 0) {
    // The tail carries on along the last segment. A single joint has no such segment, and its rest
    // direction points from tail to joint, hence the minus sign.
    dir = n == 1 ? -mpRestDir[0] : unitOrKeep(mpPos[n - 1] - mpPos[n - 2]);
    length = tail;
  } else if (type == 3) {
    dir = throughRows(kSwingAxis[mpDefine->getAxis()], model->getJoint(s32(numbers[n - 1]))->mWorldMat);
    length = tail;
  }
  mpPos[n] = mpPos[n - 1] + dir * length;
  mpRestLen[n] = length;
  mPrevRoot = root;
}

void uCloth::Chain::step(const uModel* model, f32 delta) {
  const u32 n = mNum;
  if (n == 0 || !model) return;
  const u32 iterations = mpDefine ? mpDefine->mIteration : 1;
  const f32 gravity = mpDefine ? mpDefine->mGravity : 1.0f;
  f32 reference = kReferenceLength;
  if (model->isJointScaleMode()) {
    mpRestLen[0] = 8.0f * chainmath::rowLength4(model->getJoint(s32(mpJointNo[0]))->mWorldMat[1]);
    for (u32 i = 1; i < n; ++i)
      mpRestLen[i - 1] = (chainmath::translationOf(model->getJoint(s32(mpJointNo[i]))->mWorldMat) -
                          chainmath::translationOf(model->getJoint(s32(mpJointNo[i - 1]))->mWorldMat))
                             .length();
    if (mpDefine) {
      reference = chainmath::rowLength4(model->getJoint(s32(mpJointNo[n - 1]))->mWorldMat[1]) * mpDefine->mTailLength;
      mpRestLen[n - 1] = reference;
    }
  }

  for (u32 i = 0; i <= n; ++i) mpForce[i] = {};
  const f32 dt = delta < kMaxDelta ? delta : kMaxDelta;
  const ZeVector3 root = chainmath::translationOf(model->getJointPtr(0)->mWorldMat);
  if (mpDefine && mpDefine->isApplyWpos()) {
    // Positions are relative to the root, so without this the string would ride along rigidly.
    // With the root going from 10 to 12, a relative 3 becomes 1, which is still 13 in the world,
    // and the string lags behind the model.
    const ZeVector3 moved = root - mPrevRoot;
    for (u32 i = 0; i <= n; ++i) mpPos[i] -= moved;
  }

  // Longer chains get more and shorter substeps. For n = 4, mIteration = 2 and dt = 1 there are 8
  // substeps with h = 1/480, k = 64 and c = 0.096, then 64 relaxation passes. An mIteration of 0
  // runs none, and the test below keeps it from dividing by zero.
  const u32 substeps = n * iterations;
  const u32 type = getChainType();
  if (substeps > 0) {
    const f32 h = dt / 60.0f / f32(substeps);
    const f32 k = 16.0f * f32(n);
    const f32 c = 0.024f * f32(n);
    for (u32 s = 0; s < substeps; ++s) {
      if (type == 0)
        stepSprings(h, k, c, gravity);
      else if (type == 3)
        stepSwing(model, reference, gravity);
      constraintPass(model);
    }
  }
  for (u32 s = 0; s < substeps * 8; ++s) {
    // relax shifts pinned particles along with the rest, so the constraints must follow each pass
    // to put them back.
    relax();
    constraintPass(model);
  }
  mPrevRoot = root;
}

void uCloth::Chain::stepSprings(f32 h, f32 k, f32 c, f32 gravity) {
  const u32 n = mNum;
  for (u32 i = 0; i <= n; ++i) mpForce[i] = {0, -9.8f * gravity, 0};
  for (u32 i = 1; i <= n; ++i) {
    const ZeVector3 d = mpPos[i] - mpPos[i - 1];
    // Each segment acts on both of its ends: this loop handles the end further from the root, the
    // next one the nearer end. With k = 64, rest length 8 and length 9 the pull is 64 towards the
    // neighbour.
    mpForce[i] += unitOrKeep(d) * (-k * (d.length() - mpRestLen[i - 1])) - (mpVel[i] - mpVel[i - 1]) * c;
  }
  for (u32 i = 0; i < n; ++i) {
    const ZeVector3 d = mpPos[i] - mpPos[i + 1];
    mpForce[i] += unitOrKeep(d) * (-k * (d.length() - mpRestLen[i])) - (mpVel[i] - mpVel[i + 1]) * c;
  }
  for (u32 i = 0; i <= n; ++i) {
    mpPos[i] += mpVel[i] * (h * 8.0f);
    mpVel[i] += mpForce[i] * (h * 3.0f);
    const f32 speed = mpVel[i].length();
    if (speed > kMaxSpeed) mpVel[i] *= kMaxSpeed / speed;
  }
}

// Moves only particle 1, on a soft tie to an axis fixed to the first joint. No time step enters:
// velocities are distances per substep, so the motion depends on how many substeps run.
void uCloth::Chain::stepSwing(const uModel* model, f32 reference, f32 gravity) {
  const ZeMatrix& rows = model->getJoint(s32(mpJointNo[0]))->mWorldMat;
  const ZeVector3 a = unitOrKeep(throughRows(kSwingAxis[mpDefine ? mpDefine->getAxis() : 0], rows));
  const ZeVector3 target = mpPos[0] + a * mpRestLen[0];
  ZeVector3 v = mpVel[1];
  const f32 speed = v.length();
  if (speed > reference) v *= reference / speed;
  ZeVector3& p = mpPos[1];
  p += v;
  const f32 s = a.dot(p) - a.dot(mpPos[0]);
  // Keeps the particle ahead of the joint along the axis by an eighth of the reference length, 1
  // for a reference of 8. The next test pulls it back to 12 when it is further out. Either hit
  // halves the velocity.
  if (s < reference * 0.125f) {
    p += a * (reference * 0.125f - s);
    v *= 0.5f;
  }
  const ZeVector3 out = p - mpPos[0];
  if (out.length() > 1.5f * reference) {
    p = mpPos[0] + unitOrKeep(out) * (1.5f * reference);
    v *= 0.5f;
  }
  p += (target - p) * 0.05f;
  const ZeVector3 w = target - p;
  // The pull grows with the square of the distance: 4 units away, with gravity 1, it adds 4 * 4 *
  // 0.00125 = 0.02. Gravity here scales the pull to the target and does not point down.
  mpVel[1] = (w * (w.length() * 0.01f * gravity * 0.125f) + v) * 0.95f;
}

void uCloth::Chain::relax() {
  const u32 n = mNum;
  // mpForce holds displacements here, not forces. All corrections are worked out from the
  // positions at the start of the pass and applied together, so particle order does not matter.
  for (u32 i = 0; i <= n; ++i) mpForce[i] = {};
  for (u32 i = 1; i <= n; ++i) {
    const ZeVector3 d = mpPos[i] - mpPos[i - 1];
    // Each end takes 0.3 of the length error. A lone segment of 10 with rest length 8 moves both
    // ends by 0.6 and comes out at 8.8.
    mpForce[i] += unitOrKeep(d) * ((mpRestLen[i - 1] - d.length()) * 0.3f);
  }
  for (u32 i = 0; i < n; ++i) {
    const ZeVector3 d = mpPos[i] - mpPos[i + 1];
    mpForce[i] += unitOrKeep(d) * ((mpRestLen[i] - d.length()) * 0.3f);
  }
  for (u32 i = 0; i <= n; ++i) mpPos[i] += mpForce[i];
}

void uCloth::Chain::constraintPass(const uModel* model) {
  if (!mpDefine || mpDefine->mConstraintNum == 0) return;
  const ZeVector3 root = chainmath::translationOf(model->getJointPtr(0)->mWorldMat);
  const rCloth::Constraint* list = mpDefine->getConstraintList();
  for (u32 k = 0; k < mpDefine->mConstraintNum; ++k) {
    const rCloth::Constraint& record = list[k];
    // A constraint on a particle the chain lacks holds nothing.
    if (record.mIndex >= mNum) continue;
    if (record.mType == 0) {
      // The matrix still holds the animated pose, because move writes the chains back only after
      // all stepping. The velocity is cleared so that a pinned particle carries no speed into the
      // next substep.
      mpPos[record.mIndex] = chainmath::translationOf(model->getJoint(s32(mpJointNo[record.mIndex]))->mWorldMat) - root;
      mpVel[record.mIndex] = {};
    } else if (record.mType == 1 || record.mType == 2) {
      limitAngle(model, record);
    }
  }
}

void uCloth::Chain::limitAngle(const uModel* model, const rCloth::Constraint& limit) {
  const u32 i = limit.mIndex;
  ZeVector3 reference;
  if (limit.mType == 1) {
    // Type 1 names a segment of this chain, so the number must be below mNum for the entry after
    // it to exist. Type 2 names a joint of the model, perhaps outside the chain, which setup has
    // not checked; hence the null test there.
    if (limit.mTargetJnt >= mNum) return;
    reference = unitOrKeep(mpPos[limit.mTargetJnt] - mpPos[limit.mTargetJnt + 1]);
  } else {
    const uModel::Joint* target = model->getJoint(s32(limit.mTargetJnt));
    if (!target) return;
    const ZeVector4& y = target->mWorldMat[1];
    reference = unitOrKeep({y.x, y.y, y.z});
  }
  const ZeVector3 sim = unitOrKeep(mpPos[i] - mpPos[i + 1]);
  const ZeMatrix& world = model->getJoint(s32(mpJointNo[i]))->mWorldMat;
  const ZeQuaternion joint = quatOfRotationRows(world);
  const ZeVector3 rest = throughRows(mpRestDir[i], world);
  const ZeQuaternion qSim = positiveW(mul(arc(rest, sim), joint));
  const ZeQuaternion qRef = positiveW(mul(arc(rest, reference), joint));
  ZeQuaternion y = positiveW(unitQuat(mul(mul(qRef, conjugateUnit(qSim)), qSim)));
  bool clamped = false;
  f32* parts[3] = {&y.x, &y.y, &y.z};
  for (u32 a = 0; a < 3; ++a) {
    // A unit quaternion's x, y and z carry the sine of half the angle, so the limits are halved
    // too: 60 degrees becomes sin(30) = 0.5.
    const f32 lo = f32(std::sin(double(limit.mMin[a] * kDegToRad) * 0.5));
    const f32 hi = f32(std::sin(double(limit.mMax[a] * kDegToRad) * 0.5));
    const f32 v = *parts[a];
    const f32 c = v < lo ? lo : (v > hi ? hi : v);
    clamped |= c != v;
    *parts[a] = c;
  }
  if (!clamped) return;
  // Limits whose sines sum past one leave no room for w: it is 0 then.
  const f32 ww = 1.0f - y.x * y.x - y.y * y.y - y.z * y.z;
  y.w = std::sqrt(ww > 0 ? ww : 0.0f);
  const ZeQuaternion f = mul(mul(mul(y, qSim), conjugateUnit(qSim)), conjugateUnit(qRef));
  ZeMatrix turn;
  rotationRowsOfQuat(conjugateUnit(f), turn);
  const ZeVector3 before = mpPos[i + 1];
  mpPos[i + 1] = throughRows(before - mpPos[i], turn) + mpPos[i];
  const ZeVector3 disp = mpPos[i + 1] - before;
  ZeVector3& v = mpVel[i + 1];
  if (disp.lengthSq() > 1e-4f && v.lengthSq() > 1e-4f) {
    const ZeVector3 dn = disp * (1.0f / disp.length());
    const f32 along = v.dot(dn);
    // Velocity against the correction would push straight back into the limit. That part is
    // removed and the rest halved: v = (3, -4, 0) with a correction along +Y becomes (1.5, 0, 0).
    if (along < 0) v = (v - dn * along) * 0.5f;
  }
}

void uCloth::Chain::writeBack(uModel* model) {
  if (mNum == 0 || !model) return;
  // Read before the loop, since joint 0 may belong to the chain and its matrix would then change
  // while later joints still need the old origin.
  const ZeVector3 root = chainmath::translationOf(model->getJointPtr(0)->mWorldMat);
  for (u32 i = 0; i < mNum; ++i) {
    uModel::Joint* joint = model->getJoint(s32(mpJointNo[i]));
    const ZeMatrix old = joint->mWorldMat;
    const ZeVector3 dir = unitOrKeep(mpPos[i] - mpPos[i + 1]);
    const ZeQuaternion q = unitQuat(quatOfRotationRows(old));
    const ZeVector3 rest = unitOrKeep(throughRows(mpRestDir[i], old));
    // The shortest swing from rest to simulated direction is laid over the animated rotation, so
    // the animation's twist is kept. A quaternion carries no scale, so the rows below take their
    // old lengths back.
    mpJointQuat[i] = mul(arc(rest, dir), q);
    ZeMatrix m;
    rotationRowsOfQuat(mpJointQuat[i], m);
    for (int r = 0; r < 3; ++r) {
      const f32 scale = chainmath::rowLength4(old[r]);
      m[r] = {m[r].x * scale, m[r].y * scale, m[r].z * scale, 0.0f};
    }
    const ZeVector3 at = mpPos[i] + root;
    m[3] = {at.x, at.y, at.z, 1.0f};
    joint->setWorldMat(m);
    mpJointMat[i] = m;
  }
}

// ---- unit ----

uCloth::~uCloth() {
  deleteChains();
  mpInfoFile.release();
}

void uCloth::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addAccessor<&uCloth::getModelProperty, &uCloth::setModelProperty>(this, "mpModel", ZeProperty::kClassRef,
                                                                          ZeProperty::kAttrReference);
  list->addMarker(this, ZeProperty::kGroup, "Define file");
  if (ZeProperty* p = list->addCustomAccessor<&uCloth::getInfoFileProperty, &uCloth::setInfoFileProperty>(
          this, "mpInfoFile", cResource::kPropertyTypeName))
    p->mpClass = &rCloth::DTI;
  list->addEvent<&uCloth::createNewInfoFile>(this, "Create new");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mResetScene", ZeProperty::kBool, &mResetScene);
  list->addMember(this, "mResetIteration", ZeProperty::kU32, &mResetIteration);
  list->addMember(this, "ShowInfo", ZeProperty::kBool, &mShowInfo);
  if (ZeProperty* p = list->addArrayAccessor<&uCloth::getChainProperty, &uCloth::setChainProperty,
                                             &uCloth::getChainCountProperty, &uCloth::setChainCountProperty>(
          this, "Chain", ZeProperty::kClassRef))
    p->mpClass = &Chain::DTI;
  list->addEvent<&uCloth::resetAll>(this, "Reset All");
}

uModel* uCloth::getModel() const {
  cUnit* unit = mpModel.get();
  return unit && unit->isAlive() ? unit->castTo<uModel>() : nullptr;
}

void uCloth::setModel(uModel* model) { mpModel = model; }

cUnit* uCloth::getModelProperty() const { return mpModel.get(); }

void uCloth::setModelProperty(cUnit* unit) { mpModel = unit && unit->castTo<uModel>() ? unit : nullptr; }

void uCloth::setInfoFileProperty(cResource* resource) {
  setInfoFile(resource ? resource->castTo<rCloth>() : nullptr);
}

void uCloth::setInfoFile(rCloth* define) {
  // The chains address the old definition's records.
  deleteChains();
  mpInfoFile.set(define);
  if (!define) return;
  mRebuild = true;
  if (rClothXml* xml = define->castTo<rClothXml>()) xml->buildChains();
}

void uCloth::createNewInfoFile() {
  sResource* manager = sResource::get();
  cResource* created = manager ? manager->getResource(&rClothXml::DTI, "", 65) : nullptr;
  if (!created) return;
  setInfoFileProperty(created);
  manager->releaseResource(created);  // the unit holds its own reference now
}

void uCloth::rebuildRecords() {
  // The chains go before buildChains renews the records they point into. For a definition that is
  // not editable, the next move builds just the chains again.
  deleteChains();
  mRebuild = true;
  if (rClothXml* xml = getInfoFile() ? getInfoFile()->castTo<rClothXml>() : nullptr) xml->buildChains();
}

void uCloth::resetAll() { rebuildRecords(); }

void uCloth::setChain(Chain* chain, u32 n) {
  // Setting the same chain again must do nothing, or it would be deleted while still in the table.
  // An accepted chain belongs to the unit; with n out of range it stays with the caller.
  if (n >= mChainNum || mppChain[n] == chain) return;
  delete mppChain[n];
  mppChain[n] = chain;
}

void uCloth::resizeChains(u32 num) {
  if (num == mChainNum) return;
  Chain** table = nullptr;
  if (num > 0) {
    // The new table is allocated before the old one is touched, so a failure leaves the chains as
    // they were, and buildChains notices it by mChainNum. Growing from 3 to 5 adds two null slots;
    // shrinking from 5 to 3 deletes chains 3 and 4.
    table = static_cast<Chain**>(unitHeap()->alloc(num * u32(sizeof(Chain*)), 16));
    if (!table) return;
    for (u32 i = 0; i < num; ++i) table[i] = i < mChainNum ? mppChain[i] : nullptr;
  }
  for (u32 i = num; i < mChainNum; ++i) delete mppChain[i];
  if (mppChain) unitHeap()->free(mppChain);
  mppChain = table;
  mChainNum = num;
}

void uCloth::deleteChains() { resizeChains(0); }

bool uCloth::buildChains(uModel* model) {
  deleteChains();
  const rCloth* define = getInfoFile();
  const u32 num = define ? define->getChainNum() : 0;
  resizeChains(num);
  if (mChainNum != num) return false;
  for (u32 i = 0; i < num; ++i) {
    Chain* chain = new Chain(this, i, define->getChain(i));
    if (!chain) continue;
    chain->setup(model);
    mppChain[i] = chain;
  }
  return true;
}

void uCloth::guardedStep(Chain* chain, const uModel* model, f32 delta) {
  if (!chain) return;
  if (chain->hasNaN()) {
    // The records stay as they are while other chains of this move still
    // read them; the next move's start builds them again.
    mRebuild = true;
    mRebuildRecords = true;
    return;
  }
  chain->step(model, delta);
}

void uCloth::move() {
  uModel* model = getModel();
  const rModel* resource = model ? model->mpModel : nullptr;
  const void* joints = model ? model->mJoint : nullptr;
  const u32 jointNum = model ? model->mJointNum : 0;
  if (!(mpModel == mPrevModel) || resource != mpPrevResource || joints != mpPrevJoints ||
      jointNum != mPrevJointNum || (!model && mChainNum)) {
    // The chains address the old model's joints: they go before any step.
    deleteChains();
    mRebuild = true;
    mPrevModel = mpModel;
    mpPrevResource = resource;
    mpPrevJoints = joints;
    mPrevJointNum = jointNum;
  }
  rCloth* define = getInfoFile();
  rClothXml* xml = define ? define->castTo<rClothXml>() : nullptr;
  if (mRebuildRecords) {
    mRebuildRecords = false;
    rebuildRecords();
  }
  if (xml && (xml->mEditStamp[0] != mEditStamp[0] || xml->mEditStamp[1] != mEditStamp[1])) {
    rebuildRecords();
    mEditStamp[0] = xml->mEditStamp[0];
    mEditStamp[1] = xml->mEditStamp[1];
  }
  if (mResetScene) mRebuild = true;
  // mRebuild stays set while the model or its resource is absent, so the build waits for the first
  // move that has both.
  if (mRebuild && model && resource) {
    buildChains(model);
    mRebuild = false;
  }
  if (!model) return;

  // The step's time is in frames of the 60 Hz target; the main system's
  // delta counts frames of its base rate (the game runs at a base of 30,
  // where a frame at 60 Hz is half of one).
  const sMain* main = sMain::get();
  // With mFps at 30, an mDeltaTime of 0.5 gives 1 and an mDeltaTime of 1 gives 2. Without a main
  // system or a base rate each move counts as one frame.
  const f32 delta = main && main->mFps > 0.0f ? main->mDeltaTime * (60.0f / main->mFps) : 1.0f;
  if (mResetScene) {
    // These extra steps, 60 by default, all run within one move, so the strings can settle before
    // their joints are written.
    for (u32 r = 0; r < mResetIteration; ++r)
      for (u32 i = 0; i < mChainNum; ++i) guardedStep(mppChain[i], model, delta);
    mResetScene = false;
  }
  for (u32 i = 0; i < mChainNum; ++i) guardedStep(mppChain[i], model, delta);
  // A broken chain keeps its joints as the animation left them.
  for (u32 i = 0; i < mChainNum; ++i)
    if (mppChain[i] && !mppChain[i]->hasNaN()) mppChain[i]->writeBack(model);
}

void uCloth::draw(cTrans* context) {
  if (sPrim* prim = sPrim::get()) prim->begin(context, kDrawBatchKind, this);
}
