// Fuzz target: editable stream request tables ("stq.xml") naming music,
// speaker sets and a random table in the fuzz resource root; an accepted
// table is saved and loads again with as many requests, and the binary form
// it writes loads with as many requests, each found by its number.
#include "fuzz/FuzzSoundDocument.h"
#include "sound/rSoundStreamRequest.h"

namespace {

std::vector<u8> sampleStreamRequests() {
  fuzz::DocumentRoot& root = fuzz::DocumentRoot::get();
  cResource* music = root.load(&rSoundSourceMusic::DTI, fuzz::kSoundMusicPath);
  cResource* speakers = root.load(&rSoundSpeakerSetXml::DTI, fuzz::kSoundSpeakersPath);
  cResource* random = root.load(&rSoundRandom::DTI, fuzz::kSoundRandomPath);
  rSoundStreamRequestXml table;
  table.mElementList.mAutoDelete = true;
  table.setRandomRequestTable(random);
  for (u16 number : {3, 4}) {
    auto* element = new rSoundStreamRequestXml::ElementData;
    element->mRecord.mReqNo = number;
    element->mRecord.mReadType = number == 3 ? 1 : 0;
    element->mRecord.mTime = 100 * number;
    element->setSource(music);
    element->setSpeakerSet(number == 4 ? speakers : nullptr);
    element->mComment = "sample";
    table.mElementList.push(element);
  }
  for (cResource* held : {music, speakers, random}) root.release(held);
  table.build();
  return fuzz::savedOrEmpty(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.stq.xml", sampleStreamRequests()}}; });
  fuzz::documentRoundTrip<rSoundStreamRequestXml>(
      data, size, false, [](rSoundStreamRequestXml& a, rSoundStreamRequestXml& b) {
        if (a.getRequestNum() != b.getRequestNum()) __builtin_trap();
        fuzz::checkNativeForm<rSoundStreamRequest>(a, [&a](rSoundStreamRequest& binary) {
          if (binary.getRequestNum() != a.getRequestNum()) __builtin_trap();
          for (u32 i = 0; i < binary.getRequestNum(); ++i)
            if (!binary.findRequest(binary.getRequest(i)->mReqNo)) __builtin_trap();
        });
      });
  return 0;
}
