// The weapon camera: its start and the request it fills every frame.
#include "game/view/camera/uCameraWep.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/cCameraPlayer.h"
#include "geometry/ZeGeomMath.h"

// Feeds a callback camera from a player's weapon eye and aim point, with the field of view taken
// from a zoom ratio. A start seeds the pose, the zoom limits and the attributes; afterwards the
// static callback hands each request to fill, which reads the player again rather than the eye and
// target given at the start. The two share mbInitial: the start raises it, and the first request
// really filled passes it on as the blend flag and lowers it.
ZE_DTI_DEFINE(uCameraWep, uCameraBase, 0, 0)

void uCameraWep::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  list->addMember(this, "mAttribute", ZeProperty::kU32, &mAttribute);
  list->addMember(this, "mZoomMax", ZeProperty::kF32, &mZoomMax);
  list->addMember(this, "mZoomMin", ZeProperty::kF32, &mZoomMin);
  list->addMember(this, "mZoomRatio", ZeProperty::kF32, &mZoomRatio);
  list->addMember(this, "mELMax", ZeProperty::kF32, &mELMax);
  list->addMember(this, "mELMin", ZeProperty::kF32, &mELMin);
  list->addMember(this, "mELAng", ZeProperty::kVector3, &mELAng);
  list->addMember(this, "mLook", ZeProperty::kVector3, &mLook);
  list->addMember(this, "mEye", ZeProperty::kVector3, &mEye);
  list->addMember(this, "mPadNo", ZeProperty::kS32, &mPadNo);
}

void uCameraWep::start(const ZeVector3& eye, const ZeVector3& target, u32 flags, s32 padNo) {
  mCameraPos = mCameraAim = eye;
  mTargetPos = mTargetAim = target;
  mCameraUp = mUpAim = ZeVector3(0, flags & kAttrUpsideDown ? -1.0f : 1.0f, 0);
  mFov = mFovAim = kStartFov;
  mAttribute = flags;
  mZoomMax = 3.0f;
  mZoomMin = 33.0f;
  mInterSec = 0.0f;
  mTracking = 0.0f;
  mbInitial = true;
  mPadNo = padNo;
  // Without this flag the zoom ratio and mELAng of the previous use survive the restart.
  if (flags & kAttrResetZoom) {
    mZoomRatio = 0.0f;
    mELAng = ZeVector3();
  }
  mELMax = 1.0471976f;
  mELMin = -1.0471976f;
  // The look direction and eye in the parent's frame, reported only.
  cUnit* parent = mpParent.get();
  ZeMatrix world;
  if (const uCoord* coord = parent ? parent->castTo<uCoord>() : nullptr) world = coord->mWorldMat;
  const ZeMatrix local = ZeGeomMath::inverse(world);
  ZeVector3 look;
  if (!cameramath::tryNormalize(ZeGeomMath::transformDir(target - eye, local), look)) look = ZeVector3(0, 0, 1);
  mLook = look * kLookLength;
  mEye = ZeGeomMath::transformPoint(eye, local);
}

s32 uCameraWep::startFromPlayer(u32 flags, s32 padNo) {
  // The parent must be set before this call, since both points are read from it.
  cUnit* parent = mpParent.get();
  const uPlayer* player = parent ? parent->castTo<uPlayer>() : nullptr;
  if (!player) return 0;
  start(cameraplayer::weaponCameraEyeAtStart(*player), cameraplayer::weaponCameraTarget(*player), flags, padNo);
  return 1;
}

s32 uCameraWep::callback(void* camera, uCameraCallback::Request* out) {
  if (camera && out) static_cast<uCameraWep*>(camera)->fill(*out);
  return 0;
}

void uCameraWep::fill(uCameraCallback::Request& out) {
  cUnit* parent = mpParent.get();
  uPlayer* player = parent ? parent->castTo<uPlayer>() : nullptr;
  // Returning here leaves the request untouched and mbInitial raised, so the blend flag waits for
  // the first frame with a weapon in hand.
  if (!player || !cameraplayer::holdsWeapon(*player)) return;
  if (cameraplayer::isZoomFromPlayer(*player)) mZoomRatio = cameraplayer::zoomValue(*player);
  mZoomRatio = std::clamp(mZoomRatio, 0.0f, 1.0f);
  // A NaN zoom from the player takes the widest view.
  if (!(mZoomRatio >= 0.0f) || (mAttribute & kAttrWidest)) mZoomRatio = 0.0f;
  // The zoom narrows the view linearly: with 33 at ratio 0 and 3 at ratio 1, a ratio of 0.5 gives
  // -30 * 0.5 + 33 = 18.
  mFov = (mZoomMax - mZoomMin) * mZoomRatio + mZoomMin;
  out.mFov = mFov;
  out.mEye = cameraplayer::weaponCameraEye(*player);
  out.mTarget = cameraplayer::weaponCameraTarget(*player);
  // The roll of the camera's up about the view line: 0 upright, 180 upside down.
  ZeVector3 d, r, u;
  out.mRoll = 0.0f;
  // Builds an upright frame about the view line. Looking straight up or down makes the cross
  // product with the world's up vanish, and the roll then stays 0.
  if (cameramath::tryNormalize(out.mTarget - out.mEye, d) && cameramath::tryNormalize(cameramath::kWorldUp.cross(d), r) && cameramath::tryNormalize(d.cross(r), u)) {
    const ZeVector3 s = mCameraUp.cross(d);
    out.mRoll = std::atan2(s.dot(u), s.dot(r)) * cameramath::kRadToDeg;
  }
  out.mbBlend = mbInitial ? 1 : 0;
  mbInitial = false;
  out.mBlendSec = 0.0f;
  out.mbAdjust = 0;
}
