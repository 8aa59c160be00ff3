// The play camera controller's area and list cameras: the stage's camera
// list, the per-frame search for the area the player stands in, and setting
// up the shoulder or the animation camera for an entry.
//
// The controller keeps the current entry as its position in the list rather
// than as a pointer, and every look-up goes through the list's own checked
// accessors, so an entry that a stage's list lacks answers "none".
#include <cmath>

#include "core/ZeError.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"

cResource* uCameraCtrl::spStageCameraList = nullptr;
rAHCamera* uCameraCtrl::spStageCameras = nullptr;

namespace {
constexpr f32 kTwoPi = 6.28318530718f;
// The shoulder camera blends back over this long when an area lets it go.
constexpr f32 kAreaReleaseSec = 1.0f;

// The point into an override set: eye, target, roll and field of view.
uCameraQFPS::Pose poseOf(const CameraSequenceInfo::Values& point) {
  return {point.mCamera, point.mTarget, point.mRoll, point.mFov};
}

// Points first..first+2 of the info; false when one is missing.
bool readThree(const AHCameraInfo& info, u32 first, uCameraQFPS::Pose (&out)[uCameraQFPS::kPoseNum]) {
  for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) {
    const CameraSequenceInfo::Values* point = info.getSequence(first + i);
    if (!point) return false;
    out[i] = poseOf(*point);
  }
  return true;
}

// The three points added to the current set, componentwise; the mirrored
// side negates the offsets' x.
void addThree(uCameraQFPS::Pose (&set)[uCameraQFPS::kPoseNum], const uCameraQFPS::Pose (&add)[uCameraQFPS::kPoseNum],
              bool mirror) {
  for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) {
    ZeVector3 eye = add[i].mCameraOfs, target = add[i].mTargetOfs;
    if (mirror) {
      eye.x = -eye.x;
      target.x = -target.x;
    }
    set[i].mCameraOfs += eye;
    set[i].mTargetOfs += target;
    set[i].mSpare += add[i].mSpare;
    set[i].mFov += add[i].mFov;
  }
}

// The player as the searches test it: its position, and its yaw read only
// once a shape's direction window asks for it.
struct Walker {
  const uPlayer& mPlayer;
  ZeVector3 mPos;
  mutable f32 mYaw = 0.0f;
  mutable bool mbYaw = false;
  f32 yaw() const {
    if (!mbYaw) {
      mYaw = mPlayer.getAngleY();
      mbYaw = true;
    }
    return mYaw;
  }
  bool inside(const AreaHitShape& shape) const {
    return shape.AngleFlag ? uCameraCtrl::testAreaShape(shape, yaw(), mPos) : shape.isInsideDirect(mPos);
  }
  bool inside(const AHCameraArea& area) const {
    for (u32 s = 0; s < area.getShapeNum(); ++s)
      if (const AreaHitShape* shape = area.getShape(s); shape && inside(*shape)) return true;
    return false;
  }
};

}  // namespace

// ---- The stage list

void uCameraCtrl::setStageCameraList(cResource* list) {
  if (list == spStageCameraList) return;
  if (list) list->addRef();
  cResource* old = spStageCameraList;
  spStageCameraList = list;
  spStageCameras = list ? list->castTo<rAHCamera>() : nullptr;
  if (old) old->release();
}

void uCameraCtrl::releaseStageCameraList() {
  setAllListCamerasOn();
  setStageCameraList(nullptr);
}

void uCameraCtrl::setListCameraOff(s32 n, bool off) {
  const rAHCamera* list = getStageCameras();
  AHCameraArea* area = list && n >= 0 ? list->getArea(u32(n)) : nullptr;
  if (!area) return;
  area->Attr = off ? area->Attr | kAttrOff : area->Attr & ~kAttrOff;
}

void uCameraCtrl::setAllListCamerasOn() {
  const rAHCamera* list = getStageCameras();
  for (u32 n = 0; list && n < list->getCameraNum(); ++n)
    if (AHCameraArea* area = list->getArea(n)) area->Attr &= ~kAttrOff;
}

void uCameraCtrl::setListCameraTarget(s32 n, u32 mask) {
  const rAHCamera* list = getStageCameras();
  if (AHCameraArea* area = list && n >= 0 ? list->getArea(u32(n)) : nullptr) area->Target = mask;
}

u32 uCameraCtrl::getAreaPriority(const AHCameraElement* entry) {
  const AHCameraInfo* info = entry ? entry->getInfo() : nullptr;
  return info && info->Id == kAreaAnimation ? kAreaPriorityAnimation : kAreaPriority;
}

const AHCameraElement* uCameraCtrl::getCurrentEntry() const {
  const rAHCamera* list = getStageCameras();
  return list && mListEntry >= 0 ? list->getElement(u32(mListEntry)) : nullptr;
}

bool uCameraCtrl::testAreaShape(const AreaHitShape& shape, f32 yaw, const ZeVector3& position) {
  if (shape.AngleFlag) {
    f32 a = yaw - shape.CheckAngle + shape.CheckRange * 0.5f;
    a = a >= 0.0f ? std::fmod(a, kTwoPi) : kTwoPi - std::fmod(-a, kTwoPi);
    if (!(a < shape.CheckRange)) return false;
  }
  return shape.isInsideDirect(position);
}

// ---- List cameras

bool uCameraCtrl::startListCamera(s32 n) {
  const rAHCamera* list = getStageCameras();
  const AHCameraArea* area = list && n >= 0 ? list->getArea(u32(n)) : nullptr;
  if (!area) return false;
  mAreaNo = area->No;
  mListEntry = n;
  applyAreaCamera(mAreaNo, true);
  mpLive->mRefreshFlag = kRequestEnter;
  mSubCameraFlags |= kSubListCamera;
  mbListCameraActive = true;
  mbListCameraStarted = true;
  mbFinal = false;
  return true;
}

void uCameraCtrl::stopListCamera() {
  if (!(mSubCameraFlags & kSubListCamera)) return;
  mSubCameraFlags &= ~kSubListCamera;
  mListEntry = -1;
  mpLive->mInterFlag = kRequestLeave;
  mpLive->setInterSec(0.0f);
  mpLive->mRefreshFlag = kRequestLeave;
  mbListCameraActive = false;
  mbListCameraEnded = true;
}

bool uCameraCtrl::testListCameraAttr(u32 mask) const {
  const AHCameraElement* entry = getCurrentEntry();
  const AHCameraArea* area = entry ? entry->getArea() : nullptr;
  return area && (area->Attr & mask);
}

// ---- The search

u32 uCameraCtrl::updateAreaCamera() {
  const rAHCamera* list = getStageCameras();
  if (!list) return 0;
  if (mSubCameraFlags & kSubListCamera) return getAreaPriority(getCurrentEntry());
  const uPlayer* player = getPlayer();
  if (!player) return 0;
  Walker walker{*player, ZeVector3()};
  player->copyPos(&walker.mPos);
  const u32 slotBit = 1u << (player->mPlayerNo & 31u);
  const u32 num = list->getCameraNum();

  // The priority and normal passes in one walk: each entry's shapes are
  // tested once, and the last match of each pass kept. A priority match
  // ends the search; otherwise the stay pass comes before the normal one.
  s32 priorityMatch = -1, normalMatch = -1;
  for (u32 n = 0; n < num; ++n) {
    const AHCameraArea* area = list->getArea(n);
    if (!area || (area->Attr & (kAttrOff | kAttrNoSearch)) || !(area->Target & slotBit) || !walker.inside(*area))
      continue;
    normalMatch = s32(n);
    if (area->Attr & kAttrPriority) priorityMatch = s32(n);
  }
  s32 candidate = priorityMatch;
  if (candidate < 0) {
    // Staying in the current area: its 0x01 bit does not matter here.
    const AHCameraElement* current = getCurrentEntry();
    const AHCameraArea* area = current ? current->getArea() : nullptr;
    if (mAreaOld != -1 && area && !(area->Attr & kAttrOff) && walker.inside(*area)) return getAreaPriority(current);
    candidate = normalMatch;
  }
  const AHCameraArea* found = candidate >= 0 ? list->getArea(u32(candidate)) : nullptr;
  mAreaOld = mAreaNo;
  mAreaNo = found ? found->No : -1;
  if (mAreaNo != mAreaOld) applyAreaCamera(mAreaNo, true);
  mListEntry = candidate;
  return candidate >= 0 ? getAreaPriority(list->getElement(u32(candidate))) : kAreaPriority;
}

// ---- Applying an entry

void uCameraCtrl::applyAreaCamera(s32 number, bool blend) {
  const rAHCamera* list = getStageCameras();
  const AHCameraInfo* info = nullptr;
  if (number != -1) {
    // "No" names the entry by its position; a number the list lacks, or an
    // entry without a camera description, changes nothing.
    info = list && number >= 0 ? list->getInfo(u32(number)) : nullptr;
    if (!info) return;
  }
  const u32 type = info ? info->Id : kAreaNone;
  const uPlayer* player = getPlayer();
  const bool mirror = player && player->mSideFlag == 1;
  const u32 pointNum = info ? info->getSequenceNum() : 0;
  using Set = uCameraQFPS::Pose[uCameraQFPS::kPoseNum];

  if (type == kAreaAnimation) {
    mAnim.reset();
    if (pointNum > uCameraAnimation::kChannelKeyMax)
      ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                            "camera area %d: %u key points, the first %u are played", number, pointNum,
                            uCameraAnimation::kChannelKeyMax);
    for (u32 i = 0; i < pointNum && mAnim.getKeyNum() < uCameraAnimation::kChannelKeyMax; ++i)
      if (const CameraSequenceInfo::Values* point = info->getSequence(i))
        mAnim.addKey({point->mCamera, point->mTarget, point->mRoll, point->mFov, point->mTime, point->mType});
    mAnim.buildOwnChannels();
    if (blend && info->Inter > 0.0f) {
      mAnim.mRefreshFlag = kRequestNone;
      mAnim.mInterFlag = kRequestEnter;
      mAnim.setInterSec(info->Inter);
    }
    mpBaseCamera = &mAnim;
    return;
  }
  mpBaseCamera = &mQFPS;
  if (type == kAreaNone || type > kAreaAddBoth) {
    mQFPS.overrideNormalPoses(nullptr, nullptr, nullptr);
    mQFPS.overrideReadyPoses(nullptr, nullptr, nullptr);
    mQFPS.setInterSec(kAreaReleaseSec);
    return;
  }
  const bool normal = type == kAreaNormal || type == kAreaBoth || type == kAreaAddNormal || type == kAreaAddBoth;
  const bool aim = type == kAreaAim || type == kAreaBoth || type == kAreaAddAim || type == kAreaAddBoth;
  const bool adds = type >= kAreaAddNormal;
  // Types 3 and 7 take the aim set from points 3-5.
  const u32 aimFirst = type == kAreaBoth || type == kAreaAddBoth ? 3 : 0;
  Set points, set;
  if (normal && readThree(*info, 0, points)) {
    if (adds) {
      mQFPS.getNormalPoses(&set[0], &set[1], &set[2]);
      addThree(set, points, mirror);
    } else {
      for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) set[i] = points[i];
    }
    mQFPS.overrideNormalPoses(&set[0], &set[1], &set[2]);
  }
  if (aim && readThree(*info, aimFirst, points)) {
    if (adds) {
      mQFPS.getReadyPoses(&set[0], &set[1], &set[2]);
      addThree(set, points, mirror);
    } else {
      for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) set[i] = points[i];
    }
    mQFPS.overrideReadyPoses(&set[0], &set[1], &set[2]);
  }
  if (blend) mQFPS.setInterSec(info->Inter);
}
