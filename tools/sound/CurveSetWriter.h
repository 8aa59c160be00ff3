// Writers of the distance curve set (SCST) and the directional set (SDST)
// from plain descriptions, apart from the engine's savers.
#pragma once

#include <utility>
#include <vector>

#include "core/ZeTypes.h"

struct ScstDesc {
  struct Entry {
    u16 id = 0;
    s16 volume = -1, effectSend = -1, lfe = -1;  // curve indices, -1 none
  };
  struct Curve {
    f32 maxDistance = 1000.0f, minValue = 1.0f, maxValue = 0.0f;
    std::vector<std::pair<f32, f32>> points;  // (distance fraction, value)
  };
  std::vector<Entry> entries;  // the table runs to the largest id; other ids are all 0xFFFF
  std::vector<Curve> curves;
};
std::vector<u8> writeScst(const ScstDesc& desc);

struct SdstDesc {
  struct Reference {
    u32 id = 0;
    s32 curve = -1;  // curve index, -1 none
  };
  struct Curve {
    f32 zeroValue = 1.0f, piValue = 1.0f;
    std::vector<std::pair<f32, f32>> points;  // (angle fraction, value); none: no point list
  };
  std::vector<Reference> references;
  std::vector<Curve> curves;
};
std::vector<u8> writeSdst(const SdstDesc& desc);

// Small sets for fuzz seeds and the demo tree: ids 0, 2 and 5 over three curves
// (one without points); three directional ids over two curves and one id without.
ScstDesc sampleScst();
SdstDesc sampleSdst();
