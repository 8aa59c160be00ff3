// The shader system from several threads at once: find-or-add under the
// system lock gives every thread the same ids and appends each name once;
// occlusion samples of contexts on several threads share one count, so a
// pass still gets at most 256 columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"
#include "tests/render/shader/ShaderTestSupport.h"

using ShaderThreads = ShaderFixture;

// Four threads register the same 60 names in three tables. Whichever comes first adds the entry,
// and the others have to get its id.
TEST_F(ShaderThreads, ConcurrentRegistrationsAgreeOnIds) {
  constexpr u32 kThreads = 4, kNames = 60;
  // Switched on before the first thread starts and off after the last has joined, so the mode
  // never changes during a registration.
  mpShader->setMultiThreaded(true);
  std::vector<std::string> names;
  for (u32 i = 0; i < kNames; ++i) names.push_back("gThreaded" + std::to_string(i));
  const u32 techniques = mpShader->getTechniqueNum(), parameters = mpShader->getParameterNum();
  const u32 samplers = mpShader->getSamplerStateNum(), constants = mpShader->getConstantNum();
  // Sized in advance, one row per thread, so the threads write their results without a lock. Each
  // row has four blocks of 60: techniques, textures, buffers and vectors.
  std::vector<std::vector<u32>> ids(kThreads, std::vector<u32>(4 * kNames));
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (u32 k = 0; k < kNames; ++k) {
        // Thread 1 starts at name 17 and thread 3 at 51, wrapping at 60, so both adding and
        // finding happen in each table during the run.
        const u32 i = (k + t * 17) % kNames;  // each thread in its own order
        const char* name = names[i].c_str();
        ids[t][i] = mpShader->getTechniqueIdByName(name);
        ids[t][kNames + i] = mpShader->getParameterIdByName(name, sShader::kTypeTexture, 1);
        ids[t][2 * kNames + i] = mpShader->getConstantBufferIdByName(name, 32);
        // Flipping one bit of the hash gives a second parameter entry per name, registered by hash
        // alone.
        ids[t][3 * kNames + i] =
            mpShader->findOrAddParameter(sShader::hashName(name) ^ 1, sShader::kTypeVector, 2);
      }
    });
  for (std::thread& th : threads) th.join();
  for (u32 t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t], ids[0]) << t;
  EXPECT_EQ(mpShader->getTechniqueNum(), techniques + kNames);
  // 60 textures and 60 vectors. Only the textures take a sampler record, hence 60 samplers below.
  EXPECT_EQ(mpShader->getParameterNum(), parameters + 2 * kNames);
  EXPECT_EQ(mpShader->getSamplerStateNum(), samplers + kNames);
  EXPECT_EQ(mpShader->getConstantNum(), constants + kNames);
  for (u32 i = 0; i < kNames; ++i) {
    EXPECT_EQ(mpShader->getTechniqueDesc(ids[0][i])->mHash, sShader::hashName(names[i].c_str()));
    EXPECT_STREQ(mpShader->getConstantDesc(ids[0][2 * kNames + i])->getName(), names[i].c_str());
  }
  mpShader->setMultiThreaded(false);
}

TEST_F(ShaderThreads, OcclusionSamplesOfParallelContextsShareOneCount) {
  constexpr u32 kThreads = 4, kSamples = 100;
  // Each thread has its own memory, context and counter, so the shader system's sample count is
  // what they share.
  struct Context {
    std::vector<u8> mArena = std::vector<u8>(1 << 18);
    std::vector<u8> mVertices = std::vector<u8>(kSamples * 24);
    std::vector<u16> mIndices = std::vector<u16>(8);
    cTrans mCtx;
    u32 mRecorded = 0;
  };
  std::vector<std::unique_ptr<Context>> contexts;
  for (u32 t = 0; t < kThreads; ++t) {
    auto c = std::make_unique<Context>();
    c->mCtx.beginFrame(c->mArena.data(), u32(c->mArena.size()), nullptr, c->mVertices.data(), 0,
                       u32(c->mVertices.size()), nullptr, c->mIndices.data(), 0, 8);
    c->mCtx.beginScene(0, 0);
    contexts.push_back(std::move(c));
  }
  // Called once, before the threads start, for the pass whose count all four contexts then share.
  mpShader->setupPass(&contexts[0]->mCtx);
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      Context& c = *contexts[t];
      for (u32 i = 0; i < kSamples; ++i)
        c.mRecorded += mpShader->recordOcclusionSample(&c.mCtx, {f32(i), 0, 0, 1});
    });
  for (std::thread& th : threads) th.join();
  // How the samples split between the threads depends on timing, so only the sums are fixed.
  u32 recorded = 0, items = 0;
  for (const auto& c : contexts) {
    recorded += c->mRecorded;
    items += c->mCtx.getTagNum();
  }
  EXPECT_EQ(recorded, 256u);
  EXPECT_EQ(items, 256u);
  // 400 attempts less 256 recorded leaves 144 dropped, so no sample goes uncounted.
  EXPECT_EQ(mpShader->getOcclusionDropped(), kThreads * kSamples - 256);
}
