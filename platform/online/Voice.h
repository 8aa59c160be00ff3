// The voice engine under the session's voice chat: local and remote talkers,
// processing modes, the local encoded voice packets and the playback of the
// packets members send. The engine's bytes are opaque to its users. This
// machine has no capture or playback device layer yet, so the one engine made
// is the null engine: it captures nothing, plays nothing, and keeps what it
// is told, so tests can script local bytes and read what was submitted.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/online/Online.h"

namespace online::voice {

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
  std::vector<Submission> mSubmitted;
  s32 priorityOf(u64 talker) const;
};

// The engine of this machine; null with *result set when none can be made.
std::unique_ptr<Engine> createEngine(const Params& params, u32* result);

}  // namespace online::voice
