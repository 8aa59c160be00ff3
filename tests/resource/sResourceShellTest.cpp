// The shell's full-screen toggle asks the real resource manager whether
// resources are loading, through the hook the manager installs.
#include <gtest/gtest.h>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "platform/window/Window.h"
#include "resource/sResource.h"
#include "tests/resource/TestResources.h"

// Counts the toggles that get through to the render system.
class ShellToggleRender final : public sAppRenderHook {
public:
  bool exists() override { return true; }
  bool preFrame() override { return true; }
  bool isFullScreen() override { return mbFullScreen; }
  bool isWarmUpPending() override { return false; }
  void resetDisplayMode(bool) override {}
  bool toggleFullScreen(bool* changed) override {
    mbFullScreen = !mbFullScreen;
    *changed = true;
    ++mToggles;
    return true;
  }
  void updateViewport() override {}
  void presentNow() override {}
  void getBackBufferSize(s32* w, s32* h) override { *w = 1280, *h = 720; }
  void getScreenSize(s32* w, s32* h) override { *w = 1920, *h = 1080; }
  bool mbFullScreen = false;
  int mToggles = 0;
};

class ResourceShell : public ResourceFixture {
protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mRoot / "config.ini").string().c_str());
    sApp::setRenderHook(&mRender);
    mpApp = new sApp(0);
  }
  void TearDown() override {
    delete mpApp;
    sApp::setRenderHook(nullptr);
    ResourceFixture::TearDown();
  }
  void altEnter() {
    platform::window::Event e;
    e.mType = platform::window::EventType::kSysKeyDown;
    e.mKey = platform::window::kKeyEnter;
    e.mbAlt = true;
    mpApp->handleEvent(e);
  }
  ShellToggleRender mRender;
  sApp* mpApp = nullptr;
};

TEST_F(ResourceShell, AltEnterWaitsForTheLoaderAndNeedsTheManager) {
  altEnter();
  EXPECT_EQ(mRender.mToggles, 1);  // idle manager: the toggle goes through
  EXPECT_TRUE(mRender.mbFullScreen);

  // The loader is held inside a queued load: nothing changes.
  writeFile("nativePC/hold.gate", "x");
  cResource* gate = mpManager->getResource(&rTestGate::DTI, "hold", sResource::kQueue);
  ASSERT_NE(gate, nullptr);
  rTestGate::waitEntered();
  altEnter();
  EXPECT_EQ(mRender.mToggles, 1);
  rTestGate::open();
  waitIdle();
  altEnter();
  EXPECT_EQ(mRender.mToggles, 2);
  EXPECT_FALSE(mRender.mbFullScreen);
  gate->release();

  // A new manager takes the hook over; an older one going away leaves it.
  sResource* older = mpManager;
  mpManager = new sResource(sResource::kRingSize, 1);
  delete older;
  altEnter();
  EXPECT_EQ(mRender.mToggles, 3);

  // Without the manager the shell sees no resource system.
  delete mpManager;
  mpManager = nullptr;
  altEnter();
  EXPECT_EQ(mRender.mToggles, 3);
}
