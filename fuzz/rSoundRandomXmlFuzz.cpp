// Fuzz target: editable random request tables ("srd.xml"); an accepted table
// is saved and loads again with as many records, and the binary form it
// writes loads with as many records, from which a number is drawn by each key.
#include "fuzz/FuzzSoundDocument.h"

namespace {

std::vector<u8> sampleRandomTable() {
  rSoundRandomXml table;
  table.mElementList.mAutoDelete = true;
  for (u32 key : {7u, 9u}) {
    auto* element = new rSoundRandomXml::ElementData;
    element->mReqNo = key;
    element->mRandomReqNo[0] = 10 + key, element->mPercent[0] = 60;
    element->mRandomReqNo[1] = 20 + key, element->mPercent[1] = 40;
    element->mIsSimpleRandomMode = key == 9;
    element->mComment = "drawn";
    table.mElementList.push(element);
  }
  table.build();
  return fuzz::savedOrEmpty(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.srd.xml", sampleRandomTable()}}; });
  fuzz::documentRoundTrip<rSoundRandomXml>(data, size, false, [](rSoundRandomXml& a, rSoundRandomXml& b) {
    if (a.getRecordNum() != b.getRecordNum()) __builtin_trap();
    fuzz::checkNativeForm<rSoundRandom>(a, [&a](rSoundRandom& binary) {
      if (binary.getRecordNum() != a.getRecordNum()) __builtin_trap();
      for (u32 i = 0; i < binary.getRecordNum() && i < 64; ++i)
        sSoundN::pickRandom(binary.getRecords()[i].mKey, binary.getRecords(), binary.getRecordNum());
    });
  });
  return 0;
}
