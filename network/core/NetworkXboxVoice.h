// Voice chat for the one local player: the local talker, the session's remote
// talkers, a small outgoing buffer of encoded local voice that the session
// drains each frame, the submission of members' voice, and each remote
// talker's playback priority kept in line with the player's mute list.
#pragma once

#include <memory>

#include "core/ZeTypes.h"
#include "platform/online/Voice.h"

class NetworkXboxVoice {
public:
  static constexpr u32 kRemoteTalkerMax = 30;
  static constexpr u32 kBufferBytes = 100;
  static constexpr u32 kReadyBytes = 70;
  static constexpr u32 kHandOverMax = 1024;
  static constexpr f32 kHandOverInterval = 0.2f;
  static constexpr u32 kAllUsers = 255;

  NetworkXboxVoice() = default;
  ~NetworkXboxVoice();
  NetworkXboxVoice(const NetworkXboxVoice&) = delete;
  NetworkXboxVoice& operator=(const NetworkXboxVoice&) = delete;

  void init(u64 focusWindow, u32 maxRemoteTalkers, u32 word);
  void move();
  void registerLocalTalker(u32 user, u64 xuid);
  void unregisterLocalTalker(u32 user);
  void joinLocalTalker(u32 count, const u32* users);
  void leaveLocalTalker(u32 count, const u32* users);
  void setLoopbackMode(u32 user);
  void registerRemoteTalker(const u64* xuids, u32 count);
  void unregisterRemoteTalker(const u64* xuids, u32 count);
  // Bytes copied to the destination (up to kHandOverMax).
  u32 getVoiceData(u32 user, u8* destination);
  u32 putVoiceData(u64 xuid, u32 size, const u8* data);
  void updateMutelists(u32 count, u32 user, const u64* xuids);

  bool hasEngine() const { return mpEngine != nullptr; }
  online::voice::Engine* getEngine() const { return mpEngine.get(); }
  bool isLocalRegistered() const { return mbRegistered; }
  bool isLocalJoined() const { return mbJoined; }
  bool isVoiceAllowed() const { return mbVoiceAllowed; }
  bool hasHeadset(u32 user) const { return mpEngine && user == 0 && mpEngine->isHeadsetPresent(0); }
  bool isTalking(u64 xuid) const { return mpEngine && mpEngine->isTalking(xuid); }
  u32 getHeld() const { return mHeld; }
  bool isReady() const { return mbReady; }
  const u8* getHeldBytes() const { return mBuffer; }

private:
  void emptyBuffer();
  std::unique_ptr<online::voice::Engine> mpEngine;
  u32 mWord = 0;
  u8 mTemp[kBufferBytes] = {};
  u8 mBuffer[kBufferBytes] = {};
  u32 mHeld = 0;
  bool mbReady = false;
  f32 mHandOverTime = 0.0f;
  bool mbRegistered = false, mbJoined = false, mbLoopback = false;
  u64 mXuid = 0;
  bool mbVoiceAllowed = true;
};
