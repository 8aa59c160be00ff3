// Command translation on the null device: one sorted context list handed to
// the renderer, checked on the device's counters and call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/ShaderPackageBuilder.h"

namespace {

using T = cTrans::Technique;

// Builds one context list by hand and passes it to translate(), then checks what reached the null
// device. SetUp leaves a viewport, a declaration and a technique in place, so a plain draw() is
// complete without further state.
class TransTranslate : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpRender->mChangeFlags = 0;
    mpShader = new sShader;
    installPackage();
    mArena.assign(1 << 20, 0);
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 320, 200};
    mCtx.setViewport(rect, 0, 1);
    useDecl(mpShader->getSysVertexDecl(3));
    mCtx.mTechnique = tQdScreenCopy;
    mCtx.mSelect |= cTrans::kShaderStale;
    // Logging starts last, and run() empties the log again, so the calls made during setup never
    // reach a test's counts.
    mpControl->setCallLog(true);
  }
  void TearDown() override {
    mpPackage.reset();
    delete mpShader;
    mpShader = nullptr;
    RenderFixture::TearDown();
  }

  // tQdScreenCopy: one vertex and one pixel shader reading a float, a vector
  // and a texture; tQdFilterBlur the vector where the other keeps the float; tQdScreenClear and tQdResolve with nine variations for the
  // translator's own quads.
  void installPackage() {
    ShaderPackageBuilder b;
    const u32 cb = b.addConstantBuffer("TranslateValues", 64);
    const u32 alpha = b.addParameter("gQdAlpha", 3, 1);
    const u32 colour = b.addParameter("gQdFilterColor0", 4, 1);
    const u32 base = b.addParameter("QdBaseSampler", 0, 1);
    ShaderPackageBuilder::Shader vs, ps;
    vs.mCode = {1, 2, 3, 4};
    vs.mConstants = {cb};
    // The float is at offset 0 and the vector at 16. The other technique puts the vector at 0 in
    // the same buffer, so the two layouts overwrite each other.
    vs.mRefs = {{alpha, 0, 0}, {colour, 0, 16}};
    ps.mCode = {5, 6, 7, 8};
    ps.mRefs = {{base, 3, 0}};
    ShaderPackageBuilder::Technique& copy = b.addTechnique("tQdScreenCopy");
    copy.mVertex = {vs};
    copy.mPixel = {ps};
    ShaderPackageBuilder::Technique& swapped = b.addTechnique("tQdFilterBlur");
    ShaderPackageBuilder::Shader vs2 = vs;
    vs2.mCode = {9, 9};
    vs2.mRefs = {{colour, 0, 0}};
    swapped.mVertex = {vs2};
    swapped.mPixel = {ps};
    ShaderPackageBuilder::Technique& clear = b.addTechnique("tQdScreenClear");
    clear.mVertex = {vs};
    clear.mPixel = {ps};
    ShaderPackageBuilder::Technique& resolve = b.addTechnique("tQdResolve");
    resolve.mVariationNum = 9;
    resolve.mVertex = {vs};
    resolve.mPixel = {ps};
    mpPackage = b.install(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    mBuffer = mpPackage->getConstantId(cb);
  }

  // The declaration is written straight into the pass state, so the stream has to be marked stale
  // or the next draw would keep the old stream record.
  void useDecl(cTrans::VertexDecl* decl) {
    mCtx.getState()->mStream.mpVertexDecl = decl;
    mCtx.mSelect |= cTrans::kStreamStale;
  }
  cTransDraw* draw(u32 vertices = 3) {
    auto* d = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
    EXPECT_NE(d, nullptr);
    if (d) d->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleList, vertices);
    return d;
  }
  // Adds a record of any kind without the draw header that recordDraw fills in. Only the code is
  // set here; the caller sets the fields its test relies on.
  template <class R>
  R* raw(u32 code, u32 bytes = sizeof(R)) {
    auto* r = mCtx.addRecord<R>(bytes);
    EXPECT_NE(r, nullptr);
    if (r) r->mCode = code;
    return r;
  }
  // Translates everything recorded since the frame began, in recording order, without sorting. The
  // list is not emptied, so a second run() replays the earlier records along with the new ones,
  // while log and counters cover just the latest run.
  void run() {
    mpControl->takeCallLog();
    mpControl->resetCounters();
    mpRender->translate(mCtx.getTags(), mCtx.getTagNum());
    mLog = mpControl->takeCallLog();
  }
  u32 calls(const std::string& name) const { return u32(std::count(mLog.begin(), mLog.end(), name)); }
  u64 counted(gpu::NullCount kind) { return mpControl->totalCounters().get(kind); }
  // The four words of a cached state combination: stencil control, stencil operations, depth word
  // and blend word, in the order describeStates takes them.
  std::vector<u32> combination(u32 i) {
    u32 w[4] = {};
    EXPECT_TRUE(mpRender->getStateCombination(i, w));
    return {w[0], w[1], w[2], w[3]};
  }
  cTrans::Texture* target(u32 w, u32 h, u32 format = gpu::kFormatR8G8B8A8Unorm) {
    auto* t = new cTrans::Texture(w, h, 1, format, cTrans::Element::kFlagRenderTarget, 0, 0);
    // The deleter calls release(), as the texture is a counted object. Clearing mTextures is
    // therefore enough to take these targets away from the renderer.
    mTextures.emplace_back(t, [](cTrans::Texture* x) { x->release(); });
    return t;
  }

  // What is bound at a point of the stream, read by a callback record there.
  struct Snapshot {
    gpu::Viewport mViewport;
    gpu::RenderTargetView* mpTarget;
  };
  struct Probe {
    gpu::NullControl* mpControl;
    std::vector<Snapshot> mSnapshots;
  };
  // Translation ends by clearing the device state, so bindings cannot be read after run(). This
  // record looks at them while the list is being worked through.
  void probe() {
    mProbe.mpControl = mpControl;
    auto* cb = raw<cTransCallbackRecord>(CMD_CALLBACK);
    cb->mpObject = &mProbe;
    cb->mpFunction = [](void* object, std::uintptr_t) {
      auto* p = static_cast<Probe*>(object);
      p->mSnapshots.push_back({p->mpControl->getViewport(), p->mpControl->getRenderTarget(0)});
    };
  }

  // A member rather than a local of probe(), because the record keeps its address until run() is
  // called, perhaps more than once.
  Probe mProbe;
  sShader* mpShader = nullptr;
  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  std::vector<std::unique_ptr<cTrans::Texture, void (*)(cTrans::Texture*)>> mTextures;
  std::vector<u8> mArena;
  std::vector<std::string> mLog;
  u32 mBuffer = 0;
  cTrans mCtx;
};

// Both draws carry the same state, so each binding call is made for the first one only. The counts
// come from the log, which would show a redundant call even if the device ignored it.
TEST_F(TransTranslate, DrawsSetOnlyWhatChanged) {
  draw();
  draw();
  run();
  EXPECT_EQ(counted(gpu::NullCount::kDraws), 2u);
  EXPECT_EQ(calls("Draw"), 2u);
  for (const char* once : {"VSSetShader", "PSSetShader", "IASetInputLayout", "IASetVertexBuffers", "RSSetViewports",
                           "OMSetBlendState", "OMSetDepthStencilState", "RSSetState", "IASetPrimitiveTopology",
                           "UpdateSubresource"})
    EXPECT_EQ(calls(once), 1u) << once;
  EXPECT_EQ(mLog.back(), "ClearState");
  EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
}

// The second record names the same views as the first and is skipped. The third adds a depth view,
// which is a different binding, so there are two binds and a scissor rectangle with each.
TEST_F(TransTranslate, IdenticalTargetsBindOnceAndScissorTheirSize) {
  cTrans::Texture* t = target(64, 32);
  mCtx.setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
  mCtx.setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
  draw();
  mCtx.setRenderTarget(t, t, 0, 0, 0, -1, -1);
  run();
  EXPECT_EQ(calls("OMSetRenderTargets"), 2u);
  EXPECT_EQ(calls("RSSetScissorRects"), 2u);
  EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
}

// The device can clear only whole views. A rectangle that covers the target after clipping takes
// that cheap way, and a smaller one is drawn as a quad that must leave the surrounding state as it
// was.
TEST_F(TransTranslate, WholeTargetClearsUseTheDeviceAndPartialOnesAQuad) {
  cTrans::Texture* t = target(64, 32);
  mCtx.setRenderTarget(t, t, 0, 0, 0, -1, -1);
  auto* whole = raw<cTransClear>(CMD_CLEAR);
  whole->mHasRect = 1;
  whole->mFlags = cTransClear::kColour | cTransClear::kDepth;
  whole->mColour = 0x80FF0000;
  whole->mDepth = 1.0f;
  const s32 all[4] = {-5, -5, 100, 100};  // clipped to the target: all of it
  std::memcpy(whole->mRect, all, 16);
  run();
  EXPECT_EQ(calls("ClearRenderTargetView"), 1u);
  EXPECT_EQ(calls("ClearDepthStencilView"), 1u);
  EXPECT_EQ(calls("Draw"), 0u);
  std::vector<u8> texel = read(t->mpTexture[0]);
  EXPECT_EQ(texel[0], 0xFF);  // R first
  EXPECT_EQ(texel[3], 0x80);

  auto* part = raw<cTransClear>(CMD_CLEAR);
  part->mHasRect = 1;
  part->mFlags = cTransClear::kColour | cTransClear::kStencil;
  part->mStencil = 0x25;
  const s32 corner[4] = {0, 0, 16, 16};
  std::memcpy(part->mRect, corner, 16);
  probe();
  run();
  // The list still holds the first clear, which accounts for this one call; the partial clear
  // shows up as a draw.
  EXPECT_EQ(calls("ClearRenderTargetView"), 1u) << "only the whole-target record";
  EXPECT_EQ(calls("Draw"), 1u);
  EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
  ASSERT_EQ(mProbe.mSnapshots.size(), 1u);
  EXPECT_EQ(mProbe.mSnapshots[0].mViewport.mWidth, 16u);
  // The quad's states: colour writes with the colour flag, stencil replace
  // with the record's reference; the stencil words come back afterwards.
  bool found = false;
  for (u32 i = 0; i < mpRender->mStateObjectNum; ++i) {
    const std::vector<u32> w = combination(i);
    // Finds the quad by its stencil word. From the lowest digit up, 0xFFFF1138 reads comparison 8
    // (always), pass operation 3 (replace), keep for both failures, and full read and write masks.
    if (w[1] != 0xFFFF1138) continue;
    found = true;
    // Bit 0 enables the stencil test and the reference starts at bit 1, so 0x25 gives 1 | 0x4A =
    // 0x4B.
    EXPECT_EQ(w[0], 1u | (0x25u << 1));
    EXPECT_EQ(w[2], (0x03C842A0u & ~(0xFFu << 11) & ~0x3Bu) | 0x40u);
  }
  EXPECT_TRUE(found);
  // Had the quad's words stayed in place, later draws in the list would write the stencil buffer
  // as well.
  EXPECT_EQ(mpRender->mStencilControl, 0u);
  EXPECT_EQ(mpRender->mStencilOp, 0x00001110u);

  // Depth alone: no colour writes, the depth test always passes and writes.
  auto* depth = raw<cTransClear>(CMD_CLEAR);
  depth->mHasRect = 1;
  depth->mFlags = cTransClear::kDepth;
  depth->mDepth = 0.5f;
  std::memcpy(depth->mRect, corner, 16);
  run();
  // The replay draws the partial quad of the previous run again, then the new one.
  EXPECT_EQ(calls("Draw"), 2u);
  // 0x43 is the depth test and depth writes in the two lowest bits plus comparison 8 (always) from
  // bit 3. The colour write mask in bits 22 to 25 stays 0.
  const u32 depthOnly = (0x000842A0u & ~(0xFFu << 11) & ~0x38u) | 0x43u;
  found = false;
  for (u32 i = 0; i < mpRender->mStateObjectNum; ++i) found |= combination(i)[2] == depthOnly;
  EXPECT_TRUE(found);
}

TEST_F(TransTranslate, StencilItemsSetOneFieldEach) {
  // Items 128 to 135 each replace one field. Item 129 puts the reference above the enable bit, so
  // 0x7F becomes 0xFE; item 133 sets the third digit, so 5 turns 0x1110 into 0x1510. Items 127 and
  // 136 lie just outside the range and change nothing.
  struct Case {
    u32 item, value, control, op;
  } cases[] = {
      {128, 1, 1, 0x1110},        {129, 0x7F, 0xFE, 0x1110},  {130, 3, 0, 0x1113},
      {131, 2, 0, 0x1120},        {132, 0xAB, 0, 0xAB001110}, {133, 5, 0, 0x1510},
      {134, 0xCD, 0, 0xCD1110},   {135, 7, 0, 0x7110},        {127, 1, 0, 0x1110},
      {136, 1, 0, 0x1110},
  };
  for (const Case& c : cases) {
    // A new frame leaves one record in the list. The words also start from their defaults in each
    // run, so a case does not see the values of the one before it.
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    auto* s = raw<cTransStencil>(CMD_STENCIL);
    s->mItem = c.item;
    s->mValue = c.value;
    run();
    EXPECT_EQ(mpRender->mStencilControl, c.control) << c.item;
    EXPECT_EQ(mpRender->mStencilOp, c.op) << c.item;
  }
}

TEST_F(TransTranslate, UnknownCodesAndPassMarkersDoNothing) {
  mCtx.beginPass(20, 1, "Nothing", 0);
  // Covers values between the known codes as well as 0 and the largest one, which must not run
  // past the end of any table.
  for (u32 code : {0u, 6u, 12u, 13u, 14u, 15u, 21u, 0xFFFFFFFFu}) raw<cTransScissor>(code);
  mCtx.endPass();
  run();
  EXPECT_EQ(mLog, std::vector<std::string>{"ClearState"});
}

TEST_F(TransTranslate, DepthOnlyDrawsWithoutPixelShaderOrColourWrites) {
  raw<cTransDepthOnly>(CMD_DEPTH_ONLY)->mOn = 1;
  // Starts with all bits below 30 set, so each bit that gets dropped is visible: 28 when the draw
  // is recorded, 22 to 25 (colour writes) and 2 for depth-only drawing, and the ignored bits 11 to
  // 18.
  mCtx.getState()->mDepthWord = 0x3FFFFFFF;
  draw();
  run();
  EXPECT_EQ(calls("Draw"), 1u);
  EXPECT_EQ(calls("PSSetShader"), 0u);
  ASSERT_EQ(mpRender->mStateObjectNum, 1u);
  // Bit 28 follows the pass's flip bit, which is off.
  EXPECT_EQ(combination(0)[2], 0x2FFFFFFFu & 0xFC3FFFFBu & ~(0xFFu << 11));
}

// A vertex shader remembers the input layouts of four declarations. With a fifth nothing is
// replaced and nothing is bound: the draw goes ahead with the layout of the fourth.
TEST_F(TransTranslate, AFifthDeclarationKeepsThePreviousLayout) {
  const u32 slots[5] = {1, 2, 3, 4, 6};
  for (u32 s : slots) {
    useDecl(mpShader->getSysVertexDecl(s));
    draw();
  }
  run();
  EXPECT_EQ(calls("Draw"), 5u);
  EXPECT_EQ(calls("IASetInputLayout"), 4u);
  const T::Shader& vs = mpShader->getTechnique(tQdScreenCopy)->mVertexShader[0];
  EXPECT_EQ(vs.mpLayoutDecl[3], mpShader->getSysVertexDecl(4));
  // Known declarations find their layouts again without new ones.
  const u64 made = counted(gpu::NullCount::kCreations);
  // The replay meets the same five declarations. The first four are found in their slots, and the
  // fifth must not cause a creation attempt either.
  run();
  EXPECT_GT(made, 0u);
  EXPECT_EQ(counted(gpu::NullCount::kCreations), 0u);
}

// describeStates only translates words into descriptions, so it is tested without a list. Each
// field gets a distinct value where possible, which makes a swapped pair of fields show.
TEST_F(TransTranslate, StateWordsBecomeDescriptions) {
  gpu::BlendDesc b;
  gpu::DepthStencilDesc d;
  gpu::RasterizerDesc r;
  // Source colour x inverse destination colour, alpha factors naming
  // colours become their alpha counterparts; cull front swapped by bit 28.
  const u32 blend = 3 | (1 << 5) | (10 << 8) | (3 << 16) | (2u << 21) | (17u << 24);
  const u32 depth = 1 | (4 << 3) | (2 << 19) | (0x5u << 22) | (1u << 26) | (1u << 28) | (1u << 29) | (1u << 31);
  // The digits of 0x12345678 land separately: 8 comparison, 7 pass, 6 fail, 5 depth fail, 0x34
  // read mask, 0x12 write mask. The reference 9 appears in no description, since the device takes
  // it when the state is bound.
  sRender::describeStates(1 | (9 << 1), 0x12345678, depth, blend, &b, &d, &r);
  EXPECT_TRUE(b.mBlendEnable[0]);
  EXPECT_FALSE(b.mAlphaToCoverage);
  EXPECT_EQ(b.mSrcBlend, 3u);
  EXPECT_EQ(b.mDestBlend, 10u);
  // The alpha unit cannot use colour factors, so source factor 3 becomes 5 and destination factor
  // 17 becomes 6.
  EXPECT_EQ(b.mSrcBlendAlpha, 5u);
  EXPECT_EQ(b.mBlendOpAlpha, 2u);
  EXPECT_EQ(b.mDestBlendAlpha, 6u);
  EXPECT_EQ(b.mWriteMask[0], 5u);
  EXPECT_TRUE(d.mDepthEnable);
  EXPECT_EQ(d.mDepthWriteMask, 0u);
  EXPECT_EQ(d.mDepthFunc, 4u);
  EXPECT_TRUE(d.mStencilEnable);
  EXPECT_EQ(d.mStencilReadMask, 0x34);
  EXPECT_EQ(d.mStencilWriteMask, 0x12);
  EXPECT_EQ(d.mFront.mFunc, 8u);
  EXPECT_EQ(d.mFront.mPass, 7u);
  EXPECT_EQ(d.mFront.mFail, 6u);
  EXPECT_EQ(d.mFront.mDepthFail, 5u);
  EXPECT_EQ(d.mBack.mPass, 7u);
  // The word asks for cull mode 2, and bit 28 turns it into 3. Mirrored passes rely on this, as a
  // mirror reverses the winding of triangles.
  EXPECT_EQ(r.mCullMode, 3u);
  EXPECT_EQ(r.mFillMode, 2u);
  EXPECT_TRUE(r.mScissor);
  EXPECT_TRUE(r.mMultisample);
  EXPECT_TRUE(r.mDepthClip);
  // The default blend word blends nothing and lets alpha-to-coverage through.
  sRender::describeStates(0, 0xFFFF1118, 0x27D042A7, cTrans::kDefaultBlendWord, &b, &d, &r);
  // One times the source plus zero times the destination is the same as no blending, so the blend
  // unit is left off.
  EXPECT_FALSE(b.mBlendEnable[0]);
  EXPECT_TRUE(b.mAlphaToCoverage);
  EXPECT_EQ(r.mFillMode, 3u);
}

TEST_F(TransTranslate, StateCachesDeduplicateAndHalfResolutionBlendsAlpha) {
  mCtx.getState()->mDepthWord = cTrans::kDefaultDepthWord | (0x55u << 11);  // bits 11-18 are ignored
  draw();
  mCtx.getState()->mDepthWord = cTrans::kDefaultDepthWord;
  draw();
  mCtx.getState()->mBlendWord = 0x06050605;
  draw();
  run();
  // Three draws give two combinations. The first two differ only in ignored bits and must share an
  // entry; the third has another blend word but reuses the rasterizer and depth objects.
  EXPECT_EQ(mpRender->mStateObjectNum, 2u);
  EXPECT_EQ(mpRender->mRSStateNum, 1u);
  EXPECT_EQ(mpRender->mDSStateNum, 1u);
  EXPECT_EQ(mpRender->mBDStateNum, 2u);
  EXPECT_EQ(calls("OMSetBlendState"), 2u);
  EXPECT_EQ(calls("RSSetState"), 1u);

  // A half-resolution target: alpha blends by 0x0622, alpha writes on, and
  // the viewports are halved.
  cTrans::Texture* t = target(320, 200);
  mCtx.setRenderTarget(t, nullptr, 0x4, 0, 0, -1, -1);
  mCtx.getState()->mBlendWord = cTrans::kDefaultBlendWord;
  // Bit 25 is the alpha bit of the write mask. It is cleared here to show that the half-resolution
  // target turns it on again.
  mCtx.getState()->mDepthWord = cTrans::kDefaultDepthWord & ~(1u << 25);
  draw();
  probe();
  run();
  const std::vector<u32> w = combination(mpRender->mStateObjectNum - 1);
  // The colour half is untouched. In the alpha half the destination factor changes from 1 (zero)
  // to 6 (inverse source alpha), so the target gathers coverage for its later use.
  EXPECT_EQ(w[3], 0x06220122u);
  EXPECT_NE(w[2] & (1u << 25), 0u);
  ASSERT_EQ(mProbe.mSnapshots.size(), 1u);
  // The recorded viewport is still 320 x 200. The halving happens during translation and depends
  // on the bound target.
  EXPECT_EQ(mProbe.mSnapshots[0].mViewport.mWidth, 160u);
  EXPECT_EQ(mProbe.mSnapshots[0].mViewport.mHeight, 100u);
}

// 300 state combinations: the caches keep 256 and the rest still draw, each
// with objects made for its draw and released after it.
TEST_F(TransTranslate, FullStateCachesStillDraw) {
  for (u32 i = 0; i < 300; ++i) {
    // Changing the low half from 1 to 300 gives 300 different words, so no draw can share
    // another's blend object.
    mCtx.getState()->mBlendWord = 0x01220000 | (i + 1);
    draw();
  }
  run();
  EXPECT_EQ(calls("Draw"), 300u);
  EXPECT_EQ(mpRender->mStateObjectNum, 256u);
  EXPECT_EQ(mpRender->mBDStateNum, 256u);
  // 300 draws minus 256 cached combinations.
  EXPECT_EQ(mpRender->mUncachedStates, 44u);
  EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
  // Taken after the first run, when the caches are full and hold their final number of objects. A
  // second run that leaked would raise it by the uncached ones.
  const u32 live = mpControl->getLiveObjectCount();
  run();
  EXPECT_EQ(mpControl->getLiveObjectCount(), live) << "uncached objects do not pile up";
  // This counter adds up over frames: 44 more in the second run.
  EXPECT_EQ(mpRender->mUncachedStates, 88u);
}

TEST_F(TransTranslate, SamplerWordsBecomeDescriptions) {
  struct Case {
    // The top byte of the first word holds two three-bit filters: 0x11 has 2 (linear) in the upper
    // one and adds 0x10, 0x0A has it in the lower one and adds 0x04. A 2 in the second word adds
    // 0x01 for the mip levels. Comparison 3 adds 0x80, and 8 means no comparison.
    u32 w0, w1, w4, filter, comparison;
  } cases[] = {
      {0x09 << 24, 1, 8, 0x00, 1},  {0x09 << 24, 2, 8, 0x01, 1},  {0x0A << 24, 0, 8, 0x04, 1},
      {0x0A << 24, 2, 8, 0x05, 1},  {0x11 << 24, 1, 8, 0x10, 1},  {0x11 << 24, 2, 8, 0x11, 1},
      {0x12 << 24, 1, 8, 0x14, 1},  {0x12 << 24, 2, 3, 0x95, 3},  {0x1A << 24, 2, 8, 0x55, 1},
      {0x13 << 24, 2, 8, 0x00, 1},
  };
  for (const Case& c : cases) {
    // The other fields are the same in every case. The digits of 0x321 are the addresses W, V and
    // U, 7 means 7 + 1 = 8 for the anisotropy, and the bias is a signed ten-bit number in steps of
    // 1/32: -40 / 32 = -1.25.
    const u32 words[5] = {c.w0 | 0x80000000u | 0x321u | (7u << 20), c.w1 | (u32(-40) & 0x3FF) << 10, 0xFF0000FF, 0,
                          c.w4};
    gpu::SamplerDesc d;
    sRender::describeSampler(words, &d);
    EXPECT_EQ(d.mFilter, c.filter) << std::hex << c.w0 << " " << c.w1;
    EXPECT_EQ(d.mComparisonFunc, c.comparison);
    EXPECT_EQ(d.mAddressU, 1u);
    EXPECT_EQ(d.mAddressV, 2u);
    EXPECT_EQ(d.mAddressW, 3u);
    EXPECT_EQ(d.mMaxAnisotropy, 8u);
    EXPECT_EQ(d.mMipLodBias, -1.25f);
    EXPECT_EQ(d.mBorderColor[0], 0.0f);
    EXPECT_EQ(d.mBorderColor[2], 1.0f);
    EXPECT_EQ(d.mBorderColor[3], 1.0f);
  }
}

// The sampler object lives in the parameter's description, next to a check value made from its
// words. A mismatch at translation time triggers the rebuild, so changing a word needs no call to
// the device.
TEST_F(TransTranslate, SamplersAreBuiltOnceAndRebuiltWhenTheirWordsChange) {
  draw();
  run();
  EXPECT_EQ(calls("SetSamplers"), 1u);
  sShader::SamplerState& s = *mpShader->getParameterDesc(QdBaseSampler)->getSamplerState();
  gpu::SamplerState* first = s.mpObject;
  ASSERT_NE(first, nullptr);
  run();
  EXPECT_EQ(s.mpObject, first);
  EXPECT_EQ(counted(gpu::NullCount::kCreations), 0u);
  s.setMaxAnisotropy(4);
  run();
  EXPECT_EQ(counted(gpu::NullCount::kCreations), 1u);
  EXPECT_EQ(s.mCheck, s.makeCheck());
}

TEST_F(TransTranslate, ValuesAreCopiedWhenTheirPointerChangesAndUploadedOncePerDraw) {
  const f32 red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.5f));
  mCtx.setVector(gQdFilterColor0, red);
  draw();
  draw();  // the same record: nothing to copy
  // setVector stores a new copy, so the record's pointer differs though the numbers do not. The
  // translator compares pointers and copies the value again.
  mCtx.setVector(gQdFilterColor0, red);  // a new copy of the same value
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.25f));
  draw();
  run();
  // One upload for the first draw and one for the third. In the third, two values changed but the
  // buffer goes up once.
  EXPECT_EQ(calls("UpdateSubresource"), 2u);
  const sShader::ConstantDesc* cb = mpShader->getConstantDesc(mBuffer);
  f32 alpha;
  std::memcpy(&alpha, cb->mpShadow, 4);
  EXPECT_EQ(alpha, 0.25f);
  EXPECT_EQ(std::memcmp(cb->mpShadow + 16, red, 16), 0);

  // Another layout of the same buffer writes over the first one's values:
  // going back copies them again even though their pointers did not change.
  mCtx.setVector(gQdFilterColor0, green);
  draw();
  // This technique writes the green vector to offset 0, over the float of the first layout. If the
  // return to that layout relied on unchanged pointers, the float would read 0, the vector's first
  // component, and not 0.25.
  mCtx.mTechnique = tQdFilterBlur;
  mCtx.mSelect |= cTrans::kShaderStale;
  draw();
  mCtx.mTechnique = tQdScreenCopy;
  mCtx.mSelect |= cTrans::kShaderStale;
  draw();
  run();
  EXPECT_EQ(std::memcmp(cb->mpShadow + 16, green, 16), 0);
  std::memcpy(&alpha, cb->mpShadow, 4);
  EXPECT_EQ(alpha, 0.25f);
  // The buffer is read by the device at each draw: its bytes match.
  std::vector<u8> bytes = read(cb->mpConstantBuf);
  EXPECT_EQ(std::memcmp(bytes.data(), cb->mpShadow, 32), 0);
}

// The source of a copy is the bound target. A region copy goes to the device directly, while a
// resolve draws a quad into the destination and so has to rebind the target afterwards.
TEST_F(TransTranslate, CopiesRegionCopyOrResolveAndSkipARepeat) {
  // A region copy needs matching formats on both sides, so both textures take the screen texture's
  // format.
  const u32 format = mpRender->mpScreenTexture->getFormat();
  cTrans::Texture* t = target(320, 200, format);
  cTrans::Texture* dest = target(64, 64, format);
  mCtx.setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
  const s32 src[4] = {10, 10, 42, 42}, at[2] = {4, 4};
  mCtx.copyTexture(dest, 0, src, at, 0);
  mCtx.copyTexture(dest, 0, src, at, 0);  // nothing drawn since: skipped
  draw();
  mCtx.copyTexture(dest, 0, src, at, 0);
  mCtx.copyTexture(dest, cTransCopy::kResolve, src, at, 0);
  probe();
  run();
  // The first copy and the one after the draw. The draw changed the target, so the same arguments
  // no longer count as a repeat.
  EXPECT_EQ(calls("CopySubresourceRegion"), 2u);
  EXPECT_EQ(calls("Draw"), 2u) << "one draw and the resolve quad";
  EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
  ASSERT_EQ(mProbe.mSnapshots.size(), 1u);
  EXPECT_EQ(mProbe.mSnapshots[0].mpTarget, t->getRTView(0, 0)) << "the target comes back after the resolve";
}

// A whole copy of a target cleared whole with nothing drawn into it since is
// a clear of its destination, texel for texel the copy; a draw, a callback,
// a partial clear, part of the target or a destination of another size
// keeps the copy.
TEST_F(TransTranslate, ACopyOfAnOnlyClearedTargetIsAClearOfItsDestination) {
  const u32 format = mpRender->mpScreenTexture->getFormat();
  enum Between { kNothing, kDraw, kCallback, kPartialClear };
  const struct {
    const char* what;
    Between between;
    s32 right;      // of the copied rectangle (the target is 64 wide)
    u32 destWidth;
    bool cleared;   // the copy became a clear
  } cases[] = {
      {"nothing drawn", kNothing, 64, 64, true},
      {"a draw", kDraw, 64, 64, false},
      {"a callback", kCallback, 64, 64, false},
      {"a partial clear", kPartialClear, 64, 64, false},
      {"part of the target", kNothing, 32, 64, false},
      {"a larger destination", kNothing, 64, 128, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh frame for each case, as the fixture begins one.
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 64, 32};
    mCtx.setViewport(rect, 0, 1);
    useDecl(mpShader->getSysVertexDecl(3));
    mCtx.mTechnique = tQdScreenCopy;
    mCtx.mSelect |= cTrans::kShaderStale;
    // New textures for each case, so neither contents nor remembered clears of an earlier case can
    // satisfy the checks.
    cTrans::Texture* t = target(64, 32, format);
    cTrans::Texture* dest = target(c.destWidth, 32, format);
    mCtx.setRenderTarget(t, nullptr, 0, 0, 0, -1, -1);
    auto* clear = raw<cTransClear>(CMD_CLEAR);
    clear->mFlags = cTransClear::kColour;
    clear->mColour = 0xFF336699;
    if (c.between == kDraw) draw();
    if (c.between == kCallback) probe();
    if (c.between == kPartialClear) {
      auto* part = raw<cTransClear>(CMD_CLEAR);
      part->mHasRect = 1;
      part->mFlags = cTransClear::kColour;
      part->mColour = 0xFF000000;
      const s32 corner[4] = {0, 0, 8, 8};
      std::memcpy(part->mRect, corner, 16);
    }
    const s32 src[4] = {0, 0, c.right, 32}, at[2] = {0, 0};
    mCtx.copyTexture(dest, 0, src, at, 0);
    run();
    // A copy replaced by a clear leaves no copy call. Otherwise exactly one must appear, whatever
    // the reason for keeping it.
    EXPECT_EQ(calls("CopySubresourceRegion"), c.cleared ? 0u : 1u);
    EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
    // Contents are compared only where nothing came between clear and copy. The target then has a
    // single colour, so its first texel speaks for all of them.
    if (c.between != kNothing) continue;
    // The destination's texels where the copy reached are the target's.
    const std::vector<u8> from = read(t->mpTexture[0]), to = read(dest->mpTexture[0]);
    ASSERT_GE(to.size(), 4u);
    EXPECT_EQ(std::vector<u8>(to.begin(), to.begin() + 4), std::vector<u8>(from.begin(), from.begin() + 4));
  }
}

// With alternate frames each listed target is cleared at the start of translation, so that no
// frame depends on what another one left in it.
TEST_F(TransTranslate, AlternateFramesClearEveryTargetFirst) {
  const u32 before = mpRender->getDeviceResourceCount();
  target(32, 32);
  target(16, 16);
  ASSERT_EQ(mpRender->getDeviceResourceCount(), before + 2);
  mpRender->mSLI = true;
  run();
  // The renderer has targets of its own, so the test does not assume an exact number. It compares
  // counts before and after removing its two textures.
  const u32 withTargets = calls("ClearRenderTargetView");
  EXPECT_GE(withTargets, 2u);
  EXPECT_GE(calls("ClearDepthStencilView"), 1u);
  // rfind with position 0 matches at the start of the string only, so this asks whether the first
  // call's name begins with "Clear".
  EXPECT_EQ(mLog.front().rfind("Clear", 0), 0u) << "before anything else";
  mTextures.clear();
  run();
  EXPECT_EQ(calls("ClearRenderTargetView"), withTargets - 2);
  mpRender->mSLI = false;
  run();
  EXPECT_EQ(calls("ClearRenderTargetView"), 0u);
}

TEST_F(TransTranslate, CallbacksRunAndMayForgetTheDeviceState) {
  u32 calledWith = 0;
  auto* cb = raw<cTransCallbackRecord>(CMD_CALLBACK);
  cb->mpObject = &calledWith;
  cb->mpFunction = [](void* object, std::uintptr_t argument) { *static_cast<u32*>(object) = u32(argument); };
  cb->mArgument = 77;
  draw();
  auto* forget = raw<cTransCallbackRecord>(CMD_CALLBACK);
  // Sets only mInvalidate, to separate forgetting the state from calling a function. A callback
  // that binds things itself needs this flag, or the translator would go on trusting bindings that
  // have changed.
  forget->mInvalidate = 1;
  draw();
  run();
  EXPECT_EQ(calledWith, 77u);
  EXPECT_EQ(calls("VSSetShader"), 1u) << "the same shader object is not set again";
  // Once before and once after the invalidation, although both draws use the same stream record.
  EXPECT_EQ(calls("IASetVertexBuffers"), 2u);
  EXPECT_EQ(calls("RSSetViewports"), 2u);
}

// Begin and end are separate records around the draws they measure. The ring advances by one slot
// for each completed pair, and an end without an open begin changes nothing.
TEST_F(TransTranslate, QueriesBeginAndEndTheirRing) {
  auto* q = new cTrans::OcclusionQuery;
  raw<cTransQuery>(CMD_QUERY)->mpQuery = q;
  draw();
  for (u32 i = 0; i < 2; ++i) {  // the second end finds nothing active
    auto* end = raw<cTransQuery>(CMD_QUERY);
    end->mpQuery = q;
    end->mEnd = 1;
  }
  run();
  EXPECT_EQ(calls("Begin"), 1u);
  EXPECT_EQ(calls("End"), 1u);
  EXPECT_EQ(q->mWriteIndex, 1u);
  EXPECT_EQ(q->mBegun, 0u);
  q->release();
}


// A pass that draws into the screen texture itself leaves the frame's own
// colour buffer behind: the next own-buffer target first takes the screen
// texture's picture, so a pass blending onto the own buffer and copied back
// keeps what the direct pass drew. Without a direct pass there is no copy.
TEST_F(TransTranslate, TheOwnBufferTakesTheScreenTexturesPictureAfterADirectPass) {
  constexpr u32 kOwnColourBuffer = 0x80;  // the frame's own colour buffer in the texture's size
  ASSERT_NE(mpRender->mpScreenTexture, nullptr);
  ASSERT_NE(mpRender->mpOffScreenTarget, nullptr);
  cTrans::Texture* screen = mpRender->mpScreenTexture;
  // The frame without a direct pass comes second on purpose: it also shows that the note of a
  // direct pass does not last into the next frame.
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "after a direct pass" : "no direct pass");
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    if (direct) {
      mCtx.setRenderTarget(screen, nullptr, 0, 0, 0, -1, -1);
      auto* clear = raw<cTransClear>(CMD_CLEAR);
      clear->mFlags = cTransClear::kColour;
      clear->mColour = 0xFF336699;
    }
    // The same texture is named again, but the flag makes the translator bind the frame's own
    // buffer in its place. The picture has to be moved between the two at this point.
    mCtx.setRenderTarget(screen, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
    run();
    EXPECT_EQ(calls("CopySubresourceRegion"), direct ? 1u : 0u);
    EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
    if (!direct) continue;
    // getCopy() gives the index of the copy in use, which matters for textures that are doubled
    // for alternate frames.
    const std::vector<u8> from = read(screen->mpTexture[screen->getCopy()]);
    const std::vector<u8> own = read(static_cast<gpu::Texture*>(mpRender->mpOffScreenTarget->getResource()));
    ASSERT_GE(own.size(), 4u);
    ASSERT_GE(from.size(), 4u);
    EXPECT_EQ(std::vector<u8>(own.begin(), own.begin() + 4), std::vector<u8>(from.begin(), from.begin() + 4));
  }
}

// The present's exact-size copy without gamma is a copy of the screen
// texture into the back buffer, no draw: the back buffer holds the screen
// texture's texels. With gamma the present draws its quad instead.
TEST_F(TransTranslate, AnExactPresentCopiesTheScreenTexturesPictureIntoTheBackBuffer) {
  ASSERT_NE(mpRender->mpScreenTexture, nullptr);
  ASSERT_NE(mpRender->mpBackBufferSurface, nullptr);
  cTrans::Texture* screen = mpRender->mpScreenTexture;
  const sRender::Size size = {s32(screen->getWidth()), s32(screen->getHeight())};
  // Screen, back buffer and present rectangle are all set to the screen texture's size, since the
  // exact copy applies only when no scaling is needed.
  mpRender->mScreenSize = size;
  mpRender->mBackBufferSize = size;
  mpRender->mPresentRect = {0, 0, size.mWidth, size.mHeight};
  // The quad drawn with gamma takes its vertices from the dynamic window, so this test supplies
  // one where the fixture passes null.
  std::vector<u8> vertices(1 << 12);
  for (const f32 gamma : {1.0f, 1.2f}) {
    SCOPED_TRACE(gamma);
    mpRender->mGamma = gamma;
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, vertices.data(), 0, u32(vertices.size()), nullptr,
                    nullptr, 0, 0);
    mCtx.beginScene(7, 0);
    mCtx.setRenderTarget(screen, nullptr, 0, 0, 0, -1, -1);
    auto* clear = raw<cTransClear>(CMD_CLEAR);
    clear->mFlags = cTransClear::kColour;
    clear->mColour = 0xFF336699;
    // Records into the context and calls nothing on the device yet; the choice between copy and
    // quad becomes visible in run().
    mpRender->drawPresentQuad(&mCtx);
    run();
    EXPECT_EQ(calls("CopySubresourceRegion"), gamma == 1.0f ? 1u : 0u);
    EXPECT_EQ(counted(gpu::NullCount::kRefused), 0u);
    if (gamma != 1.0f) continue;
    const std::vector<u8> from = read(screen->mpTexture[screen->getCopy()]);
    const std::vector<u8> back = read(static_cast<gpu::Texture*>(mpRender->mpBackBufferSurface->getResource()));
    // The whole surface is compared, not just one texel, because the present has to cover the back
    // buffer completely.
    ASSERT_EQ(back.size(), from.size());
    EXPECT_EQ(back, from);
    const u8 want[4] = {0x33, 0x66, 0x99, 0xFF};  // R G B A
    EXPECT_EQ(std::vector<u8>(back.begin(), back.begin() + 4), std::vector<u8>(want, want + 4));
  }
  // Puts the renderer's gamma back to the neutral value after the 1.2 round.
  mpRender->mGamma = 1.0f;
}

}  // namespace
