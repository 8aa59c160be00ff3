// The program's main system on the GL backend, booted in the demo tree: the
// boot hands the id-map list "id\jpn\menu" to the id system, and the message
// icons "etc\message\mes_tex" bound to layout slot 1 reach the presented
// frame, a shown icon in its tint and a hidden one not at all.
#include <gtest/gtest.h>

#include <vector>

#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"
#include "tests/app/gl/DemoTreeGlFixture.h"

namespace {

constexpr const char* kIconPath = "etc\\message\\mes_tex";
constexpr u32 kIconSlot = 1;
constexpr s32 kShownIcon = 4, kHiddenIcon = 5;  // pad-button discs, white in their middle
constexpr ZeVector3 kShownAt{200, 100, 0}, kHiddenAt{1000, 100, 0};
constexpr u32 kShownTint = 0xFFFF2020, kHiddenTint = 0xFF20FF20;

// The id-map list is the boot's step these tests wait for: a new main
// system's (a second boot finds the maps held), and the icon slot it binds
// goes with it.
class Greyward5Gl : public demogl::DemoTreeGl {
protected:
  Greyward5Gl() { mbFreshBoot = true; }
  bool bootUntilIdMaps() {
    return bootUntil([] { return sId::get()->getIdMapList() != nullptr; });
  }
};

TEST_F(Greyward5Gl, BootFindsTheMapsAndShownIconsDrawInTheirTint) {
  gpu::GlControl* gl = startMain();
  ASSERT_NE(gl, nullptr);
  sRender* render = sRender::get();
  ASSERT_TRUE(bootUntilIdMaps());

  // The demo tree's maps, as its writer made them.
  sId* ids = sId::get();
  ASSERT_EQ(ids->getMapCount(), 231u);
  EXPECT_EQ(ids->getRuntimeMap(96)->getEntryCount(), 4u);
  EXPECT_STREQ(ids->getRuntimeMap(227)->mName.getText(), "title_sub");
  EXPECT_EQ(ids->getRuntimeMap(0)->getEntry(0)->mRect, (ZeRect{0, 0, 1280, 720}));

  // Nothing else on screen: no area, no fade, no loading display.
  sNoxArea::get()->requestArea(nullptr);
  sTransition::get()->clearAll();
  mpMain->setNowLoading(false, 0.0f);
  cResource* held = sResource::get()->getResource(&rLayoutSpr::DTI, kIconPath, sResource::kFindOnly);
  ASSERT_NE(held, nullptr);
  auto* icons = held->castTo<rLayoutSpr>();
  ASSERT_EQ(icons->mLayoutSpr.getSpriteNum(), 144u);
  sLayoutSpr* slots = sLayoutSpr::get();
  ASSERT_TRUE(slots->bindSlot(icons, kIconSlot, nullptr));
  held->release();
  for (s32 i = 0; i < 144; ++i) slots->setSpriteDisp(false, kIconSlot, i);
  cSprite* shown = slots->setSpriteDisp(true, kIconSlot, kShownIcon);
  cSprite* hidden = slots->getSlotSprite(kIconSlot, kHiddenIcon);
  ASSERT_TRUE(shown && hidden && shown->getTexture());
  shown->mPos = kShownAt;
  shown->mColor = kShownTint;
  hidden->mPos = kHiddenAt;
  hidden->mColor = kHiddenTint;
  for (u32 i = 0; i < 6; ++i) mpMain->move();
  render->finishTranslation();

  std::vector<u8> image;
  u32 w = 0, h = 0;
  ASSERT_TRUE(gl->readPresented(&image, &w, &h));
  ASSERT_EQ(image.size(), size_t(w) * h * 4);
  auto pixel = [&](const ZeVector3& at) {
    u32 x, y;
    pixelOf(at.x + 16, at.y + 16, w, h, &x, &y);  // the icon's middle
    const u8* p = &image[(size_t(y) * w + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const std::vector<int> tinted = pixel(kShownAt), plain = pixel(kHiddenAt);
  EXPECT_GT(tinted[0], 200) << tinted[0] << "," << tinted[1] << "," << tinted[2];
  EXPECT_LT(tinted[1], 80) << tinted[0] << "," << tinted[1] << "," << tinted[2];
  EXPECT_LT(tinted[2], 80) << tinted[0] << "," << tinted[1] << "," << tinted[2];
  EXPECT_LT(plain[1], 128) << plain[0] << "," << plain[1] << "," << plain[2];
  slots->releaseSlot(kIconSlot);
}

}  // namespace
