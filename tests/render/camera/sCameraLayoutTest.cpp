// A viewport's frame layout: the boundary records of each sort-key group for
// screen and render-target viewports, the encoded clear colour, the
// quarter-size reduction and the tone map, stereo, and the simple layout.
#include <gtest/gtest.h>

#include <vector>

#include "tests/render/camera/sCameraTestSupport.h"

namespace {

constexpr u32 kCamLayoutEnd = 0xFFFFF;

struct CamLayoutEntry {
  u32 group, order, code;
  bool operator==(const CamLayoutEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CamLayoutEntry& e) {
  return out << "(" << e.group << ", " << std::hex << e.order << std::dec << ", code " << e.code << ")";
}

class CameraLayout : public CameraTransFixture {
protected:
  void SetUp() override {
    CameraTransFixture::SetUp();
    mUnit.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
    for (u32 i = 0; i < sCamera::kViewportNum; ++i) mpCamera->setViewportCamera(i, &mUnit);
  }
  // Viewport n drawn on the first context, as the frame pipeline does.
  void drawFirst(u32 n) {
    mpCamera->move();
    restartContext();
    beginViewport(n);
    vp(n).draw(&mCtx, 0);
  }
  // The target switches, clears, copies, scissors and pass markers, in
  // recording order.
  std::vector<CamLayoutEntry> boundaries() const {
    std::vector<CamLayoutEntry> out;
    for (u32 i = 0; i < tagCount(); ++i) {
      const u32 c = code(i);
      if (c == CMD_TARGET || c == CMD_CLEAR || c == CMD_COPY || c == CMD_SCISSOR || c == CMD_PASS)
        out.push_back({group(i), order(i), c});
    }
    return out;
  }
  // The index of the first record of that code in the group and order.
  int find(u32 g, u32 o, u32 c, int from = 0) const {
    for (u32 i = u32(from); i < tagCount(); ++i)
      if (group(i) == g && order(i) == o && code(i) == c) return int(i);
    return -1;
  }
  tCamSysUnit mUnit;
};

TEST_F(CameraLayout, GroupBoundariesOfScreenAndRenderTargetViewports) {
  ASSERT_NE(mpRender->mpLightMaskTexture, nullptr);
  ASSERT_NE(mpShader->mpOcclusionTex, nullptr);
  const u32 T = CMD_TARGET, C = CMD_CLEAR, K = CMD_COPY, P = CMD_PASS, S = CMD_SCISSOR, E = kCamLayoutEnd;
  const std::vector<CamLayoutEntry> head = {{0, 0, S}, {2, E, K},  {2, 0, T}, {2, 0, C}, {3, 0, T},
                                            {3, 0, C}, {3, E, K},  {4, 0, T}, {4, 0, C}, {6, 0, T},
                                            {6, E, T}, {10, 0, K}, {10, E, K}};
  const std::vector<CamLayoutEntry> filters = {{11, 0, P}, {11, 0, T}, {11, 0, P}, {11, E, P},
                                               {11, E, T}, {11, E, K}, {11, E, P}};
  // Screen viewport 0 (0x17): every group, the reduction and the tone map.
  drawFirst(0);
  std::vector<CamLayoutEntry> want = head;
  want.insert(want.end(), filters.begin(), filters.end());
  want.push_back({13, 0, T});
  EXPECT_EQ(boundaries(), want);

  // A render-target viewport with colour clear: no group 11.
  vp(3).setRenderTarget(makeTarget(256, 256));
  vp(3).mAttr = sCamera::kAttrClearColor;
  drawFirst(3);
  want = head;
  want.push_back({13, 0, T});
  EXPECT_EQ(boundaries(), want);

  // Without a depth target group 2 stays empty; without 0x2 group 4 has no clear.
  vp(3).mAttr = 0;
  cTrans::Texture* zbuffer = vp(3).mpSceneZBuffer;
  vp(3).mpSceneZBuffer = nullptr;
  drawFirst(3);
  vp(3).mpSceneZBuffer = zbuffer;
  want = {{0, 0, S}, {3, 0, T}, {3, 0, C},  {3, E, K},  {4, 0, T},
          {6, 0, T}, {6, E, T}, {10, 0, K}, {10, E, K}, {13, 0, T}};
  EXPECT_EQ(boundaries(), want);

  // Later contexts lay out nothing.
  restartContext();
  beginViewport(0);
  vp(0).draw(&mCtx, 1);
  EXPECT_TRUE(boundaries().empty());
}

TEST_F(CameraLayout, TargetsClearsAndCopiesOfTheGroups) {
  vp(0).mAttr |= sCamera::kAttrPhaseMark;
  drawFirst(0);
  EXPECT_EQ(vp(0).mAttr & sCamera::kAttrPhaseMark, 0u);
  const u32 sampled = 0x80;  // no anti-aliasing: sample flags 0 with the multisampled bit
  struct Case {
    u32 group, order;
    cTrans::TextureBase* colour;
    bool depth;
    u32 flags;
  } cases[] = {
      {2, 0, mpRender->mpScreenZTexture, true, sampled},
      {3, 0, mpRender->mpLightMaskTexture, true, sampled},
      {4, 0, mpRender->mpScreenTexture, true, sampled},
      {6, 0, mpShader->mpOcclusionTex, false, 0},
      {6, kCamLayoutEnd, mpRender->mpScreenTexture, true, sampled},
      {11, 0, mpRender->mpScreenQTexture, false, 0},
      {11, kCamLayoutEnd, mpRender->mpScreenTexture, false, 0x80},
      {13, 0, mpRender->mpScreenTexture, false, 0},
  };
  for (const Case& c : cases) {
    const int i = find(c.group, c.order, CMD_TARGET);
    ASSERT_GE(i, 0) << c.group;
    const auto* t = record<cTransTarget>(u32(i));
    EXPECT_EQ(t->mFlags, c.flags) << c.group;
    EXPECT_EQ(t->mDepthFormat >= 0, c.depth) << c.group;
    if (c.flags & 0x80) continue;  // multisampled targets bind the translator's own view
    EXPECT_EQ(t->mpView[0], c.colour->getRTView(c.colour->getCopy(), 0)) << c.group;
  }
  const struct {
    u32 group, flags, colour;
  } clears[] = {{2, 5, 0xFFFFFF00u}, {3, 4, 0x00000000u}, {4, 4, 0xFF202020u}};  // 0x40 through encode 0.5
  for (const auto& c : clears) {
    const int i = find(c.group, 0, CMD_CLEAR);
    ASSERT_GE(i, 0) << c.group;
    const auto* r = record<cTransClear>(u32(i));
    EXPECT_EQ(r->mFlags, c.flags) << c.group;
    EXPECT_EQ(r->mColour, c.colour) << c.group;
    EXPECT_EQ(r->mDepth, 1.0f);
    EXPECT_EQ(r->mHasRect, 1u);
    EXPECT_EQ(r->mRect[2], 1280);
    EXPECT_EQ(r->mRect[3], 720);
  }
  const struct {
    u32 group, order;
    cTrans::TextureBase* dest;
  } copies[] = {{2, kCamLayoutEnd, mpRender->mpScreenZTexture},
                {3, kCamLayoutEnd, mpRender->mpLightMaskTexture},
                {10, 0, mpRender->mpScreenTexture},
                {10, kCamLayoutEnd, mpRender->mpScreenTexture},
                {11, kCamLayoutEnd, mpRender->mpScreenTexture}};
  for (const auto& c : copies) {
    const int i = find(c.group, c.order, CMD_COPY);
    ASSERT_GE(i, 0) << c.group;
    EXPECT_EQ(record<cTransCopy>(u32(i))->mpDest, c.dest) << c.group;
  }
  // The pass markers around the reduction and the tone map.
  const int begin = find(11, 0, CMD_PASS);
  ASSERT_GE(begin, 0);
  EXPECT_STREQ(record<cTransPass>(u32(begin))->mpName, "ReductionTexture");
  EXPECT_EQ(record<cTransPass>(u32(begin))->mColour, 0xFFFFFFFFu);
  const int end = find(11, 0, CMD_PASS, begin + 1);
  ASSERT_GE(end, 0);
  EXPECT_EQ(record<cTransPass>(u32(end))->mEnd, 1u);
  EXPECT_STREQ(record<cTransPass>(u32(find(11, kCamLayoutEnd, CMD_PASS)))->mpName, "ToneMap");
}

TEST_F(CameraLayout, EncodedClearColourSaturatesTheColourChannels) {
  struct Case {
    u32 colour;
    f32 encode;
    u32 want;
  } cases[] = {
      {0xFF808080u, 0.5f, 0xFF404040u}, {0xFF818181u, 0.5f, 0xFF404040u}, {0xFFFFFFFFu, 0.5f, 0xFF7F7F7Fu},
      {0x80FF00FFu, 1.0f, 0x80FF00FFu}, {0xFF808080u, 2.0f, 0xFFFFFFFFu}, {0x40102030u, 4.0f, 0x404080C0u},
  };
  for (const Case& c : cases) {
    vp(1).mClearColor = c.colour;
    EXPECT_EQ(vp(1).encodeClearColor(c.encode), c.want) << std::hex << c.colour << " " << c.encode;
  }
  // Through the bound encode factor: type 0 with range 2 encodes by 0.5.
  vp(0).mClearColor = 0xFF808080u;
  drawFirst(0);
  const int i = find(4, 0, CMD_CLEAR);
  ASSERT_GE(i, 0);
  EXPECT_EQ(record<cTransClear>(u32(i))->mColour, 0xFF404040u);
}

TEST_F(CameraLayout, ReductionDrawsIntoAQuarterOfTheRegion) {
  struct Case {
    ZeRect region, quarter;
  } cases[] = {{{0, 0, 1280, 720}, {0, 0, 320, 180}},
               {{1, 3, 1279, 719}, {0, 0, 319, 179}},
               {{640, 360, 1280, 720}, {160, 90, 320, 180}}};
  for (const Case& c : cases) {
    vp(0).mMode = sCamera::Viewport::kModeUser;
    vp(0).mRegion = c.region;
    drawFirst(0);
    const int reduction = find(11, 0, CMD_DRAW), toneMap = find(11, kCamLayoutEnd, CMD_DRAW);
    ASSERT_GE(reduction, 0);
    ASSERT_GE(toneMap, 0);
    const s32* dest = record<cTransDraw>(u32(reduction))->mpViewport->mRect[0];
    EXPECT_EQ((ZeRect{dest[0], dest[1], dest[2], dest[3]}), c.quarter);
    const s32* full = record<cTransDraw>(u32(toneMap))->mpViewport->mRect[0];
    EXPECT_EQ((ZeRect{full[0], full[1], full[2], full[3]}), c.region);
  }
}

TEST_F(CameraLayout, StereoClearsTheQuarterTargetToTheBlankColour) {
  mpCamera->mBlankColor = 0xFF102030u;
  for (const bool stereo : {false, true}) {
    mpRender->mStereo = stereo;
    drawFirst(0);
    const int target = find(11, 0, CMD_TARGET), clear = find(11, 0, CMD_CLEAR), draw = find(11, 0, CMD_DRAW);
    ASSERT_GE(target, 0);
    EXPECT_EQ(clear >= 0, stereo);
    if (!stereo) continue;
    EXPECT_GT(clear, target);
    EXPECT_LT(clear, draw);
    const auto* r = record<cTransClear>(u32(clear));
    EXPECT_EQ(r->mHasRect, 0u);
    EXPECT_EQ(r->mFlags, u32(cTransClear::kColour));
    EXPECT_EQ(r->mColour, 0xFF102030u);
  }
  mpRender->mStereo = false;
}

// A screen viewport without a camera cleared to black shows the interface
// over black alone: its layout is the scissor, the screen target with its
// clear and the interface's target, without the scene's passes. A camera, a
// colour the encode leaves above black, no clear or a render target keep
// the whole layout.
TEST_F(CameraLayout, AScreenViewportWithoutACameraClearedToBlackLaysOutOnlyTheClear) {
  struct Case {
    bool camera;
    u32 attr, clearColour;
    bool renderTarget, bare;
  } cases[] = {
      {false, sCamera::kMainViewportAttr, 0xFF000000u, false, true},
      {false, sCamera::kMainViewportAttr, 0x80000000u, false, true},
      {false, sCamera::kMainViewportAttr, 0xFF404040u, false, false},  // 0x20 through encode 0.5
      {true, sCamera::kMainViewportAttr, 0xFF000000u, false, false},
      {false, sCamera::kMainViewportAttr & ~u32(sCamera::kAttrClearColor), 0xFF000000u, false, false},
      {false, sCamera::kAttrClearColor, 0xFF000000u, true, false},
  };
  for (const Case& c : cases) {
    const u32 n = c.renderTarget ? 3 : 0;
    if (c.renderTarget) vp(n).setRenderTarget(makeTarget(256, 256));
    vp(n).mAttr = c.attr;
    vp(n).mClearColor = c.clearColour;
    mpCamera->setViewportCamera(n, c.camera ? &mUnit : nullptr);
    drawFirst(n);
    const char* what = c.renderTarget ? "render target" : c.camera ? "camera" : "no camera";
    const std::vector<CamLayoutEntry> bare = {
        {0, 0, CMD_SCISSOR}, {0, 0, CMD_TARGET}, {0, 0, CMD_CLEAR}, {13, 0, CMD_TARGET}};
    EXPECT_EQ(boundaries() == bare, c.bare) << what << std::hex << " " << c.attr << " " << c.clearColour;
    // The whole layout binds the scene's colour and depth for the opaque group.
    EXPECT_EQ(find(4, 0, CMD_TARGET) < 0, c.bare) << what;
    if (!c.bare) continue;
    cTrans::TextureBase* screen = mpRender->mpScreenTexture;
    for (const u32 group : {0u, 13u}) {
      const auto* t = record<cTransTarget>(u32(find(group, 0, CMD_TARGET)));
      EXPECT_EQ(t->mpView[0], screen->getRTView(screen->getCopy(), 0)) << group;
      EXPECT_LT(t->mDepthFormat, 0) << group;
    }
    const auto* r = record<cTransClear>(u32(find(0, 0, CMD_CLEAR)));
    EXPECT_EQ(r->mFlags, u32(cTransClear::kColour));
    EXPECT_EQ(r->mColour, c.clearColour);
    EXPECT_EQ((ZeRect{r->mRect[0], r->mRect[1], r->mRect[2], r->mRect[3]}), (ZeRect{0, 0, 1280, 720}));
  }
}

TEST_F(CameraLayout, SimpleLayoutClearsItsRegionOrWhatLowerScenesLeaveBlank) {
  // Viewport 7 (scene 0) covers the left half; viewport 2 (scene 5) the
  // whole screen with the simple layout.
  vp(7).mAttr = sCamera::kAttrScreen;
  vp(7).mMode = sCamera::Viewport::kModeLeft;
  vp(2).mAttr = sCamera::kAttrScreen | sCamera::kAttrSimplePhases | sCamera::kAttrClearColor;
  vp(2).mClearColor = 0x11223344u;
  vp(2).mClearZ = 0.5f;
  vp(2).mClearStencil = 7;
  drawFirst(2);
  std::vector<CamLayoutEntry> want = {{0, 0, CMD_SCISSOR}, {0, 0, CMD_TARGET}, {0, 0, CMD_CLEAR}};
  EXPECT_EQ(boundaries(), want);
  const auto* r = record<cTransClear>(u32(find(0, 0, CMD_CLEAR)));
  EXPECT_EQ(r->mColour, 0x11223344u);
  EXPECT_EQ(r->mDepth, 0.5f);
  EXPECT_EQ(r->mStencil, 7u);
  EXPECT_EQ((ZeRect{r->mRect[0], r->mRect[1], r->mRect[2], r->mRect[3]}), (ZeRect{0, 0, 1280, 720}));

  vp(2).mAttr &= ~sCamera::kAttrClearColor;
  drawFirst(2);
  s64 area = 0;
  for (u32 i = 0; i < tagCount(); ++i) {
    if (code(i) != CMD_CLEAR) continue;
    const auto* c = record<cTransClear>(i);
    EXPECT_EQ(c->mColour, mpCamera->mBlankColor);
    EXPECT_GE(c->mRect[0], 640);
    area += s64(c->mRect[2] - c->mRect[0]) * (c->mRect[3] - c->mRect[1]);
  }
  EXPECT_EQ(area, 640 * 720);
}

}  // namespace
