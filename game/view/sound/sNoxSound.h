// The game sound system: every game sound that is not music goes through it
// to the engine's two command queues. A sound is named by a triple: the
// request resource, the request number inside it, and the emitter (any
// object that tells instances apart). On top of the queues it keeps the
// listeners on the views' cameras, mixes the five category master volumes
// from the user's options and the sound mode, pauses or stops voices by
// their requests' behaviour words when a mode changes, gives each voice its
// listener mask, occlusion and equaliser numbers from a callback, and holds
// the reverb of the four effect buses and the equalisers of the nine buses.
#pragma once

#include <cstdint>

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class cUnit;
class uSoundSeGenerator;
class rSoundReverbTable;
struct ZeMatrix;

class sNoxSound : public cSystem {
  ZE_DTI_DECLARE(sNoxSound)
public:
  sNoxSound();
  ~sNoxSound() override;
  static sNoxSound* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6

  // The sound modes. Hold on (4) silences every category but System and
  // keeps the stored mode, which hold off (5) applies again.
  enum Mode : s32 {
    kModeDefault = 0,
    kModePause = 1,
    kModeEvent = 2,
    kModeCameraDemo = 3,
    kModeHoldOn = 4,
    kModeHoldOff = 5,
    kModeScreen = 6,
    kModeSlowFade = 7,
    kModeSceneChange = 8,
  };
  // How a stop, pause, resume or level operation builds its triple: 0 every
  // sound of the resource, 1 one request number of it, 2 everything of the
  // emitter (streams: of the emitter in the resource), 3 the exact triple.
  enum Match : u32 { kMatchResource = 0, kMatchNumber = 1, kMatchEmitter = 2, kMatchExact = 3 };
  // The tag a start hands the voice callback: how the sound was started.
  enum Tag : std::uintptr_t { kTagPlain = 0, kTagPositional = 1, kTagStream = 2 };
  static constexpr u32 kSlotNum = 32;
  static constexpr u32 kEqBusNum = 9;
  static constexpr u32 kReverbBusNum = 4;
  static constexpr u32 kEqWords = 17;
  static constexpr u32 kReverbWords = 14;
  static constexpr u32 kEqBands = 12;
  static constexpr s32 kTableRows = 39;
  static constexpr s32 kTableColumns = 3;

  // Sound effects (request queue).
  void playSe(cResource* resource, s32 number, const void* emitter);
  void playSeAt(cResource* resource, s32 number, const void* emitter, const f32 position[3]);
  void playSeOnJoint(cResource* resource, s32 number, const void* emitter, cUnit* unit, s32 joint);
  void playSeOnJointEx(cResource* resource, s32 number, const void* emitter, cUnit* unit);
  void playSeForOwners(u32 slotMask, s32 number, const f32 position[3]);
  void playSeFromTable(cResource* resource, s32 row, s32 column, const f32 position[3]);
  // The table's request number of (row, column); -1 outside rows 0-38 or
  // columns 0-2.
  static s32 getTableSe(s32 row, s32 column);
  void playSystemSe(s32 number, const void* emitter);
  void playSystemSeAt(s32 number, const void* emitter, const f32 position[3]);
  void stopSe(cResource* resource, s32 number, const void* emitter, u32 match);
  void pauseSe(cResource* resource, s32 number, const void* emitter, u32 match);
  void resumeSe(cResource* resource, s32 number, const void* emitter, u32 match);
  void setSeLevel(cResource* resource, s32 number, const void* emitter, s32 value, u32 match);
  void scaleSeLevel(cResource* resource, s32 number, const void* emitter, f32 factor, u32 match);
  void setSePitch(cResource* resource, s32 number, const void* emitter, s32 value, u32 match);
  void setSePan(cResource* resource, s32 number, const void* emitter, s32 value, u32 match);
  void setSeEqNo(cResource* resource, s32 number, const void* emitter, s32 value);
  void setSePosition(cResource* resource, s32 number, const void* emitter, const f32 position[3]);
  s32 isSeActive(const cResource* resource, s32 number, const void* emitter) const;
  void stopAllSe();
  void stopAllStreams();

  // Streams (stream queue); a null resource starts or stops nothing, while
  // pause and resume hand it on as the engine's wildcard.
  void playStream(cResource* resource, s32 number, const void* emitter);
  void playStreamAt(cResource* resource, s32 number, const void* emitter, const f32 position[3]);
  void playStreamOnJoint(cResource* resource, s32 number, const void* emitter, cUnit* unit, s32 joint);
  void stopStream(cResource* resource, s32 number, const void* emitter, u32 match);
  void pauseStream(cResource* resource, s32 number, const void* emitter, u32 match);
  void resumeStream(cResource* resource, s32 number, const void* emitter, u32 match);
  s32 getRequestState(const cResource* resource, s32 number) const;
  // A state that answers every stream state question in place of the
  // engine's, for tests of units that wait on their streams; -1 asks the
  // engine.
  s32 mStreamState = -1;
  void setStreamEqNo(cResource* resource, s32 number, const void* emitter, s32 value);
  void setStreamPosition(cResource* resource, s32 number, const void* emitter, const f32 position[3]);
  // Volume := the entry's "mVol" x percentage / 100, truncated; 127 when the
  // resource or the entry is missing.
  void setStreamVolume(cResource* resource, s32 number, const void* emitter, f32 percentage);

  // Standing sets and slots.
  void setSystemSe(cResource* resource) { mpSystemSe.set(resource); }
  void setAreaSound(cResource* resource) { mpAreaSound.set(resource); }
  cResource* getSystemSe() const { return mpSystemSe.get(); }
  cResource* getAreaSound() const { return mpAreaSound.get(); }
  void setSoundSlot(cResource* resource, u32 n) {
    if (n < kSlotNum) mpSoundSlot[n].set(resource);
  }
  cResource* getSoundSlot(u32 n) const { return n < kSlotNum ? mpSoundSlot[n].get() : nullptr; }
  void playAreaSound(s32 number, const void* emitter);
  void stopAreaSound(s32 number);
  void resumeAreaSound(s32 number);
  void stopLastAreaSound();
  s32 getAreaSoundState(s32 number) const;
  s32 mAreaReqNo = 0;
  const void* mAreaEmitter = nullptr;

  // Modes, listeners, mixing.
  void setMode(s32 mode);
  void setModeDefault() { setMode(kModeDefault); }
  void setModePause() { setMode(kModePause); }
  void setModeEvent() { setMode(kModeEvent); }
  void setModeCameraDemo() { setMode(kModeCameraDemo); }
  void setModeHold(bool on) { setMode(on ? kModeHoldOn : kModeHoldOff); }
  void setModeScreen() { setMode(kModeScreen); }
  void setModeSlowFade() { setMode(kModeSlowFade); }
  void setModeSceneChange() { setMode(kModeSceneChange); }
  s32 getMode() const { return mSoundMode; }
  bool isModeHold() const { return mModeHold; }
  void stopAllSounds();
  // Every loaded request resource's category 1 sound effects and category 2
  // streams: the playing ones paused, or the paused ones resumed.
  void pauseCategorySounds();
  void resumeCategorySounds();
  // Pauses every loaded sound-effect set but the system set's file.
  void pauseAllSeExceptSystem();
  void setActiveListener(u32 n);
  u32 getActiveListener() const;
  void resetActiveListener();
  bool setListenerMatrix(const f32 matrix[16], u32 n);
  // The listeners on the cameras of the active viewports; the active
  // listener mask gets one bit per placed listener.
  void updateListeners();
  u32 getListenerMask() const { return mListenerMask; }
  void updateMixLevels();
  s32 getOutLevel(u32 category) const { return category < 5 ? mOutLevel[category] : 0; }
  void setOutLevel(u32 category, s32 level) {
    if (category < 5) mOutLevel[category] = level;
  }
  // The live user's volume fraction of a category (the BGM option for BGM,
  // the SE option for the others).
  static f32 getVolumeFraction(u32 category);
  f32 getLevelNow(u32 category) const { return category < 5 ? mLevelNow[category] : 0.0f; }
  f32 getLevelTarget(u32 category) const { return category < 5 ? mLevelTarget[category] : 0.0f; }
  f32 getLevelRate() const { return mLevelRate; }

  // Reverb and equalisers.
  void installCurveSet(cResource* set);
  void installDirectionalSet(cResource* set);
  void setCurveSet(cResource* set);
  cResource* getCurveSet() const;
  void setReverbResource(cResource* resource) { mpReverbSet.set(resource); }
  void setEqResource(cResource* resource) { mpEqSet.set(resource); }
  void applyReverbNo(s32 n);
  s32 getReverbNo() const { return mReverbNo; }
  void applyReverbTable(const rSoundReverbTable* table);
  void setEq(s32 n, bool fade, f32 frames);
  void setEqGroupA(f32 frames);
  void setEqGroupB(f32 frames);
  void startEqEffect(f32 fadeIn, f32 hold, f32 fadeBack);
  void restoreEq(f32 frames);
  void resetEq();
  void updateEq();

  // The stage's sound generator (not owned; the stage sets and clears it).
  uSoundSeGenerator* mpSeGenerator = nullptr;
  s32 triggerSeGenerator(s32 a, s32 b);
  // The keyed entries (bit 0x100) of the generator's layout with this key
  // lose their enable bit (bit 31) in the layout itself.
  void rearmSeGenerator(s16 key);
  // Kind 3 answers -1, kind 1 answers 2; else the generator's factor toward
  // its reference points, 3 when it reports an obstacle and kind is not 2.
  s32 getOcclusionFactor(f32* out, s32 kind, const f32 position[3]) const;
  bool isCloserToSecondView(const f32 point[3]) const;
  void getViewCameraPos(u32 n, f32 out[3]) const;

  struct EqFade {
    u8 mbActive = 0;
    f32 mElapsed = 0.0f;
    f32 mDuration = 0.0f;
    s32 mPrevious = -1;
    s32 mTarget = -1;
    u32 mRecord[kEqWords] = {};
    f32 mStep[kEqBands] = {};
  };
  const EqFade& getEqFade(u32 bus) const { return mEqFade[bus < kEqBusNum ? bus : 0]; }
  f32 mEqReturnTimer = 0.0f;
  f32 mEqReturnFrames = 0.0f;

  // The voice callbacks the engine runs (public for the engine's pointers).
  static void onVoiceUpdate(std::uintptr_t tag);

  // Every sound-effect play and stop is counted and the last one kept (the
  // units' tests read them).
  struct SeRequest {
    s32 mRequest = -1;
    u32 mOwnerMask = 0;
    const void* mpOwner = nullptr;
    f32 mPos[3] = {};
    s32 mJoint = -1;
    const cResource* mpResource = nullptr;
  };
  struct SeStop {
    s32 mRequest = -1;
    const void* mpOwner = nullptr;
    u32 mMode = 0;
    const cResource* mpResource = nullptr;
  };
  u32 mSeStopNum = 0;
  SeStop mLastSeStop;
  u32 mSeRequestNum = 0;
  SeRequest mLastSe;
  // The last requests, newest first (n = 0 is mLastSe): a frame can sound
  // several, and a test listening for one must not miss it behind another.
  static constexpr u32 kSeJournalNum = 16;
  const SeRequest* getSeRequest(u32 n) const {
    if (n >= mSeRequestNum || n >= kSeJournalNum) return nullptr;
    return &mSeJournal[(mSeRequestNum - 1 - n) % kSeJournalNum];
  }
  // The interface's system sounds are counted as well (the screens' tests
  // read the count and the last one).
  u32 mSystemSeNum = 0;
  s32 mLastSystemSe = -1;
  const void* mpLastSystemSeTarget = nullptr;
  f32 mLastSystemSePos[3] = {};
  void playSystemSeAt(s32 number, const f32 pos[3]) { playSystemSeAt(number, nullptr, pos); }
  static constexpr s32 kMaterialNum = kTableRows;
  static s32 getMaterialSe(s32 number, s32 variant) { return getTableSe(number, variant); }
  // The mix a flash hit starts on a local player (three mix values); journaled.
  void startFlashMix(f32 a, f32 b, f32 c) {
    mFlashMix[0] = a;
    mFlashMix[1] = b;
    mFlashMix[2] = c;
    ++mFlashMixCount;
  }
  f32 mFlashMix[3] = {};
  u32 mFlashMixCount = 0;
  // Streams are counted too, and the last few kept (the units' tests read them).
  enum StreamOp : u8 { kStreamPlay, kStreamPlayAt, kStreamPlayOnJoint, kStreamFade, kStreamStop };
  struct StreamCall {
    StreamOp mOp = kStreamPlay;
    const cResource* mpResource = nullptr;
    s32 mCue = -1;
    const void* mpOwner = nullptr;
    f32 mPos[3] = {};
    const void* mpUnit = nullptr;
    s32 mJoint = -1;
  };
  static constexpr u32 kStreamJournalNum = 16;
  const StreamCall* getStreamCall(u32 n) const {
    if (n >= mStreamCallNum || n >= kStreamJournalNum) return nullptr;
    return &mStreamJournal[(mStreamCallNum - 1 - n) % kStreamJournalNum];
  }
  u32 mStreamCallNum = 0;
  u32 mLastStopKind = 0;
  // A stream's fade before its stop: journaled only (the request's data
  // holds how it ends).
  void fadeStream(cResource* resource, s32 number, const void* emitter) {
    noteStream({kStreamFade, resource, number, emitter, {}, nullptr, -1});
  }

  // The stage's area table ("rvt"), held by one reference; null clears it.
  void setAreaTable(cResource* resource) { mAreaTable.set(resource); }
  cResource* getAreaTable() const { return mAreaTable.get(); }

private:
  void noteSe(const cResource* resource, s32 request, u32 ownerMask, const void* owner, const f32* pos,
              s32 joint = -1) {
    Lock guard = lock();
    mLastSe = SeRequest{request, ownerMask, owner, {pos ? pos[0] : 0.0f, pos ? pos[1] : 0.0f, pos ? pos[2] : 0.0f},
                        joint, resource};
    mSeJournal[mSeRequestNum % kSeJournalNum] = mLastSe;
    ++mSeRequestNum;
  }
  void noteStream(const StreamCall& call) {
    Lock guard = lock();
    mStreamJournal[mStreamCallNum % kStreamJournalNum] = call;
    ++mStreamCallNum;
  }
  void stopStreamCommand(cResource* resource, s32 number, const void* emitter, u32 match);
  void applyMode();
  static s32 onModeVoice(std::uintptr_t tag);
  static s32 onResumeVoice(std::uintptr_t stream);
  static s32 onStopVoice(std::uintptr_t stream);
  void evaluateVoice(std::uintptr_t tag);

  StreamCall mStreamJournal[kStreamJournalNum];
  SeRequest mSeJournal[kSeJournalNum];
  EqFade mEqFade[kEqBusNum];
  s32 mOutLevel[5] = {};
  f32 mLevelTarget[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  f32 mLevelNow[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  f32 mLevelRate = 0.0625f;
  cResourceRef mpReverbSet;
  s32 mReverbNo = -1;
  cResourceRef mpEqSet;
  cResourceRef mpSoundSlot[kSlotNum];
  cResourceRef mpSystemSe;
  cResourceRef mpAreaSound;
  cResourceRef mAreaTable;
  s32 mSoundMode = 0;
  bool mModeHold = false;
  u32 mListenerMask = 1;
  static sNoxSound* spInstance;
};
