// What a request gives a new voice, sound effect and stream alike: its fields,
// where it plays from and the random variation of its volume and pitch.
#pragma once

#include <algorithm>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "sound/rSoundRequest.h"

namespace soundvoice {

// A value drawn evenly from [low, high]; 0 when the range is empty.
inline s32 randomOffset(s16 low, s16 high) {
  if (low > high) return 0;
  if (low == high) return low;
  return s32(low) + s32(ZeRandom::next() % u32(s32(high) - s32(low) + 1));
}

// The fields a sound effect or stream voice takes over from its request (the
// sends and centre volume clamped to the voice's range), with no listener
// yet; the volume, whose type differs by record, is the caller's.
template <class Voice>
void takeRequest(Voice* voice, const SoundRequestFields& e) {
  voice->mEntryNo = e.mReqNo;
  voice->mPan = e.mPan;
  voice->mPitch = e.mPitchShift;
  voice->mGlobal = e.mGlobal;
  voice->mID1 = e.mID_1, voice->mID2 = e.mID_2, voice->mID3 = e.mID_3;
  voice->mPriority = e.mPriority, voice->mPrioMode = e.mPrioMode, voice->mLimit = e.mLimit;
  voice->mLink = e.mLink;
  voice->mBookingTimer = f32(e.mBookingTimer);
  voice->mEffectSend = s32(std::min<u32>(e.mEffectSend, 0x7FFFFFFF));
  voice->mLfeSend = s32(std::min<u32>(e.mLFESend, 0x7FFFFFFF));
  voice->mVolumeCurveID = e.mVolumeCurveID, voice->mEffectCurveID = e.mEffectCurveID;
  voice->mLfeCurveID = e.mLFECurveID, voice->mDirectionalCurveID = e.mDirectionalCurveID;
  voice->mEqNo = e.mEqNo, voice->mEqEffectNo = e.mEqEffectNo, voice->mEffectNo = e.mEffectNo;
  voice->mListenerMask = 0;
  voice->mCenterVolume = s32(std::min<u32>(e.mCenterVolume, 0x7FFFFFFF));
  voice->mpSpeakerSet = e.mpSpeaker;
  voice->mInteriorDistance = e.mInteriorDistance;
  voice->mDopplerScaler = e.mDopplerScaler;
  voice->mInitialEffectSend = u8(std::min<u32>(e.mEffectSend, 255));
  voice->mInitialLfeSend = u8(std::min<u32>(e.mLFESend, 255));
}

// Only a one-channel voice is placed: mode 1 at the command's point, mode 2
// at a joint of a unit, any other mode but 0 at the origin. An unplaced voice
// without a pan plays centred.
template <class Voice, class Command>
void placeAndVary(Voice* voice, const Command& command, const SoundRequestFields& e) {
  voice->mPositionMode = 0;
  if (voice->mChannelCount == 1) {
    if (command.mMode == 1) {
      std::memcpy(voice->mPosition, command.mParam.mWords, sizeof(f32) * 3);
      voice->mPositionMode = 1;
    } else if (command.mMode == 2) {
      voice->mJointUnit = command.mParam.mUnit;
      voice->mJoint = command.mParam.mJoint;
      voice->mPositionMode = 2;
    } else if (command.mMode != 0) {
      voice->mPositionMode = 1;
    }
  }
  voice->mVolume = std::max(0, voice->mVolume + randomOffset(e.mRandomVolumeMin, e.mRandomVolumeMax));
  voice->mPitch += randomOffset(e.mRandomPitchMin, e.mRandomPitchMax);
  if (voice->mPan == -1 && voice->mPositionMode == 0) voice->mPan = 64;
}

}  // namespace soundvoice
