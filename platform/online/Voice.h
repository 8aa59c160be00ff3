// The voice engine under the session's voice chat: local and remote talkers,
// processing modes, the local encoded voice packets and the playback of the
// packets members send. The engine's bytes are opaque to its users. The null
// engine captures nothing, plays nothing, and keeps what it is told, so tests
// can script local bytes and read what was submitted; the device engine adds
// the microphone and the voice output of the audio layer and codes the voice
// in fixed-size packets.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/VoiceDevice.h"
#include "platform/online/Online.h"

namespace online::voice {

using os::s16;

constexpr u32 kModeLoopback = 1;
constexpr u32 kModeVoiceChat = 2;
constexpr s32 kPriorityNever = -1;
constexpr s32 kPriorityNormal = 0;
constexpr u32 kResultOk = 0;
constexpr u32 kResultFail = 0x80004005u;

struct Params {
  u64 mFocusWindow = 0;
  u32 mMaxLocalTalkers = 1;
  u32 mMaxRemoteTalkers = 0;
};

class Engine {
public:
  virtual ~Engine() = default;
  virtual u32 startLocalProcessingModes(u32 user, u32 mode) = 0;
  virtual u32 stopLocalProcessingModes(u32 user, u32 mode) = 0;
  virtual u32 startRemoteProcessingModes(u64 talker, u32 mode) = 0;
  virtual u32 registerLocalTalker(u32 user) = 0;
  virtual u32 unregisterLocalTalker(u32 user) = 0;
  virtual u32 registerRemoteTalker(u64 talker, u32 word) = 0;
  virtual u32 unregisterRemoteTalker(u64 talker) = 0;
  // At most *count talkers into the list; *count becomes the number given.
  virtual u32 getRemoteTalkers(u32* count, u64* talkers) = 0;
  // Bit n: local user n has chat data waiting.
  virtual u32 getDataReadyFlags() = 0;
  // At most *size bytes of the user's chat data; *size becomes the count.
  virtual u32 getLocalChatData(u32 user, u8* data, u32* size) = 0;
  virtual u32 setPlaybackPriority(u64 talker, u32 user, s32 priority) = 0;
  // *size in: the bytes offered; out: the bytes the engine took.
  virtual u32 submitIncomingChatData(u64 talker, const u8* data, u32* size) = 0;
  virtual bool isHeadsetPresent(u32 user) = 0;
  virtual bool isTalking(u64 talker) = 0;
};

// The engine without devices. Local chat data is what a test scripts.
class NullEngine : public Engine {
public:
  struct Submission {
    u64 mTalker;
    std::vector<u8> mData;
  };
  explicit NullEngine(const Params& params) : mParams(params) {}
  u32 startLocalProcessingModes(u32 user, u32 mode) override;
  u32 stopLocalProcessingModes(u32 user, u32 mode) override;
  u32 startRemoteProcessingModes(u64 talker, u32 mode) override;
  u32 registerLocalTalker(u32 user) override;
  u32 unregisterLocalTalker(u32 user) override;
  u32 registerRemoteTalker(u64 talker, u32 word) override;
  u32 unregisterRemoteTalker(u64 talker) override;
  u32 getRemoteTalkers(u32* count, u64* talkers) override;
  u32 getDataReadyFlags() override { return mLocal.empty() ? 0 : 1; }
  u32 getLocalChatData(u32 user, u8* data, u32* size) override;
  u32 setPlaybackPriority(u64 talker, u32 user, s32 priority) override;
  u32 submitIncomingChatData(u64 talker, const u8* data, u32* size) override;
  bool isHeadsetPresent(u32 user) override { return user == 0 && mbHeadset; }
  bool isTalking(u64 talker) override { return false; }

  // What tests script and read.
  Params mParams;
  std::deque<std::vector<u8>> mLocal;  // one entry per frame of local data
  bool mbHeadset = false;
  bool mbLocalRegistered = false;
  u32 mLocalModes = 0;
  u32 mFailResult = kResultOk;  // every call answers this when not 0
  std::vector<u64> mRemote;
  std::vector<std::pair<u64, s32>> mPriorities;  // the last priority per talker
  // The newest submissions, at most kSubmittedMax (the oldest go first).
  static constexpr u32 kSubmittedMax = 64;
  std::vector<Submission> mSubmitted;
  s32 priorityOf(u64 talker) const;
};

// The engine on the voice devices. While the local talker takes part in
// voice chat and has someone to talk to (a remote talker), the microphone is
// open: its 16 kHz samples are cut into 40 ms frames, frames quieter than a
// speaking voice are left out (a short hold after speech keeps the ends of
// words), and each frame becomes one packet of exactly kPacketBytes bytes
// (a constant-rate voice codec), so a buffer that drops whole hundreds of
// bytes or splits at packet sizes never cuts one. While a remote talker is
// registered the voice output is open: each registered, unmuted talker's
// packets are decoded, the talkers mixed and played; a device that is
// missing is looked for again every few seconds. Without devices it is the
// null engine, silent.
class DeviceEngine : public NullEngine {
public:
  static constexpr u32 kFrameSamples = audio::kVoiceRate / 25;  // 40 ms
  static constexpr u32 kPacketBytes = 25;                        // 5 kbit/s
  static constexpr u32 kBitRate = kPacketBytes * 8 * 25;
  static constexpr u32 kLocalPacketsMax = 8;
  // Mean sample magnitude of a speaking voice, and the frames kept after it.
  static constexpr s32 kSpeechLevel = 400;
  static constexpr u32 kHoldFrames = 8;
  // Playback queued beyond half a second is dropped: latency stays bounded.
  static constexpr u32 kPlaybackMax = audio::kVoiceRate / 2;
  // Steps (frames of the game) a talker counts as talking after a packet,
  // and between two looks for a missing device.
  static constexpr u32 kTalkingSteps = 15;
  static constexpr u32 kRetrySteps = 300;

  DeviceEngine(const Params& params, audio::VoiceDeviceFactory& devices);
  ~DeviceEngine() override;
  DeviceEngine(const DeviceEngine&) = delete;
  DeviceEngine& operator=(const DeviceEngine&) = delete;

  u32 getDataReadyFlags() override;
  u32 submitIncomingChatData(u64 talker, const u8* data, u32* size) override;
  u32 unregisterRemoteTalker(u64 talker) override;
  bool isHeadsetPresent(u32 user) override;
  bool isTalking(u64 talker) override;

  bool isCaptureOpen() const { return mpCapture != nullptr; }
  bool isPlaybackOpen() const { return mpPlayback != nullptr; }

private:
  struct Talker {
    void* mpDecoder = nullptr;
    std::vector<s16> mPending;
    u32 mSilentSteps = kTalkingSteps;
  };
  // One step of the devices: opened or closed as the talkers need, the
  // microphone's frames coded, the talkers' voices mixed and played.
  void step();
  void updateDevices();
  void captureFrames();
  void playMixed();
  Talker* talkerFor(u64 talker);

  audio::VoiceDeviceFactory& mDevices;
  std::unique_ptr<audio::VoiceCapture> mpCapture;
  std::unique_ptr<audio::VoicePlayback> mpPlayback;
  u32 mCaptureRetry = 0, mPlaybackRetry = 0;
  void* mpEncoder = nullptr;
  std::vector<s16> mCaptured;
  u32 mHold = 0;
  std::map<u64, Talker> mTalkers;
};

// The devices the engines are made on (null: none, the engines are silent).
// The program's local service installs the SDL devices; tests their own.
void setDeviceFactory(audio::VoiceDeviceFactory* devices);

// The engine of this machine; null with *result set when none can be made.
std::unique_ptr<Engine> createEngine(const Params& params, u32* result);

}  // namespace online::voice
