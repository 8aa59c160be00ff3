// Stage 100's pool: the reflective water over the stone basin, the two
// textures it reads, and its environment cube blended from the sky's.
#include <algorithm>
#include <cmath>

#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

constexpr f32 kTwoPi = 6.2831853f;

// A few ripples across the map: whole cycles on both axes, so the map tiles.
struct Ripple {
  f32 mU, mV;  // cycles across the map
  f32 mAmp, mPhase;
};
constexpr Ripple kRipples[] = {
    {3, 1, 1.0f, 0.0f}, {-2, 3, 0.8f, 1.3f}, {5, -4, 0.45f, 2.1f}, {1, 6, 0.35f, 4.0f}, {-7, -2, 0.25f, 0.7f},
};
// How steep the ripples lean the normal.
constexpr f32 kRippleSlope = 0.035f;

u8 unitByte(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

art::Image blankPicture() {
  art::Image image;
  image.width = image.height = kPoolTextureSide;
  image.rgba.assign(size_t(kPoolTextureSide) * kPoolTextureSide * 4, 255);
  return image;
}

// A tiling band pattern: a bright line wherever a wavy sine crosses zero,
// its width the falloff's.
f32 bands(f32 along, f32 across) {
  const f32 s = std::sin(kTwoPi * (3.0f * along + 0.18f * std::sin(kTwoPi * 2.0f * across) +
                                   0.07f * std::sin(kTwoPi * 5.0f * across + 1.0f)));
  const f32 line = std::max(0.0f, 1.0f - std::fabs(s) * 3.0f);
  return line * line;
}

// A sky cube of kSkyCubeEdge: from `horizon` at the level to `zenith`
// straight up, the ground below the horizon's colour darkened.
std::vector<u8> skyCube(const f32 horizon[3], const f32 zenith[3]) {
  texWriter::Texture t;
  t.kind = 3;
  t.images = 6;
  t.width = t.height = kSkyCubeEdge;
  t.runs.assign(6, {});
  for (u32 f = 0; f < 6; ++f)
    for (u32 j = 0; j < kSkyCubeEdge; ++j)
      for (u32 i = 0; i < kSkyCubeEdge; ++i) {
        // The face's corner (x, y) as the blend draws it: y up the face.
        const f32 x = (f32(i) + 0.5f) / f32(kSkyCubeEdge) * 2.0f - 1.0f;
        const f32 y = 1.0f - (f32(j) + 0.5f) / f32(kSkyCubeEdge) * 2.0f;
        const f32 d[6][3] = {{1, y, -x}, {-1, y, x}, {x, 1, -y}, {x, -1, y}, {x, y, 1}, {-x, y, -1}};
        const f32 up = d[f][1] / std::sqrt(d[f][0] * d[f][0] + d[f][1] * d[f][1] + d[f][2] * d[f][2]);
        for (u32 c = 0; c < 3; ++c) {
          const f32 v = up >= 0 ? horizon[c] + (zenith[c] - horizon[c]) * up : horizon[c] * (0.55f + 0.45f * (1 + up));
          t.runs[f].push_back(unitByte(v));
        }
        t.runs[f].push_back(255);
      }
  return texWriter::build(t);
}

}  // namespace

art::Image poolNormalPicture() {
  art::Image image = blankPicture();
  const f32 side = f32(kPoolTextureSide);
  for (u32 y = 0; y < kPoolTextureSide; ++y)
    for (u32 x = 0; x < kPoolTextureSide; ++x) {
      // The height field's slope along u and v (per texel).
      f32 du = 0, dv = 0;
      for (const Ripple& r : kRipples) {
        const f32 c = std::cos(kTwoPi * (r.mU * f32(x) + r.mV * f32(y)) / side + r.mPhase) * r.mAmp;
        du += c * r.mU;
        dv += c * r.mV;
      }
      const f32 nx = -du * kRippleSlope, ny = -dv * kRippleSlope;
      const f32 len = std::sqrt(nx * nx + ny * ny + 1.0f);
      u8* at = &image.rgba[(size_t(y) * kPoolTextureSide + x) * 4];
      at[0] = unitByte(0.5f * (nx / len + 1.0f));
      at[1] = unitByte(0.5f * (ny / len + 1.0f));
      at[2] = unitByte(0.5f * (1.0f / len + 1.0f));
    }
  return image;
}

art::Image poolCausticsPicture() {
  art::Image image = blankPicture();
  const f32 side = f32(kPoolTextureSide);
  for (u32 y = 0; y < kPoolTextureSide; ++y)
    for (u32 x = 0; x < kPoolTextureSide; ++x) {
      const f32 u = f32(x) / side, v = f32(y) / side;
      // The caustics multiply two reads of the map: a floor of light keeps
      // their product from vanishing between the lines.
      const f32 c = 0.3f + 0.7f * std::min(1.0f, bands(u, v) + bands(v + 0.37f, u + 0.61f));
      u8* at = &image.rgba[(size_t(y) * kPoolTextureSide + x) * 4];
      at[0] = at[1] = at[2] = unitByte(c);
    }
  return image;
}

void addPoolUnit(SdlWriter& w) {
  using namespace courtyard;
  const u32 pool = addStageUnit(
      w, kScrModelLine, kPoolName, "uRefWater",
      {vectorValue("mPos", ZeVector4(kPoolX0, kPoolWater, kPoolZ0, 0)), floatValue("mSizeX", kPoolX1 - kPoolX0),
       floatValue("mSizeZ", kPoolZ1 - kPoolZ0), integerValue("DivX", 30), integerValue("DivZ", 20),
       // Its reflection and refraction images at 256 a side: the pool is a
       // fraction of a view, and at the default 512 the two sub-scenes cost
       // more than the view itself on a software rasteriser.
       integerValue("TextureSize", s32(kPoolImageSize)),
       floatValue("mWaveHeight", kPoolWaveHeight), integerValue("mWaveFreq", 3), floatValue("mWaveSpeed", 60.0f),
       integerValue("mBumpFreq", s32(kPoolBumpFreq)), floatValue("mBumpAmp", 0.6f), floatValue("mBumpSpeed", 80.0f),
       // Seen from above: the sky and the walls more at a glancing look, the
       // floor through green-blue water when looking down.
       vectorValue("mAboveWaterColor", ZeVector4(0.85f, 0.92f, 1.0f, 1)),
       vectorValue("mBelowWaterColor", ZeVector4(0.55f, 0.78f, 0.8f, 1)),
       vectorValue("mLowAboveWaterColor", ZeVector4(0.7f, 0.8f, 0.9f, 1)),
       vectorValue("mLowBelowWaterColor", ZeVector4(0.2f, 0.36f, 0.4f, 1)), floatValue("mFresnelBias", 0.25f),
       floatValue("mFresnelFactor", 0.75f), floatValue("mReflectionScale", 0.03f),
       floatValue("mRefractionScale", 0.02f),
       // The floor's light: thirty below the surface, within a few metres.
       integerValue("mBelowCausticsEnable", 1), floatValue("mBelowCausticsNear", 5.0f),
       floatValue("mBelowCausticsNearDecay", 10.0f), floatValue("mBelowCausticsFar", 200.0f),
       floatValue("mBelowCausticsFarDecay", 200.0f),
       vectorValue("mBelowCausticsColor", ZeVector4(1.0f, 1.0f, 0.92f, 0.45f)),
       floatValue("mBelowCausticsScale", 3000.0f), floatValue("mBelowCausticsFluctuation", 0.5f),
       floatValue("mCausticsDecayStart", 1500.0f), floatValue("mCausticsDecayEnd", 3000.0f),
       floatValue("mWaterFogEnd", 400.0f)});
  addStageResource(w, pool, "mpNormalTex", "rTexture", kPoolNormalMap);
  addStageResource(w, pool, "mpBelowCausticsTex", "rTexture", kPoolCaustics);
  addStageResource(w, pool, "mpRefWaterEnvironmentMap", "rRenderTargetTexture", kPoolEnvCube);
  const u32 blend = addStageUnit(w, kScrModelLine, kPoolEnvName, "uTextureBlend",
                                 {floatValue("mBlendFactor", kSkyDuskBlend)});
  addStageResource(w, blend, "mpDestTex", "rRenderTargetTexture", kPoolEnvCube);
  addStageResource(w, blend, "mpSrcTex0", "rTexture", kSkyDayCube);
  addStageResource(w, blend, "mpSrcTex1", "rTexture", kSkyDuskCube);
}

void addPoolEntries(std::vector<Entry>* out) {
  out->push_back({kPoolNormalMap, "rTexture", art::bc1Texture(poolNormalPicture())});
  out->push_back({kPoolCaustics, "rTexture", art::bc1Texture(poolCausticsPicture())});
  const f32 dayHorizon[3] = {0.78f, 0.86f, 0.95f}, dayZenith[3] = {0.36f, 0.56f, 0.88f};
  const f32 duskHorizon[3] = {0.95f, 0.62f, 0.38f}, duskZenith[3] = {0.30f, 0.28f, 0.52f};
  out->push_back({kSkyDayCube, "rTexture", skyCube(dayHorizon, dayZenith)});
  out->push_back({kSkyDuskCube, "rTexture", skyCube(duskHorizon, duskZenith)});
  rtxWriter::Target env;
  env.kind = 3;
  env.width = env.height = kPoolEnvEdge;
  env.levels = 6;  // down to 1 x 1, each rendered by the blend
  out->push_back({kPoolEnvCube, "rRenderTargetTexture", rtxWriter::build(env)});
}

}  // namespace stagetool
