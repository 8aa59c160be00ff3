// The program's main system on the GL backend in the demo tree: a config
// folder of its own (windowed), the presented frame captured, the demo tree
// as working folder; frames until the boot has done a step, and the pixel
// of a layout point in the captured frame.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"

namespace demogl {

namespace fs = std::filesystem;

constexpr f32 kLayoutWidth = 1280.0f, kLayoutHeight = 720.0f;

inline bool glDeviceComesUp() {
  gpu::Factory* factory = nullptr;
  if (gpu::failed(gpu::createFactory(&factory)) || !factory) return false;
  gpu::Device* device = nullptr;
  const bool up = !gpu::failed(factory->createDevice(nullptr, 0, &device)) && device;
  if (device) device->release();
  factory->release();
  return up;
}

inline bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

class DemoTreeGl : public ::testing::Test {
protected:
  // Without a GL device the test is skipped (and fails on CI).
  void SetUp() override {
    if (!glDeviceComesUp()) {
      if (onCi()) ADD_FAILURE() << "no GL device";
      GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
    }
    std::string pattern = (fs::temp_directory_path() / "gw_demo_gl_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    std::ofstream(mFolder / "config.ini") << "[DISPLAY]\nFullScreen=off\n";
    gpu::GlConfig config;
    config.mCapturePresent = true;
    gpu::setGlConfig(config);
    mCwd = fs::current_path();
    fs::current_path(GW_DEMO_TREE);
  }
  void TearDown() override {
    delete mpMain;
    if (mFolder.empty()) return;
    fs::current_path(mCwd);
    gpu::resetGlConfig();
    std::error_code ec;
    fs::remove_all(mFolder, ec);
  }
  // Makes the main system and answers its device's GL control (null when
  // it has none).
  gpu::GlControl* startMain() {
    // The smallest window the program takes: the software rasteriser's
    // shaders are three quarters of a stage test's time, and a quarter of
    // the pixels costs a quarter of that.
    if (sApp* app = sApp::get()) app->mWindowSize = {sApp::kMinWidth, sApp::kMinHeight};
    mpMain = new sNoxMain;
    // Two job participants, as the flow cases take (greyward5FlowTest.cpp).
    mpMain->setJobThreadNum(2);
    sRender* render = sRender::get();
    if (!render) return nullptr;
    // The device's own window is hidden: a present answers occluded, and the
    // start-up display change would wait for ever.
    render->mChangeFlags = 0;
    return gpu::glControl(render->getDevice());
  }
  // Frames until `done` answers true. The stage loads on the loader's
  // thread in the machine's time, so how long a boot takes follows the
  // machine's load: the limit only catches a boot that never ends, within
  // CTest's five minutes.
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

  fs::path mFolder, mCwd;
  sNoxMain* mpMain = nullptr;
};

}  // namespace demogl
