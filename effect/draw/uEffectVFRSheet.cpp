// Draw types 16 and 29, the wave sheets: each particle of type 17 as a grid
// of rows x columns of its own points, every row moved from edge A toward
// edge B by the sheet's row step and pushed sideways by a rectified sine
// that runs down the rows; one colour, the pattern cell stretched over the
// grid, smooth normals and tangents. Type 29 adds the distance fade.
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "render/trans/cTrans.h"

namespace {

using Group = uEffectVFR::Group;
using Sheet = uEffectVFR::OrientedParticle;
using namespace effectdraw;

// Draws each live particle of a group as a lattice of R rows and C columns, one textured quad per
// lattice cell. drawSheets checks the block and the work memory once. For every particle it then
// builds the matrix, has buildSheetPoints write world points into the work buffer, and has
// emitSheet add normals and record the quads. The particles share that one buffer, so a sheet must
// be emitted before the next one is built. Slot k is the drawn state and o = k ^ 1 the other one,
// used when the draw interpolates.
constexpr u32 kSheetWord = 416, kSheetRows = 418, kSheetColumns = 419;

ZeVector3 v3(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// A difference shorter than kTinyLength is not normalised, which avoids a division by zero when
// two lattice points coincide.
ZeVector3 tangent(const ZeVector3& d, f32 sign) {
  const f32 length = d.length();
  return (length >= kTinyLength ? d * (1.0f / length) : d) * sign;
}

// The particle's grid (R rows of C points for slot 0 then C for slot 1)
// and the sheet record after it; null when the record cannot hold them.
const ZeVector4* sheetGrid(const Group& group, const Sheet& p, u32 R, u32 C, uEffectVFR::SheetRecord* record) {
  const u32 at = group.mBlockOffset[0];
  const u64 gridBytes = 32ull * R * C;
  // The block offset counts from the particle's own start, and zero means it has no grid. The sum
  // is made in 64 bits so that a large offset cannot wrap past the size test. With R = 3 and C = 4
  // the grid takes 384 bytes and the record follows directly.
  if (at == 0 || u64(at) + gridBytes + sizeof(uEffectVFR::SheetRecord) > group.mRecordSize) return nullptr;
  const u8* base = reinterpret_cast<const u8*>(&p) + at;
  std::memcpy(record, base + gridBytes, sizeof *record);
  return reinterpret_cast<const ZeVector4*>(base);
}

}  // namespace

u64 uEffectVFR::getSheetWorkBytes(u32 R, u32 C) {
  // Room for R x C points, as many normals, and two cell normals per cell, 16 bytes each. For R =
  // 3 and C = 4 that is 24 + 12 = 36 vectors, or 576 bytes. emitSheet carves the buffer up in this
  // same order, so the two must change together.
  const u64 cells = R > 1 && C > 1 ? 2ull * (R - 1) * (C - 1) : 0;
  return 16ull * (2ull * R * C + cells);
}

void uEffectVFR::buildSheetPoints(const OrientedParticle& p, const Group& group, ZeVector4* work,
                                  const ZeMatrix& m, f32 width, u32 R, u32 C, f32 rate) {
  SheetRecord s;
  const ZeVector4* grid = sheetGrid(group, p, R, C, &s);
  if (!grid || !work) return;
  const u32 k = drawnSlot(p), o = k ^ 1;
  // A negative rate means no interpolation; a rate of 0 still takes the blending path.
  const bool lerp = rate >= 0.0f;
  ZeVector3 edges[4];
  calcAxisEdges(group.mpParticleBlock[kSheetWord] & 0xF, m, edges, width, s.mWaveAmplitude);
  const ZeVector3 base = lerp ? p.mPos[k] + (p.mPos[o] - p.mPos[k]) * rate : p.mPos[k];
  for (u32 r = 0; r < R; ++r) {
    // The share of the way from edge A to edge B. With a row step of 0.25, row 2 lies halfway. It
    // is not clamped, so a larger step carries the last rows beyond B.
    const f32 f = f32(r) * s.mRowStep;
    const f32 angle = std::round(f32(r) * s.mWaveRate * kAngleSteps);
    // The mask wraps the angle into the sine table, and the absolute value makes each half wave
    // push to the same side.
    const f32 sway = std::fabs(ZeMath::sinTable[u32(truncInt(angle)) & ZeMath::kSinTableMask]);
    const ZeVector3 offset = base + edges[0] * (1.0f - f) + edges[1] * f + edges[3] * sway;
    // Each row stores C points for slot 0 and then C for slot 1. With C = 4, row 2 starts at
    // vector 16 and its slot 1, column 3 is vector 23.
    const ZeVector4* row = grid + 2 * C * r;
    for (u32 c = 0; c < C; ++c) {
      const ZeVector3 g = lerp ? v3(row[k * C + c]) + (v3(row[o * C + c]) - v3(row[k * C + c])) * rate
                               : v3(row[k * C + c]);
      const ZeVector3 q = g + offset;
      work[r * C + c] = ZeVector4(q.x, q.y, q.z, 0.0f);
    }
  }
}

void uEffectVFR::emitSheet(sPrim::Context* batch, ZeVector4* work, const SheetLook& look, s32 key, u32 R, u32 C) {
  if (R < 2 || C < 2 || !work || !look.mpCell) return;
  ZeVector4* points = work;
  ZeVector4* normals = points + R * C;
  PointGrid grid;
  grid.mpPoints = points, grid.mpNormals = normals, grid.mpCellNormals = normals + R * C;
  grid.mRowNum = u8(R), grid.mStride = u8(C), grid.mCellRowNum = u8(R - 1), grid.mCellNum = u8(C - 1);
  if (!calcGridNormals(grid)) return;
  // One point that is not finite drops the whole sheet before a quad is recorded.
  for (u32 i = 0; i < R * C; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return;
  const s16* cell = look.mpCell;
  f32 uL = f32(cell[0]) * look.mSu, uR = f32(cell[0] + cell[2]) * look.mSu;
  f32 vT = f32(cell[1]) * look.mSv, vB = f32(cell[1] + cell[3]) * look.mSv;
  f32 sign = 1.0f;
  // Mirroring u also reverses the tangents, so they keep following the direction in which u grows.
  // Mirroring v leaves them alone.
  if (look.mFlags & 0x100) std::swap(uL, uR), sign = -1.0f;
  if (look.mFlags & 0x200) std::swap(vT, vB);
  const bool turned = look.mFlags & 0x1000;
  // The coordinate of row r and of column c, stepped and closing exactly on
  // the cell's far ends.
  auto run = [](f32 start, f32 end, u32 i, u32 n) {
    f32 v = start;
    // n is at least 2 here because of the check at the top. Neighbouring quads repeat the same
    // additions for a shared point and so get identical coordinates.
    const f32 step = (end - start) / f32(n - 1);
    for (u32 s = 0; s < i; ++s) v += step;
    return i == n - 1 ? end : v;
  };
  auto texCoord = [&](QuadParam& q, u32 r, u32 c) {
    // Unturned, u runs down the rows and v across the columns. Turned, u runs backwards across the
    // columns and v down the rows.
    q.mU = turned ? run(uR, uL, c, C) : run(uL, uR, r, R);
    q.mV = turned ? run(vT, vB, r, R) : run(vT, vB, c, C);
  };
  auto P = [&](u32 r, u32 c) { return v3(points[r * C + c]); };
  QuadParam q[4];
  for (QuadParam& v : q) {
    v.mColour = look.mColour;
    v.mSize = 1.0f;
    v.mValue = look.mValue;
  }
  for (u32 r = 0; r + 1 < R; ++r)
    for (u32 c = 0; c + 1 < C; ++c) {
      // (P(r, c), P(r + 1, c), P(r, c + 1), P(r + 1, c + 1)).
      const u32 at[4][2] = {{r, c}, {r + 1, c}, {r, c + 1}, {r + 1, c + 1}};
      ZeVector3 t[4];
      if (!turned) {
        // u grows with the row here, so the tangent points from row r to r + 1. Corners 0 and 1
        // share column c, corners 2 and 3 column c + 1.
        t[0] = t[1] = tangent(P(r + 1, c) - P(r, c), sign);
        t[2] = t[3] = tangent(P(r + 1, c + 1) - P(r, c + 1), sign);
      } else {
        // Turned, u falls as the column rises, so the tangent points from c + 1 back to c, and the
        // pairs share a row instead.
        t[0] = t[2] = tangent(P(r, c) - P(r, c + 1), sign);
        t[1] = t[3] = tangent(P(r + 1, c) - P(r + 1, c + 1), sign);
      }
      for (u32 i = 0; i < 4; ++i) {
        const u32 pr = at[i][0], pc = at[i][1];
        const ZeVector4& pos = points[pr * C + pc];
        const ZeVector4& n = normals[pr * C + pc];
        QuadParam& v = q[i];
        v.mPos[0] = pos.x, v.mPos[1] = pos.y, v.mPos[2] = pos.z;
        // Byte B on the quad's row toward edge B, A on the one toward A.
        v.mExtra = pr == r ? look.mExtra[0] : look.mExtra[1];
        texCoord(v, pr, pc);
        v.mDirA[0] = n.x, v.mDirA[1] = n.y, v.mDirA[2] = n.z;
        v.mDirB[0] = t[i].x, v.mDirB[1] = t[i].y, v.mDirB[2] = t[i].z;
      }
      writeStripQuadTex(batch, key, q[0], q[1], q[2], q[3], look.mVertexWord, look.mPattern, look.mpDrawState);
    }
}

namespace effectdraw {

void drawSheets(uEffectVFR& unit, cTrans* context, Group& group, void* work, bool lerp, bool faded) {
  const u8* block = group.mpParticleBlock;
  // The column count is the last block byte read, so the block must reach beyond it.
  if (!work || !block || group.mParticleRoom <= kSheetColumns) return;
  const u32 R = block[kSheetRows], C = block[kSheetColumns];
  // Too few rows or columns, or a grid the work record cannot hold.
  if (R < 2 || C < 2 || uEffectVFR::getSheetWorkBytes(R, C) > unit.mDrawScratchSize) return;
  DrawPass pass;
  if (!pass.begin(unit, context, group, true, lerp, faded)) return;
  u32 word;
  std::memcpy(&word, block + kSheetWord, sizeof word);
  // Bits 4-7 and 8-11 of the word; buildSheetPoints takes the axis code from bits 0-3. A low part
  // of 0x352 gives facing 3, order 5 and axis code 2.
  const u32 order = (word >> 4) & 0xF, facing = (word >> 8) & 0xF;
  uEffectVFR::SheetLook look;
  textureScale(group, &look.mSu, &look.mSv);
  look.mVertexWord = pass.mVertexWord;
  auto* points = static_cast<ZeVector4*>(work);
  const f32 t = pass.mT;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h) || group.mRecordSize < sizeof(Sheet)) continue;
    const auto& p = *static_cast<const Sheet*>(h);
    const u32 k = drawnSlot(*h), o = k ^ 1;
    const ZeVector3 position = lerp ? p.mPos[k] + (p.mPos[o] - p.mPos[k]) * t : p.mPos[k];
    f32 fade = 1.0f;
    // The fade is settled first, so a rejected particle costs no matrix or grid work.
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    auto vec = [&](const f32 (&v)[2][3]) {
      const ZeVector3 a(v[k][0], v[k][1], v[k][2]), b(v[o][0], v[o][1], v[o][2]);
      return lerp ? a + (b - a) * t : a;
    };
    ZeMatrix m;
    unit.calcParticleMatrixRef(&m, group, lerp ? mix(p.mSize[k], p.mSize[o], t) : p.mSize[k], order,
                               vec(p.mAngles), facing, vec(p.mDirection), p.mStepBits);
    const f32 width = lerp ? mix(p.mKey[k].mWidth, p.mKey[o].mWidth, t) : p.mKey[k].mWidth;
    uEffectVFR::buildSheetPoints(p, group, points, m, width, R, C, lerp ? t : -1.0f);
    const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast,
                                                   p.mKey[o].mFrame, p.mKey[k].mFrame, t);
    look.mpCell = frameRectangle(group, p.mCounter.mSequence, frame);
    uEffectVFR::SheetRecord record;
    // buildSheetPoints returns without writing when the grid does not fit the record. Repeating
    // the test here keeps the previous particle's points from being drawn again.
    if (!look.mpCell || !sheetGrid(group, p, R, C, &record)) continue;
    u32 colour = p.mColour[k];
    if (lerp) uEffectVFR::lerpColor(&colour, p.mColour[k], p.mColour[o], t);
    look.mColour = fade != 1.0f ? fadeAlpha(colour, fade) : colour;
    // Fixed point with 8 fraction bits: 1.5 becomes 384.
    look.mValue = u16(truncInt((lerp ? mix(p.mKey[k].mValue, p.mKey[o].mValue, t) : p.mKey[k].mValue) * 256.0f));
    look.mFlags = p.mCounter.mFlags;
    look.mPattern = h->mPattern;
    look.mExtra[0] = p.mCornerOrder, look.mExtra[1] = p.mSpareByte;
    look.mpDrawState = p.mDrawState;
    uEffectVFR::emitSheet(pass.mpBatch, points, look, pass.mKey, R, C);
  }
}

}  // namespace effectdraw

// The four entry points differ only in the two flags: interpolate between the slots, and apply the
// distance fade.
void uEffectVFR::drawType16(cTrans* c, Group& g, void* w) { effectdraw::drawSheets(*this, c, g, w, false, false); }
void uEffectVFR::drawType16Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawSheets(*this, c, g, w, true, false); }
void uEffectVFR::drawType29(cTrans* c, Group& g, void* w) { effectdraw::drawSheets(*this, c, g, w, false, true); }
void uEffectVFR::drawType29Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawSheets(*this, c, g, w, true, true); }
