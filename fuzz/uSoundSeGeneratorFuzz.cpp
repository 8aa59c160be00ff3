// Fuzz target: the sound generator over a fuzzed layout ("seg"): 60 frames
// with two moving players and 64 shutout queries a frame, each also asking
// for the reverb; every volume stays within [0, 1].
#include <cmath>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/view/sound/uSoundSeGenerator.h"

namespace {

constexpr u32 kSegFuzzFrames = 60, kSegFuzzQueries = 64;

// The point the layout's entry n spans around, or the origin.
ZeVector3 segFuzzAnchor(const rSoundSeGenerator& layout, u32 n) {
  const u32 count = layout.getLayoutNum();
  const rSoundSeGenerator::LayoutBlock* b = count ? layout.getLayoutBlock(n % count) : nullptr;
  return b ? b->mSetPos[n % 4] : ZeVector3(0, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* layout = new rSoundSeGenerator;
  if (!fuzz::loadInput(*layout, data, size)) {
    layout->release();
    return 0;
  }
  {
    uSoundSeGenerator generator;
    generator.setGenerator(layout);
    for (u32 frame = 0; frame < kSegFuzzFrames; ++frame) {
      const f32 t = f32(frame) * 0.1f;
      uSoundSeGenerator::Listener p0{segFuzzAnchor(*layout, frame) + ZeVector3(std::sin(t) * 50.0f, 10.0f, 0.0f),
                                     t * 1.7f};
      uSoundSeGenerator::Listener p1{segFuzzAnchor(*layout, frame + 3) - ZeVector3(0.0f, 0.0f, t * 20.0f), -t};
      generator.step(&p0, (frame & 1) ? &p1 : nullptr);
      for (u32 q = 0; q < kSegFuzzQueries; ++q) {
        const ZeVector3 source = segFuzzAnchor(*layout, frame * kSegFuzzQueries + q);
        f32 volume = -1.0f;
        generator.computePlayerShutout(&volume, source);
        if (!(volume >= 0.0f && volume <= 1.0f)) __builtin_trap();
        s8 eq = -1;
        generator.computeShutout(&volume, &eq, source, p0.mPos);
        if (!(volume >= 0.0f && volume <= 1.0f)) __builtin_trap();
        (void)generator.findReverb(source);
      }
      if (frame == kSegFuzzFrames / 2) generator.setEntriesEnabled(s16(frame), false);
    }
  }
  layout->release();
  return 0;
}
