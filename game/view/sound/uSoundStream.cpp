// The placed stream unit.
#include "game/view/sound/uSoundStream.h"

#include <cstdint>

#include "core/object/ZePropertyList.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundSe.h"
#include "sound/sSoundN.h"

// Plays one stream for a placed unit on request. Setting mStreamCallFlag asks for a start; the
// next move sees the edge, makes one attempt through start and clears the request again. start
// chooses between a fixed position, a joint of the target unit and no position, and asks
// ownStreamState first so that a playing request is left alone. The unit's address is the owner
// key in each call, which ties volume and state queries to its own requests.
ZE_DTI_DEFINE(uSoundStream, cUnit, 0, 0)

namespace {

// The unit's own request state (state 1: playing), or the game sound
// system's answer-for-every-stream when a test set one.
s32 ownStreamState(const cResource* stream, s32 number, const void* owner) {
  const sNoxSound* sound = sNoxSound::get();
  // A value of 0 or more replaces the engine's answer for all streams; a negative one means none
  // is set.
  if (sound && sound->mStreamState >= 0) return sound->mStreamState;
  const sSoundN* engine = sSoundN::get();
  return stream && engine ? s32(engine->getRequestState(stream, number, reinterpret_cast<std::uintptr_t>(owner)))
                          : 0;
}

}  // namespace

// kStartDue is 0, so a routine byte left at zero would make the first move start the stream
// unasked.
uSoundStream::uSoundStream() { setMode(kStartIdle); }

// The end stream is requested with this as its owner. The address serves as a key only, as the
// unit is gone while the stream plays.
uSoundStream::~uSoundStream() {
  if (cResource* end = mpEndStream.get())
    if (sNoxSound* sound = sNoxSound::get()) sound->playStream(end, s32(mEndStreamId), this);
}

void uSoundStream::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addCustomAccessor<&uSoundStream::getStream, &uSoundStream::setStream>(this, "mpStream",
                                                                             cResource::kPropertyTypeName);
  list->addMember(this, "mStreamId", P::kU32, &mStreamId);
  list->addMember(this, "mStreamCallFlag", P::kBool, &mStreamCallFlag);
  list->addMember(this, "mStreamMode", P::kU32, &mStreamMode);
  list->addAccessor<&uSoundStream::getTarModel, &uSoundStream::setTarModel>(this, "mpTarModel", P::kClassRef);
  list->addMember(this, "mJointId", P::kU32, &mJointId);
  list->addMember(this, "mStreamJointAttach", P::kBool, &mStreamJointAttach);
  list->addMember(this, "mStreamPos", P::kVector3, &mStreamPos);
  list->addMember(this, "mStreamVolume", P::kF32, &mStreamVolume);
  list->addMember(this, "mStreamPitch", P::kF32, &mStreamPitch);
  // Opens the page that the kPageEnd marker below closes; properties registered between the two
  // belong to it.
  list->addMarker(this, P::kPageBegin, "End Request", P::kAttrNotStored);
  list->addMember(this, "mEndReqMode", P::kU8, &mEndReqMode);
  list->addCustomAccessor<&uSoundStream::getEndStream, &uSoundStream::setEndStream>(this, "mpEndStream",
                                                                                   cResource::kPropertyTypeName);
  list->addMember(this, "mEndStreamId", P::kU32, &mEndStreamId);
  list->addMarker(this, P::kPageEnd, "End Request", P::kAttrNotStored);
  list->addMember(this, "mDemoStartFlag", P::kBool, &mDemoStartFlag);
}

void uSoundStream::move() {
  // A stream's pitch is not applied: only the volume is posted each frame.
  if (sNoxSound* sound = sNoxSound::get()) sound->setStreamVolume(mpStream.get(), s32(mStreamId), this, mStreamVolume);
  // The edge is taken against the flag as the last move left it.
  if (mStreamCallFlag && mStreamCallFlag != mbPrevCallFlag) setMode(kStartDue);
  if (getMode() != kStartDue) {
    mbPrevCallFlag = mStreamCallFlag;
    return;
  }
  start();
  // Cleared even when start returned without playing, for example for lack of a stream or joint. A
  // request is one attempt, not a wait, and the flag must be set again for another.
  mStreamCallFlag = false;
  mbStartPending = false;
  mbPrevCallFlag = false;
  setMode(kStartIdle);
}

void uSoundStream::start() {
  sNoxSound* sound = sNoxSound::get();
  cResource* stream = mpStream.get();
  const s32 number = s32(mStreamId);
  if (!sound || !stream) return;
  if (mStreamMode == kModeJoint) {
    cUnit* target = mpTarModel.get();
    // A joint the target lacks leaves no position to start at or follow.
    ZeVector3 at;
    // The joint is looked up even when the stream will be attached, so the lookup doubles as the
    // check that the joint exists.
    if (!target || !getUnitJointPos(target, s32(mJointId), &at)) return;
    if (ownStreamState(stream, number, this) == 1) return;
    if (mStreamJointAttach)
      sound->playStreamOnJoint(stream, number, this, target, s32(mJointId));
    else
      sound->playStreamAt(stream, number, this, &at.x);
    return;
  }
  // Values outside the enum can arrive through the property list; they play nothing.
  if (mStreamMode != kModePos && mStreamMode != kModeNoPos) return;
  if (ownStreamState(stream, number, this) == 1) return;
  if (mStreamMode == kModePos)
    sound->playStreamAt(stream, number, this, &mStreamPos.x);
  else
    sound->playStream(stream, number, this);
}
