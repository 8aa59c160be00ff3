// The shader system's fixed vocabulary: built-in technique and parameter
// names with their ids in globals, the default sampler states, the built-in
// vertex declarations and the full-screen quad.
#include <cstring>

#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

// Turns one list of built-in names into a global id per name and into two tables that tie the
// names to those globals. The two register methods walk the tables, ask the shader system for an
// id by name and store it through the table's pointer, so code can use the global directly.
// setSamplerDefaults reads those globals, so the parameters have to be registered before it runs.
// The name getters and getSysVertexDeclWords answer from constant tables and depend on no earlier
// call. createScreenQuad copies four constant vertices into a vertex buffer.
#define GW_SHADER_TECHNIQUE(name) u32 name = sShader::kInvalidId;
#define GW_SHADER_PARAMETER(name, type, count) u32 name = sShader::kInvalidId;
#include "render/shader/sShaderBuiltinList.inc"
#undef GW_SHADER_TECHNIQUE
#undef GW_SHADER_PARAMETER

namespace {

struct BuiltinTechnique {
  const char* mpName;
  // The address of the global, not its value: the table can stay constant while registration fills
  // in the id behind it.
  u32* mpId;
};
struct BuiltinParameter {
  const char* mpName;
  u32* mpId;
  u8 mType, mCount;
};

// The same list is read again with a new meaning: a technique becomes a row holding its name as
// text and its global's address, while the empty parameter macro makes parameter entries vanish.
#define GW_SHADER_TECHNIQUE(name) {#name, &name},
#define GW_SHADER_PARAMETER(name, type, count)
constexpr BuiltinTechnique kTechniques[] = {
#include "render/shader/sShaderBuiltinList.inc"
};
#undef GW_SHADER_TECHNIQUE
#undef GW_SHADER_PARAMETER

#define GW_SHADER_TECHNIQUE(name)
// Type and count, which were dropped when the globals were defined, are kept here because
// registration passes them on with the name.
#define GW_SHADER_PARAMETER(name, type, count) {#name, &name, type, count},
constexpr BuiltinParameter kParameters[] = {
#include "render/shader/sShaderBuiltinList.inc"
};
#undef GW_SHADER_TECHNIQUE
#undef GW_SHADER_PARAMETER

// A name added to or removed from the list needs the matching count in sShader changed too, or the
// build stops here.
static_assert(std::size(kTechniques) == sShader::kBuiltinTechniqueNum);
static_assert(std::size(kParameters) == sShader::kBuiltinParameterNum);

// Default sampler states: which parameters, their address modes, filters,
// anisotropy and whether they take the level-of-detail bias. Samplers not
// listed keep the new-record state.
struct SamplerDefault {
  u8 mU, mV, mW;
  u8 mMin, mMag, mMip;
  u8 mAnisotropy;
  // When false, the bias already in the sampler state stays as it is; it is not reset to zero.
  bool mBias;
  // Unused places are null and end the walk in setSamplerDefaults. The row with four matrix and
  // shape maps and 16 shape samplers fills all 20 places, so it has no null and the loop ends at
  // the array's own bound. A longer row needs a larger array.
  const u32* mpIds[20];
};

// Rows are applied from top to bottom, so a sampler named in two rows would end with the later
// row's values.
const SamplerDefault kSamplerDefaults[] = {
    {3, 3, 1, 3, 2, 2, 4, true, {&QdSamplerLightCookieMap}},
    {1,
     1,
     1,
     3,
     2,
     2,
     4,
     true,
     {&QdSamplerAlbedoMap, &QdSamplerAlbedoMap2, &QdSamplerAlbedoMapEx, &QdSamplerDetailMap,
      &QdSamplerNormalMap}},
    {1,
     1,
     1,
     2,
     2,
     2,
     1,
     true,
     {&QdSamplerAmbientOccMap, &QdSamplerGlossMap, &QdSamplerMaskMap, &QdSamplerShadowMap,
      &QdSamplerShadowBlendMap, &QdSamplerAdditionalMap}},
    {3, 3, 1, 2, 2, 2, 1, true, {&QdSamplerLightMap, &QdSamplerLightBlendMap, &QdSamplerScreenMap}},
    {1,
     1,
     1,
     1,
     1,
     1,
     1,
     false,
     {&QdSamplerLightMaskMap, &QdBaseSampler, &QdBasePrevSampler, &QdDebugBaseSampler, &QdDebugCubeSampler}},
    {3, 3, 3, 2, 2, 2, 1, false, {&QdSamplerEnvironmentMap, &QdBaseCubeSampler, &CubeSampler}},
    {3, 3, 3, 1, 1, 0, 1, false, {&QdSamplerMatrixMap,    &QdSamplerPrevMatrixMap, &QdSamplerShapeMap,
                                  &QdSamplerPrevShapeMap, &ShapeSampler0,          &ShapeSampler1,
                                  &ShapeSampler2,         &ShapeSampler3,          &ShapeSampler4,
                                  &ShapeSampler5,         &ShapeSampler6,          &ShapeSampler7,
                                  &ShapeSampler8,         &ShapeSampler9,          &ShapeSampler10,
                                  &ShapeSampler11,        &ShapeSampler12,         &ShapeSampler13,
                                  &ShapeSampler14,        &ShapeSampler15}},
    {3, 3, 1, 2, 2, 1, 1, false, {&QdBaseMipSampler}},
    {3, 3, 1, 2, 2, 2, 1, false, {&QdSamplerBTF, &QdDualParaboloidMap0, &QdDualParaboloidMap1}},
    {3,
     3,
     1,
     1,
     1,
     0,
     1,
     false,
     {&TableSampler, &PointSampler0, &PointSampler1, &PointSampler2, &PointSampler3, &PointSampler4,
      &PointSampler5, &PointSampler6, &PointSampler7}},
    {3,
     3,
     1,
     2,
     2,
     0,
     1,
     false,
     {&LinearSampler0, &LinearSampler1, &LinearSampler2, &LinearSampler3, &LinearSampler4, &LinearSampler5,
      &LinearSampler6, &LinearSampler7, &LinearArraySampler0}},
    {3, 1, 1, 1, 1, 0, 1, false, {&ToneCurveSampler}},
    {1, 1, 1, 2, 2, 2, 1, false, {&VolumeSampler}},
    {1, 1, 1, 2, 2, 0, 1, false, {&TVNoiseSampler}},
    {4, 4, 1, 2, 2, 2, 1, false, {&BorderSampler}},
    {4, 4, 1, 1, 1, 0, 1, false, {&BorderPointSampler}},
};

// Element words of the built-in declarations (stream, offset, format,
// semantic and index packed per word), each list zero-terminated.
constexpr u32 kDecl0[] = {0xB800, 0x22020, 0x29C30, 0x11440, 0x19450, 0x3C460, 0xBC470, 0};
constexpr u32 kDecl1[] = {0x8C00, 0x11430, 0x19440, 0x3C450, 0xBC460, 0x13C470, 0x1BC401, 0};
constexpr u32 kDecl2[] = {0xB800, 0x22020, 0xA2030, 0x29C40, 0xA9C50, 0x11460, 0x3C470, 0xBC401, 0x19411, 0};
// The screen quad's vertices follow this list, so a change here has to be matched in QuadVertex
// and kScreenQuad.
constexpr u32 kDecl3[] = {0x8C00, 0x34C30, 0x38840, 0};
constexpr u32 kDecl4[] = {0x8C00, 0x34C30, 0x38840, 0xB8860, 0};
constexpr u32 kDecl6[] = {0x8C00, 0x11430, 0x19440, 0x3C450, 0xBC460, 0x13C470, 0};
constexpr u32 kDecl7[] = {0xB800, 0x22020, 0xA2030, 0x29C40, 0xA9C50, 0x11460, 0x3C470, 0};
constexpr u32 kDecl8[] = {0x8C00, 0x11430, 0x19440, 0x3C450, 0xBC460, 0x34C70, 0};
constexpr u32 kDecl9[] = {0x8C00, 0x11430, 0x19440, 0x3C450, 0xBC460, 0x34C70, 0x13C401, 0};
constexpr u32 kDecl10[] = {0xB800, 0x22020, 0x29C30, 0x11440, 0x3A050, 0xBC460, 0x13C470, 0};
constexpr u32 kDecl11[] = {0xB800, 0x22020, 0x29C30, 0x11440, 0x3A050, 0xBC460, 0x13C470, 0x19401, 0};
constexpr u32 kDecl12[] = {0xB800, 0x22020, 0x29C30, 0x11440, 0x19450, 0x3C460, 0x34C70, 0};
constexpr u32 kDecl13[] = {0x8C00,  0x22030, 0xA2040,  0x29C50,  0xA9C60, 0x11470, 0x19480,
                           0x3A890, 0xBA8A0, 0x13A8B0, 0x1BA8C0, 0x34CD0, 0};
// Bytes 16-23 of stream 0 carry no element: the summed stride is 24 where
// the vertex is 32 bytes.
constexpr u32 kDecl14[] = {0x8B800, 0x22020, 0x29C30, 0x3C460, 0xBC470, 0xB802, 0x11422, 0x19432, 0};
constexpr u32 kDecl15[] = {0x8400, 0};
// Slot 5 repeats slot 0's list, so the renderer answers the same object.
constexpr const u32* kDeclWords[sShader::kSysVertexDeclNum] = {
    kDecl0, kDecl1, kDecl2,  kDecl3,  kDecl4,  kDecl0,  kDecl6,  kDecl7,
    kDecl8, kDecl9, kDecl10, kDecl11, kDecl12, kDecl13, kDecl14, kDecl15};

// The screen quad in declaration 3's layout, drawn as a strip.
struct QuadVertex {
  f32 mX, mY, mZ;
  // With 12 bytes of position before it and 8 bytes of texture coordinates after it, a vertex
  // takes 24 bytes.
  u32 mColour;
  f32 mU, mV;
};
// The corners run top left, bottom left, top right, bottom right, so the strip's triangles 0-1-2
// and 1-2-3 share an edge. V runs against Y: y = 1 has v = 0 and y = -1 has v = 1.
constexpr QuadVertex kScreenQuad[4] = {{-1.0f, 1.0f, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                       {-1.0f, -1.0f, 0.0f, 0xFFFFFFFF, 0.0f, 1.0f},
                                       {1.0f, 1.0f, 0.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                                       {1.0f, -1.0f, 0.0f, 0xFFFFFFFF, 1.0f, 1.0f}};
// createScreenQuad sizes the buffer by the constant but copies by the array's size (4 x 24 = 96
// bytes), so the two have to agree.
static_assert(sizeof(kScreenQuad) == sShader::kScreenQuadBytes);

}  // namespace

// The id is taken as a position in the list, so the name matches a registered id only where ids
// were given out in list order from 0. An id past the list gives null.
const char* sShader::getBuiltinTechniqueName(u32 id) {
  return id < std::size(kTechniques) ? kTechniques[id].mpName : nullptr;
}
const char* sShader::getBuiltinParameterName(u32 id) {
  return id < std::size(kParameters) ? kParameters[id].mpName : nullptr;
}
// No length comes with the list: the reader has to stop at its zero word.
const u32* sShader::getSysVertexDeclWords(u32 slot) {
  return slot < kSysVertexDeclNum ? kDeclWords[slot] : nullptr;
}

void sShader::registerBuiltinTechniques() {
  for (const BuiltinTechnique& t : kTechniques) *t.mpId = getTechniqueIdByName(t.mpName);
}

void sShader::registerBuiltinParameters() {
  for (const BuiltinParameter& p : kParameters) *p.mpId = getParameterIdByName(p.mpName, p.mType, p.mCount);
}

// Calling this again overwrites the same fields, so sampler settings changed in between are lost.
void sShader::setSamplerDefaults(f32 bias) {
  const s32 field = SamplerState::biasField(bias);
  for (const SamplerDefault& d : kSamplerDefaults)
    for (const u32* id : d.mpIds) {
      if (!id) break;
      // The bound is tested before the table is indexed, so an id outside it is skipped. A
      // parameter that is not a texture answers null and is skipped as well.
      SamplerState* s = *id < mParameterNum ? mParameter[*id].getSamplerState() : nullptr;
      if (!s) continue;
      s->setAddressU(d.mU);
      s->setAddressV(d.mV);
      s->setAddressW(d.mW);
      s->setMinFilter(d.mMin);
      s->setMagFilter(d.mMag);
      s->setMipFilter(d.mMip);
      s->setMaxAnisotropy(d.mAnisotropy);
      if (d.mBias) s->setBiasField(field);
    }
}

void sShader::createScreenQuad() {
  mpScreenQuad = new cTrans::VertexBuffer(kScreenQuadFlags, kScreenQuadBytes);
  if (void* data = mpScreenQuad->lock(false)) {
    std::memcpy(data, kScreenQuad, sizeof(kScreenQuad));
    mpScreenQuad->unlock();
  }
}
