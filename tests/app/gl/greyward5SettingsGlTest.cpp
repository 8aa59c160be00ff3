// The play settings pages on the GL backend over the demo stage: the
// settings menu with its three entries, and the weapon switch with the
// words of its grid: the unlocked weapons' names and the locked text. The frames are left as
// art_preview/settings_menu.png and art_preview/weapon_switch.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuSettingsGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuSettingsGlPlayer)
public:
  tuSettingsGlPlayer() = default;
};
ZE_DTI_DEFINE(tuSettingsGlPlayer, uPlayer, 0, 0x0103F3B2)

namespace {

constexpr s32 kSettingsGlStage = 100;
constexpr s32 kSettingsGlProgress = 1100;
constexpr u32 kSettingsGlLine = 26;

class SettingsGl : public demogl::DemoStageGl {
protected:
  // Makes a page over the stage and runs it until it listens.
  uIdMenu* openPage(const ZeDTI& record) {
    uIdBase* screen = uIdScreens::create(record);
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(sUnit::get()->addUnit(kSettingsGlLine, screen));
    auto* page = screen->castTo<uIdMenu>();
    movesUntil(40, [&] { return page->getRoutine() == uIdMenu::kRoutineInput; });
    EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
    moves(3);
    return page;
  }
};

// Light text pixels over a band of the layout: the words are drawn there.
bool settingsGlLight(const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; }

TEST_F(SettingsGl, TheSettingsMenuAndTheWeaponSwitchShowTheirWordsAndGrid) {
  DemoStageGl::playStage(tuSettingsGlPlayer::DTI.getName(), kSettingsGlStage, kSettingsGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  cSystemInfo& sys = sInfoMan::get()->getLiveSystemInfo();
  // The handgun (list place 8) and the first weapon unlocked.
  sys.mWeaponUnlockMask = 1u | 1u << 8;
  uIdMenu* menu = openPage(uIdStartUp0c::DTI);
  ASSERT_NE(menu, nullptr);
  u32 w = 0, h = 0;
  const std::vector<u8> menuImage = demogl::capturePresented("settings_menu", &w, &h);
  ASSERT_FALSE(menuImage.empty());
  for (const s32 y : {250, 300, 350})
    EXPECT_GT(countPixels(menuImage, w, h, 440, f32(y - 18), 840, f32(y + 18), settingsGlLight), 20u) << "entry at y " << y;
  menu->kill();
  moves(3);

  uIdMenu* grid = openPage(uIdStartUp0f::DTI);
  ASSERT_NE(grid, nullptr);
  const std::vector<u8> image = demogl::capturePresented("weapon_switch", &w, &h);
  ASSERT_FALSE(image.empty());
  // The label and the value on the top row.
  EXPECT_GT(countPixels(image, w, h, 370, 132, 700, 168, settingsGlLight), 20u) << "no label";
  EXPECT_GT(countPixels(image, w, h, 830, 132, 1000, 168, settingsGlLight), 10u) << "no value";
  // Each cell's words beside it: the weapon's name, or the locked text.
  for (s32 i : {0, 1, 8})
    EXPECT_GT(countPixels(image, w, h, f32(uIdStartUp0f::cellX(i) + 60), f32(uIdStartUp0f::cellY(i) + 8),
                          f32(uIdStartUp0f::cellX(i) + 300), f32(uIdStartUp0f::cellY(i) + 36), [](const u8* p) {
                            return p[0] >= 0x70 && p[1] >= 0x70 && p[2] >= 0x70;
                          }),
              5u)
        << "no text beside cell " << i;
  grid->kill();
}

}  // namespace
