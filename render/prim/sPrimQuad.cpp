// The screen-quad recorders: the single-colour quad of the letterbox bars;
// four prepared vertices with normalised texture coordinates, as one screen
// quad (the layout sprites and the interface's textured rectangles) or as one
// strip without fog (the message system's text quads). All record through one
// path with the screen writers' depth rule; texture coordinates are stored in
// 4.12 fixed point.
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

// The single-colour quad: a strip of four vertices whose two words after the
// texture coordinates are 0 and 256 (the coordinates stay clear).
constexpr u32 kQuadStripType = 11;
constexpr s16 kQuadStripTerm = 256;

s32 quadDepthKey(s32 priority) {
  if (priority < 0) return -1;
  if (priority == kQuadPriorityRequest) return 0;
  return std::min(priority, kQuadPriorityMax);
}

// 0xAARRGGBB is stored b, g, r, a; the device takes r, g, b, a.
void writeScreenColour(sPrim::Vertex& out, u32 colour) {
  out.mColour[0] = u8(colour >> 16);
  out.mColour[1] = u8(colour >> 8);
  out.mColour[2] = u8(colour);
  out.mColour[3] = u8(colour >> 24);
}

void writeScreenVertex(sPrim::Vertex& out, const f32 (&pos)[3], u32 colour, f32 u, f32 v) {
  std::copy(pos, pos + 3, out.mPos);
  writeScreenColour(out, colour);
  out.mUV[0] = sPrim::QuadVertex::toFixed12(u);
  out.mUV[1] = sPrim::QuadVertex::toFixed12(v);
  std::copy(kQuadScreenBytes, kQuadScreenBytes + 4, out.mTex1);
  std::copy(kQuadSecondBytes, kQuadSecondBytes + 4, out.mTex2);
}

// The path both recorders share. recordPrimitive takes the record and the
// state copy from the arena only when both fit above the items, and returns
// the arena untouched otherwise.
sPrim::Record* recordQuad(sPrim::Context& c, u32 stateWord, u32 flags, u32 type, u32 textureSet, u32 count,
                          s32 priority) {
  return c.recordPrimitive(sPrim::Param{stateWord, flags}, type, textureSet, count, 4, quadDepthKey(priority));
}

}  // namespace

void sPrim::Context::drawQuad(const ZeVector3& c0, const ZeVector3& c1, const ZeVector3& c2, const ColourCorner& c3,
                              u32 stateWord, u32 flags, s32 depth) {
  Record* r = recordQuad(*this, stateWord, flags, kQuadStripType, 0, 4, depth);
  if (!r) return;
  const ZeVector3* corners[4] = {&c0, &c1, &c2, &c3.mPos};
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i) {
    out[i].mPos[0] = corners[i]->x;
    out[i].mPos[1] = corners[i]->y;
    out[i].mPos[2] = corners[i]->z;
    writeScreenColour(out[i], c3.mColour);
    out[i].mUV[2] = 0;
    out[i].mUV[3] = kQuadStripTerm;
  }
}

void sPrim::Context::drawQuad(const QuadVertex* vertices, u32 stateWord, u32 flags, s32 priority) {
  if (!vertices) return;
  Record* r = recordQuad(*this, stateWord, flags, kTypeScreenQuad, mTextureSetNo, 1, priority);
  if (!r) return;
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i)
    writeScreenVertex(out[i], vertices[i].mPos, vertices[i].mColour, vertices[i].mU, vertices[i].mV);
}

void sPrim::Context::drawQuadVertices(const ColourVertex* vertices, u32 renderWord1, u32 renderWord2,
                                      s32 priority) {
  if (!vertices) return;
  const Param param{(renderWord1 & ~kTextStateClear) | kTextStateSet, renderWord2};
  Record* r = recordQuad(*this, param.mWord0, param.mWord1, kTypeStripNoFog, mTextureSetNo, 4, priority);
  if (!r) return;
  r->mWord0 = (r->mWord0 & 0xFFFF0000u) | (param.mWord0 & 0xFFFFu);
  Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i)
    writeScreenVertex(out[i], vertices[i].mPos, vertices[i].mColour, vertices[i].mU, vertices[i].mV);
}
