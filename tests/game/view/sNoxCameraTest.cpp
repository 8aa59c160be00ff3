// The game's camera system on the engine's: its place as the one camera
// system of the running game, the viewport set-up every layout starts from,
// the shown-view queries and the camera stack.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sNoxCamera.h"
#include "render/camera/uCamera.h"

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

// The camera stack of the events: two saved levels of scene state and
// viewport cameras; deeper pushes only count; a pop with nothing pushed
// resets the layout; every pop lays the views out twice.
TEST(NoxCamera, StackSavesTwoLevelsAndPopsThemBack) {
  sNoxMain main;
  sNoxCamera& camera = *sNoxCamera::get();
  cGameSys& session = *sInfoMan::env().mpGameSys;
  tNoxCameraUnit a, b, c;
  camera.setViewportCamera(0, &a);
  camera.setViewportCamera(3, &b);
  session.setSceneState(2, false);
  camera.pushViewState();  // level 0: (2; a, b)
  camera.setViewportCamera(0, &c);
  camera.setViewportCamera(3, nullptr);
  session.setSceneState(7, false);
  camera.pushViewState();  // level 1: (7; c, none)
  camera.setViewportCamera(0, &b);
  session.setSceneState(5, false);
  camera.pushViewState();  // level 2: counted only
  EXPECT_EQ(camera.getCamStack(), 2);

  const u32 updates = camera.mLayoutUpdateCount;
  camera.popViewState();  // level 2: nothing put back
  EXPECT_EQ(camera.getCamStack(), 1);
  EXPECT_EQ(session.getSceneState(), 5);
  EXPECT_EQ(camera.getViewportCamera(0), &b);
  EXPECT_EQ(camera.mLayoutUpdateCount, updates + 2);
  camera.popViewState();
  EXPECT_EQ(session.getSceneState(), 7);
  EXPECT_EQ(camera.getViewportCamera(0), &c);
  EXPECT_EQ(camera.getViewportCamera(3), nullptr);
  camera.popViewState();
  EXPECT_EQ(camera.getCamStack(), -1);
  EXPECT_EQ(session.getSceneState(), 2);
  EXPECT_EQ(camera.getViewportCamera(0), &a);
  EXPECT_EQ(camera.getViewportCamera(3), &b);

  const u32 resets = camera.mLayoutResetCount;
  camera.popViewState();  // nothing pushed
  EXPECT_EQ(camera.getCamStack(), -1);
  EXPECT_EQ(camera.mLayoutResetCount, resets + 1);
  EXPECT_EQ(camera.mLayoutUpdateCount, updates + 8);
  camera.pushViewState();
  camera.cleanup();  // the stack is emptied
  EXPECT_EQ(camera.getCamStack(), -1);
}

// The fade tuning is editable by name: each name reaches its own value.
TEST(NoxCamera, FadeTuningPropertiesReachTheirValues) {
  sNoxMain main;
  sNoxCamera* camera = sNoxCamera::get();
  ASSERT_NE(camera, nullptr);
  ZePropertyList list;
  camera->registerProperties(&list);
  struct Case {
    const char* name;
    const f32* value;
  };
  const Case cases[] = {
      {"mViewADownSpd", &camera->mViewADownSpd},       {"mViewAUpSpd", &camera->mViewAUpSpd},
      {"mViewDownst_TRr", &camera->mViewDown[0].mInStart}, {"mViewDownend_LMr", &camera->mViewDown[1].mInEnd},
      {"mViewDownst_LO", &camera->mViewDown[2].mOutStart}, {"mViewDownend_SSH", &camera->mViewDown[4].mOutEnd},
      {"mViewDownst_ARr", &camera->mViewDown[5].mInStart},
  };
  f32 next = 0.25f;
  for (const Case& c : cases) {
    ZeProperty* property = list.findByName(c.name);
    ASSERT_NE(property, nullptr) << c.name;
    EXPECT_TRUE(property->setF32(next)) << c.name;
    EXPECT_EQ(*c.value, next) << c.name;
    next += 0.125f;
  }
  // Values read back through their names too.
  EXPECT_EQ(list.findByName("mViewDownst_TR")->getF32(), camera->mViewDown[0].mOutStart);
}
