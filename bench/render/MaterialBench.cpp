// The matrix map's allocation beside glibc malloc and free of the same sizes,
// its frame of locks, writes and row uploads beside plain memcpy of the same
// bytes, and the standard material's apply and sort key per mesh draw beside
// a plain copy of the same values into a flat array.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The same bytes moved by hand: each model's matrices into a CPU copy at the
// map's addresses, then each written row into the texture's bytes.
void BM_MemcpyFrame(benchmark::State& state) {
  const std::vector<u8> source = sourceMatrices();
  std::vector<u8> staging(sShader::kMatrixRowBytes * sShader::kMatrixRowNum);
  std::vector<u8> texture(staging.size());
  for (auto _ : state) {
    for (u32 i = 0; i < kModels; ++i)
      std::memcpy(staging.data() + size_t(i) * sShader::kMatrixRowBytes,
                  source.data() + size_t(i) * kFrameMatrices * kMatrixBytes, kFrameMatrices * kMatrixBytes);
    for (u32 r = 0; r < kModels; ++r)
      std::memcpy(texture.data() + size_t(r) * sShader::kMatrixRowBytes,
                  staging.data() + size_t(r) * sShader::kMatrixRowBytes, sShader::kMatrixRowBytes);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyFrame)->Repetitions(5);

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

// The reference: the values apply writes, copied without comparison into a
// flat table (vectors by value, textures as views, the words and key).
void BM_MaterialFlatCopy(benchmark::State& state) {
  scene();
  DrawSet set;
  struct Flat {
    ZeVector4 mVector[12];
    const void* mpView[14];
    f32 mScalar[6];
    u32 mWord[4];
  };
  std::vector<Flat> table(kDraws);
  for (auto _ : state) {
    for (u32 d = 0; d < kDraws; ++d) {
      const cMaterialStandard* m = set.mMaterials[set.mSequence[d]];
      Flat& f = table[d];
      f.mWord[0] = m->mBlendWord;
      f.mWord[1] = m->mDepthWord;
      f.mWord[2] = m->mPipeline;
      f.mWord[3] = (d & 0xFFFFF) | 0x400000;
      f.mVector[0] = m->mBaseMapFactor;
      f.mVector[1] = ZeVector4(m->mDetailPower, m->mDetailWrap, m->mDetailThird, m->mAmbientOccBias);
      f.mVector[2] = ZeVector4(m->mParallaxFactor.x, m->mParallaxFactor.y, m->mNormalMapSign, m->mHeightMapOcc);
      f.mVector[3] = ZeVector4(m->mFresnelFactor, m->mFresnelBias, m->mSpecularPow,
                               m->mEnvMapPower * m->mDiffuseFactor.w);
      f.mVector[4] = m->mUVScroll;
      f.mVector[5] = m->mUVScroll2;
      f.mVector[6] = ZeVector4(m->mLightMapFactor.x, m->mLightMapFactor.y, m->mLightMapFactor.z, 1);
      f.mVector[7] = ZeVector4(m->mLightMapFactor.x, m->mLightMapFactor.y, m->mLightMapFactor.z, 0);
      f.mVector[8] = ZeVector4(0, 0, 0, 0);
      for (u32 i = 0; i < cMaterialStandard::kMapNum; ++i) {
        const rTexture* t = m->mpMap[i];
        f.mpView[i] = t && t->mpTexture ? t->mpTexture->mpSRView[0] : nullptr;
      }
      f.mpView[12] = m->mpBaseMap ? m->mpBaseMap->mpTexture->mpSRView[0] : nullptr;
      f.mScalar[0] = m->mEnvMapFactor;
      f.mScalar[1] = m->mBaseBlendFactor;
      f.mScalar[2] = m->mBaseMapFactor.w * m->mTransparency;
      f.mScalar[3] = 0;
      f.mScalar[4] = 0;
      f.mScalar[5] = 1;
    }
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MaterialFlatCopy)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_MatrixMapAllocFree/repeats:5", "BM_MallocFree/repeats:5", 1.0,
       "matrix map alloc and free of 200 models vs glibc malloc and free"},
      {"BM_MatrixMapFrame/repeats:5", "BM_MemcpyFrame/repeats:5", 0.8,
       "matrix map lock, write and upload of 200 x 64 matrices vs memcpy of the same bytes"},
      {"BM_MaterialApply/repeats:5", "BM_MaterialFlatCopy/repeats:5", 0.5,
       "standard material apply and sort key per draw vs a flat copy of the values"},
  });
}
