// The player's view step of the third pass: the camera types its controller
// uses, the look toward the partner, the first-person sub-camera's matrix and
// value, the saved camera's timer, and the aim ray the control state reads.
#include <cmath>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlayerAimRules.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/uCameraCtrl.h"

namespace plview {
using namespace plaim;
constexpr f32 kAimRayLength = 5000.0f;
constexpr f32 kFpsBlend = 0.1f;
constexpr s32 kPartnerLookJoint = 3;
constexpr u32 kNoItemId = 0xffff;
constexpr u32 kDefaultAimWeapon = 0x106;
constexpr u32 kStatusPartnerLook = 0x1000;
constexpr u32 kStatusLookA = 0x40, kStatusLookB = 0x80;
constexpr u32 kFrameRightTrigger = 0x10, kFrameAimHeld = 0x40;
constexpr u32 kStatus2FpsHold = 0x200;
constexpr u32 kPadLeftShoulder = 0x100, kPadLeftTrigger = 0x400;
constexpr u32 kStateCover = 0x100, kStateCoverAim = 0x400, kStateFixedYaw = 0x1000;

}  // namespace plview

using namespace plview;

// The steps run from general to special, so their order is the priority. Aiming with item 301 in
// cover aim at wall side 1 goes 12, then 19, then 15.
s32 uPlayer::chooseCameraType(bool aiming, u32 heldId, bool nonGun) const {
  // Later rules win.
  s32 type = aiming ? 12 : 0;
  if (aiming) {
    if (heldId == 277 || heldId == 300) type = 18;
    if (heldId == 281) type = 20;
  } else if (heldId == 300) {
    type = 6;
  }
  if (heldId == 301 || heldId == 302) type = aiming ? 19 : 7;
  if (heldId == 303) type = aiming ? 17 : 5;
  if (nonGun) type = aiming ? 13 : 1;
  // Plain cover changes only the view without aim; cover aim on the next line replaces it in both
  // cases.
  if (!aiming && (mState & kStateCover)) type = 2;
  if (mState & kStateCoverAim) type = aiming ? (mWallSide == 1 ? 15 : 16) : (mWallSide == 1 ? 3 : 4);
  // Last on purpose of order: item 311 returns to the plain types even in cover.
  if (heldId == 311) type = aiming ? 12 : 0;
  return type;
}

// Needs one of the status aim bits, one of the control bits and a held item whose mItemReadyX is
// not 0. An empty hand never aims.
bool uPlayer::isAimingView(u32 heldId) const {
  if (!(mStatus & (kStatusAimA | kStatusAimB))) return false;
  if (!(mFrameControlFlag & (kFrameRightTrigger | kFrameAimHeld))) return false;
  const sParameter::ITEM_INFO_STRUCT* row = heldId != kNoItemId ? sParameter::findItemInfo(heldId) : nullptr;
  return row && row->mItemReadyX != 0;
}

// The keyboard control style word doubles as the aim option: style 1 points at the cursor.
s32 uPlayer::getAimOption() const {
  const s32 style = getControlStyle();
  return style == 1 ? 1 : 0;
}

void uPlayer::refreshAimTable(u32 heldId) {
  // An id that is no weapon uses the default weapon's row, so the ray still has offsets to work
  // with.
  const u32 weaponId = isWeaponId(heldId) ? heldId : kDefaultAimWeapon;
  const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(weaponId);
  const sParameter::WEAPON_MOUSE_AIM_STRUCT* row = weapon ? sParameter::findMouseAimInfo(weapon->mMouseAimTblNo) : nullptr;
  if (!row) return;  // a row number past the table keeps the copies
  mAimOfsAng = row->mAimOfsAng;
  mAimOfs = row->mAimOfs;
  mAimOfsUp = row->mAimOfsUp;
  mAimOfsDown = row->mAimOfsDown;
  mAimAngXUp = row->mAimAngXUp;
  mAimAngXDown = row->mAimAngXDown;
}

void uPlayer::updateAimRay() {
  const f32 f = mAimPitch;
  // Blends the level offset with the up or down one by the size of f. At -0.5 it is half mAimOfs
  // and half mAimOfsUp, at 0.25 three quarters mAimOfs and one quarter mAimOfsDown. Both branches
  // give mAimOfs at 0, so there is no jump.
  const ZeVector3 offset = f <= 0.0f ? mAimOfs * (1.0f + f) - mAimOfsUp * f : mAimOfs * (1.0f - f) + mAimOfsDown * f;
  f32 yaw = mCtlWaistAngleY + mAimOfsAng.y;
  // The swing is added while yaw is still in degrees; the conversion follows below.
  if (const cPadEx* pad = getPlIntel()) yaw += pad->mSwingAng;
  // The mouse-aim angles turn as z, then x, then y.
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, ZeMatrix::kOrderZXY, ZeVector3(mAimOfsAng.x * kDegToRad, yaw * kDegToRad, mAimOfsAng.z * kDegToRad));
  const ZeMatrix& joint = getJointMatrix(mAimJoint);
  ZeMatrix frame = r * joint;
  // The offset is turned first by the aim angles and then by the joint. It is transformed as a
  // direction, so the joint's position is not added here but on the next line.
  const ZeVector3 shift = joint.transformVector(r.transformVector(offset));
  frame[3] = ZeVector4(joint[3].x + shift.x, joint[3].y + shift.y, joint[3].z + shift.z, 1.0f);
  const f32 pitch = (f <= 0.0f ? f * mAimAngXUp : f * mAimAngXDown) * kDegToRad;
  mAimRayOrigin = ZeVector3(frame[3].x, frame[3].y, frame[3].z);
  // Sine and cosine keep the ray at 5000 for any pitch, and a positive pitch lowers the end. At 30
  // degrees the local end is y -2500 and z about 4330.
  mAimRayEnd = frame.transformPoint(ZeVector3(0.0f, -kAimRayLength * std::sin(pitch), kAimRayLength * std::cos(pitch)));
  mbAimRayValid = 1;
}

bool uPlayer::getAimRay(ZeVector3& origin, ZeVector3& end) {
  // False only until updateAimRay has run for the first time; the outputs are then left alone.
  // Later calls give the ray of the latest update.
  if (!mbAimRayValid) return false;
  origin = mAimRayOrigin;
  end = mAimRayEnd;
  return true;
}

void uPlayer::updateViewAndAimRay() {
  uCameraCtrl* camera = getCameraCtrl();
  // Without a camera controller the whole step is skipped, so the aim ray keeps its last values.
  if (!camera) return;
  mbPartnerLookRequest = 0;
  mbPartnerLookActive = 0;
  const f32 dt = getTimerStep();
  const cItem* entry = mItemManager.getSlot(cItemManager::kSelectEquip1);
  const u32 heldId = entry ? entry->Id : kNoItemId;
  const sParameter::ITEM_INFO_STRUCT* itemRow = heldId != kNoItemId ? sParameter::findItemInfo(heldId) : nullptr;
  // An empty hand or an item without a row does not count as non-gun.
  const bool nonGun = itemRow && itemRow->mItemReadyX != 1;
  const bool aiming = isAimingView(heldId);
  cPadEx* padEx = getPlIntel();
  const cPad* pad = getIntelPad();

  if (aiming) {
    camera->mAimParamIndex = chooseCameraType(true, heldId, nonGun);
    camera->mQFPS.mbReadyMode = 1;
  } else {
    camera->mNormalParamIndex = chooseCameraType(false, heldId, nonGun);
    camera->mQFPS.mbReadyMode = 0;
    // While this timer runs no partner look is considered, not even on the step that brings it to
    // 0.
    if (mPartnerLookTimer > 0.0f) {
      mPartnerLookTimer = std::fmax(mPartnerLookTimer - dt, 0.0f);
    } else {
      mbPartnerLookRequest = (mStatus & kStatusPartnerLook) && !(mpOpeWepSlot && mpOpeWepSlot->isRingOpen());
      bool wanted = false;
      if (mControlKind == kControlPad && pad && (pad->On & kPadLeftShoulder) && mbPartnerLookRequest) {
        const bool on34 = padEx && padEx->mOn[34];
        const s32 type = padex::controlType(this);
        const bool blocked = (type == 1 || type == 3) && padEx && (padEx->mOn[30] || padEx->mOn[39]);
        // Once the look is on, the trigger and the blocking keys no longer end it; letting go of
        // the shoulder button does.
        wanted = camera->mQFPS.mbLookAtPointOld || ((on34 || !(pad->On & kPadLeftTrigger)) && !blocked);
      }
      // These states and actions ask for the look without any button.
      if (!wanted) wanted = (mStatus & (kStatusLookA | kStatusLookB)) || mActionNo == 103 || mActionNo == 104;
      uPlayer* partner = getPartner(1);
      if (wanted && partner) {
        camera->mQFPS.mbLookAtPoint = 1;
        const ZeMatrix& joint = partner->getJointMatrix(kPartnerLookJoint);
        camera->mQFPS.mLookAtPos = ZeVector3(joint[3].x, joint[3].y, joint[3].z);
        mbPartnerLookActive = 1;
      }
    }
  }

  // The view matrix.
  ZeMatrix view = getJointMatrix(-1);
  const bool keyboard = isKeyboardMouseInput();
  const s32 aimOption = getAimOption();
  uCoord* parent = getParent();
  if (keyboard && aimOption == 0) {
    ZeVector3 angles = getAngle();
    // The pitch is captured on the step where the parent appears or goes, before the next line may
    // put it to use.
    if ((parent != nullptr) != (mbHadParent != 0)) mKeptPitch = angles.x;
    if (mbKeepPitch) angles.x = mKeptPitch;
    cSub::matrixFromPosAngles(view, mPos, angles);
    if (parent) view = view * parent->getJointMatrix(mParentNo);
    mbHadParent = parent != nullptr;
    // The request lasts one step and must be raised again to keep the pitch longer.
    mbKeepPitch = 0;
  }
  // Replaces whatever view was built above with a level one, so it must come before the offset,
  // which is applied in the view's own space.
  if (mState & kStateFixedYaw) cSub::matrixFromPosAngles(view, mPos, ZeVector3(0.0f, cSub::wrapAngle(mFixedViewYaw), 0.0f));
  if (mbViewOffsetOn) {
    ZeMatrix offset;
    cSub::matrixFromPosAngles(offset, mViewOffsetPos, mViewOffsetAng);
    view = offset * view;
  }

  // First-person values.
  mbAimTurnAllowed = 1;
  bool keepFps = false;
  if (keyboard) {
    if (!aiming) {
      if (aimOption == 0 || aimOption == 1) mAimOptionCopy = u8(aimOption);
    } else {
      // A change to option 0 takes effect during the aim, while a change to option 1 waits until
      // the aim ends.
      if (aimOption == 0) mAimOptionCopy = 0;
      if (aimOption == 1 && mbCursorHold) mbAimTurnAllowed = 0;
      // In camera mode the mouse turns the aim yaw (the sight step); it starts
      // at the view's yaw and carries the view from then on, so the camera,
      // and the aim that follows the camera's point, turn with the mouse.
      const bool cameraMode = mAimOptionCopy == 0;
      // The start angles are taken once per aim. Taking them again each step would overwrite the
      // yaw the mouse has turned.
      if (!mbAimStartCaptured) {
        mAimStartAngles = ZeMatrix::toEulerXMiddle(view);
        if (cameraMode) mAimYaw = mAimStartAngles.y;
      }
      const sParameter::WEAPON_INFO_STRUCT* weapon = isWeaponId(heldId) ? sParameter::findWeaponInfo(heldId) : nullptr;
      // A weapon with a scope type keeps the view matrix as it is.
      if (!(weapon && weapon->mScopeType != 0)) {
        ZeVector3 angles = mAimStartAngles;
        if (cameraMode) angles.y = mAimYaw;
        if (padEx) angles.y += padEx->mAimAngleBlur.y * kDegToRad;
        const ZeVector3 pos(view[3].x, view[3].y, view[3].z);
        cSub::matrixFromPosAngles(view, pos, angles);
      }
      camera->mQFPS.beginBlend(kFpsBlend);
      if (!(mStatus2 & kStatus2FpsHold)) {
        const sParameter* params = sParameter::get();
        const f32 start = params ? params->mFpsValueStart : 0.8f;
        const f32 low = params ? params->mFpsValueMin : 0.05f;
        // The value is handed over before it is lowered, so the first aiming step shows the start
        // value.
        camera->mQFPS.mOneShotTracking = mFpsValue;
        camera->mQFPS.mbOneShotTracking = 1;
        // Falls from start to low while dt adds up to 0.5. With the fallback values 0.8 and 0.05,
        // a dt of 0.1 takes off 0.15 and leaves 0.65.
        mFpsValue = std::fmax(mFpsValue - (start - low) * dt * 2.0f, low);
        mbAimStartCaptured = 1;
        keepFps = true;
      }
    }
  }
  // Any step that did not advance the value resets it, so the next aim captures new angles and
  // starts from the top.
  if (!keepFps) {
    const sParameter* params = sParameter::get();
    mFpsValue = params ? params->mFpsValueStart : 0.8f;
    mbAimStartCaptured = 0;
  }

  const ZeVector4& plane = mScrAdj.mHitPlane;
  camera->mQFPS.setParentFrame(view, ZeVector3(plane.x, plane.y, plane.z));

  if (mpSavedCamera.get()) {
    if (mSavedCameraTimer <= 0.0f) restoreViewCamera();
    mSavedCameraTimer -= dt;
  }
  // Must come before updateAimRay, so that the ray is built with the offsets of the weapon now
  // held.
  if (mbAimTableRefresh) refreshAimTable(heldId);
  updateAimRay();
}
