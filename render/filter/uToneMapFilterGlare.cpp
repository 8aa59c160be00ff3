// Glare of the tone-map filter: the glare and star tables, the ghost sets and
// the quarter-size passes of the bloom, the star streaks and the lens ghosts.
#include <algorithm>
#include <cmath>

#include "render/filter/uToneMapFilter.h"
#include "render/device/sRender.h"
#include "render/filter/uToneMapFilterSupport.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

namespace {

using namespace tonemap;

// One preset of the glare table. mStarType indexes kStarTable, so it has to stay below
// kStarTypeNum: StarDef::set refuses any other value and the previous star record would stay in
// place. mInclination is in radians.
struct GlareRow {
  const char* mpName;
  f32 mBloom, mGhost, mStar;
  s32 mStarType;
  f32 mInclination, mChromatic;
};
constexpr GlareRow kGlareTable[uToneMapFilter::kGlareTypeNum] = {
    {"Disable", 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.5f},
    {"Camera", 1.2f, 1.0f, 1.0f, 1, 0.0f, 0.5f},
    {"Natural Bloom", 1.2f, 0.0f, 0.0f, 0, 0.0f, 0.0f},
    {"Cheap Lens Camera", 2.0f, 1.5f, 2.0f, 1, 0.0f, 0.5f},
    {"Cross Screen Filter", 2.0f, 1.7f, 1.5f, 2, 0.4363323f, 0.5f},
    {"Spectral Cross Filter", 2.0f, 1.7f, 1.8f, 2, 1.2217305f, 1.5f},
    {"Snow Cross Filter", 2.0f, 1.7f, 1.5f, 3, 0.1745329f, 0.5f},
    {"Spectral Snow Cross", 2.0f, 1.7f, 1.8f, 3, 0.6981317f, 1.5f},
    {"Sunny Cross Filter", 2.0f, 1.7f, 1.5f, 5, 0.0f, 0.5f},
    {"Spectral Sunny Cross", 2.0f, 1.7f, 1.8f, 5, 0.7853982f, 1.5f},
    {"Cine Camera Vert Slits", 2.0f, 1.5f, 1.0f, 4, 1.5707964f, 0.5f},
    {"Cine Camera Horiz Slits", 2.0f, 1.5f, 1.0f, 4, 0.0f, 0.5f},
    {"Infinite Light Dir", 0.0f, 1.2f, 1.0f, 6, 0.0f, 0.3f},
};

// One star shape. All its lines share the same pass count, sample length and attenuation; setLines
// copies them into per-line arrays and spreads the angles evenly.
struct StarRow {
  u32 mLines;
  s32 mPasses;
  f32 mSampleLength, mAttenuation, mInclination;
};
constexpr StarRow kStarTable[uToneMapFilter::kStarTypeNum] = {
    {0, 0, 0.0f, 0.0f, 0.0f},       {4, 3, 1.0f, 0.85f, 0.0f}, {4, 3, 1.0f, 0.95f, 0.0f},
    {6, 3, 1.0f, 0.96f, 0.3490659f}, {2, 3, 1.0f, 0.96f, 0.0f}, {8, 3, 1.0f, 0.88f, 0.0f},
    {1, 3, 1.1f, 0.95f, 0.0f},
};

// Despite the array bound these colours are not per streak: drawStar picks them by sample index,
// so the tint changes along a streak and all lines share the same run of colours. The eight rows
// have to match the eight samples of a star pass.
constexpr f32 kChromatic[uToneMapFilter::kStarLineMax][3] = {
    {0.5f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.3f}, {1.0f, 0.2f, 0.2f}, {0.5f, 0.2f, 0.6f},
    {0.2f, 0.2f, 1.0f}, {0.2f, 0.3f, 0.7f}, {0.2f, 0.6f, 0.2f}, {0.3f, 0.5f, 0.3f},
};

struct GhostRow {
  f32 mScaling;
  f32 mColor[3];
};
constexpr GhostRow kGhostSets[2][uToneMapFilter::kGhostImageNum] = {
    {{-1.0f, {0.5f, 0.5f, 0.5f}},
     {-2.0f, {0.8f, 0.3f, 0.3f}},
     {-4.0f, {1.0f, 0.2f, 0.2f}},
     {7.0f, {0.5f, 0.2f, 0.6f}},
     {5.0f, {0.2f, 0.2f, 1.0f}},
     {3.0f, {0.2f, 0.3f, 0.7f}},
     {1.2f, {0.2f, 0.6f, 0.2f}},
     {0.4f, {0.3f, 0.5f, 0.3f}}},
    {{-1.4f, {0.85f, 0.79f, 0.84f}},
     {-2.3f, {0.87f, 0.73f, 0.85f}},
     {-4.5f, {0.86f, 0.76f, 0.90f}},
     {10.0f, {0.68f, 0.58f, 0.86f}},
     {4.5f, {0.55f, 0.55f, 0.78f}},
     {2.5f, {0.68f, 0.74f, 0.95f}},
     {1.2f, {0.55f, 0.76f, 0.68f}},
     {0.6f, {0.69f, 0.82f, 0.70f}}},
};

constexpr f32 kDegree = 0.017453292f;
constexpr f32 kStarReach = 0.9f;  // a sample this far off (in texture units) adds nothing
constexpr f32 kStarGrey = 0.63f;
constexpr f32 kLeastLength = 1.1920929e-7f;
constexpr u32 kBloomTaps = 8;
constexpr f32 kBloomLargeKernel = 0.02f;

// A glare pass over the quarter viewport reading a source of `size`.
void quarterPass(cTrans* c, const cTrans::TextureBase* source, u32 blend = uFilter::kOpaqueBlendWord) {
  const cTrans::PassState* s = c->getState();
  const s32 Q[4] = {s->mViewportRect[0] / 4, s->mViewportRect[1] / 4, s->mViewportRect[2] / 4,
                    s->mViewportRect[3] / 4};
  const s32 Z[2] = {texExtent(source, 0), texExtent(source, 1)};
  screenPass(c, Q, Q, Z, blend);
}

// Binds the target before clearing, since the clear acts on what is bound. Callers pass cleared as
// false where an opaque pass overwrites the picture or where earlier streaks must survive.
void glareTarget(cTrans* c, cTrans::TextureBase* t, bool cleared, u32 times = 1) {
  c->setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
  if (cleared)
    for (u32 i = 0; i < times; ++i) c->clear(cTransClear::kColour, 0, 1.0f, 0);
}

}  // namespace

const char* uToneMapFilter::getGlareName(s32 type) {
  return type >= 0 && u32(type) < kGlareTypeNum ? kGlareTable[type].mpName : nullptr;
}

// Refuses a bad type before the first write, so the record is never half loaded. Colours are
// filled for all eight entries, whatever the line count, because drawStar reads them per sample.
bool uToneMapFilter::StarDef::set(s32 type) {
  if (type < 0 || u32(type) >= kStarTypeNum) return false;
  mType = type;
  mInclination = kStarTable[type].mInclination;
  for (u32 j = 0; j < kStarLineMax; ++j)
    mColor[j] = ZeVector4(kChromatic[j][0], kChromatic[j][1], kChromatic[j][2], 0.0f);
  setLines(type);
  return true;
}

// Entries from mLineNum upwards keep their old values, so readers must stop at mLineNum. Type 0
// has no lines: the loop does not run and the division by the line count is never reached.
void uToneMapFilter::StarDef::setLines(s32 type) {
  if (type < 0 || u32(type) >= kStarTypeNum) return;
  const StarRow& row = kStarTable[type];
  mLineNum = std::min(row.mLines, kStarLineMax);
  for (u32 i = 0; i < mLineNum; ++i) {
    mPasses[i] = row.mPasses;
    mSampleLength[i] = row.mSampleLength;
    mAttenuation[i] = row.mAttenuation;
    // Lines are spread over the full circle: six lines give 0, 60, 120, 180, 240 and 300 degrees,
    // stored in radians.
    mAngle[i] = f32(i) * (360.0f / f32(mLineNum)) * kDegree;
  }
}

bool uToneMapFilter::GlareDef::set() {
  if (mType < 0 || u32(mType) >= kGlareTypeNum) return false;
  const GlareRow& row = kGlareTable[mType];
  mBloomScale = row.mBloom;
  mGhostScale = row.mGhost;
  mStarScale = row.mStar;
  mStarInclination = row.mInclination;
  mChromaticAberration = row.mChromatic;
  // Replaces the whole star selection, including one made through setStarType, so a custom star
  // type has to be set after the glare type is applied.
  mStar.set(row.mStarType);
  return true;
}

void uToneMapFilter::setGlareType(s32 type) {
  if (type < 0 || u32(type) >= kGlareTypeNum) return;
  mGlareType = type;
  mGlare.mType = type;
}

void uToneMapFilter::setStarType(s32 type) { mGlare.mStar.set(type); }

// Works from the type held in the glare record, which setGlareType keeps equal to mGlareType.
// Since bits are only added, going from "Camera" to "Natural Bloom" leaves the ghost and star bits
// on although their scales are now zero.
void uToneMapFilter::applyGlareType() {
  mGlare.set();
  if (mGlare.mBloomScale != 0.0f) mFlags |= kBloom;
  if (mGlare.mGhostScale != 0.0f) mFlags |= kGhost;
  if (mGlare.mStarScale != 0.0f) mFlags |= kStar;
}

void uToneMapFilter::setGhostDefault(u32 set) {
  // Any non-zero set selects B, so the index cannot leave the table.
  const GhostRow* rows = kGhostSets[set ? 1 : 0];
  for (u32 i = 0; i < kGhostImageNum; ++i) {
    mGhostScaling[i] = rows[i].mScaling;
    mGhostColorSet[i] = ZeVector4(rows[i].mColor[0], rows[i].mColor[1], rows[i].mColor[2], 1.0f);
  }
}

// Clears the target and draws the bright parts of the quarter-size scene into it, as the first
// stage of the bloom, star and ghost passes. Tone mapping applies here only if the effect asks for
// it and the filter is in tone-mapping or manual mode.
void uToneMapFilter::drawBrightPass(cTrans* c, cTrans::TextureBase* into, bool toneMapped, f32 threshold, f32 offset,
                                    bool luminanceThreshold, const ZeVector4& colour, u32 adaptIndex) {
  const sRender* render = sRender::get();
  glareTarget(c, into, true, render && render->isStereoEnabled() ? 2 : 1);
  f32 upper, key;
  keyValues(upper, key);
  // The shader pass is a sum of offsets from kPassBright: 1 for the luminance threshold, 2 for
  // tone mapping, 2 more for the maximum luminance, 4 more for manual mode. An adapted pass with
  // maximum luminance and luminance threshold is thus 2 + 2 + 1 = 5 past the base. The order of
  // the shader's passes has to match this sum.
  u32 pass = luminanceThreshold ? kPassBright + 1 : kPassBright;
  if (toneMapped && (getFlag(kToneMapping) || getFlag(kManual))) {
    pass += 2;
    if (getFlag(kMaxLuminance)) pass += 2;
    if (getFlag(kManual)) {
      c->setParam(gQdMaxLuminance, cTrans::Param::ofF32(finiteOr(mManualMaxLuminance * mManualMaxLuminance, 1.0f)));
      c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(mManualLuminance, 0.18f)));
      pass += 4;
    } else {
      // The mask keeps the index on one of the two adapted textures, which must lie next to each
      // other in the Luminance enum.
      bindPair(c, 4, mpLuminance[kAdapted0 + (adaptIndex & 1)]);
      c->setParam(gQdMiddleGray, cTrans::Param::ofF32(finiteOr(key, 0.18f)));
    }
  }
  selectVariation(c, tQdFilterToneMap, pass);
  cTrans::TextureBase* quarter = c->getState()->mpRefQuarterTexture;
  if (quarter) c->setTexture(PointSampler0, quarter);
  c->setParam(gQdBrightPassThreshold, cTrans::Param::ofF32(finiteOr(threshold, 0.0f)));
  c->setParam(gQdBrightPassOffset, cTrans::Param::ofF32(finiteOr(offset, 0.0f)));
  const f32 scale[4] = {finiteOr(colour.x, 1.0f), finiteOr(colour.y, 1.0f), finiteOr(colour.z, 1.0f),
                        finiteOr(colour.w, 1.0f)};
  c->setVectorIfChanged(gQdScaleColor, scale);
  quarterPass(c, quarter);
}

bool uToneMapFilter::drawBloom(cTrans* c, u32 adaptIndex) {
  cTrans::Texture *temp = mpGlare[kGlareTemp], *temp2 = mpGlare[kGlareTemp2], *bloom = mpGlare[kBloomTarget];
  // Checked before anything is drawn, so a missing target costs the whole effect but leaves no
  // partial picture; the false result reports that.
  if (!temp || !temp2 || !bloom) {
    ++mSkippedNoTarget;
    return false;
  }
  drawBrightPass(c, temp2, getFlag(kBloomToneMap), mBloomThreshold, mBloomOffset, mBloomLuminanceThreshold,
                 mBloomColor, adaptIndex);
  f32 d = mBloomDispersion, k = 1.0f;
  // Compatible mode widens the kernel threefold and makes the weights add up to 2 instead of 1,
  // which doubles the blurred brightness.
  if (mCompatibleMode) {
    d *= 3.0f;
    k = 2.0f;
  }
  // A dispersion of zero or below (or not a number) is the limit of a
  // narrowing Gaussian: all weight on the centre tap.
  f32 w[kBloomTaps];
  for (u32 i = 0; i < kBloomTaps; ++i)
    w[i] = d > 0.0f && std::isfinite(d) ? std::exp(-0.5f * f32(i * i) / d) : (i == 0 ? 1.0f : 0.0f);
  // The centre weight counts once and the others twice, for the two sides of the kernel, so n[0]
  // plus twice the rest equals k.
  f32 sum = w[0];
  for (u32 i = 1; i < kBloomTaps; ++i) sum += 2.0f * w[i];
  ZeVector4 weights[2];
  f32 n[kBloomTaps];
  for (u32 i = 0; i < kBloomTaps; ++i) n[i] = w[i] / sum * k;
  weights[0] = ZeVector4(n[0], n[1], n[2], n[3]);
  weights[1] = ZeVector4(n[4], n[5], n[6], n[7]);
  // The fifth weight decides whether the tail is worth the longer kernel. The default dispersion
  // of 2 becomes 6 in compatible mode and gives exp(-16/12) = 0.26, so the large pass runs;
  // without that mode it is exp(-4) = 0.018 and the small pass runs.
  const bool large = w[4] > kBloomLargeKernel;
  const u32 pass = large ? kPassBloom8 : kPassBloom4;
  const u32 pairs = large ? 8 : 4;  // float4 of two offsets each
  f32 o[16];
  // Offsets alternate in sign: -0.5, 1.5, -2.5, 3.5 and so on. Sorted, they lie two texels apart,
  // each halfway between two texel steps.
  for (u32 i = 0; i < 16; ++i) o[i] = (i & 1 ? 1.0f : -1.0f) * (f32(i) + 0.5f);
  const f32 bw = f32(texExtent(bloom, 0)), bh = f32(texExtent(bloom, 1));
  ZeVector4 offsets[8];

  glareTarget(c, temp, true);
  selectVariation(c, tQdFilterToneMapSub, pass);
  c->setTexture(BorderSampler, temp2);
  // First blur along x, from temp2 into temp. Offsets are divided by the bloom target's size to
  // turn texels into texture units.
  for (u32 j = 0; j < pairs; ++j) offsets[j] = ZeVector4(o[2 * j] / bw, 0.0f, o[2 * j + 1] / bw, 0.0f);
  c->setArray(gQdSampleOffsets, offsets, pairs);
  c->setArray(gQdSampleWeights, weights, large ? 2 : 1);
  quarterPass(c, temp2);

  glareTarget(c, bloom, false);
  selectVariation(c, tQdFilterToneMapSub, pass);
  c->setTexture(BorderSampler, temp);
  const f32 colour[4] = {finiteOr(mBloomColor.x, 1.0f), finiteOr(mBloomColor.y, 1.0f), finiteOr(mBloomColor.z, 1.0f),
                         finiteOr(mBloomColor.w, 1.0f)};
  c->setVectorIfChanged(gQdScaleColor, colour);
  // Second blur along y, from temp into the bloom target. The weights are not set again: this pass
  // relies on those of the first.
  for (u32 j = 0; j < pairs; ++j) offsets[j] = ZeVector4(0.0f, o[2 * j] / bh, 0.0f, o[2 * j + 1] / bh);
  c->setArray(gQdSampleOffsets, offsets, pairs);
  quarterPass(c, temp);
  return true;
}

// The formula reduces to grey + ca * (1 - t) * (c - grey), with t = set / 3. For c = 1 and ca =
// 0.5, set 1 gives 0.63 + 0.5 * 0.667 * 0.37 = 0.753. A ca of 0 gives grey in every set.
ZeVector4 uToneMapFilter::starColour(u32 set, f32 ca, const ZeVector4& c) {
  const f32 t = f32(set) * 0.33333334f;
  auto mix = [&](f32 v) { return kStarGrey + ca * ((1.0f - t) * v + t * kStarGrey - kStarGrey); };
  return ZeVector4(mix(c.x), mix(c.y), mix(c.z), ca * (1.0f - t) * c.w);
}

// Scales inversely with width plus height, so a streak fades over a similar share of the screen at
// any resolution. At 1920 x 1080 the result is about 159.3 / 3000 = 0.053. The lower bound of 1
// guards the division.
f32 uToneMapFilter::starAttenuationScale(f32 w, f32 h) {
  const f32 k = std::atan(3.14159265f / 8.0f);
  const f32 size = w + h > 1.0f ? w + h : 1.0f;
  return (k + 0.1f) * 280.0f / size * 1.2f;
}

bool uToneMapFilter::drawStar(cTrans* c, u32 adaptIndex) {
  cTrans::Texture *temp = mpGlare[kGlareTemp], *temp2 = mpGlare[kGlareTemp2];
  // The ghost target serves as scratch for the bright pass and is read again at the start of each
  // line. The star therefore has to be drawn before the ghosts of the same frame, and it needs
  // this target even if ghosts are off.
  cTrans::Texture *star = mpGlare[kStarTarget], *scratch = mpGlare[kGhostTarget];
  if (!temp || !temp2 || !star || !scratch) {
    ++mSkippedNoTarget;
    return false;
  }
  drawBrightPass(c, scratch, getFlag(kStarToneMap), mStarThreshold, mStarOffset, mStarLuminanceThreshold,
                 mStarColor, adaptIndex);
  const StarDef& def = mGlare.mStar;
  const f32 ca = mGlare.mChromaticAberration;
  ZeVector4 sets[4][kStarLineMax];  // [1..3] used
  for (u32 k = 1; k <= 3; ++k)
    for (u32 j = 0; j < kStarLineMax; ++j) sets[k][j] = starColour(k, ca, def.mColor[j]);
  // The two inclinations add up: "Spectral Snow Cross" has 40 degrees in its glare row and 20 in
  // its star row, so its first line starts at 60.
  f32 beta = mGlare.mStarInclination + def.mInclination;
  f32 lengthFactor = 1.0f;
  const cTrans::PassState* s = c->getState();
  // Star type 6 follows a world direction instead of a fixed angle. The direction is rotated by
  // the view matrix without its translation, and the length of its x and y part scales the streak,
  // which shrinks to nothing as the direction turns along the view axis.
  if (def.mType == 6) {
    const ZeMatrix& m = s->mView;
    const ZeVector3& d = mInfiniteDir;
    f32 vx = d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0];
    f32 vy = d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1];
    const f32 len = std::sqrt(vx * vx + vy * vy);
    lengthFactor = finiteOr(len, 0.0f);
    if (len >= kLeastLength) {
      vx /= len;
      vy /= len;
    }
    // The cosine is clamped: an unnormalised or rounded direction never
    // gives acos a value outside [-1, 1].
    const f32 phi = std::acos(std::clamp(finiteOr(vy, 1.0f), -1.0f, 1.0f));
    // acos loses the sign of vx, so it is restored here. With no other inclination, both branches
    // make the first line point along (-vx, vy).
    beta = vx < 0.0f ? beta + phi : beta - phi;
  }
  // Cleared once for all lines; the last pass of each line then adds its streak on top. With no
  // lines the target stays black and the method still returns true.
  glareTarget(c, star, true);
  const f32 W = f32(std::max(s->mViewportRect[2] - s->mViewportRect[0], 1));
  const f32 H = f32(std::max(s->mViewportRect[3] - s->mViewportRect[1], 1));
  const f32 atten = starAttenuationScale(W, H);

  for (u32 i = 0; i < def.mLineNum && i < kStarLineMax; ++i) {
    const f32 theta = def.mAngle[i] + beta;
    // Dividing by the full viewport size makes a sample length of 1 one screen pixel in texture
    // units.
    f32 sx = mGlare.mStarLength * std::sin(theta) * def.mSampleLength[i] * lengthFactor / W;
    f32 sy = mGlare.mStarLength * std::cos(theta) * def.mSampleLength[i] * lengthFactor / H;
    f32 ai = atten;
    cTrans::Texture* source = scratch;
    const s32 passes = std::clamp(def.mPasses[i], 0, 3);
    for (s32 p = 0; p < passes; ++p) {
      const bool last = p == passes - 1;
      // Intermediate passes alternate between temp and temp2, so no pass reads the target it
      // writes; the last goes to the star target.
      cTrans::Texture* into = last ? star : (p % 2 == 0 ? temp : temp2);
      // Sets are taken from the highest down: with three passes the first uses set 3, the grey
      // one, and the last uses set 1, the most coloured.
      const ZeVector4* set = sets[passes - p];
      ZeVector4 offsets[8], weights[8];
      f32 lsum = 0.0f;
      for (u32 k = 0; k < 8; ++k) {
        const f32 l = 0.5f * std::pow(def.mAttenuation[i], ai * f32(k));
        // The sum is taken before the reach test, so it includes dropped samples and the remaining
        // ones are not brightened to make up for them.
        lsum += l;
        const f32 wk = l * f32(p + 1);
        weights[k] = ZeVector4(set[k].x * wk, set[k].y * wk, set[k].z * wk, set[k].w * wk);
        const f32 ox = f32(k) * sx, oy = f32(k) * sy;
        if (std::fabs(ox) >= kStarReach || std::fabs(oy) >= kStarReach || !std::isfinite(ox) ||
            !std::isfinite(oy)) {
          offsets[k] = ZeVector4(0, 0, 0, 0);
          weights[k] = ZeVector4(0, 0, 0, 0);
        } else {
          offsets[k] = ZeVector4(ox, oy, 0.0f, 0.0f);
        }
      }
      f32 norm = 1.0f;
      // Outside compatible mode each pass is divided by its sum of attenuations. In compatible
      // mode only the last pass is scaled, by the line count, so four added lines count a quarter
      // each.
      if (!mCompatibleMode) norm = lsum > 0.0f ? 1.0f / lsum : 0.0f;
      else if (last) norm = 1.0f / f32(def.mLineNum);
      for (ZeVector4& w : weights) {
        w = ZeVector4(finiteOr(w.x * norm, 0.0f), finiteOr(w.y * norm, 0.0f), finiteOr(w.z * norm, 0.0f),
                      finiteOr(w.w * norm, 0.0f));
      }
      glareTarget(c, into, false);
      c->setArray(gQdSampleOffsets, offsets, 8);
      c->setArray(gQdSampleWeights, weights, 8);
      c->setTexture(BorderSampler, source);
      selectVariation(c, tQdFilterToneMap, kPassStar);
      quarterPass(c, source, last ? kAddBlendWord : uFilter::kOpaqueBlendWord);
      // Step and exponent grow by the number of samples. Three passes step by 1, 8 and 64, so 24
      // samples reach offsets 0 to 511, and the multiplied attenuations match one long streak of
      // the same falloff.
      sx *= 8.0f;
      sy *= 8.0f;
      ai *= 8.0f;
      source = into;
    }
  }
  return true;
}

// The picture moves back and forth between the temporaries: bright pass into temp2, blur into
// temp, second blur into temp2, mask into temp, then the ghost images into the ghost target. This
// order keeps source and target apart and overwrites the scratch picture left by drawStar.
bool uToneMapFilter::drawGhost(cTrans* c, u32 adaptIndex) {
  cTrans::Texture *temp = mpGlare[kGlareTemp], *temp2 = mpGlare[kGlareTemp2], *ghost = mpGlare[kGhostTarget];
  if (!temp || !temp2 || !ghost) {
    ++mSkippedNoTarget;
    return false;
  }
  drawBrightPass(c, temp2, getFlag(kGhostToneMap), mGhostThreshold, mGhostOffset, mGhostLuminanceThreshold,
                 mGhostColor, adaptIndex);
  const s32 size[2] = {texExtent(temp, 0), texExtent(temp, 1)};

  glareTarget(c, temp, true);
  selectVariation(c, tQdFilterToneMap, kPassGhostBlur);
  setGaussianWeights15(c, size, true);
  bindPair(c, 0, temp2);
  quarterPass(c, temp2);

  glareTarget(c, temp2, true);
  selectVariation(c, tQdFilterToneMap, kPassGhostBlur);
  setGaussianWeights15(c, size, false);
  bindPair(c, 0, temp);
  quarterPass(c, temp);

  glareTarget(c, temp, false);
  selectVariation(c, tQdFilterToneMap, kPassGhostMask);
  const ZeVector4 flip(-1.0f, 0.0f, 0.0f, 0.0f);
  c->setArray(gQdSampleScales, &flip, 1);
  rTexture* mask = mpGhostMask;
  const sShader* shader = sShader::get();
  // Without a loaded ghost mask the shader system's texture 0 stands in; if there is no shader
  // system either, the mask slots are left untouched.
  if (!mask && shader) mask = shader->getSystemTexture(0);
  if (mask) {
    c->setTexture(LinearSampler0, mask);
    c->setTexture(PointSampler0, mask);
  }
  c->setTexture(BorderSampler, temp2);
  quarterPass(c, temp2);

  glareTarget(c, ghost, false);
  selectVariation(c, tQdFilterToneMap, kPassGhostImages);
  ZeVector4 images[kGhostImageNum];
  // The image's scaling travels in the fourth component, in place of the alpha of mGhostColorSet.
  // A value that is not finite becomes 0.
  for (u32 i = 0; i < kGhostImageNum; ++i)
    images[i] = ZeVector4(finiteOr(mGhostColorSet[i].x, 0.0f), finiteOr(mGhostColorSet[i].y, 0.0f),
                          finiteOr(mGhostColorSet[i].z, 0.0f), finiteOr(mGhostScaling[i], 0.0f));
  c->setArray(gQdSampleScales, images, kGhostImageNum);
  c->setTexture(BorderSampler, temp);
  quarterPass(c, temp);
  return true;
}
