// Fuzz target: speaker sets ("sss.xml") naming directional curves in the
// fuzz resource root; an accepted set is saved and loads again with as many
// speakers, and its compiled tables are valid and give every speaker for a
// listener.
#include "fuzz/FuzzSoundDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.sss.xml", fuzz::sampleSpeakerSet()}}; });
  fuzz::documentRoundTrip<rSoundSpeakerSetXml>(data, size, false, [](rSoundSpeakerSetXml& a, rSoundSpeakerSetXml& b) {
    if (a.getSpeakerNum() != b.getSpeakerNum()) __builtin_trap();
    const rSoundSpeakerSetXml* sets[2] = {&a, &b};
    const rSoundSpeakerSetXml::Tables tables = rSoundSpeakerSetXml::compileTables(sets, 2);
    if (!tables.isValid()) __builtin_trap();
    static const f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    f32 position[3], weight;
    for (u32 set = 0; set < 2; ++set)
      for (u32 k = 0; k < a.getSpeakerNum(); ++k)
        rSoundSpeakerSetXml::evaluateSpeaker(tables, set, k, kIdentity, kIdentity, position, &weight);
  });
  return 0;
}
