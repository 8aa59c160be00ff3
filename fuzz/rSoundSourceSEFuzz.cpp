// Fuzz target: FWSE sound effects, loaded from memory and, when they load,
// played through the ADPCM source unit for a few blocks.
#include <cstdint>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundSource.h"
#include "sound/sSoundNSource.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rSoundSourceSE source;
  source.setPath("fuzz");
  if (!source.load(&stream)) return 0;
  const u32 start = source.getDataStart();
  const s32 loopStart = source.mLoopStart;
  // Points into the source's own memory, so the source has to outlive playback. The last field
  // turns a loop start in frames into an offset at two samples per byte: frame 100 gives 100 in
  // stereo and 50 in mono. A negative loop start gives 0, as the cast to u32 would make it huge.
  const sSoundN::ADPCMSourceUnit::Sample sample = {
      source.mpMemory + start, source.mDataSize,  source.mFrames,
      source.mChannels,        source.mLoopBlock, loopStart >= 0 ? u32(loopStart) * source.mChannels / 2 : 0};
  std::vector<f32> buffers[sSoundN::kChannelMax];
  sSoundN::BufferDesc desc[sSoundN::kChannelMax];
  for (u32 c = 0; c < sSoundN::kChannelMax; ++c) {
    // Two floats more than the largest pull below, 960.
    buffers[c].assign(962, 0.0f);
    desc[c] = {buffers[c].data(), 962 * sizeof(f32)};
  }
  sSoundN::ADPCMSourceUnit unit;
  unit.setSample(&sample);
  unit.setBuffer(desc);
  unit.reset();
  for (u32 block = 0; block < 64; ++block) {
    unit.begin();
    // Alternating 960 with the odd 241 makes later pulls start at uneven positions; 64 blocks
    // request at most 32 * 1201 = 38,432.
    if (!sSoundN::DSPUnit::pull(&unit, block % 2 ? 241 : 960)) break;
  }
  return 0;
}
