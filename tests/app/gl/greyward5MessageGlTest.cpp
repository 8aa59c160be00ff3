// The program's main system on the GL backend, booted in the demo tree: the
// boot binds the fonts, the language tables and the message icons, and a
// demo message queued every frame reaches the presented frame, lit inside
// its measured box and dark around it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kDemoMessage = 0;  // "Greyward"
constexpr f32 kAtX = 300, kAtY = 200, kSize = 60;
constexpr f32 kLayoutW = 1280.0f, kLayoutH = 720.0f;

// Queues the demo message in its move, after the frame has emptied the
// command lists, as the interface's own units do.
class DemoTextUnit : public cUnit {
public:
  void move() override {
    sMessage::get()->drawMessageParam(0, kDemoMessage, kAtX, kAtY, 0x80, 0xFFFFFFFFu, kSize, kSize, 0, -1, -1, 200,
                                      -1);
  }
};
constexpr u32 kDemoTextLine = 26;

bool messageGlDeviceComesUp() {
  gpu::Factory* factory = nullptr;
  if (gpu::failed(gpu::createFactory(&factory)) || !factory) return false;
  gpu::Device* device = nullptr;
  const bool up = !gpu::failed(factory->createDevice(nullptr, 0, &device)) && device;
  if (device) device->release();
  factory->release();
  return up;
}

class Greyward5MessageGl : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gw_message_gl_XXXXXX").string();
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
  // Frames until the boot has bound the message tables and any language
  // switch it asked for is done (60 s at most).
  bool bootUntilMessages() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    sMessage* messages = sMessage::get();
    while (std::chrono::steady_clock::now() < end) {
      mpMain->move();
      if (messages->getOpenTable(0) && messages->getOpenTable(sMessage::kTagTable) &&
          messages->getSwitchState() == 0 && messages->getCurrentLanguage() == s32(mpMain->getLanguage()))
        return true;
    }
    return false;
  }
  static void pixelOf(f32 x, f32 y, u32 w, u32 h, u32* px, u32* py) {
    const f32 scale = f32(w) / kLayoutW;
    *px = u32(x * scale);
    *py = u32((f32(h) - kLayoutH * scale) * 0.5f + y * scale);
  }

  fs::path mFolder, mCwd;
  sNoxMain* mpMain = nullptr;
};

TEST_F(Greyward5MessageGl, BootBindsTablesAndADemoMessageLightsItsBox) {
  if (!messageGlDeviceComesUp()) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") ADD_FAILURE() << "no GL device";
    GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  }
  mpMain = new sNoxMain;
  sRender* render = sRender::get();
  gpu::GlControl* gl = render ? gpu::glControl(render->getDevice()) : nullptr;
  ASSERT_NE(gl, nullptr);
  render->mChangeFlags = 0;
  ASSERT_TRUE(bootUntilMessages());
  sMessage* messages = sMessage::get();
  EXPECT_NE(messages->getOpenTable(0)->getFont(), nullptr);
  EXPECT_NE(messages->getOpenTable(1), nullptr);
  EXPECT_NE(sLayoutSpr::get()->getSlotLayout(sMessage::kIconSlot), nullptr);

  sNoxArea::get()->requestArea(nullptr);
  sTransition::get()->clearAll();
  mpMain->setNowLoading(false, 0.0f);
  sMessage::Rect box;
  messages->measureMessage(0, kDemoMessage, &box, 0x80, kSize, kSize, -1);
  ASSERT_GT(box.w, kSize);
  // Fixed, so that the end of the boot area's mass kill leaves it alone.
  auto* text = new DemoTextUnit;
  text->setFix(true);
  ASSERT_TRUE(sUnit::get()->addUnit(kDemoTextLine, text));
  std::vector<u8> image;
  u32 w = 0, h = 0;
  auto litIn = [&](f32 x0, f32 y0, f32 x1, f32 y1) {
    u32 lit = 0;
    for (f32 y = y0; y < y1; y += 1.0f)
      for (f32 x = x0; x < x1; x += 1.0f) {
        u32 px, py;
        pixelOf(x, y, w, h, &px, &py);
        if (px >= w || py >= h) continue;
        const u8* p = &image[(size_t(py) * w + px) * 4];
        if (p[0] > 128 && p[1] > 128 && p[2] > 128) ++lit;
      }
    return lit;
  };
  const f32 left = kAtX + box.x, top = kAtY + box.y, right = left + box.w, bottom = top + box.h;
  // The render thread presents a frame or two behind the frame that drew, and
  // the boot's loading display may still fade out: frames until the text
  // shows, 60 at most.
  for (u32 frame = 0; frame < 60; ++frame) {
    mpMain->move();
    render->finishTranslation();
    ASSERT_TRUE(gl->readPresented(&image, &w, &h));
    ASSERT_EQ(image.size(), size_t(w) * h * 4);
    if (litIn(left, top, right, bottom) > 50) break;
  }
  EXPECT_GT(litIn(left, top, right, bottom), 50u);
  EXPECT_EQ(litIn(left - 60, top - 60, left - 4, bottom + 60), 0u);
  EXPECT_EQ(litIn(right + 4, top - 60, right + 60, bottom + 60), 0u);
  EXPECT_EQ(litIn(left, bottom + 4, right, bottom + 60), 0u);
}

}  // namespace
