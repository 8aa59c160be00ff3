// Set-up the sound system benchmarks share: resources loaded from written
// bytes, a one-program package over a looped tone, and a table of one request.
#pragma once

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace soundbench {

inline bool loadBytes(cResource& resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  resource.setPath("bench");
  return resource.load(&stream);
}

// A second of a 440 Hz mono tone at -12 dB, looped over the whole second.
inline std::vector<u8> loopedToneFwse() {
  FwseDesc tone;
  tone.samples = makeTone(1, 440.0, -12.0, 1.0);
  tone.loopStart = 0;
  tone.loopEnd = 48000;
  return writeFwse(tone);
}

// A package whose program 1 plays `fwse` over every key.
inline rSoundPackage* newOneProgramPackage(const std::vector<u8>& fwse) {
  SpacDesc desc;
  desc.sources = {fwse};
  desc.programs = {{1, 1, 127, 0}};
  desc.splits = {{1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0}};
  auto* package = new rSoundPackage;
  loadBytes(*package, writeSpac(desc));
  return package;
}

// A built table whose request 1 plays program 1 of `package`; `fill` sets
// the rest of the record.
template <class Fill>
rSoundRequestXml* newOneRequestTable(rSoundPackage* package, Fill fill) {
  auto* table = new rSoundRequestXml;
  auto* e = new rSoundRequestXml::ElementData;
  e->mRecord.mReqNo = 1;
  e->mRecord.mProgramNo = 1;
  fill(e->mRecord);
  e->setPackage(package);
  table->mElementList.push(e);
  table->mElementList.mAutoDelete = true;
  table->build();
  return table;
}

}  // namespace soundbench
