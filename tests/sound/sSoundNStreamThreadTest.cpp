// Stream voices started, played and stopped from the frame thread while the
// real mixer and streaming threads read and refill their rings, and the
// equalisers they play through change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tools/sound/OggWriter.h"

TEST(SoundStreamThreads, StreamsStartAndStopWhileTheThreadsRun) {
  OggDesc desc;
  desc.channels = 2;
  desc.samples = makeFloatTone(2, 440.0, 48000);
  std::vector<u8> ogg = writeOgg(desc);
  auto* source = new rSoundSourceMusic;
  {
    ZeMemoryStream stream(ogg.data(), u32(ogg.size()), ZeMemoryStream::kReadable);
    source->setPath("threads");
    ASSERT_TRUE(source->load(&stream));
  }
  rSoundStreamRequest::StreamData data;
  ASSERT_TRUE(data.setup(0, 1, "threads", u32(ogg.size()), 48000, 2, 100, 40000));
  data.setSource(source, 0);
  auto* table = new rSoundStreamRequest;
  for (u16 n = 1; n <= 3; ++n) {
    rSoundStreamRequest::Request r;
    r.mReqNo = n;
    r.mCommand = n == 3 ? 10 : 1;  // 3 starts paused
    r.mpStream = &data;
    r.mEqNo = s16(n - 1);  // through category equalisers 0 to 2
    table->mRequests.push_back(r);
  }

  audio::CaptureFactory factory;
  sSoundN::Setup setup;
  setup.mpFactory = &factory;
  // The thread's count of lock-order faults lives as long as the process: an
  // earlier case may have provoked one on purpose.
  const u32 faultsBefore = sSoundN::getLockOrderFaults();
  {
    std::unique_ptr<sSoundN> sound(new sSoundN(setup));
    for (u32 round = 0; round < 40; ++round) {
      sound->postStart(table, s32(round % 3 + 1), round);
      if (round % 4 == 3) sound->postStop(table, -1, sSoundN::kAnyOwner, false);
      if (round % 5 == 4) sound->postStreamResume(table, 3, sSoundN::kAnyOwner, false);
      // Equaliser records (category, send row and master units, bands on and
      // off) arrive while the mixer runs them.
      u32 record[17] = {1, round % 9, round % 2 ? 2u : 0u};
      const f32 midLow[3] = {1000.0f, -6.0f, 0.7f};
      std::memcpy(record + 8, midLow, sizeof(midLow));
      sound->applyDspSetting(record);
      sound->move();
      if (audio::CaptureDevice* device = factory.getDevice()) device->advance(sound->getChannels() * 480 * 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    sound->postStop(table, -1, sSoundN::kAnyOwner, false);
    sound->move();
    EXPECT_EQ(sSoundN::getLockOrderFaults(), faultsBefore);
  }
  EXPECT_EQ(data.getUserCount(), 0u);  // every decoder let go of the stream
  table->release();
  source->release();
}
