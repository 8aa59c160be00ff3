// The strip writers: one command of kind 3 from three or four work vertices,
// each vertex with its own position, colour and value. The batcher draws a
// four-vertex command as the triangles (v0, v1, v2) and (v1, v2, v3), sharing
// the diagonal v1-v2, and a three-vertex command as one triangle.
//
// Every writer measures a depth key of 0x8000 at its first vertex (32766 at
// most), drops the command on a negative key or when the batch has no room,
// and takes the draw-state pair as header words 0 and 1 (the kind in bits
// 0-4). The colour-only writers leave vertex bytes 16-19 and 24-30 at 0 and
// carry texture set 0; the textured ones carry the batch's texture set, u and
// v in 4.12 fixed point (the low 16 bits of the truncated value), the two
// directions as biased bytes and the extra byte (the triangle's p0's in all
// three vertices). Bytes 20-23 are the vertex word and the vertex's value,
// byte 31 the pattern.
#pragma once

#include "effect/QuadParam.h"
#include "render/prim/sPrim.h"

namespace effectdraw {

void writeStripQuad(sPrim::Context* batch, s32 depthKey, const QuadParam& v0, const QuadParam& v1,
                    const QuadParam& v2, const QuadParam& v3, u16 vertexWord, u8 pattern, const u32 drawState[2]);
void writeStripQuadTex(sPrim::Context* batch, s32 depthKey, const QuadParam& v0, const QuadParam& v1,
                       const QuadParam& v2, const QuadParam& v3, u16 vertexWord, u8 pattern,
                       const u32 drawState[2]);
void writeStripTri(sPrim::Context* batch, s32 depthKey, const QuadParam& p0, const QuadParam& p1,
                   const QuadParam& p2, u16 vertexWord, u8 pattern, const u32 drawState[2]);
void writeStripTriTex(sPrim::Context* batch, s32 depthKey, const QuadParam& p0, const QuadParam& p1,
                      const QuadParam& p2, u16 vertexWord, u8 pattern, const u32 drawState[2]);

}  // namespace effectdraw
