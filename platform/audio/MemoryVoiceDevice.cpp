// The in-memory voice devices: the microphone plays back what the test
// queued, the output keeps what was played.
#include <algorithm>

#include "platform/audio/VoiceDevice.h"

namespace audio {
namespace {

// Both devices are thin views on the factory that opened them: samples live in its public queues,
// so the test can fill or inspect them without holding a device. Constructors and destructors keep
// the open counts, and the factory must outlive its devices.
class MemoryCapture final : public VoiceCapture {
public:
  explicit MemoryCapture(MemoryVoiceFactory& factory) : mFactory(factory) { ++mFactory.mCaptureOpen; }
  ~MemoryCapture() override { --mFactory.mCaptureOpen; }
  u32 read(s16* out, u32 max) override {
    // Capping at the queue's length keeps the copy and erase in range; an empty microphone gives
    // 0. With 3 samples queued and a max of 2, successive reads return 2, then 1.
    const u32 n = std::min<u32>(max, u32(mFactory.mMicrophone.size()));
    std::copy_n(mFactory.mMicrophone.begin(), n, out);
    mFactory.mMicrophone.erase(mFactory.mMicrophone.begin(), mFactory.mMicrophone.begin() + n);
    return n;
  }

private:
  MemoryVoiceFactory& mFactory;
};

class MemoryPlayback final : public VoicePlayback {
public:
  explicit MemoryPlayback(MemoryVoiceFactory& factory) : mFactory(factory) { ++mFactory.mPlaybackOpen; }
  ~MemoryPlayback() override { --mFactory.mPlaybackOpen; }
  void queue(const s16* samples, u32 count) override {
    mFactory.mPlayed.insert(mFactory.mPlayed.end(), samples, samples + count);
  }
  // The memory device plays at once.
  u32 getQueued() override { return 0; }

private:
  MemoryVoiceFactory& mFactory;
};

}  // namespace

std::unique_ptr<VoiceCapture> MemoryVoiceFactory::openCapture() {
  // Checked only on opening, so a device already open keeps working after the flag is cleared.
  if (!mbHasCapture) return nullptr;
  return std::make_unique<MemoryCapture>(*this);
}

std::unique_ptr<VoicePlayback> MemoryVoiceFactory::openPlayback() {
  if (!mbHasPlayback) return nullptr;
  return std::make_unique<MemoryPlayback>(*this);
}

}  // namespace audio
