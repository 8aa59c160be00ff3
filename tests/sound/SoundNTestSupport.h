// Set-up the sound system tests share: a capture-backed system on the
// calling thread, and a package whose program 1 plays one source.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/CaptureAudioDevice.h"
#include "sound/rSoundPackage.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/PackageWriter.h"

namespace soundntest {

// Replaces `sound` with a system without threads that writes `speakers`
// channels into `factory`'s capture device at 100 frames a second.
inline void remakeSound(std::unique_ptr<sSoundN>& sound, audio::CaptureFactory& factory, u32 speakers) {
  sound.reset();
  factory.mSetup.mSpeakerConfig = speakers;
  sSoundN::Setup setup;
  setup.mpFactory = &factory;
  setup.mbThreads = false;
  sound.reset(new sSoundN(setup));
  sound->setFrameRate(100.0f);
}

// Loads into `package` a package whose program 1 plays `fwse` over every key.
inline bool loadOneProgramPackage(rSoundPackage& package, const std::vector<u8>& fwse) {
  SpacDesc desc;
  desc.sources = {fwse};
  desc.programs = {{1, 1, 127, 0}};
  desc.splits = {{1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0}};
  return soundres::loadBytes(package, writeSpac(desc));
}

}  // namespace soundntest
