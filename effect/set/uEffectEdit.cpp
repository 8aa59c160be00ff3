// Effect instances and generators: placement, event mode, loop frames, ending.
#include "effect/set/uEffectEdit.h"

#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"

ZE_DTI_DEFINE(uEffectEdit, uCoord, 0, 0)
ZE_DTI_DEFINE(uEffectGenerator, uEffectEdit, 0, 0)

namespace {

// Inverse of an affine row-vector matrix (rows 0-2 linear, row 3 the
// translation); the identity when the linear part has no inverse.
ZeMatrix affineInverse(const ZeMatrix& m) {
  const f32 a = m[0].x, b = m[0].y, c = m[0].z, d = m[1].x, e = m[1].y, f = m[1].z, g = m[2].x, h = m[2].y,
            i = m[2].z;
  const f32 c0 = e * i - f * h, c1 = f * g - d * i, c2 = d * h - e * g;
  const f32 det = a * c0 + b * c1 + c * c2;
  ZeMatrix out;
  if (det == 0.0f) return out;
  const f32 r = 1.0f / det;
  out[0] = ZeVector4(c0 * r, (c * h - b * i) * r, (b * f - c * e) * r, 0);
  out[1] = ZeVector4(c1 * r, (a * i - c * g) * r, (c * d - a * f) * r, 0);
  out[2] = ZeVector4(c2 * r, (b * g - a * h) * r, (a * e - b * d) * r, 0);
  const ZeVector3 t(m[3].x, m[3].y, m[3].z);
  const ZeVector3 it = out.transformVector(t);
  out[3] = ZeVector4(-it.x, -it.y, -it.z, 1);
  return out;
}

}  // namespace

uEffectEdit::~uEffectEdit() {
  if (mpSetDataList) mpSetDataList->release();
}

void uEffectEdit::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uCoord::registerProperties(list);
  list->addMember(this, "mJntNo", P::kU8, &mJntNo);
  list->addMember(this, "mOffsetVec", P::kVector3, &mOffsetVec);
  list->addMember(this, "mDirectionVec", P::kVector3, &mDirectionVec);
  list->addMember(this, "mDirectionFlag", P::kU32, &mDirectionFlag);
  list->addAccessor<&uEffectEdit::getEventMode, &uEffectEdit::setEventMode>(this, "EventMode", P::kBool);
}

void uEffectEdit::start(rEffectSetDataList* list, const ZeVector3& offset, const ZeVector3& dir, uCoord* parent,
                        u8 joint, s32 group, s32 material) {
  if (list) list->addRef();
  if (mpSetDataList) mpSetDataList->release();
  mpSetDataList = list;
  setParentUnit(parent);
  mJntNo = joint;
  mOffsetVec = offset;
  mDirectionVec = dir;
  mWorldDir = dir;
  mGroupNo = group;
  mMaterialNo = material;
  const ZeMatrix* frame = parentFrame();
  mWorldPos = frame ? frame->transformPoint(offset) : offset;
}

void uEffectEdit::finish() { mbFinishing = true; }

void uEffectEdit::setEventMode(bool on) {
  mEffectFlags = on ? (mEffectFlags | kFlagEventMode) : (mEffectFlags & ~kFlagEventMode);
  sEffect* system = sEffect::get();
  mpRandom = system ? (on ? system->getEventRandom() : system->getRandom()) : nullptr;
}

void uEffectEdit::setLoopFrame(u32 n) {
  const u16 frames = u16(n == 0 ? 1 : n > kLoopFrameMax ? kLoopFrameMax : n);
  if (frames == mLoopFrame) return;
  mLoopFrame = frames;
  mLoopCount = 0;
}

const ZeMatrix* uEffectEdit::parentFrame() {
  uCoord* parent = getParent();
  return parent ? &parent->getJointMatrix(mJntNo) : nullptr;
}

void uEffectEdit::setWorldPos(const ZeVector3& pos) {
  mWorldPos = pos;
  const ZeMatrix* frame = parentFrame();
  mOffsetVec = frame ? affineInverse(*frame).transformPoint(pos) : pos;
}

void uEffectEdit::setWorldDir(const ZeVector3& dir) {
  mWorldDir = dir;
  if (!(mDirectionFlag & 1)) return;
  const ZeMatrix* frame = (mDirectionFlag & 2) ? parentFrame() : nullptr;
  if (!frame) {
    mDirectionVec = dir;
    return;
  }
  ZeVector3 local = affineInverse(*frame).transformVector(dir);
  const f32 length = local.length();
  if (length >= kTinyLength) local = local * (1.0f / length);
  mDirectionVec = local;
}

void uEffectGenerator::setGenLoopFrame(u32 n) {
  const u16 frames = u16(n == 0 ? 1 : n);
  if (frames == mGenLoopFrame) return;
  mGenLoopFrame = frames;
  mGenLoopCount = 0;
}
