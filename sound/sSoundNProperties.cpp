// Sound system: its property list (the tool page and the XML forms), the
// listener matrices and the speaker layout that those properties set.
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"
#include "sound/sSoundN.h"

namespace {
// Publishes the sound system's settings and the audio device's capability figures as named, typed
// entries in a property list, and supplies the small getters and setters those entries need. An
// entry either gives the address of a field or names a getter and setter pair, which lets a change
// run code. Listeners and speaker angles are indexed state, so they are reached through templates
// whose index is fixed at compile time. Here a change of speaker angle, single or preset, ends in
// setSpeakerAngles() with all four values.
constexpr const char* kResourceTypeName = "resource";
constexpr u16 kAttrShown = 3;  // shown and not stored
// Angles are fractions of a half turn: 0.25 is 45 degrees and 0.75 is 135. Left and right take the
// same positive value, so the side comes from the argument's place and not from a sign.
constexpr f32 kDefaultFront = 0.25f, kDefaultRear = 0.75f;
// The ITU-R five-channel placement: 0.1666667 x 180 is 30 degrees for the front pair, 0.611111 x
// 180 is 110 degrees for the rear pair.
constexpr f32 kItuFront = 0.1666667f, kItuRear = 0.611111f;

}  // namespace

// Takes no arguments, so that it can be registered as an event below; it replaces all four angles,
// including ones set singly before.
void sSoundN::setDefaultSpeakerAngles() {
  setSpeakerAngles(kDefaultFront, kDefaultFront, kDefaultRear, kDefaultRear);
}
void sSoundN::setItuSpeakerAngles() { setSpeakerAngles(kItuFront, kItuFront, kItuRear, kItuRear); }

// Copies listener N's matrix into the caller's buffer, which must hold a whole mMatrix, and
// returns that buffer, so no pointer into mListeners gets out. The templates here are defined in
// this source file and instantiated by their use in registerProperties(); a use in another source
// file needs its instance made here too.
template <u32 N>
const f32* sSoundN::getListeningMatrix(f32* buffer) {
  std::memcpy(buffer, mListeners[N].mMatrix, sizeof(mListeners[N].mMatrix));
  return buffer;
}
// Goes through setListener() instead of writing mListeners, so an edit of the property takes the
// same path as a direct call. The matrix comes first there and the listener number second.
template <u32 N>
void sSoundN::setListeningMatrix(const f32* matrix) {
  setListener(matrix, N);
}

// N follows the order left front, right front, left rear, right rear, which setSpeakerAngle() and
// the entries in registerProperties() share; it must stay below 4.
template <u32 N>
f32 sSoundN::getSpeakerAngle() const {
  const f32 angles[4] = {mLeftFront, mRightFront, mLeftRear, mRightRear};
  return angles[N];
}
// Changes one angle by handing all four back to setSpeakerAngles(). From the default layout, N = 2
// with 0.6 passes 0.25, 0.25, 0.6, 0.75.
template <u32 N>
void sSoundN::setSpeakerAngle(f32 value) {
  f32 angles[4] = {mLeftFront, mRightFront, mLeftRear, mRightRear};
  angles[N] = value;
  setSpeakerAngles(angles[0], angles[1], angles[2], angles[3]);
}

void sSoundN::registerProperties(ZePropertyList* list) {
  // The inherited entries go in first, ahead of those of this class.
  cSystem::registerProperties(list);
  // The two sets are resources and not plain numbers, so they use the custom form, which takes a
  // type name in place of a ZeProperty type.
  list->addCustomAccessor<&sSoundN::getCurveSet, &sSoundN::setCurveSet>(this, "mpSoundCurveSet",
                                                                        kResourceTypeName);
  list->addCustomAccessor<&sSoundN::getDirectionalSet, &sSoundN::setDirectionalSet>(
      this, "mpSoundDirectionalSet", kResourceTypeName);
  list->addMember(this, "mActiveListeningIndex", ZeProperty::kU32, &mActiveListeningIndex);
  list->addMarker(this, ZeProperty::kPageBegin, "Listener0");
  // The same switch appears on all four listener pages: the accessors take no listener number, so
  // muting on one page mutes for all.
  list->addAccessor<&sSoundN::getMute, &sSoundN::setMute>(this, "Mute", ZeProperty::kBool);
  // The four pages are written out because the listener number is a template argument, which a
  // loop variable cannot supply.
  list->addAccessor<&sSoundN::getListeningMatrix<0>, &sSoundN::setListeningMatrix<0>>(
      this, "ListeningMatrix[0]", ZeProperty::kMatrix44);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "Listener1");
  list->addAccessor<&sSoundN::getMute, &sSoundN::setMute>(this, "Mute", ZeProperty::kBool);
  list->addAccessor<&sSoundN::getListeningMatrix<1>, &sSoundN::setListeningMatrix<1>>(
      this, "ListeningMatrix[1]", ZeProperty::kMatrix44);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "Listener2");
  list->addAccessor<&sSoundN::getMute, &sSoundN::setMute>(this, "Mute", ZeProperty::kBool);
  list->addAccessor<&sSoundN::getListeningMatrix<2>, &sSoundN::setListeningMatrix<2>>(
      this, "ListeningMatrix[2]", ZeProperty::kMatrix44);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "Listener3");
  list->addAccessor<&sSoundN::getMute, &sSoundN::setMute>(this, "Mute", ZeProperty::kBool);
  list->addAccessor<&sSoundN::getListeningMatrix<3>, &sSoundN::setListeningMatrix<3>>(
      this, "ListeningMatrix[3]", ZeProperty::kMatrix44);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  // Added after the last page has ended, so it belongs to no single listener.
  list->addMember(this, "mSonicSpeed", ZeProperty::kF32, &mSonicSpeed);

  // A group runs from its kGroup marker to the next kGroupEnd. Each one here is closed before
  // another opens, so a new entry belongs between the two markers of its group.
  list->addMarker(this, ZeProperty::kGroup, "Volume");
  list->addAccessor<&sSoundN::getMasterVolumeOf<kCategorySe>, &sSoundN::setMasterVolumeOf<kCategorySe>>(
      this, "SeMasterVol", ZeProperty::kU32);
  list->addAccessor<&sSoundN::getMasterVolumeOf<kCategoryBgm>, &sSoundN::setMasterVolumeOf<kCategoryBgm>>(
      this, "BgmMasterVol", ZeProperty::kU32);
  list->addAccessor<&sSoundN::getMasterVolumeOf<kCategoryEnv>, &sSoundN::setMasterVolumeOf<kCategoryEnv>>(
      this, "EnvMasterVol", ZeProperty::kU32);
  // MovieVoice::getGain() multiplies by the master volume of this category, so it governs movie
  // sound as well as voices.
  list->addAccessor<&sSoundN::getMasterVolumeOf<kCategoryVoice>, &sSoundN::setMasterVolumeOf<kCategoryVoice>>(
      this, "VoiceMasterVol", ZeProperty::kU32);
  list->addAccessor<&sSoundN::getMasterVolumeOf<kCategorySystem>,
                    &sSoundN::setMasterVolumeOf<kCategorySystem>>(this, "SystemMasterVol", ZeProperty::kU32);
  list->addAccessor<&sSoundN::getCorrectVolume, &sSoundN::setCorrectVolume>(this, "CorrectVolume",
                                                                            ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");

  list->addMarker(this, ZeProperty::kGroup, "Doppler");
  list->addAccessor<&sSoundN::getDopplerMasterScaler, &sSoundN::setDopplerMasterScaler>(
      this, "DopplerMasterScaler", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");

  list->addMarker(this, ZeProperty::kGroup, "SpeakerAngle");
  // The template numbers must match the labels: 0 and 1 are the front pair, 2 and 3 the rear pair,
  // left before right.
  list->addAccessor<&sSoundN::getSpeakerAngle<0>, &sSoundN::setSpeakerAngle<0>>(this, "LeftFront",
                                                                                ZeProperty::kF32);
  list->addAccessor<&sSoundN::getSpeakerAngle<1>, &sSoundN::setSpeakerAngle<1>>(this, "RightFront",
                                                                                ZeProperty::kF32);
  list->addAccessor<&sSoundN::getSpeakerAngle<2>, &sSoundN::setSpeakerAngle<2>>(this, "LeftRear",
                                                                                ZeProperty::kF32);
  list->addAccessor<&sSoundN::getSpeakerAngle<3>, &sSoundN::setSpeakerAngle<3>>(this, "RightRear",
                                                                                ZeProperty::kF32);
  list->addEvent<&sSoundN::setDefaultSpeakerAngles>(this, "Default");
  list->addEvent<&sSoundN::setItuSpeakerAngles>(this, "ITU-R");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addAccessor<&sSoundN::getFastFadeTime, &sSoundN::setFastFadeTime>(this, "FastFadeTime",
                                                                          ZeProperty::kU32);

  list->addMarker(this, ZeProperty::kGroup, "Device");
  // An accessor entry needs a setter even when the value only reports a state; setIgnored fills
  // that place, and kAttrShown keeps the value from being stored.
  list->addAccessor<&sSoundN::getDeviceEnable, &sSoundN::setIgnored>(this, "DeviceEnable", ZeProperty::kBool,
                                                                     kAttrShown);
  list->addMarker(this, ZeProperty::kGroupEnd, "");

  list->addMarker(this, ZeProperty::kGroup, "Caps");
  // The labels are DirectSound's own flag names. Each entry tests one flag, chosen by the template
  // argument, so a getter without parameters is enough.
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsCertified>, &sSoundN::setIgnored>(
      this, "DSCAPS_CERTIFIED", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsContinuousRate>, &sSoundN::setIgnored>(
      this, "DSCAPS_CONTINUOUSRATE", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsEmulDriver>, &sSoundN::setIgnored>(
      this, "DSCAPS_EMULDRIVER", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsPrimary16Bit>, &sSoundN::setIgnored>(
      this, "DSCAPS_PRIMARY16BIT", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsPrimary8Bit>, &sSoundN::setIgnored>(
      this, "DSCAPS_PRIMARY8BIT", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsPrimaryMono>, &sSoundN::setIgnored>(
      this, "DSCAPS_PRIMARYMONO", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsPrimaryStereo>, &sSoundN::setIgnored>(
      this, "DSCAPS_PRIMARYSTEREO", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsSecondary16Bit>, &sSoundN::setIgnored>(
      this, "DSCAPS_SECONDARY16BIT", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsSecondary8Bit>, &sSoundN::setIgnored>(
      this, "DSCAPS_SECONDARY8BIT", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsSecondaryMono>, &sSoundN::setIgnored>(
      this, "DSCAPS_SECONDARYMONO", ZeProperty::kBool, kAttrShown);
  list->addAccessor<&sSoundN::getCapsFlag<audio::kCapsSecondaryStereo>, &sSoundN::setIgnored>(
      this, "DSCAPS_SECONDARYSTEREO", ZeProperty::kBool, kAttrShown);
  // Pairs a label with a pointer to a u32 member of audio::Caps, so a figure of another type would
  // not compile in the table.
  struct CapsField {
    const char* mpName;
    u32 audio::Caps::*mpField;
  };
  static constexpr CapsField kCapsFields[] = {
      {"MinSecondarySampleRate", &audio::Caps::mMinSecondarySampleRate},
      {"MaxSecondarySampleRate", &audio::Caps::mMaxSecondarySampleRate},
      {"PrimaryBuffers", &audio::Caps::mPrimaryBuffers},
      {"MaxHwMixingAllBuffers", &audio::Caps::mMaxHwMixingAllBuffers},
      {"MaxHwMixingStaticBuffers", &audio::Caps::mMaxHwMixingStaticBuffers},
      {"MaxHwMixingStreamingBuffers", &audio::Caps::mMaxHwMixingStreamingBuffers},
      {"FreeHwMixingAllBuffers", &audio::Caps::mFreeHwMixingAllBuffers},
      {"FreeHwMixingStaticBuffers", &audio::Caps::mFreeHwMixingStaticBuffers},
      {"FreeHwMixingStreamingBuffers", &audio::Caps::mFreeHwMixingStreamingBuffers},
      {"MaxHw3DAllBuffers", &audio::Caps::mMaxHw3DAllBuffers},
      {"MaxHw3DStaticBuffers", &audio::Caps::mMaxHw3DStaticBuffers},
      {"MaxHw3DStreamingBuffers", &audio::Caps::mMaxHw3DStreamingBuffers},
      {"FreeHw3DAllBuffers", &audio::Caps::mFreeHw3DAllBuffers},
      {"FreeHw3DStaticBuffers", &audio::Caps::mFreeHw3DStaticBuffers},
      {"FreeHw3DStreamingBuffers", &audio::Caps::mFreeHw3DStreamingBuffers},
      {"TotalHwMemBytes", &audio::Caps::mTotalHwMemBytes},
      {"FreeHwMemBytes", &audio::Caps::mFreeHwMemBytes},
      {"MaxContigFreeHwMemBytes", &audio::Caps::mMaxContigFreeHwMemBytes},
      {"UnlockTransferRateHwBuffers", &audio::Caps::mUnlockTransferRateHwBuffers},
      {"PlayCpuOverheadSwBuffers", &audio::Caps::mPlayCpuOverheadSwBuffers},
  };
  // Applying the member pointer to mCaps gives the address of the real field: the PrimaryBuffers
  // row registers &mCaps.mPrimaryBuffers. A further figure needs only a new row.
  for (const CapsField& field : kCapsFields)
    list->addMember(this, field.mpName, ZeProperty::kU32, &(mCaps.*field.mpField), kAttrShown);
  list->addMarker(this, ZeProperty::kGroupEnd, "");

  list->addMarker(this, ZeProperty::kGroup, "Limitter");
  // Read by writeOutput() for each block it writes. With a threshold of 0.9, a block peaking at
  // 1.8 is brought to a scale of 0.5.
  list->addMember(this, "mLimitterThreshold", ZeProperty::kF32, &mLimitterThreshold);
  // The higher the rate, the shorter the ramp to a new scale: 0.75 spreads it over (1 - 0.75) x
  // 240 = 60 frames, 1 jumps at once, and 0 or less takes the whole block.
  list->addMember(this, "mLimitterResponseRate", ZeProperty::kF32, &mLimitterResponseRate);
  // Shown only, because it is the mixer's running state: each block's ramp starts from the scale
  // the previous block ended on.
  list->addMember(this, "mCurrentLimitterScale", ZeProperty::kF32, &mCurrentLimitterScale, kAttrShown);
  list->addMarker(this, ZeProperty::kGroupEnd, "");

  list->addMarker(this, ZeProperty::kGroup, "Quality");
  list->addAccessor<&sSoundN::getSeVoiceNum, &sSoundN::setSeVoiceNum>(this, "SeVoiceNum", ZeProperty::kU32);
  list->addAccessor<&sSoundN::getStreamVoiceNum, &sSoundN::setStreamVoiceNum>(this, "StreamVoiceNum",
                                                                              ZeProperty::kU32);
  list->addAccessor<&sSoundN::getVoiceLPF, &sSoundN::setVoiceLPF>(this, "VoiceLPF", ZeProperty::kBool);
  list->addAccessor<&sSoundN::getReverbQuality, &sSoundN::setReverbQuality>(this, "ReverbQuality",
                                                                            ZeProperty::kU32);
  // In setupEqualisers() one flag, mbCategoryEQ, switches both the category and the send
  // equalisers; the master equaliser follows mbMasterEQ, which has no entry here.
  list->addAccessor<&sSoundN::getCategoryEQ, &sSoundN::setCategoryEQ>(this, "CategoryEQ", ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}
