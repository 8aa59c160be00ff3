// The headless sound output: the buffer lives in memory and plays only when
// the test advances it.
#include "platform/audio/CaptureAudioDevice.h"

#include <cstring>

namespace audio {

// Runs an output device entirely in memory, its behaviour steered by the setup record in the
// factory. The factory remembers the newest device so that the test can reach the object the sound
// system holds. Sound goes in through lock and unlock, and advance copies it from the play cursor
// into the capture, which takeCapture empties. Nearly every device call takes the device's own
// mutex, and the calls that can be made to fail test their bit before changing playback state.
Device* CaptureFactory::createDevice() {
  std::lock_guard<std::mutex> guard(mMutex);
  if (mSetup.mFail & CaptureSetup::kFailCreate) return nullptr;
  ++mCreateCount;
  mpDevice = new CaptureDevice(this);
  return mpDevice;
}

std::string CaptureFactory::getFailureText() {
  return mSetup.mFail.load() != 0 ? "the capture device was set to fail" : "";
}

CaptureDevice* CaptureFactory::getDevice() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mpDevice;
}

u32 CaptureFactory::getCreateCount() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mCreateCount;
}

// Runs while createDevice holds the factory's mutex, so locking that mutex here would deadlock.
// The factory must outlive the device, which reads its setup and unregisters itself through this
// pointer.
CaptureDevice::CaptureDevice(CaptureFactory* factory) : mpFactory(factory) {}

CaptureDevice::~CaptureDevice() {
  std::lock_guard<std::mutex> guard(mpFactory->mMutex);
  // A newer device may already have taken the slot; releasing the older one then must not clear
  // it.
  if (mpFactory->mpDevice == this) mpFactory->mpDevice = nullptr;
}

// Reads the bits afresh on each call, so a change also reaches a device that already exists.
bool CaptureDevice::fails(u32 bit) { return (mpFactory->mSetup.mFail.load() & bit) != 0; }

bool CaptureDevice::getCaps(Caps* out) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailCaps)) return false;
  *out = Caps{};
  out->mFlags = mpFactory->mSetup.mCaps;
  out->mMinSecondarySampleRate = 100;
  out->mMaxSecondarySampleRate = 200000;
  out->mPrimaryBuffers = 1;
  return true;
}

bool CaptureDevice::getSpeakerConfig(u32* out) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailSpeakerConfig)) return false;
  *out = mpFactory->mSetup.mSpeakerConfig;
  return true;
}

bool CaptureDevice::setPrimaryFormat(u32 channels) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailPrimaryFormat) || (channels != 2 && channels != 6)) return false;
  mPrimaryChannels = channels;
  return true;
}

bool CaptureDevice::createBuffer(u32 channels, u32 bytes, bool globalFocus) {
  std::lock_guard<std::mutex> guard(mMutex);
  const u32 frameBytes = channels * kBytesPerSample;
  // A device takes one buffer in its life. The channel test stands before the remainder, so zero
  // channels never divides by zero. With 6 channels a frame is 12 bytes: 4800 bytes pass, 4096
  // leave 4 over and are refused.
  if (fails(CaptureSetup::kFailBuffer) || !mBuffer.empty() || (channels != 2 && channels != 6) ||
      bytes == 0 || bytes % frameBytes != 0)
    return false;
  mChannels = channels;
  mbGlobalFocus = globalFocus;
  mBuffer.assign(bytes, 0);
  return true;
}

bool CaptureDevice::play() {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailPlay) || mBuffer.empty() || mbLost) return false;
  mbPlaying = true;
  ++mPlayCount;
  return true;
}

bool CaptureDevice::stop() {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailStop) || mBuffer.empty()) return false;
  mbPlaying = false;
  return true;
}

bool CaptureDevice::getStatus(u32* status) {
  std::lock_guard<std::mutex> guard(mMutex);
  // A lost buffer is still a successful query: the loss shows in the status, and outranks playing.
  if (fails(CaptureSetup::kFailStatus) || mBuffer.empty()) return false;
  *status = mbLost ? kStatusBufferLost : mbPlaying ? kStatusPlaying | kStatusLooping : 0;
  return true;
}

bool CaptureDevice::getPlayCursor(u32* bytes) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailCursor) || mBuffer.empty()) return false;
  *bytes = mCursor;
  return true;
}

bool CaptureDevice::lock(u32 offset, u32 bytes, void** region) {
  std::lock_guard<std::mutex> guard(mMutex);
  const u32 size = u32(mBuffer.size());
  // Testing the offset first keeps the subtraction from going below zero, and an empty buffer
  // refuses every offset. At offset 4000 of 4096, up to 96 bytes are granted.
  if (fails(CaptureSetup::kFailLock) || mbLost || mbLocked || offset >= size || bytes > size - offset)
    return false;
  mbLocked = true;
  ++mLockCount;
  *region = mBuffer.data() + offset;
  return true;
}

// The region lies inside the buffer itself, so the written bytes are already in place and only the
// flag has to change.
bool CaptureDevice::unlock(void* region, u32 bytes) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (fails(CaptureSetup::kFailUnlock) || !mbLocked) return false;
  mbLocked = false;
  return true;
}

bool CaptureDevice::restore() {
  std::lock_guard<std::mutex> guard(mMutex);
  // Counts attempts, including failed ones. Success leaves the buffer stopped with its cursor
  // unmoved, so play must follow.
  ++mRestoreCount;
  if (fails(CaptureSetup::kFailRestore) || mBuffer.empty()) return false;
  mbLost = false;
  mbPlaying = false;
  return true;
}

void CaptureDevice::advance(u32 bytes) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (!mbPlaying || mbLost || mBuffer.empty()) return;
  const u32 size = u32(mBuffer.size());
  const u32 frameBytes = mChannels * kBytesPerSample;
  // Drops a partial frame: in stereo, 10 bytes become 8.
  bytes -= bytes % frameBytes;
  while (bytes > 0) {
    // Stops at the buffer's end. With 4096 bytes, the cursor at 4000 and 200 to play, it copies
    // 96, wraps to 0, then copies 104.
    const u32 n = bytes < size - mCursor ? bytes : size - mCursor;
    const size_t old = mCapture.size();
    mCapture.resize(old + n / kBytesPerSample);
    std::memcpy(mCapture.data() + old, mBuffer.data() + mCursor, n);
    mCursor = (mCursor + n) % size;
    bytes -= n;
  }
}

void CaptureDevice::loseBuffer() {
  std::lock_guard<std::mutex> guard(mMutex);
  mbLost = true;
  mbPlaying = false;
}

std::vector<s16> CaptureDevice::takeCapture() {
  std::lock_guard<std::mutex> guard(mMutex);
  std::vector<s16> out;
  out.swap(mCapture);
  return out;
}

std::vector<u8> CaptureDevice::getBuffer() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mBuffer;
}

u32 CaptureDevice::getChannels() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mChannels;
}
u32 CaptureDevice::getBufferSize() {
  std::lock_guard<std::mutex> guard(mMutex);
  return u32(mBuffer.size());
}
u32 CaptureDevice::getPrimaryChannels() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mPrimaryChannels;
}
bool CaptureDevice::isGlobalFocus() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mbGlobalFocus;
}
bool CaptureDevice::isPlaying() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mbPlaying;
}
u32 CaptureDevice::getPlayCount() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mPlayCount;
}
u32 CaptureDevice::getLockCount() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mLockCount;
}
u32 CaptureDevice::getRestoreCount() {
  std::lock_guard<std::mutex> guard(mMutex);
  return mRestoreCount;
}

}  // namespace audio
