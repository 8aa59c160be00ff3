// The line recorders of the interface's screens: one line of two vertices,
// or a line strip through prepared vertices, in the colour order of quads.
#include "render/prim/sPrim.h"

namespace {

// The phase of a screen batch (beginSimple mode 2); the key's high word
// keeps it in its low four bits.
constexpr u32 kLineScreenPhase = 13;

// TEXCOORD1.y 1 marks a position in screen pixels (the vertex stage maps it
// by the viewport's size), 0 one in the world.
void lineVertex(const f32 pos[3], u32 colour, bool screen, sPrim::Vertex* out) {
  out->mPos[0] = pos[0];
  out->mPos[1] = pos[1];
  out->mPos[2] = pos[2];
  // 0xAARRGGBB is stored b, g, r, a; the device takes r, g, b, a.
  out->mColour[0] = u8(colour >> 16);
  out->mColour[1] = u8(colour >> 8);
  out->mColour[2] = u8(colour);
  out->mColour[3] = u8(colour >> 24);
  out->mTex1[1] = screen ? 1 : 0;
}

bool onScreen(const sPrim::Context& c) { return (c.mKeyHigh & 15) == kLineScreenPhase; }

}  // namespace

// A screen batch's points are pixels of the virtual screen, as its
// rectangles' are; any other batch's are in the world. A priority of 0x8000
// asks for the first vertex's view depth.
void sPrim::Context::drawLine(const f32 p0[3], const f32 p1[3], u32 colour, const Param& param, s32 priority) {
  if (!p0 || !p1) return;
  Record* r = recordPrimitive(param, kTypeLine, mTextureSetNo, 2, 2, depthKeyOf(priority, p0));
  if (!r) return;
  lineVertex(p0, colour, onScreen(*this), &r->vertices()[0]);
  lineVertex(p1, colour, onScreen(*this), &r->vertices()[1]);
}

void sPrim::Context::drawLineStrip(const QuadVertex* vertices, u32 n, const Param& param, s32 priority) {
  if (!vertices || n < 2) return;
  Record* r = recordPrimitive(param, kTypeLine, mTextureSetNo, n, n, depthKeyOf(priority, vertices[0].mPos));
  if (!r) return;
  for (u32 i = 0; i < n; ++i)
    lineVertex(vertices[i].mPos, vertices[i].mColour, onScreen(*this), &r->vertices()[i]);
}
