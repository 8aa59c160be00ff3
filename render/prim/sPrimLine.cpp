// The line recorders of the interface's screens: one line of two vertices,
// or a line strip through prepared vertices, in the colour order of quads.
#include "render/prim/sPrim.h"

namespace {

void lineVertex(const f32 pos[3], u32 colour, sPrim::Vertex* out) {
  out->mPos[0] = pos[0];
  out->mPos[1] = pos[1];
  out->mPos[2] = pos[2];
  // 0xAARRGGBB is stored b, g, r, a; the device takes r, g, b, a.
  out->mColour[0] = u8(colour >> 16);
  out->mColour[1] = u8(colour >> 8);
  out->mColour[2] = u8(colour);
  out->mColour[3] = u8(colour >> 24);
}

}  // namespace

// A priority of 0x8000 asks for the first vertex's view depth.
void sPrim::Context::drawLine(const f32 p0[3], const f32 p1[3], u32 colour, const Param& param, s32 priority) {
  if (!p0 || !p1) return;
  Record* r = recordPrimitive(param, kTypeLine, mTextureSetNo, 2, 2, depthKeyOf(priority, p0));
  if (!r) return;
  lineVertex(p0, colour, &r->vertices()[0]);
  lineVertex(p1, colour, &r->vertices()[1]);
}

void sPrim::Context::drawLineStrip(const QuadVertex* vertices, u32 n, const Param& param, s32 priority) {
  if (!vertices || n < 2) return;
  Record* r = recordPrimitive(param, kTypeLine, mTextureSetNo, n, n, depthKeyOf(priority, vertices[0].mPos));
  if (!r) return;
  for (u32 i = 0; i < n; ++i) lineVertex(vertices[i].mPos, vertices[i].mColour, &r->vertices()[i]);
}
