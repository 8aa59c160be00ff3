// The joint helper: its records, its twist memory and its two passes over the
// model's joint world matrices.
#include "game/pawn/enemy/cJointEx.h"

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/pawn/sub/PoseMath.h"
#include "game/pawn/sub/cSub.h"
#include "render/model/uModel.h"

ZE_DTI_DEFINE(cJointEx, ZeObject, 0, 0)

namespace {

constexpr u32 kJointExWorkAlign = 16;
constexpr f32 kJointExHalfPi = 1.5707964f;
constexpr f32 kJointExTwoPi = 6.2831855f;

ZeAllocator* jointExHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal); }

// Joint numbers are bytes: anything else names no joint.
uModel::Joint* jointExFind(const uModel& model, s32 no) {
  return no >= 0 && no <= 255 ? model.getJoint(no) : nullptr;
}

// Row k (0-2) of the rotation rows of a joint's local quaternion, the image
// of axis k, as the joint's local matrix has it.
ZeVector3 jointExRow(const ZeQuaternion& q, u32 k) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  const f32 x2 = x + x, y2 = y + y, z2 = z + z;
  if (k == 0) return {1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2};
  if (k == 1) return {x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2};
  return {x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2)};
}

// The angle between two vectors (0 to pi); 0 when either has no length.
f32 jointExAngle(const ZeVector3& a, const ZeVector3& b) {
  const f32 lengths = std::sqrt(a.lengthSq() * b.lengthSq());
  if (!(lengths > 0.0f)) return 0.0f;
  return cSub::acosClamped(a.dot(b) / lengths);
}

ZeVector3 jointExAxis(u32 k) {
  ZeVector3 a(0, 0, 0);
  a[k] = 1.0f;
  return a;
}

// The fade of a twist record from its decay joint's bend E (degrees): a ramp
// from DecAng0 (0) to DecAng1 (1) either way round. With the two angles
// equal the ramp is a step: the angle itself and below fade fully.
f32 jointExFade(f32 e, f32 a0, f32 a1) {
  if (a0 < a1) {
    if (e < a0) return 0.0f;
    if (e > a1) return 1.0f;
  } else {
    if (e > a0) return 0.0f;
    if (e < a1 || a0 == a1) return 1.0f;
  }
  return (e - a0) / (a1 - a0);
}

// The rotation by t about axis k (0 X, 1 Y, 2 Z), row-vector convention,
// applied before m: rows i and j of m (the two after k) turn into each other.
void jointExTurnRows(u32 k, f32 t, ZeMatrix* m) {
  const f32 c = std::cos(t), s = std::sin(t);
  const u32 i = (k + 1) % 3, j = (k + 2) % 3;
  const __m128 ri = _mm_load_ps(&(*m)[i].x), rj = _mm_load_ps(&(*m)[j].x);
  const __m128 vc = _mm_set1_ps(c), vs = _mm_set1_ps(s);
  _mm_store_ps(&(*m)[i].x, _mm_add_ps(_mm_mul_ps(vc, ri), _mm_mul_ps(vs, rj)));
  _mm_store_ps(&(*m)[j].x, _mm_sub_ps(_mm_mul_ps(vc, rj), _mm_mul_ps(vs, ri)));
}

}  // namespace

cJointEx::cJointEx(uModel* model) {
  if (!model) return;
  mpModel = model;
  Active = true;
}

cJointEx::~cJointEx() {
  freeWork();
  if (mpResource) mpResource->release();
}

void cJointEx::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Active", ZeProperty::kBool, &Active);
  list->addMember(this, "newCalc", ZeProperty::kBool, &newCalc);
  list->addCustomAccessor<&cJointEx::getResourceProperty, &cJointEx::setResourceProperty>(
      this, "rJointEx", cResource::kPropertyTypeName);
  list->addMember(this, "Sleep", ZeProperty::kBool, &Sleep);
  list->addMember(this, "SleepTwist", ZeProperty::kBool, &SleepTwist);
  list->addMember(this, "SleepCombination", ZeProperty::kBool, &SleepCombination);
}

cResource* cJointEx::getResourceProperty() const { return mpResource; }

void cJointEx::setResourceProperty(cResource* resource) {
  setResource(resource ? resource->castTo<rJointEx>() : nullptr);
}

void cJointEx::setModel(uModel* model) {
  if (model == mpModel.get()) return;
  mpModel = model;
  Active = true;
}

void cJointEx::setResource(rJointEx* resource) {
  if (resource == mpResource) return;
  freeWork();
  if (mpResource) mpResource->release();
  mpResource = resource;
  if (!resource) return;
  resource->addRef();
  linkSymmetry();
  const u32 n = resource->getCount(rJointEx::kRowTwist);
  if (n == 0) return;
  ZeAllocator* heap = jointExHeap();
  mpTwistWork = heap ? static_cast<f32*>(heap->alloc(n * u32(sizeof(f32)), kJointExWorkAlign)) : nullptr;
  if (!mpTwistWork) return;
  mWorkNum = n;
  clearWork();
}

void cJointEx::freeWork() {
  if (mpTwistWork)
    if (ZeAllocator* heap = jointExHeap()) heap->free(mpTwistWork);
  mpTwistWork = nullptr;
  mWorkNum = 0;
}

void cJointEx::clearWork() {
  if (mpTwistWork) std::memset(mpTwistWork, 0, mWorkNum * sizeof(f32));
}

void cJointEx::linkSymmetry() {
  uModel* model = mpModel.get();
  if (!mpResource || !model) return;
  for (u32 i = 0; i < mpResource->getCount(rJointEx::kRowSymmetry); ++i) {
    const cJointSymmetry* pair = mpResource->getSymmetry(i);
    uModel::Joint* a = pair ? jointExFind(*model, pair->Jnt1) : nullptr;
    uModel::Joint* b = pair ? jointExFind(*model, pair->Jnt2) : nullptr;
    if (!a || !b) continue;
    a->mSymmetry = u8(b - model->mJoint);
    b->mSymmetry = u8(a - model->mJoint);
  }
}

void cJointEx::applyLayerFlag() {
  uModel* model = mpModel.get();
  if (!model) return;
  for (uModel::Motion& layer : model->mMotion)
    layer.mAttr = mLayerFlagOn == 1 ? u16(layer.mAttr | kLayerFlag) : u16(layer.mAttr & ~kLayerFlag);
}

void cJointEx::update() {
  if (!Active) return;
  uModel* model = mpModel.get();
  if (!model) return;
  updateTwist(*model);
  updateCombination(*model);
}

void cJointEx::updateTwist(uModel& model) {
  if (Sleep || SleepTwist || !mpResource || !mpTwistWork) return;
  // Records added after the memory was made have none: they wait for the next resource.
  const u32 records = mpResource->getCount(rJointEx::kRowTwist);
  const u32 count = records < mWorkNum ? records : mWorkNum;
  for (u32 i = 0; i < count; ++i) {
    const cJointTwist* e = mpResource->getTwist(i);
    if (!e) continue;
    // The fade by the decay joint's bend away from its own axis.
    f32 w = 0.0f;
    if (e->DecJnt != -1) {
      const uModel::Joint* d = jointExFind(model, e->DecJnt);
      if (!d || e->DecAxis < 0 || e->DecAxis > 2) continue;
      const u32 k = u32(e->DecAxis);
      const f32 bend = jointExAngle(jointExAxis(k), jointExRow(d->mQuat, k)) * cSub::kRadToDeg;
      w = jointExFade(bend, e->DecAng0, e->DecAng1);
    }
    uModel::Joint* j = jointExFind(model, e->Jnt);
    const uModel::Joint* r = jointExFind(model, e->Ref);
    if (!j || !r || j->mParent >= model.mJointNum) continue;
    // The reference joint's twist about the axis: the angle between its turned
    // next-but-one axis and the turned axis crossed with the plain next one.
    const u32 a = e->Axis == 1 ? 1u : e->Axis == 2 ? 2u : 0u, b = (a + 1) % 3, c = (a + 2) % 3;
    const ZeVector3 turnedA = jointExRow(r->mQuat, a), turnedC = jointExRow(r->mQuat, c);
    const ZeVector3 ref = turnedA.cross(jointExAxis(b));
    f32 f = jointExAngle(ref, turnedC);
    // Past a half turn the angle runs on instead of jumping: the memory keeps
    // the last angle inside the principal range.
    f32& p = mpTwistWork[i];
    if (ref.cross(turnedC).dot(turnedA) >= 0.0f) {
      if (p < -kJointExHalfPi)
        f -= kJointExTwoPi;
      else
        p = f;
    } else {
      f = -f;
      if (p > kJointExHalfPi)
        f += kJointExTwoPi;
      else
        p = f;
    }
    ZeMatrix local;
    j->getLocalMat(&local);
    jointExTurnRows(a, (1.0f - w) * e->Pct * f, &local);
    poseMath::multiply(local, model.mJoint[j->mParent].mWorldMat, &j->mWorldMat);
  }
}

void cJointEx::updateCombination(uModel& model) {
  if (Sleep || SleepCombination || !mpResource) return;
  for (u32 i = 0; i < mpResource->getCount(rJointEx::kRowCombi); ++i) {
    const cJointCombi* e = mpResource->getCombi(i);
    if (!e) continue;
    uModel::Joint* j = jointExFind(model, e->Jnt);
    const uModel::Joint* ra = jointExFind(model, e->RefA);
    const uModel::Joint* rb = jointExFind(model, e->RefB);
    if (!j || !ra || !rb) continue;
    const ZeVector4 translation = j->mWorldMat[3];
    // The short-arc blend weighs the first rotation by 1 - t: RefB first.
    const ZeQuaternion q =
        quatSlerp(quatOfRotationRows(rb->mWorldMat), quatOfRotationRows(ra->mWorldMat), e->PctA);
    rotationRowsOfQuat(q, j->mWorldMat);
    j->mWorldMat[3] = {translation.x, translation.y, translation.z, 1.0f};
  }
}
