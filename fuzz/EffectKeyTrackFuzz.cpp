// Fuzz target: a key table of set data as its block holds it: the directory
// of u32 offsets, then the tracks. Each slot's track is checked as the
// element build checks it, for the key kind the slot number picks; a good
// track, or the one-key track the build puts in place of a broken one, is
// evaluated at frames around and past each key without reading outside the
// block (the block is copied to a buffer of exactly its size).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/system/sEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 8192) return 0;
  const std::vector<u8> block(data, data + size);
  static const u32 kStrides[6] = {sEffect::KeyF32::kStride, sEffect::KeyVec3F32::kStride,
                                  sEffect::KeyVec3S16::kStride, sEffect::KeyU16::kStride,
                                  sEffect::KeyS16::kStride, sEffect::KeyColor::kStride};
  const u32 slots = u32(size / 4) < 32 ? u32(size / 4) : 32;
  for (u32 slot = 0; slot < slots; ++slot) {
    u32 offset;
    std::memcpy(&offset, block.data() + 4 * slot, 4);
    if (offset == 0) continue;
    const u32 kind = slot % 6, stride = kStrides[kind];
    const sEffect::KeyTrackCheck check = sEffect::validateKeyTrack(block.data(), u32(size), offset, stride);
    if (check == sEffect::kTrackOutside) continue;
    std::vector<u8> flat;
    const u8* track = block.data() + offset;
    if (check == sEffect::kTrackConstant) {
      flat.resize(sEffect::kKeyTrackHeader + stride);
      sEffect::flattenKeyTrack(track, stride, flat.data());
      track = flat.data();
    }
    const sEffect::KeyTrackHeader h = sEffect::KeyTrackHeader::read(track);
    std::vector<u32> frames = {0, 1, 0xFFFFFFFFu};
    for (u32 k = 0; k < h.mKeyNum && k < 64; ++k) {
      u32 frame;
      std::memcpy(&frame, track + sEffect::kKeyTrackHeader + u64(k) * stride, 4);
      frames.insert(frames.end(), {frame - 1, frame, frame + 1, frame * 2 + 3});
    }
    for (u32 frame : frames) {
      const u32 w = frame * 2654435761u;
      switch (kind) {
        case 0: (void)sEffect::evalKeyFloat(track, frame, 0.25f); break;
        case 1: (void)sEffect::evalKeyVec3F(track, frame, 0.1f, 0.5f, 0.9f); break;
        case 2: (void)sEffect::evalKeyVec3S16(track, frame, {w, w >> 3, w >> 7}); break;
        case 3: (void)sEffect::evalKeyU16(track, frame, w); break;
        case 4: (void)sEffect::evalKeyS16(track, frame, w); break;
        default: (void)sEffect::evalKeyColor(track, frame, 0.75f); break;
      }
    }
  }
  return 0;
}
