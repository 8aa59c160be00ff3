// The script-driven sound effect unit.
#include "game/view/sound/uSoundSe.h"

#include "core/object/ZePropertyList.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"

// Carries out play and stop commands left in mSeState. Each move that canPlay allows runs the
// volume and pitch hooks, then posts the pending command and returns the state to idle. Sounds are
// keyed to this unit rather than to the target model, which is how a later stop finds them
// whatever the call mode was.
ZE_DTI_DEFINE(uSoundSe, cUnit, 0, 0)

bool getUnitJointPos(cUnit* unit, s32 joint, ZeVector3* out) {
  uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  // The range is checked before the lookup, so a joint of -1 fails here. On failure the output is
  // left untouched.
  const uModel::Joint* record = model && joint >= 0 && joint <= 255 ? model->getJoint(joint) : nullptr;
  if (!record) return false;
  const ZeVector4& row = record->mWorldMat.m[3];
  *out = ZeVector3(row.x, row.y, row.z);
  return true;
}

uSoundSe::uSoundSe() = default;
uSoundSe::~uSoundSe() = default;

void uSoundSe::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mSeState", P::kU8, &mSeState);
  list->addMember(this, "mSeCallMode", P::kU32, &mSeCallMode);
  list->addAccessor<&uSoundSe::getTgtModel, &uSoundSe::setTgtModel>(this, "mpTgtModel", P::kClassRef);
  list->addMember(this, "mJointId", P::kS32, &mJointId);
  list->addCustomAccessor<&uSoundSe::getSe, &uSoundSe::setSe>(this, "mpSe", cResource::kPropertyTypeName);
  list->addMember(this, "mSeId", P::kU32, &mSeId);
  list->addMember(this, "mSeVolume", P::kF32, &mSeVolume);
  list->addMember(this, "mSePitch", P::kF32, &mSePitch);
  list->addMember(this, "mSePos", P::kVector3, &mSePos);
  list->addMember(this, "mConditionalFlag", P::kBool, &mConditionalFlag);
  list->addMember(this, "mConditionalNo", P::kS32, &mConditionalNo);
  list->addMarker(this, P::kPageBegin, "End Request", P::kAttrNotStored);
  list->addMember(this, "mEndReqMode", P::kU8, &mEndReqMode);
  list->addCustomAccessor<&uSoundSe::getEndRequest, &uSoundSe::setEndRequest>(this, "mpEndRequest",
                                                                             cResource::kPropertyTypeName);
  list->addMember(this, "mEndRequestId", P::kU32, &mEndRequestId);
  list->addMarker(this, P::kPageEnd, "End Request", P::kAttrNotStored);
}

void uSoundSe::move() {
  // A refusal leaves mSeState as it is, so the command waits and is carried out on the first move
  // that canPlay allows.
  if (!canPlay()) return;
  cResource* request = mpSe.get();
  const s32 number = s32(mSeId);
  // The hooks run on idle moves too, so a derived unit can keep adjusting a sound that is already
  // playing.
  applyVolume(request, number, this, mSeVolume);
  applyPitch(request, number, this, mSePitch);
  if (mSeState == kStateStop) {
    if (sNoxSound* sound = sNoxSound::get()) sound->stopSe(request, number, this, sNoxSound::kMatchExact);
    mSeState = kStateIdle;
  } else if (mSeState == kStatePlay) {
    play();
    // Cleared even if play returned early, so a play without a sound manager or target is not
    // tried again.
    mSeState = kStateIdle;
  }
}

void uSoundSe::play() {
  sNoxSound* sound = sNoxSound::get();
  cResource* request = mpSe.get();
  const s32 number = s32(mSeId);
  if (!sound) return;
  // mSeCallMode is a plain u32 that can be written as a property; a value above 4 matches no
  // branch and plays nothing.
  if (mSeCallMode == kCallPos) {
    sound->playSeAt(request, number, this, &mSePos.x);
  } else if (mSeCallMode == kCallNoPos) {
    sound->playSe(request, number, this);
  } else if (mSeCallMode <= kCallJoint) {
    cUnit* target = mpTgtModel.get();
    // The three target modes need a living target.
    if (!target || !request) return;
    if (mSeCallMode == kCallTarget) {
      sound->playSeOnJoint(request, number, this, target, -1);
    } else if (mSeCallMode == kCallJoint) {
      sound->playSeOnJoint(request, number, this, target, mJointId);
    } else if (ZeVector3 at; getUnitJointPos(target, mJointId, &at)) {
      // The position is read once, at the start. A sound meant to stay on the joint uses
      // kCallJoint instead.
      sound->playSeAt(request, number, this, &at.x);
    }
  }
}
