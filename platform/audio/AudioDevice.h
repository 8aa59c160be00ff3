// The sound output layer: one device with a looping 16-bit 48 kHz buffer that
// the engine's own mixer fills block by block, read back through a play cursor.
// Backends: SDL (SdlAudioDevice.cpp) and an in-memory capture sink for tests.
#pragma once

#include <string>

#include "platform/os/OsTypes.h"

namespace audio {

using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s16, ::os::s32, ::os::f32;

constexpr u32 kSampleRate = 48000;
constexpr u32 kBytesPerSample = 2;

// Capability flags, numbered as the sound system's "Caps" page shows them.
enum : u32 {
  kCapsPrimaryMono = 0x0001,
  kCapsPrimaryStereo = 0x0002,
  kCapsPrimary8Bit = 0x0004,
  kCapsPrimary16Bit = 0x0008,
  kCapsContinuousRate = 0x0010,
  kCapsEmulDriver = 0x0020,
  kCapsCertified = 0x0040,
  kCapsSecondaryMono = 0x0100,
  kCapsSecondaryStereo = 0x0200,
  kCapsSecondary8Bit = 0x0400,
  kCapsSecondary16Bit = 0x0800,
};
// A device lacking any of these is not used.
constexpr u32 kCapsRequired =
    kCapsPrimaryStereo | kCapsPrimary16Bit | kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary16Bit;

// The device's capability record: the flags, then the counts the "Caps" page lists.
struct Caps {
  u32 mFlags = 0;
  u32 mMinSecondarySampleRate = 0;
  u32 mMaxSecondarySampleRate = 0;
  u32 mPrimaryBuffers = 0;
  u32 mMaxHwMixingAllBuffers = 0;
  u32 mMaxHwMixingStaticBuffers = 0;
  u32 mMaxHwMixingStreamingBuffers = 0;
  u32 mFreeHwMixingAllBuffers = 0;
  u32 mFreeHwMixingStaticBuffers = 0;
  u32 mFreeHwMixingStreamingBuffers = 0;
  u32 mMaxHw3DAllBuffers = 0;
  u32 mMaxHw3DStaticBuffers = 0;
  u32 mMaxHw3DStreamingBuffers = 0;
  u32 mFreeHw3DAllBuffers = 0;
  u32 mFreeHw3DStaticBuffers = 0;
  u32 mFreeHw3DStreamingBuffers = 0;
  u32 mTotalHwMemBytes = 0;
  u32 mFreeHwMemBytes = 0;
  u32 mMaxContigFreeHwMemBytes = 0;
  u32 mUnlockTransferRateHwBuffers = 0;
  u32 mPlayCpuOverheadSwBuffers = 0;
};

// Speaker layouts (the low byte of the speaker configuration).
enum SpeakerConfig : u32 {
  kSpeakerDirectOut = 0,
  kSpeakerHeadphone = 1,
  kSpeakerMono = 2,
  kSpeakerQuad = 3,
  kSpeakerStereo = 4,
  kSpeakerSurround = 5,
  kSpeaker5Point1 = 6,
  kSpeaker7Point1 = 7,
  kSpeaker7Point1Surround = 8,
  kSpeaker5Point1Surround = 9,
};

// Channel mask of six-channel output: FL, FR, FC, LFE, BL, BR.
constexpr u32 kChannelMask6 = 0x3F;

// Status bits of the output buffer.
enum : u32 { kStatusPlaying = 0x1, kStatusBufferLost = 0x2, kStatusLooping = 0x4 };

// One output device. Every call answers false on failure. The buffer calls
// need a buffer made by createBuffer; the device owns it and frees it with itself.
class Device {
public:
  virtual ~Device() = default;

  virtual bool getCaps(Caps* out) = 0;
  virtual bool getSpeakerConfig(u32* out) = 0;
  // 48 kHz, 16-bit, 2 channels (plain PCM) or 6 (channel mask 0x3F).
  virtual bool setPrimaryFormat(u32 channels) = 0;
  // The looping output buffer of `bytes` (a whole number of frames), zeroed.
  // `globalFocus`: keep playing while the program is in the background.
  virtual bool createBuffer(u32 channels, u32 bytes, bool globalFocus) = 0;

  virtual bool play() = 0;  // looping, from the play cursor
  virtual bool stop() = 0;
  virtual bool getStatus(u32* status) = 0;
  virtual bool getPlayCursor(u32* bytes) = 0;  // byte offset into the buffer
  // Gives the region [offset, offset + bytes) to write; it must not wrap.
  virtual bool lock(u32 offset, u32 bytes, void** region) = 0;
  virtual bool unlock(void* region, u32 bytes) = 0;
  // Gives back a buffer whose status reported it lost (contents undefined).
  virtual bool restore() = 0;
};

// Makes devices: the sound system asks it again after a device was lost or
// when none could be made.
class DeviceFactory {
public:
  virtual ~DeviceFactory() = default;
  // A new device on the default output, or null when there is none.
  virtual Device* createDevice() = 0;
  // Why the last device could not be made or its buffer opened, in the
  // backend's words; empty when it does not say.
  virtual std::string getFailureText() { return std::string(); }
  // True once after the system announced a new output device since the last
  // call: a sound system without a device then looks again at once.
  virtual bool takeDeviceAdded() { return false; }
};

// The SDL backend's factory (the program's default).
DeviceFactory& getSdlFactory();
// Called by the window layer's event pump for an output device that appeared.
void noteSdlDeviceAdded();

}  // namespace audio
