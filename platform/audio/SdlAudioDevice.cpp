// The SDL backend of the sound output: our looping ring stands in for the
// device buffer, and SDL's audio thread copies from it at the play cursor.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {
namespace {

// Frames per SDL callback: about 5 ms, one mixer block, so the callback never
// reads far ahead of what the mixer keeps queued (10 to 50 ms).
constexpr u16 kCallbackFrames = 256;

// The reason the last device could not be made or opened (SDL's text); the
// sound system tells it once, so the device itself stays quiet.
std::mutex sFailureMutex;
std::string sFailureText;
std::atomic<bool> sDeviceAdded{false};

void noteFailure(const char* what) {
  std::lock_guard<std::mutex> guard(sFailureMutex);
  sFailureText = std::string(what) + SDL_GetError();
}

extern "C" void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes lines of its own to standard error on every failed open (nine
// of them without a sound card). SDL loads the same library, so its handler
// set here holds for SDL's calls as well; the library stays loaded.
void silenceAlsa() {
  static const bool sDone = [] {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"))) set(&alsaQuiet);
    return true;
  }();
  (void)sDone;
}

u32 speakerConfigOfChannels(u32 channels) {
  switch (channels) {
    case 1:
      return kSpeakerMono;
    case 4:
    case 5:
      return kSpeakerQuad;  // quad, and quad with LFE
    case 6:
      return kSpeaker5Point1;
    case 7:
    case 8:
      return kSpeaker7Point1;
    default:
      return kSpeakerStereo;
  }
}

class SdlDevice final : public Device {
public:
  SdlDevice() : mbUp(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (!mbUp) noteFailure("no audio system: ");
  }
  ~SdlDevice() override {
    // Closing waits for SDL's audio thread, so the ring outlives every callback.
    if (mId != 0) SDL_CloseAudioDevice(mId);
    if (mbUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool isUp() const { return mbUp; }

  bool getCaps(Caps* out) override {
    *out = Caps{};
    out->mFlags = kCapsRequired | kCapsPrimaryMono | kCapsContinuousRate;
    out->mMinSecondarySampleRate = kSampleRate;
    out->mMaxSecondarySampleRate = kSampleRate;
    out->mPrimaryBuffers = 1;
    return true;
  }

  bool getSpeakerConfig(u32* out) override {
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0) return false;
    SDL_free(name);
    *out = speakerConfigOfChannels(spec.channels);
    return true;
  }

  bool setPrimaryFormat(u32 channels) override { return channels == 2 || channels == 6; }

  bool createBuffer(u32 channels, u32 bytes, bool globalFocus) override {
    const u32 frameBytes = channels * kBytesPerSample;
    if (mId != 0 || (channels != 2 && channels != 6) || bytes == 0 || bytes % frameBytes != 0) return false;
    SDL_AudioSpec want{};
    want.freq = int(kSampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = u8(channels);
    want.samples = kCallbackFrames;
    want.callback = &SdlDevice::callback;
    want.userdata = this;
    mpRing = std::make_unique<u8[]>(bytes);  // zeroed
    mSize = bytes;
    // No format changes allowed: SDL converts to whatever the hardware takes
    // (a quad layout included), so the ring's layout stays ours.
    SDL_AudioSpec have{};
    mId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mId == 0) {
      noteFailure("");
      mpRing.reset();
      return false;
    }
    return true;
  }

  bool play() override {
    if (mId == 0) return false;
    SDL_PauseAudioDevice(mId, 0);
    return true;
  }
  bool stop() override {
    if (mId == 0) return false;
    SDL_PauseAudioDevice(mId, 1);
    return true;
  }
  bool getStatus(u32* status) override {
    if (mId == 0) return false;
    // A device that was unplugged reports itself stopped: the caller drops it.
    const SDL_AudioStatus s = SDL_GetAudioDeviceStatus(mId);
    if (s == SDL_AUDIO_STOPPED) return false;
    *status = s == SDL_AUDIO_PLAYING ? kStatusPlaying | kStatusLooping : 0;
    return true;
  }
  bool getPlayCursor(u32* bytes) override {
    if (mId == 0) return false;
    *bytes = u32(mPlayed.load(std::memory_order_acquire) % mSize);
    return true;
  }
  // The mixer writes its block into memory of its own; unlock copies it into
  // the ring with the audio thread held, so the two never touch the same
  // bytes at once (a late mixer may write where the audio thread reads).
  bool lock(u32 offset, u32 bytes, void** region) override {
    if (mId == 0 || offset >= mSize || bytes > mSize - offset) return false;
    if (mStaging.size() < bytes) mStaging.resize(bytes);
    mLockOffset = offset;
    *region = mStaging.data();
    return true;
  }
  bool unlock(void* region, u32 bytes) override {
    if (mId != 0 && region == mStaging.data() && bytes <= mStaging.size() && bytes <= mSize - mLockOffset) {
      SDL_LockAudioDevice(mId);
      std::memcpy(mpRing.get() + mLockOffset, mStaging.data(), bytes);
      SDL_UnlockAudioDevice(mId);
    }
    // Publishes the block to the audio thread.
    mWritten.fetch_add(bytes, std::memory_order_release);
    return mId != 0;
  }
  bool restore() override { return mId != 0; }

private:
  static void SDLCALL callback(void* self, Uint8* stream, int length) {
    static_cast<SdlDevice*>(self)->copyOut(stream, u32(length));
  }
  // Copies from the ring at the play cursor, wrapping, and moves the cursor.
  void copyOut(u8* out, u32 length) {
    (void)mWritten.load(std::memory_order_acquire);
    u64 played = mPlayed.load(std::memory_order_relaxed);
    while (length > 0) {
      const u32 at = u32(played % mSize);
      const u32 n = length < mSize - at ? length : mSize - at;
      std::memcpy(out, mpRing.get() + at, n);
      out += n;
      length -= n;
      played += n;
    }
    mPlayed.store(played, std::memory_order_release);
  }

  bool mbUp;
  SDL_AudioDeviceID mId = 0;
  std::unique_ptr<u8[]> mpRing;
  u32 mSize = 0;
  std::vector<u8> mStaging;  // the block being written (mixer thread only)
  u32 mLockOffset = 0;
  std::atomic<u64> mPlayed{0};   // bytes the audio thread has taken
  std::atomic<u64> mWritten{0};  // bytes the mixer has handed over
};

class SdlFactory final : public DeviceFactory {
public:
  Device* createDevice() override {
    silenceAlsa();
    // The audio system stays up once it started, even without a device, so
    // that SDL announces devices plugged in later.
    if (!mbHeld) mbHeld = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    auto device = std::make_unique<SdlDevice>();
    return device->isUp() ? device.release() : nullptr;
  }
  std::string getFailureText() override {
    std::lock_guard<std::mutex> guard(sFailureMutex);
    return sFailureText;
  }
  bool takeDeviceAdded() override { return sDeviceAdded.exchange(false); }

private:
  bool mbHeld = false;
};

}  // namespace

DeviceFactory& getSdlFactory() {
  static SdlFactory sFactory;
  return sFactory;
}

void noteSdlDeviceAdded() { sDeviceAdded.store(true); }

}  // namespace audio
