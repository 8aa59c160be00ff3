// The effect set unit's binding: its world position and direction against
// the bound model's joint, the per-frame follow of that joint, the end of
// the binding when the model dies, and the unit's own motion along its
// MotionElement's path.
#include <cmath>
#include <cstring>

#include "core/unit/uCoord.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::Particle;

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

ZeVector3 slot(const Particle& p, u32 n) { return ZeVector3(p.mPos[n][0], p.mPos[n][1], p.mPos[n][2]); }
void putSlot(Particle& p, u32 n, const ZeVector3& v) {
  p.mPos[n][0] = v.x, p.mPos[n][1] = v.y, p.mPos[n][2] = v.z;
}

}  // namespace

// ---- Position and direction

const ZeMatrix* uEffectEdit::modelFrame() {
  uCoord* model = getModel();
  // The model maps the joint number to its joint; a number it has no joint
  // for (255 among them) answers the model's own world matrix.
  return model ? &model->getJointMatrix(mJntNo) : nullptr;
}

void uEffectEdit::updateParentMatrix() { mpJointMatrix = modelFrame(); }

void uEffectEdit::setPos(const ZeVector3& pos) {
  mPos = pos;
  const ZeMatrix* frame = modelFrame();
  mOffsetVec = frame ? affineInverse(*frame).transformPoint(pos) : pos;
}

void uEffectEdit::setDir(const ZeVector3& dir) {
  mDir = dir;
  if (!(mDirectionFlag & 1)) return;
  const ZeMatrix* frame = (mDirectionFlag & 2) ? modelFrame() : nullptr;
  mDirectionVec = frame ? normalisedOrKept(affineInverse(*frame).transformVector(dir)) : dir;
}

// ---- The per-frame binding

bool uEffectEdit::updateBinding() {
  if (!mModelBound) {
    mpJointMatrix = nullptr;
    mPos = mOffsetVec;
    if (mDirectionFlag & 1) mDir = mDirectionVec;
    return true;
  }
  // Bound without a model (one never given, or let go at its death): the
  // unit stays where it is.
  if (!mpModel.isSet()) return true;
  cUnit* model = mpModel.get();
  if (!model || !model->isAlive()) {
    mpModel.clear();
    mpJointMatrix = nullptr;
    if (applyRelationEnd()) return false;
    if (mRelationEndType == kEndFinish) {
      // Free at its last place.
      mModelBound = 0;
      mOffsetVec = mPos;
      mDirectionVec = mDir;
    }
    return true;
  }
  updateParentMatrix();
  if (const ZeMatrix* m = mpJointMatrix) {
    mPos = m->transformPoint(mOffsetVec);
    if (mDirectionFlag & 1) {
      if (mDirectionFlag & 2) {
        if (mDirectionFlag & 4) {
          // A world direction given before the first frame, into the joint's.
          mDirectionVec = normalisedOrKept(affineInverse(*m).transformVector(mDirectionVec));
          mDirectionFlag = u8(mDirectionFlag & ~4);
        }
        mDir = normalisedOrKept(m->transformVector(mDirectionVec));
      } else {
        mDir = mDirectionVec;
      }
    }
  }
  if (mSynchroFlag && querySynchro()) {
    if (applyRelationEnd()) return false;
    mSynchroFlag = 0;
  }
  // Position only: the elements take mPos and mDir, not the joint.
  if (mModelWmatType == 1) mpJointMatrix = nullptr;
  return true;
}

// ---- The unit's own motion

void uEffectEdit::moveMotionElement(const ZeVector3* pathStart) {
  ElementWork* e = mpMotionElement;
  if (!e) return;
  Particle* p = getMotionParticle(e);
  const u8 kind = e->mRelationKind;
  e->mMode ^= ElementWork::kModeParity;
  mpRandomCounter = &e->mRandomCounter;
  hookBeforeElement(e);
  std::memcpy(e->mDirection, &mDir, sizeof e->mDirection);
  updateElementFrame(e);
  if (e->mpRelationBuffer) prepareRelation(e, false);
  const bool free = !getModel() && !mpJointMatrix;
  if (mControl & kGeneratorFirst) {
    std::memset(static_cast<void*>(p), 0, kMotionHead);
    p->mAlive = 1;
    p->mOrdinal = u32(mMotionSeed);
    ZeVector3 start = pathStart ? *pathStart : mPos;
    const ZeVector3 spawn = pathStart ? *pathStart : mOffsetVec;
    const ZeVector3 none(0, 0, 0);
    switch (kind) {
      case effectset::kLinear:
      case effectset::kLinearHit: initMoveLinear(e, p, none, 0); break;
      case effectset::kDamped:
      case effectset::kDampedHit: initMoveDamped(e, p, none, 0); break;
      case effectset::kStripPath:
      case effectset::kStripPathHit: initMoveStripPath(spawn, e, p, &start); break;
      case effectset::kOrbit:
      case effectset::kOrbitHit: initMoveOrbit(spawn, e, p, &start); break;
      default: break;  // kinds 0, 7 and 10 are not placed: they start at mPos
    }
    putSlot(*p, 0, start);
    putSlot(*p, 1, start);
    mPos = start;
    if (free) mOffsetVec = mPos;
    mControl = (mControl & ~u32(kGeneratorFirst)) | kGeneratorFinish;
  }
  // Kinds 7 and 10 never move the unit.
  if (kind == effectset::kPointPath || kind == effectset::kPointPathHit) {
    mpRandomCounter = &mRandomCounter;
    return;
  }
  const u32 steps = getSteps();
  for (u32 s = 0; s < steps; ++s) {
    p->mBuffer ^= 1;
    ++p->mAge;
    const u32 now = p->mBuffer & 1;
    std::memcpy(p->mPos[now], p->mPos[now ^ 1], sizeof p->mPos[now]);
    u32 flags = 0;
    switch (kind) {
      case effectset::kFixed: {
        ZeVector3 at = mPos;
        const ZeMatrix* m = mpJointMatrix;
        if (!pathStart && e->mpLinks && e->mpLinks->mpStrip) {
          ZeVector3 point(0, 0, 0), dir(0, 0, 0);
          if (spawnPosition(e, p->block<u8>(e->mRelationOffset), p->mOrdinal, &point, &dir, p->mAge == 1)) {
            at = point;
            setDir(dir);
          } else if (m) {
            at = m->transformPoint(mOffsetVec + point);
            setDir(normalisedOrKept(m->transformVector(dir)));
          }
        } else if (m && !pathStart) {
          at = m->transformPoint(mOffsetVec);
        }
        putSlot(*p, now, at);
        break;
      }
      case effectset::kLinear:
      case effectset::kLinearHit: flags = moveLinear(e, p, e->mKeyFlags & 0x2); break;
      case effectset::kDamped:
      case effectset::kDampedHit: flags = moveDamped(e, p, e->mKeyFlags & 0x2); break;
      case effectset::kStripPath:
      case effectset::kStripPathHit: flags = moveStripPath(e, p, false); break;
      case effectset::kOrbit:
      case effectset::kOrbitHit: flags = moveOrbit(e, p, false); break;
      default: break;
    }
    // The end of the motion finishes the unit once.
    if ((flags & kMoveDie) && (mControl & kGeneratorFinish)) {
      mControl &= ~u32(kGeneratorFinish);
      finish();
    }
  }
  const u32 now = p->mBuffer & 1;
  const ZeVector3 last = slot(*p, now ^ 1), next = slot(*p, now);
  mPos = last + (next - last) * mTimeInterpolationRate;
  if (free) mOffsetVec = mPos;
  updateElementFrame(e);
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) updateElementFrame(&mpElementWork[i]);
  mpRandomCounter = &mRandomCounter;
}
