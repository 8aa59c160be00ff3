// The text-quad recorder of the message system: four prepared vertices as one
// strip in the virtual screen, texture coordinates in 4.12 fixed point.
#include <algorithm>

#include "render/prim/sPrim.h"

namespace {

constexpr s32 kTextPriorityMax = 0x7FFF;
// A screen writer's request for a per-primitive depth counts as depth 0.
constexpr s32 kTextPriorityRequest = 0x8000;
// The state word keeps render word 1's blend and flag bits; its own kind
// bits mark a strip drawn without fog.
constexpr u32 kTextStateClear = 0x14;
constexpr u32 kTextStateSet = 0x0B;
// TEXCOORD1: positions in pixels of the virtual screen, coordinates normalised.
constexpr u8 kTextScreenBytes[4] = {1, 1, 0, 0};
constexpr u8 kTextSecondBytes[4] = {128, 128, 16, 0};

s32 textDepthKey(s32 priority) {
  if (priority < 0) return -1;
  if (priority == kTextPriorityRequest) return 0;
  return std::min(priority, kTextPriorityMax);
}

}  // namespace

void sPrim::Context::drawQuadVertices(const ColourVertex* vertices, u32 renderWord1, u32 renderWord2, s32 priority) {
  if (!vertices) return;
  const Param param{(renderWord1 & ~kTextStateClear) | kTextStateSet, renderWord2};
  Record* r = recordPrimitive(param, kTypeStripNoFog, mTextureSetNo, 4, 4, textDepthKey(priority));
  if (!r) return;
  r->mWord0 = (r->mWord0 & 0xFFFF0000u) | (param.mWord0 & 0xFFFFu);
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i) {
    const ColourVertex& v = vertices[i];
    std::copy(v.mPos, v.mPos + 3, out[i].mPos);
    out[i].mColour[0] = u8(v.mColour >> 16);
    out[i].mColour[1] = u8(v.mColour >> 8);
    out[i].mColour[2] = u8(v.mColour);
    out[i].mColour[3] = u8(v.mColour >> 24);
    out[i].mUV[0] = QuadVertex::toFixed12(v.mU);
    out[i].mUV[1] = QuadVertex::toFixed12(v.mV);
    std::copy(kTextScreenBytes, kTextScreenBytes + 4, out[i].mTex1);
    std::copy(kTextSecondBytes, kTextSecondBytes + 4, out[i].mTex2);
  }
}
