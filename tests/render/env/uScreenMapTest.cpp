// The screen map: its place in the frame's sort order and the copy of the
// scene colour into its texture through the filter's scene copy.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "render/env/uScreenMap.h"
#include "render/filter/uFilter.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

// Fixture for the unit that copies the scene colour into a texture at a chosen point of the frame.
// SetUp binds a 64 by 32 scene colour and depth to the pass state, and the map is 32 by 16, so a
// viewport read from a recorded draw shows which of the two it was set for. Tests then compare the
// recorded targets, draws and sort keys.
class ScreenMap : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpColour = new cTrans::Texture(64, 32, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(64, 32, 1, gpu::kFormatR32Float, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpMap = new rRenderTargetTexture;
    mpMap->mpTexture = new cTrans::Texture(32, 16, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
    bindScene();
  }
  void TearDown() override {
    mpMap->release();
    mpColour->release();
    mpDepth->release();
    LightFixture::TearDown();
  }
  // The unit finds its source through the pass state, so the textures and the viewport rectangle
  // are written straight into it instead of being passed to the unit.
  void bindScene() {
    cTrans::PassState& s = *mCtx.getState();
    s.mpRefTexture = mpColour;
    s.mpRefDepthTexture = mpDepth;
    const s32 rect[4] = {0, 0, 64, 32};
    std::memcpy(s.mViewportRect, rect, sizeof(rect));
  }
  uScreenMap* makeUnit() {
    auto* u = make<uScreenMap>();
    u->setScreenMap(mpMap);
    return u;
  }
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }

  cTrans::Texture* mpColour = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  rRenderTargetTexture* mpMap = nullptr;
};

TEST_F(ScreenMap, DefaultsAndProperties) {
  auto* u = make<uScreenMap>();
  EXPECT_STREQ(uScreenMap::kDefaultPath, "system\\filter\\QdTempSceneTexture");
  EXPECT_EQ(u->mpScreenMap, nullptr) << "no resource manager here: no texture, no fault";
  EXPECT_EQ(u->mPass, 8u);
  EXPECT_EQ(u->mPriority, 0);
  EXPECT_EQ(u->getTransMode(), 1u);
  ZePropertyList list;
  u->registerProperties(&list);
  EXPECT_NE(list.findByName("DisplayLevel"), nullptr);
  EXPECT_NE(list.findByName("mpScreenMap"), nullptr);
}

TEST_F(ScreenMap, SortKeyCutsPassAndPriority) {
  auto* u = make<uScreenMap>();
  const u32 key = cTrans::makeKey(2, 7, 0, 0);
  // Both values are wider than their key fields. The pass keeps four bits, 20 & 15 = 4, and the
  // priority keeps twenty, 0x123456 becoming 0x23456, so neither spills into the sub-scene bits,
  // which come through from the key passed in.
  u->mPass = 20;
  u->mPriority = 0x123456;
  const u32 k = u->getSortKey(key);
  EXPECT_EQ((k >> cTrans::kKeyPhaseShift) & 15, 4u);
  EXPECT_EQ(k & cTrans::kKeyOrderMask, 0x23456u);
  EXPECT_EQ(k >> cTrans::kKeySubSceneShift, key >> cTrans::kKeySubSceneShift);
  // Priorities 5 and 6 in one pass: 5 sorts first, whatever the order drawn.
  auto* late = makeUnit();
  auto* early = makeUnit();
  late->mPriority = 6;
  early->mPriority = 5;
  late->draw(&mCtx);
  early->draw(&mCtx);
  // Tags stand in recording order until they are sorted, so the order checked below exists only
  // after this call.
  mCtx.sortTags();
  const auto draws = ofCode(CMD_DRAW);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].mOrder, 5u);
  EXPECT_EQ(draws[1].mOrder, 6u);
  EXPECT_EQ(draws[0].mGroup, 8u);
}

TEST_F(ScreenMap, CopyTargetsTheMapThenRestoresTheScene) {
  auto* u = makeUnit();
  u->draw(&mCtx);
  const auto targets = ofCode(CMD_TARGET);
  // The first target is the map and the second the scene colour again. Without the second, later
  // draws of the pass would land in the map.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].as<cTransTarget>().mpView[0], mpMap->mpTexture->getRTView(0, 0));
  EXPECT_EQ(targets[1].as<cTransTarget>().mpView[0], mpColour->getRTView(0, 0));
  ASSERT_EQ(ofCode(CMD_DRAW).size(), 1u);
  // The copy's source is bound to both the point and the linear sampler slot.
  EXPECT_EQ(mCtx.getParam(PointSampler0).asPointer(), mpColour->mpSRView[0]);
  EXPECT_EQ(mCtx.getParam(LinearSampler0).asPointer(), mpColour->mpSRView[0]);
  // The quad's viewport is the whole map; the pass's own comes back after.
  const auto& h = ofCode(CMD_DRAW)[0].as<cTrans::DrawHeader>();
  EXPECT_EQ(h.mpViewport->mRect[0][2], 32);
  EXPECT_EQ(h.mpViewport->mRect[0][3], 16);
  EXPECT_EQ(mCtx.getState()->mpViewportRecord->mRect[0][2], 64);
}

TEST_F(ScreenMap, NothingWithoutSceneColourOrTexture) {
  auto* u = make<uScreenMap>();
  u->draw(&mCtx);  // no texture
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
  u->setScreenMap(mpMap);
  // The map is set now, and the missing source alone stops the draw before it records even a
  // target change.
  mCtx.getState()->mpRefTexture = nullptr;
  u->draw(&mCtx);
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
  // The fixture's reference and the unit's: the skipped draw neither took nor dropped one.
  EXPECT_EQ(mpMap->mRefCount, 2);
}

}  // namespace
