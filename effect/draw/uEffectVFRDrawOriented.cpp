// Draw types 2 and 20: each particle of type 2 as one textured quad turned
// by its own angles, optionally facing its direction of travel or the
// camera, its texture rectangle the particle's pattern frame; a quad may be
// cut into a grid of cells of the same look. Type 20 adds the distance
// fade. The interpolating routines blend every per-key value by the
// pending fraction.
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "render/trans/cTrans.h"

namespace effectdraw {

namespace {

// The quad word's fields besides buildOrientedQuad's own.
constexpr u32 kQuadOrderShift = 4, kQuadFacingShift = 8, kQuadCameraShift = 20, kQuadCellShift = 24;

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
// Key a's three values, or blended toward key b.
ZeVector3 keyVector(const f32 a[3], const f32 b[3], bool lerp, f32 t) {
  return lerp ? ZeVector3(mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)) : ZeVector3(a[0], a[1], a[2]);
}

}  // namespace

void drawOriented(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool lerp, bool faded, f32 owner) {
  DrawPass pass;
  pass.mOwnerFade = owner;
  if (!pass.begin(unit, context, group, true, lerp, faded)) return;
  // The corner scales are 16 bytes further into the block than begin() vouches for, and the block
  // is handed to buildOrientedQuad, so a shorter block draws nothing.
  if (group.mParticleRoom < uEffectVFR::kQuadCornerScaleOffset + 16) return;
  f32 su = 0.0f, sv = 0.0f;
  // Factors from texels to texture coordinates, taken once since the group's textures are the same
  // for all its particles. Both stay 0 if the group has no texture.
  textureScale(group, &su, &sv);
  u32 word;
  std::memcpy(&word, pass.mpBlock + uEffectVFR::kQuadWordOffset, sizeof word);
  const u32 order = (word >> kQuadOrderShift) & 0xF, facing = (word >> kQuadFacingShift) & 0xF;
  // The cell count is the whole top byte, so it needs no mask. A word of 0x02300120 gives order 2,
  // facing 1, camera 3 and cells 2.
  const u32 camera = (word >> kQuadCameraShift) & 0xF, cells = word >> kQuadCellShift;
  QuadParam corners[4];
  // One set of four corners is reused for all particles. The value of 256 stands for 1.0 and is
  // replaced, with the colour, once each quad is built.
  for (QuadParam& c : corners) c.mSize = 0.0f, c.mValue = 256, c.mExtra = 0, c.mSpare = 0;
  ZeMatrix view = context->mpState->mViewI;
  if (camera) uEffectVFR::lockMatrixAxis(camera, &view);
  const f32 t = pass.mT;
  u32 lastSequence = ~0u, lastFrame = ~0u;
  const s16* lastRect = nullptr;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    // The record size is tested before the cast, so a group whose records are too short for this
    // type is passed over and not read past its end.
    if (pass.skips(*h) || group.mRecordSize < sizeof(uEffectVFR::OrientedParticle)) continue;
    auto& p = *static_cast<uEffectVFR::OrientedParticle*>(h);
    const u32 a = drawnSlot(*h), b = a ^ 1;
    const uEffectVFR::OrientedKey& ka = p.mKey[a];
    const uEffectVFR::OrientedKey& kb = p.mKey[b];
    const ZeVector3 position = lerp ? p.mPos[a] + (p.mPos[b] - p.mPos[a]) * t : p.mPos[a];
    f32 fade = 1.0f;
    // Done before the frame look-up and the matrix, so a particle that has faded out costs
    // neither.
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast, kb.mFrame,
                                                   ka.mFrame, t);
    // Neighbours mostly show the same cell: its look-up is kept.
    if (p.mCounter.mSequence != lastSequence || frame != lastFrame) {
      // A failed look-up is remembered too: neighbours with the same sequence and frame get the
      // same null and are skipped without another search.
      lastRect = frameRectangle(group, p.mCounter.mSequence, frame);
      lastSequence = p.mCounter.mSequence, lastFrame = frame;
    }
    const s16* rect = lastRect;
    if (!rect) continue;
    const ZeVector3 angles = keyVector(p.mAngles[a], p.mAngles[b], lerp, t);
    const ZeVector3 direction = keyVector(p.mDirection[a], p.mDirection[b], lerp, t);
    const f32 scale = lerp ? mix(p.mSize[a], p.mSize[b], t) : p.mSize[a];
    ZeMatrix m;
    unit.calcParticleMatrixRef(&m, group, scale, order, angles, facing, direction, p.mStepBits);
    // The turn comes before the position is stored, so the quad spins about its own centre point
    // and not about the origin.
    if (camera) turnByCamera(&m, view);
    m.m[3] = ZeVector4(position.x, position.y, position.z, 1.0f);
    // Corner order and spare byte share one word, the spare byte from bit 8 up: order 5 with spare
    // byte 2 gives 0x205.
    const uEffectVFR::QuadCornerSource source{p.mCounter.mFlags, u32(p.mCornerOrder) | u32(p.mSpareByte) << 8,
                                              p.mDrawState[1]};
    uEffectVFR::buildOrientedQuad(m, corners, pass.mpBlock, lerp ? mix(ka.mWidth, kb.mWidth, t) : ka.mWidth,
                                  lerp ? mix(ka.mHeight, kb.mHeight, t) : ka.mHeight, su, sv, rect, source);
    u32 colour = p.mColour[a];
    if (lerp) uEffectVFR::lerpColor(&colour, p.mColour[a], p.mColour[b], t);
    // This fade already includes the owner's, so one multiplication of the alpha is enough; at
    // exactly 1 the colour passes through unchanged.
    if (fade != 1.0f) colour = fadeAlpha(colour, fade);
    // Fixed point with 256 for 1.0, stored in 16 bits, so 0.5 becomes 128 and values must stay
    // below 256.0 to fit.
    const u16 value = u16(truncInt((lerp ? mix(ka.mValue, kb.mValue, t) : ka.mValue) * 256.0f));
    for (QuadParam& c : corners) c.mColour = colour, c.mValue = value;
    // The count is of extra cuts per side: 0 writes the quad whole, 1 writes 2 by 2 cells, and the
    // largest value, 255, would write 65536 quads for one particle.
    if (cells == 0)
      uEffectVFR::writeVertsType2(pass.mpBatch, corners[0], corners[1], corners[2], corners[3], h->mPattern,
                                  p.mDrawState[0], p.mDrawState[1], pass.mVertexWord, pass.mKey);
    else
      uEffectVFR::writeSubdividedQuad(corners, pass.mpBatch, p.mDrawState, h->mPattern, pass.mVertexWord, pass.mKey,
                                      cells);
  }
}

}  // namespace effectdraw

// Cuts the quad into n + 1 cells per side and writes them one at a time. Corners 0 to 1 span the U
// direction and 0 to 2 the V direction, with corner 3 opposite corner 0. With n = 3 the step s is
// 0.25, and both loops run from 0 to 3.
void uEffectVFR::writeSubdividedQuad(const QuadParam corners[4], sPrim::Context* batch, const u32 drawState[2],
                                     u8 pattern, u16 vertexWord, s32 depthKey, u32 n) {
  const f32 s = 1.0f / f32(n + 1);
  // Bilinear position of grid point (j, i), with both indices from 0 to n + 1. It blends along
  // edges 0-1 and 2-3 by j, then between those two points by i, so quads that are not rectangles
  // are cut correctly too.
  auto point = [&](u32 j, u32 i) {
    // The edge points, the last taken whole so the grid closes on the corners.
    ZeVector3 first, opposite;
    for (int x = 0; x < 3; ++x) {
      first[x] = j > n ? corners[1].mPos[x] : corners[0].mPos[x] + (corners[1].mPos[x] - corners[0].mPos[x]) * (f32(j) * s);
      opposite[x] =
          j > n ? corners[3].mPos[x] : corners[2].mPos[x] + (corners[3].mPos[x] - corners[2].mPos[x]) * (f32(j) * s);
    }
    return i > n ? opposite : first + (opposite - first) * (f32(i) * s);
  };
  // U depends on the column alone and V on the row alone, so the texture rectangle must lie
  // straight along the corners: corner 3's coordinates are not read.
  auto u = [&](u32 j) { return j > n ? corners[1].mU : corners[0].mU + (corners[1].mU - corners[0].mU) * (f32(j) * s); };
  auto v = [&](u32 i) { return i > n ? corners[2].mV : corners[0].mV + (corners[2].mV - corners[0].mV) * (f32(i) * s); };
  for (u32 j = 0; j <= n; ++j)
    for (u32 i = 0; i <= n; ++i) {
      QuadParam cell[4];
      // Same corner order as the whole quad, so the winding is kept. Cells that share a grid point
      // compute it with the same formula and inputs, which leaves no cracks between them.
      const u32 at[4][2] = {{j, i}, {j + 1, i}, {j, i + 1}, {j + 1, i + 1}};
      for (u32 c = 0; c < 4; ++c) {
        const ZeVector3 p = point(at[c][0], at[c][1]);
        cell[c].mPos[0] = p.x, cell[c].mPos[1] = p.y, cell[c].mPos[2] = p.z;
        cell[c].mU = u(at[c][0]);
        cell[c].mV = v(at[c][1]);
        // One colour and value serve the whole grid, which relies on the caller having given all
        // four corners the same ones.
        cell[c].mColour = corners[0].mColour;
        cell[c].mValue = corners[0].mValue;
      }
      // The writer reads the directions and the spare byte of corner 0 only.
      std::memcpy(cell[0].mDirA, corners[0].mDirA, sizeof cell[0].mDirA);
      std::memcpy(cell[0].mDirB, corners[0].mDirB, sizeof cell[0].mDirB);
      cell[0].mExtra = corners[0].mExtra;
      writeVertsType2(batch, cell[0], cell[1], cell[2], cell[3], pattern, drawState[0], drawState[1], vertexWord,
                      depthKey);
    }
}

// The last two arguments choose blending and distance fade. Types 2 and 20 run the same routine,
// and type 20 differs just in letting begin() look for a fade record.
void uEffectVFR::drawType2(cTrans* c, Group& g, void*) { effectdraw::drawOriented(*this, c, g, false, false); }
void uEffectVFR::drawType2Lerp(cTrans* c, Group& g, void*) { effectdraw::drawOriented(*this, c, g, true, false); }
void uEffectVFR::drawType20(cTrans* c, Group& g, void*) { effectdraw::drawOriented(*this, c, g, false, true); }
void uEffectVFR::drawType20Lerp(cTrans* c, Group& g, void*) { effectdraw::drawOriented(*this, c, g, true, true); }
