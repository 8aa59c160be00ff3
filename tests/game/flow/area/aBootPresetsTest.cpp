// The boot's mixer presets as the sound tool writes them: the file's bytes
// against a header and a master entry written by hand, and the boot handing
// each bus's equaliser entry to the mixer as it is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/area/aInit.h"
#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/script/resource/rSoundReverb.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/os/Clock.h"
#include "tools/sound/BootPresets.h"

namespace bootpresetstest {

template <class T>
T* loadPreset(const std::vector<u8>& bytes) {
  auto* resource = new T;
  std::vector<u8> copy = bytes;
  ZeMemoryStream stream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  if (!resource->load(&stream)) {
    resource->release();
    return nullptr;
  }
  return resource;
}

rSoundReverb* sReverb = nullptr;
rSoundEQ* sEq = nullptr;

// Serves the presets; every other boot resource is missing.
cResource* presetFetch(const char* className, const char* path) {
  if (std::strcmp(path, bootPresets::kPresetPath) != 0) return nullptr;
  cResource* resource = nullptr;
  if (std::strcmp(className, "rSoundReverb") == 0) resource = sReverb;
  if (std::strcmp(className, "rSoundEQ") == 0) resource = sEq;
  if (resource) resource->addRef();
  return resource;
}

TEST(BootPresets, FilesHoldTheirHeadersAndTheMasterEntryAsWritten) {
  const std::vector<u8> eq = bootPresets::eqFile();
  ASSERT_EQ(eq.size(), 12u + bootPresets::kEqNum * rSoundEQ::cEQData::kSize);
  const u8 header[12] = {'E', 'Q', 'U', 0, 1, 0, u8(bootPresets::kEqNum), 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(eq.data(), header, sizeof header), 0);
  // Entry 8: an equaliser record (kind 1) on bus 8, the low band on, its
  // gain -2.0 in word 6.
  const u8* master = eq.data() + 12 + bootPresets::kMasterBus * rSoundEQ::cEQData::kSize;
  const u8 words[] = {1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(master, words, sizeof words), 0);
  const u8 gain[4] = {0x00, 0x00, 0x00, 0xC0};
  EXPECT_EQ(std::memcmp(master + 24, gain, 4), 0);

  const std::vector<u8> reverb = bootPresets::reverbFile();
  ASSERT_EQ(reverb.size(), 12u + bootPresets::kReverbNum * rSoundReverb::cSoundReverbData::kSize);
  const u8 reverbHeader[12] = {'R', 'E', 'V', 0, 1, 0, u8(bootPresets::kReverbNum), 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(reverb.data(), reverbHeader, sizeof reverbHeader), 0);
}

TEST(BootPresets, BootAppliesEachBusEntryAsStored) {
  os::ManualClock clock;
  os::ScopedClock scopedClock{clock};
  sNoxMain main;
  sReverb = loadPreset<rSoundReverb>(bootPresets::reverbFile());
  sEq = loadPreset<rSoundEQ>(bootPresets::eqFile());
  ASSERT_NE(sReverb, nullptr);
  ASSERT_NE(sEq, nullptr);
  ASSERT_EQ(sEq->getDataNum(), bootPresets::kEqNum);
  aInit::setBootFetch(presetFetch);
  aInit::takeBootResources();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  for (u32 bus = 0; bus <= bootPresets::kMasterBus; ++bus) {
    const sNoxSound::EqFade& fade = sound->getEqFade(bus);
    EXPECT_EQ(fade.mTarget, s32(bus));
    EXPECT_FALSE(fade.mbActive) << "set at once, no fade";
    EXPECT_EQ(std::memcmp(fade.mRecord, sEq->getData(bus)->getSetting(), rSoundEQ::cEQData::kSize), 0) << bus;
  }
  aInit::setBootFetch(nullptr);
  aInit::releaseBootResources();
  sReverb->release();
  sEq->release();
  sReverb = nullptr;
  sEq = nullptr;
}

}  // namespace bootpresetstest
