// The voice chat's own sound devices: the microphone it captures and the
// output it plays the members' voices on, each 16 kHz mono 16-bit, apart
// from the game's mixer. Backends: SDL (SdlVoiceDevice.cpp) and an in-memory
// one for tests. Either half may be missing: the voice chat is silent there.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

constexpr u32 kVoiceRate = 16000;

class VoiceCapture {
public:
  virtual ~VoiceCapture() = default;
  // Up to `max` samples captured since the last read; the count read.
  virtual u32 read(s16* out, u32 max) = 0;
};

class VoicePlayback {
public:
  virtual ~VoicePlayback() = default;
  virtual void queue(const s16* samples, u32 count) = 0;
  // Samples queued and not played yet.
  virtual u32 getQueued() = 0;
};

class VoiceDeviceFactory {
public:
  virtual ~VoiceDeviceFactory() = default;
  // The default microphone or output, or null when there is none.
  virtual std::unique_ptr<VoiceCapture> openCapture() = 0;
  virtual std::unique_ptr<VoicePlayback> openPlayback() = 0;
};

// The SDL backend (the program's default).
VoiceDeviceFactory& getSdlVoiceFactory();

// The headless form: the test feeds the microphone and reads what played.
// Each half can be taken away to stand for a machine without it.
class MemoryVoiceFactory final : public VoiceDeviceFactory {
public:
  std::unique_ptr<VoiceCapture> openCapture() override;
  std::unique_ptr<VoicePlayback> openPlayback() override;

  bool mbHasCapture = true, mbHasPlayback = true;
  std::deque<s16> mMicrophone;  // what the next reads capture
  std::vector<s16> mPlayed;     // everything queued for playback
  u32 mCaptureOpen = 0, mPlaybackOpen = 0;  // devices open now
};

}  // namespace audio
