// The SDL backend of the voice devices: a capture device read through SDL's
// queue and an output device fed through it, each opened on its own.
#include <SDL.h>

#include "platform/audio/VoiceDevice.h"

namespace audio {
namespace {

// Holds SDL's audio subsystem for as long as one device is open.
class SdlVoiceDevice {
public:
  explicit SdlVoiceDevice(bool capture) : mbUp(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (!mbUp) return;
    SDL_AudioSpec want{}, have{};
    want.freq = int(kVoiceRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    // No allowed changes: SDL converts to the device's own format.
    mId = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (mId != 0) SDL_PauseAudioDevice(mId, 0);
  }
  ~SdlVoiceDevice() {
    if (mId != 0) SDL_CloseAudioDevice(mId);
    if (mbUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlVoiceDevice(const SdlVoiceDevice&) = delete;
  SdlVoiceDevice& operator=(const SdlVoiceDevice&) = delete;
  bool isOpen() const { return mId != 0; }
  SDL_AudioDeviceID id() const { return mId; }

private:
  bool mbUp;
  SDL_AudioDeviceID mId = 0;
};

class SdlCapture final : public VoiceCapture {
public:
  SdlCapture() : mDevice(true) {}
  bool isOpen() const { return mDevice.isOpen(); }
  u32 read(s16* out, u32 max) override {
    return SDL_DequeueAudio(mDevice.id(), out, max * u32(sizeof(s16))) / u32(sizeof(s16));
  }

private:
  SdlVoiceDevice mDevice;
};

class SdlPlayback final : public VoicePlayback {
public:
  SdlPlayback() : mDevice(false) {}
  bool isOpen() const { return mDevice.isOpen(); }
  void queue(const s16* samples, u32 count) override {
    SDL_QueueAudio(mDevice.id(), samples, count * u32(sizeof(s16)));
  }
  u32 getQueued() override { return SDL_GetQueuedAudioSize(mDevice.id()) / u32(sizeof(s16)); }

private:
  SdlVoiceDevice mDevice;
};

class SdlVoiceFactory final : public VoiceDeviceFactory {
public:
  std::unique_ptr<VoiceCapture> openCapture() override {
    auto device = std::make_unique<SdlCapture>();
    if (!device->isOpen()) return nullptr;
    return device;
  }
  std::unique_ptr<VoicePlayback> openPlayback() override {
    auto device = std::make_unique<SdlPlayback>();
    if (!device->isOpen()) return nullptr;
    return device;
  }
};

}  // namespace

VoiceDeviceFactory& getSdlVoiceFactory() {
  static SdlVoiceFactory sFactory;
  return sFactory;
}

}  // namespace audio
