// The headless sound output: a device whose buffer is plain memory. The test
// plays it by hand (`advance`), reads back what was played as 16-bit frames,
// and makes any call of the device fail on demand.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

class CaptureFactory;

// What the factory's next devices report, and which of their calls fail.
struct CaptureSetup {
  enum Fail : u32 {
    kFailCreate = 1u << 0,  // the factory makes no device
    kFailCaps = 1u << 1,
    kFailSpeakerConfig = 1u << 2,
    kFailPrimaryFormat = 1u << 3,
    kFailBuffer = 1u << 4,
    kFailPlay = 1u << 5,
    kFailStop = 1u << 6,
    kFailStatus = 1u << 7,
    kFailCursor = 1u << 8,
    kFailLock = 1u << 9,
    kFailUnlock = 1u << 10,
    kFailRestore = 1u << 11,
  };
  // Atomic: a test may change them while the mixer thread calls the device.
  std::atomic<u32> mCaps{kCapsRequired};
  std::atomic<u32> mSpeakerConfig{kSpeakerStereo};
  std::atomic<u32> mFail{0};
};

class CaptureDevice final : public Device {
public:
  explicit CaptureDevice(CaptureFactory* factory);
  ~CaptureDevice() override;

  bool getCaps(Caps* out) override;
  bool getSpeakerConfig(u32* out) override;
  bool setPrimaryFormat(u32 channels) override;
  bool createBuffer(u32 channels, u32 bytes, bool globalFocus) override;
  bool play() override;
  bool stop() override;
  bool getStatus(u32* status) override;
  bool getPlayCursor(u32* bytes) override;
  bool lock(u32 offset, u32 bytes, void** region) override;
  bool unlock(void* region, u32 bytes) override;
  bool restore() override;

  // The test's side. `advance` plays `bytes` (whole frames) from the play
  // cursor, wrapping, and appends them to the capture; nothing moves while
  // the buffer is stopped or lost.
  void advance(u32 bytes);
  // The buffer reports itself lost (and refuses locks and play) until restored.
  void loseBuffer();
  std::vector<s16> takeCapture();  // the frames played so far, interleaved; clears them
  std::vector<u8> getBuffer();     // a copy of the whole buffer
  u32 getChannels();
  u32 getBufferSize();
  u32 getPrimaryChannels();
  bool isGlobalFocus();
  bool isPlaying();
  u32 getPlayCount();
  u32 getLockCount();
  u32 getRestoreCount();

private:
  bool fails(u32 bit);

  std::mutex mMutex;  // the mixer thread and the test both call in
  CaptureFactory* mpFactory;
  u32 mPrimaryChannels = 0;
  u32 mChannels = 0;
  bool mbGlobalFocus = false;
  bool mbPlaying = false;
  bool mbLost = false;
  bool mbLocked = false;
  u32 mCursor = 0;
  std::vector<u8> mBuffer;
  std::vector<s16> mCapture;
  u32 mPlayCount = 0;
  u32 mLockCount = 0;
  u32 mRestoreCount = 0;
};

class CaptureFactory final : public DeviceFactory {
public:
  Device* createDevice() override;
  std::string getFailureText() override;
  bool takeDeviceAdded() override { return mbDeviceAdded.exchange(false); }

  CaptureSetup mSetup;
  // Set by the test as the system would announce a new device.
  std::atomic<bool> mbDeviceAdded{false};
  // The live device this factory made last; null once the sound system has
  // released it.
  CaptureDevice* getDevice();
  u32 getCreateCount();

private:
  friend class CaptureDevice;
  std::mutex mMutex;
  CaptureDevice* mpDevice = nullptr;
  u32 mCreateCount = 0;
};

}  // namespace audio
