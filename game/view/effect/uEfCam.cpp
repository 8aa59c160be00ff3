// Camera-bound effect unit: the camera frame, the progress and the repeat wrap.
#include "game/view/effect/uEfCam.h"

#include <cmath>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/camera/uCamera.h"

// Keeps an effect in a frame that is rebuilt from the viewport camera. A move runs the base effect
// first, then adds to the progress, then wraps the particles if the repeat flag is set.
// updateWorldMatrix combines the unit's own rotation and offset with the camera frame from
// cameraRotation. Matrices here act on row vectors: rows 0 to 2 are the axes, row 3 is the
// translation, and in a product the left factor applies first.
ZE_DTI_DEFINE(uEfCam, uNoxEffect, 0, 0)

namespace {

constexpr f32 kTinyDet = 1e-20f;

ZeVector3 transformPoint(const ZeVector3& p, const ZeMatrix& m) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x + m.m[3].x,
                   p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y + m.m[3].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z + m.m[3].z);
}

ZeVector3 transformDir(const ZeVector3& p, const ZeMatrix& m) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x, p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z);
}

// The inverse of an affine matrix (rows 0-2 any invertible 3x3, row 3 the
// translation); the identity when it is singular.
ZeMatrix inverseAffine(const ZeMatrix& m) {
  const f32 a = m.m[0].x, b = m.m[0].y, c = m.m[0].z;
  const f32 d = m.m[1].x, e = m.m[1].y, f = m.m[1].z;
  const f32 g = m.m[2].x, h = m.m[2].y, i = m.m[2].z;
  const f32 A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
  const f32 det = a * A + b * B + c * C;
  ZeMatrix out;
  if (std::fabs(det) < kTinyDet) return out;
  const f32 inv = 1.0f / det;
  out.m[0] = ZeVector4(A * inv, (c * h - b * i) * inv, (b * f - c * e) * inv, 0);
  out.m[1] = ZeVector4(B * inv, (a * i - c * g) * inv, (c * d - a * f) * inv, 0);
  out.m[2] = ZeVector4(C * inv, (b * g - a * h) * inv, (a * e - b * d) * inv, 0);
  // The inverse translation is the old one turned by the inverse axes and negated, so rows 0 to 2
  // of the result have to be filled before this call reads them.
  const ZeVector3 t = transformDir(ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z), out);
  out.m[3] = ZeVector4(-t.x, -t.y, -t.z, 1);
  return out;
}

// One axis into [-h, h]: past either face by less than a box it comes back
// in from the other.
bool wrapAxis(f32& v, f32 h) {
  if (v < -h) {
    // One call shifts by one box at most. With h = 5, -6 becomes 4 and 12 becomes 2, but 17
    // becomes 7 and is still outside until a later call. A value exactly on a face stays where it
    // is.
    v += 2.0f * h;
    return true;
  }
  if (v > h) {
    v -= 2.0f * h;
    return true;
  }
  return false;
}

}  // namespace

uEfCam::uEfCam() {
  mMode = (mMode & ~u32(kSyncUpdateMode)) | kMoveExUpdateMode;
  setForceUpdate(true);
}

void uEfCam::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "uEfCam");
  list->addMember(this, "mRepeatFlag", ZeProperty::kBool, &mRepeatFlag);
  list->addMember(this, "mYAngleFlag", ZeProperty::kBool, &mYAngleFlag);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  uNoxEffect::registerProperties(list);
}

void uEfCam::move() {
  uNoxEffect::move();
  // Progress stands still without an effect list and stops at 100. At speed 1 and a delta of 1 it
  // takes 100 moves from 0. Only this upper end is clamped; setProgress stores whatever it is
  // given.
  if (getEffectList() && mProgress < 100.0f) {
    mProgress += mSpeed * mDeltaTime;
    if (mProgress > 100.0f) mProgress = 100.0f;
  }
  if (mRepeatFlag && !isUnitGenerator()) repeatWrap();
}

const uCamera* uEfCam::getViewCamera() const {
  const sNoxCamera* cameras = sNoxCamera::get();
  return cameras ? cameras->getViewportCamera((getTransView() & 1) ? 0u : 1u) : nullptr;
}

void uEfCam::cameraRotation(const ZeVector3& eye, const ZeVector3& target, bool withPitch, ZeMatrix* out) {
  *out = ZeMatrix{};
  if (withPitch) {
    const f32 y = cSub::yawTo(eye, target), p = cSub::pitchTo(eye, target);
    const f32 cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p);
    out->m[0] = ZeVector4(cy, 0, -sy, 0);
    out->m[1] = ZeVector4(cp * sy, -sp, cp * cy, 0);
    out->m[2] = ZeVector4(sp * sy, cp, sp * cy, 0);
    return;
  }
  // Height is dropped, so the frame stays level however far the camera tilts.
  ZeVector3 d(target.x - eye.x, 0, target.z - eye.z);
  // An eye straight above or below its target leaves no heading. Plus z stands in for it, as the
  // normalising below would otherwise divide by zero.
  if (d.x == 0.0f && d.z == 0.0f) d = ZeVector3(0, 0, 1);
  d = d * (1.0f / std::sqrt(d.x * d.x + d.z * d.z));
  rotationRowsOfQuat(arcFromZ(d), *out);
}

void uEfCam::updateWorldMatrix() {
  ZeMatrix frame;  // the identity: no camera, the world origin
  if (const uCamera* camera = getViewCamera()) {
    cameraRotation(camera->mCameraPos, camera->mTargetPos, mYAngleFlag, &frame);
    frame.m[3] = ZeVector4(camera->mCameraPos.x, camera->mCameraPos.y, camera->mCameraPos.z, 1);
  }
  ZeMatrix own;
  rotationRowsOfQuat(mQuat, own);
  // The unit's own rotation applies first and the camera's second, so mQuat is relative to the
  // view.
  mUnscaledWorldMat = own * frame;
  // mOfs is measured along the camera frame's axes, not the world's. The result replaces the
  // translation of the product and is also written to mPos on every update.
  const ZeVector3 origin = transformPoint(mOfs, frame);
  mUnscaledWorldMat.m[3] = ZeVector4(origin.x, origin.y, origin.z, 1);
  mPos = origin;
  mWorldMat = mUnscaledWorldMat;
  // Each axis row is scaled by its own factor and row 3 is left out, so scaling stretches the
  // effect about its origin without moving it. mUnscaledWorldMat keeps the matrix from before this
  // step.
  const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
  for (int r = 0; r < 3; ++r) {
    mWorldMat.m[r].x *= scale[r];
    mWorldMat.m[r].y *= scale[r];
    mWorldMat.m[r].z *= scale[r];
  }
}

void uEfCam::repeatWrap() {
  for (Group& group : mGroups) {
    // The wrap box: the half sizes of the emitter's spawn volume.
    if (!(group.mState & Group::kActive) || !group.mpGenerator ||
        group.mGeneratorRoom < GeneratorField::kShapeSize + 6 * sizeof(f32))
      continue;
    // The room check above guarantees that all six floats lie inside the generator block before
    // they are copied.
    f32 size[6];
    std::memcpy(size, group.mpGenerator + GeneratorField::kShapeSize, sizeof size);
    const ZeVector3 h(size[0], size[2], size[4]);
    ZeMatrix m;
    calcGroupScaleMatrix(group, &m);
    const ZeMatrix inv = inverseAffine(m);
    for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext) {
      if (!p->mbAlive) continue;
      auto& particle = *static_cast<ParticleRecord*>(p);
      const ZeVector3 local = transformPoint(particle.current(), inv);
      ZeVector3 wrapped = local;
      // Every axis is wrapped, so no short-circuit.
      const int moved = int(wrapAxis(wrapped.x, h.x)) + int(wrapAxis(wrapped.y, h.y)) + int(wrapAxis(wrapped.z, h.z));
      // A particle inside the box is not written back, so the trip through the inverse and forward
      // matrices cannot add rounding drift to it at every move.
      if (!moved) continue;
      particle.current() = transformPoint(wrapped, m);
      // The previous position shifts along with the current one, so the step between them stays
      // short and does not span the box. With h = 5, a current x of 6 goes to -4 and a previous
      // 5.5 to -4.5. The shift is a displacement, so it is transformed without the translation.
      particle.previous() = particle.previous() + transformDir(wrapped - local, m);
    }
  }
}
