// The draw context: draw records and their header, pass markers and keys,
// scene and pass starts, the view, viewport and target setters, the
// store-if-different rule, shader records, and the checked arena, item space
// and dynamic windows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/ShaderPackageBuilder.h"

namespace {

// Gives each test a renderer, a shader system and a context already begun on memory that the
// fixture owns. The context writes straight into mArena, mVertices and mIndices, so the vectors
// must stay untouched while records are in use. A test that calls begin() again starts over, and
// pointers into the earlier records are then stale.
class TransContext : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    // One MiB is far more than these tests record. A test about overflow calls begin() again with
    // a small size.
    begin(1 << 20);
  }
  void TearDown() override {
    // The package was installed into *mpShader, so its handle goes first, then the shader system,
    // then the base fixture's renderer: the reverse of the order in which they were made.
    mpPackage.reset();
    delete mpShader;
    mpShader = nullptr;
    RenderFixture::TearDown();
  }
  // Starts a frame on fresh zeroed memory. The vertex and index windows do not start at the
  // beginning of their buffers but at 64 bytes and 8 indices, so a test can tell an offset into
  // the buffer from an offset into the window. The vectors are larger than the sizes passed on by
  // just these amounts.
  void begin(u32 arenaBytes, u32 vertexBytes = 256, u32 indexCount = 64) {
    mArena.assign(arenaBytes + 16, 0);
    mVertices.assign(vertexBytes + 64, 0);
    mIndices.assign(indexCount + 8, 0);
    // Rounds the arena start up to 16 bytes. An address ending in 8 moves by 16 - 8 = 8; one
    // already aligned would give 16, which the outer remainder turns into 0. The 16 spare bytes
    // allocated above cover the largest move, 15.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, arenaBytes, nullptr, mVertices.data(), 64, vertexBytes, nullptr, mIndices.data(), 8,
                    indexCount);
  }
  // The result can be null when the parameter holds no vector, which is why several tests assert
  // the pointer before they index it.
  const f32* vec(u32 id) const { return mCtx.getParam(id).asFloats(); }
  static ZeMatrix perspective() {
    ZeMatrix p;
    ZeMatrix::makePerspective(p, 1.0f, 100.0f, 1.0f, 16.0f / 9.0f);
    return p;
  }
  // The eye is at (1, 2, 3) and looks straight down negative z, so a point with x = 1 and y = 2 in
  // front of it projects to the middle of the viewport.
  static ZeMatrix lookAt() {
    ZeMatrix v;
    ZeMatrix::makeLookAt(v, ZeVector3(1, 2, 3), ZeVector3(1, 2, -10), ZeVector3(0, 1, 0));
    return v;
  }
  // Reads through getTags(), so the index means recording order before sortTags() and key order
  // after it.
  cTrans::Tag tag(u32 i) const { return mCtx.getTags()[i]; }
  // The cast is unchecked: the caller must know which kind of record sits at that index. Tests
  // that are about the kind compare mCode as well.
  template <class T>
  const T* record(u32 i) const {
    return static_cast<const T*>(tag(i).mpRecord);
  }

  sShader* mpShader = nullptr;
  // Stays null except in tests that install a package, and resetting a null pointer in TearDown
  // does nothing.
  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  cTrans mCtx;
};

// The words of the pass state are copied into the record when recordDraw runs, so later changes to
// the state touch later draws only. The shader and stream parts are shared records, referred to by
// pointer.
TEST_F(TransContext, DrawRecordsCarryTheHeaderOfThePass) {
  mCtx.beginScene(2, 0);
  const s32 rect[4] = {0, 0, 640, 360};
  mCtx.setViewport(rect, 0.0f, 1.0f);
  cTrans::PassState& s = *mCtx.getState();
  s.mKey = cTrans::withPhase(s.mKey, 4, 0x123);
  s.mBlendWord = 0x06050605;
  // Sets bit 28 by hand while the pass's flip bit is clear. The record must come out without it,
  // which shows that recordDraw replaces the bit and does not merge it.
  s.mDepthWord = cTrans::kDefaultDepthWord | (1u << 28);
  auto* d = mCtx.recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  ASSERT_NE(d, nullptr);
  // The vertex count sits above the low byte and the topology in it: 6 << 8 | 5 = 0x605.
  d->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 6);
  EXPECT_EQ(d->mTopologyCount, 0x605u);
  EXPECT_EQ(d->mCode, u32(CMD_DRAW_INDEXED));
  EXPECT_EQ(d->mpViewport, s.mpViewportRecord);
  EXPECT_EQ(d->mBlendWord, 0x06050605u);
  EXPECT_EQ(d->mDepthWord, cTrans::kDefaultDepthWord) << "bit 28 follows the pass's flip bit, not the word";
  EXPECT_EQ(d->mpStream->mpVertexDecl, s.mStream.mpVertexDecl);
  // Only the flip bit changes between the two draws. It shows in the depth word and makes neither
  // the shader record nor the stream record stale.
  s.mPassFlags |= cTrans::kPassFlipCulling;
  auto* mirrored = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
  ASSERT_NE(mirrored, nullptr);
  EXPECT_EQ(mirrored->mDepthWord, cTrans::kDefaultDepthWord | (1u << 28));
  EXPECT_EQ(mirrored->mpShader, d->mpShader) << "nothing stale: the records are shared";
  EXPECT_EQ(mirrored->mpStream, d->mpStream);
  ASSERT_EQ(mCtx.getTagNum(), 2u);
  // The key is scene << 29 | sub-scene << 24 | phase << 20 | order. Scene 2 gives 0x40000000, the
  // scene's own sub-scene 31 gives 0x1F000000, phase 4 gives 0x400000, and the order is 0x123.
  EXPECT_EQ(tag(0).mKey, 0x5F400123u);
  EXPECT_EQ(tag(0).mpRecord, d);
}

// Follows one nested pass from its begin marker to its end marker, then checks that the parent's
// state is back and that the keys alone put the records in the right order.
TEST_F(TransContext, PassMarkersBracketThePassAndSortAroundItsRecords) {
  mCtx.beginScene(5, 0);
  const s32 parentRect[4] = {0, 0, 1280, 720};
  mCtx.setViewProjection(lookAt(), perspective(), parentRect);
  // Both factors are set in the parent, before the pass begins. The pass starts with its own state
  // block, so beginPass has to carry these two values across.
  const cTrans::Param encode = cTrans::Param::ofU32(0x1234), decode = cTrans::Param::ofU32(0x5678);
  mCtx.setParam(gQdLHDREncodeFactor, encode);
  mCtx.setParam(gQdLHDRDecodeFactor, decode);
  mCtx.beginPass(30, 2, "Mirror", 0xFF00FF00);
  EXPECT_EQ(mCtx.getParam(gQdLHDREncodeFactor), encode);
  EXPECT_EQ(mCtx.getParam(gQdLHDRDecodeFactor), decode);
  EXPECT_EQ(mCtx.getState()->getPassKind(), 2u);
  // The pass works with other parameter values than its parent, so a shader record frozen before
  // it must not be reused inside it.
  EXPECT_NE(mCtx.mSelect & cTrans::kShaderStale, 0u);
  const s32 passRect[4] = {0, 0, 256, 256};
  mCtx.setViewport(passRect, 0.0f, 1.0f);
  cTrans::PassState& pass = *mCtx.getState();
  // The draw in phase 15 is recorded first although it sorts last, so recording order cannot
  // produce the expected result by accident.
  pass.mKey = cTrans::withPhase(pass.mKey, 15, 0);
  const void* late = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
  pass.mKey = cTrans::withPhase(pass.mKey, 2, 0x8000);
  const void* inside = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
  mCtx.endPass();

  ASSERT_EQ(mCtx.getTagNum(), 4u);
  const auto* begin = record<cTransPass>(0);
  // Scene 5 gives 0xA0000000 and sub-scene 30 gives 0x1E000000. With phase 0 and order 0 this is
  // the lowest key of the pass, so the begin marker sorts before everything else in it.
  EXPECT_EQ(tag(0).mKey, 0xBE000000u);
  EXPECT_EQ(begin->mCode, u32(CMD_PASS));
  EXPECT_EQ(begin->mEnd, 0u);
  EXPECT_EQ(begin->mSubScene, 30u);
  EXPECT_STREQ(begin->mpName, "Mirror");
  EXPECT_EQ(begin->mColour, 0xFF00FF00u);
  const auto* end = record<cTransPass>(3);
  // The end marker has phase 14 and order 15. Draws of phases 0 to 13 therefore sort inside the
  // markers, and a draw of phase 15 lands behind the end marker.
  EXPECT_EQ(tag(3).mKey, 0xBEE0000Fu);
  EXPECT_EQ(end->mEnd, 1u);
  EXPECT_EQ(end->mColour, 0x00FFFFFFu);

  // The parent's view and viewport come back.
  const cTrans::PassState& parent = *mCtx.getState();
  EXPECT_EQ(mCtx.mDepth, 0u);
  // Everything is stale after endPass, because the records made inside the pass belong to the
  // pass's state. The parent's next draw then builds its own.
  EXPECT_EQ(mCtx.mSelect & cTrans::kAllStale, cTrans::kAllStale);
  ASSERT_NE(parent.mpViewportRecord, nullptr);
  EXPECT_EQ(parent.mpViewportRecord->mRect[0][2], 1280);
  const f32* view = vec(gQdView);
  ASSERT_NE(view, nullptr);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(view[r * 4 + c], parent.mView.m[c][r]);
  EXPECT_EQ(vec(gQdScreenScale)[0], 0.5f);

  mCtx.sortTags();
  // The four keys in ascending order are 0xBE000000 (begin), 0xBE208000 (inside), 0xBEE0000F (end)
  // and 0xBEF00000 (late).
  const void* order[4] = {begin, inside, end, late};
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(tag(i).mpRecord, order[i]) << i;
}

// Covers two separate limits: how deep passes nest in a context, and how many sub-scene numbers
// the renderer can hand out within a scene.
TEST_F(TransContext, PassDepthAndSubScenesStayInRange) {
  mCtx.beginScene(1, 0);
  mCtx.endPass();
  EXPECT_EQ(mCtx.getTagNum(), 0u) << "endPass at depth 0 is ignored";
  EXPECT_EQ(mCtx.mDepth, 0u);
  for (u32 i = 0; i < 3; ++i) mCtx.beginPass(20, 1, "P", 0);
  EXPECT_EQ(mCtx.mDepth, 3u);
  // A fourth level is refused whole: the depth stays at 3, no marker is recorded, and the refusal
  // is counted. Had a marker been written, its sub-scene would be opened without a matching end.
  mCtx.beginPass(20, 1, "P", 0);
  EXPECT_EQ(mCtx.mDepth, 3u);
  EXPECT_EQ(mCtx.getOverflow().mPasses, 1u);
  EXPECT_EQ(mCtx.getTagNum(), 3u);

  // Numbers are handed out downwards from 31, the sub-scene of the scene itself: 31 - 1 = 30, then
  // 29. A request for 100 stops at 0 instead of wrapping, and so does the next one.
  EXPECT_EQ(mpRender->reserveSubScenes(1), 30);
  EXPECT_EQ(mpRender->reserveSubScenes(1), 29);
  EXPECT_EQ(mpRender->reserveSubScenes(100), 0);
  EXPECT_EQ(mpRender->reserveSubScenes(1), 0);
  mCtx.beginScene(1, 0);
  // beginScene puts the counter back to 31, so every number below it is free again.
  EXPECT_EQ(mpRender->getEmptySubScene(), 31);
}

// Starts the same scene twice with a changed flag in between. The second start must leave nothing
// of the first block behind, then fill in the parameter defaults and run the pass hook.
TEST_F(TransContext, SceneStartResetsTheBlockWithDefaultsAndTheHook) {
  // Both sources are set before the scene starts, since the start is the moment at which they are
  // read.
  mpShader->getParameterDesc(gQdAlphaClip)->mDefault = sShader::fromF32(0.25f);
  mpShader->mTestParam = ZeVector4(1, 2, 3, 4);
  mCtx.beginScene(3, 4);
  mCtx.getState()->mPassFlags |= cTrans::kPassFlipCulling;
  mCtx.beginScene(3, 4);
  const cTrans::PassState& s = *mCtx.getState();
  // Scene 3 gives 0x60000000 and sub-scene 31 gives 0x1F000000; phase and order are 0.
  EXPECT_EQ(s.mKey, 0x7F000000u);
  EXPECT_EQ(mCtx.mViewportNo, 4u);
  EXPECT_EQ(s.mPassFlags, 1u | (1u << 10)) << "pass kind 1, one sample, flip and bit 9 clear";
  // Each half reads 0x0122: source factor 2 (one) in the low five bits, operation 1 (add) from bit
  // 5, destination factor 1 (zero) from bit 8. The source replaces what is there, for colour and
  // for alpha.
  EXPECT_EQ(s.mBlendWord, 0x01220122u);
  EXPECT_EQ(s.mDepthWord, 0x27D042A3u);
  EXPECT_EQ(s.mView.m[0].x, 0.0f) << "the block is zeroed";
  EXPECT_EQ(mCtx.getParam(gQdAlphaClip).asF32(), 0.25f);
  const f32* fog = vec(gQdFogPlane);
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog[3], 1.0f) << "the pass hook ran";
  const f32* test = vec(gQdTestParam);
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test[2], 3.0f);
}

// One setter fills a whole family of derived values. The test checks each against the matrices it
// was given, then repeats the call with a projection that has no inverse.
TEST_F(TransContext, ViewProjectionDerivesInversesPlanesAndParameters) {
  mCtx.beginScene(0, 0);
  const s32 rect[4] = {0, 0, 1280, 720};
  const ZeMatrix v = lookAt(), p = perspective();
  // A clip plane is set and enabled first, yet after setViewProjection the parameter holds (0, 0,
  // 0, 1). That plane gives +1 for every point, so it cuts nothing away.
  mCtx.setClipPlaneEnable(true);
  const f32 clip[4] = {0, 1, 0, -5};
  mCtx.setClipPlane(clip);
  mCtx.setViewProjection(v, p, rect);
  const cTrans::PassState& s = *mCtx.getState();
  // The last row of the inverted view matrix is the camera's position, here the eye given to
  // lookAt().
  EXPECT_EQ(s.mViewI.m[3], ZeVector4(1, 2, 3, 1)) << "the eye";
  EXPECT_EQ(vec(gQdEyePos)[1], 2.0f);
  const f32* neutral = vec(gQdClipPlane);
  EXPECT_EQ(neutral[0], 0.0f);
  EXPECT_EQ(neutral[3], 1.0f);
  EXPECT_NEAR(s.mPersScale, 1.0f / (0.5f * p.m[1][1]), 1e-6f);
  // A point inside the frustum is on the positive side of planes 0-5; plane
  // 6's normal points down the view.
  const ZeVector3 inside(1.5f, 2.5f, -20.0f), above(1, 4, -20);
  // Planes are (normal, distance) with the normal pointing into the frustum, so a visible point
  // gives a positive sum for each of the six.
  for (int i = 0; i < 6; ++i) {
    const ZeVector4& pl = s.mPlane[i];
    EXPECT_GT(pl.x * inside.x + pl.y * inside.y + pl.z * inside.z + pl.w, 0.0f) << "plane " << i;
  }
  // The seventh plane divides the view into an upper and a lower half. The tested point lies at y
  // = 4 while the eye is at y = 2, so it falls on the negative side.
  const ZeVector4& mid = s.mPlane[6];
  EXPECT_LT(mid.x * above.x + mid.y * above.y + mid.z * above.z + mid.w, 0.0f);
  // Matrices go to the parameters transposed.
  const f32* proj = vec(gQdProj);
  // Row 2, column 3 of the parameter is row 3, column 2 of the matrix. Both off-diagonal entries
  // are compared because the diagonal is the same either way.
  EXPECT_EQ(proj[2 * 4 + 3], p.m[3][2]);
  EXPECT_EQ(proj[3 * 4 + 2], p.m[2][3]);

  // Two equal rows make the determinant zero. The stored inverse must then be the identity, so
  // that later uses multiply by finite numbers.
  ZeMatrix singular = p;
  singular.m[3] = singular.m[2];
  mCtx.setViewProjection(v, singular, rect);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(mCtx.getState()->mProjI.m[r][c], r == c ? 1.0f : 0.0f);
}

// Shaders map clip space to texture coordinates with (clip + offset) * scale. With a reference
// texture the result is relative to its size, without one to the viewport's own.
TEST_F(TransContext, ViewportScaleAndOffsetFollowTheReference) {
  auto* reference = new cTrans::Texture(1280, 720, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  // First case: the width 320 in 1280 gives 0.5 * 320 / 1280 = 0.125, and the offset is (320 +
  // 640) / 320 = 3. The left edge becomes (-1 + 3) * 0.125 = 0.25, which is 320 / 1280. The y
  // values are negative because clip space points up and texture rows run down.
  struct Case {
    s32 rect[4];
    bool useReference;
    f32 scale[2], ofs[2];
  } cases[] = {
      {{320, 360, 640, 720}, true, {0.125f, -0.25f}, {3.0f, -3.0f}},
      {{0, 0, 640, 360}, true, {0.25f, -0.25f}, {1.0f, -1.0f}},
      {{0, 0, 640, 360}, false, {0.5f, -0.5f}, {1.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    mCtx.beginScene(0, 0);
    // The reference has to be set before the viewport, since setViewport computes scale and offset
    // from it at once.
    mCtx.setReferenceTexture(c.useReference ? reference : nullptr);
    mCtx.setViewport(c.rect, 0.25f, 0.75f);
    const f32* scale = vec(gQdScreenScale);
    const f32* ofs = vec(gQdScreenOfs);
    EXPECT_EQ(scale[0], c.scale[0]);
    EXPECT_EQ(scale[1], c.scale[1]);
    EXPECT_EQ(scale[2], 0.0f);
    EXPECT_EQ(ofs[0], c.ofs[0]);
    EXPECT_EQ(ofs[1], c.ofs[1]);
    const cTrans::ViewportRecord* r = mCtx.getState()->mpViewportRecord;
    EXPECT_EQ(r->mRect[0][0], c.rect[0]);
    EXPECT_EQ(r->mMinDepth[0], 0.25f);
    EXPECT_EQ(r->mMaxDepth[0], 0.75f);
    EXPECT_EQ(r->mCount, 1u);
  }
  EXPECT_EQ(mCtx.getTagNum(), 0u) << "a viewport takes effect through the draws only";
  reference->release();
}

// The size in the record belongs to the chosen mip level, not to the texture, and the same size
// goes to the gQdScreen parameter.
TEST_F(TransContext, RenderTargetRecordsTheLevelSizeAndViews) {
  auto* colour = new cTrans::Texture(100, 30, 3, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
  auto* depth = new cTrans::Texture(100, 30, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  mCtx.beginScene(0, 0);
  // Level 2 of 100 x 30 is 25 x 7, as 30 >> 2 rounds down. The two -1 values leave the formats to
  // the textures.
  mCtx.setRenderTarget(colour, depth, 0x4, 2, 0, -1, -1);
  ASSERT_EQ(mCtx.getTagNum(), 1u);
  const auto* t = record<cTransTarget>(0);
  EXPECT_EQ(t->mCode, u32(CMD_TARGET));
  EXPECT_EQ(t->mWidth, 25u);
  EXPECT_EQ(t->mHeight, 7u);
  EXPECT_EQ(t->mpView[0], colour->getRTView(0, 2));
  EXPECT_EQ(t->mViewNum, 1u);
  EXPECT_EQ(t->mSampleCount, 1u);
  EXPECT_EQ(t->mColourFormat, s32(gpu::kFormatR8G8B8A8Unorm));
  EXPECT_EQ(t->mDepthFormat, 45);
  EXPECT_EQ(t->mHalfResolution, 1u);
  EXPECT_EQ(t->mFlags, 0x4u);
  const f32* screen = vec(gQdScreen);
  EXPECT_EQ(screen[0], 25.0f);
  EXPECT_EQ(screen[1], 7.0f);
  // Width and height come with their reciprocals, so a shader can step by one texel without a
  // division.
  EXPECT_EQ(screen[2], 1.0f / 25.0f);
  EXPECT_EQ(screen[3], 1.0f / 7.0f);

  // Flag 0x80: the translator's own target, samples by bits 8, 1 and 0.
  struct Case {
    // Bit 8 together with bit 0 means 8 samples. Without bit 8, bit 1 means 4 whatever bit 0 says,
    // bit 0 alone means 2, and neither means 1.
    u32 flags, samples;
  } cases[] = {{0x80, 1}, {0x81, 2}, {0x82, 4}, {0x83, 4}, {0x181, 8}};
  for (const Case& c : cases) {
    // The formats are passed explicitly here. The colour format 28 is taken over, but the depth
    // format 40 is dropped to -1 because there is no depth texture.
    mCtx.setRenderTarget(colour, nullptr, c.flags, 0, 0, 28, 40);
    const auto* r = record<cTransTarget>(mCtx.getTagNum() - 1);
    EXPECT_EQ(r->mViewNum, 0u);
    EXPECT_EQ(r->mpView[0], nullptr);
    EXPECT_EQ(r->mSampleCount, c.samples) << c.flags;
    EXPECT_EQ(r->mColourFormat, 28);
    EXPECT_EQ(r->mDepthFormat, -1);
  }
  // A depth texture alone sizes the target; without flag 0x80 no view is
  // made up for it. Neither texture: nothing.
  mCtx.setRenderTarget(nullptr, depth, 0, 1, 0, -1, -1);
  const auto* d = record<cTransTarget>(mCtx.getTagNum() - 1);
  EXPECT_EQ(d->mpView[0], nullptr);
  // Level 1 halves the depth texture's width of 100 to 50, although that texture has a single
  // level: the size is computed from the level argument.
  EXPECT_EQ(d->mWidth, 50u);
  EXPECT_EQ(d->mColourFormat, -1);
  const u32 n = mCtx.getTagNum();
  mCtx.setRenderTarget(nullptr, nullptr, 0, 0, 0, -1, -1);
  EXPECT_EQ(mCtx.getTagNum(), n);
  colour->release();
  depth->release();
}

// A repeated setter must not mark the shader record stale, as every stale mark costs a new record
// in the arena at the next draw. The test sets everything once, draws, sets it all again and looks
// at the stale bit.
TEST_F(TransContext, IdenticalSettersLeaveTheShaderRecordCurrent) {
  auto* texture = new cTrans::Texture(64, 32, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
  mCtx.beginScene(0, 0);
  const s32 rect[4] = {0, 0, 64, 32};
  mCtx.setRenderTarget(texture, nullptr, 0, 0, 0, -1, -1);
  mCtx.setViewport(rect, 0, 1);
  mCtx.setTexture(QdBaseSampler, texture);
  const f32 v[4] = {1, 2, 3, 4};
  mCtx.setVectorIfChanged(gQdFilterParam0, v);
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.5f));
  // Recording a draw is what brings the shader record up to date and clears the stale bit. Without
  // this draw the checks below would see the bit left by the first setters.
  ASSERT_NE(mCtx.recordDraw<cTransDraw>(CMD_DRAW), nullptr);
  EXPECT_EQ(mCtx.mSelect & cTrans::kShaderStale, 0u);

  mCtx.setRenderTarget(texture, nullptr, 0, 0, 0, -1, -1);
  mCtx.setViewport(rect, 0, 1);
  mCtx.setTexture(QdBaseSampler, texture);
  // A second array with the same numbers: the comparison has to go by value and not by address.
  const f32 same[4] = {1, 2, 3, 4};
  EXPECT_FALSE(mCtx.setVectorIfChanged(gQdFilterParam0, same));
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.5f));
  EXPECT_EQ(mCtx.mSelect & cTrans::kShaderStale, 0u);

  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 withNan[4] = {1, 2, 3, nan};
  EXPECT_TRUE(mCtx.setVectorIfChanged(gQdFilterParam1, withNan));
  // The first store has just set the bit. It is cleared by hand so that the check below sees only
  // what the second store does.
  mCtx.mSelect &= ~cTrans::kShaderStale;
  EXPECT_TRUE(mCtx.setVectorIfChanged(gQdFilterParam1, withNan)) << "a NaN never equals";
  EXPECT_NE(mCtx.mSelect & cTrans::kShaderStale, 0u);

  // Ids past the table are refused, not written.
  mCtx.mSelect &= ~cTrans::kShaderStale;
  const u32 before = mCtx.getOverflow().mParamIds;
  // One id is the first past the table and the other lies further out; one goes through setParam
  // and one through setVector. Both paths count the refusal and leave the stale bit alone.
  mCtx.setParam(cTrans::kParamMax, cTrans::Param::ofU32(1));
  mCtx.setVector(600, v);
  EXPECT_EQ(mCtx.getOverflow().mParamIds, before + 2);
  EXPECT_EQ(mCtx.mSelect & cTrans::kShaderStale, 0u);
  texture->release();
}

// The viewport starts at (100, 50) and is 640 x 360. Its centre comes out as (320, 180), not as
// (420, 230), so the origin is the viewport's corner.
TEST_F(TransContext, ProjectionToScreenIsRelativeToTheViewport) {
  mCtx.beginScene(0, 0);
  const s32 rect[4] = {100, 50, 740, 410};
  mCtx.setViewProjection(lookAt(), perspective(), rect);
  // With the eye at z = 3 these points are 5, 33 and 93 units away, within the projection's range
  // of 1 to 100. Depth must therefore lie strictly between 0 and 1.
  for (f32 z : {-2.0f, -30.0f, -90.0f}) {
    const f32 p[3] = {1, 2, z};
    f32 out[4];
    mCtx.projectToScreen(out, p);
    EXPECT_NEAR(out[0], 320.0f, 1e-3f);
    EXPECT_NEAR(out[1], 180.0f, 1e-3f);
    EXPECT_GT(out[2], 0.0f);
    EXPECT_LT(out[2], 1.0f);
    EXPECT_EQ(out[3], 1.0f);
  }
  // A point off the axis gives fractional coordinates, so this comparison shows that the pixel
  // version cuts the fraction off and does not round.
  const f32 q[3] = {1.3f, 2.2f, -10.0f};
  f32 f[4];
  s32 px[2];
  mCtx.projectToScreen(f, q);
  mCtx.projectToScreenPixel(px, q);
  EXPECT_EQ(px[0], s32(f[0]));
  EXPECT_EQ(px[1], s32(f[1]));
}

// A strip with no area gets no record: a rectangle that covers the whole size records nothing, and
// one with a margin on each side records four clears.
TEST_F(TransContext, FillOutsideRectClearsOnlyTheStripsThatExist) {
  mCtx.beginScene(0, 0);
  const s32 size[2] = {100, 50};
  const s32 whole[4] = {0, 0, 100, 50};
  mCtx.fillOutsideRect(whole, size, 0xFF102030);
  EXPECT_EQ(mCtx.getTagNum(), 0u);
  const s32 inner[4] = {10, 5, 90, 45};
  mCtx.fillOutsideRect(inner, size, 0xFF102030);
  ASSERT_EQ(mCtx.getTagNum(), 4u);
  // The order is top, bottom, left, right. The first two span the full width and the last two the
  // full height, so the corners are cleared twice, which is harmless with one colour.
  const s32 strips[4][4] = {{0, 0, 100, 5}, {0, 45, 100, 50}, {0, 0, 10, 50}, {90, 0, 100, 50}};
  for (u32 i = 0; i < 4; ++i) {
    const auto* c = record<cTransClear>(i);
    EXPECT_EQ(c->mCode, u32(CMD_CLEAR));
    EXPECT_EQ(c->mHasRect, 1u);
    EXPECT_EQ(c->mFlags, 4u);
    EXPECT_EQ(c->mColour, 0xFF102030u);
    EXPECT_EQ(c->mDepth, 1.0f);
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(c->mRect[k], strips[i][k]) << i;
  }
}

// A null source rectangle becomes (0, 0, width, height) of the destination, a null position
// becomes its corner, and a null destination records nothing. That is why three calls leave two
// records.
TEST_F(TransContext, CopyRecordsDefaultToTheWholeDestination) {
  auto* dest = new cTrans::Texture(64, 16, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  mCtx.beginScene(0, 0);
  mCtx.copyTexture(dest, 0x10, nullptr, nullptr, 0);
  const s32 src[4] = {1, 2, 3, 4}, at[2] = {5, 6};
  mCtx.copyTexture(dest, 0, src, at, 2);
  mCtx.copyTexture(nullptr, 0, nullptr, nullptr, 0);
  ASSERT_EQ(mCtx.getTagNum(), 2u);
  const auto* a = record<cTransCopy>(0);
  EXPECT_EQ(a->mpDest, dest);
  EXPECT_EQ(a->mFlags, 0x10u);
  EXPECT_EQ(a->mSrcRect[2], 64);
  EXPECT_EQ(a->mSrcRect[3], 16);
  EXPECT_EQ(a->mDepthWord, cTrans::kDefaultDepthWord);
  const auto* b = record<cTransCopy>(1);
  EXPECT_EQ(b->mSrcRect[1], 2);
  EXPECT_EQ(b->mDestX, 5);
  EXPECT_EQ(b->mDestY, 6);
  EXPECT_EQ(b->mSubresource, 2u);
  dest->release();
}

// A 4 KiB arena and 1,000 draws: what does not fit is dropped with its item,
// and items with their scratch twins never reach the records.
TEST_F(TransContext, AFullArenaDropsRecordsWithTheirItems) {
  begin(4096);
  mCtx.beginScene(0, 0);
  const s32 rect[4] = {0, 0, 64, 64};
  mCtx.setViewport(rect, 0, 1);
  u32 recorded = 0;
  for (u32 i = 0; i < 1000; ++i) {
    // The order field counts down from 1000, so the list is recorded in exactly the reverse of its
    // sorted order and the sort below has real work to do.
    mCtx.getState()->mKey = cTrans::withPhase(mCtx.getState()->mKey, 2, 1000 - i);
    // Every seventh draw also needs a new stream record, so the arena fills with records of
    // differing sizes.
    if (i % 7 == 0) mCtx.mSelect |= cTrans::kStreamStale;
    if (auto* d = mCtx.recordDraw<cTransDraw>(CMD_DRAW)) {
      d->mTopologyCount = cTransTopologyCount(4, 3);
      ++recorded;
    }
  }
  // The number that fits depends on record sizes, so the test asks only for a plausible minimum
  // and for the counts to agree: recorded plus refused draws make 1000.
  EXPECT_GT(recorded, 10u);
  EXPECT_EQ(mCtx.getTagNum(), recorded);
  EXPECT_EQ(mCtx.getOverflow().mRecords, 1000 - recorded);
  // Items grow up from the bottom and records grow down from the end. Room for twice the items is
  // kept free below mpTop, because sortTags needs a scratch copy as long as the list.
  const u8* scratchEnd = reinterpret_cast<const u8*>(mCtx.getTags() + 2 * mCtx.getTagNum());
  EXPECT_LE(scratchEnd, mCtx.mpTop);
  for (u32 i = 0; i < mCtx.getTagNum(); ++i) {
    const u8* r = static_cast<const u8*>(tag(i).mpRecord);
    EXPECT_GE(r, mCtx.mpTop);
    EXPECT_LE(r + sizeof(cTransDraw), mCtx.mpEnd);
  }
  EXPECT_EQ(mCtx.getUsed(), 2 * sizeof(cTrans::Tag) * mCtx.getTagNum() + u32(mCtx.mpEnd - mCtx.mpTop));
  EXPECT_LE(mCtx.getUsed(), mCtx.getSize());
  const s32 full[4] = {0, 0, 1, 1};
  const u32 values = mCtx.getOverflow().mValues;
  // Values such as matrices take arena space too. When none is left they are counted under
  // mValues, separately from the dropped records.
  mCtx.setViewProjection(lookAt(), perspective(), full);
  EXPECT_GT(mCtx.getOverflow().mValues, values);
  mCtx.sortTags();
  for (u32 i = 1; i < mCtx.getTagNum(); ++i) EXPECT_LE(tag(i - 1).mKey, tag(i).mKey);
  // After the sort the first item is the draw recorded last. Its 3 << 8 | 4 = 0x304 is intact, so
  // the sort's scratch area has not run over the lowest record.
  EXPECT_EQ(record<cTransDraw>(0)->mTopologyCount, 0x304u);
}

// Two reservations of 24 bytes fill the 48-byte window exactly, and six indices fill the index
// window. One more of either returns null without moving past the end.
TEST_F(TransContext, DynamicWindowsAreCheckedAndShareOneStreamRecord) {
  begin(1 << 16, 48, 6);
  mCtx.beginScene(0, 0);
  u8* first = mCtx.reserveVertices(24);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, mVertices.data() + 64);
  EXPECT_NE(mCtx.reserveVertices(24), nullptr);
  EXPECT_EQ(mCtx.reserveVertices(1), nullptr);
  EXPECT_NE(mCtx.reserveIndices(6), nullptr);
  EXPECT_EQ(mCtx.reserveIndices(1), nullptr);
  // Refused vertex and index reservations share this one counter.
  EXPECT_EQ(mCtx.getOverflow().mVertices, 2u);

  auto* a = mCtx.recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), 24, u32(first - mCtx.mpVertexBase));
  // The offset 999 is deliberately wrong. The dynamic stream record is still current, so the call
  // reuses it and ignores the argument; the checks below still find offset 64.
  auto* b = mCtx.recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), 24, 999);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->mpStream, b->mpStream);
  EXPECT_EQ(a->mpStream->mStream[0].mOffset, 64u);
  EXPECT_EQ(a->mpStream->mStream[0].mStride, 24u);
  auto* plain = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
  ASSERT_NE(plain, nullptr);
  // Ordinary draws take their stream from the pass state, and the two kinds of stream record are
  // kept apart.
  EXPECT_NE(plain->mpStream, a->mpStream);
  // A caller that changes the stride or the offset has to mark the dynamic stream stale itself, or
  // the draw would read its vertices through the previous record.
  mCtx.mSelect |= cTrans::kDynamicStreamStale;
  auto* c = mCtx.recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), 32, 24);
  EXPECT_EQ(c->mpStream->mStream[0].mOffset, 24u);
  EXPECT_NE(c->mpStream, a->mpStream);
}

// Adds a small shader package with good and bad table entries, for tests of how a shader record is
// put together.
class TransCapture : public TransContext {
protected:
  void install() {
    ShaderPackageBuilder b;
    const u32 cb = b.addConstantBuffer("CaptureGlobals", 256);
    const u32 world = b.addParameter("gQdWorld", 4, 3);
    const u32 alpha = b.addParameter("gQdAlpha", 3, 1);
    const u32 base = b.addParameter("QdBaseSampler", 0, 1);
    ShaderPackageBuilder::Technique& t = b.addTechnique("tQdScreenCopy");
    t.mPassNum = 2;
    t.mVariationNum = 2;
    using T = cTrans::Technique;
    // pass 0: vs 0 + ps 0; variation 1: no pixel shader; pass 1 variation 0:
    // a vertex index past the list.
    t.mPipeline = {T::makePipeline(0, 0, 0x3FF), T::makePipeline(7, 0, 0x3FF), T::makePipeline(0, 9, 0x3FF),
                   T::makePipeline(0, 0, 0x3FF)};
    ShaderPackageBuilder::Shader vs;
    vs.mCode = {1, 2, 3, 4};
    vs.mConstants = {cb};
    // Each reference names a parameter, a slot and a byte offset. The 48 bytes of gQdWorld come
    // first, so gQdAlpha follows at 48.
    vs.mRefs = {{world, 0, 0}, {alpha, 0, 48}};
    ShaderPackageBuilder::Shader ps;
    ps.mCode = {5, 6, 7, 8};
    ps.mRefs = {{base, 2, 0}};
    t.mVertex = {vs};
    t.mPixel = {ps};
    mpPackage = b.install(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
  }
};

// A shader record holds the shaders of one pass and variation, followed by copies of the
// parameters those shaders refer to. It must not change when the context's table does.
TEST_F(TransCapture, ShaderRecordsFreezeTheTableEntriesOfTheShaders) {
  install();
  mCtx.beginScene(0, 0);
  const s32 rect[4] = {0, 0, 8, 8};
  mCtx.setViewport(rect, 0, 1);
  mCtx.mTechnique = tQdScreenCopy;
  // mTechnique is written directly and not through a setter, so the stale bit has to be set by
  // hand.
  mCtx.mSelect |= cTrans::kShaderStale;
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.75f));
  auto* d = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
  ASSERT_NE(d, nullptr);
  const cTrans::ShaderRecord* r = d->mpShader;
  ASSERT_NE(r, nullptr);
  const cTrans::Technique* tech = mpShader->getTechnique(tQdScreenCopy);
  EXPECT_EQ(r->mpTechnique, tech);
  EXPECT_EQ(r->mpVertexShader, &tech->mVertexShader[0]);
  EXPECT_EQ(r->mpPixelShader, &tech->mPixelShader[0]);
  EXPECT_EQ(r->mpGeometryShader, nullptr);
  // Two references of the vertex shader and one of the pixel shader, stored in that order: world,
  // alpha, then the texture.
  ASSERT_EQ(r->mParamNum, 3u);
  EXPECT_EQ(r->params()[0], mCtx.getParam(gQdWorld));
  EXPECT_EQ(r->params()[1].asF32(), 0.75f);
  EXPECT_EQ(r->params()[2], mCtx.getParam(QdBaseSampler));
  // The technique is stamped with the number of the frame being recorded, one ahead of the
  // renderer's current count.
  EXPECT_EQ(tech->getRefFrame(), s32(mpRender->getFrame() + 1));

  // Later writes do not reach the frozen record.
  mCtx.setParam(gQdAlpha, cTrans::Param::ofF32(0.5f));
  EXPECT_EQ(r->params()[1].asF32(), 0.75f);

  // Variation 1: the pixel index is past its list, so no pixel shader.
  mCtx.mSelect = (mCtx.mSelect & ~cTrans::kSelectVariationMask) | (1u << cTrans::kSelectVariationShift) |
                 cTrans::kShaderStale;
  const cTrans::ShaderRecord* noPixel = mCtx.recordDraw<cTransDraw>(CMD_DRAW)->mpShader;
  EXPECT_EQ(noPixel->mpPixelShader, nullptr);
  // Without the pixel shader its texture reference drops out too, leaving the vertex shader's two.
  EXPECT_EQ(noPixel->mParamNum, 2u);

  // A missing vertex shader, a pass or variation outside the table and a
  // technique without an element leave nothing to draw with: those draws get
  // no record (the translation skips them), told once per technique.
  struct Case {
    // The first case hits the bad vertex index, the second a pass past the table, the third a
    // variation past it, and the fourth a technique that the package does not contain.
    u32 technique, pass, variation;
  } cases[] = {{tQdScreenCopy, 1, 0}, {tQdScreenCopy, 2, 0}, {tQdScreenCopy, 0, 2}, {tQdResolve, 0, 0}};
  RenderErrorCapture errors;
  for (const Case& c : cases) {
    mCtx.mTechnique = c.technique;
    mCtx.mSelect = c.pass | (c.variation << cTrans::kSelectVariationShift) | cTrans::kShaderStale;
    EXPECT_EQ(mCtx.recordDraw<cTransDraw>(CMD_DRAW)->mpShader, nullptr) << c.technique << " " << c.pass;
  }
  // Four failing draws give two messages. The second and third case belong to a technique that has
  // already been reported, so they stay silent.
  EXPECT_EQ(errors.take(),
            "sShader: technique \"tQdScreenCopy\" has no shaders for pass 1, variation 0: those draws are not made\n"
            "sShader: technique \"tQdResolve\" is in no shader package: its draws are not made\n");
  // The technique's own pass again: a record as before.
  mCtx.mTechnique = tQdScreenCopy;
  mCtx.mSelect = cTrans::kShaderStale;
  EXPECT_NE(mCtx.recordDraw<cTransDraw>(CMD_DRAW)->mpShader, nullptr);
}

}  // namespace
