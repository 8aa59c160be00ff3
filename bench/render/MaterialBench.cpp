// The matrix map's allocation beside glibc malloc and free of the same sizes;
// its frame of locks, writes and row uploads beside the same frame by hand
// with plain arrays (three rotating copies and textures, written bits per
// row), checked to leave the same bytes; and the standard material's apply
// and sort key per mesh draw beside a plain apply into a flat table with the
// same compares and used-this-frame marks, checked to leave the same state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

// The renderer on the null device and a shader system with the standard
// technique installed (six switches, as the model packages give it).
struct MaterialScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  cTrans::Technique* mpTechnique = nullptr;

  MaterialScene() {
    mFolder = renderbench::makeSettingsFolder("gw_material_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpTechnique = new cTrans::Technique;
    u32 stride = 1;
    for (u32 values : {4u, 2u, 2u, 3u, 5u, 7u}) {
      mpTechnique->mSwitches.push_back((values << 24) | stride);
      stride *= values;
    }
    mpTechnique->mVariationNum = stride;
    mpTechnique->mPipeline.assign(stride, cTrans::Technique::makePipeline(0, 0, 0x3FF));
    mpShader->installTechnique(tQdMaterialStandard, mpTechnique);
  }
  ~MaterialScene() {
    mpShader->uninstallTechnique(tQdMaterialStandard, mpTechnique);
    mpTechnique->release();
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
};

MaterialScene& scene() {
  static MaterialScene s;
  return s;
}

// ---- Matrix map allocation

constexpr u32 kModels = 200;

// 200 matrix counts of 4 to 85 and a seeded order of freeing them.
struct ModelSizes {
  std::vector<u32> mCount, mFreeOrder;
  ModelSizes() {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<u32> countOf(4, 85);
    for (u32 i = 0; i < kModels; ++i) {
      const u32 count = countOf(random);
      mCount.push_back(count);
      mFreeOrder.push_back(i);
    }
    std::shuffle(mFreeOrder.begin(), mFreeOrder.end(), random);
  }
};

void BM_MatrixMapAllocFree(benchmark::State& state) {
  sShader* shader = scene().mpShader;
  const ModelSizes sizes;
  std::vector<u32> handles(kModels);
  for (auto _ : state) {
    for (u32 i = 0; i < kModels; ++i) handles[i] = shader->allocMatrixMap(sizes.mCount[i]);
    benchmark::DoNotOptimize(handles.data());
    for (u32 i : sizes.mFreeOrder) shader->freeMatrixMap(handles[i]);
  }
  state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_MatrixMapAllocFree)->Repetitions(5);

void BM_MallocFree(benchmark::State& state) {
  const ModelSizes sizes;
  std::vector<void*> blocks(kModels);
  for (auto _ : state) {
    for (u32 i = 0; i < kModels; ++i) blocks[i] = std::malloc(sizes.mCount[i] * 48);
    benchmark::DoNotOptimize(blocks.data());
    for (u32 i : sizes.mFreeOrder) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_MallocFree)->Repetitions(5);

// ---- Matrix map frame

constexpr u32 kFrameMatrices = 64;
constexpr u32 kMatrixBytes = 48;

std::vector<u8> sourceMatrices() {
  std::vector<u8> bytes(kModels * kFrameMatrices * kMatrixBytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = u8(i * 31 + 7);
  return bytes;
}

void BM_MatrixMapFrame(benchmark::State& state) {
  sShader* shader = scene().mpShader;
  const std::vector<u8> source = sourceMatrices();
  std::vector<u32> handles(kModels);
  for (u32& h : handles) h = shader->allocMatrixMap(kFrameMatrices);
  for (auto _ : state) {
    shader->beginMatrixMap();
    for (u32 i = 0; i < kModels; ++i)
      if (void* p = shader->lockMatrixMap(handles[i]))
        std::memcpy(p, source.data() + size_t(i) * kFrameMatrices * kMatrixBytes, kFrameMatrices * kMatrixBytes);
    shader->updateMatrixMap();
  }
  for (u32 h : handles) shader->freeMatrixMap(h);
  state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_MatrixMapFrame)->Repetitions(5);

// The reference frame: the map's work by hand with plain arrays. Three CPU
// copies and three textures rotate as the map's do; a lock claims the
// allocation's written bit of its row and hands out its address in copy [0];
// the frame's end copies every row with a written bit into texture [0].
struct PlainMatrixMap {
  static constexpr u32 kBytes = sShader::kMatrixRowBytes * sShader::kMatrixRowNum;
  std::vector<u8> mBuffer[3] = {std::vector<u8>(kBytes), std::vector<u8>(kBytes), std::vector<u8>(kBytes)};
  std::vector<u8> mTexture[3] = {std::vector<u8>(kBytes), std::vector<u8>(kBytes), std::vector<u8>(kBytes)};
  u32 mWritten[sShader::kMatrixRowNum] = {};
  u32 mCurrent = 0;  // the copy and texture [0]; [1] is the one before it

  void begin() {
    mCurrent = (mCurrent + 1) % 3;  // new [0] = old [2], and the others move down
    std::memset(mWritten, 0, sizeof(mWritten));
  }
  u8* lock(u32 row, u32 block) {
    const u32 bit = 1u << block;
    if (mWritten[row] & bit) return nullptr;
    mWritten[row] |= bit;
    return mBuffer[mCurrent].data() + size_t(row) * sShader::kMatrixRowBytes + block * sShader::kMatrixBlockBytes;
  }
  void end() {
    for (u32 r = 0; r < sShader::kMatrixRowNum; ++r)
      if (mWritten[r])
        std::memcpy(mTexture[mCurrent].data() + size_t(r) * sShader::kMatrixRowBytes,
                    mBuffer[mCurrent].data() + size_t(r) * sShader::kMatrixRowBytes, sShader::kMatrixRowBytes);
  }
  void frame(const std::vector<u32>& handles, const std::vector<u8>& source) {
    begin();
    for (u32 i = 0; i < kModels; ++i)
      if (u8* p = lock(handles[i] & 0xFFF, (handles[i] >> 12) & 0xFFF))
        std::memcpy(p, source.data() + size_t(i) * kFrameMatrices * kMatrixBytes, kFrameMatrices * kMatrixBytes);
    end();
  }
};

void BM_PlainMatrixFrame(benchmark::State& state) {
  sShader* shader = scene().mpShader;
  const std::vector<u8> source = sourceMatrices();
  std::vector<u32> handles(kModels);
  for (u32& h : handles) h = shader->allocMatrixMap(kFrameMatrices);  // the same places as ours
  PlainMatrixMap plain;
  for (auto _ : state) {
    plain.frame(handles, source);
    benchmark::ClobberMemory();
  }
  for (u32 h : handles) shader->freeMatrixMap(h);
  state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_PlainMatrixFrame)->Repetitions(5);

// One frame of each from new maps: the same bytes in this frame's copy and
// in the texture it uploads to.
bool sameMatrixFrame() {
  MaterialScene& s = scene();
  sShader* shader = s.mpShader;
  const std::vector<u8> source = sourceMatrices();
  std::vector<u32> handles(kModels);
  for (u32& h : handles) h = shader->allocMatrixMap(kFrameMatrices);
  shader->beginMatrixMap();
  for (u32 i = 0; i < kModels; ++i)
    if (void* p = shader->lockMatrixMap(handles[i]))
      std::memcpy(p, source.data() + size_t(i) * kFrameMatrices * kMatrixBytes, kFrameMatrices * kMatrixBytes);
  shader->updateMatrixMap();
  PlainMatrixMap plain;
  plain.frame(handles, source);
  for (u32 h : handles) shader->freeMatrixMap(h);
  const cTrans::Texture* texture = shader->mMatrixMap.mpMatrixTexture[0];
  std::vector<u8> uploaded;
  if (!texture || !gpu::nullControl(s.mpRender->getDevice())
                       ->readSubresource(texture->mpTexture[texture->getCopy()], 0, &uploaded))
    return false;
  return uploaded == plain.mTexture[plain.mCurrent] &&
         std::memcmp(shader->mMatrixMap.mpMatrixBuffer[0], plain.mBuffer[plain.mCurrent].data(),
                     PlainMatrixMap::kBytes) == 0;
}

// ---- Material apply

constexpr u32 kDraws = 1000;
constexpr u32 kMaterials = 10;

// Ten standard materials with their maps; one in ten draws changes the
// material, and neighbouring materials differ only in their normal map, UV
// scroll and fresnel bias, so nine in ten written values stay unchanged.
struct DrawSet {
  std::vector<rTexture*> mTextures;
  std::vector<cMaterialStandard*> mMaterials;
  std::vector<u32> mSequence;
  std::vector<u8> mArena = std::vector<u8>(cTrans::arenaBytesFor(kDraws + 64, kDraws * 64) + 16);
  cTrans mCtx;

  DrawSet() {
    auto texture = [&] {
      auto* t = new rTexture;
      t->mpTexture = new cTrans::Texture(4, 4, 1, gpu::kFormatR32G32B32A32Float, 0, 0, 0);
      mTextures.push_back(t);
      return t;
    };
    rTexture* shared[cMaterialStandard::kMapNum];
    for (rTexture*& t : shared) t = texture();
    for (u32 i = 0; i < kMaterials; ++i) {
      auto* m = new cMaterialStandard;
      for (u32 map = 0; map < cMaterialStandard::kMapNum; ++map)
        m->setMap(cMaterialStandard::Map(map), map == cMaterialStandard::kNormalMap ? texture() : shared[map]);
      m->setBaseMap(shared[0]);
      m->mUVScroll = ZeVector4(f32(i), 0, 0, 0);
      m->mFresnelBias = f32(i) * 0.5f;
      m->mDetailPower = 1;
      mMaterials.push_back(m);
    }
    for (u32 d = 0; d < kDraws; ++d) mSequence.push_back((d / 10) % kMaterials);
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
  }
  ~DrawSet() {
    for (cMaterialStandard* m : mMaterials) delete m;
    for (rTexture* t : mTextures) t->release();
  }
};

void BM_MaterialApply(benchmark::State& state) {
  scene();
  DrawSet set;
  for (auto _ : state) {
    set.mCtx.beginFrame(set.mArena.data(), u32(set.mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    set.mCtx.beginScene(0, 0);
    for (u32 d = 0; d < kDraws; ++d) {
      cMaterialStandard* m = set.mMaterials[set.mSequence[d]];
      m->setSortKey(&set.mCtx, d);
      m->apply(&set.mCtx);
    }
    benchmark::DoNotOptimize(set.mCtx.getState()->mKey);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MaterialApply)->Repetitions(5);

// ---- The reference: the same apply and sort key per draw, written plainly.
// Its draw state is a flat table (scalars and views as words, vectors by
// value beside them) with the context's rule: a value is stored only when it
// differs, and the shader record is marked stale when one changed (and always
// by the two scalars every apply writes). Every texture it binds is marked as
// used this frame, the first time in the frame only. What it writes it works
// out from the material's fields, as apply does.

struct PlainDrawState {
  u32 mTechnique = ~0u, mSelect = cTrans::kAllStale;
  u32 mDepthWord = 0, mBlendWord = 0, mKey = 0;
  std::uintptr_t mWord[cTrans::kParamMax] = {};
  f32 mVector[cTrans::kParamMax][4] = {};
  bool mHasVector[cTrans::kParamMax] = {};
  const f32* mpBaseSelector = nullptr;  // the pass's base light-mask selector, null when unset

  void beginFrame(u32 key, u32 blendWord, u32 depthWord) {
    mTechnique = ~0u;
    mSelect = cTrans::kAllStale;
    mKey = key, mBlendWord = blendWord, mDepthWord = depthWord;
    std::memset(mWord, 0, sizeof(mWord));
    std::memset(mHasVector, 0, sizeof(mHasVector));
  }
  void word(u32 id, std::uintptr_t v) {
    if (mWord[id] == v) return;
    mWord[id] = v;
    mSelect |= cTrans::kShaderStale;
  }
  void scalar(u32 id, f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    word(id, bits);
  }
  // Compared as floats: a NaN differs from anything.
  void vector(u32 id, f32 x, f32 y, f32 z, f32 w) {
    f32* v = mVector[id];
    if (mHasVector[id] && v[0] == x && v[1] == y && v[2] == z && v[3] == w) return;
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
    mHasVector[id] = true;
    mSelect |= cTrans::kShaderStale;
  }
  void texture(u32 id, const rTexture* t, u32 frame, u32 copy) {
    cTrans::TextureBase* e = t ? t->mpTexture : nullptr;
    const gpu::ShaderResourceView* view = nullptr;
    if (e) {
      if (e->getRefFrame() != s32(frame + 1)) e->stamp(frame);
      view = e->mpSRView[copy && e->isDoubled() ? copy : 0];
    }
    word(id, reinterpret_cast<std::uintptr_t>(view));
  }
};

// The sort key of a material that is not of the screen-map kind.
void plainSortKey(const cMaterialStandard& m, PlainDrawState& d, u32 order) {
  const u32 type = m.getType();
  u32 phase, value;
  if (m.isTranslucent()) {
    const u32 o = order + (type == cMaterial::kTypeSolid ? 1 : 2);
    phase = m.getZThrough() ? 10 : 8;
    value = m.getZThrough() ? 0x80000 | (o & 0x7FFFF) : o;
  } else if (type == cMaterial::kTypeSolid || type == cMaterial::kTypeAlphaTest) {
    phase = type == cMaterial::kTypeSolid ? 4 : 5;
    value = ((8u - m.mDigit[0]) * 32768u) | (m.getSolidPriority() * 262144u) | (m.mPipeline & 0x7FFF);
  } else if (type == cMaterial::kTypeBlendAlphaTest) {
    phase = 8, value = order;
  } else {
    phase = 7, value = ((order & 0xFF) * 1024u) | (m.mPipeline & 0x3FF);
  }
  d.mKey = cTrans::withPhase(d.mKey, phase, value);
}

// The samplers apply binds after the base map, with the system texture each
// falls back on (0 white, 1 flat normal, 3 cube).
struct PlainSampler {
  const u32* mpId;
  cMaterialStandard::Map mMap;
  u32 mFallback;
};
const PlainSampler kPlainSamplers[] = {
    {&QdSamplerNormalMap, cMaterialStandard::kNormalMap, 1},
    {&QdSamplerMaskMap, cMaterialStandard::kMaskMap, 0},
    {&QdSamplerDetailMap, cMaterialStandard::kDetailMap, 1},
    {&QdSamplerGlossMap, cMaterialStandard::kGlossMap, 0},
    {&QdSamplerEnvironmentMap, cMaterialStandard::kEnvMap, 3},
    {&QdSamplerLightMap, cMaterialStandard::kLightMap, 0},
    {&QdSamplerShadowMap, cMaterialStandard::kShadowMap, 0},
    {&QdSamplerLightBlendMap, cMaterialStandard::kLightBlendMap, 0},
    {&QdSamplerShadowBlendMap, cMaterialStandard::kShadowBlendMap, 0},
    {&QdSamplerAmbientOccMap, cMaterialStandard::kOcclusionMap, 0},
    {&QdSamplerScreenMap, cMaterialStandard::kAdditionalMap, 0},
};

// Apply of a standard material that the settings do not simplify and that is
// not of the screen-map kind (checked before timing).
void plainApply(const cMaterialStandard& m, PlainDrawState& d, const s32 viewport[4], u32 viewportNo, u32 frame,
                u32 copy) {
  const sShader* system = sShader::get();
  auto systemTexture = [system](u32 slot) { return system ? system->getSystemTexture(slot) : nullptr; };
  const u32 technique = u32(m.mTechnique);
  const u32 fields = cTrans::kSelectPassMask | cTrans::kSelectVariationMask;
  const u32 selection = (m.mPipeline << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask;
  if (d.mTechnique != technique || (d.mSelect & fields) != selection) {
    d.mTechnique = technique;
    d.mSelect = (d.mSelect & (cTrans::kStreamStale | cTrans::kDynamicStreamStale)) | selection;
  }
  d.mDepthWord = m.mDepthWord;
  const u32 type = m.getType();
  d.scalar(gQdAlphaClip, type == cMaterial::kTypeSolid ? 0.0f : f32((m.mDepthWord >> 11) & 0xFF) / 256.0f);
  d.mBlendWord = m.isTranslucent() ? cMaterial::kBlendAlpha : m.mBlendWord;
  d.scalar(gQdBlendFactor, m.mBaseMapFactor.w * m.mTransparency);
  d.mSelect |= cTrans::kShaderStale;
  const cTrans::TextureBase* base = m.mpBaseMap ? m.mpBaseMap->mpTexture : nullptr;
  if (base)
    d.vector(gQdBaseMapScale, m.mBaseMapFactor.x * base->mRange[0], m.mBaseMapFactor.y * base->mRange[1],
             m.mBaseMapFactor.z * base->mRange[2], base->mRange[3]);
  else
    d.vector(gQdBaseMapScale, 1, 1, 1, 1);
  d.texture(QdSamplerAlbedoMap, m.mpBaseMap ? m.mpBaseMap : systemTexture(0), frame, copy);

  f32 detail[4] = {m.mDetailPower, m.mDetailWrap, m.mDetailThird, m.mAmbientOccBias};
  if (m.getDigit(cMaterialStandard::kDigitSpecular) == cMaterialStandard::kDetailScreenSpace) {
    const f32 height = f32(viewport[3] - viewport[1]);
    detail[0] = (height != 0.0f ? f32(viewport[2] - viewport[0]) / height : 0.0f) * m.mDetailWrap * (1.0f / 720.0f);
    detail[1] = m.mDetailWrap * (1.0f / 720.0f);
  }
  d.vector(gQdDetailFactor, detail[0], detail[1], detail[2], detail[3]);
  d.vector(gQdParallaxFactor, m.mParallaxFactor.x, m.mParallaxFactor.y, m.mNormalMapSign, m.mHeightMapOcc);
  d.vector(gQdFresnelFactor, m.mFresnelFactor, m.mFresnelBias, m.mSpecularPow, m.mEnvMapPower * m.mDiffuseFactor.w);
  d.scalar(gQdEnvMapFactor, m.mEnvMapFactor);
  d.scalar(gQdBaseBlendFactor, m.mBaseBlendFactor);
  d.vector(gQdUVScroll, m.mUVScroll.x, m.mUVScroll.y, m.mUVScroll.z, m.mUVScroll.w);
  d.vector(gQdUVScroll2, m.mUVScroll2.x, m.mUVScroll2.y, m.mUVScroll2.z, m.mUVScroll2.w);
  sShader::CameraQuery* camera = sShader::getCameraQuery();
  d.word(gQdFogEnable, m.getFog() && camera && camera->getFogAlpha(viewportNo) > 0.0f ? 1 : 0);

  for (const PlainSampler& sampler : kPlainSamplers) {
    const rTexture* map = m.mpMap[sampler.mMap];
    d.texture(*sampler.mpId, map ? map : systemTexture(sampler.mFallback), frame, copy);
  }
  const rTexture* height = m.mpMap[cMaterialStandard::kHeightMap];
  const rTexture* additional = height ? height : m.mpMap[cMaterialStandard::kAdditionalMap];
  d.texture(QdSamplerAdditionalMap, additional ? additional : systemTexture(0), frame, copy);
  const f32 f[3] = {m.mLightMapFactor.x * m.mDiffuseFactor.x, m.mLightMapFactor.y * m.mDiffuseFactor.y,
                    m.mLightMapFactor.z * m.mDiffuseFactor.z};
  static constexpr f32 kUnit[4] = {1, 1, 1, 1};
  const rTexture* light = m.mpMap[cMaterialStandard::kLightMap];
  const f32* r = light && light->mpTexture ? light->mpTexture->mRange : kUnit;
  if (light)
    d.vector(gQdLightMapScale, f[0] * r[0], f[1] * r[1], f[2] * r[2], r[3]);
  else
    d.vector(gQdLightMapScale, f[0], f[1], f[2], 1.0f);
  const rTexture* blend = m.mpMap[cMaterialStandard::kLightBlendMap];
  r = blend && blend->mpTexture ? blend->mpTexture->mRange : kUnit;
  if (blend)
    d.vector(gQdLightMapScale2, f[0] * r[0], f[1] * r[1], f[2] * r[2], m.mLightBlendRate);
  else
    d.vector(gQdLightMapScale2, f[0], f[1], f[2], 0.0f);

  // The pass's light-mask selector with one pair cleared: the first for solid
  // and blend types, the second for the others; all zero below the shadow
  // alpha reference.
  f32 selector[4] = {0, 0, 0, 0};
  const sRender* render = sRender::get();
  if (!render || !(render->mShadowAlphaRef > m.mTransparency)) {
    if (d.mpBaseSelector) std::memcpy(selector, d.mpBaseSelector, sizeof(selector));
    const bool firstCleared = type == cMaterial::kTypeSolid || type == cMaterial::kTypeBlend;
    selector[firstCleared ? 0 : 2] = selector[firstCleared ? 1 : 3] = 0.0f;
  }
  d.vector(gQdLightMaskSelector, selector[0], selector[1], selector[2], selector[3]);
  d.scalar(gQdOverlapDepthBias, type == cMaterial::kTypeBlend ? cMaterialStandard::kOverlapDepthBias : 0.0f);
}

void BM_MaterialPlainApply(benchmark::State& state) {
  scene();
  DrawSet set;
  PlainDrawState d;
  const cTrans::PassState& pass = *set.mCtx.getState();
  d.mpBaseSelector = set.mCtx.getParam(gQdBaseLightMaskSelector).asFloats();
  const u32 frame = sRender::get()->getFrame(), copy = sRender::get()->getSLIFlag();
  for (auto _ : state) {
    d.beginFrame(pass.mKey, pass.mBlendWord, pass.mDepthWord);
    for (u32 d2 = 0; d2 < kDraws; ++d2) {
      const cMaterialStandard& m = *set.mMaterials[set.mSequence[d2]];
      plainSortKey(m, d, d2);
      plainApply(m, d, pass.mViewportRect, set.mCtx.mViewportNo, frame, copy);
    }
    benchmark::DoNotOptimize(d.mKey);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MaterialPlainApply)->Repetitions(5);


// Both sides over one frame of the draw sequence: after every draw the state
// that apply and the sort key leave (parameter values, the textures' views,
// the depth and blend words, the key, technique, variation and stale marks)
// is the same; and both leave the same used-this-frame marks on every texture
// (each side run alone from the same marks).
bool sameApplyState() {
  scene();
  DrawSet set;
  const sShader* system = sShader::get();
  if (!system->mNormalMapping || !system->mSpecular) {
    std::fprintf(stderr, "MaterialBench: the settings would simplify the variations\n");
    return false;
  }
  for (const cMaterialStandard* m : set.mMaterials)
    if (m->getDigit(cMaterialStandard::kDigitKind) == cMaterialStandard::kKindScreenMap) {
      std::fprintf(stderr, "MaterialBench: a material of the screen-map kind\n");
      return false;
    }
  const u32 frame = sRender::get()->getFrame(), copy = sRender::get()->getSLIFlag();
  std::vector<cTrans::TextureBase*> elements;
  for (rTexture* t : set.mTextures) elements.push_back(t->mpTexture);
  for (u32 slot = 0; slot < sShader::kSysTextureNum; ++slot)
    if (rTexture* t = system->getSystemTexture(slot); t && t->mpTexture) elements.push_back(t->mpTexture);
  auto marks = [&elements] {
    std::vector<s32> out;
    for (const cTrans::TextureBase* e : elements) out.push_back(e->getRefFrame());
    return out;
  };
  auto unmark = [&elements, frame] {
    for (cTrans::TextureBase* e : elements) e->stamp(frame - 2);
  };
  cTrans& ctx = set.mCtx;
  PlainDrawState d;
  auto begin = [&] {
    ctx.beginFrame(set.mArena.data(), u32(set.mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    ctx.beginScene(0, 0);
    const cTrans::PassState& pass = *ctx.getState();
    d.beginFrame(pass.mKey, pass.mBlendWord, pass.mDepthWord);
    d.mpBaseSelector = ctx.getParam(gQdBaseLightMaskSelector).asFloats();
  };
  auto ours = [&](u32 n) {
    cMaterialStandard* m = set.mMaterials[set.mSequence[n]];
    m->setSortKey(&ctx, n);
    m->apply(&ctx);
  };
  auto plain = [&](u32 n) {
    const cMaterialStandard& m = *set.mMaterials[set.mSequence[n]];
    plainSortKey(m, d, n);
    plainApply(m, d, ctx.getState()->mViewportRect, ctx.mViewportNo, frame, copy);
  };
  const u32 words[] = {gQdAlphaClip,         gQdBlendFactor,          gQdEnvMapFactor,        gQdBaseBlendFactor,
                       gQdFogEnable,         gQdOverlapDepthBias,     QdSamplerAlbedoMap,     QdSamplerNormalMap,
                       QdSamplerMaskMap,     QdSamplerDetailMap,      QdSamplerGlossMap,      QdSamplerEnvironmentMap,
                       QdSamplerLightMap,    QdSamplerShadowMap,      QdSamplerLightBlendMap, QdSamplerShadowBlendMap,
                       QdSamplerAmbientOccMap, QdSamplerScreenMap,    QdSamplerAdditionalMap};
  const u32 vectors[] = {gQdBaseMapScale, gQdDetailFactor, gQdParallaxFactor,  gQdFresnelFactor,    gQdUVScroll,
                         gQdUVScroll2,    gQdLightMapScale, gQdLightMapScale2, gQdLightMaskSelector};
  begin();
  for (u32 n = 0; n < kDraws; ++n) {
    ours(n);
    plain(n);
    const cTrans::PassState& s = *ctx.getState();
    bool same = s.mKey == d.mKey && s.mBlendWord == d.mBlendWord && s.mDepthWord == d.mDepthWord &&
                ctx.mTechnique == d.mTechnique && ctx.mSelect == d.mSelect;
    for (u32 id : words) same = same && ctx.getParam(id).mBits == d.mWord[id];
    for (u32 id : vectors) {
      const f32* v = ctx.getParam(id).asFloats();
      same = same && v && d.mHasVector[id] && std::memcmp(v, d.mVector[id], 16) == 0;
    }
    if (!same) {
      std::fprintf(stderr, "MaterialBench: draw %u leaves another state than the plain apply\n", n);
      return false;
    }
  }
  unmark();
  begin();
  for (u32 n = 0; n < kDraws; ++n) ours(n);
  const std::vector<s32> ourMarks = marks();
  unmark();
  begin();
  for (u32 n = 0; n < kDraws; ++n) plain(n);
  if (marks() != ourMarks) {
    std::fprintf(stderr, "MaterialBench: the textures are marked otherwise than by the plain apply\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameMatrixFrame()) {
    std::fprintf(stderr, "MaterialBench: the matrix map and the plain frame leave other bytes\n");
    return 1;
  }
  if (!sameApplyState()) return 1;
  return runBenchmarksWithRatios({
      {"BM_MatrixMapAllocFree/repeats:5", "BM_MallocFree/repeats:5", 1.0,
       "matrix map alloc and free of 200 models vs glibc malloc and free"},
      {"BM_MatrixMapFrame/repeats:5", "BM_PlainMatrixFrame/repeats:5", 0.8,
       "matrix map lock, write and upload of 200 x 64 matrices vs a plain three-copy map"},
      {"BM_MaterialApply/repeats:5", "BM_MaterialPlainApply/repeats:5", 0.5,
       "standard material apply and sort key per draw vs a plain apply into a flat table"},
  });
}
