// Stage 100 on the GL backend: a key item the player holds (its low byte in
// the live game record's key-item set, as a pick-up files it) shows as its
// icon in the first key-item slot of the HUD, in the state and in the
// presented picture; and while the player carries an object in hand (the
// equip on the carry slot) the map button leaves the map shut, until the
// object is put away. The display page's apply in game hands the running
// stage the applied settings: the stage's end keeps them. The pictures are
// left as art_preview/hud_keyitem*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/screen/uIdOption.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "input/sPad.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageWriter.h"

namespace {

// The map button: bit 0x200 of the pad word (the right shoulder).
constexpr u32 kMapButton = 0x200;
// The first key-item slot: "null_keyitem" at (128, 102) in the single view,
// its first slot 42 right and down; the icon is about 60 wide.
constexpr f32 kSlotX = 128 + 42, kSlotY = 102 + 42, kSlotHalf = 34;

class KeyItemMapGl : public demogl::DemoStagePlayGl {
protected:
  const cSprite* node(const uIdCockpit00* hud, std::string_view name) {
    for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
      if (const char* nodeName = uIdCockpit00::getNodeName(n); nodeName && name == nodeName) return hud->getNode(n);
    return nullptr;
  }
  // Presses the map button for a frame, then a frame without it.
  void pressMap() {
    sPad::Pad& pad = sPad::get()->mPad[0];
    pad.On = pad.Trg = kMapButton;
    frames(1);
    pad.On = pad.Trg = 0;
    frames(1);
  }
  // The pixels about the first key-item slot that differ from `before`.
  static u32 changedAtSlot(const std::vector<u8>& before, const std::vector<u8>& after, u32 w, u32 h) {
    if (before.size() != after.size()) return 0;
    u32 px0, py0, px1, py1, n = 0;
    pixelOf(kSlotX - kSlotHalf, kSlotY - kSlotHalf, w, h, &px0, &py0);
    pixelOf(kSlotX + kSlotHalf, kSlotY + kSlotHalf, w, h, &px1, &py1);
    for (u32 y = py0; y < py1 && y < h; ++y)
      for (u32 x = px0; x < px1 && x < w; ++x) {
        const size_t at = (size_t(y) * w + x) * 4;
        s32 change = 0;
        for (u32 c = 0; c < 3; ++c) change += std::abs(s32(before[at + c]) - s32(after[at + c]));
        if (change > 60) ++n;
      }
    return n;
  }
};

TEST_F(KeyItemMapGl, AHeldKeyItemShowsOnTheHudAndACarriedObjectKeepsTheMapShut) {
  mbBootOnClock = true;
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sNoxArea* areas = sNoxArea::get();
  for (u32 i = 0; i < 300; ++i) {
    const uIdCockpit00* hud = player->mpIdCockpit.get();
    const uIdMap00* map = player->mpIdMap.get();
    if (hud && hud->mShown && map && map->mRno == 1 && !areas->isGameArea()->isPlayerStopped(0)) break;
    frame(i + kDrawnFrames >= 300);
  }
  uIdCockpit00* hud = player->mpIdCockpit.get();
  uIdMap00* map = player->mpIdMap.get();
  ASSERT_TRUE(hud && hud->mShown) << "the HUD is not up";
  ASSERT_TRUE(map && map->mRno == 1) << "the map is not ready";

  // The key item: the record holds it, the HUD reads it and fades it in.
  frames(2);
  u32 w = 0, h = 0;
  const std::vector<u8> before = demogl::capturePresented("hud_keyitem_none", &w, &h);
  ASSERT_FALSE(before.empty());
  sInfoMan::get()->addListedNo(0x06);
  frames(30);
  EXPECT_EQ(hud->getKeyItem(0), 0x06);
  EXPECT_EQ(hud->mKeyItemFade[0], 1.0f);
  const cSprite* icon = node(hud, "keyitem01");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->mIsDisp);
  const cSprite* keyCard = node(hud, "it0506");
  ASSERT_NE(keyCard, nullptr);
  EXPECT_EQ(icon->mImageRect, keyCard->mImageRect) << "the slot shows the item's own icon";
  const std::vector<u8> after = demogl::capturePresented("hud_keyitem", &w, &h);
  EXPECT_GT(changedAtSlot(before, after, w, h), 100u) << "no icon in the first key-item slot";

  // The map: shut while an object is carried in hand, open once it is put away.
  for (cItem& e : player->mItemManager.mItem)
    if (e.EquipType == 1) e.EquipType = 0;
  cItem* carried = player->mItemManager.getEntry(cItemManager::kItemNum - 1);
  carried->Alive = true, carried->Id = 0x130, carried->Num = 1, carried->Max = 1;
  carried->SlotNo = uPlayer::kCarrySlot, carried->EquipType = 1;
  for (u32 i = 0; i < 4; ++i) pressMap();
  EXPECT_EQ(player->mCarryMode, uPlayer::kCarryModeMapBlock);
  EXPECT_FALSE(map->mShown) << "the map opened while the player carries an object";
  carried->Alive = false;
  for (u32 i = 0; i < 10 && !map->mShown; ++i) pressMap();
  EXPECT_EQ(player->mCarryMode, 0);
  EXPECT_TRUE(map->mShown) << "the map button does not open the map once the object is put away";

  // The display page applies a lighting other than the stage started with;
  // once the stage re-read it, the stage's end puts that one back, not the old.
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  const char* startedText = main->getConfigValueText("Lighting");
  ASSERT_NE(startedText, nullptr);
  const std::string started = startedText;
  const char* applied = started == "LOW" ? "MEDIUM" : "LOW";
  ASSERT_TRUE(main->setConfigValue("Lighting", applied));
  uIdOption06::rereadStage();
  ASSERT_TRUE(areas->dropStageArea());
  framesUntil(30, [&] { return !(areas->getStageArea()); });
  ASSERT_EQ(areas->getStageArea(), nullptr) << "the stage did not end";
  EXPECT_STREQ(main->getConfigValueText("Lighting"), applied) << "the stage's end put back the lighting it started with";
  // The program is shared with later cases: they see the lighting it booted with.
  main->setConfigValue("Lighting", started.c_str());
}

}  // namespace
