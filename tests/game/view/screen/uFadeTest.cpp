// The fade's alpha frame by frame for each type, its end with and without
// frames, the rectangle it records; the letterbox bars and their switch.
#include <gtest/gtest.h>

#include <cstring>

#include "game/flow/system/sTransition.h"
#include "game/view/screen/uCinemaScope.h"
#include "game/view/screen/uFade.h"
#include "render/prim/sPrim.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

class FadeTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpPrim = new sPrim;
    mpPrim->beginFrame();
  }
  void TearDown() override {
    delete mpPrim;
    ScreenFixture::TearDown();
  }
  const sPrim::Context* batch() const { return mpPrim->getContext(0); }
  const sPrim::Record* record(u32 i) const { return static_cast<const sPrim::Record*>(batch()->mpItem[i].mpRecord); }
  sPrim* mpPrim = nullptr;
};

TEST_F(FadeTest, AlphaRunsByTypeAndStepSize) {
  struct Case {
    u32 type;
    s32 frames;
    f32 step;
    std::vector<u32> alphas;  // after each move
  };
  const Case cases[] = {
      {1, 4, 1.0f, {255, 191, 127, 63, 0, 0}},   // taken before the step, clear once done
      {2, 4, 1.0f, {63, 127, 191, 255, 255, 255}},  // taken after the step, opaque once done
      {1, 4, 3.0f, {255, 63, 0}},                   // the step never goes below 0
      {2, 4, 3.0f, {191, 255, 255}},
      {1, 0, 1.0f, {0, 0}},                          // no frames: done at the first move
      {2, 0, 1.0f, {255, 255}},
      {7, 4, 1.0f, {0x80, 0x80}},                    // another type keeps its colour
  };
  for (const Case& c : cases) {
    uFade fade(c.type, 12, c.frames, 0x80112233u);
    fade.mDeltaTime = c.step;
    std::vector<u32> got;
    for (size_t i = 0; i < c.alphas.size(); ++i) {
      fade.move();
      got.push_back(fade.getAlpha());
    }
    EXPECT_EQ(got, c.alphas) << "type " << c.type << " frames " << c.frames << " step " << c.step;
    EXPECT_EQ(fade.getColor() & 0xFFFFFFu, 0x112233u);
  }
}

// A fade out re-armed over the screen it covers goes on from its alpha (a
// screen held black stays black) and never uncovers on the way; in another
// colour it starts clear.
TEST_F(FadeTest, AFadeOutAskedAgainGoesOnFromHowFarItCovers) {
  struct Case {
    s32 movesBefore;  // moves of the first fade out (4 frames) before it is asked again
    u32 colour;       // of the second request
    u32 alphaAfter;   // right after the request
  };
  const Case cases[] = {
      {4, 0xFF000000u, 255},  // covered: stays covered
      {2, 0xFF000000u, 127},  // half way: goes on from there
      {4, 0xFFFFFFFFu, 0},    // another colour: from clear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movesBefore);
    uFade fade(uFade::kTypeFadeOut, 12, 4, 0xFF000000u);
    fade.mDeltaTime = 1.0f;
    for (s32 i = 0; i < c.movesBefore; ++i) fade.move();
    fade.setFade(uFade::kTypeFadeOut, 12, 4, c.colour);
    EXPECT_EQ(fade.getAlpha(), c.alphaAfter);
    u32 last = fade.getAlpha();
    for (s32 i = 0; i < 4; ++i) {
      fade.move();
      EXPECT_GE(fade.getAlpha(), last) << "move " << i;
      last = fade.getAlpha();
    }
    EXPECT_EQ(last, 255u);
  }
}

TEST_F(FadeTest, SetFadeTakesScreenSizeViewsAndFrames) {
  uFade fade;
  EXPECT_EQ(fade.mType, 0u);
  EXPECT_EQ(fade.mOtz, 32u);
  EXPECT_EQ(fade.getDuration(), 60.0f);
  fade.setFade(2, 40, 30, 0xFF0000FFu);
  EXPECT_EQ(fade.getTransMode(), 1u);
  EXPECT_EQ(fade.getTransView(), 0x83u);
  EXPECT_EQ(fade.mScreenSize[0], 1280);
  EXPECT_EQ(fade.mScreenSize[1], 720);
  EXPECT_EQ(fade.mOtz, 40u);
  EXPECT_EQ(fade.getDuration(), 30.0f);
  EXPECT_EQ(fade.getRemaining(), 30.0f);
  EXPECT_EQ(fade.getColor(), 0x000000FFu);
}

TEST_F(FadeTest, FinishedFadeInIsRemovedByTheTransition) {
  sTransition transition;
  transition.setFade(60, 0.0f);
  uFade* fade = transition.getFade();
  ASSERT_NE(fade, nullptr);
  for (int i = 0; i < 60; ++i) fade->move();
  EXPECT_EQ(fade->getAlpha(), 4u);  // trunc(1 / 60 x 255) on the last step
  EXPECT_EQ(transition.getFade(), fade);
  fade->move();
  EXPECT_EQ(fade->getAlpha(), 0u);
  EXPECT_EQ(transition.getFade(), nullptr);
  EXPECT_EQ(fade->getState(), cUnit::kStateKill);
}

TEST_F(FadeTest, DrawCoversTheScreenWidenedAtPriority32) {
  uFade fade(2, 32, 10, 0xFF000000u);
  fade.move();
  fade.draw(&mCtx);
  ASSERT_EQ(batch()->mItemNum, 1u);
  EXPECT_EQ((batch()->mpItem[0].mKey >> 8) & 0x7FFF, 32u);
  const sPrim::Record* r = record(0);
  EXPECT_EQ(r->mWord0 & 31, u32(sPrim::kTypeScreenQuad));
  s32 topLeft[2], bottomRight[2];
  const s32 origin[2] = {0, 0}, size[2] = {1280, 720};
  mpPrim->toVirtualScreen(topLeft, origin);
  mpPrim->toVirtualScreen(bottomRight, size);
  const f32 xy[4][2] = {{f32(topLeft[0]), f32(topLeft[1] - 5)},
                        {f32(bottomRight[0]), f32(topLeft[1] - 5)},
                        {f32(topLeft[0]), f32(bottomRight[1] + 10)},
                        {f32(bottomRight[0]), f32(bottomRight[1] + 10)}};
  const u8 rgba[4] = {0, 0, 0, 25};  // trunc(1 / 10 x 255)
  for (int i = 0; i < 4; ++i) {
    const sPrim::Vertex& v = r->vertices()[i];
    EXPECT_EQ(v.mPos[0], xy[i][0]) << i;
    EXPECT_EQ(v.mPos[1], xy[i][1]) << i;
    EXPECT_EQ(std::memcmp(v.mColour, rgba, 4), 0) << i;
  }
}

TEST_F(FadeTest, LetterboxDrawsTwoBlackBarsInSceneViewsOnly) {
  uCinemaScope scope;
  EXPECT_EQ(scope.mPixcelHeight, 3.0f);
  scope.setPixelHeight(20.0f);
  scope.draw(&mCtx);
  ASSERT_EQ(batch()->mItemNum, 2u);
  const f32 bars[2][4][2] = {{{0, -20}, {1280, -20}, {0, 20}, {1280, 20}},
                             {{0, 524}, {1280, 524}, {0, 564}, {1280, 564}}};
  for (u32 b = 0; b < 2; ++b) {
    const sPrim::Record* r = record(b);
    for (int i = 0; i < 4; ++i) {
      const sPrim::Vertex& v = r->vertices()[i];
      EXPECT_EQ(v.mPos[0], bars[b][i][0]) << b << " " << i;
      EXPECT_EQ(v.mPos[1], bars[b][i][1]) << b << " " << i;
      EXPECT_EQ(v.mPos[2], 0.0f);
      const u8 black[4] = {0, 0, 0, 255};
      EXPECT_EQ(std::memcmp(v.mColour, black, 4), 0) << b << " " << i;
    }
  }
  mpPrim->beginFrame();
  mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassShadowCast;
  scope.draw(&mCtx);
  EXPECT_EQ(batch()->mItemNum, 0u);

  scope.hide();
  EXPECT_EQ(scope.mFlags & 0xC00u, 0u);
  EXPECT_FALSE(scope.isMove());
  scope.show();
  EXPECT_EQ(scope.mFlags & 0xC00u, 0xC00u);
}

}  // namespace
