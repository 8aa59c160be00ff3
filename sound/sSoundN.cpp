// Sound system: construction, the output device, settings, reset and
// reconfiguration, the threads and the per-frame step.
#include "sound/sSoundN.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/ZeError.h"
#include "core/app/ZeThread.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "platform/os/Clock.h"
#include "platform/os/Report.h"
#include "platform/os/Thread.h"
#include "resource/cResource.h"
#include "sound/sSoundNDsp.h"

// Owns the voices, the output device, the mix buffers and the two worker threads, and takes them
// through construction, reset, reconfiguration and shutdown. Changing a voice count or a quality
// means releaseAll() followed by reset(), with the worker steps held off by a flag in between. The
// game calls move() once a frame to replace a lost device, apply settings and drain the command
// queues, while the threads mix and refill stream rings on their own. Shared state is guarded by
// the queue, mix and stream locks, taken in that order and inside the system lock where that is
// needed; debug builds check the order of the three.
ZE_DTI_DEFINE(sSoundN, cSystem, 0, 0)

std::atomic<sSoundN*> sSoundN::spInstance{nullptr};

namespace {
// The entry with a null name ends the list. The numbers are the values handed to
// setReverbQuality().
constexpr sApp::Choice kSoundReverbChoices[] = {{"NONE", 0}, {"LOW", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr const char* kSeVoiceNumKey = "SeVoiceNum";
constexpr const char* kReverbQualityKey = "ReverbQuality";
constexpr const char* kCategoryEqKey = "CategoryEQ";
constexpr f32 kSoundVoiceMin = 16.0f;
constexpr f32 kSoundVoiceMax = 128.0f;
constexpr u32 kThreadStackSize = 4096;
constexpr u32 kMixSleepMs = 1;
constexpr u32 kStreamSleepMs = 50;
constexpr s32 kTimeCritical = 15;  // thread priority levels
constexpr s32 kAboveNormal = 1;
// Stream voices decode into six channel rings of one second of f32 each.
constexpr u32 kStreamRingBytes = 1152000;
// Mixer buffers of one block each: the main mix and its scratch (12), four send
// buses, 4 x 6 category inputs, 16 send-equaliser inputs, the reverb output,
// the stereo fold-down (2) and the movie voice's six.
constexpr u32 kMixBufferCount = 12 + 4 + 24 + 16 + 1 + 2 + 6;
constexpr u32 kMainBuffer = 0;
// Block numbers follow the order of the sum above: 12 + 4 + 24 + 16 + 1 puts the fold-down at 57,
// its two blocks put the movie at 59, and the movie's six end at 64, the last of 65. A change to
// one group moves all that follow it.
constexpr u32 kFoldBuffer = 57;
constexpr u32 kMovieBuffer = 59;
constexpr u32 kBlockBytes = sSoundN::kBlockFrames * sizeof(f32);
// The environment record that reset applies to the listener's own slot.
constexpr sSoundN::ReverbParam kDefaultEnvironment = {0,    0,    0.03f, 0.01f, 1.0f, 30.0f, 0.99f,
                                                      0.5f, 0.6f, 5,     0.0f,  1.0f, 1.0f,  0};
// Has to match the size of ReverbParam, which reconfigure() asserts.
constexpr u32 kReverbParamWords = 14;
constexpr u32 kEqualiserRecordWords = 17;
constexpr u32 kEqualiserTargetMax = 8;

void* allocResource(u32 size, u32 alignment) {
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(size, alignment);
}
void freeResource(void* p) { ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p); }

void setIdentity(f32* m) {
  std::memset(m, 0, 16 * sizeof(f32));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}
}  // namespace

// The mixer's thread: one mixer step, then 1 ms of sleep.
class sSoundN::MixThread final : public ZeThread {
public:
  // The thread is only created here; resumeThreads() starts it when reset() has prepared what its
  // step uses.
  explicit MixThread(sSoundN* sound) : ZeThread(kThreadStackSize, nullptr), mpSound(sound) {}
  // Stopped in this destructor and not left to the base class, so that run() has ended while this
  // object is still whole.
  ~MixThread() override { stop(); }
  void run(u32) override {
    os::Thread::setCurrentPriority(kTimeCritical);  // best effort
    while (!isStopRequested()) {
      mpSound->mixTick();
      os::clock().sleep(kMixSleepMs);
    }
  }

private:
  sSoundN* mpSound;
};

// The streaming thread: one refill of the stream rings, then 50 ms of sleep.
class sSoundN::StreamThread final : public ZeThread {
public:
  explicit StreamThread(sSoundN* sound) : ZeThread(kThreadStackSize, nullptr), mpSound(sound) {}
  ~StreamThread() override { stop(); }
  void run(u32) override {
    os::Thread::setCurrentPriority(kAboveNormal);  // best effort
    while (!isStopRequested()) {
      mpSound->fillStreams();
      // A ring holds one second, so a refill every 50 ms leaves a wide margin for a late wake-up
      // or a slow read.
      os::clock().sleep(kStreamSleepMs);
    }
  }

private:
  sSoundN* mpSound;
};

// Being noexcept, it may return null, and the new expression then yields null without running the
// constructor.
void* sSoundN::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->alloc(u32(size), 16);
}
void sSoundN::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->free(p); }

// Milliseconds of the clock in use (the mixer's pace without a device).
u32 sSoundN::nowMs() { return u32(os::clock().now() / (os::kClockFrequency / 1000)); }

sSoundN::sSoundN() { construct(Setup{}); }
sSoundN::sSoundN(const Setup& setup) { construct(setup); }

// The order matters: voices and thread objects come first because reset() initialises the former
// and starts the latter, and the device is opened before reset() because the write position
// depends on its channel count. Settings are registered last, when the fields they are bound to
// hold their starting values.
void sSoundN::construct(const Setup& setup) {
  // All voices up to the maximum are made once; the configured counts change later without
  // creating or deleting a voice.
  for (u32 i = 0; i < kSeVoiceMax; ++i) mpSeVoices[i] = new SeVoice(this);
  for (u32 i = 0; i < kStreamVoiceMax; ++i) mpStreamVoices[i] = new StreamVoice(this);
  mpMovieVoice = new MovieVoice(this);
  mpMovieRing = static_cast<u8*>(allocResource(kMovieRingBytes, 32));
  // The movie voice gets its ring before its first reset.
  mpMovieVoice->mpRing = mpMovieRing;
  mpMovieVoice->reset();
  if (setup.mbThreads) {
    mpMixThread = new MixThread(this);
    mpStreamThread = new StreamThread(this);
  }

  // Release order makes the finished voices visible to a thread that reads the pointer with
  // acquire order.
  spInstance.store(this, std::memory_order_release);
  setMultiThreaded(true);
  mSeVoiceNum = kSeVoiceMax;
  mStreamVoiceNum = 4;
  mFastFadeTime = 0;
  mbGlobalFocus = setup.mbGlobalFocus;
  mbStop = false;
  mbRestorePending = false;
  mReverbQuality = 2;
  mbVoiceLPF = mbCategoryEQ = mbMasterEQ = true;

  mpFactory = setup.mpFactory ? setup.mpFactory : &audio::getSdlFactory();
  openDevice();
  mbDeviceLost.store(false);
  setDefaultSpeakerAngles();
  reset();
  registerSettings();
}

sSoundN::~sSoundN() {
  {
    // These locks cover only the release of buffers and device. They must be free again before the
    // threads are deleted, since a thread waiting for one of them could never end.
    Lock system = lock();
    SoundLock queue(mQueueLock, kRankQueue);
    SoundLock mix(mMixLock, kRankMix);
    SoundLock stream(mStreamLock, kRankStream);
    mbStop = true;
    releaseAll();
    releaseDevice();
  }
  delete mpMixThread;  // each waits for its thread to end
  delete mpStreamThread;
  sSoundN* self = this;
  // Clears the global pointer only if it still names this object, so a newer instance stays
  // registered.
  spInstance.compare_exchange_strong(self, nullptr);
  // The voices can go only now, when no thread step can reach them.
  delete mpMovieVoice;
  freeResource(mpMovieRing);
  for (StreamVoice* voice : mpStreamVoices) delete voice;
  for (SeVoice* voice : mpSeVoices) delete voice;
  // A command queued after releaseAll() emptied the queues would still hold a reference, so they
  // are emptied once more.
  clearQueue(mSeQueue, mSeQueueCount, kSeQueueMax);
  clearQueue(mStreamQueue, mStreamQueueCount, kStreamQueueMax);
}

void sSoundN::registerSettings() {
  sApp* app = sApp::get();
  if (!app) return;
  // The settings screen edits these copies and not the live values, which change only through
  // reconfigure().
  mSettingReverbQuality = mReverbQuality;
  mbSettingCategoryEQ = mbCategoryEQ;
  sApp::Binding voices = sApp::bindField(this, kSeVoiceNumKey, &mSeVoiceNum);
  // The setter replaces a plain field write, because a new voice count needs the full release and
  // reset.
  voices.mpSetInt = [](void* owner, s32 value) { static_cast<sSoundN*>(owner)->setSeVoiceNum(u32(value)); };
  app->addRangeItem(voices, sApp::kGroupSounds, sApp::kItemInt, kSoundVoiceMin, kSoundVoiceMax);
  sApp::Binding quality = sApp::bindField(this, kReverbQualityKey, &mSettingReverbQuality);
  quality.mpSetInt = [](void* owner, s32 value) {
    sSoundN* sound = static_cast<sSoundN*>(owner);
    sound->mSettingReverbQuality = u32(value);
    sound->setReverbQuality(u32(value));
  };
  app->addChoiceItem(quality, sApp::kGroupSounds, kSoundReverbChoices);
  // A switch item writes its field only; move() applies a change.
  app->addItem(sApp::bindField(this, kCategoryEqKey, &mbSettingCategoryEQ), sApp::kGroupSounds,
               sApp::kItemSwitch);
}

// --- Output device ---------------------------------------------------------

bool sSoundN::openDevice() {
  // Each of the four steps does nothing to a missing device, and a step that fails releases the
  // device and notes why. One test at the end is therefore enough. The channel count and buffer
  // size are set even without a device, because reset() and the mixer's layout need them.
  mpDeviceFault = nullptr;
  createDevice();
  // Has to precede the next two steps, which open the device with the channel count found here.
  readCaps();
  setPrimaryFormat();
  createOutputBuffer();
  if (mpDevice) {
    mbNoDeviceTold = false;
    return true;
  }
  mNextDeviceTry = os::clock().now() + u64(kDeviceRetryMs) * (os::kClockFrequency / 1000);
  // The warning is given once per silent spell; a successful opening arms it again.
  if (!mbNoDeviceTold) {
    mbNoDeviceTold = true;
    const std::string why = mpFactory->getFailureText();
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "sound: no sound device (%s%s%s); the game runs silent and looks for one every %u s\n",
                          mpDeviceFault ? mpDeviceFault : "none found", why.empty() ? "" : ": ", why.c_str(),
                          kDeviceRetryMs / 1000);
  }
  return false;
}

bool sSoundN::isDeviceTryDue() {
  // Asked first so that an announcement is used up even when the time is due.
  const bool added = mpFactory->takeDeviceAdded();
  return added || os::clock().now() >= mNextDeviceTry;
}

void sSoundN::createDevice() {
  if (!mpDevice) mpDevice = mpFactory->createDevice();
}

void sSoundN::readCaps() {
  // Stereo is the fallback for no device, for a failed query and for any layout not listed below.
  mChannels = 2;
  mCaps = audio::Caps{};
  if (!mpDevice) return;
  if (!mpDevice->getCaps(&mCaps) || (mCaps.mFlags & audio::kCapsRequired) != audio::kCapsRequired) {
    releaseDevice();
    mpDeviceFault = "it cannot play 16-bit stereo";
    mCaps = audio::Caps{};
    return;
  }
  u32 config = 0;
  if (mpDevice->getSpeakerConfig(&config)) {
    // Only the low byte names the layout; the higher bits are ignored.
    const u32 layout = config & 0xFFu;
    if (layout == audio::kSpeakerQuad ||
        (layout >= audio::kSpeakerSurround && layout <= audio::kSpeaker5Point1Surround))
      mChannels = 6;
  }
}

void sSoundN::setPrimaryFormat() {
  if (mpDevice && !mpDevice->setPrimaryFormat(mChannels)) {
    releaseDevice();
    mpDeviceFault = "it refuses 48 kHz 16-bit output";
  }
}

void sSoundN::createOutputBuffer() {
  // At two bytes a sample this is half a second for either layout: 2 x 48000 = 96000 bytes at 4
  // bytes a frame, or 288000 at 12, are both 24000 frames.
  mBufferSize = mChannels * audio::kSampleRate;
  if (mpDevice && !mpDevice->createBuffer(mChannels, mBufferSize, mbGlobalFocus)) {
    releaseDevice();
    mpDeviceFault = "it did not open";
  }
}

void sSoundN::releaseDevice() {
  delete mpDevice;
  mpDevice = nullptr;
  // A pending restore belongs to the buffer that has just gone and must not be carried over to the
  // next device.
  mbRestorePending = false;
}

void sSoundN::clearOutputBuffer() {
  if (!mpDevice) return;
  void* region = nullptr;
  if (mpDevice->lock(0, mBufferSize, &region)) {
    // Zero is silence in signed 16-bit samples.
    std::memset(region, 0, mBufferSize);
    mpDevice->unlock(region, mBufferSize);
  }
}

void sSoundN::restartOutput() {
  // A lost buffer is not started here; checkBuffer() has to restore it first.
  u32 status = 0;
  if (mpDevice && mpDevice->getStatus(&status) &&
      !(status & (audio::kStatusPlaying | audio::kStatusBufferLost)))
    mpDevice->play();
}

// --- Reset, release, reconfigure -------------------------------------------

// Entries are written only at the count and emptied here, so the entries
// past the count are clean already: only the used ones are emptied.
void sSoundN::clearQueue(Command* queue, u32& count, u32 capacity) {
  // Keeps the loop inside the array should the count ever exceed it.
  if (count > capacity) count = capacity;
  for (u32 i = 0; i < count; ++i) {
    if (queue[i].mpReference) queue[i].mpReference->release();
    // Overwriting the entry also drops its pointer, so the same reference cannot be released
    // twice.
    queue[i] = Command{};
  }
  count = 0;
}

void sSoundN::reset() {
  // Sets starting values but does not release what the voices or set pointers hold. Outside
  // construction releaseAll() has to run first, or those references are lost.
  std::fill(std::begin(mMasterVol), std::end(mMasterVol), 127u);
  mDopplerMasterScaler = 1.0f;
  {
    SoundLock queue(mQueueLock, kRankQueue);
    clearQueue(mSeQueue, mSeQueueCount, kSeQueueMax);
    clearQueue(mStreamQueue, mStreamQueueCount, kStreamQueueMax);
  }
  for (u32 i = 0; i < kSeVoiceMax; ++i) {
    mpSeVoices[i]->init();
    // The number is written after init() so that it holds whatever init() does to the voice.
    mpSeVoices[i]->mNumber = i;
  }
  for (u32 i = 0; i < kStreamVoiceMax; ++i) {
    mpStreamVoices[i]->init();
    mpStreamVoices[i]->mNumber = i;
  }
  mpMovieVoice->reset();
  for (Listener& listener : mListeners) {
    setIdentity(listener.mMatrix);
    setIdentity(listener.mInverse);
    std::fill(std::begin(listener.mSpare), std::end(listener.mSpare), 0u);
  }
  mActiveListeningIndex = 0;
  mpCurveSet = nullptr;  // releaseAll released them
  mpDirectionalSet = nullptr;
  {
    SoundLock mix(mMixLock, kRankMix);
    for (MixParam& param : mMixParams) param = MixParam{};
    // The movie's gains start at full level, unlike the other entries, which keep their defaults.
    std::fill(mMixParams[kMovieMixParam].mGains, mMixParams[kMovieMixParam].mGains + kChannelMax, 1.0f);
  }
  std::fill(std::begin(mEnvironment), std::end(mEnvironment), ReverbParam{});
  clearOutputBuffer();
  mWritePos = mChannels * kQueueAheadBytes;
  allocMixBuffers();
  setupReverb(kDefaultEnvironment);
  setupEqualisers();
  for (u32 slot = 1; slot < 4; ++slot) {
    mEnvironment[slot].mKind = -1;
    mZoneRebuild[slot] = -1;
  }
  mLimitterThreshold = 0.9f;
  mLimitterResponseRate = 0.8f;
  mCurrentLimitterScale = 1.0f;
  mLastOutputTime = nowMs();
  if (mpDevice) mpDevice->play();
  // The buffers, reverb and equalisers are ready by now, so the mixer may run.
  resumeThreads();
  mSonicSpeed = kSonicSpeed;
  mpCallbackVoice = nullptr;
  mSerial = 0;
  mFrameTime = 1.0f;
  mbCorrectVolume = true;
}

void sSoundN::allocMixBuffers() {
  // Freeing first lets the function be called again without leaking the earlier buffers.
  freeMixBuffers();
  mpMixArea = static_cast<f32*>(allocResource(kMixBufferCount * kBlockBytes, 32));
  // If the allocation fails the descriptors stay empty, as freeMixBuffers() left them.
  if (mpMixArea) {
    std::memset(mpMixArea, 0, kMixBufferCount * kBlockBytes);
    // Block n starts n x kBlockFrames floats into the single area.
    auto block = [this](u32 n) { return BufferDesc{mpMixArea + n * kBlockFrames, kBlockBytes}; };
    for (u32 c = 0; c < kChannelMax; ++c) {
      mMixBuffers[c] = block(kMainBuffer + c);
      mMovieBuffers[c] = block(kMovieBuffer + c);
    }
    mFoldBuffers[0] = block(kFoldBuffer);
    mFoldBuffers[1] = block(kFoldBuffer + 1);
  }
  for (u32 i = 0; i < mStreamVoiceNum; ++i)
    mpStreamRings[i] = static_cast<u8*>(allocResource(kStreamRingBytes, 32));
}

void sSoundN::freeMixBuffers() {
  freeResource(mpMixArea);
  mpMixArea = nullptr;
  std::fill(std::begin(mMixBuffers), std::end(mMixBuffers), BufferDesc{});
  std::fill(std::begin(mMovieBuffers), std::end(mMovieBuffers), BufferDesc{});
  std::fill(std::begin(mFoldBuffers), std::end(mFoldBuffers), BufferDesc{});
  // Walks every ring slot and not just the configured number, because reconfigure() has already
  // stored the new count when this runs. Going from four streams to two would otherwise leak two
  // rings.
  for (u8*& ring : mpStreamRings) {
    freeResource(ring);
    ring = nullptr;
  }
}

void sSoundN::releaseAll() {
  // Must come first: once it returns, no worker step is using the buffers and voices released
  // below.
  pauseThreads();
  if (mpDevice) mpDevice->stop();
  destroyZoneReverbs();
  freeMixBuffers();
  {
    SoundLock queue(mQueueLock, kRankQueue);
    clearQueue(mSeQueue, mSeQueueCount, kSeQueueMax);
    clearQueue(mStreamQueue, mStreamQueueCount, kStreamQueueMax);
  }
  for (SeVoice* voice : mpSeVoices) {
    voice->mFastFade = kFadeNone;
    voice->stop();
  }
  for (StreamVoice* voice : mpStreamVoices) stopStreamVoiceNow(*voice);
  if (mpCurveSet) mpCurveSet->release();
  if (mpDirectionalSet) mpDirectionalSet->release();
  // Nulled so that a second call does not release the same sets again.
  mpCurveSet = mpDirectionalSet = nullptr;
}

// Carries the four environments and both sets across a full release and reset. Everything else
// returns to its starting value: playing voices stop, queued commands are dropped and master
// volumes go back to 127.
void sSoundN::reconfigure(u32 seVoices, u32 streamVoices, u32 reverbQuality, bool categoryEq, bool masterEq,
                          bool voiceLpf) {
  // The queues are cleared too: the queue lock comes first, as everywhere.
  SoundLock queue(mQueueLock, kRankQueue);
  // Held to the end, so no worker step sees a half-built state even though reset() clears the
  // pause flag midway. The functions called below enter the same locks again on this thread.
  SoundLock mix(mMixLock, kRankMix);
  SoundLock stream(mStreamLock, kRankStream);
  ReverbParam environment[4];
  std::copy(std::begin(mEnvironment), std::end(mEnvironment), environment);
  cResource* curves = mpCurveSet;
  cResource* directional = mpDirectionalSet;
  // Extra references keep the sets alive, because releaseAll() gives up the ones held so far.
  if (curves) curves->addRef();
  if (directional) directional->addRef();
  // The new values are stored before the release and reset, since reset() allocates stream rings
  // by the new count.
  mSeVoiceNum = std::min(seVoices, kSeVoiceMax);
  mStreamVoiceNum = std::min(streamVoices, kStreamVoiceMax);
  mReverbQuality = std::min(reverbQuality, kReverbQualityMax);
  mbCategoryEQ = categoryEq;
  mbMasterEQ = masterEq;
  mbVoiceLPF = voiceLpf;
  releaseAll();
  reset();
  mpCurveSet = curves;  // the kept reference becomes the held one
  mpDirectionalSet = directional;
  for (const ReverbParam& record : environment) {
    // Sized for the longest record kind, as applyDspSetting may read it.
    u32 words[kEqualiserRecordWords] = {};
    static_assert(sizeof(ReverbParam) == kReverbParamWords * sizeof(u32));
    // The record fills 14 of the 17 words; the other three stay zero.
    std::memcpy(words, &record, sizeof(ReverbParam));
    applyDspSetting(words);
  }
}

void sSoundN::cleanup() {
  Lock system = lock();
  SoundLock queue(mQueueLock, kRankQueue);
  SoundLock mix(mMixLock, kRankMix);
  SoundLock stream(mStreamLock, kRankStream);
  // Unlike reconfigure(), nothing is carried over: the environments and the curve and directional
  // sets are gone afterwards.
  releaseAll();
  reset();
}

// The threads are never suspended: their steps read this flag under the mix
// and stream locks and return at once while it is set.
void sSoundN::pauseThreads() {
  // Taking both locks also waits for a step already in progress, so none is running when this
  // returns.
  SoundLock mix(mMixLock, kRankMix);
  SoundLock stream(mStreamLock, kRankStream);
  mbThreadsPaused = true;
}

void sSoundN::resumeThreads() {
  {
    SoundLock mix(mMixLock, kRankMix);
    SoundLock stream(mStreamLock, kRankStream);
    mbThreadsPaused = false;
  }
  // Only the first call finds the threads in the created state and starts them; later calls just
  // clear the flag.
  if (mpMixThread && mpMixThread->getState() == ZeThread::kStateCreated) mpMixThread->start();
  if (mpStreamThread && mpStreamThread->getState() == ZeThread::kStateCreated) mpStreamThread->start();
}

// A failed status call marks the device lost (move() releases it); a buffer
// that reports itself lost is restored, zeroed and restarted on the next tick.
void sSoundN::checkBuffer() {
  if (!mpDevice || mbDeviceLost.load()) return;
  u32 status = 0;
  if (!mpDevice->getStatus(&status)) {
    // Only flagged here, because deleting the device is left to move(), which does it under the
    // system and mix locks.
    mbDeviceLost.store(true);
    return;
  }
  if (mbRestorePending) {
    // A failed restore leaves the pending mark set, so the next call tries again.
    if (!mpDevice->restore()) return;
    mpDevice->stop();
    // Silence is written before playback restarts, so no stale samples are heard, and the write
    // position returns to its restart value to match.
    clearOutputBuffer();
    mpDevice->play();
    mWritePos = kRestartWritePos;
    mbRestorePending = false;
  } else if (status & audio::kStatusBufferLost) {
    mbRestorePending = true;
  }
}

// --- Setters -----------------------------------------------------------------

void sSoundN::setMasterVolume(Category category, u32 volume) {
  if (category >= kCategoryNum) return;
  SoundLock mix(mMixLock, kRankMix);  // the mixer reads the movie's master volume
  // Values above 127 are capped, so 200 becomes 127.
  mMasterVol[category] = std::min(volume, 127u);
}

void sSoundN::setActiveListeningIndex(u32 n) {
  if (n < kListenerNum) mActiveListeningIndex = n;
}

void sSoundN::setDopplerMasterScaler(f32 scaler) {
  mDopplerMasterScaler = scaler >= 0.0f ? std::min(scaler, 1.0f) : 0.0f;  // NaN gives 0
}

void sSoundN::setFastFadeTime(u32 ms) { mFastFadeTime = std::min(ms, kFastFadeMax); }

void sSoundN::setSeVoiceNum(u32 n) {
  // Even an unchanged number goes through the whole release and reset and so stops every sound.
  reconfigure(n, mStreamVoiceNum, mReverbQuality, mbCategoryEQ, mbMasterEQ, mbVoiceLPF);
}
void sSoundN::setStreamVoiceNum(u32 n) {
  reconfigure(mSeVoiceNum, n, mReverbQuality, mbCategoryEQ, mbMasterEQ, mbVoiceLPF);
}
void sSoundN::setReverbQuality(u32 quality) {
  reconfigure(mSeVoiceNum, mStreamVoiceNum, quality, mbCategoryEQ, mbMasterEQ, mbVoiceLPF);
}
void sSoundN::setCategoryEQ(bool on) {
  // The settings copy has to follow, or applySettingChanges() would see a difference in the next
  // move() and switch back to the old value.
  mbSettingCategoryEQ = on;
  reconfigure(mSeVoiceNum, mStreamVoiceNum, mReverbQuality, on, mbMasterEQ, mbVoiceLPF);
}
void sSoundN::setVoiceLPF(bool on) {
  reconfigure(mSeVoiceNum, mStreamVoiceNum, mReverbQuality, mbCategoryEQ, mbMasterEQ, on);
}

void sSoundN::setCurveSet(cResource* set) {
  if (mpCurveSet) mpCurveSet->release();
  mpCurveSet = set;
  if (set) set->addRef();
}

void sSoundN::setDirectionalSet(cResource* set) {
  if (mpDirectionalSet) mpDirectionalSet->release();
  mpDirectionalSet = set;
  if (set) set->addRef();
}

// Word 0 selects the record kind: 0 is a reverb record of 14 words, 1 an equaliser record of 17,
// and anything else is ignored. The caller must supply the full length of the kind it names.
void sSoundN::applyDspSetting(const u32* record) {
  if (!record) return;
  if (record[0] == 0) {
    ReverbParam param;
    std::memcpy(static_cast<void*>(&param), record, sizeof(param));
    SoundLock mix(mMixLock, kRankMix);
    setReverbParam(param);
  } else if (record[0] == 1) {
    // An equaliser record (17 words): target 0..3 a category equaliser, 4..7
    // the send equaliser of that category on bus 0 (the mixer copies it to
    // the other buses), 8 the master; a target above 8 names none.
    const u32 target = record[1];
    if (target > kEqualiserTargetMax) return;
    SoundLock mix(mMixLock, kRankMix);
    // Target 2 is the equaliser of category 2, target 6 the send equaliser of category 2, and 8
    // the master.
    MultiBandEQUnit* eq = target < 4 ? getCategoryEq(target) : target < 8 ? getSendEq(0, target - 4) : getMasterEq();
    if (!eq) return;
    // The same words are copied into floats so that the parameters can be read without aliasing
    // the integers; word n keeps its index in both views.
    f32 v[kEqualiserRecordWords];
    std::memcpy(v, record, sizeof(v));
    const u32 bands = record[2];
    // The low four bits switch the bands and any one of them enables the unit: a mask of 5 turns
    // on the low and mid-high bands and turns off the other two.
    eq->setEnable((bands & 15u) != 0);
    eq->setLowBand((bands & 1u) != 0, record[3], v[5], v[6], v[7]);
    eq->setMidLowBand((bands & 2u) != 0, v[8], v[9], v[10]);
    eq->setMidHighBand((bands & 4u) != 0, v[11], v[12], v[13]);
    eq->setHighBand((bands & 8u) != 0, record[4], v[14], v[15], v[16]);
  }
}

void sSoundN::applySettingChanges() {
  if (mbSettingCategoryEQ != mbCategoryEQ) setCategoryEQ(mbSettingCategoryEQ);
}

// --- Frame step --------------------------------------------------------------

void sSoundN::move() {
  // A lost device is released in one call and looked for from the next call on, as the two
  // branches exclude each other.
  if (mbDeviceLost.load()) {
    Lock system = lock();
    SoundLock mix(mMixLock, kRankMix);
    releaseDevice();
    mbDeviceLost.store(false);
    mNextDeviceTry = 0;  // a device that went away is looked for again at once
  } else if (!mpDevice && isDeviceTryDue()) {
    Lock system = lock();
    SoundLock mix(mMixLock, kRankMix);
    SoundLock stream(mStreamLock, kRankStream);
    if (openDevice()) {
      // A new device may have another channel count, so its buffer is silenced and the write
      // position worked out again before playback starts.
      clearOutputBuffer();
      mWritePos = mChannels * kQueueAheadBytes;
      restartOutput();
    }
  }
  // Comes before the queues are drained; a changed setting reconfigures the system and drops the
  // commands waiting in them.
  applySettingChanges();
  f32 fps = mFixedFps;
  // A positive fixed rate wins over the main loop's. At 60 frames a second the frame time is about
  // 16.67 ms; with no known rate it is 1.
  if (fps <= 0.0f) fps = sMain::get() ? sMain::get()->mFps : 0.0f;
  mFrameTime = fps > 0.0f ? 1000.0f / fps : 1.0f;
  // Drained before the system lock is taken by this function.
  drainSeQueue();
  drainStreamQueue();
  Lock system = lock();
  const u32 movieState = mpMovieVoice->mPlayState.load();
  // Gains matter only while the movie sounds or is paused; its tick runs in every state.
  if (movieState == kPlayPlaying || movieState == kPlayPaused) mpMovieVoice->updateGains();
  mpMovieVoice->tick();
}

// --- Lock order ------------------------------------------------------------------

namespace {
// The sound locks this thread holds, innermost last (debug builds only).
struct HeldLocks {
  const os::CriticalSection* mpLocks[16];
  u32 mRanks[16];
  u32 mCount = 0;
  u32 mFaults = 0;
};
// One record per thread, so each thread's nesting is checked by itself and needs no lock of its
// own.
thread_local HeldLocks tHeld;
}  // namespace

// Ranks may only stay level or rise while locks are nested: asking for the queue lock inside the
// mix lock is counted and reported. Entering a lock this thread already holds is exempt, since it
// cannot block on itself.
sSoundN::SoundLock::SoundLock(os::CriticalSection& lock, u32 rank) : mLock(lock) {
#ifndef NDEBUG
  bool reentry = false;
  u32 highest = 0;
  for (u32 i = 0; i < tHeld.mCount; ++i) {
    reentry |= tHeld.mpLocks[i] == &lock;
    highest = std::max(highest, tHeld.mRanks[i]);
  }
  if (!reentry && rank < highest) {
    ++tHeld.mFaults;
    os::report(os::ReportKind::kError, "sSoundN: sound lock %u taken inside lock %u", rank, highest);
  }
  if (tHeld.mCount < 16) {
    tHeld.mpLocks[tHeld.mCount] = &lock;
    tHeld.mRanks[tHeld.mCount] = rank;
  }
  ++tHeld.mCount;
#endif
  // Entered after the check, so a wrong order is reported even if this call then blocks for good.
  mLock.enter();
}

sSoundN::SoundLock::~SoundLock() {
  mLock.leave();
#ifndef NDEBUG
  // Drops the newest entry, which relies on locks being released in the reverse order of taking
  // them, as nested scopes do.
  --tHeld.mCount;
#endif
}

// Counts the faults of the calling thread only, and stays 0 in builds with NDEBUG, where nothing
// is recorded.
u32 sSoundN::getLockOrderFaults() { return tHeld.mFaults; }
