// Draw types 15 and 28, the ribbon trails: the two edge histories a ribbon
// particle leaves behind are thinned, bent through a cubic and cut into the
// block's sub-steps per segment, coloured from the head colour to the tail
// colour by the share of the trail's length, and a pattern cell is
// stretched once along the whole trail. Type 28 adds the distance fade.
#include <cmath>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "render/trans/cTrans.h"

namespace {

using Group = uEffectVFR::Group;
using Ribbon = uEffectVFR::RibbonParticle;
using namespace effectdraw;

// Both offsets name single bytes of the particle block. The first is the history's capacity in
// points for each edge, the second the number of quads cut from each segment.
constexpr u32 kRibbonHistory = uEffectVFR::RibbonField::kHistoryLength, kRibbonSteps = 371;
// Points closer than this (squared) on both edges are dropped while the
// effect runs several steps a frame.
constexpr f32 kKeepDistanceSq = 100.0f;

ZeVector3 v3(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
ZeVector4 v4(const ZeVector3& v) { return ZeVector4(v.x, v.y, v.z, 0.0f); }
f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// The cubic through p0..p3 at t = 0, 1, 2, 3, per component, in Horner form.
struct Cubic {
  // c[i] is the coefficient of t to the power i. At t = 0 only c[0] = p0 is left, and at t = 1 the
  // weights of p0 sum to 0 and those of p1 to 1, so the curve passes exactly through the given
  // points.
  ZeVector3 c[4];
  Cubic(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3) {
    c[0] = p0;
    c[1] = p0 * (-11.0f / 6.0f) + p1 * 3.0f + p2 * -1.5f + p3 * (1.0f / 3.0f);
    c[2] = p0 + p1 * -2.5f + p2 * 2.0f + p3 * -0.5f;
    c[3] = p0 * (-1.0f / 6.0f) + p1 * 0.5f + p2 * -0.5f + p3 * (1.0f / 6.0f);
  }
  ZeVector3 at(f32 t) const { return ((c[3] * t + c[2]) * t + c[1]) * t + c[0]; }
};

// The S + 1 samples of segment j of the K points P from P j to P j+1.
void sampleSegment(const ZeVector4* P, u32 K, u32 j, u32 S, ZeVector4* out) {
  const ZeVector3 a = v3(P[j]), b = v3(P[j + 1]);
  // At either end of the trail the missing neighbour is mirrored through the end point, so the
  // curve leaves it without an extra bend. With a = 10 and b = 14 on one axis, the point before
  // becomes 6. K must be at least 2.
  const ZeVector3 before = j == 0 ? a * 2.0f - b : v3(P[j - 1]);
  const ZeVector3 after = j + 2 >= K ? b * 2.0f - a : v3(P[j + 2]);
  const Cubic cubic(before, a, b, after);
  out[0] = v4(a);
  // Only the middle span of the cubic is used, from t = 1 (a) to t = 2 (b). With S = 4 the inner
  // samples lie at 1.25, 1.5 and 1.75. The two ends are copied rather than evaluated, so adjoining
  // segments meet without a rounding gap.
  for (u32 i = 1; i < S; ++i) out[i] = v4(cubic.at(1.0f + f32(i) / f32(S)));
  out[S] = v4(b);
}

void putPos(QuadParam& q, const ZeVector4& p) { q.mPos[0] = p.x, q.mPos[1] = p.y, q.mPos[2] = p.z; }

bool finite(const ZeVector4& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// Takes the drawn slot as it stands. mValue is mKey[0] in 1/256 steps, so 1.5 becomes 384;
// buildRibbon later keeps its low 16 bits.
void uEffectVFR::loadRibbonKey(RibbonKey* out, const RibbonParticle& p) {
  const u32 k = drawnSlot(p);
  std::memcpy(out->mKey, p.mKeyRecord[k], sizeof out->mKey);
  out->mColourA = p.mColour[k][0], out->mColourB = p.mColour[k][1];
  out->mValue = truncInt(out->mKey[0] * 256.0f);
  out->mPattern = p.mPattern;
}

// Blends from the drawn slot toward the other one. mValue is derived from the already blended
// mKey[0], so the two stay in step; the pattern has no second state and is copied.
void uEffectVFR::lerpRibbonKey(RibbonKey* out, const RibbonParticle& p, f32 rate) {
  const u32 k = drawnSlot(p), o = k ^ 1;
  for (u32 i = 0; i < 4; ++i) out->mKey[i] = mix(p.mKeyRecord[k][i], p.mKeyRecord[o][i], rate);
  lerpColor(&out->mColourA, p.mColour[k][0], p.mColour[o][0], rate);
  lerpColor(&out->mColourB, p.mColour[k][1], p.mColour[o][1], rate);
  out->mValue = truncInt(out->mKey[0] * 256.0f);
  out->mPattern = p.mPattern;
}

void uEffectVFR::buildRibbon(const Group& group, const RibbonParticle& p, sPrim::Context* batch, void* work,
                             u32 workBytes, s32 key, const u32 drawState[2], const RibbonKey& look,
                             const s16* cell) const {
  const u8* block = group.mpParticleBlock;
  const u32 L = block[kRibbonHistory], S = block[kRibbonSteps];
  // The particle's mSpare is the number of points recorded so far. It is held to the capacity L
  // because edge B starts L points after edge A, and a larger count would run from one edge into
  // the other.
  const u32 n = std::min<u32>(p.mSpare, L);
  const u32 at = group.mBlockOffset[0];
  // The history takes 32 bytes a point: two edges of 16-byte vectors. A zero offset means that the
  // record has no such block, and a single point spans no quad.
  if (n < 2 || S == 0 || !work || at == 0 || u64(at) + 32ull * L > group.mRecordSize) return;
  // The work record: 2 (S + 1) samples, both edges' gathered points and a
  // weight a segment (three for the four points a three-point trail becomes).
  if (16ull * (2 * (S + 1) + 2 * L) + 4ull * std::max<u32>(L, 3) > workBytes) return;
  // The work memory is laid out as S + 1 samples for edge A, S + 1 for edge B, L gathered points
  // for each edge, then the weights. The size test above counts exactly these pieces, so both must
  // change together.
  ZeVector4* samples = static_cast<ZeVector4*>(work);
  ZeVector4* A = samples + 2 * (S + 1);
  ZeVector4* B = A + L;
  f32* weights = reinterpret_cast<f32*>(B + L);
  const auto* history = reinterpret_cast<const ZeVector4*>(reinterpret_cast<const u8*>(&p) + at);
  const ZeVector4* hA = history;
  const ZeVector4* hB = history + L;
  // The fraction comes from the unit and not from a lerp argument, so the tail slides in the plain
  // routines as well. slid reads h[i - 1] and therefore needs i >= 1; with r = 0.25 the point
  // moves a quarter of the way to that neighbour.
  const f32 r = mTimeInterpolationRate - std::floor(mTimeInterpolationRate);
  auto slid = [r](const ZeVector4* h, u32 i) { return v4(v3(h[i]) + (v3(h[i - 1]) - v3(h[i])) * r); };
  u32 K = 0;
  if (mDeltaTimeRate <= 1.0f) {
    for (u32 i = 0; i + 1 < n; ++i) A[i] = hA[i], B[i] = hB[i];
    // A full history's oldest point is about to drop: it slides toward its
    // neighbour, so the tail shortens smoothly between updates.
    A[n - 1] = n == L ? slid(hA, n - 1) : hA[n - 1];
    B[n - 1] = n == L ? slid(hB, n - 1) : hB[n - 1];
    K = n;
  } else {
    A[0] = hA[0], B[0] = hB[0];
    K = 1;
    // Each point is measured against the last one kept, not against its predecessor in the
    // history, so small steps add up. With both edges at 0, 6 and 12 along one axis, 6 is dropped
    // (36) and 12 is kept (144 > 100). One edge moving far enough keeps the pair, which holds the
    // edges at equal counts.
    for (u32 i = 1; i < n; ++i) {
      const bool slides = i == n - 1 && n < L;
      const ZeVector4 a = slides ? slid(hA, i) : hA[i], b = slides ? slid(hB, i) : hB[i];
      if ((v3(a) - v3(A[K - 1])).lengthSq() > kKeepDistanceSq || (v3(b) - v3(B[K - 1])).lengthSq() > kKeepDistanceSq)
        A[K] = a, B[K] = b, ++K;
    }
  }
  if (K < 2) return;
  // One non-finite point drops the whole trail, since the cubic would spread it into the
  // neighbouring segments and the total length.
  for (u32 i = 0; i < K; ++i)
    if (!finite(A[i]) || !finite(B[i])) return;
  f32 su = 0.0f, sv = 0.0f;
  textureScale(group, &su, &sv);
  f32 corners[4][2] = {};
  const bool turned = cell && writeQuadTexCoords(cell, corners, p.mCounter.mFlags, su, sv);
  QuadParam templates[4];
  // Corner numbering used throughout: bit 0 is the end along the trail (0 toward the head, 1
  // toward the tail) and bit 1 the edge (0 for A, 1 for B). That is why odd corners start with the
  // tail colour.
  for (u32 i = 0; i < 4; ++i) {
    QuadParam& q = templates[i];
    q.mColour = (i & 1) ? look.mColourB : look.mColourA;
    q.mSize = 1.0f;
    q.mValue = u16(look.mValue);
    q.mU = corners[i][0], q.mV = corners[i][1];
  }
  u16 vertexWord;
  std::memcpy(&vertexWord, block + kBlockVertexWord, sizeof vertexWord);
  QuadParam v[4];
  for (u32 i = 0; i < 4; ++i) v[i].copyFrom(templates[i]);
  // Two points give one straight quad. The templates already hold the full colour range and the
  // cell's corners, so neither samples nor weights are needed.
  if (K == 2) {
    putPos(v[0], A[0]), putPos(v[1], A[1]), putPos(v[2], B[0]), putPos(v[3], B[1]);
    writeStripQuadTex(batch, key, v[0], v[1], v[2], v[3], vertexWord, look.mPattern, drawState);
    return;
  }
  // Declared outside the branch because A and B point into it until the end of the method.
  ZeVector4 thirds[2][4];
  if (K == 3) {
    // Thirds inserted, so the curve path has three or more segments.
    for (u32 e = 0; e < 2; ++e) {
      const ZeVector4* P = e ? B : A;
      const ZeVector3 p0 = v3(P[0]), p1 = v3(P[1]), p2 = v3(P[2]);
      thirds[e][0] = P[0];
      thirds[e][1] = v4((p0 * 2.0f + p1) * (1.0f / 3.0f));
      thirds[e][2] = v4((p1 * 2.0f + p2) * (1.0f / 3.0f));
      thirds[e][3] = P[2];
    }
    A = thirds[0], B = thirds[1];
    K = 4;
  }
  f32 total = 0.0f;
  for (u32 j = 0; j + 1 < K; ++j) {
    // A segment's weight is the mean of its lengths on the two edges, so on a bend the outer and
    // inner edge share one colour and texture position.
    weights[j] = ((v3(A[j]) - v3(A[j + 1])).length() + (v3(B[j]) - v3(B[j + 1])).length()) * 0.5f;
    total += weights[j];
  }
  // Points that all coincide give a total of 0, which would be divided by below.
  if (!(total > 0.0f) || !std::isfinite(total)) return;
  ZeVector4* sa = samples;
  ZeVector4* sb = samples + S + 1;
  // c is the share of the trail already passed. A segment of 30 in a total of 120 has w = 0.25;
  // starting at c = 0.5 with S = 2, its quads cover 0.5 to 0.625 and 0.625 to 0.75.
  f32 c = 0.0f;
  for (u32 j = 0; j + 1 < K; ++j) {
    const f32 w = weights[j] / total;
    sampleSegment(A, K, j, S, sa);
    sampleSegment(B, K, j, S, sb);
    for (u32 i = 0; i < S; ++i) {
      const f32 t0 = c + f32(i) * (w / f32(S)), t1 = c + f32(i + 1) * (w / f32(S));
      putPos(v[0], sa[i]), putPos(v[1], sa[i + 1]), putPos(v[2], sb[i]), putPos(v[3], sb[i + 1]);
      lerpColor(&v[0].mColour, look.mColourA, look.mColourB, t0);
      lerpColor(&v[1].mColour, look.mColourA, look.mColourB, t1);
      v[2].mColour = v[0].mColour, v[3].mColour = v[1].mColour;
      if (!cell) {
        writeStripQuad(batch, key, v[0], v[1], v[2], v[3], vertexWord, look.mPattern, drawState);
        continue;
      }
      // The coordinate along the trail runs over the cell once, head to tail.
      const u32 along = turned ? 1 : 0;
      const f32 ts[4] = {t0, t1, t0, t1};
      // Corners 0 and 1 bound the cell on edge A, 2 and 3 on edge B. Only the coordinate along the
      // trail is rewritten; the one across it keeps the value copied from the templates, as v is
      // not reset between quads.
      for (u32 q = 0; q < 4; ++q) {
        const u32 from = q < 2 ? 0 : 2;
        (along ? v[q].mV : v[q].mU) = mix(corners[from][along], corners[from + 1][along], ts[q]);
      }
      writeStripQuadTex(batch, key, v[0], v[1], v[2], v[3], vertexWord, look.mPattern, drawState);
    }
    c += w;
  }
}

namespace effectdraw {

void drawRibbons(uEffectVFR& unit, cTrans* context, Group& group, void* work, bool lerp, bool faded) {
  const u8* block = group.mpParticleBlock;
  // The step count is the last block byte read here by its own offset, so the block must reach
  // past it.
  if (!work || !block || group.mParticleRoom <= kRibbonSteps) return;
  const EffectList::EntryResources* res = group.mpResources;
  const bool patterned = res && res->mpAnimOrModel;
  DrawPass pass;
  if (!pass.begin(unit, context, group, patterned, lerp, faded)) return;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h) || group.mRecordSize < sizeof(Ribbon)) continue;
    const auto& p = *static_cast<const Ribbon*>(h);
    const u32 k = drawnSlot(*h), o = k ^ 1;
    uEffectVFR::RibbonKey key;
    if (lerp)
      uEffectVFR::lerpRibbonKey(&key, p, pass.mT);
    else
      uEffectVFR::loadRibbonKey(&key, p);
    f32 fade = 1.0f;
    const ZeVector3 position = lerp ? p.mPos[k] + (p.mPos[o] - p.mPos[k]) * pass.mT : p.mPos[k];
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    // The fade goes into both end colours before the trail is built, so each blended colour along
    // it carries the fade too.
    if (fade != 1.0f) key.mColourA = fadeAlpha(key.mColourA, fade), key.mColourB = fadeAlpha(key.mColourB, fade);
    const s16* cell = nullptr;
    if (patterned) {
      const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast,
                                                     p.mKeyRecord[o][3], p.mKeyRecord[k][3], pass.mT);
      cell = frameRectangle(group, p.mCounter.mSequence, frame);
      // An entry with an animation or model resource needs a cell; without one the particle is
      // left out rather than drawn untextured.
      if (!cell) continue;
    }
    // All particles share the same work memory. Each call overwrites it, so nothing in it may be
    // relied on after buildRibbon returns.
    unit.buildRibbon(group, p, pass.mpBatch, work, unit.mDrawScratchSize, pass.mKey, p.mDrawState, key, cell);
  }
}

}  // namespace effectdraw

void uEffectVFR::drawType15(cTrans* c, Group& g, void* w) { effectdraw::drawRibbons(*this, c, g, w, false, false); }
void uEffectVFR::drawType15Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawRibbons(*this, c, g, w, true, false); }
void uEffectVFR::drawType28(cTrans* c, Group& g, void* w) { effectdraw::drawRibbons(*this, c, g, w, false, true); }
void uEffectVFR::drawType28Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawRibbons(*this, c, g, w, true, true); }
