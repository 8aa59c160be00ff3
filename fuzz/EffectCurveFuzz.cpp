// Fuzz target: effect curve blocks as a file holds them: a key-kind byte (0
// float, 1 colour, 2 two-component, 3 integer), then the block. A block
// whose key count its bytes do not hold is refused, as every holder of
// curves refuses it; an accepted one evaluates at inputs around and past
// each key frame without reading past its keys (the fuzzer's sanitizers
// watch the reads: the keys are copied to a buffer of exactly their size).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/twod/EffectCurve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 4096) return 0;
  static const u32 kKeySizes[4] = {EffectCurve::kFloatKeySize, EffectCurve::kVectorKeySize,
                                   EffectCurve::kFloat2KeySize, EffectCurve::kIntKeySize};
  const u32 type = data[0] & 3;
  u32 header;
  std::memcpy(&header, data + 1, 4);
  const u32 bytes = EffectCurve::blockSize(header, kKeySizes[type]);
  if (bytes > size - 1) return 0;
  const std::vector<u8> block(data + 1, data + 1 + bytes);
  const EffectCurve::Header h{header};
  std::vector<u32> inputs = {0, 1, 0xFFFFFFFFu};
  for (u32 k = 0; k < h.getKeyNum(); ++k) {
    u32 frame;
    std::memcpy(&frame, block.data() + 4 + k * kKeySizes[type], 4);
    inputs.insert(inputs.end(), {frame - 1, frame, frame + 1, frame * 2 + 3});
  }
  const f32 weights[2] = {0.25f, 0.75f};
  for (u32 input : inputs) {
    u8 colour[4];
    f32 pair[2];
    switch (type) {
      case 0:
        (void)EffectCurve::evalFloatBlock(block.data(), input, 0.5f);
        break;
      case 1:
        EffectCurve::evalVectorBlock(block.data(), input, 0.5f, colour);
        break;
      case 2:
        EffectCurve::evalFloat2Block(block.data(), input, weights, pair);
        break;
      default:
        (void)EffectCurve::evalIntBlock(block.data(), input, input * 2654435761u);
        break;
    }
  }
  return 0;
}
