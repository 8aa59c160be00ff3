// The screen-quad recorder of the layout sprites and the interface's textured
// rectangles: four prepared vertices with normalised texture coordinates.
#include <algorithm>

#include "render/prim/sPrim.h"

namespace {

constexpr s32 kQuadPriorityMax = 0x7FFF;
// A screen writer's request for a per-primitive depth counts as depth 0.
constexpr s32 kQuadPriorityRequest = 0x8000;
// TEXCOORD1: y = 1 marks positions in pixels of the virtual screen (as the
// rectangle writers mark theirs), x = 1 coordinates that are normalised
// rather than texel positions.
constexpr u8 kQuadScreenBytes[4] = {1, 1, 0, 0};
constexpr u8 kQuadSecondBytes[4] = {128, 128, 16, 0};

s32 quadDepthKey(s32 priority) {
  if (priority < 0) return -1;
  if (priority == kQuadPriorityRequest) return 0;
  return std::min(priority, kQuadPriorityMax);
}

}  // namespace

void sPrim::Context::drawQuad(const QuadVertex* vertices, u32 stateWord, u32 flags, s32 priority) {
  if (!vertices) return;
  Record* r = recordPrimitive(Param{stateWord, flags}, kTypeScreenQuad, mTextureSetNo, 1, 4, quadDepthKey(priority));
  if (!r) return;
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i) {
    const QuadVertex& v = vertices[i];
    std::copy(v.mPos, v.mPos + 3, out[i].mPos);
    // 0xAARRGGBB is stored b, g, r, a; the device takes r, g, b, a.
    out[i].mColour[0] = u8(v.mColour >> 16);
    out[i].mColour[1] = u8(v.mColour >> 8);
    out[i].mColour[2] = u8(v.mColour);
    out[i].mColour[3] = u8(v.mColour >> 24);
    out[i].mUV[0] = QuadVertex::toFixed12(v.mU);
    out[i].mUV[1] = QuadVertex::toFixed12(v.mV);
    std::copy(kQuadScreenBytes, kQuadScreenBytes + 4, out[i].mTex1);
    std::copy(kQuadSecondBytes, kQuadSecondBytes + 4, out[i].mTex2);
  }
}
