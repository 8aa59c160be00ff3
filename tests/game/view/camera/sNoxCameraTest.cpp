// The game's camera system on the engine's: its place as the one camera
// system of the running game, the viewport set-up every layout starts from,
// the shown-view queries and the camera stack.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uCinemaScope.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/camera/uCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uMotionBlurFilter.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

class tNoxCameraUnit : public uCamera {
public:
  tNoxCameraUnit() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

}  // namespace

namespace noxviewstest {
class tViewPlayer : public uPlayer {
  ZE_DTI_DECLARE(tViewPlayer)
};
ZE_DTI_DEFINE(tViewPlayer, uPlayer, 0, 0)

// The running game's systems with players 0 and 1, each with its own
// camera, and views keyed to nobody.
class NoxViews : public ::testing::Test {
protected:
  void SetUp() override {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    cameras = sNoxCamera::get();
    game = sInfoMan::env().mpGameSys;
    ASSERT_TRUE(cameras && game);
    for (s32 n = 0; n < 2; ++n) {
      player[n] = sPlayer::get()->createPlayer(&tViewPlayer::DTI, n);
      ASSERT_NE(player[n], nullptr);
      player[n]->setCameraCtrl(uCameraCtrl::create(player[n], nullptr));
      own[n] = player[n]->getCameraCtrl();
      ASSERT_NE(own[n], nullptr);
    }
    cameras->mScreenArea = ZeRect{0, 0, 1280, 720};
    sRender::get()->mBackBufferSize = {1280, 720};
  }
  // The two calls that arm and lay out.
  void layOut() {
    cameras->updateViewLayout();
    cameras->updateViewLayout();
  }
  void setWords(s32 a, s32 b, s32 c = -1, s32 d = -1) {
    const s32 words[4] = {a, b, c, d};
    for (s32 i = 0; i < 4; ++i) game->setSlotState(i, words[i]);
  }
  u32 status() const { return cNoxMainState::get()->getStatusFlag(); }
  gametest::ModelRoot mRoot;
  sNoxMain main;
  sNoxCamera* cameras = nullptr;
  cGameSys* game = nullptr;
  uPlayer* player[2] = {};
  uCamera* own[2] = {};
};
}  // namespace noxviewstest
using noxviewstest::NoxViews;

TEST(NoxCamera, MainSystemMakesItTheEngineCameraSystem) {
  {
    sNoxMain main;
    sNoxCamera* camera = sNoxCamera::get();
    ASSERT_NE(camera, nullptr);
    // The frame pipeline finds the viewports through the engine's pointer.
    EXPECT_EQ(sCamera::get(), camera);
    EXPECT_TRUE(camera->getDTI()->isKindOf(&sCamera::DTI));
    EXPECT_STREQ(camera->getDTI()->getName(), "sNoxCamera");
    // Viewport 0 draws to the screen and clears it before any layout runs,
    // to the scene background the main system gives the shown viewports;
    // viewport 7 waits for the view lock.
    const sCamera::Viewport* first = camera->getViewport(0);
    EXPECT_EQ(first->mAttr & (sCamera::kAttrScreen | sCamera::kAttrClearColor),
              sCamera::kAttrScreen | sCamera::kAttrClearColor);
    EXPECT_TRUE(first->mActive);
    EXPECT_EQ(first->mClearColor, 0xFF000000u);
    EXPECT_FALSE(camera->getViewport(7)->mActive);
    for (u32 i = 1; i < 7; ++i) EXPECT_TRUE(camera->getViewport(i)->mActive) << i;
  }
  EXPECT_EQ(sNoxCamera::get(), nullptr);
  EXPECT_EQ(sCamera::get(), nullptr);
}

TEST(NoxCamera, ResetViewportsAndCleanupGiveTheLayoutStart) {
  sNoxCamera camera;
  tNoxCameraUnit unit;
  for (int pass = 0; pass < 2; ++pass) {
    for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
      sCamera::Viewport& v = *camera.getViewport(i);
      camera.setViewportCamera(i, &unit);
      v.mAttr = 0xFFFFFFFFu;
      v.mSceneNo = 3;
      v.mMode = sCamera::Viewport::kModeUser;
      v.mClearColor = 0x12345678u;
      v.mFogColor = ZeVector4(1, 2, 3, 4);
      v.mFogStart = 5.0f;
      v.mFogEnd = 6.0f;
    }
    if (pass == 0)
      camera.resetViewports();
    else
      camera.cleanup();
    const struct {
      u32 attr;
      u8 sceneNo, mode;
    } want[sCamera::kViewportNum] = {{0x80017, 6, 0}, {0, 5, 1}, {0, 4, 1},       {0, 3, 1},
                                     {0, 2, 1},       {0, 1, 1}, {0xc0003, 0, 0}, {0x40001, 7, 0}};
    for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
      const sCamera::Viewport& v = *camera.getViewport(i);
      SCOPED_TRACE(testing::Message() << "pass " << pass << " viewport " << i);
      EXPECT_EQ(camera.getViewportCamera(i), nullptr);
      EXPECT_FALSE(v.mbHasCamera);
      EXPECT_EQ(v.mAttr, want[i].attr);
      EXPECT_EQ(v.mSceneNo, want[i].sceneNo);
      // Only the screen views go back to the whole screen.
      EXPECT_EQ(v.mMode, want[i].mode);
      EXPECT_EQ(v.mClearColor, 0xFF404040u);
      EXPECT_EQ(v.mFogColor, ZeVector4(0, 0, 0, 0));
      EXPECT_EQ(v.mFogStart, 1000.0f);
      EXPECT_EQ(v.mFogEnd, 30000.0f);
    }
  }
  // No shown view without a camera, whatever the attributes.
  EXPECT_EQ(camera.countActiveViews(), 0u);
}

TEST(NoxCamera, ShownViewsHaveACameraAndTheScreenBit) {
  sNoxCamera camera;
  tNoxCameraUnit a, b, c;
  camera.resetViewports();
  camera.setViewportCamera(0, &a);   // 0x80017: shown
  camera.setViewportCamera(1, &b);   // camera without the screen bit
  camera.getViewport(2)->mAttr = 1;  // screen bit without a camera
  camera.setView(4, &b, true);
  camera.setView(5, &c, true);
  camera.setView(5, &c, false);  // hidden again, camera kept
  camera.setView(8, &c, true);   // no such view
  EXPECT_EQ(camera.countActiveViews(), 2u);
  EXPECT_EQ(camera.findActiveView(0), 0);
  EXPECT_EQ(camera.findActiveView(1), 4);
  EXPECT_EQ(camera.findActiveView(2), s32(sNoxCamera::kViewNum));
  EXPECT_EQ(camera.findActiveView(100), s32(sNoxCamera::kViewNum));
  EXPECT_EQ(camera.getViewport(4)->mAttr, 1u);
  EXPECT_EQ(camera.getViewport(5)->mAttr, 0u);

  const sNoxCamera& seen = camera;
  EXPECT_EQ(seen.getViewportCamera(4), &b);
  EXPECT_EQ(seen.getViewportCamera(5), &c);
  EXPECT_EQ(seen.getViewportCamera(8), nullptr);
  EXPECT_EQ(seen.getViewportCamera(~0u), nullptr);

  // A camera past its active state leaves the view at the next move.
  b.setState(cUnit::kStateKill);
  camera.move();
  EXPECT_EQ(camera.countActiveViews(), 1u);
  EXPECT_EQ(camera.findActiveView(1), s32(sNoxCamera::kViewNum));
}

TEST_F(NoxViews, APlayerViewShowsTheOwnCameraOfItsWordWithItsSplitKind) {
  struct Case {
    s32 word;
    u8 mode;
    s32 splitKind;
  } cases[] = {{0, 2, 1}, {1, 3, 1}, {0, 4, 2}, {1, 5, 2}, {0, 6, 0}, {0, 1, 0}, {1, 12, 7}, {-1, 3, 1}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " mode " << int(c.mode));
    cameras->resetViewports();
    cameras->mSplitKind[1] = 7;  // a mode above 9 leaves the split kind
    game->setSlotState(1, c.word);
    cameras->setViewPlayerCamera(1, c.mode);
    const sCamera::Viewport& v = *cameras->getViewport(1);
    EXPECT_EQ(cameras->getViewportCamera(1), c.word >= 0 && c.word < 2 ? own[c.word] : nullptr);
    // A word naming no player keeps the reset attribute; one naming a
    // missing player gives a shown viewport without a camera.
    EXPECT_EQ(v.mAttr, c.word >= 0 ? sNoxCamera::kMainViewAttr : 0u);
    EXPECT_EQ(v.mMode, c.mode);
    EXPECT_EQ(cameras->mSplitKind[1], c.splitKind);
    EXPECT_EQ(v.mToneMapRange, 2.0f);
  }
}

// The layout table: views, modes, scale mode and regions of each scene state.
TEST_F(NoxViews, TheLayoutMachineArmsThenLaysOutEachState) {
  struct Case {
    s32 state;
    s32 views;
    u8 modes[4];
    u32 scaleMode;
  } cases[] = {
      {1, 2, {1, 1}, 2},       {2, 2, {4, 5}, 0},       {3, 3, {2, 7, 9}, 2}, {4, 4, {6, 8, 7, 9}, 2},
      {5, 2, {1, 1}, 2},       {6, 2, {0, 1}, 0},       {7, 1, {1}, 0},       {0, 1, {0}, 0},
      {9, 1, {0}, 0},          {-3, 1, {0}, 0},
  };
  setWords(0, 1, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    sRender::get()->setScaleMode(5);
    game->setSceneState(c.state, true);
    cameras->updateViewLayout();
    EXPECT_EQ(cameras->mLayoutStep, 1) << "the first call only arms";
    EXPECT_NE(status() & sNoxCamera::kStatusLayout, 0u);
    cameras->updateViewLayout();
    EXPECT_EQ(cameras->mLayoutStep, 0);
    EXPECT_EQ(cameras->mChangeViewport, 0u);
    EXPECT_EQ(cameras->mSeenSceneState, c.state);
    EXPECT_EQ(cameras->mViewCount, c.views);
    for (s32 i = 0; i < c.views; ++i) {
      EXPECT_EQ(cameras->getViewport(u32(i))->mMode, c.modes[i]) << "view " << i;
      EXPECT_EQ(cameras->getViewportCamera(u32(i)), own[game->getSlotState(i)]) << "view " << i;
    }
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(cameras->mViewKey[i], game->getSlotState(i));
    EXPECT_EQ(player[0]->mSplitKind, cameras->mSplitKind[0]);
    EXPECT_EQ(player[1]->mSplitKind, cameras->mSplitKind[1]);
    // Only the single-view layouts end the change.
    EXPECT_EQ((status() & sNoxCamera::kStatusLayout) != 0, c.views > 1);
    cameras->move();
    EXPECT_EQ(sRender::get()->getScaleMode(), c.scaleMode);
    // Nothing changed: the machine stays watching.
    cameras->updateViewLayout();
    EXPECT_EQ(cameras->mLayoutStep, 0);
  }
  EXPECT_EQ(cameras->getViewport(1)->mSceneNo, 5) << "reset again after layout 6";
}

TEST_F(NoxViews, RegionsFollowTheScreenAreaAndTheScreenRectangle) {
  setWords(0, 1);
  struct Half {
    s32 width, height;
    ZeRect top, bottom;
  } halves[] = {
      {1920, 1080, {204, 0, 1404, 540}, {516, 540, 1716, 1080}},
      // The area (0, 40, 1280, 760): its origin is not added.
      {1280, 800, {136, 0, 936, 360}, {344, 360, 1144, 720}},
  };
  for (const Half& h : halves) {
    sRender::get()->mBackBufferSize = {h.width, h.height};
    game->setSceneState(1, true);
    layOut();
    EXPECT_EQ(cameras->getViewport(0)->mRegion, h.top) << h.width;
    EXPECT_EQ(cameras->getViewport(1)->mRegion, h.bottom) << h.width;
  }
  EXPECT_EQ(cameras->mScreenArea, (ZeRect{0, 40, 1280, 760}));
  cameras->mScreenRect = ZeRect{0, 0, 1280, 720};
  game->setSceneState(5, true);
  layOut();
  EXPECT_EQ(cameras->getViewport(0)->mRegion, (ZeRect{0, 180, 640, 540}));
  EXPECT_EQ(cameras->getViewport(1)->mRegion, (ZeRect{640, 180, 1280, 540}));
  game->setSceneState(6, true);
  layOut();
  EXPECT_EQ(cameras->getViewport(0)->mSceneNo, 6);
  EXPECT_EQ(cameras->getViewport(1)->mSceneNo, 7);
  EXPECT_EQ(cameras->getViewport(1)->mRegion, (ZeRect{928, 32, 1248, 212}));
  struct Band {
    s32 width, height, top, bottom;
  } bands[] = {{1920, 1080, 132, 948}, {1024, 768, 166, 601}, {1280, 720, 88, 632}, {1280, 1024, 240, 784}};
  for (const Band& b : bands) {
    sRender::get()->mBackBufferSize = {b.width, b.height};
    game->setSceneState(7, true);
    layOut();
    EXPECT_EQ(cameras->getViewport(0)->mRegion, (ZeRect{0, b.top, b.width, b.bottom})) << b.width;
  }
  // An empty back buffer changes neither the area nor the band.
  sRender::get()->mBackBufferSize = {0, 0};
  game->setSceneState(0, true);
  layOut();
  game->setSceneState(7, true);
  layOut();
  EXPECT_EQ(cameras->getViewport(0)->mRegion, (ZeRect{0, 240, 1280, 784}));
  EXPECT_EQ(cameras->mScreenArea, (ZeRect{0, 152, 1280, 872}));
}

// Layout 7 makes the letterbox once, on move line 30 and fixed; its move and
// draw bits follow the layout, and the release kills it.
TEST_F(NoxViews, LayoutSevenMakesTheLetterboxOnceAndShowsItOnlyThere) {
  EXPECT_EQ(cameras->getCinemaScope(), nullptr);
  game->setSceneState(7, true);
  layOut();
  uCinemaScope* scope = cameras->getCinemaScope();
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->getMoveLine(), sNoxCamera::kCinemaScopeLine);
  EXPECT_TRUE(scope->isFix());
  EXPECT_EQ(scope->mFlags & uCinemaScope::kShowBits, uCinemaScope::kShowBits);
  game->setSceneState(0, true);
  layOut();
  EXPECT_EQ(cameras->getCinemaScope(), scope);
  EXPECT_EQ(scope->mFlags & uCinemaScope::kShowBits, 0u);
  game->setSceneState(7, true);
  layOut();
  EXPECT_EQ(cameras->getCinemaScope(), scope) << "made once";
  EXPECT_EQ(scope->mFlags & uCinemaScope::kShowBits, uCinemaScope::kShowBits);
  cameras->releaseUnits();
  EXPECT_EQ(cameras->getCinemaScope(), nullptr);
}

TEST_F(NoxViews, ScreenAreaIsTheCentredDesignAspect) {
  struct Case {
    ZeRect source, area;
  } cases[] = {
      {{0, 0, 1600, 1200}, {0, 150, 1600, 1050}}, {{0, 0, 2560, 1080}, {320, 0, 2240, 1080}},
      {{0, 0, 1920, 1200}, {0, 60, 1920, 1140}},  {{0, 0, 1280, 1024}, {0, 152, 1280, 872}},
      {{100, 50, 1380, 770}, {100, 50, 1380, 770}},
  };
  for (const Case& c : cases) {
    cameras->computeScreenArea(c.source, ZeRect{0, 0, 1280, 720});
    EXPECT_EQ(cameras->mScreenArea, c.area) << c.source.right;
  }
  cameras->computeScreenArea(ZeRect{0, 0, 0, 720}, ZeRect{0, 0, 1280, 720});
  EXPECT_EQ(cameras->mScreenArea, (ZeRect{100, 50, 1380, 770})) << "no division by an empty source";
  // The scale mode waits "mDelayFrame" moves; 0 and 1 both apply it in the first.
  for (const u32 delay : {0u, 1u, 3u}) {
    cameras->mDelayFrame = delay;
    sRender::get()->setScaleMode(9);
    cameras->scheduleScaleMode(2);
    const u32 first = delay < 2 ? 1 : delay;
    for (u32 move = 1; move <= first; ++move) {
      EXPECT_EQ(sRender::get()->getScaleMode(), 9u) << delay;
      cameras->move();
    }
    EXPECT_EQ(sRender::get()->getScaleMode(), 2u) << delay;
    EXPECT_EQ(cameras->mScaleModePending, 0);
  }
}

TEST_F(NoxViews, WatchLayoutsRequestsAndTheDefaultLayout) {
  // Two joined players: the stacked layout for both.
  game->mLocalMask = 3;
  cameras->resetViewLayout();
  EXPECT_EQ(game->getSceneState(), 1);
  EXPECT_EQ(game->getSlotState(0), 0);
  EXPECT_EQ(game->getSlotState(1), 1);
  EXPECT_EQ(cameras->mChangeViewport, 1u);
  // One: the whole screen for the main local slot.
  game->mLocalMask = 1;
  game->mActiveMask = 2;
  game->setControlKind(1, cGameSys::kControlLocal);
  cameras->resetViewLayout();
  EXPECT_EQ(game->getSceneState(), 0);
  EXPECT_EQ(game->getSlotState(0), 1);
  EXPECT_EQ(game->getSlotState(1), -1);
  layOut();
  EXPECT_EQ(cameras->getViewOfPlayer(1), 0);
  // Watching: unforced requests and changed words start nothing.
  struct Watch {
    u32 watch;
    s32 state, word0, word1;
  } watches[] = {{1, 0, 0, -1}, {2, 0, 1, -1}, {3, 1, 0, 1}};
  for (const Watch& w : watches) {
    SCOPED_TRACE(w.watch);
    cameras->mWatchCamera = w.watch;
    setWords(3, 3);
    game->mSceneState = 4;
    cameras->mChangeViewport = 0;
    cameras->resetViewLayout();
    EXPECT_EQ(game->getSceneState(), w.state);
    EXPECT_EQ(game->getSlotState(0), w.word0);
    if (w.word1 >= 0) {
      EXPECT_EQ(game->getSlotState(1), w.word1);
    }
    EXPECT_EQ(cameras->mChangeViewport, 1u);
    layOut();
    EXPECT_EQ(cameras->mSeenSceneState, w.state);
    cameras->setLayoutRequest(1, false);
    EXPECT_EQ(cameras->mChangeViewport, 0u) << "dropped while watching";
    game->setSlotState(0, 1 - w.word0);
    game->mSceneState = 2;
    cameras->updateViewLayout();
    EXPECT_EQ(cameras->mLayoutStep, 0) << "a changed word alone starts nothing";
    game->setSceneState(6, true);  // the flag forces the request
    cameras->updateViewLayout();
    EXPECT_EQ(cameras->mLayoutStep, 1);
    cameras->updateViewLayout();
  }
  // Under the focus the default layout is left alone.
  cameras->mWatchCamera = 0;
  cameras->mFocusActive = true;
  game->mSceneState = 4;
  cameras->resetViewLayout();
  EXPECT_EQ(game->getSceneState(), 4);
  cameras->mFocusActive = false;
  cameras->cleanup();
  EXPECT_EQ(cameras->mWatchCamera, 0u);
  EXPECT_EQ(cameras->getViewOfPlayer(0), -1);
}

TEST_F(NoxViews, QueriesAnswerByKeyAndByShownViewport) {
  setWords(1, -1, 0, -1);
  game->setSceneState(4, true);
  layOut();
  EXPECT_EQ(cameras->getViewOfPlayer(0), 2);
  EXPECT_EQ(cameras->getViewOfPlayer(1), 0);
  EXPECT_EQ(cameras->getViewOfPlayer(-1), 1) << "the first view keyed -1";
  EXPECT_EQ(cameras->getViewOfPlayer(3), -1);
  EXPECT_EQ(cameras->getViewMaskOfPlayer(-1), 0xAu);
  EXPECT_TRUE(cameras->isOwnCameraShown(0));
  EXPECT_TRUE(cameras->isOwnCameraShown(1));
  EXPECT_FALSE(cameras->isOwnCameraShown(3));
  EXPECT_TRUE(cameras->isOtherPlayersCameraShown(player[0], 0));
  EXPECT_FALSE(cameras->isOtherPlayersCameraShown(player[1], 0));
  EXPECT_FALSE(cameras->isOtherPlayersCameraShown(player[0], -1));
  cameras->setViewportCamera(2, own[1]);
  EXPECT_FALSE(cameras->isOwnCameraShown(0)) << "its view shows another camera";
  EXPECT_EQ(cameras->countActiveViews(), 2u);
  EXPECT_EQ(cameras->findActiveView(1), 2);
  EXPECT_EQ(cameras->findActiveView(2), 8);
  for (const s32 state : {1, 2, 0, 3}) {
    game->mSceneState = state;
    EXPECT_EQ(sNoxCamera::getViewNoForPlayer(1), state == 1 ? 2 : state == 2 ? 4 : 0) << state;
  }
  EXPECT_FALSE(cameras->isView7Shown());
  cameras->setViewLock(true);
  EXPECT_TRUE(cameras->isViewLocked());
  EXPECT_TRUE(cameras->isView7Shown()) << "reset gave viewport 7 its screen bit";
}

// A player view looks from the eyes (first-person state 1) while its play
// camera shows its weapon camera; the player hides himself there. Views
// without a play camera, and the views past the four keyed ones, read 0.
TEST_F(NoxViews, AViewIsFirstPersonWhileItsPlayCameraShowsTheWeaponCamera) {
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  const s32 view0 = cameras->getViewOfPlayer(0), view1 = cameras->getViewOfPlayer(1);
  ASSERT_GE(view0, 0);
  ASSERT_GE(view1, 0);
  uCameraCtrl* scoped = player[0]->getCameraCtrl();
  ASSERT_NE(scoped, nullptr);
  scoped->mbWeaponCameraLive = true;
  cameras->move();
  EXPECT_EQ(cameras->getFirstPersonState(u32(view0)), 1);
  EXPECT_EQ(cameras->getFirstPersonState(u32(view1)), 0);
  scoped->mbWeaponCameraLive = false;
  cameras->move();
  EXPECT_EQ(cameras->getFirstPersonState(u32(view0)), 0);
  // A view lent to another camera is no play camera's.
  tNoxCameraUnit other;
  cameras->setViewportCamera(u32(cameras->mViewList[view0]), &other);
  scoped->mbWeaponCameraLive = true;
  cameras->move();
  EXPECT_EQ(cameras->getFirstPersonState(u32(view0)), 0);
  cameras->setViewportCamera(u32(cameras->mViewList[view0]), nullptr);
  EXPECT_EQ(cameras->getFirstPersonState(sNoxCamera::kViewNum), 0);
}

// The fade sets and switches are editable by name, in the system's groups.
TEST(NoxCamera, PropertiesReachTheirValues) {
  sNoxMain main;
  sNoxCamera* camera = sNoxCamera::get();
  ASSERT_NE(camera, nullptr);
  ZePropertyList list;
  camera->registerProperties(&list);
  EXPECT_STREQ(list.getAt(0)->mpName, "mDelayFrame");
  EXPECT_EQ(list.getAt(1)->mType, ZeProperty::kGroup);
  EXPECT_STREQ(list.getAt(1)->mpName, "ViewDonwParam");
  struct Case {
    const char* name;
    const f32* value;
    f32 start;
  } cases[] = {
      {"mViewADownSpd", &camera->mViewADownSpd, 0.1f},     {"mViewAUpSpd", &camera->mViewAUpSpd, 0.1f},
      {"mViewDownst_TRr", &camera->mViewDown[0].mInStart, 0.3f}, {"mViewDownend_LMr", &camera->mViewDown[1].mInEnd, 0.7f},
      {"mViewDownst_LO", &camera->mViewDown[2].mOutStart, 0}, {"mViewDownend_SSH", &camera->mViewDown[4].mOutEnd, 1},
      {"mViewDownst_ARr", &camera->mViewDown[5].mInStart, 0.1f}, {"mViewUpend_SHr", &camera->mViewUp[3].mInEnd, 0.401f},
      {"mViewUpst_LO", &camera->mViewUp[2].mOutStart, 1},   {"mViewUpend_AR", &camera->mViewUp[5].mOutEnd, 1},
  };
  f32 next = 0.25f;
  for (const Case& c : cases) {
    ZeProperty* property = list.findByName(c.name);
    ASSERT_NE(property, nullptr) << c.name;
    EXPECT_EQ(*c.value, c.start) << c.name;
    EXPECT_TRUE(property->setF32(next)) << c.name;
    EXPECT_EQ(*c.value, next) << c.name;
    next += 0.125f;
  }
  ZeProperty* change = list.findByName("mChangeViewport");
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->set(true));
  EXPECT_EQ(camera->mChangeViewport, 1u);
  for (const char* name : {"mWatchCamera", "mCamStack", "mViewport"}) EXPECT_NE(list.findByName(name), nullptr) << name;
}

namespace {
class tMotionCamera : public uMotionCamera {
public:
  tMotionCamera() { setState(kStateActive); }
};
}  // namespace

// Two saved levels of scene state and viewport cameras; deeper pushes only
// count; a pop with nothing pushed resets the layout. Under the focus a pop
// puts the cameras back without laying the views out, so they can be seen.
TEST_F(NoxViews, TheStackSavesTwoLevelsAndGivesThemBack) {
  tNoxCameraUnit a, b, c;
  tMotionCamera motion;
  setWords(0, -1);
  cameras->mViewKey[0] = 0;
  cameras->setViewportCamera(0, &motion);  // saved as player 0's own camera
  cameras->setViewportCamera(3, &b);
  game->mSceneState = 2;
  cameras->pushViewState();
  cameras->setViewportCamera(0, &c);
  cameras->setViewportCamera(3, nullptr);
  game->mSceneState = 7;
  cameras->pushViewState();
  cameras->setViewportCamera(0, &a);
  game->mSceneState = 5;
  cameras->pushViewState();  // counted only
  EXPECT_EQ(cameras->getCamStack(), 2);
  cameras->mFocusActive = true;
  cameras->popViewState();
  EXPECT_EQ(cameras->getCamStack(), 1);
  EXPECT_EQ(game->getSceneState(), 5);
  EXPECT_EQ(cameras->getViewportCamera(0), &a);
  cameras->popViewState();
  EXPECT_EQ(game->getSceneState(), 7);
  EXPECT_EQ(cameras->getViewportCamera(0), &c);
  EXPECT_EQ(cameras->getViewportCamera(3), nullptr);
  cameras->popViewState();
  EXPECT_EQ(cameras->getCamStack(), -1);
  EXPECT_EQ(game->getSceneState(), 2);
  EXPECT_EQ(cameras->getViewportCamera(0), own[0]);
  EXPECT_EQ(cameras->getViewportCamera(3), &b);
  EXPECT_EQ(cameras->mChangeViewport, 1u) << "the saved state asks for its layout";
  // Without the focus every pop lays the views out; an empty one resets them.
  cameras->mFocusActive = false;
  game->mLocalMask = 1;
  game->mSceneState = 3;
  cameras->popViewState();
  EXPECT_EQ(cameras->getCamStack(), -1);
  EXPECT_EQ(cameras->mSeenSceneState, 0);
  EXPECT_EQ(cameras->getViewportCamera(0), own[0]);
  cameras->pushViewState();
  cameras->cleanup();
  EXPECT_EQ(cameras->getCamStack(), -1);
}

TEST_F(NoxViews, AllViewCamerasAndShowingAPlayer) {
  tNoxCameraUnit event, dead;
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  dead.setState(cUnit::kStateKill);
  cameras->setViewportCamera(2, &dead);
  cameras->setCameraForAllViews(&event);
  EXPECT_EQ(cameras->getViewportCamera(0), &event);
  EXPECT_EQ(cameras->getViewportCamera(1), &event);
  EXPECT_EQ(cameras->getViewportCamera(2), &dead) << "a dead camera's view keeps it";
  EXPECT_EQ(cameras->getViewportCamera(3), nullptr) << "a view without a camera stays empty";
  cameras->popViewState();  // nothing pushed: the default layout
  tNoxCameraUnit scene;
  cameras->pushAndSetCamera(&scene, true);
  EXPECT_EQ(cameras->getCamStack(), 0);
  EXPECT_EQ(game->getSceneState(), 7);
  EXPECT_EQ(cameras->getViewportCamera(0), &scene);
  cameras->popViewState();
  EXPECT_EQ(cameras->getCamStack(), -1);
  EXPECT_EQ(game->getSceneState(), cameras->mSeenSceneState);
  player[1]->setCameraCtrl(nullptr);
  EXPECT_EQ(cameras->pushAndShowPlayer(1), 0) << "no camera: nothing pushed";
  EXPECT_EQ(cameras->pushAndShowPlayer(3), 0);
  EXPECT_EQ(cameras->getCamStack(), -1);
  game->mSceneState = 1;
  EXPECT_EQ(cameras->pushAndShowPlayer(0), 1);
  EXPECT_EQ(cameras->getCamStack(), 0);
  EXPECT_EQ(game->getSceneState(), 0);
  EXPECT_EQ(cameras->getViewportCamera(0), own[0]);
}

TEST_F(NoxViews, TheFocusTurnsTheViewsToOnePlayerUntilTheEventEnds) {
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  sInfoMan::get()->setMainPlayerNo(1);
  player[0]->mLife = 100;
  player[1]->mLife = 100;
  // Nobody fallen: the main player. Its own camera is no camera-kind
  // player's, so the camera of its view is taken.
  cameras->setFocusPlayer(-1);
  EXPECT_TRUE(cameras->mFocusActive);
  EXPECT_EQ(cameras->mFocusPlayer, 1);
  EXPECT_EQ(game->getSceneState(), 0);
  EXPECT_EQ(cameras->getViewportCamera(0), own[1]);
  EXPECT_NE(status() & sNoxCamera::kStatusFocus, 0u);
  EXPECT_NE(cNoxMainState::get()->getStopFlag(cNoxMainState::kStopEvent) & sNoxCamera::kStopFocus, 0u);
  EXPECT_TRUE(sObjModel::get()->getLotSelector().getSleep());
  // A second call only puts lent cameras back; the reset waits for the event's end.
  cameras->setFocusPlayer(0);
  EXPECT_EQ(cameras->mFocusPlayer, 1);
  game->mLocalMask = 3;
  cameras->resetViewLayout();
  EXPECT_EQ(game->getSceneState(), 0);
  cameras->endCameraEvent();
  EXPECT_FALSE(cameras->mFocusActive);
  EXPECT_EQ(status() & sNoxCamera::kStatusFocus, 0u);
  EXPECT_EQ(cNoxMainState::get()->getStopFlag(cNoxMainState::kStopEvent) & sNoxCamera::kStopFocus, 0u);
  // The first fallen player wins over the main one.
  player[0]->mLife = 0;
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  cameras->setFocusPlayer(-1);
  EXPECT_EQ(cameras->mFocusPlayer, 0);
  EXPECT_EQ(cameras->getViewportCamera(0), own[0]);
  EXPECT_EQ(cameras->getViewportCamera(1), nullptr) << "one view for the focus";
  cameras->endCameraEvent();
  // Versus: only the local slot may be focused.
  game->mPlayMode = cGameSys::kModeVersus;
  game->mLocalSlot = 0;
  cameras->mFocusPlayer = -1;
  cameras->setFocusPlayer(1);
  EXPECT_FALSE(cameras->mFocusActive);
  EXPECT_EQ(cameras->mFocusPlayer, -1);
  game->mPlayMode = cGameSys::kModeStory;
  // Scene state 0 without a shown view: no focus.
  cameras->resetViewports();
  game->mSceneState = 0;
  cameras->setFocusPlayer(0);
  EXPECT_FALSE(cameras->mFocusActive);
}

TEST_F(NoxViews, LentViewsShowThroughTheColourFilterAndComeBack) {
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  // Made on first use: corrector 0 of kind 10, on no view yet.
  cameras->setTempViewCamera(1, own[0]);
  const uColorCorrectFilter* filter = cameras->getColorFilter();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->getMoveLine(), 4u);
  EXPECT_EQ(filter->mPriority, 510000u);
  EXPECT_EQ(filter->mCorrector[0].mType, 10u);
  EXPECT_EQ(filter->mCorrector[0].mFactor, ZeVector3(0.5f, 0.35f, 0.35f));
  EXPECT_EQ(filter->mCorrector[0].mFactor2, ZeVector3(0, 0, 0));
  EXPECT_EQ(filter->getTransView(), 2u);
  EXPECT_EQ(cameras->getViewportCamera(1), own[0]);
  cameras->flushPendingCameras();
  EXPECT_EQ(filter->getTransView(), 0u);
  EXPECT_EQ(cameras->getViewportCamera(1), own[1]);
  // A view taken over by another camera forgets both at the next move.
  tNoxCameraUnit other;
  cameras->setTempViewCamera(1, own[0]);
  cameras->setTempViewCamera(1, &other);  // already lent: ignored
  EXPECT_EQ(cameras->getViewportCamera(1), own[0]);
  cameras->setViewportCamera(1, &other);
  cameras->move();
  EXPECT_EQ(filter->getTransView(), 0u);
  cameras->flushPendingCameras();
  EXPECT_EQ(cameras->getViewportCamera(1), &other) << "nothing is put back";
  // Versus lends nothing.
  game->mPlayMode = cGameSys::kModeVersus;
  cameras->setTempViewCamera(0, own[1]);
  EXPECT_EQ(cameras->getViewportCamera(0), own[0]);
  game->mPlayMode = cGameSys::kModeStory;
  cameras->killHeldCamera();
  EXPECT_EQ(cameras->getColorFilter(), nullptr);
}

TEST_F(NoxViews, MotionBlurViewsReturnAtTheSecondMoveAfterACut) {
  setWords(0, 1);
  game->setSceneState(1, true);
  layOut();
  cameras->suppressMotionBlurForCamera(own[1]);  // no blur filter: nothing to take
  EXPECT_EQ(cameras->mBlurSuppressBits, 0u);
  auto* blur = new uMotionBlurFilter;
  ASSERT_TRUE(sUnit::get()->addUnit(uMotionBlurFilter::kMoveLine, blur));
  blur->setTransView(0xF);
  cameras->suppressMotionBlurForCamera(own[1]);
  EXPECT_EQ(blur->getTransView(), 0xDu);
  cameras->move();
  EXPECT_EQ(blur->getTransView(), 0xDu) << "one frame of waiting";
  cameras->move();
  EXPECT_EQ(blur->getTransView(), 0xFu);
  EXPECT_EQ(cameras->mBlurSuppressBits, 0u);
}
