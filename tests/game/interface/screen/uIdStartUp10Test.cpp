// The start-up scene's models on their demo resources: the menu model's
// motions and colours, the cursor's joints and growth, the title plate's
// fades and page 0's projected mouse rectangles; an entry whose screen is not
// built is greyed.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeRect.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/material/cMaterial.h"
#include "tests/game/interface/screen/SceneTestSupport.h"

namespace {

using scenetest::SceneWorld;

const cMaterial* groupMaterial(const uModel& model, u32 group) {
  for (u32 i = 0; i < model.mMaterialNum; ++i)
    if (model.mpMaterial[i] && model.mpMaterial[i]->getId() == group) return model.mpMaterial[i];
  return nullptr;
}

u32 motionOf(const uModel& model) { return model.mMotion[0].mMotionNo; }

class MenuModels : public SceneWorld {
protected:
  void SetUp() override {
    SceneWorld::SetUp();
    mpGame->mTopMenuMask = 0x3F;
    // Scripts stand in for the entries' screens, not built yet: the colours
    // follow the enable mask alone.
    for (const uIdStartUp00::Entry& entry : uIdStartUp00::kEntries)
      if (!uIdScreens::isBuilt(*entry.screen)) uIdScreens::setScript(entry.screen->getName(), [](uIdBase&) {});
    makeScene();
    mpMenu = mpScene->getMenuModel();
    ASSERT_NE(mpMenu, nullptr);
    ASSERT_NE(mpMenu->mpModel, nullptr);
  }
  void TearDown() override {
    SceneWorld::TearDown();
    uIdScreens::reset();
  }
  // Frames until the menu's current motion has ended (at most a second).
  void untilMotionEnds() {
    for (int n = 0; n < 60 && !mpMenu->isMotionStop(); ++n) frame();
  }
  uIdStartUp11* mpMenu = nullptr;
};

TEST_F(MenuModels, IdleChangeChosenLeaveAndStopMotions) {
  EXPECT_EQ(motionOf(*mpMenu), 5u);  // idle of entry 0, looping
  EXPECT_EQ(mpMenu->mLightGroup, 0x2002u);
  mpScene->setTopCursor(2);
  frame();
  EXPECT_EQ(motionOf(*mpMenu), 50u);  // change to entry 2, once
  untilMotionEnds();
  frame();
  EXPECT_EQ(motionOf(*mpMenu), 7u);  // idle of entry 2

  // Stop elsewhere than entry 0: nothing.
  mpScene->stopScene();
  frame();
  EXPECT_EQ(motionOf(*mpMenu), 7u);
  EXPECT_EQ(mpMenu->mRoutine, 1);

  // Chosen on entry 0 is held 0.25 s, then the leave plays 11 and rests in 17.
  mpScene->setTopCursor(0);
  untilMotionEnds();
  frame();
  mpScene->signalTopModel(1);
  frame();
  EXPECT_EQ(mpMenu->mRoutine, 2);
  mpScene->signalTopModel(2);
  for (int n = 0; n < 14; ++n) frame();
  EXPECT_EQ(mpMenu->mRoutine, 2);  // 15/60 s: not yet
  frame();
  frame();
  EXPECT_EQ(mpMenu->mRoutine, 3);
  EXPECT_EQ(motionOf(*mpMenu), 11u);
  untilMotionEnds();
  frame();
  EXPECT_EQ(motionOf(*mpMenu), 17u);
  EXPECT_EQ(mpMenu->mRoutine, 1);

  // Stop on entry 0 returns with 64, then idles again.
  mpScene->stopScene();
  frame();
  EXPECT_EQ(motionOf(*mpMenu), 64u);
  EXPECT_EQ(mpMenu->mRoutine, 10);
  untilMotionEnds();
  frame();
  frame();
  EXPECT_EQ(mpMenu->mRoutine, 1);
  EXPECT_EQ(motionOf(*mpMenu), 5u);
}

TEST_F(MenuModels, EntryColoursAndTheChosenGlow) {
  mpGame->mTopMenuMask = 0x3F & ~0x4u;  // entry 2 disabled
  mpScene->setTopCursor(2);
  frame();
  const struct {
    u32 group;
    ZeVector4 colour;
    f32 value;
  } cases[] = {{1, {0.3f, 0.3f, 0.3f, 1}, 1.0f},
               {3, {0.875f, 0, 0, 1}, 1.0f},
               {4, {0.3f, 0.3f, 0.3f, 1}, 1.0f},
               {12, {0.875f, 0, 0, 1}, 0.0f},
               {10, {0.3f, 0.3f, 0.3f, 1}, 0.0f}};
  for (const auto& c : cases) {
    const cMaterial* m = groupMaterial(*mpMenu, c.group);
    ASSERT_NE(m, nullptr) << c.group;
    EXPECT_FLOAT_EQ(m->mBaseMapFactor.x, c.colour.x) << c.group;
    EXPECT_FLOAT_EQ(m->mBaseMapFactor.y, c.colour.y) << c.group;
    EXPECT_FLOAT_EQ(m->mBaseMapFactor.z, c.colour.z) << c.group;
    EXPECT_FLOAT_EQ(m->mTransparency, c.value) << c.group;
  }
  // Chosen while disabled: the glow blinks red by the blink phase.
  mpScene->signalTopModel(1);
  for (int n = 0; n < 7; ++n) frame();
  const cMaterial* glow = groupMaterial(*mpMenu, 12);
  EXPECT_FLOAT_EQ(glow->mBaseMapFactor.x, 1.0f);
  EXPECT_FLOAT_EQ(glow->mBaseMapFactor.y, 0.0f);
  EXPECT_FLOAT_EQ(glow->mTransparency, uIdStartUp11::glowOf(mpMenu->mBlinkPhase));
  EXPECT_NEAR(mpMenu->mBlinkPhase, 6.0 / 60.0, 1e-5);
}

// The leaderboards entry, whose screen is built now, is lit like the records
// entry (a stand-in's entry would be greyed: red factor 0.3 only).
TEST_F(MenuModels, TheLeaderboardsEntryIsLitOnceItsScreenIsBuilt) {
  uIdScreens::setScript("uIdLeaderboard00", nullptr);
  frame();
  const cMaterial* leaderboards = groupMaterial(*mpMenu, 3);
  const cMaterial* records = groupMaterial(*mpMenu, 2);
  ASSERT_NE(leaderboards, nullptr);
  ASSERT_NE(records, nullptr);
  EXPECT_FLOAT_EQ(records->mBaseMapFactor.y, 0.3f);
  EXPECT_FLOAT_EQ(leaderboards->mBaseMapFactor.x, records->mBaseMapFactor.x);
  EXPECT_FLOAT_EQ(leaderboards->mBaseMapFactor.y, records->mBaseMapFactor.y);
  EXPECT_FLOAT_EQ(leaderboards->mBaseMapFactor.z, records->mBaseMapFactor.z);
}

TEST(MenuModelMaths, GlowAgainstADoubleFormula) {
  for (f32 phase : {0.0f, 0.1f, 0.25f, 0.37f, 1.9f}) {
    const double x = std::fmod((0.25 - double(phase)) * 60.0, 2 * M_PI);
    EXPECT_NEAR(uIdStartUp11::glowOf(phase), std::cos(x) * 0.25 + 0.75, 2e-4) << phase;
  }
  EXPECT_FLOAT_EQ(uIdStartUp11::glowOf(0.25f), 1.0f);
}

TEST(MenuModelMaths, CentreOfTheScreenOnBothAspects) {
  for (f32 height : {720.0f, 800.0f}) {
    ZeRect rect;
    ASSERT_TRUE(uIdStartUp11::toLayoutRect(0, 0, 1280, height, &rect));
    EXPECT_EQ(rect, (ZeRect{640, 360, 940, 390})) << height;
  }
  ZeRect rect;
  EXPECT_FALSE(uIdStartUp11::toLayoutRect(0, 0, 0, 720, &rect));
  EXPECT_FALSE(uIdStartUp11::toLayoutRect(0, 0, 1280, 0, &rect));
  // Far off screen stays off screen, in range.
  ASSERT_TRUE(uIdStartUp11::toLayoutRect(1e30f, -1e30f, 1280, 720, &rect));
  EXPECT_GT(rect.left, 1280);
  EXPECT_GT(rect.top, 720);
}

TEST(MenuModelMaths, CursorJointsByEntry) {
  const s32 joints[][2] = {{-1, 44}, {0, 44}, {1, 47}, {3, 53}, {5, 59}, {7, 59}};
  for (const auto& j : joints) EXPECT_EQ(uIdStartUp12::jointOf(j[0]), j[1]) << j[0];
}

TEST_F(MenuModels, CursorHangsOnItsJointAndGrowsIntoPlace) {
  uIdStartUp12* cursor = mpScene->getCursorModel();
  EXPECT_EQ(cursor->getParent(), mpMenu);
  EXPECT_EQ(cursor->mParentNo, 44);
  mpScene->setTopCursor(-1);
  frame();
  EXPECT_EQ(cursor->mParentNo, 44);
  mpScene->setTopCursor(7);
  frame();
  EXPECT_EQ(cursor->mParentNo, 59);
  EXPECT_FLOAT_EQ(cursor->mScale.x, 0.2f);
  EXPECT_FLOAT_EQ(cursor->mScale.z, 1.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor->mScale.y, 0.36f);  // (0.2 - 1) x 0.8 + 1
  EXPECT_FALSE(cursor->isDraw());            // hidden when made
}

TEST_F(MenuModels, PlateFadesInHoldsAndFadesOut) {
  uIdStartUp14* plate = mpScene->getTitlePlate();
  EXPECT_EQ(plate->mLightGroup, 0x1001u);
  EXPECT_EQ(plate->mAlpha, 0.0f);
  mpGame->mTopMenuNo = 0;
  mpScene->signalTopModel(1);
  const f32 eighth = 60.0f / 8.0f;  // frames of 1/8 s: exact steps
  frame(eighth);                    // starts the fade-in
  frame(eighth);
  EXPECT_FLOAT_EQ(plate->mAlpha, 0.125f);
  // Hidden during the fade-in: it still finishes, holds 0.5 s, fades out 0.5 s.
  mpScene->stopScene();
  for (int n = 0; n < 7; ++n) frame(eighth);
  EXPECT_EQ(plate->mRoutine, 2);
  EXPECT_EQ(plate->mAlpha, 1.0f);
  frame(eighth);
  EXPECT_EQ(plate->mRoutine, 3);
  for (int n = 0; n < 4; ++n) frame(eighth);
  EXPECT_EQ(plate->mRoutine, 4);
  EXPECT_EQ(plate->mAlpha, 1.0f);
  frame(eighth);
  frame(eighth);
  EXPECT_FLOAT_EQ(plate->mAlpha, 0.5f);
  EXPECT_FLOAT_EQ(groupMaterial(*plate, 0)->mTransparency, 0.5f);
  EXPECT_EQ(groupMaterial(*plate, 1)->mTransparency, 0.0f);
  frame(eighth);
  frame(eighth);
  EXPECT_EQ(plate->mRoutine, 0);
  EXPECT_EQ(plate->mAlpha, 0.0f);
}

// Page 0's map: four maps before it, eight entries.
sId::rIdMapList* topMapList() {
  auto* list = new sId::rIdMapList;
  for (u32 n = 0; n <= 4; ++n) {
    auto* map = new sId::Map;
    if (n == 4)
      for (int i = 0; i < 8; ++i) map->addEntry(new sId::Id);
    list->addMap(map);
  }
  return list;
}

TEST_F(MenuModels, HitRectanglesFollowTheProjectedJoints) {
  sId::rIdMapList* list = topMapList();
  sId::get()->setIdMapList(list);
  list->release();
  sCamera::Viewport* view = sCamera::get()->getViewport(0);
  const sId::Map* map = sId::get()->getRuntimeMap(4);
  ASSERT_NE(map, nullptr);

  // An empty viewport places nothing that frame.
  view->mRegion = {0, 0, 0, 720};
  frame();
  EXPECT_EQ(map->getEntry(0)->mRect, ZeRect{});

  view->mRegion = {0, 0, 1280, 720};
  uMotionCamera* camera = mpScene->getCamera();
  camera->mAspect = 1280.0f / 720.0f;
  // What the camera system takes from the camera once a frame.
  ZeMatrix& v = view->mView;
  ZeMatrix& p = view->mProj;
  camera->getViewMatrix(&v);
  camera->getProjectionMatrix(&p);
  frame();
  for (s32 i = 0; i < uIdStartUp11::kEntryNum; ++i) {
    ASSERT_NE(mpMenu->getEntryJoint(i), uIdStartUp11::kNoJoint);
    ZeMatrix world;
    mpMenu->getJoint(i)->getWorldMat(&world);
    // The reference: the point through view then projection in double precision.
    const double point[4] = {world[3].x, world[3].y + 0.8, world[3].z, 1.0};
    double eye[4] = {}, clip[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) eye[c] += point[r] * v[r][c];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) clip[c] += eye[r] * p[r][c];
    const double x = std::floor((clip[0] / clip[3] + 1) * 640.0);
    const double y = std::floor((1 - clip[1] / clip[3]) * 360.0);
    const ZeRect& rect = map->getEntry(i)->mRect;
    EXPECT_NEAR(rect.left, x, 1.0) << i;
    EXPECT_NEAR(rect.top, y, 1.0) << i;
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 30);
  }
  // The entries stand one above the other: rectangles go down the screen.
  EXPECT_LT(map->getEntry(0)->mRect.top, map->getEntry(5)->mRect.top);
  EXPECT_EQ(map->getEntry(6)->mRect, ZeRect{});
  sId::get()->clearIdMapList();
}

TEST(MenuModelJoints, AModelWithoutTheJointPlacesNoRectangle) {
  uIdStartUp11 menu;  // no model bound
  for (s32 i = 0; i < uIdStartUp11::kEntryNum; ++i) EXPECT_EQ(menu.getEntryJoint(i), uIdStartUp11::kNoJoint);
  EXPECT_EQ(menu.getEntryJoint(6), uIdStartUp11::kNoJoint);
}

}  // namespace
