// The mirror: its settings, the working textures, the visibility tests, the
// out-of-view clear made once, and the mirror pass of a mirror in view.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "render/env/uMirror.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

class Mirror : public LightFixture {
protected:
  void TearDown() override {
    for (rTexture* t : mTextures) t->release();
    mTextures.clear();
    LightFixture::TearDown();
  }
  rRenderTargetTexture* makeTarget(u32 w, u32 h) {
    auto* t = new rRenderTargetTexture;
    t->mpTexture = new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
    mTextures.push_back(t);
    return t;
  }
  uMirror* makeMirror() {
    auto* m = make<uMirror>();
    m->setRTTex(makeTarget(256, 256));
    m->move();
    m->moveAfter();
    return m;
  }
  // The scene pass seen from `eye` looking at `target`.
  void view(const ZeVector3& eye, const ZeVector3& target) {
    restart(0);
    mpRender->resetSubScenes();
    ZeMatrix v, p;
    ZeMatrix::makeLookAt(v, eye, target, ZeVector3(0, 1, 0));
    ZeMatrix::makePerspective(p, 10.0f, 10000.0f, 1.0f, 1.0f);
    const s32 rect[4] = {0, 0, 640, 480};
    mCtx.setViewProjection(v, p, rect);
  }
  u32 count(u32 code) const {
    u32 n = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) n += i.mCode == code;
    return n;
  }
  std::vector<rTexture*> mTextures;
};

TEST_F(Mirror, DefaultsWeightsAndSettings) {
  auto* m = make<uMirror>();
  EXPECT_EQ(m->mRectSize.x, 100.0f);
  EXPECT_EQ(m->mRectSize.y, 100.0f);
  EXPECT_EQ(m->mFar, 1000.0f);
  EXPECT_EQ(m->mClearColor, 0xFF808080u);
  EXPECT_EQ(m->mMSAA, 0u);
  EXPECT_EQ(m->mDrawDist, 4000000.0f);
  EXPECT_EQ(m->mParentNo, -1);
  EXPECT_EQ(m->getTransMode(), 1u);
  const ZeVector4* w = uMirror::getWeights();
  const f32 want[5] = {0.398943f, 0.241971f, 0.053991f, 0.004432f, 0.000134f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(w[4 + k].x, want[k], 1e-6f) << k;
    EXPECT_EQ(w[4 - k].w, w[4 + k].x);
  }
  m->setFar(0.2f);
  EXPECT_EQ(m->getFar(), 1.0f);
  // Null and plain textures are ignored.
  rRenderTargetTexture* target = makeTarget(64, 64);
  m->setRTTex(target);
  m->setRTTex(nullptr);
  auto* plain = new rTexture;
  mTextures.push_back(plain);
  m->setRTTex(plain);
  EXPECT_EQ(m->getRTTex(), target);
  ZePropertyList list;
  m->registerProperties(&list);
  for (const char* name : {"Coord", "Debug", "Mirror", "mAngle", "mpRTTex", "mRectSize"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
}

TEST_F(Mirror, AnglesRoundTripThroughTheQuaternion) {
  auto* m = make<uMirror>();
  const ZeVector3 angles(0.3f, -0.5f, 0.2f);
  m->setAngle(angles);
  ZeVector3 back;
  m->getAngle(&back);
  EXPECT_NEAR(back.x, angles.x, 1e-5f);
  EXPECT_NEAR(back.y, angles.y, 1e-5f);
  EXPECT_NEAR(back.z, angles.z, 1e-5f);
  // Rz · Rx · Ry: a point turns about Z first; the Y turn alone maps +z to (sin y, 0, cos y).
  m->setAngle(ZeVector3(0, 0.5f, 0));
  m->move();
  EXPECT_NEAR(m->mWmat.m[2].x, std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(m->mWmat.m[2].z, std::cos(0.5f), 1e-6f);
}

TEST_F(Mirror, NewTextureRebuildsTheWorkingTexturesAtItsSize) {
  auto* m = makeMirror();
  ASSERT_NE(m->mpTarget, nullptr);
  ASSERT_NE(m->mpBlurTexture, nullptr);
  EXPECT_EQ(m->mpTarget->getWidth(), 256u);
  m->setRTTex(makeTarget(128, 64));
  EXPECT_EQ(m->mpTarget->getWidth(), 256u) << "not before the move-after step";
  m->moveAfter();
  EXPECT_EQ(m->mpTarget->getWidth(), 128u);
  EXPECT_EQ(m->mpBlurTexture->getHeight(), 64u);
}

TEST_F(Mirror, OutOfViewClearsOnceUntilANewTexture) {
  auto* m = makeMirror();
  struct Case {
    const char* mWhy;
    ZeVector3 mEye;
  } cases[] = {{"behind", {0, 0, -500}}, {"on the plane", {500, 0, 0}}};
  for (const Case& c : cases) {
    view(c.mEye, ZeVector3(0, 0, 0));
    m->draw(&mCtx);
    const auto mirror = lighttest::passesNamed(mCtx, "Mirror");
    ASSERT_EQ(mirror.size(), 1u) << c.mWhy;
    EXPECT_EQ(count(CMD_CALLBACK), 1u);
    EXPECT_EQ(count(CMD_DRAW), 0u);
    const lighttest::Item* clear = mirror[0].first(CMD_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->as<cTransClear>().mFlags, 4u);
    EXPECT_EQ(clear->mGroup, 14u);
  }
  // The render side runs the callback: nothing after that...
  uMirror::onClearDone(m, 0);
  view(ZeVector3(0, 0, -500), ZeVector3(0, 0, 0));
  m->draw(&mCtx);
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
  // ...when it returns and leaves again, the last reflection stays.
  view(ZeVector3(0, 0, 500), ZeVector3(0, 0, 0));
  m->draw(&mCtx);
  EXPECT_EQ(count(CMD_CALLBACK), 0u);
  view(ZeVector3(0, 0, -500), ZeVector3(0, 0, 0));
  m->draw(&mCtx);
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
  m->setRTTex(makeTarget(256, 256));
  m->draw(&mCtx);
  EXPECT_EQ(count(CMD_CALLBACK), 1u);
}

TEST_F(Mirror, OutOfViewBySphereBoxAndDistance) {
  auto* m = makeMirror();
  view(ZeVector3(0, 0, 500), ZeVector3(0, 0, 0));
  cTrans::PassState& s = *mCtx.getState();
  s.mPlane[0] = {1, 0, 0, -200};  // inside is x >= 200: the mirror lies wholly outside
  EXPECT_TRUE(m->isOutOfView(s));
  s.mPlane[0] = {1, 0, 0, -40};  // cuts the rectangle (half width 50)
  EXPECT_FALSE(m->isOutOfView(s));
  m->mDrawDist = 400;
  EXPECT_TRUE(m->isOutOfView(s));
  // A parented mirror is measured where it stands in the world.
  m->mDrawDist = 600;
  auto* parent = make<uCoord>();
  parent->mWorldMat = ZeMatrix::identity();
  parent->mWorldMat.m[3] = {0, 0, -300, 1};
  m->mpParent = parent;
  m->move();
  s.mPlane[0] = {0, 0, 0, 0};
  EXPECT_TRUE(m->isOutOfView(s));  // 800 from the eye, though mPos is 500 away
}

TEST_F(Mirror, InViewRecordsTheReflectedPass) {
  auto* m = makeMirror();
  const ZeVector3 eye(30, 20, 400);
  view(eye, ZeVector3(0, 0, 0));
  ZeVector4 planes[6];
  ZeVector3 c[4], f[4];
  m->getReflectionPlanes(eye, planes, c, f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i].z, 1000.0f, 1e-2f) << i;  // mFar ahead of the mirror
  EXPECT_NEAR(planes[0].z, 1.0f, 1e-6f);  // the mirror plane, facing the viewer
  // The planes enclose a point just in front of the mirror's centre.
  for (int k = 0; k < 6; ++k) {
    const ZeVector3 p(0, 0, 10);
    EXPECT_GT(planes[k].x * p.x + planes[k].y * p.y + planes[k].z * p.z + planes[k].w, 0.0f) << k;
  }
  m->draw(&mCtx);
  const auto mirror = lighttest::passesNamed(mCtx, "Mirror");
  ASSERT_EQ(mirror.size(), 1u);
  EXPECT_EQ(count(CMD_CALLBACK), 0u);
  EXPECT_EQ(mirror[0].count(CMD_DRAW), 1u);
  EXPECT_EQ(mirror[0].count(CMD_DEPTH_ONLY), 2u);
  const lighttest::Item* clear = mirror[0].first(CMD_CLEAR);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->as<cTransClear>().mFlags, 7u);
  EXPECT_EQ(clear->mGroup, 4u);
  EXPECT_EQ(mirror[0].first(CMD_DRAW)->mGroup, 12u);
  // With a blur: two more quads, through the blur texture.
  m->mBlur = 1.5f;
  m->mMSAA = 2;
  view(eye, ZeVector3(0, 0, 0));
  m->draw(&mCtx);
  EXPECT_EQ(count(CMD_DRAW), 3u);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBlurWidth), 0.0f) << "the nested pass's own block holds it";
  EXPECT_EQ(lighttest::nestedParam(mCtx, gQdBlurWidth).asF32(), 1.5f);
  bool msaaTarget = false;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_TARGET && i.mGroup == 12 && i.as<cTransTarget>().mFlags == 2) msaaTarget = true;
  EXPECT_TRUE(msaaTarget);
  // No blur texture: both halves are left out.
  m->mpBlurTexture->release();
  m->mpBlurTexture = nullptr;
  view(eye, ZeVector3(0, 0, 0));
  m->draw(&mCtx);
  EXPECT_EQ(count(CMD_DRAW), 1u);
}

}  // namespace
