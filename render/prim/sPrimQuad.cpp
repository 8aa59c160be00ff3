// The screen-quad recorders: four prepared vertices with normalised texture
// coordinates, as one screen quad (the layout sprites and the interface's
// textured rectangles) or as one strip without fog (the message system's
// text quads). Texture coordinates are stored in 4.12 fixed point.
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
// The text strip's state word keeps render word 1's blend and flag bits; its
// own kind bits mark a strip drawn without fog.
constexpr u32 kTextStateClear = 0x14;
constexpr u32 kTextStateSet = 0x0B;

s32 quadDepthKey(s32 priority) {
  if (priority < 0) return -1;
  if (priority == kQuadPriorityRequest) return 0;
  return std::min(priority, kQuadPriorityMax);
}

// 0xAARRGGBB is stored b, g, r, a; the device takes r, g, b, a.
void writeScreenVertex(sPrim::Vertex& out, const f32 (&pos)[3], u32 colour, f32 u, f32 v) {
  std::copy(pos, pos + 3, out.mPos);
  out.mColour[0] = u8(colour >> 16);
  out.mColour[1] = u8(colour >> 8);
  out.mColour[2] = u8(colour);
  out.mColour[3] = u8(colour >> 24);
  out.mUV[0] = sPrim::QuadVertex::toFixed12(u);
  out.mUV[1] = sPrim::QuadVertex::toFixed12(v);
  std::copy(kQuadScreenBytes, kQuadScreenBytes + 4, out.mTex1);
  std::copy(kQuadSecondBytes, kQuadSecondBytes + 4, out.mTex2);
}

}  // namespace

void sPrim::Context::drawQuad(const QuadVertex* vertices, u32 stateWord, u32 flags, s32 priority) {
  if (!vertices) return;
  Record* r =
      recordPrimitive(Param{stateWord, flags}, kTypeScreenQuad, mTextureSetNo, 1, 4, quadDepthKey(priority));
  if (!r) return;
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i)
    writeScreenVertex(out[i], vertices[i].mPos, vertices[i].mColour, vertices[i].mU, vertices[i].mV);
}

void sPrim::Context::drawQuadVertices(const ColourVertex* vertices, u32 renderWord1, u32 renderWord2,
                                      s32 priority) {
  if (!vertices) return;
  const Param param{(renderWord1 & ~kTextStateClear) | kTextStateSet, renderWord2};
  Record* r = recordPrimitive(param, kTypeStripNoFog, mTextureSetNo, 4, 4, quadDepthKey(priority));
  if (!r) return;
  r->mWord0 = (r->mWord0 & 0xFFFF0000u) | (param.mWord0 & 0xFFFFu);
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i)
    writeScreenVertex(out[i], vertices[i].mPos, vertices[i].mColour, vertices[i].mU, vertices[i].mV);
}
