// The voice engine on the voice devices: the null engine's bookkeeping, the
// microphone coded into constant-size packets, the members' packets decoded,
// mixed and played.
#include <opus.h>

#include <algorithm>
#include <cstdlib>

#include "platform/online/Voice.h"

namespace online::voice {

namespace {

// Runs voice chat through Opus and the audio devices, on top of the null engine's talker lists.
// Polling for ready data drives one step: open or drop devices, code the microphone into mLocal,
// age the talkers, then play. Incoming packets are decoded on arrival into a per-talker buffer,
// which the next step mixes and empties. The device factory must be set before an engine is
// created, because the choice is made then.
audio::VoiceDeviceFactory* sDevices = nullptr;

OpusEncoder* encoderOf(void* p) { return static_cast<OpusEncoder*>(p); }
OpusDecoder* decoderOf(void* p) { return static_cast<OpusDecoder*>(p); }

// Mean of the absolute samples: {100, -300, 200, 0} gives 600 / 4 = 150. Widening before abs lets
// -32768 become 32768, and a count of zero gives 0.
s32 meanMagnitude(const s16* samples, u32 count) {
  s64 sum = 0;
  for (u32 i = 0; i < count; ++i) sum += std::abs(s32(samples[i]));
  return count ? s32(sum / s64(count)) : 0;
}

}  // namespace

void setDeviceFactory(audio::VoiceDeviceFactory* devices) { sDevices = devices; }

std::unique_ptr<Engine> createEngine(const Params& params, u32* result) {
  if (result) *result = kResultOk;
  // Stands in when no factory was set: it has neither capture nor playback. Being static, it
  // outlasts the call that hands it to the engine.
  static audio::MemoryVoiceFactory sNoDevices = [] {
    audio::MemoryVoiceFactory none;
    none.mbHasCapture = none.mbHasPlayback = false;
    return none;
  }();
  return std::make_unique<DeviceEngine>(params, sDevices ? *sDevices : sNoDevices);
}

DeviceEngine::DeviceEngine(const Params& params, audio::VoiceDeviceFactory& devices)
    : NullEngine(params), mDevices(devices) {
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(s32(audio::kVoiceRate), 1, OPUS_APPLICATION_VOIP, &error);
  // Without an encoder the engine still listens; captureFrames tests mpEncoder before it codes.
  if (!encoder || error != OPUS_OK) return;
  opus_encoder_ctl(encoder, OPUS_SET_BITRATE(s32(kBitRate)));
  // Constant bit rate keeps coded frames from varying in size, as the fixed packet stride needs.
  opus_encoder_ctl(encoder, OPUS_SET_VBR(0));
  opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  mpEncoder = encoder;
}

DeviceEngine::~DeviceEngine() {
  // The decoders are held as plain pointers, so the map would not free them.
  for (auto& [id, talker] : mTalkers)
    if (talker.mpDecoder) opus_decoder_destroy(decoderOf(talker.mpDecoder));
  if (mpEncoder) opus_encoder_destroy(encoderOf(mpEncoder));
}

u32 DeviceEngine::getDataReadyFlags() {
  step();
  return NullEngine::getDataReadyFlags();
}

void DeviceEngine::step() {
  updateDevices();
  if (mpCapture) captureFrames();
  for (auto& [id, talker] : mTalkers)
    if (talker.mSilentSteps < kTalkingSteps) ++talker.mSilentSteps;
  playMixed();
}

// The microphone only while there is someone to talk to: the local talker
// in voice chat and a remote talker registered. A device that could not be
// had is looked for again after kRetrySteps.
void DeviceEngine::updateDevices() {
  const bool talk = mbLocalRegistered && (mLocalModes & kModeVoiceChat) && !mRemote.empty();
  const bool listen = !mRemote.empty();
  if (!talk) {
    mpCapture.reset();
    mCaptured.clear();
    mCaptureRetry = 0;
  } else if (!mpCapture && mCaptureRetry-- == 0) {
    // The counter is 0 on the first try, so the device opens at once. After a failure it counts
    // down from kRetrySteps before the next try.
    mpCapture = mDevices.openCapture();
    mCaptureRetry = kRetrySteps;
  }
  if (!listen) {
    mpPlayback.reset();
    mPlaybackRetry = 0;
  } else if (!mpPlayback && mPlaybackRetry-- == 0) {
    mpPlayback = mDevices.openPlayback();
    mPlaybackRetry = kRetrySteps;
  }
}

void DeviceEngine::captureFrames() {
  s16 block[kFrameSamples];
  for (u32 n; (n = mpCapture->read(block, kFrameSamples)) != 0;) {
    mCaptured.insert(mCaptured.end(), block, block + n);
    // A stalled game loop leaves no backlog: only the newest frames count.
    if (mCaptured.size() > kFrameSamples * kLocalPacketsMax)
      mCaptured.erase(mCaptured.begin(), mCaptured.end() - kFrameSamples * kLocalPacketsMax);
  }
  size_t at = 0;
  for (; at + kFrameSamples <= mCaptured.size(); at += kFrameSamples) {
    const s16* frame = mCaptured.data() + at;
    // A loud frame refills the hold, and quiet frames are sent until it runs out, so word endings
    // are not cut. With a hold of 3, one loud frame and five quiet ones send four frames.
    if (meanMagnitude(frame, kFrameSamples) >= kSpeechLevel) mHold = kHoldFrames;
    else if (mHold == 0) continue;
    else --mHold;
    if (!mpEncoder) continue;
    u8 packet[kPacketBytes];
    const s32 bytes = opus_encode(encoderOf(mpEncoder), frame, s32(kFrameSamples), packet, s32(kPacketBytes));
    // Shorter packets are padded to exactly kPacketBytes, because the receiver splits the data by
    // that stride and carries no lengths.
    if (bytes <= 0 || (bytes < s32(kPacketBytes) && opus_packet_pad(packet, bytes, s32(kPacketBytes)) != OPUS_OK))
      continue;
    // When nobody collects the packets, the oldest gives way to the newest.
    if (mLocal.size() >= kLocalPacketsMax) mLocal.pop_front();
    mLocal.emplace_back(packet, packet + kPacketBytes);
  }
  // A part frame stays for the next step: 2.5 frames captured code two and keep half.
  mCaptured.erase(mCaptured.begin(), mCaptured.begin() + std::ptrdiff_t(at));
}

void DeviceEngine::playMixed() {
  size_t length = 0;
  for (const auto& [id, talker] : mTalkers) length = std::max(length, talker.mPending.size());
  if (length == 0) return;
  // Sums are 32 bits wide so loud talkers cannot wrap: 30000 + 30000 = 60000 is clamped to 32767
  // below.
  std::vector<s32> mix(length, 0);
  for (auto& [id, talker] : mTalkers) {
    for (size_t i = 0; i < talker.mPending.size(); ++i) mix[i] += talker.mPending[i];
    // Cleared even when nothing can be played, so old speech is not heard late.
    talker.mPending.clear();
  }
  // A mix that would overfill the device queue is dropped whole, which bounds the delay.
  if (!mpPlayback || mpPlayback->getQueued() + length > kPlaybackMax) return;
  std::vector<s16> out(length);
  for (size_t i = 0; i < length; ++i) out[i] = s16(std::clamp(mix[i], -32768, 32767));
  mpPlayback->queue(out.data(), u32(length));
}

// Each talker has a decoder of its own, since Opus carries state from packet to packet. The map
// entry is made only once the decoder exists, so a failure is tried again with the next data.
DeviceEngine::Talker* DeviceEngine::talkerFor(u64 id) {
  auto found = mTalkers.find(id);
  if (found != mTalkers.end()) return &found->second;
  int error = 0;
  OpusDecoder* decoder = opus_decoder_create(s32(audio::kVoiceRate), 1, &error);
  if (!decoder || error != OPUS_OK) return nullptr;
  Talker& talker = mTalkers[id];
  talker.mpDecoder = decoder;
  return &talker;
}

// The engine takes every byte; what it plays is each whole packet of a
// registered, unmuted talker. A packet that does not decode is skipped.
u32 DeviceEngine::submitIncomingChatData(u64 id, const u8* data, u32* size) {
  if (const u32 r = NullEngine::submitIncomingChatData(id, data, size); r != kResultOk) return r;
  if (std::find(mRemote.begin(), mRemote.end(), id) == mRemote.end() || priorityOf(id) == kPriorityNever)
    return kResultOk;
  Talker* talker = talkerFor(id);
  if (!talker) return kResultOk;
  for (u32 at = 0; at + kPacketBytes <= *size; at += kPacketBytes) {
    s16 pcm[kFrameSamples];
    const s32 n = opus_decode(decoderOf(talker->mpDecoder), data + at, s32(kPacketBytes), pcm, s32(kFrameSamples), 0);
    if (n <= 0) continue;
    // The packet is dropped after decoding, so the decoder's state still follows the stream.
    if (talker->mPending.size() + size_t(n) > kPlaybackMax) continue;
    talker->mPending.insert(talker->mPending.end(), pcm, pcm + n);
    talker->mSilentSteps = 0;
  }
  return kResultOk;
}

u32 DeviceEngine::unregisterRemoteTalker(u64 id) {
  const u32 r = NullEngine::unregisterRemoteTalker(id);
  if (auto found = mTalkers.find(id); found != mTalkers.end()) {
    // Freed before the erase, which also discards speech not yet played.
    if (found->second.mpDecoder) opus_decoder_destroy(decoderOf(found->second.mpDecoder));
    mTalkers.erase(found);
  }
  return r;
}

// User 0 also counts as having a headset while the microphone is open, which updateDevices allows
// only during voice chat with a remote talker.
bool DeviceEngine::isHeadsetPresent(u32 user) { return NullEngine::isHeadsetPresent(user) || (user == 0 && mpCapture); }

// True from a decoded packet until kTalkingSteps steps pass without another.
bool DeviceEngine::isTalking(u64 id) {
  const auto found = mTalkers.find(id);
  return found != mTalkers.end() && found->second.mSilentSteps < kTalkingSteps;
}

}  // namespace online::voice
