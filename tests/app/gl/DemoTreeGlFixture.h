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

#include "core/app/ZeRegistry.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/gpu/GlDevice.h"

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
  void SetUp() override {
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
    fs::current_path(mCwd);
    gpu::resetGlConfig();
    std::error_code ec;
    fs::remove_all(mFolder, ec);
  }
  // Frames until `done` answers true (60 s at most).
  template <typename Done>
  bool bootUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

  fs::path mFolder, mCwd;
  sNoxMain* mpMain = nullptr;
};

}  // namespace demogl
