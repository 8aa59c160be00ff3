// The program's main system on the GL backend in the demo tree: a config
// folder of its own (windowed), the presented frame captured, the demo tree
// as working folder; frames until the boot has done a step, and the pixel
// of a layout point in the captured frame. A stage's tree: the demo tree
// with the player set added.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/object/ZeObject.h"
#include "game/flow/system/sLoadMan.h"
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
    mpMain = new sNoxMain;
    sRender* render = sRender::get();
    if (!render) return nullptr;
    // The device's own window is hidden: a present answers occluded, and the
    // start-up display change would wait for ever.
    render->mChangeFlags = 0;
    return gpu::glControl(render->getDevice());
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

// The demo tree mirrored into the test's folder (folders made, files
// linked), so that the player set can be added where the tree lacks it: the
// trees a stage plays in.
class StageTreeGl : public DemoTreeGl {
protected:
  void SetUp() override {
    DemoTreeGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mTree = mFolder / "tree";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(GW_DEMO_TREE)) {
      const fs::path to = mTree / fs::relative(e.path(), GW_DEMO_TREE);
      if (e.is_directory()) fs::create_directories(to);
      else fs::create_symlink(e.path(), to);
    }
    fs::current_path(mTree);
    std::ifstream empty(mTree / "nativePC/Image/Archive/LoadResource.arc", std::ios::binary);
    mEmptyArchive.assign(std::istreambuf_iterator<char>(empty), {});
    ASSERT_EQ(mEmptyArchive.size(), 8u) << "the tree's load archive is no longer the empty one";
    addPlayerSet(&ZeObject::DTI);
  }
  // An empty archive for every player and item class the program knows,
  // where the tree has none (the stand-in units take nothing from them).
  void addPlayerSet(ZeDTI* record) {
    for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
      const u32 kind = child->getId() >> 24;
      if (kind == kKindPlayer || kind == kKindItem) {
        std::string path = sLoadMan::archivePath(child->getName());
        for (char& c : path)
          if (c == '\\') c = '/';
        const fs::path file = mTree / "nativePC" / (path + ".arc");
        if (!fs::exists(file)) std::ofstream(file, std::ios::binary).write(
            reinterpret_cast<const char*>(mEmptyArchive.data()), std::streamsize(mEmptyArchive.size()));
      }
      addPlayerSet(child);
    }
  }
  gpu::GlControl* gl() { return gpu::glControl(sRender::get()->getDevice()); }

  static constexpr u32 kKindPlayer = 0x01, kKindItem = 0x07;
  fs::path mTree;
  std::vector<u8> mEmptyArchive;
};

}  // namespace demogl
