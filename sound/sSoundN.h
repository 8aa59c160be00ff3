// The engine's sound system: the output device, the SE and stream voices, the
// two command queues through which game code asks for sounds, the settings
// and the per-frame step. Voices live in sSoundNVoice.cpp, the queues and the
// request API in sSoundNRequest.cpp, stream playback in sSoundNStreamPlay.cpp,
// the SE voices' part of the mix in sSoundNSeMix.cpp and voices played
// through a speaker set in sSoundNSpeakerSet.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "platform/audio/AudioDevice.h"
#include "platform/os/CriticalSection.h"

class ZePropertyList;
class cResource;
class cUnit;
class uCoord;
class rSoundRequest;
class rSoundStreamRequest;
struct SoundSpeakerTables;

class sSoundN : public cSystem {
  ZE_DTI_DECLARE(sSoundN)
public:
  using OwnerKey = std::uintptr_t;
  using Callback = void (*)(std::uintptr_t data);

  static constexpr u32 kSeVoiceMax = 128;
  static constexpr u32 kStreamVoiceMax = 8;
  static constexpr u32 kSeQueueMax = 1024;
  static constexpr u32 kStreamQueueMax = 128;
  static constexpr u32 kListenerNum = 4;
  static constexpr u32 kChannelMax = 6;
  static constexpr u32 kMixParamNum = kSeVoiceMax + kStreamVoiceMax + 1;  // the movie voice's is the last
  static constexpr u32 kMovieMixParam = kMixParamNum - 1;
  static constexpr u32 kMovieRingBytes = 1152000;
  static constexpr u32 kBlockFrames = 240;       // one mixer block: 5 ms at 48 kHz
  static constexpr u32 kQueueAheadBytes = 4800;  // per channel: 50 ms of 16-bit samples
  // Without a device, the time between tries to open one: each failed try of
  // a real backend costs a device probe (and, through ALSA, some 10 ms).
  static constexpr u32 kDeviceRetryMs = 5000;
  static constexpr u32 kRestartWritePos = 4800;  // after a restored buffer
  static constexpr u32 kFastFadeMax = 1000;
  static constexpr u32 kReverbQualityMax = 3;
  static constexpr u32 kMainReverbNum = 3;
  static constexpr s32 kAny = -1;
  static constexpr OwnerKey kAnyOwner = ~OwnerKey(0);
  static constexpr f32 kSonicSpeed = 340029.0f;

  enum Category : u32 {
    kCategorySe,
    kCategoryBgm,
    kCategoryEnv,
    kCategoryVoice,
    kCategorySystem,
    kCategoryNum
  };
  enum PlayState : u32 { kPlayIdle, kPlayPlaying, kPlayPaused, kPlayWaitFirstBlock, kPlayStopping };
  enum Pending : u32 {
    kPendingNone,
    kPendingStart,
    kPendingStop,
    kPendingPause,
    kPendingResume,
    kPendingStartPaused
  };
  enum CommandKind : u32 { kCommandStart = 1, kCommandStop, kCommandPause, kCommandResume, kCommandParam };
  enum FastFade : u32 { kFadeNone, kFadeRunning, kFadeFinished };
  enum PauseFlag : u32 { kPauseByCommand = 1, kPauseInDelay = 2 };
  // Parameter sub-kinds of kind-5 commands.
  enum ParamKind : s32 {
    kParamPosition = 0,
    kParamVolume,
    kParamAddVolume,
    kParamScaleVolume,
    kParamEffectSend,
    kParamAddEffectSend,
    kParamScaleEffectSend,
    kParamLfeSend,
    kParamAddLfeSend,
    kParamScaleLfeSend,
    kParamPan,
    kParamAddPan,
    kParamPitch,
    kParamAddPitch,
    kParamNone,
    kParamVolumeCurve,
    kParamListener,
    kParamListenerMask,
    kParamEqNo,
    kParamEqEffectNo,
    kParamEffectNo,
    kParamDopplerScaler,
    kParamStopFollowing,
    kParamCallbackFlag,
  };

  // Held by pointer: their classes belong to the mixer's units.
  class DSPUnit;
  class PitchUnit;
  class LowPassUnit;
  class ADPCMSourceUnit;
  class StreamSourceUnit;
  class MultiBandEQUnit;
  class ReverbUnit;
  class EffectChainUnit;
  class PassUnit;
  class MixUnit;
  class DelayUnit;
  class MultiTapUnit;
  class CombBankUnit;
  class AllPassUnit;
  class VoiceChainUnit;
  class MixThread;
  class StreamThread;
  class Voice;
  class SeVoice;
  class StreamVoice;
  class MovieVoice;
  struct StreamPlayback;
  struct SeChain;
  struct SpeakerSetTables;

  // A command's parameter block: a position, a unit joint or up to four values.
  struct Param {
    u32 mWords[4] = {};
    cUnitHandle mUnit;
    s32 mJoint = -1;
  };
  // One queued command; the counted reference keeps the request resource
  // alive until the drain.
  struct Command {
    cResource* mpRequest = nullptr;
    s32 mRequestNo = kAny;
    OwnerKey mOwner = kAnyOwner;
    u32 mKind = 0;
    s32 mMode = -1;
    Param mParam;
    Callback mpCallback = nullptr;
    std::uintptr_t mCallbackData = 0;
    u8 mChain = 0;
    cResource* mpReference = nullptr;
  };
  // What a voice hands to the mixer.
  struct MixParam {
    s32 mState = 0;  // 1: mixed this block
    f32 mGains[kChannelMax * kChannelMax] = {};
    f32 mSends[kChannelMax] = {};
    s32 mPitch = 0;  // cents
  };
  struct BufferDesc {
    f32* mpData = nullptr;
    u32 mSize = 0;  // bytes
  };
  // An environment record (DSP setting kind 0) of a reverb slot.
  struct ReverbParam {
    s32 mKind = 0;  // -1: unused
    u32 mSlot = 0;
    f32 mReflectionsDelay = 0.0f;
    f32 mReverbDelay = 0.0f;
    f32 mDecayTime = 0.0f;
    f32 mSize = 0.0f;
    f32 mDiffusion = 0.0f;
    f32 mBalance = 0.0f;
    f32 mDamping = 0.0f;
    u32 mSpreadStep = 0;
    f32 mWord10 = 0.0f;
    f32 mWord11 = 0.0f;
    f32 mWetLevel = 0.0f;
    u32 mWord13 = 0;
  };
  struct Listener {
    f32 mMatrix[16];
    f32 mInverse[16];
    u32 mSpare[4];
  };
  // Options of construction; the defaults are the program's.
  struct Setup {
    bool mbGlobalFocus = true;
    audio::DeviceFactory* mpFactory = nullptr;  // null: the SDL output
    bool mbThreads = true;                      // false: the test drives the steps
  };

  sSoundN();
  explicit sSoundN(const Setup& setup);
  ~sSoundN() override;
  static sSoundN* get() { return spInstance.load(std::memory_order_acquire); }
  // The instance lives in the "System" heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6

  void reconfigure(u32 seVoices, u32 streamVoices, u32 reverbQuality, bool categoryEq, bool masterEq,
                   bool voiceLpf);
  void setMasterVolume(Category category, u32 volume);
  u32 getMasterVolume(Category category) const { return category < kCategoryNum ? mMasterVol[category] : 0; }
  void setActiveListeningIndex(u32 n);
  void setDopplerMasterScaler(f32 scaler);
  void setFastFadeTime(u32 ms);
  void setSeVoiceNum(u32 n);
  void setStreamVoiceNum(u32 n);
  void setReverbQuality(u32 quality);
  void setCategoryEQ(bool on);
  void setVoiceLPF(bool on);
  // Stores listener n's matrix and its inverse; false when n >= 4 or the
  // matrix's second and third rows are not of unit length.
  bool setListener(const f32 matrix[16], u32 n);
  const f32* getListenerMatrix(u32 n) const { return mListeners[n].mMatrix; }
  const f32* getListenerInverse(u32 n) const { return mListeners[n].mInverse; }
  void setSpeakerAngles(f32 leftFront, f32 rightFront, f32 leftRear, f32 rightRear);
  // Panning helpers (sSoundNListener.cpp). Gains are in channel order FL, FR,
  // FC, LFE, BL, BR; angles are indices 0..4095 with 1,024 straight ahead.
  static s32 angleOf(const f32 inverse[16], const f32 position[3]);
  void speakerGains(s32 angle, f32 out[kChannelMax]) const;
  void interiorSpread(f32 gains[kChannelMax], f32 u, s32 angle) const;
  static void gainBump(f32 gains[kChannelMax], f32 w, s32 centerVolume);
  f32 directionalFactor(s32 curveId, s32 angle) const;
  f32 curveFactor(s32 curveId, u32 kind, f32 distance) const;
  void updateVoice3D(Voice& voice);
  void updateVoiceGains(Voice& voice, f32 factor);
  // The listeners a voice hears through: its mask, or the active listener.
  u32 listenersOf(const Voice& voice) const;
  s32 getSpeakerAngleIndex(u32 n) const { return mSpeakerAngleIndex[n]; }
  const f32* getSpeakerDirection(u32 n) const { return mSpeakerDirections[n]; }
  void setCurveSet(cResource* set);
  void setDirectionalSet(cResource* set);
  void applyDspSetting(const u32* record);
  // The thread steps: one mixer block, one refill of the stream rings.
  void mixTick();
  void fillStreams();
  void stopStreamVoiceNow(StreamVoice& voice);

  // The movie audio channel (sSoundNMovie.cpp); each call but the open acts
  // only for the movie that owns the channel.
  void openMovieAudio(OwnerKey movie, u32 bitsPerSample);
  void setMovieAudioChannels(OwnerKey movie, u32 channels);
  void setMovieAudioValue(OwnerKey movie, s32 volume);
  void startMovieAudio(OwnerKey movie);
  void stopMovieAudio(OwnerKey movie);
  bool hasMovieAudioRoom(OwnerKey movie);
  void writeMovieAudio(OwnerKey movie, const void* data, u32 bytes);
  void writeMovieAudioSilence(OwnerKey movie);
  bool isMovieAudioFed() const;
  // The mixer's read of one block of the movie voice into six buffers.
  void readMovieAudio(f32* const buffers[kChannelMax]);
  // Reverb (sSoundNReverb.cpp): a slot's environment record configures the
  // main units (slot 0) or the slot's zone unit.
  void setReverbParam(const ReverbParam& param);
  ReverbUnit* getMainReverb(u32 n) const;
  ReverbUnit* getZoneReverb(u32 slot) const;
  // The equalisers (sSoundNMix.cpp): the master over the main mix, one per
  // category on the main path, and one per (send bus x, category y) on the
  // send path; the settings of row x = 0 apply to every bus.
  static constexpr u32 kEqCategoryNum = 4;
  static constexpr u32 kSendBusNum = 4;
  MultiBandEQUnit* getMasterEq() const { return mpMasterEq.get(); }
  MultiBandEQUnit* getCategoryEq(u32 y) const { return y < kEqCategoryNum ? mpCategoryEqs[y].get() : nullptr; }
  MultiBandEQUnit* getSendEq(u32 x, u32 y) const {
    return x < kSendBusNum && y < kEqCategoryNum ? mpSendEqs[x * kEqCategoryNum + y].get() : nullptr;
  }
  // Not bypassed, enabled, and with a band on.
  static bool isEqActive(const MultiBandEQUnit* eq);
  // Binds the speaker set a voice's request names (its entry of the table's
  // compiled speaker sets) to the voice; a voice whose entry is not one of
  // the table's plays as a voice without a set.
  void bindSpeakerSet(Voice& voice, const SoundSpeakerTables& tables);
  bool isDeviceEnable() const { return mpDevice != nullptr; }

  // Posts into the SE queue (any thread).
  void postPlay(cResource* request, s32 requestNo, OwnerKey owner, Callback callback = nullptr,
                std::uintptr_t data = 0);
  void postPlayAt(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                  Callback callback = nullptr, std::uintptr_t data = 0);
  void postRequest(cResource* request, s32 requestNo, OwnerKey owner, cUnit* unit, s32 joint,
                   Callback callback = nullptr, std::uintptr_t data = 0);
  void postSeSetPosition(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                         bool chain);
  void postSeParam(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, u32 value, bool chain);
  void postSeParamF(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, f32 value, bool chain);
  void postSeSetVolume(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamVolume, u32(v), chain);
  }
  void postSeScaleVolume(cResource* r, s32 n, OwnerKey o, f32 f, bool chain) {
    postSeParamF(r, n, o, kParamScaleVolume, f, chain);
  }
  void postSeSetEffectSend(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamEffectSend, u32(v), chain);
  }
  void postSeScaleEffectSend(cResource* r, s32 n, OwnerKey o, f32 f, bool chain) {
    postSeParamF(r, n, o, kParamScaleEffectSend, f, chain);
  }
  void postSeSetLfeSend(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamLfeSend, u32(v), chain);
  }
  void postSeScaleLfeSend(cResource* r, s32 n, OwnerKey o, f32 f, bool chain) {
    postSeParamF(r, n, o, kParamScaleLfeSend, f, chain);
  }
  void postSeSetPan(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamPan, u32(v), chain);
  }
  void postSeSetPitch(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamPitch, u32(v), chain);
  }
  void postSeListenerMask(cResource* r, s32 n, OwnerKey o, u32 v, bool chain) {
    postSeParam(r, n, o, kParamListenerMask, v, chain);
  }
  void postSeSetEqNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamEqNo, u32(v), chain);
  }
  void postSeSetEqEffectNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamEqEffectNo, u32(v), chain);
  }
  void postSeSetEffectNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postSeParam(r, n, o, kParamEffectNo, u32(v), chain);
  }
  void postSeSetCallbackFlag(cResource* request, s32 requestNo, OwnerKey owner, u32 flag, u32 value,
                             bool chain);
  void postStopSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  void postReleaseSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  void postPauseSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  void postResumeSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  // Posts into the stream queue.
  void postStart(cResource* request, s32 requestNo, OwnerKey owner, Callback callback = nullptr,
                 std::uintptr_t data = 0);
  void postStartAt(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                   Callback callback = nullptr, std::uintptr_t data = 0);
  void postStartOnJoint(cResource* request, s32 requestNo, OwnerKey owner, cUnit* unit, s32 joint,
                        Callback callback = nullptr, std::uintptr_t data = 0);
  void postSetPosition(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4], bool chain);
  void postStreamParam(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, u32 value, bool chain);
  void postStreamSetVolume(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postStreamParam(r, n, o, kParamVolume, u32(v), chain);
  }
  void postStreamSetEqNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postStreamParam(r, n, o, kParamEqNo, u32(v), chain);
  }
  void postStreamSetEqEffectNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postStreamParam(r, n, o, kParamEqEffectNo, u32(v), chain);
  }
  void postStreamSetEffectNo(cResource* r, s32 n, OwnerKey o, s32 v, bool chain) {
    postStreamParam(r, n, o, kParamEffectNo, u32(v), chain);
  }
  void postStop(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  void postStreamPause(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  void postStreamResume(cResource* request, s32 requestNo, OwnerKey owner, bool chain);

  // A record of a random request table: a key, sixteen (request number,
  // weight in percent) pairs, whether a number may come twice in a row, and
  // the number drawn last.
  struct RandomRecord {
    s32 mKey = -1;
    struct Pair {
      s32 mRequestNo = -1;
      u32 mWeight = 0;
    } mPairs[16];
    u8 mbRepeat = 1;
    s32 mLast = -1;
  };
  static constexpr u32 kRandomDrawMax = 64;
  // Draws a request number from the record with `key`; -1 when there is none,
  // or when 64 draws gave no number (weights that never reach the draw, or a
  // single number that may not repeat).
  static s32 pickRandom(s32 key, RandomRecord* records, u32 count);

  // Starts entry `entry` (an index) of an SE request table for a start
  // command, posted under the number of entry `drawnFrom` when it is not -1
  // (the random entry it was drawn from). 0 started, or a refusal code:
  // -1 no package, -2 no such split, -3 split without a source, -4 program
  // not in the package, -5 source without data, -6 flanging, -7 booking,
  // -8 voice limit held by a stronger voice, -10 no voice free or stealable.
  s32 startSe(Command& command, cResource* table, u32 entry, s32 drawnFrom);
  // The weakest group-matching SE voice: lowest priority, then the larger
  // mean listener distance, then the older; null when none matches.
  SeVoice* findWeakestSeVoice(const cResource* request, s32 global, s32 id1, s32 id2, s32 id3, OwnerKey owner,
                              bool includeReleasing);
  // Starts entry `entry` (an index) of a stream request table for a start
  // command (the entry's mCommand 1, 5 or 10). 0 started, or a refusal code:
  // -1 no entry, -2 no stream, -3 booking, -4 voice limit held by a stronger
  // voice, -5 no voice free or stealable.
  s32 startStream(Command& command, cResource* table, u32 entry, s32 drawnFrom);
  // The weakest group-matching live stream voice (lowest priority, then the
  // older); null when none matches.
  StreamVoice* findWeakestStreamVoice(const cResource* request, s32 global, s32 id1, s32 id2, s32 id3,
                                      OwnerKey owner);
  // The volume fades of stream entry `entry` (an index; its mCommand 6 to 9)
  // on every group-matching stream voice.
  void fadeStreamsOfEntry(cResource* table, u32 entry, OwnerKey owner);
  // One frame of a stream voice's volume ramp.
  void updateStreamRamp(StreamVoice& voice);

  // Direct operations.
  s32 isRequestActive(const cResource* request, s32 requestNo, OwnerKey owner) const;
  s32 getRequestState(const cResource* request, s32 requestNo, OwnerKey owner) const;
  void stopSeVoicesOfRequest(const cResource* request);
  void stopSeVoicesOfPackage(const cResource* package);
  void stopStreamNow(cResource* request, s32 requestNo, OwnerKey owner, bool chain);
  using VoiceFunc = s32 (*)(std::uintptr_t data);
  s32 forEachSeVoice(const cResource* request, s32 requestNo, OwnerKey owner, VoiceFunc fn,
                     std::uintptr_t data);
  s32 forEachStreamVoice(const cResource* request, s32 requestNo, OwnerKey owner, VoiceFunc fn,
                         std::uintptr_t data);

  // The callback context: valid only while a voice's callback runs.
  cResource* getCallbackData() const;
  s32 getCallbackRequestNo() const;
  OwnerKey getCallbackOwner() const;
  u8 getCallbackChannelCount() const;
  void getCallbackPosition(f32 out[3]) const;
  // Speaker-set voices: emitter n's position (in world space for sets placed
  // in the world or on the voice; else as the listener hears it), and point n
  // of the set (moved with the voice for sets on the voice). Zero without a
  // set or past its channels or points.
  void getCallbackChannelPosition(f32 out[3], u32 n) const;
  void getCallbackSpeakerPosition(f32 out[3], u32 n) const;
  u32 getCallbackFlag(u32 n) const;
  void setCallbackFlag(u32 n, u32 value);
  void setCallbackListenerMask(u32 mask);
  void setCallbackListenerVolume(f32 x, s32 listener);
  void setCallbackChannelVolume(f32 x, u32 channel, s32 listener);
  Voice* getCallbackVoice() const { return mpCallbackVoice; }

  // Voices and mix records, for the mixer and for tests.
  SeVoice& getSeVoice(u32 n) { return *mpSeVoices[n]; }
  StreamVoice& getStreamVoice(u32 n) { return *mpStreamVoices[n]; }
  MovieVoice& getMovieVoice() { return *mpMovieVoice; }
  MixParam& getMixParam(u32 n) { return mMixParams[n]; }
  u32 getSeQueueCount() const { return mSeQueueCount; }
  u32 getStreamQueueCount() const { return mStreamQueueCount; }
  const Command& getSeCommand(u32 n) const { return mSeQueue[n]; }
  const Command& getStreamCommand(u32 n) const { return mStreamQueue[n]; }
  const ReverbParam& getEnvironment(u32 slot) const { return mEnvironment[slot]; }
  cResource* getCurveSet() const { return mpCurveSet; }
  cResource* getDirectionalSet() const { return mpDirectionalSet; }
  u32 getChannels() const { return mChannels; }
  u32 getBufferSize() const { return mBufferSize; }
  u32 getWritePos() const { return mWritePos; }
  f32 getFrameTime() const { return mFrameTime; }
  f32 getFastFadeTimeMs() const { return f32(mFastFadeTime); }
  u32 getSerial() const { return mSerial; }
  u32 getBlockCount() const { return mBlockCount; }
  // Lock-order faults seen by this thread's checks (debug builds check that
  // the sound locks nest as queue, mix, stream, stream voice, stream fill).
  static u32 getLockOrderFaults();

  // The frame-time source of move(): the main system's frame rate, or a
  // fixed rate a test sets (0 follows the main system).
  void setFrameRate(f32 fps) { mFixedFps = fps; }

  // Settings and properties (names as the settings file and the tool page show them).
  u32 mMasterVol[kCategoryNum] = {127, 127, 127, 127, 127};
  f32 mDopplerMasterScaler = 1.0f;
  u32 mActiveListeningIndex = 0;
  Listener mListeners[kListenerNum];
  f32 mSonicSpeed = kSonicSpeed;
  f32 mLeftFront = 0.25f, mRightFront = 0.25f, mLeftRear = 0.75f, mRightRear = 0.75f;
  bool mbCorrectVolume = true;
  u32 mSeVoiceNum = kSeVoiceMax;
  u32 mStreamVoiceNum = 4;
  s32 mZoneRebuild[4] = {0, -1, -1, -1};
  u32 mFastFadeTime = 0;
  u32 mReverbQuality = 2;
  bool mbVoiceLPF = true;
  bool mbCategoryEQ = true;
  bool mbMasterEQ = true;
  f32 mLimitterThreshold = 0.9f;
  f32 mLimitterResponseRate = 0.8f;
  f32 mCurrentLimitterScale = 1.0f;
  audio::Caps mCaps;  // the device's capabilities (cleared without one)
  // Speaker angle indices (0..4095, 1,024 straight ahead) and directions of
  // LF, RF, LR, RR.
  s32 mSpeakerAngleIndex[4] = {};
  f32 mSpeakerDirections[4][4] = {};

protected:
  enum LockRank : u32 { kRankQueue = 1, kRankMix, kRankStream, kRankStreamVoice, kRankStreamFill };
  // A scoped sound lock that knows its place in the nesting order.
  class SoundLock {
  public:
    SoundLock(os::CriticalSection& lock, u32 rank);
    ~SoundLock();
    SoundLock(const SoundLock&) = delete;
    SoundLock& operator=(const SoundLock&) = delete;

  private:
    os::CriticalSection& mLock;
  };

  // A start command of either queue. The request tables name what a start
  // plays; until a table class answers the lookup, a start finds no entry.
  virtual void execSeStart(Command& command);
  virtual void execStreamStart(Command& command);
  // The mLink of entry `requestNo` in a request table; -1 when it has none
  // or the entry does not exist.
  virtual s32 findRequestLink(cResource* request, s32 requestNo, bool stream);
  // The per-voice update of an SE voice (a job on the main system's job threads).
  virtual void updateSeVoice(SeVoice& voice);

private:
  // Property accessors (sSoundNProperties.cpp).
  template <u32 C>
  u32 getMasterVolumeOf() const {
    return mMasterVol[C];
  }
  template <u32 C>
  void setMasterVolumeOf(u32 volume) {
    setMasterVolume(Category(C), volume);
  }
  template <u32 N>
  const f32* getListeningMatrix(f32* buffer);
  template <u32 N>
  void setListeningMatrix(const f32* matrix);
  template <u32 N>
  f32 getSpeakerAngle() const;
  template <u32 N>
  void setSpeakerAngle(f32 value);
  template <u32 Bit>
  bool getCapsFlag() const {
    return (mCaps.mFlags & Bit) != 0;
  }
  bool getMute() const { return false; }
  void setMute(bool) {}
  void setIgnored(bool) {}
  bool getCorrectVolume() const { return mbCorrectVolume; }
  void setCorrectVolume(bool on) { mbCorrectVolume = on; }
  f32 getDopplerMasterScaler() const { return mDopplerMasterScaler; }
  u32 getFastFadeTime() const { return mFastFadeTime; }
  bool getDeviceEnable() const { return isDeviceEnable(); }
  u32 getSeVoiceNum() const { return mSeVoiceNum; }
  u32 getStreamVoiceNum() const { return mStreamVoiceNum; }
  bool getVoiceLPF() const { return mbVoiceLPF; }
  u32 getReverbQuality() const { return mReverbQuality; }
  bool getCategoryEQ() const { return mbCategoryEQ; }
  void setDefaultSpeakerAngles();
  void setItuSpeakerAngles();

  friend class Voice;
  friend class SeVoice;
  friend class StreamVoice;
  friend class MovieVoice;

  static u32 nowMs();
  void construct(const Setup& setup);
  void registerSettings();
  // The device steps of construction, also retried by move(). Without a
  // device the reason is told once and the next try waits kDeviceRetryMs
  // (or a new device announced by the system).
  bool openDevice();
  bool isDeviceTryDue();
  void createDevice();
  void readCaps();
  void setPrimaryFormat();
  void createOutputBuffer();
  void releaseDevice();
  void clearOutputBuffer();
  void restartOutput();
  void checkBuffer();
  // The mixer step's parts (sSoundNMix.cpp).
  bool isBlockDue();
  void mixMovieVoice();
  void mixStreamVoices();
  void mixSeVoices();
  void mixReverbs();
  void mixVoiceSend(Voice& voice, const MixParam& param, const BufferDesc* source, bool matrix);
  // A voice's block on the main path: matrix mode (a voice placed by a speaker
  // set) takes source channel c to output j with gains[6c + j].
  void mixVoiceMain(Voice& voice, const MixParam& param, const BufferDesc* source, bool matrix);
  // Decodes half `half` of a stream voice's rings (the caller holds the
  // stream-voice lock).
  void decodeStreamBlock(StreamVoice& voice, u32 half);
  void writeOutput(const BufferDesc* buffers);
  void reset();
  void releaseAll();
  // Gives the main reverb units their buffers, applies the record, resets them.
  void setupReverb(const ReverbParam& environment);
  // Gives every equaliser its block set (in place), channel count and bypass.
  void setupEqualisers();
  // The mixer's equaliser steps before and after the voices; the master
  // equaliser's output (the main mix, processed in place when it is active).
  void beginEqualisers();
  void finishEqualisers();
  const BufferDesc* runMasterEq();
  // Where a voice's main path and send path go this block.
  BufferDesc* mainDestination(s32 category);
  f32* sendDestination(s32 bus, s32 category);
  // The speaker-set parts of the 3D update (the emitters; the mean change of
  // their distances) and of the gains.
  f32 speakerSetChange(Voice& voice);
  // The live unit a voice on a joint follows (dropped once it is gone); null
  // for a unit without a world matrix.
  static uCoord* jointUnitOf(Voice& voice);
  void speakerSetGains(Voice& voice, f32 vol, f32 snd, f32 lfe);
  // One source direction's gains: pairwise, the interior spread when the
  // listener is inside the voice's interior distance, the centre volume and
  // the gain bump.
  void shapeGains(const Voice& voice, s32 angle, f32 g[kChannelMax], f32 distance, bool interior) const;
  void destroyZoneReverbs();
  void allocMixBuffers();
  void freeMixBuffers();
  void pauseThreads();
  void resumeThreads();
  void clearQueue(Command* queue, u32& count, u32 capacity);
  void applySettingChanges();

  // Queues (sSoundNRequest.cpp).
  void post(bool stream, const Command& command);
  void drainSeQueue();
  void drainStreamQueue();
  void execCommand(Command& command, bool stream);
  void execOnVoices(Command& command, s32 requestNo, bool stream);
  // The first SE voice of a command's owner's bucket in the owner index, built
  // on first use in a drain; kNoVoice when the bucket is empty.
  u32 firstSeVoiceOfOwner(OwnerKey owner);
  void runSeEntries(Command& command, rSoundRequest& table, s32 index, s32 drawnFrom, bool allowRandom);
  void runStreamEntries(Command& command, rSoundStreamRequest& table, s32 index, s32 drawnFrom, bool allowRandom);
  void execStop(Voice& voice, const Command& command, bool stream);
  void execPause(Voice& voice);
  void execResume(Voice& voice, bool stream);
  // The last steps of a start: the requester's callback, the range clamp and
  // the parameters posted for the request before it started.
  void finishVoiceStart(Voice& voice, const Command& command, bool stream);
  void applyVoiceParam(Voice& voice, const Command& command);
  static void updateSeVoiceJob(void* self, std::uintptr_t voice);
  void updateStreamVoice(StreamVoice& voice);

  static std::atomic<sSoundN*> spInstance;

  // Queues.
  Command mSeQueue[kSeQueueMax];
  u32 mSeQueueCount = 0;
  Command mStreamQueue[kStreamQueueMax];
  u32 mStreamQueueCount = 0;
  os::CriticalSection mQueueLock;

  // Voices.
  SeVoice* mpSeVoices[kSeVoiceMax] = {};
  StreamVoice* mpStreamVoices[kStreamVoiceMax] = {};
  MovieVoice* mpMovieVoice = nullptr;
  u8* mpMovieRing = nullptr;

  f32 mFrameTime = 1.0f;
  f32 mFixedFps = 0.0f;
  u32 mSerial = 0;
  cResource* mpCurveSet = nullptr;
  cResource* mpDirectionalSet = nullptr;
  ReverbParam mEnvironment[4];
  Voice* mpCallbackVoice = nullptr;

  // The SE voices by owner, for the drain's commands: a frame's voice
  // callbacks post a few commands for each voice, and each command walking
  // every voice's key made the drain quadratic in the voices. Buckets hold
  // voices in ascending order, so commands still reach their voices in the
  // order of the walk. A voice takes its key only in a start command, which
  // drops the index; a voice that lost its key since stays in its bucket and
  // is refused by the key test, as in the walk.
  static constexpr u32 kOwnerBuckets = 256;
  static constexpr u16 kNoVoice = 0xFFFF;
  u16 mOwnerHead[kOwnerBuckets] = {};
  u16 mOwnerNext[kSeVoiceMax] = {};
  bool mbOwnerIndexValid = false;

  // Output.
  audio::DeviceFactory* mpFactory = nullptr;
  audio::Device* mpDevice = nullptr;
  std::atomic<bool> mbDeviceLost{false};
  u64 mNextDeviceTry = 0;        // clock time; 0 tries at the next frame
  bool mbNoDeviceTold = false;   // until a device opens again
  const char* mpDeviceFault = nullptr;  // the step that dropped the device
  u32 mChannels = 2;
  u32 mBufferSize = 0;
  u32 mWritePos = 0;
  bool mbGlobalFocus = true;
  bool mbRestorePending = false;
  u32 mLastOutputTime = 0;  // ms; also the mixer's clock without a device
  u32 mLastPlayCursor = 0;
  u32 mBlockCount = 0;  // blocks mixed, for the tool page and tests

  MixThread* mpMixThread = nullptr;
  StreamThread* mpStreamThread = nullptr;
  // Read by the threads under the mix and stream locks: while set, their steps
  // do nothing (the threads are never suspended while holding a lock).
  bool mbThreadsPaused = true;
  bool mbStop = false;

  os::CriticalSection mMixLock;
  os::CriticalSection mStreamLock;
  os::CriticalSection mStreamFillLock;
  os::CriticalSection mStreamVoiceLock;

  MixParam mMixParams[kMixParamNum];
  struct ReverbUnitDelete {
    void operator()(ReverbUnit* unit) const;
  };
  std::unique_ptr<ReverbUnit, ReverbUnitDelete> mpMainReverbs[kMainReverbNum];
  std::unique_ptr<ReverbUnit, ReverbUnitDelete> mpZoneReverbs[4];  // slots 1..3
  struct EqUnitDelete {
    void operator()(MultiBandEQUnit* unit) const;
  };
  std::unique_ptr<MultiBandEQUnit, EqUnitDelete> mpMasterEq;
  std::unique_ptr<MultiBandEQUnit, EqUnitDelete> mpCategoryEqs[kEqCategoryNum];
  std::unique_ptr<MultiBandEQUnit, EqUnitDelete> mpSendEqs[kSendBusNum * kEqCategoryNum];
  BufferDesc mCategoryInputs[kEqCategoryNum][kChannelMax] = {};
  BufferDesc mSendEqInputs[kSendBusNum * kEqCategoryNum] = {};
  BufferDesc mSendBuses[4] = {};
  BufferDesc mReverbOutput = {};
  BufferDesc mMixBuffers[kChannelMax] = {};    // the six-channel main mix
  BufferDesc mFoldBuffers[2] = {};             // the stereo fold-down
  BufferDesc mMovieBuffers[kChannelMax] = {};  // the movie voice's block
  f32* mpMixArea = nullptr;                    // every mixer buffer, one allocation
  u8* mpStreamRings[kStreamVoiceMax] = {};

  // The settings items write these; move() applies a change through reconfigure.
  u32 mSettingReverbQuality = 2;
  bool mbSettingCategoryEQ = true;
};

// One playing sound: the fields the commands, the ticks and the mixer share.
// isRequestActive and getRequestState read the first ones without a lock, so
// those are atomics.
class sSoundN::Voice {
public:
  explicit Voice(sSoundN* sound) : mpSound(sound) {}
  virtual ~Voice();                     // slot 0
  virtual void start() = 0;             // slot 1
  virtual void stop() = 0;              // slot 2
  virtual void pause() = 0;             // slot 3
  virtual void resume() = 0;            // slot 4
  virtual void publishGains() = 0;      // slot 5
  virtual void publishPitch() = 0;      // slot 6
  virtual void releaseResources() = 0;  // slot 7
  virtual void tick() = 0;              // slot 8
  virtual f32 getGain() = 0;            // slot 9

  // Back to the idle state (the voice number is kept).
  virtual void init();
  // Live: it sounds, or is about to.
  bool isLive() const;
  // Key match of queued commands and state queries.
  bool keyMatches(const cResource* request, s32 requestNo, OwnerKey owner) const;
  // Runs the fast fade of a stop or pause over `dt` milliseconds.
  void stepFastFade(f32 dt);
  // Counts a start delay down over `dt` milliseconds (starting when it runs
  // out), then carries out the start, stop, pause or resume the command drain
  // left. Returns any other pending request for the voice kind to handle.
  u32 stepDelayAndPending(f32 dt);
  // Group match of the voice limits and the group commands.
  bool groupMatches(const cResource* request, s32 global, s32 id1, s32 id2, s32 id3, OwnerKey owner) const;
  void writeMixState(s32 state);
  void clampParams();
  // The start both voice kinds share: a paused voice resumes, an idle one
  // starts playing with its gains and pitch published to the mixer.
  void startPlaying();
  // The stop both kinds share: during a fast fade the voice only takes
  // `fadingState`; otherwise it leaves the mixer and goes back to idle with
  // its number kept.
  void stopPlaying(u32 fadingState);
  // The pause and the resume (from a state the kind allows) both kinds share.
  void pausePlaying();
  void resumePlaying();

  std::atomic<u32> mPlayState{kPlayIdle};
  std::atomic<u32> mPending{kPendingNone};
  std::atomic<cResource*> mpRequest{nullptr};
  s32 mEntryNo = -1;
  std::atomic<s32> mPostedNo{-1};
  std::atomic<OwnerKey> mOwner{kAnyOwner};
  s32 mGlobal = 0, mID1 = -1, mID2 = -1, mID3 = -1;
  u32 mPriority = 0, mPrioMode = 0, mLimit = 0;
  u32 mSerial = ~0u;
  u32 mCategory = kCategorySe;
  f32 mPosition[4] = {};
  f32 mAttachMatrix[16] = {};
  cUnitHandle mJointUnit;
  s32 mJoint = -1;
  s32 mVolume = 0, mPan = -1, mPitch = 0, mEffectSend = 0;
  f32 mEffectSendGain = 0.0f;
  s32 mLfeSend = 0, mCenterVolume = 127;
  u8 mInitialVolume = 0, mInitialEffectSend = 0, mInitialLfeSend = 0, mChannelCount = 1;
  s32 mVolumeCurveID = -1, mEffectCurveID = -1, mLfeCurveID = -1, mDirectionalCurveID = -1;
  s32 mEqNo = -1, mEqEffectNo = -1, mEffectNo = 0;
  u32 mListenerMask = 0;
  f32 mBookingTimer = 0.0f;
  std::atomic<f32> mDelayTimer{0.0f};
  s32 mLink = -1;
  f32 mDistances[kListenerNum] = {};
  s32 mAngles[kListenerNum] = {};  // per listener, kept between 3D updates
  f32 mPreviousDistance = 0.0f;
  f32 mDopplerScaler = 1.0f;
  s32 mDopplerShift = 0;
  f32 mInteriorDistance = 0.0f;
  u32 mPauseFlags = 0;
  u32 mPositionMode = 0;
  f32 mGains[kChannelMax] = {};
  f32 mListenerVolumes[kListenerNum] = {1.0f, 1.0f, 1.0f, 1.0f};
  Callback mpCallback = nullptr;
  std::uintptr_t mCallbackData = 0;
  u8 mbFollowPosition = 1;
  u8 mb3DDirty = 1;
  u32 mCallbackFlags[2] = {};
  u32 mNumber = 0;
  // The request's compiled speaker set (null: none) and the voice's copy of
  // it, kept between starts; emitter positions are in listener space with
  // the emitter's weight in element 3.
  const void* mpSpeakerSet = nullptr;
  SpeakerSetTables* mpSpeakerTables = nullptr;  // owned
  f32 mEmitterPositions[kChannelMax][4] = {};
  f32 mEmitterDistances[kChannelMax] = {};
  f32 mChannelGains[kChannelMax][kChannelMax] = {};
  f32 mChannelSends[kChannelMax] = {};
  f32 mChannelVolumes[kChannelMax][kListenerNum] = {};
  u32 mKind = 0;  // 0 SE, 1 stream
  f32 mFadeLevel = 1.0f;
  u32 mFastFade = kFadeNone;

protected:
  // The record this voice publishes into.
  MixParam& mixParam();
  // Writes the gains and effect sends into the mixer's record: one row per
  // channel under a speaker set, the single gain row otherwise.
  void writeGainsToMixer();
  sSoundN* mpSound;
};

class sSoundN::SeVoice final : public Voice {
public:
  explicit SeVoice(sSoundN* sound);
  ~SeVoice() override;
  void start() override;
  void stop() override;
  void pause() override;
  void resume() override;
  void publishGains() override;
  void publishPitch() override;
  void releaseResources() override;
  void tick() override;
  f32 getGain() override;
  void init() override;

  // Takes counted references for a start.
  void holdResources(cResource* request, cResource* package);
  // Puts the envelope into release.
  void release() { mEnvelope = kEnvelopeRelease; }
  // One frame of the envelope over `dt` milliseconds.
  void stepEnvelope(f32 dt);

  enum Envelope : u32 {
    kEnvelopeStart = 1,
    kEnvelopeAttack,
    kEnvelopeDecayStart,
    kEnvelopeDecay,
    kEnvelopeSustainStart,
    kEnvelopeSustain,
    kEnvelopeRelease,
    kEnvelopeReleasing
  };

  cResource* mpRequestRef = nullptr;  // counted
  cResource* mpPackage = nullptr;     // counted
  const void* mpSource = nullptr;     // the split's sample source (the package owns it)
  s32 mProgramNo = 0, mSplitNo = 0;
  f32 mFlangingTimer = 0.0f;
  u32 mEnvelope = 0;
  f32 mEnvelopeLevel = 0.0f;
  f32 mEnvelopeStep = 0.0f;
  // The split's envelope times (ms) and sustain level (-100..0: percent below full).
  f32 mAttackTime = 0.0f, mDecayTime = 0.0f, mSustainTime = 0.0f, mReleaseTime = 0.0f;
  s32 mSustainLevel = 0;
  SeChain* mpChain = nullptr;  // the ADPCM source and voice chain (owned)
  s32 mRateOffset = 0;  // cents
};

class sSoundN::StreamVoice final : public Voice {
public:
  explicit StreamVoice(sSoundN* sound);
  ~StreamVoice() override;
  void start() override;
  void stop() override;
  void pause() override;
  void resume() override;
  void publishGains() override;
  void publishPitch() override;
  void releaseResources() override;
  void tick() override;
  f32 getGain() override;
  void init() override;

  cResource* mpRequestRef = nullptr;  // counted
  StreamPlayback* mpPlay = nullptr;   // decoder, rings and chain (owned)
  u32 mRampState = 0;
  s32 mRampTarget = 0;
  f32 mRampLevel = 0.0f;
  f32 mRampStep = 0.0f;
  u32 mRampTime = 0;
  std::atomic<bool> mbFirstBlock{false};
};

// The movie player's channel: raw PCM that the player's thread writes into a
// ring and the mixer reads a block at a time.
class sSoundN::MovieVoice final : public Voice {
public:
  static constexpr u32 kRoomLimit = 864000;   // unread bytes above which a writer waits
  static constexpr u32 kSilenceBytes = 2880;  // 240 frames of 6 channels at 16 bits

  explicit MovieVoice(sSoundN* sound) : Voice(sound) { mKind = 2; }
  void start() override;
  void stop() override;
  void pause() override;
  void resume() override;
  void publishGains() override {}
  void publishPitch() override {}
  void releaseResources() override {}
  void tick() override {}
  f32 getGain() override;
  void reset();        // slot 10
  void updateGains();  // slot 11

  u32 getUnread() const;
  void write(const void* data, u32 bytes);
  // One block into `out` (six buffers of 240 f32); the bytes it consumed.
  u32 read(f32* const out[kChannelMax]);

  u8* mpRing = nullptr;
  std::atomic<u32> mReadPos{0};
  std::atomic<u32> mWritePos{0};
  u32 mBits = 16;
  std::atomic<bool> mbAudioFed{true};
};
