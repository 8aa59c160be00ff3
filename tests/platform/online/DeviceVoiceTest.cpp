// The voice engine on the in-memory voice devices: the microphone opens only
// with someone to talk to, speech becomes constant-size packets and silence
// none, a registered and unmuted talker's packets play, and a machine
// without devices stays silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/VoiceDevice.h"
#include "platform/online/Voice.h"

namespace {

using online::voice::DeviceEngine;
using online::voice::Params;
using os::f64, os::s16, os::s32, os::s64, os::u32, os::u64, os::u8;

// Drives DeviceEngine on in-memory devices. A test places samples in mMicrophone, collects packets
// with getLocalChatData, and may submit them to a second engine, whose output lands in mPlayed.
// getDataReadyFlags is also the engine's step: devices open and close and received speech plays
// during that call, so tests often call it and ignore the result. kStranger is never registered
// with an engine.
constexpr u64 kOwn = 0x100, kFriend = 0x200, kStranger = 0x300;

Params params() {
  Params p;
  p.mMaxRemoteTalkers = 4;
  return p;
}

// `frames` 40 ms frames of a 300 Hz tone at `amplitude` (0: silence).
std::vector<s16> tone(u32 frames, f64 amplitude) {
  std::vector<s16> out(size_t(frames) * DeviceEngine::kFrameSamples);
  // The index runs across the whole buffer, so the wave continues over frame borders. A 40 ms
  // frame holds exactly 12 periods of 300 Hz.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = s16(amplitude * std::sin(2.0 * 3.14159265358979 * 300.0 * f64(i) / f64(audio::kVoiceRate)));
  return out;
}

// The local talker in voice chat with `remote` registered.
void talkTo(DeviceEngine& engine, u64 remote) {
  // A failed ASSERT leaves only this helper, so the calling test carries on. The remote talker
  // comes last, as it is what gives the engine a reason to open its devices.
  ASSERT_EQ(engine.registerLocalTalker(0), online::voice::kResultOk);
  ASSERT_EQ(engine.startLocalProcessingModes(0, online::voice::kModeVoiceChat), online::voice::kResultOk);
  ASSERT_EQ(engine.registerRemoteTalker(remote, 1), online::voice::kResultOk);
}

// Every packet the engine has ready now.
std::vector<std::vector<u8>> takePackets(DeviceEngine& engine) {
  std::vector<std::vector<u8>> out;
  // Bit 0 stands for local talker 0. Each check also steps the engine, which can make the next
  // packet ready.
  while (engine.getDataReadyFlags() & 1) {
    u8 buffer[100];
    // Capacity on the way in, bytes written on the way out, so it is set again for each packet.
    u32 size = sizeof buffer;
    // Leaving on an error or an empty packet keeps the loop from spinning while the flag stays
    // set.
    if (engine.getLocalChatData(0, buffer, &size) != online::voice::kResultOk || size == 0) break;
    out.emplace_back(buffer, buffer + size);
  }
  return out;
}

TEST(DeviceVoice, TheMicrophoneOpensOnlyWithSomeoneToTalkTo) {
  audio::MemoryVoiceFactory devices;
  DeviceEngine engine(params(), devices);
  engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 0u) << "nobody to talk to";
  ASSERT_EQ(engine.registerLocalTalker(0), online::voice::kResultOk);
  ASSERT_EQ(engine.startLocalProcessingModes(0, online::voice::kModeVoiceChat), online::voice::kResultOk);
  // A local talker in voice chat is not enough: both devices stay closed until a remote talker is
  // registered.
  engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 0u);
  EXPECT_EQ(devices.mPlaybackOpen, 0u);
  ASSERT_EQ(engine.registerRemoteTalker(kFriend, 1), online::voice::kResultOk);
  engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 1u);
  EXPECT_EQ(devices.mPlaybackOpen, 1u);
  EXPECT_TRUE(engine.isHeadsetPresent(0));
  ASSERT_EQ(engine.unregisterRemoteTalker(kFriend), online::voice::kResultOk);
  // Closing also happens in the step, not inside unregisterRemoteTalker.
  engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 0u) << "the last remote talker went";
  EXPECT_EQ(devices.mPlaybackOpen, 0u);
}

TEST(DeviceVoice, SpeechBecomesConstantSizePacketsAndSilenceNone) {
  audio::MemoryVoiceFactory devices;
  DeviceEngine engine(params(), devices);
  talkTo(engine, kFriend);
  engine.getDataReadyFlags();  // the microphone opens
  const std::vector<s16> speech = tone(5, 8000.0);
  devices.mMicrophone.assign(speech.begin(), speech.end());
  const std::vector<std::vector<u8>> packets = takePackets(engine);
  ASSERT_EQ(packets.size(), 5u);
  for (const auto& p : packets) EXPECT_EQ(p.size(), DeviceEngine::kPacketBytes);
  // The hold keeps a few frames after speech, then silence sends nothing.
  const std::vector<s16> quiet = tone(DeviceEngine::kHoldFrames + 6, 0.0);
  devices.mMicrophone.assign(quiet.begin(), quiet.end());
  size_t held = 0;
  // takePackets stops at the first step with nothing ready, so several rounds are made to work
  // through the queued silence.
  for (u32 i = 0; i < 4; ++i) held += takePackets(engine).size();
  // Of the kHoldFrames + 6 silent frames, exactly kHoldFrames are sent and the other six give
  // nothing.
  EXPECT_EQ(held, DeviceEngine::kHoldFrames);
  // More silence without speech in between must not start the hold again.
  devices.mMicrophone.assign(quiet.begin(), quiet.end());
  EXPECT_TRUE(takePackets(engine).empty());
}

TEST(DeviceVoice, ARegisteredUnmutedTalkersPacketsPlay) {
  audio::MemoryVoiceFactory speakerDevices, listenerDevices;
  // Each engine has its own devices, so sound reaches the listener only through the bytes the test
  // carries over.
  DeviceEngine speaker(params(), speakerDevices), listener(params(), listenerDevices);
  talkTo(speaker, kOwn);
  talkTo(listener, kFriend);
  speaker.getDataReadyFlags();
  const std::vector<s16> speech = tone(4, 8000.0);
  speakerDevices.mMicrophone.assign(speech.begin(), speech.end());
  std::vector<u8> bytes;
  // Packets are joined without separators; their constant size is what lets the listener split
  // them again.
  for (const auto& p : takePackets(speaker)) bytes.insert(bytes.end(), p.begin(), p.end());
  ASSERT_EQ(bytes.size(), 4u * DeviceEngine::kPacketBytes);

  const struct {
    const char* mName;
    u64 mTalker;
    s32 mPriority;
    bool mbPlays;
  } kCases[] = {
      {"a registered talker", kFriend, online::voice::kPriorityNormal, true},
      {"a talker nobody registered", kStranger, online::voice::kPriorityNormal, false},
      {"a muted talker", kFriend, online::voice::kPriorityNever, false},
  };
  for (const auto& c : kCases) {
    listenerDevices.mPlayed.clear();
    // The priority is set for kFriend in every row, so the stranger's row fails to play for want
    // of registration and not because of muting.
    listener.setPlaybackPriority(kFriend, 0, c.mPriority);
    u32 size = u32(bytes.size());
    // Success and full consumption are expected even for a talker who will not be heard, so the
    // caller need not treat that as an error.
    ASSERT_EQ(listener.submitIncomingChatData(c.mTalker, bytes.data(), &size), online::voice::kResultOk) << c.mName;
    EXPECT_EQ(size, u32(bytes.size())) << c.mName << ": the engine takes every byte";
    listener.getDataReadyFlags();
    if (!c.mbPlays) {
      EXPECT_TRUE(listenerDevices.mPlayed.empty()) << c.mName;
      continue;
    }
    ASSERT_EQ(listenerDevices.mPlayed.size(), 4u * DeviceEngine::kFrameSamples) << c.mName;
    // Sums absolute values, since a wave's positive and negative samples would cancel. A sine of
    // amplitude 8000 averages about 5090, so the limit of 500 leaves ample room for coding loss.
    s64 energy = 0;
    for (s16 s : listenerDevices.mPlayed) energy += std::abs(s32(s));
    EXPECT_GT(energy / s64(listenerDevices.mPlayed.size()), 500) << c.mName << ": the voice is heard";
    EXPECT_TRUE(listener.isTalking(c.mTalker)) << c.mName;
  }
  EXPECT_FALSE(listener.isTalking(kStranger));
  // A broken packet is skipped, the whole ones still play.
  listener.setPlaybackPriority(kFriend, 0, online::voice::kPriorityNormal);
  listenerDevices.mPlayed.clear();
  // Two whole packets and 7 bytes of a third, so two frames are expected to play.
  std::vector<u8> torn(bytes.begin(), bytes.begin() + 2 * DeviceEngine::kPacketBytes + 7);
  u32 size = u32(torn.size());
  ASSERT_EQ(listener.submitIncomingChatData(kFriend, torn.data(), &size), online::voice::kResultOk);
  listener.getDataReadyFlags();
  EXPECT_EQ(listenerDevices.mPlayed.size(), 2u * DeviceEngine::kFrameSamples);
}

TEST(DeviceVoice, WithoutDevicesTheEngineIsSilentAndLooksAgainLater) {
  audio::MemoryVoiceFactory devices;
  devices.mbHasCapture = devices.mbHasPlayback = false;
  DeviceEngine engine(params(), devices);
  talkTo(engine, kFriend);
  // This step already looks for devices and finds none, which starts the wait before the next
  // look.
  EXPECT_EQ(engine.getDataReadyFlags(), 0u);
  EXPECT_FALSE(engine.isHeadsetPresent(0));
  u8 packet[DeviceEngine::kPacketBytes] = {};
  u32 size = sizeof packet;
  EXPECT_EQ(engine.submitIncomingChatData(kFriend, packet, &size), online::voice::kResultOk);
  // A microphone plugged in is found at the next look, not every frame.
  devices.mbHasCapture = true;
  // Makes kRetrySteps - 1 calls, during which the new microphone must stay unnoticed; the two
  // steps after the check must then open it. Playback is still missing, so capture has to open
  // alone.
  for (u32 i = 0; i + 1 < DeviceEngine::kRetrySteps; ++i) engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 0u);
  engine.getDataReadyFlags();
  engine.getDataReadyFlags();
  EXPECT_EQ(devices.mCaptureOpen, 1u);
}

// The program's engines are made on the devices installed for them.
TEST(DeviceVoice, EnginesAreMadeOnTheInstalledDevices) {
  audio::MemoryVoiceFactory devices;
  online::voice::setDeviceFactory(&devices);
  u32 result = 1;
  std::unique_ptr<online::voice::Engine> engine = online::voice::createEngine(params(), &result);
  // The installed factory is a pointer to a local object, so it is removed before that object goes
  // away. The engine was made beforehand and must go on using the devices it was given.
  online::voice::setDeviceFactory(nullptr);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(result, online::voice::kResultOk);
  // The cast gives null if createEngine returned some other kind of engine.
  auto* device = dynamic_cast<DeviceEngine*>(engine.get());
  ASSERT_NE(device, nullptr);
  talkTo(*device, kFriend);
  device->getDataReadyFlags();
  EXPECT_TRUE(device->isCaptureOpen());
  const std::vector<s16> speech = tone(2, 8000.0);
  devices.mMicrophone.assign(speech.begin(), speech.end());
  EXPECT_EQ(takePackets(*device).size(), 2u);
}

}  // namespace
