// Set-up the sound system benchmarks share: resources loaded from written
// bytes, a one-program package over a looped tone, and a table of one request.
#pragma once

#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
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

// A stream table of `count` requests (1..count), each streaming the same
// two seconds of a 330 Hz tone of `channels` channels at volume 30; `fill`
// sets the rest of each request.
struct ToneStreams {
  template <class Fill>
  ToneStreams(u32 count, u32 channels, Fill fill) {
    OggDesc ogg;
    ogg.channels = channels;
    ogg.samples = makeFloatTone(channels, 330.0, 96000);
    mOgg = writeOgg(ogg);
    mpSource = new rSoundSourceMusic;
    loadBytes(*mpSource, mOgg);
    mpStreams = std::make_unique<rSoundStreamRequest::StreamData[]>(count);
    mpTable = new rSoundStreamRequest;
    for (u32 i = 0; i < count; ++i) {
      mpStreams[i].setup(0, 1, "bench", u32(mOgg.size()), 96000, channels, 0, 96000);
      mpStreams[i].setSource(mpSource, 0);
      rSoundStreamRequest::Request r;
      r.mReqNo = u16(i + 1);
      r.mVol = 30;
      r.mpStream = &mpStreams[i];
      fill(r);
      mpTable->mRequests.push_back(r);
    }
  }
  ~ToneStreams() {
    mpTable->release();
    mpStreams.reset();
    mpSource->release();
  }
  ToneStreams(const ToneStreams&) = delete;
  ToneStreams& operator=(const ToneStreams&) = delete;

  std::vector<u8> mOgg;
  rSoundSourceMusic* mpSource = nullptr;
  std::unique_ptr<rSoundStreamRequest::StreamData[]> mpStreams;
  rSoundStreamRequest* mpTable = nullptr;
};

}  // namespace soundbench
