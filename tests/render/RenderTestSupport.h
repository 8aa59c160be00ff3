// Fixtures of the render tests: a fresh settings file and null-device
// configuration per test, the renderer made on the null device, and a
// capture of the message sink's error output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "platform/gpu/NullDevice.h"
#include "platform/os/GpuExtensions.h"
#include "render/device/sRender.h"

// Diverts the global message sink's error output into a string while a capture object lives, and
// gives each test its own folder, settings file and renderer. Set-up writes the settings before a
// test calls makeRender, and read needs that call first, since it goes through the null-device
// control fetched there.
class RenderErrorCapture {
public:
  // The whole sink is copied before its error slot changes, so the destructor restores the output
  // function and its user pointer together.
  RenderErrorCapture() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = &collect;
    sink.mpUser[ZeMessageSink::kOutputError] = &mText;
  }
  ~RenderErrorCapture() { ZeMessageSink::global() = mSaved; }
  // The sink holds the address of this object's mText, and a copy would restore the saved sink a
  // second time.
  RenderErrorCapture(const RenderErrorCapture&) = delete;
  RenderErrorCapture& operator=(const RenderErrorCapture&) = delete;
  std::string take() {
    std::string out;
    out.swap(mText);
    return out;
  }

private:
  static void collect(const char* text, void* user) { static_cast<std::string*>(user)->append(text); }
  ZeMessageSink mSaved;
  std::string mText;
};

class RenderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Suite and test name keep the folders apart: test Clear of suite Camera gets
    // gw_render_Camera_Clear.
    mFolder = std::filesystem::temp_directory_path() /
              (std::string("gw_render_") + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    writeConfig("[DISPLAY]\nFullScreen=off\n");
    gpu::resetNullConfig();
    os::setGpuExtensions(nullptr);
  }
  void TearDown() override {
    delete mpRender;
    mpRender = nullptr;
    gpu::resetNullConfig();
    os::setGpuExtensions(nullptr);
    // With an error code, a folder that can't be removed doesn't throw out of the tear-down.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void writeConfig(const std::string& text) { std::ofstream(mFolder / "config.ini") << text; }
  sRender* makeRender() {
    mpRender = sRender::newInstance();
    mpControl = gpu::nullControl(mpRender->getDevice());
    return mpRender;
  }
  std::vector<u8> read(gpu::Resource* r, u32 sub = 0) {
    std::vector<u8> bytes;
    EXPECT_TRUE(mpControl->readSubresource(r, sub, &bytes));
    return bytes;
  }

  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  gpu::NullControl* mpControl = nullptr;
};
