// The program's main system on the GL backend, booted in the demo tree: the
// boot binds the fonts, the language tables and the message icons, and a
// demo message queued every frame reaches the presented frame, lit inside
// its measured box and dark around it.
#include <gtest/gtest.h>

#include <vector>

#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoTreeGlFixture.h"

namespace {

constexpr u32 kDemoMessage = 0;  // "Greyward"
constexpr f32 kAtX = 300, kAtY = 200, kSize = 60;

// Queues the demo message in its move, after the frame has emptied the
// command lists, as the interface's own units do.
class DemoTextUnit : public cUnit {
public:
  void move() override {
    sMessage::get()->drawMessageParam(0, kDemoMessage, kAtX, kAtY, 0x80, 0xFFFFFFFFu, kSize, kSize, 0, -1, -1,
                                      200, -1);
  }
};
constexpr u32 kDemoTextLine = 26;

// The boot's message step: tables bound and any language switch done, by a
// new main system (a second boot finds them bound); the text unit it
// places goes with it.
class Greyward5MessageGl : public demogl::DemoTreeGl {
protected:
  Greyward5MessageGl() { mbFreshBoot = true; }
  bool bootUntilMessages() {
    return bootUntil([this] {
      const sMessage* messages = sMessage::get();
      return messages->getOpenTable(0) && messages->getOpenTable(sMessage::kTagTable) &&
             messages->getSwitchState() == 0 && messages->getCurrentLanguage() == s32(mpMain->getLanguage());
    });
  }
};

TEST_F(Greyward5MessageGl, BootBindsTablesAndADemoMessageLightsItsBox) {
  gpu::GlControl* gl = startMain();
  ASSERT_NE(gl, nullptr);
  sRender* render = sRender::get();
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
