// The system shader package. Each stage is described once: its uniform
// blocks as lists of parameters, its samplers, its inputs and the body of its
// source. The block declarations are generated from the same lists that give
// the package's parameter offsets (std140 rules), so the two cannot differ.
#include "tools/shaderpack/SystemShaders.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "tools/shaderpack/GlBlobWriter.h"

namespace systemShaders {

namespace spw = shaderPackageWriter;

namespace {

// Parameters the system techniques read: the shader system's types (3 float,
// 4 float4 registers, 0 texture) and register counts.
struct ParamInfo {
  const char* name;
  u8 type;
  u8 count;
};
constexpr ParamInfo kParams[] = {
    {"gQdScreen", 4, 1},           {"gQdGammaFactor", 3, 1},         {"gQdMipMapLevel", 3, 1},
    {"gQdNormalMipMapScale", 3, 1}, {"gQdLHDRDecodeFactor", 4, 1},    {"gQdOcclusion", 4, 1},
    {"gQdViewProj", 4, 4},         {"InvViewportSize", 4, 1},        {"InvTextureSize", 4, 1},
    {"QdBaseSampler", 0, 1},       {"QdBaseMipSampler", 0, 1},       {"QdDepthSampler", 0, 1},
    {"QdPrimBaseLinearSampler", 0, 1}, {"gQdWorld", 4, 3},            {"gQdQuantPosScale", 4, 1},
    {"gQdQuantPosOffset", 4, 1},   {"gQdBaseMapScale", 4, 1},        {"gQdBlendFactor", 3, 1},
    {"QdSamplerAlbedoMap", 0, 1},  {"gQdUVScroll", 4, 1},            {"gQdClipPlane", 4, 1},
    {"QdTextureHeightMapSampler", 0, 1},
    // The light set-up's records: spherical-harmonic constants, four
    // per-pixel lights of four registers each with their switches and
    // light-mask selectors, and the light-mask texture they are masked by.
    {"gQdSHc", 5, 7},              {"gQdLightParam", 5, 16},         {"gQdPerPixelLightMaskEffect", 5, 4},
    {"gQdLightEnable0", 1, 1},     {"gQdLightEnable1", 1, 1},        {"gQdLightEnable2", 1, 1},
    {"gQdLightEnable3", 1, 1},     {"QdSamplerLightMaskMap", 0, 1},   {"gQdLHDREncodeFactor", 4, 1},
    {"QdSamplerMatrixMap", 0, 1},  {"gQdMatrixMapFactor", 4, 1},     {"QdSamplerShapeMap", 0, 1},
    // The standard material's surface maps and its highlight's eye and power.
    {"QdSamplerNormalMap", 0, 1},  {"QdSamplerGlossMap", 0, 1},      {"gQdEyePos", 4, 1},
    {"gQdFresnelFactor", 4, 1},
    // The batcher's primitive kind bits 0-2, as the flush sets them.
    {"gQdPrimType0", 1, 1},        {"gQdPrimType1", 1, 1},           {"gQdPrimType2", 1, 1},
    // The GPU particle batches' cell grid.
    {"PatternSize", 4, 1},         {"PatternRowNum", 2, 1},          {"PatternTotalNum", 2, 1},
};

// The shadow passes' parameters (the shadow-map unit registers those named
// "QdShadow..." and "QdSampler..." with the same types).
constexpr ParamInfo kShadowParams[] = {
    {"gQdView", 4, 4},
    {"gQdBlurWidth", 3, 1},
    {"gQdSampleWeights", 5, 16},
    {"PointSampler0", 0, 1},
    {"LinearSampler0", 0, 1},
    {"QdBaseCubeSampler", 0, 1},
    {"QdShadowType", 3, 1},
    {"QdShadowThreshold", 3, 1},
    {"QdShadowLightPos", 4, 1},
    {"QdShadowLightRange", 4, 1},
    {"QdShadowProjectionMatrixNear", 4, 4},
    {"QdShadowProjectionMatrixMiddle", 4, 4},
    {"QdShadowProjectionMatrixFar", 4, 4},
    {"QdShadowMapRange", 4, 1},
    {"QdShadowMapRangeGrad", 4, 1},
    {"QdShadowPCFRadius", 4, 1},
    {"QdShadowDepthBias", 3, 1},
    {"QdShadowRandomTable", 5, 16},
    {"QdShadowRandomFactor", 4, 1},
    {"QdShadowVarianceEpsilon", 3, 1},
    {"QdShadowPmaxPower", 3, 1},
    {"QdShadowPmaxAmount", 3, 1},
    {"QdShadowAlpha", 3, 1},
    {"QdSamplerShadowNear", 0, 1},
    {"QdSamplerShadowMiddle", 0, 1},
    {"QdSamplerShadowFar", 0, 1},
    {"QdSamplerShadowBlockerNear", 0, 1},
    {"QdSamplerShadowRandom", 0, 1},
    {"QdSamplerVSMNear", 0, 1},
    {"QdSamplerVSMMiddle", 0, 1},
    {"QdSamplerVSMFar", 0, 1},
    {"QdSamplerVSMCube", 0, 1},
};

// The environment units' parameters (EnvShaders.inc).
constexpr ParamInfo kEnvParams[] = {
    {"gQdViewProjI", 4, 4},
    {"gQdProjectionTextureMatrix", 4, 4},
    {"gQdProjectionTextureFadeParam", 4, 1},
    {"gQdProjectionTextureSelector", 4, 1},
    {"gQdProjectionTextureIntensity", 3, 1},
    {"gQdScreenUVMin", 4, 1},
    {"gQdScreenUVMax", 4, 1},
    {"gQdEnvmapUpVector", 4, 1},
    {"gQdEnvmapDelta", 3, 1},
    {"gQdEnvmapPow", 3, 1},
    {"gQdEnvmapMipLevel", 3, 1},
    {"gQdEnvmapBlendFactor", 3, 1},
    {"QdSamplerEnvmapCubeMap", 0, 1},
    {"QdSamplerEnvmapCubeMapSource0", 0, 1},
    {"QdSamplerEnvmapCubeMapSource1", 0, 1},
};

// The decal unit's and the light shaft's parameters (DecalShaders.inc).
constexpr ParamInfo kDecalParams[] = {
    {"AdhesionSampler", 0, 1},   {"gQdAdhesionProj", 4, 4},    {"gQdAdhesionDir", 4, 1},
    {"gQdAdhesionColor", 4, 1},  {"gQdAdhesionUVRange", 4, 1}, {"matIView", 4, 4},
    {"matProj", 4, 4},           {"matShaftProj", 4, 4},       {"ShaftPos", 4, 1},
    {"DeltaAlpha", 3, 1},        {"DecayAlpha", 3, 1},         {"NoiseIntensity", 3, 1},
    {"NoisePhase", 3, 1},        {"CookieSampler", 0, 1},      {"NoiseSampler", 0, 1},
};

// The model variants' and the shape blender's parameters (SkyShaders.inc,
// EdgeShaders.inc).
constexpr ParamInfo kSkyParams[] = {
    {"gQdLightMapScale", 4, 1}, {"gQdLightMapScale2", 4, 1}, {"QdSamplerAlbedoMap2", 0, 1},
    {"gQdEdgeColor", 4, 1},     {"gQdEdgeFactor", 4, 1},     {"gQdShapeQuant", 5, 32},
    {"ShapeSampler0", 0, 1},    {"ShapeSampler1", 0, 1},     {"ShapeSampler2", 0, 1},
    {"ShapeSampler3", 0, 1},    {"ShapeSampler4", 0, 1},     {"ShapeSampler5", 0, 1},
    {"ShapeSampler6", 0, 1},    {"ShapeSampler7", 0, 1},     {"ShapeSampler8", 0, 1},
    {"ShapeSampler9", 0, 1},    {"ShapeSampler10", 0, 1},    {"ShapeSampler11", 0, 1},
    {"ShapeSampler12", 0, 1},   {"ShapeSampler13", 0, 1},    {"ShapeSampler14", 0, 1},
};

// The screen filters' parameters (FilterShaders.inc).
constexpr ParamInfo kFilterParams[] = {
    {"gQdScreenCenter", 4, 1},   {"gQdBlurStart", 3, 1},        {"gQdBrightPassThreshold", 3, 1},
    {"gQdScaleColor", 4, 1},     {"gQdConversionMatrix", 4, 4}, {"gQdTextureColor", 4, 1},
    {"gQdNoiseUVWOffset", 4, 1}, {"gQdPixelSizeHigh", 4, 1},    {"gQdNoiseScale", 3, 1},
    {"LinearSampler1", 0, 1},    {"VolumeSampler", 0, 1},
    // The tone map's and the tone-map control's.
    {"gQdAvgLogScale", 3, 1},    {"gQdTextureBlendFactor", 3, 1}, {"gQdMaxLuminance", 3, 1},
    {"gQdMinLuminance", 3, 1},   {"gQdElapsedTime", 3, 1},        {"gQdMiddleGray", 3, 1},
    {"gQdBrightPassOffset", 3, 1}, {"gQdSampleOffsets", 5, 16},   {"gQdSampleScales", 5, 16},
    {"QdBasePrevSampler", 0, 1}, {"PointSampler1", 0, 1},         {"PointSampler2", 0, 1},
    {"PointSampler3", 0, 1},     {"PointSampler4", 0, 1},         {"LinearSampler2", 0, 1},
    {"LinearSampler3", 0, 1},    {"BorderSampler", 0, 1},
    // The motion blur's.
    {"gQdVelocityFactor", 4, 1}, {"gQdVelocityPrevViewProj", 4, 4},
    // The depth of field's.
    {"gQdFocus", 3, 1},          {"gQdNear", 3, 1},               {"gQdFar", 3, 1},
    {"gQdFarBlurLimit", 3, 1},   {"gQdNearBlurLimit", 3, 1},      {"gQdCoCScale", 3, 1},
    {"gQdCoCBias", 3, 1},        {"gQdRadiusScale", 4, 1},        {"gQdPixelSizeLow", 4, 1},
    {"gQdGradateColor", 4, 1},
    // The feedback blur's.
    {"gQdAlpha", 3, 1},
    // The colour correction's.
    {"gQdHermiteParam", 5, 8},   {"gQdInGamma", 4, 1},            {"TableSampler", 0, 1},
    // The image plane's, the bloom's and the TV noise's.
    {"CubeSampler", 0, 1},       {"BorderPointSampler", 0, 1},    {"TVNoiseSampler", 0, 1},
    {"TVMaskSampler", 0, 1},     {"gQdTVNoiseUVOffset", 4, 1},    {"gQdTVNoiseScanline", 4, 1},
    {"gQdTVNoisePower", 4, 1},   {"gQdTVNoiseHVSync", 4, 1},      {"gQdTVNoiseBlankWidth", 4, 1},
    {"gQdTVNoiseBlankColor", 4, 1},
    // The colour adjustments' (with the colour correction's gamma).
    {"gQdShiftHSV", 4, 1},       {"gQdInBlack", 4, 1},            {"gQdInWhite", 4, 1},
    {"gQdOutBlack", 4, 1},       {"gQdOutWhite", 4, 1},           {"ToneCurveSampler", 0, 1},
    // The atmosphere's.
    {"gQdProj", 4, 4},           {"gQdViewI", 4, 4},              {"gQdDirection", 4, 1},
    {"gQdNoiseColor", 4, 1},     {"gQdNoiseBias", 3, 1},
    {"gQdEase", 4, 1},           {"gQdDepthHeightFactor", 4, 1},
    // The light scattering's.
    {"gQdLSFactor0", 4, 1},      {"gQdLSFactor1", 4, 1},          {"gQdLSFactor2", 4, 1},
    {"gQdLSSunColor", 4, 1},     {"gQdLSSunDir", 4, 1},
};

// The reflective water's parameters (WaterShaders.inc).
constexpr ParamInfo kWaterParams[] = {
    {"QdRefWaterHeight", 3, 1},          {"QdRefWaterWaveHeight", 4, 1},      {"QdRefWaterWaveScale", 4, 1},
    {"QdRefWaterWaveOffset", 4, 1},      {"QdRefWaterBumpScale", 4, 1},       {"QdRefWaterBumpOffset", 4, 1},
    {"QdRefWaterBumpAmp", 3, 1},         {"QdRefWaterReflectionScale", 3, 1}, {"QdRefWaterRefractionScale", 3, 1},
    {"QdRefWaterFlexibility", 3, 1},     {"QdRefWaterReflectionColor", 4, 1}, {"QdRefWaterRefractionColor", 4, 1},
    {"QdRefWaterReflectionColorSpace", 4, 4}, {"QdRefWaterCausticsColor", 4, 1},
    {"QdRefWaterCausticsDecay", 4, 1},   {"QdRefWaterCausticsDistanceDecay", 4, 1},
    {"QdRefWaterCausticsOffset", 4, 1},  {"QdRefWaterCausticsMatrix", 4, 4},  {"QdRefWaterCausticsScale", 3, 1},
    {"QdRefWaterNormalMapSampler", 0, 1}, {"QdRefWaterReflectionMapSampler", 0, 1},
    {"QdRefWaterRefractionMapSampler", 0, 1}, {"QdRefWaterCausticsMapSampler", 0, 1},
    {"QdRefWaterDepthMapSampler", 0, 1}, {"QdRefWaterEnvironmentMap", 0, 1},
    // The texture blend's.
    {"QdBlendBaseSampler0", 0, 1},       {"QdBlendBaseSampler1", 0, 1},
    {"QdBlendBaseCubeSampler0", 0, 1},   {"QdBlendBaseCubeSampler1", 0, 1},
};

// The interactive water's and the sea's parameters (MotionWaterShaders.inc).
constexpr ParamInfo kMotionWaterParams[] = {
    {"SamplerHMap", 0, 1},
    {"SamplerVMap", 0, 1},
    {"SamplerModifyMap", 0, 1},
    {"SamplerMaskMap", 0, 1},
    {"SamplerNormalMapFilter", 0, 1},
    {"SamplerReflectionMap", 0, 1},
    {"SamplerRefractionMap", 0, 1},
    {"QdInteractiveWaterSpringConstant", 3, 1},
    {"QdInteractiveWaterDamping", 3, 1},
    {"QdInteractiveWaterMaxAmplitude", 3, 1},
    {"QdInteractiveWaterMaxVelocity", 3, 1},
    {"QdInteractiveWaterMeshMapSize", 3, 1},
    {"QdInteractiveWaterMeshSize", 4, 1},
    {"QdInteractiveWaterReflectScale", 3, 1},
    {"QdInteractiveWaterRefractScale", 3, 1},
    {"QdInteractiveWaterFogFar", 3, 1},
    {"QdInteractiveWaterBias", 3, 1},
    {"QdInteractiveWaterColor", 4, 1},
    {"QdWaterNormalMapSampler", 0, 1},
    {"QdWaterTime", 3, 1},
    {"QdWaterBumpHeight", 3, 1},
    {"QdWaterHdrMultiplier", 3, 1},
    {"QdWaterReflectionAmount", 3, 1},
    {"QdWaterAmount", 3, 1},
    {"QdWaterAmp", 3, 1},
    {"QdWaterFreq", 3, 1},
    {"QdWaterTextureScale", 4, 1},
    {"QdWaterBumpSpeed", 4, 1},
    {"QdWaterDeepColor", 4, 1},
    {"QdWaterShallowColor", 4, 1},
    {"QdWaterReflectionColor", 4, 1},
    {"gQdFlowingWaterSampler", 0, 1},
    {"gQdFlowingWaterColor", 4, 1},
    {"gQdFlowingWaterReflectColor", 4, 1},
    {"gQdFlowingWaterHeight", 4, 1},
    {"gQdFlowingWaterCycle", 4, 1},
    {"gQdFlowingWaterTime", 3, 1},
    {"gQdFlowingWaterMipLevel", 3, 1},
    {"QdFlatWaterTime", 3, 1},
    {"QdFlatWaterNormalMapSampler", 0, 1},
    {"QdFlatWaterCubeMapSampler", 0, 1},
    {"QdFlatWaterSceneBufferSampler", 0, 1},
    {"QdFlatWaterBumpHeight", 3, 1},
    {"QdFlatWaterTextureScale", 4, 1},
    {"QdFlatWaterBumpSpeed", 4, 1},
    {"QdFlatWaterHdrMultiplier", 3, 1},
    {"QdFlatWaterReflectionColor", 4, 1},
    {"QdFlatWaterDeepColor", 4, 1},
    {"QdFlatWaterShallowColor", 4, 1},
    {"QdFlatWaterFogColor", 4, 1},
    {"QdFlatWaterReflectionAmount", 3, 1},
    {"QdFlatWaterAmount", 3, 1},
    {"QdFlatWaterAmp", 3, 1},
    {"QdFlatWaterFreq", 3, 1},
    {"QdFlatWaterRefractionAmp", 4, 1},
};

const ParamInfo& paramInfo(const std::string& name) {
  for (const ParamInfo& p : kParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kShadowParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kEnvParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kDecalParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kSkyParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kFilterParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kWaterParams)
    if (name == p.name) return p;
  for (const ParamInfo& p : kMotionWaterParams)
    if (name == p.name) return p;
  static const ParamInfo kNone = {"", 0xFF, 0};
  return kNone;
}

// std140: scalars align to 4, vectors and matrices to 16.
u32 alignOf(const ParamInfo& p) { return p.type == 4 || p.type == 5 ? 16 : 4; }
u32 sizeOf(const ParamInfo& p) { return p.type == 4 || p.type == 5 ? 16u * p.count : 4; }
std::string glslDecl(const ParamInfo& p) {
  if (p.type == 3) return std::string("float ") + p.name;
  if (p.type == 1) return std::string("uint ") + p.name;  // a bool: 0 or 1 in 4 bytes
  if (p.type == 2) return std::string("int ") + p.name;
  if (p.type == 4 && p.count == 4) return std::string("layout(row_major) mat4 ") + p.name;
  // Three rows of a transposed row-vector matrix: the affine part on the left.
  if (p.type == 4 && p.count == 3) return std::string("layout(row_major) mat4x3 ") + p.name;
  if (p.count == 1) return std::string("vec4 ") + p.name;
  return "vec4 " + std::string(p.name) + "[" + std::to_string(p.count) + "]";
}

struct BlockSpec {
  std::string name;
  std::vector<std::string> params;
};
struct SamplerSpec {
  std::string param;  // the uniform's name: its texture parameter
  std::string type = "sampler2D";
  bool referenced = true;  // false: the translator binds slot 0 itself
};
struct StageSpec {
  u32 stage = glBlobWriter::kVertex;
  std::vector<BlockSpec> blocks;
  std::vector<SamplerSpec> samplers;  // texture slot = place in this list
  std::vector<glBlobWriter::Input> inputs;
  std::string body;
};

// The last vertex stage ends in D3D clip space; GW_CLIP_FIXUP (defined by the
// backend without clip control) turns it into GL's.
constexpr const char kClipFixup[] =
    "#ifdef GW_CLIP_FIXUP\n"
    "  gl_Position.y = -gl_Position.y;\n"
    "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "#endif\n";

struct Layout {
  std::string declarations;
  std::vector<std::pair<std::string, u32>> members[12];  // per block: parameter, offset
  u32 sizes[12] = {};
};

Layout layoutOf(const StageSpec& s) {
  Layout out;
  for (size_t b = 0; b < s.blocks.size() && b < 12; ++b) {
    const BlockSpec& block = s.blocks[b];
    out.declarations += "layout(std140) uniform " + block.name + " {\n";
    u32 at = 0;
    for (const std::string& name : block.params) {
      const ParamInfo& p = paramInfo(name);
      at = (at + alignOf(p) - 1) & ~(alignOf(p) - 1);
      out.members[b].push_back({name, at});
      out.declarations += "  " + glslDecl(p) + ";\n";
      at += sizeOf(p);
    }
    out.sizes[b] = (at + 15) & ~15u;
    out.declarations += "};\n";
  }
  for (const SamplerSpec& smp : s.samplers) out.declarations += "uniform " + smp.type + " " + smp.param + ";\n";
  return out;
}

std::string sourceOf(const StageSpec& s) { return "#version 330 core\n" + layoutOf(s).declarations + s.body; }

struct TechniqueSpec {
  std::string name;
  u32 variations = 1;
  u32 passes = 1;
  std::vector<spw::Switch> switches;
  std::vector<StageSpec> vertex, pixel;
  std::vector<StageSpec> geometry;  // empty: none
  std::vector<u32> pixelOf;   // per pass x variations + variation
  std::vector<u32> vertexOf;  // the same (empty: record 0)
  std::vector<u32> geometryOf;  // the same (empty: record 0 when there is one)
  u32 geometryAt(u32 i) const { return geometry.empty() ? kNoGeometry : geometryOf.empty() ? 0 : geometryOf[i]; }
  static constexpr u32 kNoGeometry = 0x3FF;
};

// ---- Stages

const std::vector<glBlobWriter::Input> kQuadInputs = {{"POSITION", 0, 0}, {"COLOR", 0, 1}, {"TEXCOORD", 0, 2}};

// The screen-quad vertex: clip-space position, colour, texture coordinate.
StageSpec quadVertex() {
  StageSpec s;
  s.inputs = kQuadInputs;
  s.body = std::string("layout(location = 0) in vec3 aPosition;\n"
                       "layout(location = 1) in vec4 aColour;\n"
                       "layout(location = 2) in vec2 aTexCoord;\n"
                       "out vec4 vColour;\n"
                       "out vec2 vTexCoord;\n"
                       "void main() {\n"
                       "  vColour = aColour;\n"
                       "  vTexCoord = aTexCoord;\n"
                       "  gl_Position = vec4(aPosition, 1.0);\n") +
           kClipFixup + "}\n";
  return s;
}

// A pixel stage of the screen quad: `expression` is the output colour.
StageSpec quadPixel(std::vector<BlockSpec> blocks, std::vector<SamplerSpec> samplers, const std::string& expression,
                    const std::string& helpers = "") {
  StageSpec s;
  s.stage = glBlobWriter::kPixel;
  s.blocks = std::move(blocks);
  s.samplers = std::move(samplers);
  s.body = "in vec4 vColour;\n"
           "in vec2 vTexCoord;\n"
           "out vec4 oColour;\n" +
           helpers + "void main() { oColour = " + expression + "; }\n";
  return s;
}

TechniqueSpec singleQuad(const std::string& name, u32 variations, StageSpec pixel) {
  TechniqueSpec t;
  t.name = name;
  t.variations = variations;
  t.vertex = {quadVertex()};
  t.pixel = {std::move(pixel)};
  t.pixelOf.assign(variations, 0);
  return t;
}

StageSpec shadowCubeLevel();

// The 2D effects' height map turned into a normal map: the height is the
// texel's brightness times its alpha; the normal comes from central
// differences of its four neighbours (one texel apart, clamped at the edges).
// Variation 0 packs the normal with alpha 1; variation 1 (the effects'
// temporary-texture mode 2) keeps the height in alpha.
TechniqueSpec heightToNormal() {
  const std::string helpers =
      "float heightAt(vec2 uv) {\n"
      "  vec4 c = texture(QdTextureHeightMapSampler, uv);\n"
      "  return dot(c.rgb, vec3(1.0 / 3.0)) * c.a;\n"
      "}\n"
      "vec4 normalOf(bool keepHeight) {\n"
      "  vec2 texel = 1.0 / vec2(textureSize(QdTextureHeightMapSampler, 0));\n"
      "  float dx = heightAt(vTexCoord + vec2(texel.x, 0.0)) - heightAt(vTexCoord - vec2(texel.x, 0.0));\n"
      "  float dy = heightAt(vTexCoord + vec2(0.0, texel.y)) - heightAt(vTexCoord - vec2(0.0, texel.y));\n"
      "  vec3 n = normalize(vec3(-dx * 4.0, -dy * 4.0, 1.0));\n"
      "  return vec4(n * 0.5 + 0.5, keepHeight ? heightAt(vTexCoord) : 1.0);\n"
      "}\n";
  TechniqueSpec t;
  t.name = "tQdTextureConvertHeightMapToNormalMap";
  t.variations = 2;
  t.vertex = {quadVertex()};
  t.pixel = {quadPixel({}, {{"QdTextureHeightMapSampler"}}, "normalOf(false)", helpers),
             quadPixel({}, {{"QdTextureHeightMapSampler"}}, "normalOf(true)", helpers)};
  t.pixelOf = {0, 1};
  return t;
}

TechniqueSpec screenClear() {
  return singleQuad("tQdScreenClear", 1, quadPixel({}, {}, "vColour"));
}

// Variants the render core draws: 6 a mip level (level gQdMipMapLevel of the
// base), 15 a plain copy, 16 a normal-map level (x and y scaled by
// gQdNormalMipMapScale, renormalised). The shadow maps' mip chains draw 17,
// a level filtered down into a target of half its size (as 6), and 19, the
// same from a cube face (shadowCubeLevel). 22 is the 2D effects' opaque copy
// of a temporary texture into its render target (the pass's blend word keeps
// it opaque). The others copy as 15 does.
TechniqueSpec screenCopy() {
  TechniqueSpec t;
  t.name = "tQdScreenCopy";
  t.variations = 23;
  t.vertex = {quadVertex()};
  t.pixel = {quadPixel({}, {{"QdBaseSampler"}}, "texture(QdBaseSampler, vTexCoord)"),
             quadPixel({{"cbQdScreenCopyLevel", {"gQdMipMapLevel"}}}, {{"QdBaseMipSampler"}},
                       "textureLod(QdBaseMipSampler, vTexCoord, gQdMipMapLevel)"),
             quadPixel({{"cbQdScreenCopyNormal", {"gQdNormalMipMapScale"}}}, {{"QdBaseMipSampler"}},
                       "normalLevel()",
                       "vec4 normalLevel() {\n"
                       "  vec4 c = texture(QdBaseMipSampler, vTexCoord);\n"
                       "  vec3 n = c.xyz * 2.0 - 1.0;\n"
                       "  n.xy *= gQdNormalMipMapScale;\n"
                       "  return vec4(normalize(n) * 0.5 + 0.5, c.w);\n"
                       "}\n")};
  t.pixel.push_back(shadowCubeLevel());
  t.pixelOf.assign(t.variations, 0);
  t.pixelOf[6] = 1;
  t.pixelOf[16] = 2;
  t.pixelOf[17] = 1;
  t.pixelOf[19] = 3;
  return t;
}

// Sub-indices 0-3 resolve 1, 2, 4 or 8 samples, 4 copies depth, 5-8 are the
// filtered forms of 0-3. The input sits in pixel slot 0, bound by the
// translator.
TechniqueSpec resolve() {
  TechniqueSpec t;
  t.name = "tQdResolve";
  t.variations = 9;
  t.vertex = {quadVertex()};
  t.pixel.push_back(quadPixel({}, {{"QdResolveInput", "sampler2D", false}}, "texture(QdResolveInput, vTexCoord)"));
  for (u32 samples : {2u, 4u, 8u}) {
    const std::string n = std::to_string(samples);
    t.pixel.push_back(quadPixel({}, {{"QdResolveInput", "sampler2DMS", false}}, "average()",
                                "vec4 average() {\n"
                                "  ivec2 at = ivec2(vTexCoord * vec2(textureSize(QdResolveInput)));\n"
                                "  vec4 sum = vec4(0.0);\n"
                                "  for (int i = 0; i < " + n + "; ++i) sum += texelFetch(QdResolveInput, at, i);\n"
                                "  return sum / " + n + ".0;\n"
                                "}\n"));
  }
  t.pixel.push_back(quadPixel({}, {{"QdResolveInput", "sampler2D", false}},
                              "vec4(texture(QdResolveInput, vTexCoord).r)"));
  t.pixelOf = {0, 1, 2, 3, 4, 0, 1, 2, 3};
  return t;
}

// Variants 0-1 copy at the screen's size (point samples), 2-3 scale it
// (filtered), 4-5 scale a format that cannot be filtered (point samples); odd
// ones raise the colour to gQdGammaFactor.
TechniqueSpec backBufferCopy() {
  TechniqueSpec t;
  t.name = "tQdBackBufferCopy";
  t.variations = 6;
  t.vertex = {quadVertex()};
  const BlockSpec gamma = {"cbQdBackBufferGamma", {"gQdGammaFactor"}};
  const char* kGamma = "vec4(pow(max(c.rgb, vec3(0.0)), vec3(gQdGammaFactor)), c.a)";
  auto stage = [&](const char* sampler, bool withGamma) {
    const std::string fetch = std::string("texture(") + sampler + ", vTexCoord)";
    if (!withGamma) return quadPixel({}, {{sampler}}, fetch);
    return quadPixel({gamma}, {{sampler}}, "corrected()",
                     "vec4 corrected() {\n  vec4 c = " + fetch + ";\n  return " + kGamma + ";\n}\n");
  };
  t.pixel = {stage("QdBaseSampler", false), stage("QdBaseSampler", true), stage("QdBaseMipSampler", false),
             stage("QdBaseMipSampler", true)};
  t.pixelOf = {0, 1, 2, 3, 0, 1};
  return t;
}

// The cache frame holds the screen two pixels to a texel as Y0 U Y1 V
// (full-range BT.601; bytes 0x00 0x80 0x00 0x80 are black). 0 packs the
// screen into it (its target is half the screen's width), 1 draws it back
// over the whole screen tinted by the vertex colour. Both address texels by
// the pixel being written.
constexpr const char kYuy2Pack[] =
    "vec3 yuv(vec3 c) {\n"
    "  float y = dot(c, vec3(0.299, 0.587, 0.114));\n"
    "  return vec3(y, (c.b - y) * 0.5643341 + 0.5, (c.r - y) * 0.7132668 + 0.5);\n"
    "}\n"
    "vec4 packPair() {\n"
    "  ivec2 at = ivec2(gl_FragCoord.xy) * ivec2(2, 1);\n"
    "  vec3 a = yuv(texelFetch(QdBaseSampler, at, 0).rgb);\n"
    "  vec3 b = yuv(texelFetch(QdBaseSampler, at + ivec2(1, 0), 0).rgb);\n"
    "  return vec4(a.x, (a.y + b.y) * 0.5, b.x, (a.z + b.z) * 0.5);\n"
    "}\n";
constexpr const char kYuy2Unpack[] =
    "vec4 unpackPair() {\n"
    "  ivec2 at = ivec2(gl_FragCoord.xy);\n"
    "  vec4 t = texelFetch(QdBaseSampler, ivec2(at.x / 2, at.y), 0);\n"
    "  float y = (at.x & 1) == 0 ? t.r : t.b;\n"
    "  float u = t.g - 0.5, v = t.a - 0.5;\n"
    "  vec3 c = vec3(y + 1.402 * v, y - 0.3441363 * u - 0.7141363 * v, y + 1.772 * u);\n"
    "  return vec4(clamp(c, 0.0, 1.0), 1.0) * vColour;\n"
    "}\n";

TechniqueSpec yuy2Copy() {
  TechniqueSpec t;
  t.name = "tQdYUY2Copy";
  t.variations = 2;
  t.vertex = {quadVertex()};
  t.pixel = {quadPixel({}, {{"QdBaseSampler"}}, "packPair()", kYuy2Pack),
             quadPixel({}, {{"QdBaseSampler"}}, "unpackPair()", kYuy2Unpack)};
  t.pixelOf = {0, 1};
  return t;
}

// The viewport layout selects the reduction's sub-index 1 as its pass, the
// screen-quad helpers a sub-index as the variation: both draw the same copy.
TechniqueSpec reductionCopy() {
  TechniqueSpec t = singleQuad("tQdReductionCopy", 2,
                               quadPixel({}, {{"QdBaseMipSampler"}}, "texture(QdBaseMipSampler, vTexCoord)"));
  t.passes = 2;
  t.pixelOf.assign(t.passes * t.variations, 0);
  return t;
}

// The scene is stored over the tone-map range (the encode factor's w); the
// tone map multiplies the colour by the decode factor's x, the exposure
// factor times the range, so the view's exposure shows once. The frame
// selects the pass by the viewport's tone-map type: 0 without a control
// (the decode's x is the range alone), 1 while a tone-map control publishes
// its exposure (its factor is in the decode factor, so both passes are the
// same decode).
TechniqueSpec toneMapCopy() {
  TechniqueSpec t = singleQuad("tQdToneMapCopy", 4,
                               quadPixel({{"cbQdToneMap", {"gQdLHDRDecodeFactor"}}}, {{"QdBaseSampler"}}, "decoded()",
                                         "vec4 decoded() {\n"
                                         "  vec4 c = texture(QdBaseSampler, vTexCoord);\n"
                                         "  return vec4(c.rgb * gQdLHDRDecodeFactor.x, c.a);\n"
                                         "}\n"));
  t.passes = 2;
  t.pixelOf.assign(t.passes * t.variations, 0);
  return t;
}

// One point per sample: 1 when the sample (a world position) projects into
// the view in front of the scene's depth at its screen position, else 0.
// The scene depth is read as the depth pass leaves it in the texture's red
// channel.
TechniqueSpec occlusion() {
  return singleQuad("tQdOcclusion", 1,
                    quadPixel({{"cbQdOcclusion", {"gQdOcclusion", "gQdViewProj"}}}, {{"QdDepthSampler"}}, "visible()",
                              "vec4 visible() {\n"
                              "  vec4 p = gQdViewProj * vec4(gQdOcclusion.xyz, 1.0);\n"
                              "  if (p.w <= 0.0) return vec4(0.0);\n"
                              "  vec3 ndc = p.xyz / p.w;\n"
                              "  vec2 uv = vec2(ndc.x, -ndc.y) * 0.5 + 0.5;\n"
                              "  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return vec4(0.0);\n"
                              "  float scene = texture(QdDepthSampler, uv).r;\n"
                              "  return vec4(ndc.z <= scene ? 1.0 : 0.0);\n"
                              "}\n"));
}

// The batcher's vertex: position, colour bytes R G B A, texture coordinates
// (signed 16-bit, normalised), two byte quads (bytes 24-27 and 28-31 of the
// vertex). What the bytes mean depends on the primitive's kind (word 0 bits
// 0-4), which the flush hands over as the three bools gQdPrimType0-2 (bits
// 0-2); bit 3 selects the vertex program (the variation's digit 0).
// - Kind 4, the effects' sprite: every corner lies at the centre, moved by
//   (camera right x ox + camera up x oy) turned by the angle of bytes 26-27
//   (4,096 a turn), with (ox, oy) = (byte 28 - 128, byte 29 - 128) x 4 x
//   scale and the scale bytes 24-25 / 256: at scale 1 a texel is one world
//   unit. Texture coordinates are texel positions.
// - Kind 13, screen quads: kind 4's expansion in pixels of the viewport, y
//   down as the cell's rows run (the flare sprites' corners lie above their
//   pivot for a negative offset); the interface's quads have offsets 0
//   (bytes 28-29 are 128) and are marked by bytes 24-25 = (1, 1) as normalised 4.12 texture
//   coordinates, texel positions otherwise.
// - Kind 2, the effects' ribbon: every vertex moves by (side word bytes
//   24-25 - 32768) / 16 along normalise(d x (eye - p)), d = bytes 28-30 /
//   127.5 - 1, the ribbon's direction there. Texel positions.
// - Kind 3: world positions, 4.12 texture coordinates.
// - Kind 1 (and 9) read 4.12 texture coordinates; their positions are in the
//   world unless byte 25 marks pixels (the interface's screen lines; the
//   effects' chains leave bytes 24-25 at 0).
// - Kind 11 and every other kind keep the screen test of bytes 24-25: byte
//   25 = 1 marks pixels (mapped by InvViewportSize), bytes (1, 1) 4.12
//   coordinates, else texel positions.
// Matrices arrive transposed (row-vector matrices stored column by column):
// read row-major, the matrix goes on the left, and the view inverse turns the
// view's unit axes into the camera's right and up in the world.
// A decal's vertices (the batcher's shader mode 5, which only the decal
// flags select) carry the unit normal and tangent in the two byte quads and
// their texture coordinates normalised in 4.12 fixed point; they are always
// in the world.
constexpr const char kPrimVertexKinds[] =
    "uint primKind() {\n"
    "  return (gQdPrimType0 != 0u ? 1u : 0u) | (gQdPrimType1 != 0u ? 2u : 0u) | (gQdPrimType2 != 0u ? 4u : 0u) |\n"
    "         kPrimKindHigh;\n"
    "}\n"
    "vec2 primPixels(vec3 at) {\n"
    "  return 2.0 * at.xy * InvViewportSize.xy + vec2(-1.0, 1.0) + InvViewportSize.zw;\n"
    "}\n"
    "vec2 primSpriteOffset() {\n"
    "  float scale = float(aBytes1.x | (aBytes1.y << 8u)) / 256.0;\n"
    "  float angle = float(aBytes1.z | (aBytes1.w << 8u)) * (6.2831853 / 4096.0);\n"
    "  vec2 o = (vec2(aBytes2.xy) - 128.0) * 4.0 * scale;\n"
    "  float c = cos(angle), s = sin(angle);\n"
    "  return vec2(o.x * c - o.y * s, o.x * s + o.y * c);\n"
    "}\n"
    "vec3 primRibbonPoint() {\n"
    "  float side = (float(aBytes1.x | (aBytes1.y << 8u)) - 32768.0) / 16.0;\n"
    "  vec3 d = vec3(aBytes2.xyz) / 127.5 - 1.0;\n"
    "  vec3 across = cross(d, gQdEyePos.xyz - aPosition);\n"
    "  float len = length(across);\n"
    "  return len > 1.0e-6 ? aPosition + across * (side / len) : aPosition;\n"
    "}\n";

StageSpec primVertex(bool decal = false, bool highKind = false) {
  StageSpec s;
  s.blocks = {{"cbQdPrimVertex", {"InvViewportSize", "InvTextureSize", "gQdViewProj"}}};
  if (!decal)
    s.blocks[0].params.insert(s.blocks[0].params.end(),
                              {"gQdViewI", "gQdEyePos", "gQdPrimType0", "gQdPrimType1", "gQdPrimType2"});
  s.inputs = {{"POSITION", 0, 0}, {"COLOR", 0, 1}, {"TEXCOORD", 0, 2}, {"TEXCOORD", 1, 3}, {"TEXCOORD", 2, 4}};
  const char* const world = "  gl_Position = gQdViewProj * vec4(aPosition, 1.0);\n";
  const std::string fixed12 = "aTexCoord.xy * (32767.0 / 4096.0)";
  const std::string texels = "aTexCoord.xy * 32767.0 * InvTextureSize.xy";
  const std::string place =
      decal ? "  vTexCoord = " + fixed12 + ";\n" + world
            : "  uint kind = primKind();\n"
              "  if (kind == 4u) {\n"
              "    vec2 o = primSpriteOffset();\n"
              "    vec3 right = (gQdViewI * vec4(1.0, 0.0, 0.0, 0.0)).xyz;\n"
              "    vec3 up = (gQdViewI * vec4(0.0, 1.0, 0.0, 0.0)).xyz;\n"
              "    vTexCoord = " + texels + ";\n"
              "    gl_Position = gQdViewProj * vec4(aPosition + right * o.x + up * o.y, 1.0);\n"
              "  } else if (kind == 13u) {\n"
              "    vec2 o = primSpriteOffset();\n"
              "    vTexCoord = aBytes1.x == 1u && aBytes1.y == 1u ? " + fixed12 + " : " + texels + ";\n"
              "    gl_Position = vec4(primPixels(vec3(aPosition.xy + o, 0.0)), aPosition.z, 1.0);\n"
              "  } else if (kind == 2u) {\n"
              "    vTexCoord = " + texels + ";\n"
              "    gl_Position = gQdViewProj * vec4(primRibbonPoint(), 1.0);\n"
              "  } else if (kind == 3u) {\n"
              "    vTexCoord = " + fixed12 + ";\n  " + world +
              "  } else {\n"
              "    bool fraction = (kind & 7u) == 1u || (aBytes1.x == 1u && aBytes1.y == 1u);\n"
              "    vTexCoord = fraction ? " + fixed12 + " : " + texels + ";\n"
              "    if (aBytes1.y != 0u) {\n"
              "      gl_Position = vec4(primPixels(aPosition), aPosition.z, 1.0);\n"
              "    } else {\n    " + world +
              "    }\n"
              "  }\n";
  s.body = std::string("layout(location = 0) in vec3 aPosition;\n"
                       "layout(location = 1) in vec4 aColour;\n"
                       "layout(location = 2) in vec4 aTexCoord;\n"
                       "layout(location = 3) in uvec4 aBytes1;\n"
                       "layout(location = 4) in uvec4 aBytes2;\n"
                       "out vec4 vColour;\n"
                       "out vec2 vTexCoord;\n") +
           (decal ? std::string()
                  : std::string("const uint kPrimKindHigh = ") + (highKind ? "8u" : "0u") + ";\n" + kPrimVertexKinds) +
           "void main() {\n"
           "  vColour = aColour;\n" +
           place + kClipFixup + "}\n";
  return s;
}

// Digits of the 2,880 variations, lowest first: 0 the colour-only bit of the
// batch word, 1 the base texture (none, plain, encoded), 2 normal map, 3 mask
// map, 4 digit four of the flags, 5 the shader mode, 6 fog, 7 digit seven.
// The base texture changes the pixel stage; mode 5 (decals) takes the
// decal's vertex stage; every mode else draws as mode 0. Digit 0 is bit 3 of
// the primitive's kind: it selects the vertex program of kinds 8-15.
TechniqueSpec primStandard() {
  TechniqueSpec t;
  t.name = "tQdPrimStandard";
  t.switches = {{"QD_PRIM_NOCOLOR", 1, {"OFF", "ON"}},
                {"QD_PRIM_BASEMAP", 2, {"NONE", "PLAIN", "ENCODED"}},
                {"QD_PRIM_NORMALMAP", 6, {"OFF", "ON"}},
                {"QD_PRIM_MASKMAP", 12, {"OFF", "ON"}},
                {"QD_PRIM_DIGIT4", 24, {"OFF", "ON"}},
                {"QD_PRIM_MODE", 48, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
                {"QD_PRIM_FOG", 480, {"OFF", "VERTEX", "PIXEL"}},
                {"QD_PRIM_DIGIT7", 1440, {"OFF", "ON"}}};
  t.variations = 2880;
  t.vertex = {primVertex(), primVertex(true), primVertex(false, true)};
  t.pixel = {quadPixel({}, {}, "vColour"),
             quadPixel({}, {{"QdPrimBaseLinearSampler"}}, "vColour * texture(QdPrimBaseLinearSampler, vTexCoord)")};
  constexpr u32 kDecalMode = 5;
  for (u32 v = 0; v < t.variations; ++v) {
    t.pixelOf.push_back((v / 2) % 3 != 0 ? 1 : 0);
    t.vertexOf.push_back((v / 48) % 10 == kDecalMode ? 1 : v % 2 != 0 ? 2 : 0);
  }
  return t;
}

// A model vertex's place. Kind 0 (the material's "Skin" digit 0) is a rigid
// model's three floats and kind 1 (Skin 1) a position of four signed 16-bit
// normalised values over the model's box (extent and origin in
// gQdQuantPosScale/Offset, which the render core sets for skinned models
// only), both drawn in the bind pose through the unit's world matrix
// (gQdWorld). Kind 2 (Skin 2) is the box-quantised position skinned by the
// joint palette: up to four joints (palette slots) and weights, each slot's
// matrix three texels of the matrix map (inverse bind x joint world, the
// rows of its affine part, so it places the vertex in the world), the
// palette's first matrix and its row in gQdMatrixMapFactor (x the matrix
// index, y the row / 512); `turn` carries the weighted turn for the
// normal. Before skinning the position takes its shape offset: texel
// (n mod W, n div W) of the primitive's shape map of width W, where n is
// gl_VertexID (the index plus the primitive's base vertex, counted from its
// stream's start, as the model numbers its vertices). A texel carries its
// offset in xyz and 0 in w; w 1 (the white default map, or the empty
// texture a primitive without a shape group binds) and a vertex past the
// map's rows add nothing. The depth pre-pass and the shaded pass share these lines and
// declare the position invariant, so that both reach the same depth and the
// shaded pass's less-equal test passes where the pre-pass drew.
enum ModelVertexKind : u32 { kVertexRigid, kVertexQuantised, kVertexSkinned };
std::string modelPosition(u32 kind) {
  if (kind == kVertexSkinned)
    return "  vec4 local = vec4(aPosition.xyz * gQdQuantPosScale.xyz + gQdQuantPosOffset.xyz, 1.0);\n"
           "  ivec2 shapeSize = textureSize(QdSamplerShapeMap, 0);\n"
           "  ivec2 shapeAt = ivec2(gl_VertexID % max(shapeSize.x, 1), gl_VertexID / max(shapeSize.x, 1));\n"
           "  if (shapeAt.y < shapeSize.y) {\n"
           "    vec4 shape = texelFetch(QdSamplerShapeMap, shapeAt, 0);\n"
           "    local.xyz += shape.xyz * (1.0 - clamp(shape.w, 0.0, 1.0));\n"
           "  }\n"
           "  int row = int(gQdMatrixMapFactor.y * 512.0 + 0.5);\n"
           "  int first = int(gQdMatrixMapFactor.x + 0.5);\n"
           "  vec3 world = vec3(0.0);\n"
           "  mat3 turn = mat3(0.0);\n"
           "  for (int k = 0; k < 4; ++k) {\n"
           "    float w = aWeights[k];\n"
           "    if (w <= 0.0) continue;\n"
           "    int x = (first + int(aJoints[k])) * 3;\n"
           "    vec4 r0 = texelFetch(QdSamplerMatrixMap, ivec2(x, row), 0);\n"
           "    vec4 r1 = texelFetch(QdSamplerMatrixMap, ivec2(x + 1, row), 0);\n"
           "    vec4 r2 = texelFetch(QdSamplerMatrixMap, ivec2(x + 2, row), 0);\n"
           "    world += w * vec3(dot(r0, local), dot(r1, local), dot(r2, local));\n"
           "    turn += w * transpose(mat3(r0.xyz, r1.xyz, r2.xyz));\n"
           "  }\n"
           "  gl_Position = gQdViewProj * vec4(world, 1.0);\n";
  return std::string(kind == kVertexQuantised
                         ? "  vec4 local = vec4(aPosition.xyz * gQdQuantPosScale.xyz + gQdQuantPosOffset.xyz, 1.0);\n"
                         : "  vec4 local = vec4(aPosition.xyz, 1.0);\n") +
         "  vec3 world = gQdWorld * local;\n"
         "  mat3 turn = mat3(gQdWorld);\n"
         "  gl_Position = gQdViewProj * vec4(world, 1.0);\n";
}
std::vector<std::string> modelVertexParams(u32 kind) {
  if (kind == kVertexSkinned) return {"gQdViewProj", "gQdQuantPosScale", "gQdQuantPosOffset", "gQdMatrixMapFactor"};
  if (kind == kVertexQuantised) return {"gQdWorld", "gQdViewProj", "gQdQuantPosScale", "gQdQuantPosOffset"};
  return {"gQdWorld", "gQdViewProj"};
}
// The block names of the three kinds, and the palette-skinned kind's inputs
// and sampler past those the others read.
std::string modelBlock(const char* stem, u32 kind) {
  return std::string(stem) + (kind == kVertexRigid ? "Rigid" : kind == kVertexSkinned ? "Skinned" : "");
}
void addSkinInputs(StageSpec* s, u32 kind, u32 firstLocation, std::string* declarations) {
  if (kind != kVertexSkinned) return;
  s->inputs.push_back({"BLENDINDICES", 0, firstLocation});
  s->inputs.push_back({"BLENDWEIGHT", 0, firstLocation + 1});
  s->samplers = {{"QdSamplerMatrixMap"}, {"QdSamplerShapeMap"}};
  *declarations += "layout(location = " + std::to_string(firstLocation) + ") in uvec4 aJoints;\n" +
                   "layout(location = " + std::to_string(firstLocation + 1) + ") in vec4 aWeights;\n";
}
// Vertex record 0 draws Skin 0, 1 Skin 1 and the other digits but 2, which
// record 2 (palette skinning) draws where a technique has it: the record of
// a variation follows its "Skin" digit (the lowest, stride 1, 8 values).
// The shadow techniques keep two records, so Skin 2 casts and receives in
// the bind pose there.
constexpr u32 kSkinValues = 8;
u32 modelVertexOf(u32 variation) { return variation % kSkinValues == 0 ? 0 : 1; }
u32 skinnedVertexOf(u32 variation) { return variation % kSkinValues == 2 ? 2 : modelVertexOf(variation); }

// The model vertex: its place, normal bytes and the first texture coordinate
// pair, scrolled by gQdUVScroll as the depth pass scrolls it. Every scene
// declaration of a model material holds all three, so the layout is
// accepted for skinned and rigid primitives alike.
StageSpec materialVertex(u32 kind) {
  StageSpec s;
  std::vector<std::string> params = modelVertexParams(kind);
  params.push_back("gQdUVScroll");
  s.blocks = {{modelBlock("cbQdMaterialVertex", kind), params}};
  s.inputs = {{"POSITION", 0, 0}, {"NORMAL", 0, 1}, {"TEXCOORD", 0, 2}};
  std::string declarations = "layout(location = 0) in vec4 aPosition;\n"
                             "layout(location = 1) in vec4 aNormal;\n"
                             "layout(location = 2) in vec2 aTexCoord;\n";
  addSkinInputs(&s, kind, 3, &declarations);
  s.body = declarations +
           "invariant gl_Position;\n"
           "out vec3 vNormal;\n"
           "out vec2 vTexCoord;\n"
           "out vec3 vWorld;\n"
           "void main() {\n" +
           modelPosition(kind) +
           "  vWorld = world;\n"
           "  vNormal = turn * (aNormal.xyz * 2.0 - 1.0);\n"
           "  vTexCoord = aTexCoord + gQdUVScroll.xy;\n" +
           kClipFixup + "}\n";
  return s;
}

// The base map (a material without one binds the system's white texture)
// scaled by the material's base-map factor, lit by one light from above and
// in front, a quarter of it ambient; alpha is the map's scaled by the
// material's blend factor (its factor's alpha times its transparency), which
// the blended kinds draw with.
StageSpec materialPixel() {
  StageSpec s;
  s.stage = glBlobWriter::kPixel;
  s.blocks = {{"cbQdMaterialPixel", {"gQdBaseMapScale", "gQdBlendFactor"}}};
  s.samplers = {{"QdSamplerAlbedoMap"}};
  s.body = "in vec3 vNormal;\n"
           "in vec2 vTexCoord;\n"
           "out vec4 oColour;\n"
           "void main() {\n"
           "  float lit = max(dot(normalize(vNormal + vec3(1e-6)), normalize(vec3(0.3, 0.8, 0.5))), 0.0);\n"
           "  vec4 albedo = texture(QdSamplerAlbedoMap, vTexCoord) * vec4(gQdBaseMapScale.rgb, 1.0);\n"
           "  oColour = vec4(albedo.rgb * (0.25 + 0.75 * lit), albedo.a * gQdBlendFactor);\n"
           "}\n";
  return s;
}

// The lit pixel stage of the materials whose lighting digit is not 0: the
// set-up's spherical-harmonic term plus each enabled per-pixel record (r0
// colour and start, r1 position and range reciprocal, r2 spot direction, r3
// cone cosine, cone reciprocal, diffuse factor and 1 for no cone): towards
// r1, faded past the start over the range, cut to the cone, by N.L and the
// diffuse factor; each record darkened by the light-mask texel its selector
// picks (the shadow receivers write their shadow there). The sum is written
// in the scene's encoding, as the viewport's clear is, so the tone map gives
// back the lit colour.
// The scene's light at a pixel of normal n: the spherical-harmonic term and
// the enabled per-pixel records, each masked by the light-mask texel. The
// stages that use it declare the parameters of kSceneLightParams.
const std::vector<std::string> kSceneLightParams = {
    "gQdScreen", "gQdSHc", "gQdLightParam", "gQdPerPixelLightMaskEffect", "gQdLightEnable0", "gQdLightEnable1",
    "gQdLightEnable2", "gQdLightEnable3", "gQdLHDREncodeFactor"};
constexpr const char kSceneLight[] =
    "vec3 shTerm(vec3 n) {\n"
    "  vec4 n4 = vec4(n, 1.0);\n"
    "  vec4 b = n.xyzz * n.yzzx;\n"
    "  return vec3(dot(gQdSHc[0], n4), dot(gQdSHc[1], n4), dot(gQdSHc[2], n4)) +\n"
    "         vec3(dot(gQdSHc[3], b), dot(gQdSHc[4], b), dot(gQdSHc[5], b)) +\n"
    "         gQdSHc[6].rgb * (n.x * n.x - n.y * n.y);\n"
    "}\n"
    "vec3 record(int i, vec3 n, vec3 world, vec4 mask) {\n"
    "  vec4 r0 = gQdLightParam[4 * i], r1 = gQdLightParam[4 * i + 1];\n"
    "  vec4 r2 = gQdLightParam[4 * i + 2], r3 = gQdLightParam[4 * i + 3];\n"
    "  vec3 toLight = r1.xyz - world;\n"
    "  float d = length(toLight);\n"
    "  vec3 l = toLight / max(d, 1e-6);\n"
    "  float fade = clamp(1.0 - max(d - r0.w, 0.0) * r1.w, 0.0, 1.0);\n"
    "  float cone = r3.w == 0.0 ? clamp((dot(-l, r2.xyz) - r3.x) * r3.y, 0.0, 1.0) : 1.0;\n"
    "  float shade = 1.0 - clamp(dot(mask, gQdPerPixelLightMaskEffect[i]), 0.0, 1.0);\n"
    "  return r0.rgb * (max(dot(n, l), 0.0) * r3.z * fade * cone * shade);\n"
    "}\n"
    "vec3 sceneLight(vec3 n, vec3 world) {\n"
    "  vec4 mask = texture(QdSamplerLightMaskMap, gl_FragCoord.xy * gQdScreen.zw);\n"
    "  vec3 light = shTerm(n);\n"
    "  if (gQdLightEnable0 != 0u) light += record(0, n, world, mask);\n"
    "  if (gQdLightEnable1 != 0u) light += record(1, n, world, mask);\n"
    "  if (gQdLightEnable2 != 0u) light += record(2, n, world, mask);\n"
    "  if (gQdLightEnable3 != 0u) light += record(3, n, world, mask);\n"
    "  return max(light, vec3(0.0));\n"
    "}\n";

// The lit pixel stage; `mapped` bends the normal by the material's normal
// map, `glossy` adds each record's highlight scaled by the gloss map (a
// quarter of the light at full gloss: the surfaces are stone, brick and
// wood, not mirrors). The
// map's tangent frame comes from the pixel's derivatives of its world place
// and texture coordinates (the model vertex carries no tangent): red along
// +u, green up the picture (-v), blue out of the surface.
StageSpec materialPixelLit(bool mapped = false, bool glossy = false) {
  StageSpec s;
  s.stage = glBlobWriter::kPixel;
  std::vector<std::string> params = {"gQdBaseMapScale", "gQdBlendFactor"};
  params.insert(params.end(), kSceneLightParams.begin(), kSceneLightParams.end());
  if (glossy) params.insert(params.end(), {"gQdEyePos", "gQdFresnelFactor"});
  s.blocks = {{std::string("cbQdMaterialPixelLit") + (mapped ? "N" : "") + (glossy ? "S" : ""), params}};
  s.samplers = {{"QdSamplerAlbedoMap"}, {"QdSamplerLightMaskMap"}};
  if (mapped) s.samplers.push_back({"QdSamplerNormalMap"});
  if (glossy) s.samplers.push_back({"QdSamplerGlossMap"});
  std::string body = std::string("in vec3 vNormal;\n"
                                  "in vec2 vTexCoord;\n"
                                  "in vec3 vWorld;\n"
                                  "out vec4 oColour;\n") +
                     kSceneLight;
  if (mapped)
    body += "vec3 mappedNormal(vec3 n) {\n"
            "  vec3 dpx = dFdx(vWorld), dpy = dFdy(vWorld);\n"
            "  vec2 dux = dFdx(vTexCoord), duy = dFdy(vTexCoord);\n"
            "  vec3 px = cross(dpy, n), py = cross(n, dpx);\n"
            "  vec3 t = px * dux.x + py * duy.x;\n"
            "  vec3 b = -(px * dux.y + py * duy.y);\n"
            "  float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));\n"
            "  vec3 m = texture(QdSamplerNormalMap, vTexCoord).xyz * 2.0 - 1.0;\n"
            "  return normalize(t * (scale * m.x) + b * (scale * m.y) + n * max(m.z, 0.05));\n"
            "}\n";
  if (glossy)
    body += "vec3 sceneHighlight(vec3 n, float gloss) {\n"
            "  vec4 mask = texture(QdSamplerLightMaskMap, gl_FragCoord.xy * gQdScreen.zw);\n"
            "  vec3 v = normalize(gQdEyePos.xyz - vWorld + vec3(1e-6));\n"
            "  float power = max(gQdFresnelFactor.z, 1.0);\n"
            "  vec3 sum = vec3(0.0);\n"
            "  for (int i = 0; i < 4; ++i) {\n"
            "    uint on = i == 0 ? gQdLightEnable0 : i == 1 ? gQdLightEnable1 : i == 2 ? gQdLightEnable2 : gQdLightEnable3;\n"
            "    if (on == 0u) continue;\n"
            "    vec3 toLight = gQdLightParam[4 * i + 1].xyz - vWorld;\n"
            "    vec3 h = normalize(normalize(toLight + vec3(1e-6)) + v);\n"
            "    vec3 diffuse = record(i, n, vWorld, mask);\n"
            "    sum += diffuse * (pow(max(dot(n, h), 0.0), power) * gloss * 0.25);\n"
            "  }\n"
            "  return sum;\n"
            "}\n";
  body += "void main() {\n"
          "  vec3 n = normalize(vNormal + vec3(1e-6));\n";
  if (mapped) body += "  n = mappedNormal(n);\n";
  body += "  vec3 light = sceneLight(n, vWorld);\n"
          "  vec4 albedo = texture(QdSamplerAlbedoMap, vTexCoord) * vec4(gQdBaseMapScale.rgb, 1.0);\n"
          "  vec3 colour = albedo.rgb * light;\n";
  if (glossy) body += "  colour += sceneHighlight(n, texture(QdSamplerGlossMap, vTexCoord).r);\n";
  // The scene keeps its light over the tone-map range only (the encode's w,
  // 1 / range): the tone map's decode (x, the exposure factor times the
  // range) then lays the view's exposure on it once.
  body += "  oColour = vec4(colour * gQdLHDREncodeFactor.w, albedo.a * gQdBlendFactor);\n"
          "}\n";
  s.body = body;
  return s;
}

// The depth pre-pass vertex: the model vertex's place, its world position
// for the clip plane and its first coordinate pair scrolled by gQdUVScroll.
// Every depth declaration of a model holds the position and the pair.
StageSpec zPassVertex(u32 kind) {
  StageSpec s;
  std::vector<std::string> params = modelVertexParams(kind);
  params.push_back("gQdUVScroll");
  s.blocks = {{modelBlock("cbQdZPassVertex", kind), params}};
  s.inputs = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}};
  std::string declarations = "layout(location = 0) in vec4 aPosition;\n"
                             "layout(location = 1) in vec2 aTexCoord;\n";
  addSkinInputs(&s, kind, 2, &declarations);
  s.body = declarations +
           "invariant gl_Position;\n"
           "out vec3 vWorld;\n"
           "out vec2 vTexCoord;\n"
           "void main() {\n" +
           modelPosition(kind) +
           "  vWorld = world;\n"
           "  vTexCoord = aTexCoord + gQdUVScroll.xy;\n" +
           kClipFixup + "}\n";
  return s;
}

// A depth pre-pass pixel stage. Pass 0 (solid materials) keeps every texel;
// pass 1 (the others) only those whose base-map alpha reaches gQdBlendFactor
// (0.999 for the pre-pass, 0.75 for alpha-tested materials), so that no
// see-through texel hides what lies behind it. Passes 2 and 3 are the same
// behind the user clip plane: the side where the plane's dot product is
// negative is cut. The viewport draws the pass into its depth texture, whose
// red channel (cleared to 1, the far plane) the occlusion test reads: the
// texel's depth goes there.
StageSpec zPassPixel(bool alphaTest, bool clip) {
  StageSpec s;
  s.stage = glBlobWriter::kPixel;
  std::vector<std::string> params;
  if (alphaTest) params.push_back("gQdBlendFactor");
  if (clip) params.push_back("gQdClipPlane");
  if (!params.empty()) s.blocks = {{std::string("cbQdZPassPixel") + (alphaTest ? "A" : "") + (clip ? "C" : ""), params}};
  if (alphaTest) s.samplers = {{"QdSamplerAlbedoMap"}};
  s.body = std::string("in vec3 vWorld;\n"
                       "in vec2 vTexCoord;\n"
                       "out vec4 oColour;\n"
                       "void main() {\n") +
           (clip ? "  if (dot(vec4(vWorld, 1.0), gQdClipPlane) < 0.0) discard;\n" : "") +
           (alphaTest ? "  if (texture(QdSamplerAlbedoMap, vTexCoord).a < gQdBlendFactor) discard;\n" : "") +
           "  oColour = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);\n"
           "}\n";
  return s;
}

// The depth pre-pass of the model materials that write depth: one variation
// per "Skin" digit of the material (its first technique digit), pass 0 for
// solid materials, 1 for alpha-tested ones, 2 and 3 the same with a user clip
// plane on.
TechniqueSpec materialZPass() {
  TechniqueSpec t;
  t.name = "tQdMaterialZPass";
  t.switches = {{"QD_MAT_SKIN", 1, {"0", "1", "2", "3", "4", "5", "6", "7"}}};
  t.variations = kSkinValues;
  t.passes = 4;
  t.vertex = {zPassVertex(kVertexRigid), zPassVertex(kVertexQuantised), zPassVertex(kVertexSkinned)};
  t.pixel = {zPassPixel(false, false), zPassPixel(true, false), zPassPixel(false, true), zPassPixel(true, true)};
  for (u32 pass = 0; pass < t.passes; ++pass)
    for (u32 v = 0; v < t.variations; ++v) {
      t.pixelOf.push_back(pass);
      t.vertexOf.push_back(skinnedVertexOf(v));
    }
  return t;
}

// The model materials' technique. Digits, lowest first, with the strides the
// model resource packs a material's switch word into: 0 skinning, 1 the
// lighting function, 2-5 the material's further switches. The skinning digit
// picks the vertex stage; the lighting digit the pixel stage: 0 the fixed
// light (interface and menu models, drawn without the scene's lights), any
// other the scene's lights as the light set-up writes them.
// The lit stages follow digit 2 (the normal map, any value but 0) and digit
// 3 (the gloss highlight, likewise): stage 1 plain, 2 mapped, 3 glossy, 4
// both. The settings turn either off by clearing its digit.
u32 standardPixelOf(u32 variation) {
  if ((variation / kSkinValues) % 9 == 0) return 0;
  const bool mapped = (variation / 72) % 4 != 0, glossy = (variation / 288) % 5 != 0;
  return 1 + (mapped ? 1 : 0) + (glossy ? 2 : 0);
}

TechniqueSpec materialStandard() {
  TechniqueSpec t;
  t.name = "tQdMaterialStandard";
  t.switches = {{"QD_MAT_SKIN", 1, {"0", "1", "2", "3", "4", "5", "6", "7"}},
                {"QD_MAT_LIGHTING", 8, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
                {"QD_MAT_DIGIT2", 72, {"0", "1", "2", "3"}},
                {"QD_MAT_DIGIT3", 288, {"0", "1", "2", "3", "4"}},
                {"QD_MAT_DIGIT4", 1440, {"0", "1", "2", "3", "4", "5", "6", "7"}},
                {"QD_MAT_DIGIT5", 11520, {"0", "1"}}};
  t.variations = 23040;
  t.vertex = {materialVertex(kVertexRigid), materialVertex(kVertexQuantised), materialVertex(kVertexSkinned)};
  t.pixel = {materialPixel(), materialPixelLit(), materialPixelLit(true, false), materialPixelLit(false, true),
             materialPixelLit(true, true)};
  for (u32 v = 0; v < t.variations; ++v) t.pixelOf.push_back(standardPixelOf(v));
  for (u32 v = 0; v < t.variations; ++v) t.vertexOf.push_back(skinnedVertexOf(v));
  return t;
}

// The screen-mapped model material (kScreenMappedMaterial): the standard
// material's vertex stages and variations, one pixel stage taking the base
// map at the pixel's screen place, unlit (what it shows was lit when drawn).
TechniqueSpec materialScreenMap() {
  TechniqueSpec t = materialStandard();
  t.name = kScreenMappedMaterial;
  StageSpec s;
  s.stage = glBlobWriter::kPixel;
  s.blocks = {{"cbQdMaterialScreenMap", {"gQdScreen", "gQdBaseMapScale", "gQdBlendFactor"}}};
  s.samplers = {{"QdSamplerAlbedoMap"}};
  s.body = "in vec3 vNormal;\n"
           "in vec2 vTexCoord;\n"
           "out vec4 oColour;\n"
           "void main() {\n"
           "  vec4 albedo = texture(QdSamplerAlbedoMap, gl_FragCoord.xy * gQdScreen.zw) * vec4(gQdBaseMapScale.rgb, 1.0);\n"
           "  oColour = vec4(albedo.rgb, albedo.a * gQdBlendFactor);\n"
           "}\n";
  t.pixel = {s};
  t.pixelOf.assign(t.variations, 0);
  return t;
}

#include "tools/shaderpack/ShadowShaders.inc"
#include "tools/shaderpack/EnvShaders.inc"
#include "tools/shaderpack/DecalShaders.inc"
#include "tools/shaderpack/SkyShaders.inc"
#include "tools/shaderpack/EdgeShaders.inc"
#include "tools/shaderpack/FilterShaders.inc"
#include "tools/shaderpack/WaterShaders.inc"
#include "tools/shaderpack/MotionWaterShaders.inc"
#include "tools/shaderpack/GpuParticleShaders.inc"

std::vector<TechniqueSpec> techniques() {
  std::vector<TechniqueSpec> out = {screenClear(),   screenCopy(),  resolve(),   backBufferCopy(), yuy2Copy(),
                                    reductionCopy(), toneMapCopy(), occlusion(), primStandard(),   materialStandard(),
                                    materialZPass()};
  out.push_back(materialScreenMap());
  out.push_back(heightToNormal());
  out.push_back(gpuParticleBatch());
  for (TechniqueSpec& t : shadowTechniques()) out.push_back(std::move(t));
  for (TechniqueSpec& t : envTechniques()) out.push_back(std::move(t));
  out.push_back(materialEdge());
  out.push_back(shapeBlend());
  for (TechniqueSpec& t : filterTechniques()) out.push_back(std::move(t));
  for (TechniqueSpec& t : waterTechniques()) out.push_back(std::move(t));
  return out;
}

// A unit package's techniques; none for a name the backend does not ship.
std::vector<TechniqueSpec> techniques(const std::string& package) {
  if (package.empty()) return techniques();
  if (package == kAdhesionPackage) return {adhesionPart()};
  if (package == kLightShaftPackage) return {lightShaft()};
  if (package == kEnvmapPackage) return envmapTechniques();
  if (package == kFilterPackage) return {gaussianBlur()};
  if (package == kSkyPackage) return {materialSky()};
  if (package == kInteractiveWaterPackage) return interactiveWaterTechniques();
  if (package == kOceanWaterPackage) return {oceanWater()};
  if (package == kFlowingWaterPackage) return {flowingWater()};
  if (package == kFlatWaterPackage) return {flatWater()};
  return {};
}

// ---- Package

class Builder {
public:
  spw::Package package;
  std::vector<Placement> placed;

  spw::Shader shader(const TechniqueSpec& t, const StageSpec& s, u32 record) {
    const Layout layout = layoutOf(s);
    glBlobWriter::Blob blob;
    blob.stage = u8(s.stage);
    blob.technique = t.name;
    blob.inputs = s.inputs;
    blob.source = sourceOf(s);
    spw::Shader out;
    for (size_t b = 0; b < s.blocks.size(); ++b) {
      const u32 slot = u32(b);
      blob.blocks.push_back({s.blocks[b].name, slot, layout.sizes[b]});
      out.constants.push_back(buffer(s.blocks[b].name, layout.sizes[b]));
      for (const auto& [name, offset] : layout.members[b]) {
        out.parameters.push_back(spw::valueRef(parameter(name), slot, offset));
        placed.push_back({t.name, s.stage, record, s.blocks[b].name, name, offset});
      }
    }
    for (size_t i = 0; i < s.samplers.size(); ++i) {
      const SamplerSpec& smp = s.samplers[i];
      blob.samplers.push_back({smp.param, u32(i), u32(i)});
      if (smp.referenced) out.parameters.push_back(spw::textureRef(parameter(smp.param), u32(i)));
    }
    out.code = glBlobWriter::build(blob);
    return out;
  }

  void add(const TechniqueSpec& t) {
    spw::Technique out;
    out.hash = spw::hashName(t.name.c_str());
    out.variations = t.variations;
    out.switches = t.switches;
    for (u32 i = 0; i < t.passes * t.variations; ++i)
      out.pipeline.push_back(spw::pipelineWord(t.pixelOf[i], t.vertexOf.empty() ? 0 : t.vertexOf[i], t.geometryAt(i)));
    for (size_t i = 0; i < t.vertex.size(); ++i) out.vertex.push_back(shader(t, t.vertex[i], u32(i)));
    for (size_t i = 0; i < t.pixel.size(); ++i) out.pixel.push_back(shader(t, t.pixel[i], u32(i)));
    for (size_t i = 0; i < t.geometry.size(); ++i) out.geometry.push_back(shader(t, t.geometry[i], u32(i)));
    package.techniques.push_back(std::move(out));
  }

private:
  std::map<std::string, u32> mBuffers, mParameters;

  u32 buffer(const std::string& name, u32 size) {
    auto [it, added] = mBuffers.try_emplace(name, u32(package.buffers.size()));
    if (added) package.buffers.push_back({name, size});
    return it->second;
  }
  u32 parameter(const std::string& name) {
    auto [it, added] = mParameters.try_emplace(name, u32(package.parameters.size()));
    if (added) {
      const ParamInfo& p = paramInfo(name);
      package.parameters.push_back({spw::hashName(name.c_str()), p.type, p.count, 0});
    }
    return it->second;
  }
};

Builder build(const std::string& package = "") {
  Builder b;
  for (const TechniqueSpec& t : techniques(package)) b.add(t);
  return b;
}

}  // namespace

spw::Package buildPackage() { return build().package; }

spw::Package buildPackage(const std::string& name) { return build(name).package; }

std::vector<Placement> placements() { return build().placed; }

// Programs of the same two sources (within a technique or across them) are
// one: validated and linked once.
std::vector<Program> programs() {
  std::vector<Program> out;
  std::set<std::tuple<std::string, std::string, std::string>> seen;
  std::vector<TechniqueSpec> all = techniques();
  for (const char* package : kUnitPackages)
    for (TechniqueSpec& t : techniques(package)) all.push_back(std::move(t));
  for (const TechniqueSpec& t : all) {
    for (u32 i = 0; i < t.passes * t.variations; ++i) {
      const u32 vs = t.vertexOf.empty() ? 0 : t.vertexOf[i], ps = t.pixelOf[i];
      const u32 gs = t.geometryAt(i);
      std::string vertex = sourceOf(t.vertex[vs]), pixel = sourceOf(t.pixel[ps]);
      std::string geometry = gs == TechniqueSpec::kNoGeometry ? std::string() : sourceOf(t.geometry[gs]);
      if (!seen.emplace(vertex, pixel, geometry).second) continue;
      std::string name = t.name + ".v" + std::to_string(vs) + "p" + std::to_string(ps);
      if (!geometry.empty()) name += "g" + std::to_string(gs);
      out.push_back({std::move(name), std::move(vertex), std::move(pixel), std::move(geometry)});
    }
  }
  return out;
}

}  // namespace systemShaders
