// Fuzz target: sound packages, loaded from memory; when one loads, every
// split is looked up, its source played for a few blocks, and the package written.
#include <cstdint>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundPackage.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rSoundPackage package;
  package.setPath("fuzz");
  if (!package.load(&stream)) return 0;
  std::vector<f32> buffers[sSoundN::kChannelMax];
  sSoundN::BufferDesc desc[sSoundN::kChannelMax];
  for (u32 c = 0; c < sSoundN::kChannelMax; ++c) {
    buffers[c].assign(962, 0.0f);
    desc[c] = {buffers[c].data(), 962 * sizeof(f32)};
  }
  for (const rSoundPackage::Split& split : package.mSplits) {
    const rSoundPackage::Split* found = package.findSplit(split.mProgramID, split.mSplitID);
    if (!found || !found->mpSource || !found->mpSource->mpHeader) continue;
    sSoundN::ADPCMSourceUnit unit;
    unit.setSample(&found->mpSource->mSample);
    unit.setBuffer(desc);
    unit.reset();
    for (u32 block = 0; block < 8; ++block) {
      unit.begin();
      if (!sSoundN::DSPUnit::pull(&unit, 960)) break;
    }
  }
  ZeMemoryStream out;
  package.save(&out);
  return 0;
}
