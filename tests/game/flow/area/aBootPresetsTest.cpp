// The boot's mixer presets and distance curves as the sound tool writes
// them: the files' bytes against headers and entries written by hand, the
// boot handing each bus's equaliser entry to the mixer as it is stored, and
// the world curve's fall-off installed in the engine.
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
#include "sound/rSoundCurveSet.h"
#include "sound/rSoundDirectionalSet.h"
#include "sound/sSoundN.h"
#include "tools/sound/DemoSounds.h"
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
rSoundCurveSet* sCurves = nullptr;
rSoundDirectionalSet* sDirections = nullptr;

// Serves the presets and the curves; every other boot resource is missing.
cResource* presetFetch(const char* className, const char* path) {
  cResource* resource = nullptr;
  if (std::strcmp(path, bootPresets::kPresetPath) == 0) {
    if (std::strcmp(className, "rSoundReverb") == 0) resource = sReverb;
    if (std::strcmp(className, "rSoundEQ") == 0) resource = sEq;
  } else if (std::strcmp(path, bootPresets::kCurvePath) == 0) {
    if (std::strcmp(className, "rSoundCurveSet") == 0) resource = sCurves;
    if (std::strcmp(className, "rSoundDirectionalSet") == 0) resource = sDirections;
  }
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

// The world curve: full near, half at its half distance, silent from its
// reach, never louder farther out; its effect send grows. Other ids and
// the directional set change nothing.
TEST(BootPresets, TheWorldCurveFallsOffWithTheDistance) {
  const std::vector<u8> bytes = bootPresets::curveSetFile();
  // "SCST", version 4, one entry, two curves; entry 0: id 0, volume curve 0,
  // effect send curve 1, no low-frequency curve.
  const u8 head[24] = {'S', 'C', 'S', 'T', 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF};
  ASSERT_GE(bytes.size(), sizeof head);
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  rSoundCurveSet* curves = loadPreset<rSoundCurveSet>(bytes);
  ASSERT_NE(curves, nullptr);
  const s32 world = demoSounds::kWorldCurve;
  const struct {
    f32 distance, volume;
  } cases[] = {{0.0f, 1.0f},
               {bootPresets::kWorldNear, 1.0f},
               {bootPresets::kWorldHalf, 0.5f},
               {bootPresets::kWorldReach, 0.0f},
               {2.0f * bootPresets::kWorldReach, 0.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(curves->factor(world, rSoundCurveSet::kVolume, c.distance), c.volume) << c.distance;
  f32 last = 1.0f;
  for (f32 d = 0.0f; d <= bootPresets::kWorldReach; d += 50.0f) {
    const f32 v = curves->factor(world, rSoundCurveSet::kVolume, d);
    EXPECT_LE(v, last) << d;
    last = v;
  }
  EXPECT_FLOAT_EQ(curves->factor(world, rSoundCurveSet::kEffectSend, bootPresets::kWorldReach),
                  bootPresets::kWorldFarSend);
  EXPECT_FLOAT_EQ(curves->factor(world, rSoundCurveSet::kLfe, 3000.0f), 1.0f);
  EXPECT_FLOAT_EQ(curves->factor(world + 1, rSoundCurveSet::kVolume, 3000.0f), 1.0f);
  curves->release();
  rSoundDirectionalSet* directions = loadPreset<rSoundDirectionalSet>(bootPresets::directionalSetFile());
  ASSERT_NE(directions, nullptr);
  directions->release();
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
  sCurves = loadPreset<rSoundCurveSet>(bootPresets::curveSetFile());
  sDirections = loadPreset<rSoundDirectionalSet>(bootPresets::directionalSetFile());
  ASSERT_TRUE(sCurves && sDirections);
  aInit::setBootFetch(presetFetch);
  aInit::takeBootResources();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sSoundN::get(), nullptr);
  EXPECT_EQ(sSoundN::get()->getCurveSet(), sCurves) << "the world's sounds would not fall off";
  EXPECT_EQ(sSoundN::get()->getDirectionalSet(), sDirections);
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
  sCurves->release();
  sDirections->release();
  sReverb = nullptr;
  sEq = nullptr;
  sCurves = nullptr;
  sDirections = nullptr;
}

}  // namespace bootpresetstest
