// The shader system in a draw context: the parameters every pass starts with
// and the occlusion samples (one point per sample into its own column, the
// pass state put back, samples past the 256th counted and not drawn).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/shader/ShaderTestSupport.h"

// Gives the shader system a real draw context whose arena, vertex and index memory are plain
// vectors, so recorded draws and vertices can be read back. SetUp calls begin() with room for more
// than 256 samples, and a test may call it again with other sizes. The tests open a scene or pass,
// let the shader system write its parameters or record occlusion samples, and then compare the
// context's tags, pass state and parameters with what they set before.
class ShaderPass : public ShaderFixture {
protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    begin(1 << 20, 300 * 24);
  }
  void TearDown() override {
    // The package goes before the base fixture is torn down, since it was installed into that
    // fixture's shader system.
    mpPackage.reset();
    ShaderFixture::TearDown();
  }
  void begin(u32 arenaBytes, u32 vertexBytes) {
    mArena.assign(arenaBytes + 16, 0);
    // The vertex range handed to the context starts at byte 64, so the buffer is that much longer
    // and the first vertex has an offset other than 0.
    mVertices.assign(vertexBytes + 64, 0);
    mIndices.assign(64, 0);
    // Moves up to the next 16-byte boundary: an address ending in 8 moves by 8. The outer
    // remainder keeps an aligned address where it is, and the 16 extra bytes above cover the
    // shift.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, arenaBytes, nullptr, mVertices.data(), 64, vertexBytes, nullptr, mIndices.data(),
                    0, 64);
  }
  const f32* vec(u32 id) const { return mCtx.getParam(id).asFloats(); }
  static bool equal4(const f32* v, f32 x, f32 y, f32 z, f32 w) {
    return v && v[0] == x && v[1] == y && v[2] == z && v[3] == w;
  }

  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  cTrans mCtx;
};

TEST_F(ShaderPass, EveryPassStartsWithTheSystemsParameters) {
  mpShader->mTestParam = {1, 2, 3, 4};
  mpRender->setBufferIndex(1);
  mCtx.beginScene(0, 0);
  EXPECT_TRUE(equal4(vec(gQdTestParam), 1, 2, 3, 4));
  EXPECT_EQ(mCtx.getParam(gQdDFAAFactor).asF32(), 1.0f);
  EXPECT_TRUE(equal4(vec(gQdFogPlane), 1, 1, 1, 1));
  EXPECT_EQ(mCtx.getParam(QdSamplerEnvironmentMap).asPointer(), nullptr);  // no system texture loaded
  // The test vector is copied only when it changed; the rest is written anyway.
  const f32* before = vec(gQdTestParam);
  // A count of 7 and a cleared stale flag are set up so that setupPass has something to change: it
  // must zero the one and raise the other.
  mpShader->mOcclusionCount = 7;
  mpRender->setBufferIndex(0);
  mCtx.mSelect &= ~cTrans::kShaderStale;
  mpShader->setupPass(&mCtx);
  // The same address means that no new copy was made. After the vector changes, below, the address
  // must differ as well as the values.
  EXPECT_EQ(vec(gQdTestParam), before);
  EXPECT_EQ(mCtx.getParam(gQdDFAAFactor).asF32(), -1.0f);
  EXPECT_EQ(mpShader->mOcclusionCount.load(), 0u);
  EXPECT_TRUE(mCtx.mSelect & cTrans::kShaderStale);
  mpShader->mTestParam = {1, 2, 3, 5};
  mpShader->setupPass(&mCtx);
  EXPECT_NE(vec(gQdTestParam), before);
  EXPECT_TRUE(equal4(vec(gQdTestParam), 1, 2, 3, 5));
  // System texture 3 goes into the environment sampler.
  rTexture cube;
  cube.mpTexture = new cTrans::Texture(4, 4, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  mpShader->mpSysTexture[3] = &cube;
  mCtx.beginPass(20, 1, "Pass", 0);
  EXPECT_EQ(mCtx.getParam(QdSamplerEnvironmentMap).asPointer(), cube.mpTexture->mpSRView[0]);
  // The slot points to a local texture, so it is emptied before that goes out of scope.
  mpShader->mpSysTexture[3] = nullptr;
  mCtx.endPass();
}

TEST_F(ShaderPass, OcclusionSamplesDrawOneColumnEachAndPutThePassBack) {
  // A technique for tQdOcclusion that reads both occlusion parameters, so the
  // captured values show what each sample drew with.
  ShaderPackageBuilder b;
  const u32 globals = b.addConstantBuffer("$Globals", 4096);
  const u32 uv = b.addParameter("gQdOcclusionUV", sShader::kTypeVector, 1);
  const u32 sample = b.addParameter("gQdOcclusion", sShader::kTypeVector, 1);
  // The two vectors sit at byte offsets 0 and 16, and the captured parameters come back in this
  // order: params()[0] is the column coordinate and params()[1] the sample.
  b.addTechnique("tQdOcclusion").mVertex = {{{1, 2, 3}, {globals}, {{uv, 0, 0}, {sample, 0, 16}}}};
  mpPackage = b.install(*mpShader);
  ASSERT_TRUE(mpPackage);

  mCtx.beginScene(3, 0);
  cTrans::PassState& s = *mCtx.getState();
  const s32 rect[4] = {10, 20, 650, 380};
  mCtx.setViewport(rect, 0.25f, 0.75f);
  const cTrans::ViewportRecord* viewport = s.mpViewportRecord;
  s.mKey = cTrans::withPhase(s.mKey, 2, 1234);
  const u32 key = s.mKey;
  // The odd words here, like the viewport, key, pass 2 and variation 9, differ from what a sample
  // draws with, so a value that is not put back shows up in the loop.
  s.mBlendWord = 0x11111111;
  s.mDepthWord = 0x22222222;
  s.mStream.mpVertexDecl = mpShader->getSysVertexDecl(0);
  mCtx.mTechnique = tQdMaterialStandard;
  mCtx.mSelect = (mCtx.mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) | 2 | (9u << 8);
  const cTrans::Param ofs = mCtx.getParam(gQdScreenOfs), scale = mCtx.getParam(gQdScreenScale);
  const u32 tags = mCtx.getTagNum();

  for (u32 n = 1; n <= 256; ++n) {
    const ZeVector4 v = {f32(n), 0.5f, 0, 1};
    ASSERT_TRUE(mpShader->recordOcclusionSample(&mCtx, v)) << n;
    ASSERT_EQ(mCtx.getTagNum(), tags + n);
    // The pass goes on as before.
    EXPECT_EQ(s.mKey, key);
    EXPECT_EQ(s.mBlendWord, 0x11111111u);
    EXPECT_EQ(s.mDepthWord, 0x22222222u);
    EXPECT_EQ(s.mStream.mpVertexDecl, mpShader->getSysVertexDecl(0));
    EXPECT_EQ(s.mpViewportRecord, viewport);
    EXPECT_EQ(mCtx.mTechnique, tQdMaterialStandard);
    EXPECT_EQ(mCtx.mSelect & (cTrans::kSelectPassMask | cTrans::kSelectVariationMask), 2u | (9u << 8));
    EXPECT_EQ(mCtx.getParam(gQdScreenOfs), ofs);
    EXPECT_EQ(mCtx.getParam(gQdScreenScale), scale);
    // State is checked after each of the 256 samples, the recorded draw just for the first and
    // last column.
    if (n != 1 && n != 256) continue;
    SCOPED_TRACE(n);
    const cTrans::Tag& t = mCtx.getTags()[tags + n - 1];
    EXPECT_EQ(t.mKey, cTrans::makeKey(3, 31, 6, 0));
    const auto* draw = static_cast<const cTransDraw*>(t.mpRecord);
    EXPECT_EQ(draw->mCode, u32(CMD_DRAW));
    EXPECT_EQ(draw->mTopologyCount, cTransTopologyCount(gpu::kTopologyPointList, 1));
    EXPECT_EQ(draw->mBlendWord, 0x01220122u);
    EXPECT_EQ(draw->mDepthWord, 0x07C842A0u);
    // The viewport is one pixel wide and one high: sample 1 covers x from 0 to 1, sample 256 from
    // 255 to 256.
    const s32 column[4] = {s32(n - 1), 0, s32(n), 1};
    EXPECT_EQ(std::memcmp(draw->mpViewport->mRect[0], column, 16), 0);
    EXPECT_EQ(draw->mpViewport->mMinDepth[0], 0.0f);
    EXPECT_EQ(draw->mpViewport->mMaxDepth[0], 1.0f);
    EXPECT_EQ(draw->mpStream->mpVertexDecl, mpShader->getSysVertexDecl(3));
    EXPECT_EQ(draw->mpStream->mStream[0].mStride, 24u);
    const u32 at = draw->mpStream->mStream[0].mOffset;
    // Vertices of 24 bytes follow each other from the start at 64, so sample 256 lies at 64 + 24 x
    // 255 = 6184.
    EXPECT_EQ(at, 64 + 24 * (n - 1));
    u32 colour;
    std::memcpy(&colour, mVertices.data() + at + 12, 4);
    EXPECT_EQ(colour, 0x00FF0000u);
    ASSERT_NE(draw->mpShader, nullptr);
    EXPECT_EQ(draw->mpShader->mpTechnique, mpPackage->getElement(0));
    const f32* drawnUv = draw->mpShader->params()[0].asFloats();
    // Dividing by 255 and not 256 makes the first column exactly 0 and the last exactly 1.
    EXPECT_TRUE(equal4(drawnUv, f32(n - 1) / 255.0f, 0, 0, 0));
    EXPECT_EQ(drawnUv[0], n == 1 ? 0.0f : 1.0f);
    EXPECT_TRUE(equal4(draw->mpShader->params()[1].asFloats(), f32(n), 0.5f, 0, 1));
  }
  // The 257th has no column: not drawn, counted.
  EXPECT_FALSE(mpShader->recordOcclusionSample(&mCtx, {1, 1, 1, 1}));
  EXPECT_EQ(mCtx.getTagNum(), tags + 256);
  EXPECT_EQ(mpShader->getOcclusionDropped(), 1u);
  // A new pass starts at column 0 again.
  mCtx.beginPass(10, 1, "Next", 0);
  ASSERT_TRUE(mpShader->recordOcclusionSample(&mCtx, {0, 0, 0, 0}));
  EXPECT_TRUE(equal4(vec(gQdOcclusionUV), 0, 0, 0, 0));
  mCtx.endPass();
}

TEST_F(ShaderPass, AnOcclusionSampleWithoutVertexRoomRecordsNothing) {
  // One vertex takes 24 of the 30 bytes, and the 6 left are too few for a second.
  begin(1 << 20, 30);  // room for one vertex
  mCtx.beginScene(0, 0);
  const u32 key = mCtx.getState()->mKey;
  EXPECT_TRUE(mpShader->recordOcclusionSample(&mCtx, {1, 0, 0, 0}));
  EXPECT_FALSE(mpShader->recordOcclusionSample(&mCtx, {1, 0, 0, 0}));
  EXPECT_EQ(mCtx.getTagNum(), 1u);
  // The refused sample must not leave its own key, technique or blend word behind, or later draws
  // of the pass would use them.
  EXPECT_EQ(mCtx.getState()->mKey, key);
  EXPECT_EQ(mCtx.mTechnique, 0u);
  EXPECT_EQ(mCtx.getState()->mBlendWord, cTrans::kDefaultBlendWord);
}
