// The game sound system: the game's sound requests over the sound output. This form holds the
// system's place in the game's start-up and frame, the system sounds of the interface and the
// area streams (the title music) played through the engine from the boot's standing sets;
// the rest of its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class sNoxSound : public cSystem {
  ZE_DTI_DECLARE(sNoxSound)
public:
  sNoxSound();
  ~sNoxSound() override;
  static sNoxSound* get() { return spInstance; }
  // The mixing modes. The loading screen's two (4 shown, 5 gone) and the
  // game-over mix (7) have fixed numbers; the named ones take distinct others.
  enum Mode : u32 {
    kModeDefault = 0,
    kModePause = 1,
    kModeEvent = 2,
    kModeLoadingOn = 4,
    kModeLoadingOff = 5,
    kModeScreen = 6,
    kModeGameOver = 7,
    kModeSceneChange = 8,
  };
  void setMode(u32 mode) { mMode = mode; }
  u32 getMode() const { return mMode; }
  // The standing sets the boot hands over: the system sound table ("sound\se\core\se_core00")
  // and the area stream table ("sound\bgm\st_bgm"); null drops them.
  void setSystemSe(cResource* resource) { mpSystemSe.set(resource); }
  void setAreaSound(cResource* resource) { mpAreaSound.set(resource); }
  cResource* getSystemSe() const { return mpSystemSe.get(); }
  cResource* getAreaSound() const { return mpAreaSound.get(); }
  // Area-stream requests (number, owner): the request and owner are always
  // remembered; the stream starts when an area set is held. The state is the
  // engine's stream state (0 none, 1 playing, 2 paused, 3 waiting for its
  // first block, 4 stopping); 0 when no set is held.
  void playAreaSound(s32 request, const void* owner);
  void stopAreaSound(s32 request);
  s32 getAreaSoundState(s32 request) const;
  s32 mAreaReqNo = -1;
  const void* mpAreaEmitter = nullptr;

  // Sound-effect requests of the game's units. No bank plays them yet: each
  // request is counted and the last one is kept.
  void playSe(s32 request, const void* owner) { noteSe(request, 0, owner, nullptr); }
  void playSeAt(s32 request, const f32 pos[3]) { noteSe(request, 0, nullptr, pos); }
  void playSeAt(s32 request, const f32 pos[3], const void* owner) { noteSe(request, 0, owner, pos); }
  void playSeOnJoint(s32 request, const void* owner, s32 joint) { noteSe(request, 0, owner, nullptr, joint); }
  void playSeOnJointEx(s32 request, const void* owner, s32 joint, u32 flags) {
    noteSe(request, 0, owner, nullptr, joint, flags);
  }
  // Plays the request at the position for each owner slot whose bit is set.
  void playSeForOwners(u32 ownerMask, s32 request, const f32 pos[3]) { noteSe(request, ownerMask, nullptr, pos); }
  // Stops an owner's playing request; the mode says how the bank matches it
  // (3: request and owner). Journaled: the count and the last stop.
  struct SeStop {
    s32 mRequest = -1;
    const void* mpOwner = nullptr;
    u32 mMode = 0;
  };
  void stopSe(s32 request, const void* owner, u32 mode) {
    Lock guard = lock();
    mLastSeStop = SeStop{request, owner, mode};
    ++mSeStopNum;
  }
  u32 mSeStopNum = 0;
  SeStop mLastSeStop;
  struct SeRequest {
    s32 mRequest = -1;
    u32 mOwnerMask = 0;
    const void* mpOwner = nullptr;
    f32 mPos[3] = {};
    s32 mJoint = -1;
    u32 mFlags = 0;
  };
  // The interface's system sounds (number, the screen that asks): started
  // from the system set when one is held; each is counted and the last kept.
  void playSystemSe(s32 request, const void* target);
  u32 mSystemSeNum = 0;
  s32 mLastSystemSe = -1;
  const void* mpLastSystemSeTarget = nullptr;
  // A system sound at a world position (counted with the others; the
  // position is kept).
  void playSystemSeAt(s32 request, const f32 pos[3]);
  f32 mLastSystemSePos[3] = {};
  // Material sounds of things that hit a surface or a unit: the holder's
  // request table[number][variant] at the position; a number outside the
  // 39 rows or a variant outside 0-2 (-1 among them) plays nothing.
  static constexpr s32 kMaterialNum = 39;
  static s32 getMaterialSe(s32 number, s32 variant);
  void playMaterialSe(const void* holder, s32 number, s32 variant, const f32 pos[3]);
  u32 mSeRequestNum = 0;
  SeRequest mLastSe;
  // The mix a flash hit starts on a local player (three mix values); journaled.
  void startFlashMix(f32 a, f32 b, f32 c) {
    mFlashMix[0] = a;
    mFlashMix[1] = b;
    mFlashMix[2] = c;
    ++mFlashMixCount;
  }
  f32 mFlashMix[3] = {};
  u32 mFlashMixCount = 0;

  // Voice streams of a request resource (cue, owner): played plainly, at a
  // world position or on a unit's joint, faded and stopped. No bank plays
  // them yet: each call is journaled (the last kStreamJournalNum kept) and
  // every request reads the state mStreamState holds (0 none, 1 playing).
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
  void playStream(const cResource* resource, s32 cue, const void* owner) {
    noteStream({kStreamPlay, resource, cue, owner, {}, nullptr, -1});
  }
  void playStreamAt(const cResource* resource, s32 cue, const void* owner, const f32 pos[3]) {
    noteStream({kStreamPlayAt, resource, cue, owner, {pos[0], pos[1], pos[2]}, nullptr, -1});
  }
  void playStreamOnJoint(const cResource* resource, s32 cue, const void* owner, const void* unit, s32 joint) {
    noteStream({kStreamPlayOnJoint, resource, cue, owner, {}, unit, joint});
  }
  void fadeStream(const cResource* resource, s32 cue, const void* owner) {
    noteStream({kStreamFade, resource, cue, owner, {}, nullptr, -1});
  }
  void stopStream(const cResource* resource, s32 cue, const void* owner) {
    noteStream({kStreamStop, resource, cue, owner, {}, nullptr, -1});
  }
  // The stop by kind (2: the owner's request of that cue); the kind is journaled too.
  void stopStream(const cResource* resource, s32 cue, const void* owner, u32 kind) {
    mLastStopKind = kind;
    stopStream(resource, cue, owner);
  }
  u32 mLastStopKind = 0;
  s32 getRequestState(const cResource*, s32, const void*) const { return mStreamState; }
  // The n-th latest stream call (0 the last), null past the journal.
  const StreamCall* getStreamCall(u32 n) const {
    if (n >= mStreamCallNum || n >= kStreamJournalNum) return nullptr;
    return &mStreamJournal[(mStreamCallNum - 1 - n) % kStreamJournalNum];
  }
  u32 mStreamCallNum = 0;
  s32 mStreamState = 0;

  // The stage's area table ("rvt"), held by one reference; null clears it.
  void setAreaTable(cResource* resource) { mAreaTable.set(resource); }
  cResource* getAreaTable() const { return mAreaTable.get(); }

private:
  cResourceRef mAreaTable;
  cResourceRef mpSystemSe;
  cResourceRef mpAreaSound;
  // Units ask from job threads too: the record is written under the lock.
  void noteSe(s32 request, u32 ownerMask, const void* owner, const f32* pos, s32 joint = -1, u32 flags = 0) {
    Lock guard = lock();
    mLastSe = SeRequest{request, ownerMask, owner, {pos ? pos[0] : 0.0f, pos ? pos[1] : 0.0f, pos ? pos[2] : 0.0f},
                        joint, flags};
    ++mSeRequestNum;
  }
  void noteStream(const StreamCall& call) {
    Lock guard = lock();
    mStreamJournal[mStreamCallNum % kStreamJournalNum] = call;
    ++mStreamCallNum;
  }
  StreamCall mStreamJournal[kStreamJournalNum];
  static sNoxSound* spInstance;
  u32 mMode = 0;
};
