// The program's main system on the GL backend in the demo tree: a config
// folder of its own (windowed), the presented frame captured, the demo tree
// as working folder; frames until the boot has done a step, and the pixel
// of a layout point in the captured frame.
//
// The main system is the process's shared program (tests/app/SharedProgram.h):
// made by the first case, on the test's clock, and started again from the
// boot area for each case after it. A case's frames from SetUp on are those
// of a boot (the loading aside): `startMain` answers the running program's
// GL control, `bootUntil` runs its frames. A fixture whose cases check what
// only a new main system does (its construction, its first boot's loading)
// sets `mbFreshBoot` in its constructor.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/gpu/GlDevice.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/SharedProgram.h"

namespace demogl {

namespace fs = std::filesystem;

constexpr f32 kLayoutWidth = 1280.0f, kLayoutHeight = 720.0f;

// Whether a GL device comes up on this machine (asked once per process,
// before the program makes its own).
inline bool glDeviceComesUp() {
  static const bool up = [] {
    gpu::Factory* factory = nullptr;
    if (gpu::failed(gpu::createFactory(&factory)) || !factory) return false;
    gpu::Device* device = nullptr;
    const bool made = !gpu::failed(factory->createDevice(nullptr, 0, &device)) && device;
    if (device) device->release();
    factory->release();
    return made;
  }();
  return up;
}

inline bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// The GL program's boot: the smallest window the program takes (the
// software rasteriser's shaders are three quarters of a stage case's time,
// and a quarter of the pixels costs a quarter of that), unfocused until a
// case says otherwise.
inline apptest::BootKind glBoot() {
  apptest::BootKind kind;
  kind.mbGl = true;
  kind.mWindow = {sApp::kMinWidth, sApp::kMinHeight};
  kind.mbActive = false;
  // Frames of 1/60 s as fast as they come, a case's bare moves too: the
  // cases were written against frames a loaded machine made longer (a
  // press held for one frame of 1/120 s is not seen as one).
  kind.mFrameCap = 60.0f;
  return kind;
}

class DemoTreeGl : public ::testing::Test {
protected:
  // Without a GL device the test is skipped (and fails on CI).
  void SetUp() override {
    if (!glDeviceComesUp()) {
      if (onCi()) ADD_FAILURE() << "no GL device";
      GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
    }
    ASSERT_TRUE(apptest::SharedProgram::get().beginCase(glBoot(), mbFreshBoot));
    mpMain = apptest::SharedProgram::get().main();
    mFolder = apptest::SharedProgram::get().folder();
    // (A case that failed while its stage settled left it off.)
    if (gpu::GlControl* gl = startMain()) gl->setRasterising(true);
  }
  void TearDown() override { apptest::SharedProgram::get().endCase(mbFreshBoot); }
  // A new main system for this case, dropped after it: for a case that
  // checks what only a new program's boot does, or leaves what no second
  // boot clears.
  void bootFresh() {
    if (mbFreshBoot) return;
    mbFreshBoot = true;
    ASSERT_TRUE(apptest::SharedProgram::get().beginCase(glBoot(), true));
    mpMain = apptest::SharedProgram::get().main();
  }
  // The running main system's device's GL control (null when it has none).
  gpu::GlControl* startMain() {
    sRender* render = sRender::get();
    return render ? gpu::glControl(render->getDevice()) : nullptr;
  }
  // Frames until `done` answers true. The stage loads on the loader's
  // thread in the machine's time, so how many frames a boot takes follows
  // the machine's load (each of them as long in the game as the main loop's
  // shortest): the limit only catches a boot that never ends, within
  // CTest's time.
  template <typename Done>
  bool bootUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    while (std::chrono::steady_clock::now() < end) {
      mpMain->move();
      if (done()) return true;
    }
    return false;
  }
  // The pixel of a layout point: the layout fills the screen's width and is
  // centred vertically (virtual-screen mode 3).
  static void pixelOf(f32 x, f32 y, u32 w, u32 h, u32* px, u32* py) {
    const f32 scale = f32(w) / kLayoutWidth;
    *px = u32(x * scale);
    *py = u32((f32(h) - kLayoutHeight * scale) * 0.5f + y * scale);
  }
  // The pixels of a layout rectangle that `match` takes.
  template <typename Match>
  static u32 countPixels(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0, f32 x1, f32 y1, Match match) {
    u32 px0, py0, px1, py1, n = 0;
    pixelOf(x0, y0, w, h, &px0, &py0);
    pixelOf(x1, y1, w, h, &px1, &py1);
    for (u32 y = py0; y < py1 && y < h; ++y)
      for (u32 x = px0; x < px1 && x < w; ++x)
        if (match(&image[(size_t(y) * w + x) * 4])) ++n;
    return n;
  }

  // The program's application shell and clock (the one of each the process has).
  sApp& mApp = apptest::SharedProgram::get().app();
  os::ManualClock& mClock = apptest::SharedProgram::get().clock();
  fs::path mFolder;
  sNoxMain* mpMain = nullptr;
  // Set by a fixture's constructor: its cases each boot a new main system.
  bool mbFreshBoot = false;
};

}  // namespace demogl
