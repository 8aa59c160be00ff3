// The particle vertex writers: the world quad shared with the interface's
// depth sprites, the screen-facing quad, the ribbon and the point chains, and
// the oriented quad's corners. Each fills its vertices' bytes 16-31 as the
// batcher's vertex stage reads them for the command's kind.
#include <cmath>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/particle/uEffectVFR.h"

namespace {

// Packs finished points into the batch's vertex records and lays out the corners of the oriented
// quad. Sprites share writeSprite, ribbons writeRibbon and point chains writeChain; the public
// writers choose the kind, the corner bytes and the fade. A writer asks for its record first and
// gives up when it gets none, then fills the vertices in place. buildOrientedQuad records nothing:
// it fills four QuadParam with positions, texture coordinates and, on request, directions, in the
// form writeVertsType2 takes.
constexpr u32 kVertsStripType = 3;
constexpr u32 kVertsVertexNum = 4;
using effectdraw::dirByte;

}  // namespace

// Position, colour and texture coordinates come from each corner, while the value, both directions
// and the extra byte come from c0 for all four vertices. A caller must therefore fill c0
// completely; those fields of c1 to c3 are ignored.
void uEffectVFR::writeVertsType2(sPrim::Context* batch, const QuadParam& c0, const QuadParam& c1, const QuadParam& c2,
                                 const QuadParam& c3, u8 pattern, u32 word0, u32 word1, u16 vertexWord,
                                 s32 depthKey) {
  if (!batch) return;
  // The first corner's position alone stands for the quad when the depth key is worked out.
  const s32 key = batch->depthKeyOf(depthKey, c0.mPos);
  sPrim::Record* r = batch->recordPrimitive(sPrim::Param{word0, word1}, kVertsStripType, batch->mTextureSetNo,
                                            kVertsVertexNum, kVertsVertexNum, key);
  if (!r) return;
  const QuadParam* corners[kVertsVertexNum] = {&c0, &c1, &c2, &c3};
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < kVertsVertexNum; ++i) {
    sPrim::Vertex& v = out[i];
    for (int k = 0; k < 3; ++k) v.mPos[k] = corners[i]->mPos[k];
    effectdraw::putColour(v.mColour, c0.mColour);
    v.mUV[0] = sPrim::QuadVertex::toFixed12(corners[i]->mU);
    v.mUV[1] = sPrim::QuadVertex::toFixed12(corners[i]->mV);
    v.mUV[2] = s16(vertexWord);
    v.mUV[3] = s16(c0.mValue);
    for (int k = 0; k < 3; ++k) {
      v.mTex1[k] = dirByte(c0.mDirA[k]);
      v.mTex2[k] = dirByte(c0.mDirB[k]);
    }
    v.mTex1[3] = c0.mExtra;
    v.mTex2[3] = pattern;
  }
}

namespace {

using effectdraw::putColour;
using effectdraw::putWord;
using effectdraw::truncInt;

constexpr u32 kKindChain = 1, kKindRibbon = 2, kKindSprite = 4, kKindScreenSprite = 13;
// Tested in the second draw state word. The oriented quad further down has its own bits for
// mirroring and turning, tested in the particle's texture flags, so the two sets must not be
// mixed.
constexpr u32 kMirrorU = 0x2000, kMirrorV = 0x4000, kTurn = 0x8000;
// Corner bytes are unsigned offsets around this value: 128 is no offset, 120 is eight units to the
// negative side.
constexpr s32 kCornerCentre = 128;

// The rectangle's ends in 16-bit arithmetic: (u, u + w), or (u + w - 1, u -
// 1) mirrored; the same for v.
struct RectEnds {
  s16 uA, uB, vA, vB;
};
RectEnds rectEnds(const s16 r[4], u32 flags) {
  const s32 u = r[0], v = r[1], w = r[2], h = r[3];
  RectEnds e;
  // With u = 32 and w = 16 the ends are 32 and 48, or 47 and 31 when mirrored. Both mirrored ends
  // shift by one so that the run still covers texels 47 down to 32.
  e.uA = s16(flags & kMirrorU ? u + w - 1 : u);
  e.uB = s16(flags & kMirrorU ? u - 1 : u + w);
  e.vA = s16(flags & kMirrorV ? v + h - 1 : v);
  e.vB = s16(flags & kMirrorV ? v - 1 : v + h);
  return e;
}

void putPosition(sPrim::Vertex& v, const f32* p) {
  v.mPos[0] = p[0];
  v.mPos[1] = p[1];
  v.mPos[2] = p[2];
}

// The sprite's four vertices; `corners` are the x, y bytes of v0-v3.
void writeSprite(sPrim::Context* batch, const s16 rect[4], const ZeVector3& position, u8 pattern, u32 colour,
                 s32 firstValue256, f32 scale, f32 fourth, const u32 drawState[2], s32 angle, s16 vertexWord,
                 s32 key, const u8 corners[4][2], u32 kind = kKindSprite) {
  if (!rect) return;
  const f32 p[3] = {position.x, position.y, position.z};
  sPrim::Record* r = effectdraw::recordCommand(batch, drawState, kind, batch ? batch->mTextureSetNo : 0, 1, 4,
                                               key, p);
  if (!r) return;
  const u32 flags = drawState ? drawState[1] : 0u;
  const RectEnds e = rectEnds(rect, flags);
  s16 uv[4][2] = {{e.uA, e.vA}, {e.uB, e.vA}, {e.uA, e.vB}, {e.uB, e.vB}};
  // The turn works on ends that may already be mirrored. For u 32 to 48 and v 0 to 8 the corners
  // become (47, 0), (48, 8), (32, 0) and (33, 8): u now changes from top to bottom and v from left
  // to right.
  if (flags & kTurn) {
    const s16 turned[4][2] = {{s16(e.uB - 1), e.vA}, {e.uB, e.vB}, {e.uA, e.vA}, {s16(e.uA + 1), e.vB}};
    std::copy(&turned[0][0], &turned[0][0] + 8, &uv[0][0]);
  }
  // One vertex with every shared byte, copied to the four corners: the
  // corners differ only in their texture corner and corner bytes.
  sPrim::Vertex shared{};
  putPosition(shared, p);
  putColour(shared.mColour, colour);
  shared.mUV[2] = vertexWord;
  shared.mUV[3] = s16(firstValue256);
  // The scale has 8 fraction bits, so 1.5 is stored as 384, and the angle takes the next two
  // bytes. The fourth value below has 4 fraction bits, so 1.0 is stored as 16.
  putWord(&shared.mTex1[0], u32(truncInt(scale * 256.0f)));
  putWord(&shared.mTex1[2], u32(angle));
  shared.mTex2[2] = u8(truncInt(fourth * 16.0f));
  shared.mTex2[3] = pattern;
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i) {
    sPrim::Vertex& v = out[i];
    // The whole-vertex copy must come before the corner's own fields, because it would overwrite
    // them.
    v = shared;
    v.mUV[0] = uv[i][0];
    v.mUV[1] = uv[i][1];
    v.mTex2[0] = corners[i][0];
    v.mTex2[1] = corners[i][1];
  }
}

// A direction component as the ribbon's byte: trunc((c + 1) x 127.5).
u8 directionByte(f32 c) { return u8(truncInt((c + 1.0f) * 127.5f)); }

ZeVector3 pointOf(const QuadParam& q) { return ZeVector3(q.mPos[0], q.mPos[1], q.mPos[2]); }

// Writes two vertices per point, both at the point's own position. The sides differ in the sign of
// the stored size and in the texture coordinate across the ribbon. At least two points are needed,
// which also keeps the step's division away from zero.
void writeRibbon(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern, const s16 rect[4],
                 const u32 drawState[2], u16 vertexWord, s32 key, bool faded, f32 factor) {
  if (!points || !rect || n < 2) return;
  sPrim::Record* r = effectdraw::recordCommand(batch, drawState, kKindRibbon, batch ? batch->mTextureSetNo : 0, 2 * n,
                                               2 * n, key, points[0].mPos);
  if (!r) return;
  const u32 flags = drawState ? drawState[1] : 0u;
  const RectEnds e = rectEnds(rect, flags);
  const bool turned = flags & kTurn;
  // The running coordinate of each side: along v unturned, along u turned.
  f32 run[2] = {f32(e.vA), f32(e.vA)};
  f32 last[2] = {f32(e.vB), f32(e.vB)};
  if (turned) {
    // Turned, the two sides run one texel apart, like the turned sprite's corners. For u 32 to 48
    // and five points, side 0 goes from 47 to 32 and side 1 from 48 to 33, each by -3.75 a point.
    run[0] = f32(e.uB - 1), run[1] = f32(e.uB);
    last[0] = f32(e.uA), last[1] = f32(e.uA + 1);
  }
  const f32 step = 1.0f / f32(n - 1);
  const f32 delta[2] = {(last[0] - run[0]) * step, (last[1] - run[1]) * step};
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < n; ++i) {
    const QuadParam& q = points[i];
    // The direction spans the neighbours on both sides; at the ends the missing neighbour is
    // replaced by the point itself. With three points, the middle one uses point 2 minus point 0
    // and the first uses point 1 minus point 0.
    ZeVector3 d = pointOf(points[i + 1 < n ? i + 1 : i]) - pointOf(points[i > 0 ? i - 1 : 0]);
    const f32 length = d.length();
    // Coinciding neighbours leave a near-zero vector, which is stored as it is instead of being
    // divided by its length.
    if (length >= effectdraw::kTinyLength) d *= 1.0f / length;
    const u32 colour = faded ? effectdraw::fadeAlpha(q.mColour, factor) : q.mColour;
    for (u32 side = 0; side < 2; ++side) {
      sPrim::Vertex& v = out[2 * i + side];
      putPosition(v, q.mPos);
      putColour(v.mColour, colour);
      const s16 running = s16(truncInt(run[side]));
      if (turned) {
        v.mUV[0] = running;
        v.mUV[1] = side ? e.vB : e.vA;
      } else {
        v.mUV[0] = side ? e.uB : e.uA;
        v.mUV[1] = running;
      }
      v.mUV[2] = s16(vertexWord);
      v.mUV[3] = s16(q.mValue);
      // The size is stored in sixteenths around 32768, negative on side 0. A size of 2 gives 32736
      // and 32800.
      putWord(&v.mTex1[0], u32(truncInt(q.mSize * (side ? 16.0f : -16.0f) + 32768.0f)));
      v.mTex2[0] = directionByte(d.x);
      v.mTex2[1] = directionByte(d.y);
      v.mTex2[2] = directionByte(d.z);
      v.mTex2[3] = pattern;
    }
    // Advanced once per point, after both sides have used the current value.
    run[0] += delta[0];
    run[1] += delta[1];
  }
}

void writeChain(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern, const u32 drawState[2],
                u16 vertexWord, s32 key, bool textured) {
  if (!points || n < 2) return;
  // An untextured chain asks for texture set 0 and later stores pattern 0, whatever the batch has
  // set.
  const u32 textureSet = textured && batch ? batch->mTextureSetNo : 0u;
  sPrim::Record* r = effectdraw::recordCommand(batch, drawState, kKindChain, textureSet, n, n, key, points[0].mPos);
  if (!r) return;
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < n; ++i) {
    sPrim::Vertex& v = out[i];
    putPosition(v, points[i].mPos);
    putColour(v.mColour, points[i].mColour);
    if (textured) {
      // Fixed point with 12 fraction bits: 0.5 becomes 2048. Here the coordinates come from the
      // points, not from a pattern rectangle as in the ribbon.
      v.mUV[0] = s16(truncInt(points[i].mU * 4096.0f));
      v.mUV[1] = s16(truncInt(points[i].mV * 4096.0f));
    }
    v.mUV[2] = s16(vertexWord);
    v.mUV[3] = s16(points[i].mValue);
    v.mTex2[3] = textured ? pattern : u8(0);
  }
}

}  // namespace

void uEffectVFR::writeVertsType0(sPrim::Context* batch, const s16 rect[4], const ZeVector3& position, u8 pattern,
                                 u32 colour, s32 firstValue256, f32 scale, f32 fourth, const u32 drawState[2],
                                 s32 angle, s16 vertexWord, s32 key) {
  if (!rect) return;
  // Half the rectangle in units of four texels, hence the division by 8. A 64 x 32 rectangle gives
  // x bytes 120 and 136 and y bytes 132 and 124. Sides must stay below 1024 for the offsets to fit
  // a byte.
  const s32 w8 = rect[2] >> 3, h8 = rect[3] >> 3;
  const u8 corners[4][2] = {{u8(kCornerCentre - w8), u8(kCornerCentre + h8)},
                            {u8(kCornerCentre + w8), u8(kCornerCentre + h8)},
                            {u8(kCornerCentre - w8), u8(kCornerCentre - h8)},
                            {u8(kCornerCentre + w8), u8(kCornerCentre - h8)}};
  writeSprite(batch, rect, position, pattern, colour, firstValue256, scale, fourth, drawState, angle, vertexWord, key,
              corners);
}

void uEffectVFR::writeVertsType0Alt(sPrim::Context* batch, const ZeVector3& position, const s32 anchor[2],
                                    u8 pattern, const s16 rect[4], u32 colour, s32 firstValue256, f32 scale,
                                    f32 fourth, const u32 drawState[2], s32 angle, s16 vertexWord, s32 key) {
  if (!rect || !anchor) return;
  // In 64-bit arithmetic: the anchor comes from the effect list unchecked.
  const s64 ax = anchor[0], ay = anchor[1], w = rect[2], h = rect[3];
  // The anchor is measured in texels from the rectangle's left and top. For a 64 x 32 rectangle
  // with anchor (16, 8) the bytes are left 124, right 140, top 130 and bottom 122. An anchor of
  // (32, 16) gives the same corners as writeVertsType0.
  const u8 left = u8(kCornerCentre + (-ax) / 4), right = u8(kCornerCentre + (w - ax) / 4);
  const u8 top = u8(kCornerCentre - (-ay) / 4), bottom = u8(kCornerCentre - (h - ay) / 4);
  const u8 corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  writeSprite(batch, rect, position, pattern, colour, firstValue256, scale, fourth, drawState, angle, vertexWord, key,
              corners);
}

void uEffectVFR::writeVertsType7(sPrim::Context* batch, f32 x, f32 y, const s32 pivot[2], u8 vertexByte,
                                 const u16 cell[4], u32 colour, f32 size, const u32 drawState[2], u16 rotation,
                                 s32 key, u16 value) {
  if (!cell || !pivot) return;
  // The screen sprite's front key: 0x8000 asks for no depth here.
  if (key == 0x8000) key = 0;
  const s16 rect[4] = {s16(cell[0]), s16(cell[1]), s16(cell[2]), s16(cell[3])};
  // Corner offsets from the pivot, a quarter texel a unit, y down as the
  // cell's rows run; in 64-bit arithmetic: the pivot comes from the file.
  const s64 px = pivot[0], py = pivot[1], w = cell[2], h = cell[3];
  const u8 left = u8(kCornerCentre + (-px) / 4), right = u8(kCornerCentre + (w - px) / 4);
  // The y signs are opposite to those of writeVertsType0Alt. A 32 x 16 cell with pivot (16, 8)
  // gives top 126 and bottom 130, where the other writer would give 130 and 126.
  const u8 top = u8(kCornerCentre + (-py) / 4), bottom = u8(kCornerCentre + (h - py) / 4);
  const u8 corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  writeSprite(batch, rect, ZeVector3(x, y, 0.0f), vertexByte, colour, value, size, 1.0f, drawState, rotation, 0, key,
              corners, kKindScreenSprite);
}

void uEffectVFR::writeVertsType1(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                                 const s16 rect[4], const u32 drawState[2], u16 vertexWord, s32 key) {
  writeRibbon(batch, points, n, pattern, rect, drawState, vertexWord, key, false, 1.0f);
}

void uEffectVFR::writeVertsType1Faded(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                                      const s16 rect[4], const u32 drawState[2], u16 vertexWord, s32 key,
                                      f32 alphaFactor) {
  // Each point's colour passes through fadeAlpha here, even for a factor of 1; the plain version
  // skips that call and ignores its factor.
  writeRibbon(batch, points, n, pattern, rect, drawState, vertexWord, key, true, alphaFactor);
}

void uEffectVFR::writeVertsType3(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                                 const u32 drawState[2], u16 vertexWord, s32 key) {
  writeChain(batch, points, n, pattern, drawState, vertexWord, key, true);
}

void uEffectVFR::writeVertsType4(s32 key, sPrim::Context* batch, const QuadParam* points, u32 n,
                                 const u32 drawState[2], u16 vertexWord) {
  writeChain(batch, points, n, 0, drawState, vertexWord, key, false);
}

// ---- The oriented quad

namespace {

constexpr u32 kQuadMirrorU = 0x100, kQuadMirrorV = 0x200, kQuadTurn = 0x1000;
constexpr u32 kQuadDirections = 0x80;

// Block fields are copied out bytewise, so an offset needs no particular alignment.
f32 readF32(const u8* p) {
  f32 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
s32 readS32(const u8* p) {
  s32 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
u32 readU32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// Work vertex of corner i by the corner order.
constexpr u8 kCornerOrders[8][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}, {3, 1, 2, 0},
                                    {1, 0, 3, 2}, {0, 2, 1, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};

ZeVector3 normalised(const ZeVector3& v) {
  const f32 length = v.length();
  return length >= effectdraw::kTinyLength ? v * (1.0f / length) : v;
}

// Points are row vectors: the first three matrix rows weigh x, y and z, and the fourth row is the
// translation.
ZeVector3 transformPoint(const ZeMatrix& m, const ZeVector3& p) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x + m.m[3].x,
                   p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y + m.m[3].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z + m.m[3].z);
}

}  // namespace

// Lays the quad out flat in a coordinate plane around the particle's origin, with X and Y as half
// the width and height. The block must not be null; buildOrientedQuad checks that before calling.
// A null rectangle is allowed.
void uEffectVFR::calcQuadCornerOffsets(const u8* block, const s16 rect[4], const ZeMatrix& matrix, ZeVector3 out[4],
                                       f32 X, f32 Y, const QuadCornerSource& particle) {
  (void)matrix;  // the corners are laid out before the particle's matrix
  const u32 quadWord = readU32(block + kQuadWordOffset);
  // Bits 16-19 pick where the origin sits on the quad, bits 0-3 the plane. An unlisted code of
  // either kind leaves zeros, so the quad shrinks to a point.
  const u32 anchorMode = (quadWord >> 16) & 0xF, planeMode = quadWord & 0xF;
  f32 left = 0, right = 0, top = 0, bottom = 0;
  switch (anchorMode) {
    // Every placement keeps the full size of 2X by 2Y. With X = 3, mode 0 spans -3 to 3, mode 1
    // spans 0 to 6 and mode 2 spans -6 to 0.
    case 0: left = -X, right = X, top = Y, bottom = -Y; break;
    case 1: left = 0, right = 2 * X, top = 0, bottom = -2 * Y; break;
    case 2: left = -2 * X, right = 0, top = 0, bottom = -2 * Y; break;
    case 3: left = 0, right = 2 * X, top = 2 * Y, bottom = 0; break;
    case 4: left = -2 * X, right = 0, top = 2 * Y, bottom = 0; break;
    case 5: left = -X, right = X, top = 0, bottom = -2 * Y; break;
    case 6: left = -X, right = X, top = 2 * Y, bottom = 0; break;
    case 7: left = 0, right = 2 * X, top = Y, bottom = -Y; break;
    case 8: left = -2 * X, right = 0, top = Y, bottom = -Y; break;
    case 9: {
      // The anchor as a share of the rectangle (1 is its middle); an empty
      // rectangle keeps the middle.
      const f32 w = rect ? f32(rect[2]) : 0.0f, h = rect ? f32(rect[3]) : 0.0f;
      // An anchor of 16 on a width of 64 gives a = 0.5, so X = 4 spans -2 to 6.
      f32 a = w != 0.0f ? 2.0f * f32(readS32(block + kQuadAnchorOffset)) / w : 1.0f;
      f32 b = h != 0.0f ? 2.0f * f32(readS32(block + kQuadAnchorOffset + 4)) / h : 1.0f;
      // Mirroring moves the anchor to the other side: a = 0.5 becomes 1.5, and X = 4 then spans -6
      // to 2.
      if (particle.mTextureFlags & kQuadMirrorU) a = 2.0f - a;
      if (particle.mTextureFlags & kQuadMirrorV) b = 2.0f - b;
      // Applied after the mirrors, to their result: (a, b) = (0.5, 1) becomes (1, 1.5).
      if (particle.mTextureFlags & kQuadTurn) {
        const f32 a0 = a;
        a = b;
        b = 2.0f - a0;
      }
      left = -a * X, right = (2.0f - a) * X, top = b * Y, bottom = (b - 2.0f) * Y;
      break;
    }
    default: break;
  }
  const f32 edges[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  const u32 order = particle.mCornerWord & 0xFF;
  // Each table row is a permutation, so all four outputs are written whatever the order. Values of
  // 8 and above use order 0.
  const u8* to = kCornerOrders[order < 8 ? order : 0];
  for (u32 i = 0; i < 4; ++i) {
    const f32 h = edges[i][0], v = edges[i][1];
    ZeVector3 c(0, 0, 0);
    switch (planeMode) {
      // Modes 0 and 1 lie in x = 0, 2 and 3 in y = 0, and 4 to 6 in z = 0. Within a plane the sign
      // of h decides which way the quad faces; 4 and 6 are the same.
      case 0: c = ZeVector3(0, h, v); break;
      case 1: c = ZeVector3(0, -h, v); break;
      case 2: c = ZeVector3(-h, 0, v); break;
      case 3: c = ZeVector3(h, 0, v); break;
      case 4: case 6: c = ZeVector3(h, v, 0); break;
      case 5: c = ZeVector3(-h, v, 0); break;
      default: break;
    }
    // The scale belongs to the geometric corner i, not to the output place it is sent to, so it
    // stays with its corner under any order.
    out[to[i]] = c * readF32(block + kQuadCornerScaleOffset + 4 * i);
  }
}

void uEffectVFR::buildOrientedQuad(const ZeMatrix& matrix, QuadParam out[4], const u8* block, f32 X, f32 Y, f32 su,
                                   f32 sv, const s16 rect[4], const QuadCornerSource& particle) {
  if (!block || !out) return;
  ZeVector3 corners[4];
  calcQuadCornerOffsets(block, rect, matrix, corners, X, Y, particle);
  for (u32 i = 0; i < 4; ++i) {
    const ZeVector3 p = transformPoint(matrix, corners[i]);
    out[i].mPos[0] = p.x, out[i].mPos[1] = p.y, out[i].mPos[2] = p.z;
  }
  // Only out[0] receives directions, as writeVertsType2 reads them from its first corner. Without
  // this bit its direction fields keep what the caller put there.
  if (particle.mDrawState1 & kQuadDirections) {
    ZeVector3 axis;
    getAxisByCode(&axis, readU32(block + kQuadWordOffset) & 0xF);
    const ZeVector3 turned(axis.x * matrix.m[0].x + axis.y * matrix.m[1].x + axis.z * matrix.m[2].x,
                           axis.x * matrix.m[0].y + axis.y * matrix.m[1].y + axis.z * matrix.m[2].y,
                           axis.x * matrix.m[0].z + axis.y * matrix.m[1].z + axis.z * matrix.m[2].z);
    // The axis was turned without the translation row, since it is a direction. The second
    // direction follows the finished edge from out[0] to out[1], so the positions must be ready
    // and the corner order affects it.
    const ZeVector3 a = normalised(turned), b = normalised(pointOf(out[1]) - pointOf(out[0]));
    for (int k = 0; k < 3; ++k) out[0].mDirA[k] = a[k], out[0].mDirB[k] = b[k];
    out[0].mExtra = u8(particle.mCornerWord >> 8);
  }
  const f32 u = rect ? f32(rect[0]) : 0.0f, v = rect ? f32(rect[1]) : 0.0f;
  const f32 w = rect ? f32(rect[2]) : 0.0f, h = rect ? f32(rect[3]) : 0.0f;
  // Texture corners stay in fixed order whatever the corner order. Order 1 sends the left top
  // corner to out[1], which receives the right top of the rectangle, so the picture turns on the
  // quad.
  const f32 us[4] = {u, u + w, u, u + w}, vs[4] = {v, v, v + h, v + h};
  for (u32 i = 0; i < 4; ++i) out[i].mU = us[i] * su, out[i].mV = vs[i] * sv;
}
