// Fuzz target: editable request tables ("srq.xml") naming packages, speaker
// sets and a random table in the fuzz resource root; an accepted table is
// saved and loads again with as many requests, and the binary form it writes
// loads with as many requests, each found by its number.
#include "fuzz/FuzzSoundDocument.h"
#include "sound/rSoundRequest.h"

namespace {

std::vector<u8> sampleRequests() {
  fuzz::DocumentRoot& root = fuzz::DocumentRoot::get();
  cResource* package = root.load(&rSoundPackage::DTI, fuzz::kSoundPackagePath);
  cResource* speakers = root.load(&rSoundSpeakerSetXml::DTI, fuzz::kSoundSpeakersPath);
  cResource* random = root.load(&rSoundRandom::DTI, fuzz::kSoundRandomPath);
  rSoundRequestXml table;
  table.mElementList.mAutoDelete = true;
  table.setRandomRequestTable(random);
  for (u16 number : {1, 2, 7}) {
    auto* element = new rSoundRequestXml::ElementData;
    element->mRecord.mReqNo = number;
    element->mRecord.mProgramNo = 1;
    element->mRecord.mSplitNo = s16(number == 2 ? 1 : 0);
    element->mRecord.mRandomReqNo = number == 7 ? 7 : 0;
    element->setPackage(number == 7 ? nullptr : package);
    element->setSpeakerSet(number == 2 ? speakers : nullptr);
    element->mNote = "sample";
    table.mElementList.push(element);
  }
  for (cResource* held : {package, speakers, random}) root.release(held);
  table.build();
  return fuzz::savedOrEmpty(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.srq.xml", sampleRequests()}}; });
  fuzz::documentRoundTrip<rSoundRequestXml>(data, size, false, [](rSoundRequestXml& a, rSoundRequestXml& b) {
    if (a.getRequestNum() != b.getRequestNum()) __builtin_trap();
    fuzz::checkNativeForm<rSoundRequest>(a, [&a](rSoundRequest& binary) {
      if (binary.getRequestNum() != a.getRequestNum()) __builtin_trap();
      for (u32 i = 0; i < binary.getRequestNum(); ++i)
        if (!binary.findRequest(binary.getRequest(i)->mReqNo)) __builtin_trap();
    });
  });
  return 0;
}
