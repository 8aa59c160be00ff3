// The start-up scene: its camera table, the first view by start-up kind, the
// camera flight with its move effect, the pages' operations on the models,
// the letter transition, and the scene without its resources.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/math/ZeRandom.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/device/sRender.h"
#include "resource/uScheduler.h"
#include "tests/game/interface/screen/SceneTestSupport.h"

namespace {

using scenetest::SceneWorld;
using Segment = uIdTopMenu00::Segment;

TEST(TopMenuTables, CameraTablePairs) {
  const struct {
    s32 from, to;
    bool found;
    s32 motion;
  } cases[] = {{1, 2, true, 8},   {10, 13, true, 23}, {5, 2, true, -1}, {3, 5, false, 0},
               {0, 1, true, 1},   {98, 29, true, 18}, {27, 3, true, 13}, {99, 3, false, 0}};
  for (const auto& c : cases) {
    s32 motion = 0;
    EXPECT_EQ(uIdTopMenu00::findCamera(c.from, c.to, &motion), c.found) << c.from << "," << c.to;
    if (c.found) {
      EXPECT_EQ(motion, c.motion) << c.from << "," << c.to;
    }
  }
}

// The demo scene's camera: a flight the table sends to the top menu ends
// with the menu's plates in view, every other one with them, the title
// plate and the logo out of it, so no page's words lie over them.
TEST(TopMenuTables, OnlyTheTopMenusViewsSeeTheMenu) {
  const LcmWriter cameras = menuScene::cameraList();
  // Half the view's width where the plates stand (z 0, 600 away), 16:9.
  const f32 halfWidth = 600.0f * std::tan(20.0f * 3.14159265f / 180.0f) * 16.0f / 9.0f;
  const f32 menuHalf = menuScene::kEntryHalf[0], widestHalf = 170.0f;  // the title plate's
  u32 toTop = 0, toOthers = 0;
  for (s32 from = 0; from < 100; ++from)
    for (s32 to = 0; to < 100; ++to) {
      s32 motion = -1;
      if (!uIdTopMenu00::findCamera(from, to, &motion) || motion < 0) continue;
      ASSERT_LT(u32(motion), cameras.slots.size());
      const std::vector<f32>& at = cameras.slots[u32(motion)].positions;
      ASSERT_GE(at.size(), 3u);
      const f32 x = std::fabs(at[at.size() - 3]);
      if (to == 0) {
        ++toTop;
        EXPECT_LE(x + menuHalf, halfWidth) << from << "," << to << ": the menu not in view";
      } else {
        ++toOthers;
        EXPECT_GT(x - widestHalf, halfWidth) << from << "," << to << ": the menu in view";
      }
    }
  EXPECT_GE(toTop, 6u);
  EXPECT_GE(toOthers, 50u);
}

TEST(TopMenuTables, KeyOutlinesAndTheirAdditions) {
  Segment rows[uIdTopMenu00::kRowNum][2];
  EXPECT_FALSE(uIdTopMenu00::getKeyLayout(98, 0xFF, true, rows));
  EXPECT_FALSE(uIdTopMenu00::getKeyLayout(4, 0xFF, true, rows));
  ASSERT_TRUE(uIdTopMenu00::getKeyLayout(11, 0, false, rows));
  EXPECT_EQ(rows[2][0].column, 18);
  EXPECT_EQ(rows[2][1].column, 58);
  EXPECT_EQ(rows[2][1].length, 13);
  EXPECT_EQ(rows[0][0].column, 0);
  ASSERT_TRUE(uIdTopMenu00::getKeyLayout(31, 0, false, rows));
  EXPECT_EQ(rows[6][1].column, 48);
  EXPECT_EQ(rows[7][0].column, 0);

  const struct {
    s32 key, row;
    u8 unlock;
    bool cleared;
    s32 length;
  } additions[] = {{1, 6, 0, false, 9},  {1, 6, 0x2, false, 13}, {2, 5, 0x10, false, 4},
                   {2, 5, 0, true, 0},   {3, 4, 0, true, 9},     {8, 5, 0xFF, false, 0}};
  for (const auto& a : additions) {
    ASSERT_TRUE(uIdTopMenu00::getKeyLayout(a.key, a.unlock, a.cleared, rows));
    EXPECT_EQ(rows[a.row][0].length, a.length) << a.key << " row " << a.row;
  }
}

TEST(TopMenuTables, EasingTableOfSixtyFour) {
  uIdTopMenu00::Easing e;
  e.build();
  // The bell is centred on 32: sqrt(2 pi) there, symmetric around it.
  EXPECT_FLOAT_EQ(e.density[32], 2.5066283f);
  EXPECT_FLOAT_EQ(e.density[23], e.density[41]);
  double total = 0;
  for (s32 i = 0; i < uIdTopMenu00::kEaseNum; ++i) {
    const double h = (i - 32) / 9.0;
    total += std::sqrt(2 * M_PI) * std::exp(-0.5 * h * h);
  }
  EXPECT_NEAR(e.total, total, 1e-4);
  EXPECT_FLOAT_EQ(e.sum[63], e.total);
  EXPECT_EQ(e.ease(-0.1f, 1.0f, 10.0f), 0.0f);
  EXPECT_EQ(e.ease(0.5f, 0.0f, 10.0f), 0.0f);
  EXPECT_EQ(e.ease(1.0f, 1.0f, 10.0f), 10.0f);
  EXPECT_FLOAT_EQ(e.ease(0.5f, 1.0f, 10.0f), e.sum[32] / e.total * 10.0f);
  EXPECT_FLOAT_EQ(e.ease(0.35f, 0.7f, -4.0f), e.sum[32] / e.total * -4.0f);
}

// ---- The scene on its demo resources.

TEST_F(SceneWorld, MadeWithItsUnitsConvergenceAndViewportFactors) {
  uIdTopMenu00* scene = makeScene();
  EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 311.0f);
  sCamera::Viewport* view = sCamera::get()->getViewport(0);
  EXPECT_FLOAT_EQ(view->mToneMapFactor, 1.0f);
  EXPECT_FLOAT_EQ(view->mToneMapRange, 1.0f);
  ASSERT_NE(scene->getCamera(), nullptr);
  EXPECT_EQ(sCamera::get()->getViewportCamera(0), scene->getCamera());
  EXPECT_EQ(scene->getCamera()->getMoveLine(), 8u);
  ASSERT_NE(scene->getMenuModel(), nullptr);
  EXPECT_EQ(scene->getMenuModel()->getMoveLine(), 6u);
  EXPECT_EQ(scene->getCursorModel()->getMoveLine(), 10u);
  EXPECT_EQ(scene->getTitlePlate()->getMoveLine(), 9u);
  EXPECT_EQ(scene->getLogoModel()->getMoveLine(), 3u);
  EXPECT_EQ(scene->getCameraEffect()->getMoveLine(), 18u);
  ASSERT_NE(scene->getLightPlayer(), nullptr);
  EXPECT_EQ(scene->getLightPlayer()->getMoveLine(), 23u);
  EXPECT_FALSE(scene->getLightPlayer()->mPause);
  EXPECT_TRUE(scene->getMenuModel()->isFix());
  EXPECT_EQ(scene->getCursorModel()->getMenu(), scene->getMenuModel());

  cUnitHandle camera = scene->getCamera();
  cUnitHandle menu = scene->getMenuModel();
  killScene();
  EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 32.0f);
  EXPECT_FLOAT_EQ(view->mToneMapRange, 2.0f);
  EXPECT_EQ(sCamera::get()->getViewportCamera(0), nullptr);
  EXPECT_FALSE(camera);
  EXPECT_FALSE(menu);
}

TEST_F(SceneWorld, FirstViewByStartUpKindAtTheMotionsEnd) {
  const struct {
    s32 kind, motion, cursor;
    bool chosen;
  } cases[] = {{0, 7, 0, false}, {1, 7, 0, false}, {9, 7, 0, false}, {-1, 7, 0, false}, {2, 28, 3, true},
               {3, 10, 0, true}, {6, 10, 0, true}, {7, 17, 0, true},  {8, 5, 4, true}};
  for (const auto& c : cases) {
    mpGame->mMenuReturn = c.kind;
    uIdTopMenu00* scene = makeScene();
    EXPECT_EQ(scene->mCameraMotion, c.motion) << c.kind;
    EXPECT_EQ(scene->getCamera()->mCut, u32(c.motion)) << c.kind;
    EXPECT_FLOAT_EQ(scene->mCameraFrame, f32(menuScene::kCameraFrames)) << c.kind;
    EXPECT_FALSE(scene->hasCameraMoved()) << c.kind;
    EXPECT_EQ(scene->getMenuModel()->mCursor, c.cursor) << c.kind;
    EXPECT_EQ(scene->getCursorModel()->mCursor, c.cursor) << c.kind;
    // Signalled chosen and leave: entry 0 starts in the chosen pose, another
    // entry holds its choice first.
    const uIdStartUp11* menu = scene->getMenuModel();
    EXPECT_EQ(menu->mRoutine, c.chosen && c.cursor != 0 ? 2 : 1) << c.kind;
    if (c.chosen && c.cursor == 0) {
      EXPECT_EQ(menu->mIdle, 0) << c.kind;
      EXPECT_EQ(menu->mMotion[0].mMotionNo, uIdStartUp11::kMotionChosen) << c.kind;
    }
    killScene();
  }
}

TEST_F(SceneWorld, CameraFlightRunsAtTwiceTheFrameStepWithItsMoveEffect) {
  uIdTopMenu00* scene = makeScene();
  sNoxEffect* effects = sNoxEffect::get();
  // An unknown pair changes nothing.
  scene->setCameraByKey(3, 5);
  EXPECT_EQ(scene->mCameraRequest, 0);
  EXPECT_EQ(scene->mLetterState, 0);
  // A pair without camera change starts the letters only.
  scene->setCameraByKey(5, 2);
  EXPECT_EQ(scene->mCameraRequest, 0);
  EXPECT_EQ(scene->mLetterState, 1);
  EXPECT_EQ(scene->mCameraMotion, 7);

  scene->setCameraByKey(1, 2);
  EXPECT_EQ(scene->mCameraMotion, 8);
  frame();
  EXPECT_EQ(scene->getCamera()->mCut, 8u);
  EXPECT_FLOAT_EQ(scene->mCameraFrame, 2.0f);
  EXPECT_EQ(scene->mMoving, 1);
  const s32 effect = scene->getMoveEffect();
  EXPECT_NE(effects->findOwnerEffect(effect), nullptr);
  EXPECT_TRUE(scene->hasCameraMoved());

  // The next page may come once 18 or fewer of the cut's frames are left
  // (two a frame here).
  s32 frames = 1;
  while (scene->hasCameraMoved() && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, s32(menuScene::kCameraFrames - 18) / 2);
  EXPECT_EQ(scene->mMoving, 1);
  frame(2.5f);
  frame(2.5f);
  frame(2.5f);
  frame(2.5f);  // 20 frames more is past the end: clamped
  EXPECT_FLOAT_EQ(scene->mCameraFrame, f32(menuScene::kCameraFrames));
  EXPECT_EQ(scene->mMoving, 0);
  EXPECT_EQ(scene->getMoveEffect(), -1);
  EXPECT_EQ(effects->findOwnerEffect(effect), nullptr);
  frame();
  EXPECT_FLOAT_EQ(scene->getCamera()->mFrame,
                  f32(menuScene::kCameraFrames - 1));  // the camera holds its last key
}

TEST_F(SceneWorld, PagesOperateTheModels) {
  uIdTopMenu00* scene = makeScene();
  uIdStartUp11* menu = scene->getMenuModel();
  uIdStartUp14* plate = scene->getTitlePlate();
  scene->setTopCursor(2);
  EXPECT_EQ(menu->mCursor, 2);
  EXPECT_EQ(scene->getCursorModel()->mCursor, 2);

  mpGame->mTopMenuNo = 1;
  scene->signalTopModel(1);
  EXPECT_EQ(menu->mChosen, 1);
  EXPECT_EQ(plate->mShown, 0);
  mpGame->mTopMenuNo = 0;
  scene->signalTopModel(2);
  EXPECT_EQ(menu->mLeave, 1);
  EXPECT_EQ(plate->mShown, 1);
  scene->stopScene();
  EXPECT_EQ(menu->mStop, 1);
  EXPECT_EQ(plate->mShown, 0);

  // The cursor carries its lit effect; the models stop and start together.
  // The demo's cursor list holds no entries yet: its unit has nothing to
  // play and ended at its first move, and the toggle does not wake it.
  uNoxEffect* effect = sNoxEffect::get()->findOwnerEffect(scene->getCursorModel()->getEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->mMode & uEffectVFR::kNothingToPlay);
  scene->setModelsActive(false);
  EXPECT_FALSE(menu->isMove());
  EXPECT_FALSE(scene->getCursorModel()->isMove());
  EXPECT_FALSE(effect->isMove());
  EXPECT_FALSE(menu->isDraw());
  scene->setModelsActive(true);
  EXPECT_TRUE(menu->isMove());
  EXPECT_TRUE(scene->getCursorModel()->isMove());
  EXPECT_FALSE(effect->isMove());

  scene->reloadMenuModel();
  EXPECT_EQ(menu->mModelChange, 1);
  frame();
  EXPECT_EQ(menu->mModelChange, 0);
  EXPECT_EQ(menu->mLightGroup, 0x2002u);
}

// Toward a page without an outline the letters shrink to the centre and fade.
TEST_F(SceneWorld, LettersFadeTowardAKeyWithoutLayout) {
  uIdTopMenu00* scene = makeScene();
  scene->setCameraByKey(1, 98);
  const struct {
    s32 frames;
    f32 alpha;
  } steps[] = {{30, 65.0f}, {36, 32.5f}, {42, 0.0f}, {59, 0.0f}};
  s32 done = 0;
  for (const auto& s : steps) {
    for (; done < s.frames; ++done) frame();
    EXPECT_NEAR(scene->getLetterAlpha(), s.alpha, 0.01f) << s.frames;
  }
  // Sixty steps of 1/60 s may fall a rounding short of one second.
  for (int n = 0; n < 3 && scene->mLetterState == 1; ++n) frame();
  EXPECT_EQ(scene->mLetterState, 2);
  EXPECT_FLOAT_EQ(scene->mLetterTime, 1.0f);
  frame();
  EXPECT_EQ(scene->mLetterState, 0);
}

// Rows toward a page with an outline: an empty old segment grows out of
// column 37, peaks 16 past the longer length at 0.7 s and settles.
TEST_F(SceneWorld, LetterRowsGrowFromTheCentreAndSettle) {
  uIdTopMenu00* scene = makeScene();
  scene->setCameraByKey(0, 1);  // page 0 has no outline: every old segment is empty
  uIdTopMenu00::LetterRow row = scene->getRow(1);
  EXPECT_EQ(row.seg[1][0].column, 37);
  EXPECT_EQ(row.seg[1][0].length, 13);
  bool marked[uIdTopMenu00::kColumnNum];
  const struct {
    f32 t;
    s32 first, length;
  } cases[] = {{0.0f, -1, 0}, {0.7f, 37 - 14, 29}, {1.0f, 37 - 6, 13}};
  for (const auto& c : cases) {
    scene->markRow(row, c.t, marked);
    s32 first = -1, count = 0;
    for (s32 i = 0; i < uIdTopMenu00::kColumnNum; ++i)
      if (marked[i]) {
        if (first < 0) first = i;
        ++count;
      }
    EXPECT_EQ(first, c.first) << c.t;
    EXPECT_EQ(count, c.length) << c.t;
  }
}

// Every marked column takes the next capital of the global generator, row
// by row, every frame (other units of the frame may draw from it first).
TEST_F(SceneWorld, SeededLettersFillTheMarkedColumnsInOrder) {
  uIdTopMenu00* scene = makeScene();
  scene->setCameraByKey(1, 2);
  for (int n = 0; n < 29; ++n) frame();
  const u32 start[4] = {7, 11, 13, 17};
  ZeRandom::setState(start);
  frame();
  ZeRandom::setState(start);
  std::string sequence;
  for (int n = 0; n < 4096; ++n) {
    const u32 next = ZeRandom::next();
    sequence += char('A' + next % 26);
  }
  std::string drawn, letters;
  for (s32 r = 0; r < uIdTopMenu00::kRowNum; ++r) {
    uIdTopMenu00::LetterRow row = scene->getRow(r);
    bool marked[uIdTopMenu00::kColumnNum];
    scene->markRow(row, scene->mLetterTime, marked);
    for (s32 c = 0; c < uIdTopMenu00::kColumnNum; ++c) {
      const char letter = scene->getRow(r).letter[c];
      EXPECT_EQ(letter != 0, marked[c]) << r << "," << c;
      drawn += letter ? letter : '.';
      if (letter) letters += letter;
    }
  }
  EXPECT_GT(letters.size(), 40u);
  EXPECT_NE(sequence.find(letters), std::string::npos) << letters;
  // Row 7 has no outline on either page.
  EXPECT_EQ(drawn.substr(7 * 75), std::string(75, '.'));
}

// Without its resources the scene still runs: no camera, nothing to wait for.
TEST_F(SceneWorld, RunsWithoutCameraOrLightSchedule) {
  std::filesystem::remove_all(std::filesystem::path(mRoot.string()) / "nativePC" / "id");
  uIdTopMenu00* scene = makeScene();
  EXPECT_EQ(scene->getCamera(), nullptr);
  EXPECT_EQ(scene->getLightPlayer(), nullptr);
  scene->setCameraByKey(1, 2);
  frame();
  EXPECT_FALSE(scene->hasCameraMoved());
  EXPECT_EQ(scene->mMoving, 0);
  EXPECT_EQ(scene->mLetterState, 1);
  ASSERT_NE(scene->getMenuModel(), nullptr);
  EXPECT_EQ(scene->getMenuModel()->mpModel, nullptr);
}

}  // namespace
