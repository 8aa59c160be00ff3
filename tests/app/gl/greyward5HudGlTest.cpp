// The program's main system on the GL backend plays the test stage from the
// demo tree as the in-game end-to-end test sets it up: the player's HUD binds
// the demo tree's cockpit layout, and after a hit the presented frame shows
// the gauge's life arc and its damage arc in their colours. A start press
// opens the pause screen: the view dims to a quarter and the label's glyphs
// light its corner over the dim; a second press resumes and the view comes
// back, the corner dark again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/area/sNoxArea.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmJeep.h"
#include "game/interface/hud/uIdTextLines.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdChapEd00.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/view/pad/sNoxPad.h"
#include "game/pawn/item/cItemManager.h"
#include "input/sPad.h"
#include "platform/os/Clock.h"
#include "game/net/sNoxStorage.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuHudGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuHudGlPlayer)
public:
  tuHudGlPlayer() = default;
};
ZE_DTI_DEFINE(tuHudGlPlayer, uPlayer, 0, 0x0103F300)

// The jeep without its files: the demo tree's test stage holds no vehicle.
class tHudJeep : public uOm1304 {
  ZE_DTI_DECLARE(tHudJeep)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tHudJeep, uOm1304, 0, 0)

namespace {


constexpr s32 kTestStage = 100;
// The second playable stage: stage 100 shows no ring.
constexpr s32 kRingStage = 114;
// The pad's top face button opens and closes the ring.
constexpr u32 kRingButton = 0x1000;
constexpr s32 kTestProgress = 1100;
// The map button: bit 0x200 of the pad word (the right shoulder).
constexpr u32 kMapButton = 0x200;
// The gauge's centre in single view, side 0: "null" at (944, 398) and
// "1p_null" 97, 185 further; the demo layout's quarters are spokes from it.
constexpr f32 kGaugeX = 944 + 97, kGaugeY = 398 + 185;
constexpr f32 kSpokeLength = 80, kCentreSquare = 14;

class HudGl : public demogl::DemoStageGl {
protected:
  // The area goes to its game over; the screen it opens, once that reaches
  // routine `rno`, else null.
  uIdGameover00* gameOverAt(u32 rno) {
    sNoxArea* areas = sNoxArea::get();
    areas->isGameArea()->setState(aGame::kStateGameOver);
    uIdGameover00* over = nullptr;
    setDrawn(false);  // the game over's fade: no picture of it is read
    const bool reached = bootUntil([&] {
      cUnit* held = areas->isGameArea() ? areas->isGameArea()->getScreen(aGame::kScreenGameOver) : nullptr;
      over = held ? held->castTo<uIdGameover00>() : nullptr;
      return over && over->mRno == rno;
    });
    return reached ? over : nullptr;
  }

  // Pixels of the gauge's spokes, outside the square at its centre: those
  // in the damage arc's reds and those in the normal life arc's greens.
  // With `before`, a red pixel counts only where that picture's was not
  // red: what stands behind the gauge (the red partner walking by, on a
  // frame that depends on how fast the machine boots) is not the arc.
  void countGauge(const std::vector<u8>& image, u32 w, u32 h, u32* damage, u32* life,
                  const std::vector<u8>* before = nullptr) {
    const auto red = [](const u8* p) { return p[0] >= 0x80 && p[1] <= 0x40 && p[2] <= 0x20; };
    *damage = *life = 0;
    u32 x0, y0, x1, y1, cx, cy, inner;
    pixelOf(kGaugeX - kSpokeLength, kGaugeY - kSpokeLength, w, h, &x0, &y0);
    pixelOf(kGaugeX + kSpokeLength, kGaugeY + kSpokeLength, w, h, &x1, &y1);
    pixelOf(kGaugeX, kGaugeY, w, h, &cx, &cy);
    inner = u32(kCentreSquare * f32(w) / demogl::kLayoutWidth);
    for (u32 y = y0; y < y1 && y < h; ++y)
      for (u32 x = x0; x < x1 && x < w; ++x) {
        if (x + inner > cx && x < cx + inner && y + inner > cy && y < cy + inner) continue;
        const size_t at = (size_t(y) * w + x) * 4;
        const u8* p = &image[at];
        if (red(p) && !(before && before->size() == image.size() && red(&(*before)[at]))) ++*damage;
        if (p[1] >= 0x78 && p[0] <= 0x60 && p[2] <= 0x20) ++*life;
      }
  }

  // Frames until the presented picture answers `done` (30 at most).
  template <typename Done>
  bool presentUntil(std::vector<u8>* image, u32* w, u32* h, Done done) {
    for (u32 frame = 0; frame < 30; ++frame) {
      mpMain->move();
      sRender::get()->finishTranslation();
      if (!gl()->readPresented(image, w, h)) return false;
      if (done()) return true;
    }
    return false;
  }
  // Start on pad 0 for one frame, as the engine's pad system reads it (no
  // device is bound to the pad, so the pad system leaves the state as set)
  // and the game's pad system hands it to the menus.
  // The focused window's main loop playing `stage` from the demo area, player
  // 0 in it; null when a step does not come.
  uPlayer* playStage(s32 stage) {
    DemoStageGl::playStage(tuHudGlPlayer::DTI.getName(), stage, kTestProgress);
    return HasFatalFailure() ? nullptr : sPlayer::get()->getPlayer(0);
  }
  void pressStart() {
    sPad::Pad& pad = sPad::get()->mPad[0];
    pad.On = pad.Trg = kStartButton;
    mpMain->move();
    pad.On = pad.Trg = 0;
  }
  static constexpr u32 kStartButton = 0x8;
  // Each clock read moves the injected clock by a millisecond.
  static constexpr u64 kClockStep = 1000000;

  // The summed brightness of a layout rectangle, and its pixels whose
  // channels are all above half (glyph pixels: nothing else on the demo
  // stage is that bright).
  struct Area {
    u64 mSum = 0;
    u32 mBright = 0;
  };
  static Area measure(const std::vector<u8>& image, u32 w, u32 h, const f32 (&r)[4]) {
    u32 x0, y0, x1, y1;
    pixelOf(r[0], r[1], w, h, &x0, &y0);
    pixelOf(r[2], r[3], w, h, &x1, &y1);
    Area a;
    for (u32 y = y0; y < y1 && y < h; ++y)
      for (u32 x = x0; x < x1 && x < w; ++x) {
        const u8* p = &image[(size_t(y) * w + x) * 4];
        a.mSum += u64(p[0]) + p[1] + p[2];
        if (p[0] > 0x80 && p[1] > 0x80 && p[2] > 0x80) ++a.mBright;
      }
    return a;
  }

};

TEST_F(HudGl, TheStagesHudShowsTheLifeAndDamageArcsAfterAHit) {
  // The window has the focus, as a player's would (Xvfb runs no window
  // manager to give it): an unfocused window pauses the game by itself once
  // the stage has faded in.
  mApp.mbActive = true;
  gpu::GlControl* gl = startMain();
  ASSERT_NE(gl, nullptr);
  sRender* render = sRender::get();
  sNoxArea* areas = sNoxArea::get();
  setDrawn(false);  // no picture of the boot is read
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  gametest::startStorySession(tuHudGlPlayer::DTI.getId(), kTestStage, kTestProgress);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(bootUntil([&] { return player->mpIdCockpit.get() != nullptr; }));
  uIdCockpit00* hud = player->mpIdCockpit.get();
  ASSERT_NE(hud->getNode(0), nullptr) << "the cockpit layout did not bind";
  // The test stage is stage 100, which never raises the panel by itself (the
  // event test is skipped there): the test raises it as that test would.
  hud->mPanelNeeded = 1;
  ASSERT_TRUE(bootUntil([&] { return hud->mShown && hud->mPanelAlpha >= 1.0f; }))
      << "shown " << int(hud->mShown) << " step " << int(hud->mPanelStep) << " alpha " << hud->mPanelAlpha
      << " view " << sNoxCamera::get()->getViewOfPlayer(0) << " own " << sNoxCamera::get()->isOwnCameraShown(0)
      << " life " << player->mLife << " kind " << player->mControlKind << " stopped "
      << int(areas->isGameArea()->isPlayerStopped(0)) << " event " << int(areas->isGameArea()->mEventMode)
      << " status " << std::hex << cNoxMainState::get()->mStatusFlag << " stage "
      << std::dec << sInfoMan::get()->getLiveGameInfo().mProgress.mStage << " partner " << hud->getPartner();

  std::vector<u8> image;
  u32 w = 0, h = 0, damage = 0, life = 0;
  moves(kDrawnFrames);
  render->finishTranslation();
  ASSERT_TRUE(gl->readPresented(&image, &w, &h));
  countGauge(image, w, h, &damage, &life);
  // What the gauge shows before the hit: the damage arc is what turns red
  // after it.
  const std::vector<u8> unhit = image;

  // The hit: 1000 to 940. The shown life lags 14 frames, so the damage arc
  // holds while the frames reach the screen.
  player->mLife = 940;
  player->mLifeChange = uPlayer::kLifeFell;
  mpMain->move();
  player->mLifeChange = 0;
  for (u32 frame = 0; frame < 10; ++frame) {
    mpMain->move();
    render->finishTranslation();
    ASSERT_TRUE(gl->readPresented(&image, &w, &h));
    countGauge(image, w, h, &damage, &life, &unhit);
    if (damage > 20 && life > 20) break;
  }
  EXPECT_GT(damage, 20u);
  EXPECT_GT(life, 20u);
  EXPECT_EQ(hud->mPlug.mRecord[0].mShownLife, 1000);

  // From here the frames take the time of a clock that moves only by the
  // frame's own pacing, so the menu's 0.25 s input hold ends after the same
  // number of frames however fast the machine draws them.
  mClock.setStepPerRead(kClockStep);
  mpMain->setClock(&mClock);
  // The stage's fade-in lets itself go once it has run: a held fade would
  // refuse the pause.
  moves(30);
  ASSERT_FALSE(sTransition::get()->isFading());

  // The pause: the gauge's upper half (clear of the menu's texts) under a
  // dim of 0xC0, a quarter of it left; the label right-aligned at 1152 on
  // y 68, its glyphs lit over the dim.
  constexpr f32 kDimArea[4] = {kGaugeX - kSpokeLength, kGaugeY - kSpokeLength, kGaugeX + kSpokeLength, kGaugeY + 20};
  constexpr s32 kLabelMessage = 1832, kLabelRight = 1152, kLabelTop = 68, kLabelSize = 36;
  moves(20);
  render->finishTranslation();
  ASSERT_TRUE(gl->readPresented(&image, &w, &h));
  const Area before = measure(image, w, h, kDimArea);
  ASSERT_GT(before.mSum, 0u) << "nothing on screen to dim";
  pressStart();
  aGame* game = areas->isGameArea();
  cUnit* held = game->getScreen(aGame::kScreenPause);
  const uIdPause00* pause = held ? held->castTo<uIdPause00>() : nullptr;
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->isOpen()) << "routine " << int(pause->mRoutine) << " system " << std::hex
                               << cNoxMainState::get()->mSystemFlag << " status " << cNoxMainState::get()->mStatusFlag
                               << " playing " << game->isPlaying() << " state " << std::dec << int(pause->getState())
                               << " line " << pause->getMoveLine() << " blocked " << game->isMenuBlocked()
                               << " jump " << game->hasPendingJump() << " storage "
                               << int(sNoxStorage::get() ? sNoxStorage::get()->mBusy : -1) << " fading "
                               << (sTransition::get() && sTransition::get()->isFading()) << " input "
                               << sNoxPad::get()->getInputKind() << " lock " << int(cNoxMainState::get()->mbInputLock)
                               << " active " << cNoxMainState::get()->isWindowActive();
  // The label's box, from its measured width. Before the pause it shows the
  // stage (its sky may be as bright as a glyph); under the pause's dim only
  // the glyphs stay bright.
  const f32 labelWidth = f32(pause->getMessageWidth(kLabelSize, kLabelMessage, -1));
  ASSERT_GT(labelWidth, 0.0f) << "the demo message table has no pause label";
  const f32 label[4] = {kLabelRight - labelWidth, kLabelTop, kLabelRight, kLabelTop + kLabelSize};
  const Area labelBefore = measure(image, w, h, label);
  Area dimmed, lit;
  EXPECT_TRUE(presentUntil(&image, &w, &h, [&] {
    dimmed = measure(image, w, h, kDimArea);
    lit = measure(image, w, h, label);
    return dimmed.mSum * 3 < before.mSum && lit.mBright > 0;
  }));
  // 63 / 255 of the picture stays.
  EXPECT_NEAR(f64(dimmed.mSum) / f64(before.mSum), 63.0 / 255.0, 0.04);
  // The glyphs light a good part of their box (more than a twentieth).
  u32 lx0, ly0, lx1, ly1;
  pixelOf(label[0], label[1], w, h, &lx0, &ly0);
  pixelOf(label[2], label[3], w, h, &lx1, &ly1);
  EXPECT_GT(lit.mBright * 20, (lx1 - lx0) * (ly1 - ly0)) << lit.mBright << " lit";
  const uIdTextLines::Line* line = pause->getLines().find(kLabelMessage);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->x, kLabelRight);
  EXPECT_EQ(line->y, kLabelTop);
  EXPECT_EQ(line->align, uIdTextLines::kRight);
  // The texts stay lit frame after frame, whichever job thread draws.
  for (u32 frame = 0; frame < 5; ++frame) {
    mpMain->move();
    render->finishTranslation();
    ASSERT_TRUE(gl->readPresented(&image, &w, &h));
    EXPECT_GT(measure(image, w, h, label).mBright, 0u) << "frame " << frame;
  }

  // Start again resumes once the menu's input hold is over: the dim and
  // the label go, and the label's box shows the stage as before.
  const uIdPause00::PlayerMenu& menu = pause->mMenus[0];
  for (u32 i = 0; i < 60 && menu.timer > 0.0f; ++i) mpMain->move();
  ASSERT_LE(menu.timer, 0.0f) << "the menu's input hold did not end";
  pressStart();
  EXPECT_TRUE(presentUntil(&image, &w, &h, [&] {
    const Area back = measure(image, w, h, kDimArea);
    const s64 labelSum = s64(measure(image, w, h, label).mSum), was = s64(labelBefore.mSum);
    return back.mSum * 10 > before.mSum * 9 && (labelSum > was ? labelSum - was : was - labelSum) * 20 <= was + 2000;
  }));
  EXPECT_FALSE(pause->isOpen());
}

// The weapon display on the same stage, its panel raised by hand: the
// handgun's icon beside the gauge's ring, a full magazine's "10" in green under
// it, and a pick-up of 30 rounds in the pick-up display; the frame is left
// as art_preview/hud_weapon.png.
TEST_F(HudGl, TheWeaponDisplayShowsTheIconAndAFullMagazineInGreen) {
  uPlayer* player = playStage(kTestStage);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(bootUntil([&] { return player->mpIdCockpit.get() != nullptr; }));
  uIdCockpit00* hud = player->mpIdCockpit.get();
  // The handgun in hand, its magazine full (no unit: the entry's counts).
  for (cItem& e : player->mItemManager.mItem)
    if (e.EquipType == 1) e.EquipType = 0;
  cItem* hand = player->mItemManager.getEntry(cItemManager::kItemNum - 1);
  hand->Alive = true, hand->Id = 0x102, hand->Num = 10, hand->Max = 10, hand->SlotNo = 0, hand->EquipType = 1;
  hud->mPanelNeeded = 1;
  ASSERT_TRUE(bootUntil([&] { return hud->mShown && hud->mPanelAlpha >= 1.0f; }));
  hud->showPickUp(0, 0x201, 30);
  for (u32 i = 0; i < 3; ++i) mpMain->move();
  EXPECT_EQ(hud->mPlug.mRecord[0].mWeaponId, 0x102);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("hud_weapon", &w, &h);
  ASSERT_FALSE(image.empty());
  // The weapon display sits right of the gauge's ring: the icon 150 right
  // of its centre, the loaded digits 28 under the icon, 18 apart.
  auto count = [&](f32 x0, f32 y0, f32 x1, f32 y1, auto match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  };
  const u32 green = count(kGaugeX + 120, kGaugeY + 14, kGaugeX + 180, kGaugeY + 42,
                          [](const u8* p) { return p[1] >= 0xC0 && p[0] <= 0x50 && p[2] <= 0x50; });
  EXPECT_GT(green, 20u) << "no green digits under the gauge";
  // The icon copy above them: light grey, the handgun's tint of 200.
  const u32 icon = count(kGaugeX + 118, kGaugeY - 20, kGaugeX + 182, kGaugeY + 12, [](const u8* p) {
    return p[0] >= 0xB8 && p[0] <= 0xD8 && p[1] >= 0xB8 && p[1] <= 0xD8 && p[2] >= 0xB8 && p[2] <= 0xD8;
  });
  EXPECT_GT(icon, 20u) << "no icon beside the gauge";
}

// The rifle's scope on the same stage: the rifle in hand (no unit: the
// entry alone) and its scope view taken, the overlay shows its frame and the
// cinema bars over the view; the frame is left as art_preview/hud_scope.png.
TEST_F(HudGl, TheRiflesScopeShowsItsFrameAndBars) {
  uPlayer* player = playStage(kTestStage);
  ASSERT_NE(player, nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return player->mpIdScope.get() && !areas->isGameArea()->isPlayerStopped(0); }));
  for (cItem& e : player->mItemManager.mItem)
    if (e.EquipType == 1) e.EquipType = 0;
  cItem* hand = player->mItemManager.getEntry(cItemManager::kItemNum - 1);
  hand->Alive = true, hand->Id = 0x105, hand->Num = 5, hand->Max = 5, hand->SlotNo = 0, hand->EquipType = 1;
  player->setScopeView(1);
  ASSERT_TRUE(player->mbScopeView);
  uIdScope00* scope = player->mpIdScope.get();
  ASSERT_TRUE(bootUntil([&] { return scope->mShown != 0; }));
  for (u32 i = 0; i < 3; ++i) mpMain->move();
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("hud_scope", &w, &h);
  ASSERT_FALSE(image.empty());
  // The dark share of a box of the 1280 x 720 screen.
  const auto darkShare = [&](f32 x0, f32 y0, f32 x1, f32 y1) {
    const u32 dark =
        countPixels(image, w, h, x0, y0, x1, y1, [](const u8* p) { return p[0] < 0x18 && p[1] < 0x18 && p[2] < 0x18; });
    const u32 all = countPixels(image, w, h, x0, y0, x1, y1, [](const u8*) { return true; });
    return all ? f32(dark) / f32(all) : 0.0f;
  };
  // The bars across the top and the bottom, the frame's dark corners, and
  // the view seen through the middle (the reticle's lines are thin).
  EXPECT_GT(darkShare(0, 0, 1280, 30), 0.95f) << "no bar along the top";
  EXPECT_GT(darkShare(0, 690, 1280, 720), 0.95f) << "no bar along the bottom";
  EXPECT_GT(darkShare(0, 60, 200, 260), 0.95f) << "no frame in the upper left";
  EXPECT_GT(darkShare(1080, 460, 1280, 660), 0.95f) << "no frame in the lower right";
  EXPECT_LT(darkShare(560, 200, 720, 330), 0.1f) << "the middle is dark";
  player->setScopeView(0);
}

// The weapon-slot ring on the second playable stage (stage 100 has none): the
// top face button opens it over the view, the own panel's nine slots on the
// left with the handgun's icon, its green "10" and the rounds' grey count,
// the cursor on the middle slot and the item's name under the panel; the
// frame is left as art_preview/hud_ring.png.
TEST_F(HudGl, TheTopFaceButtonOpensTheRingWithItsSlotsCountsAndNames) {
  uPlayer* player = playStage(kRingStage);
  ASSERT_NE(player, nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return player->mpIdWpSlot.get() && !areas->isGameArea()->isPlayerStopped(0); }));
  uIdWpSlot00* ring = player->mpIdWpSlot.get();
  ASSERT_NE(ring->getSprite(uIdWpSlot00::kRoot), nullptr) << "the ring layout did not bind";
  // The handgun in slot 4 (full), 37 rounds in slot 1.
  for (cItem& e : player->mItemManager.mItem) e.Alive = false;
  cItem* gun = player->mItemManager.getEntry(0);
  gun->Alive = true, gun->Id = 0x102, gun->Num = 10, gun->Max = 10, gun->SlotNo = 4, gun->EquipType = 1;
  cItem* rounds = player->mItemManager.getEntry(1);
  rounds->Alive = true, rounds->Id = 0x201, rounds->Num = 37, rounds->Max = 50, rounds->SlotNo = 1;
  rounds->EquipType = 0;
  sPad::Pad& pad = sPad::get()->mPad[0];
  auto opened = [&] { return ring->mShown && ring->mAlpha >= 1.0f; };
  for (u32 i = 0; i < 40 && !opened(); ++i) {
    pad.On = pad.Trg = kRingButton;
    frames(1);
    pad.On = pad.Trg = 0;
    for (u32 k = 0; k < 4 && !opened(); ++k) frames(1);
  }
  ASSERT_TRUE(opened()) << "ring " << int(ring->mShown) << " alpha " << ring->mAlpha << " ope "
                        << int(player->mpOpeWepSlot->mRno) << " open " << int(player->mpOpeWepSlot->isRingOpen())
                        << " lock " << player->mpOpeWepSlot->mLockTime << " can run "
                        << player->mpOpeWepSlot->canRun(player) << " status " << std::hex << player->mStatus
                        << " state " << player->mState << " status2 " << player->mStatus2 << " main "
                        << cNoxMainState::get()->getStatusFlag();
  for (u32 i = 0; i < 3; ++i) mpMain->move();
  EXPECT_EQ(ring->mItemName, 3u);  // the cursor starts on slot 4: "Handgun"
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("hud_ring", &w, &h);
  ASSERT_FALSE(image.empty());
  auto count = [&](f32 x0, f32 y0, f32 x1, f32 y1, auto match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  };
  // Slot 4 is the middle one of the left panel (416, 356): its digits sit
  // under the icon's right half, the cursor's yellow over the slot.
  const u32 green = count(416 + 10, 356 + 16, 416 + 48, 356 + 36,
                          [](const u8* p) { return p[1] >= 0xC0 && p[0] <= 0x70 && p[2] <= 0x70; });
  EXPECT_GT(green, 10u) << "no green count in the middle slot";
  const u32 grey = count(416 + 10, 272 + 16, 416 + 48, 272 + 36, [](const u8* p) {
    return p[0] >= 0xA0 && p[1] >= 0xA0 && p[2] >= 0xA0 && std::abs(int(p[0]) - int(p[2])) < 40;
  });
  EXPECT_GT(grey, 10u) << "no grey count in the top middle slot";
  // The panel's dark frame covers its slots' gaps.
  const u32 dark = count(270, 200, 560, 500, [](const u8* p) { return p[0] < 0x50 && p[1] < 0x50 && p[2] < 0x60; });
  u32 px0, py0, px1, py1;
  pixelOf(270, 200, w, h, &px0, &py0);
  pixelOf(560, 500, w, h, &px1, &py1);
  EXPECT_GT(dark * 3, (px1 - px0) * (py1 - py0)) << "the panel is not drawn";
  // Closing fades it out.
  for (u32 i = 0; i < 40 && ring->mShown; ++i) {
    pad.On = pad.Trg = kRingButton;
    mpMain->move();
    pad.On = pad.Trg = 0;
    for (u32 k = 0; k < 8 && ring->mShown; ++k) mpMain->move();
  }
  EXPECT_FALSE(ring->mShown);
}

// Stage 100's map: the map button (the right shoulder's bit) opens player 0's
// map in the view's upper right, the yard's floor picture tinted brown under
// the window's frame, the player's blue arrow in its middle and the near
// point marker's green disc beside it; the frame is
// left as art_preview/hud_map.png.
TEST_F(HudGl, TheMapButtonShowsTheYardsPictureAndThePlayersMarker) {
  uPlayer* player = playStage(kTestStage);
  ASSERT_NE(player, nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] {
    return player->mpIdMap.get() && player->mpIdMap->mRno == 1 && !areas->isGameArea()->isPlayerStopped(0);
  }));
  uIdMap00* map = player->mpIdMap.get();
  sPad::Pad& pad = sPad::get()->mPad[0];
  for (u32 i = 0; i < 10 && !map->mShown; ++i) {
    pad.On = pad.Trg = kMapButton;
    mpMain->move();
    pad.On = pad.Trg = 0;
    mpMain->move();
  }
  ASSERT_TRUE(map->mShown);
  for (u32 i = 0; i < 3; ++i) mpMain->move();
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("hud_map", &w, &h);
  ASSERT_FALSE(image.empty());
  // The window: 260 x 200 about (1120, 168).
  const u32 brown = countPixels(image, w, h, 990, 68, 1250, 268, [](const u8* p) {
    return p[0] > p[1] && p[1] > p[2] && int(p[0]) - int(p[2]) >= 18 && p[0] >= 0x30;
  });
  EXPECT_GT(brown, 4000u) << "no floor picture in the window";
  const u32 blue = countPixels(image, w, h, 1110, 158, 1130, 178, [](const u8* p) {
    return p[2] >= 0xB0 && p[0] <= 0x80;
  });
  EXPECT_GT(blue, 10u) << "no own marker at the window's centre";
  // The yard's near point marker, 300 units beside the start: a green disc
  // close beside the own marker (the far one lies out in the yard).
  const u32 green = countPixels(image, w, h, 1085, 148, 1155, 188, [](const u8* p) {
    return p[1] >= 0xB0 && p[0] <= 0x80 && p[2] <= 0x80;
  });
  EXPECT_GT(green, 10u) << "no point marker beside the own one";
}

// The game over on the second stage: the screen's layout over the view, the
// red "GAME OVER" title and, once the question is up, the two choices; Left
// and decide continue. The frame is left as art_preview/game_over.png.
TEST_F(HudGl, TheGameOverScreenShowsItsTitleAndChoicesAndContinues) {
  // A new main system, dropped after the case: a second boot after a game
  // over's continue drew the next case's results without their texts.
  ASSERT_NO_FATAL_FAILURE(bootFresh());
  ASSERT_NE(playStage(kRingStage), nullptr);
  uIdGameover00* over = gameOverAt(uIdGameover00::kChoose);
  ASSERT_NE(over, nullptr) << "no game-over question";
  moves(10);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("game_over", &w, &h);
  ASSERT_FALSE(image.empty());
  auto count = [&](f32 x0, f32 y0, f32 x1, f32 y1, auto match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  };
  // The title's red letters and both words (the chosen one's bright copy
  // blinks fast until it is taken, so the words are counted by their dim
  // copies and the chosen marks by their nodes).
  const u32 red = count(448, 236, 832, 300, [](const u8* p) { return p[0] >= 0x90 && p[1] <= 0x40 && p[2] <= 0x40; });
  EXPECT_GT(red, 200u) << "no red title";
  auto light = [](const u8* p) { return p[0] >= 0x60 && p[1] >= 0x60 && p[2] >= 0x60; };
  EXPECT_GT(count(352, 448, 608, 496, light), 50u) << "no CONTINUE";
  EXPECT_GT(count(736, 448, 864, 496, light), 30u) << "no QUIT";
  ASSERT_NE(over->findNode("yes_sel"), nullptr);
  EXPECT_TRUE(over->findNode("yes_sel")->mIsDisp);
  EXPECT_FALSE(over->findNode("no_sel")->mIsDisp);
  // Continue: the continue flag, then both phases pass.
  sPad::Pad& pad = sPad::get()->mPad[0];
  pad.On = pad.Trg = sNoxPad::get()->getDecideMask();
  mpMain->move();
  pad.On = pad.Trg = 0;
  EXPECT_TRUE(cNoxMainState::get()->mStatusFlag & uIdGameover00::kStatusContinue);
}

// The co-op guest's game over: the member who is not the session's host
// chooses nothing; under the question it shows the host's name (taken when
// the screen is made) in green and "is choosing whether to go on...", and
// once the host's continue comes (its game-flow message sets the continue
// flag) "chose to continue.". The frames are left as
// art_preview/game_over_guest_wait.png and game_over_guest_continued.png.
TEST_F(HudGl, TheGuestsGameOverShowsTheHostsNameUntilHisChoiceComes) {
  // A new main system, dropped after the case: a second boot after a game
  // over's continue drew the next case's results without their texts.
  ASSERT_NO_FATAL_FAILURE(bootFresh());
  ASSERT_NE(playStage(kRingStage), nullptr);
  cGameSys& session = *sInfoMan::env().mpGameSys;
  // The session's words this case changes, put back at its end: the
  // program goes on to the next case (a second boot keeps the members'
  // names, and the chapter results would show the host's).
  const s32 onlineWas = session.mOnlineSession, hostWas = session.mHostIndex, memberWas = session.mMemberIndex;
  std::vector<char> recordWas(std::begin(session.mMemberRecord[0]), std::end(session.mMemberRecord[0]));
  session.mOnlineSession = 1;
  session.mHostIndex = 0;
  session.mMemberIndex = 1;
  const char host[] = "Dorin";
  std::copy(std::begin(host), std::end(host), session.mMemberRecord[0]);
  uIdGameover00* over = gameOverAt(uIdGameover00::kWait);
  ASSERT_NE(over, nullptr) << "the guest does not wait for the host";
  moves(10);
  // The line centred on y 600 + its 36 high text: the name's green, the words' white.
  auto line = [&](const char* name, u32* green, u32* white) {
    u32 w = 0, h = 0;
    const std::vector<u8> image = demogl::capturePresented(name, &w, &h);
    ASSERT_FALSE(image.empty());
    *green = countPixels(image, w, h, 200, 596, 1080, 640,
                         [](const u8* p) { return p[1] >= 0xC0 && p[0] <= 0x60 && p[2] <= 0x60; });
    *white = countPixels(image, w, h, 200, 596, 1080, 640,
                         [](const u8* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; });
  };
  u32 green = 0, white = 0;
  line("game_over_guest_wait", &green, &white);
  std::cout << "waiting: " << green << " green, " << white << " white\n";
  EXPECT_GT(green, 40u) << "no host's name";
  EXPECT_GT(white, 150u) << "no waiting words";
  EXPECT_EQ(over->mChoice, uIdGameover00::kUnknown);
  EXPECT_STREQ(over->mHostName, "Dorin");
  cNoxMainState::get()->setStatusFlag(uIdGameover00::kStatusContinue);
  ASSERT_TRUE(bootUntil([&] { return over->mRno == uIdGameover00::kWaitShown; })) << "the host's choice is not shown";
  EXPECT_EQ(over->mChoice, uIdGameover00::kContinue);
  mpMain->move();
  u32 green2 = 0, white2 = 0;
  line("game_over_guest_continued", &green2, &white2);
  std::cout << "continued: " << green2 << " green, " << white2 << " white\n";
  EXPECT_GT(green2, 40u) << "no host's name over the choice";
  // "chose to continue." is shorter than the waiting words.
  EXPECT_GT(white2, 80u) << "no chosen words";
  EXPECT_LT(white2, white) << "the words did not change to the host's choice";
  session.mOnlineSession = onlineWas;
  session.mHostIndex = hostWas;
  session.mMemberIndex = memberWas;
  std::copy(recordWas.begin(), recordWas.end(), std::begin(session.mMemberRecord[0]));
}

// The chapter end on the second stage: the banner's "CHAPTER CLEAR" over the
// dark back, then the results: the row labels, the player's figures, his
// grade letters and the prompt along the bottom bar.
TEST_F(HudGl, TheChapterResultsShowTheBannerThenTheFiguresAndThePrompt) {
  ASSERT_NE(playStage(kRingStage), nullptr);
  sNoxArea* areas = sNoxArea::get();
  // The chapter's figures: 1 death, 12 kills, 30 hits of 40 shots, 754.5 s.
  cGameInfo::PlayerStats& stats = sInfoMan::get()->getLiveGameInfo().mStats[0];
  stats.mCount[0] = 1;
  stats.mCount[1] = 12;
  stats.mCount[2] = 40;
  stats.mCount[3] = 30;
  stats.mTime = 754.5f;
  stats.mValid = 1;
  areas->isGameArea()->requestStageEnd(kRingStage, 0);
  uIdChapEd00* results = nullptr;
  ASSERT_TRUE(bootUntil([&] {
    cUnit* held = areas->isGameArea() ? areas->isGameArea()->getScreen(aGame::kScreenChapterEnd) : nullptr;
    results = held ? held->castTo<uIdChapEd00>() : nullptr;
    return results && results->mRno == uIdChapEd00::kShowBanner;
  })) << "no banner";
  for (u32 i = 0; i < 5; ++i) mpMain->move();
  u32 w = 0, h = 0;
  std::vector<u8> image = demogl::capturePresented("chapter_banner", &w, &h);
  ASSERT_FALSE(image.empty());
  auto count = [&](f32 x0, f32 y0, f32 x1, f32 y1, auto match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  };
  auto white = [](const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; };
  auto gold = [](const u8* p) { return p[0] >= 0xA0 && p[1] >= 0x80 && p[2] <= 0x70; };
  EXPECT_GT(count(384, 328, 896, 392, white), 500u) << "no CHAPTER CLEAR";
  EXPECT_GT(count(160, 316, 1120, 324, gold), 300u) << "no banner bars";
  ASSERT_TRUE(bootUntil([&] { return results->mRno == uIdChapEd00::kInput; })) << "routine " << int(results->mRno);
  for (u32 i = 0; i < 5; ++i) mpMain->move();
  image = demogl::capturePresented("chapter_results", &w, &h);
  ASSERT_FALSE(image.empty());
  auto light = [](const u8* p) { return p[0] >= 0x90 && p[1] >= 0x90 && p[2] >= 0x90; };
  EXPECT_GT(count(120, 337, 460, 372, light), 60u) << "no Accuracy label";
  EXPECT_GT(count(760, 268, 1090, 314, light), 40u) << "no player name";
  EXPECT_GT(count(760, 437, 1090, 472, light), 40u) << "no deaths figure";
  EXPECT_GT(count(1112, 335, 1152, 600, [](const u8* p) { return p[0] >= 0x50 || p[1] >= 0x50 || p[2] >= 0x50; }),
            200u) << "no grade letters";
  EXPECT_GT(count(300, 604, 980, 648, light), 100u) << "no prompt";
  EXPECT_EQ(results->mResult[0].mTime, 755);
  EXPECT_EQ(results->mResult[0].mKills, 12);
  sPad::Pad& pad = sPad::get()->mPad[0];
  pad.On = pad.Trg = sNoxPad::get()->getDecideMask();
  mpMain->move();
  pad.On = pad.Trg = 0;
  EXPECT_EQ(results->mStage, uIdChapEd00::kStageClosing);
}

}  // namespace

// The vehicle HUD over the test stage. The demo tree holds no vehicle stage,
// so the test makes a jeep object on stage 100 and sets what the HUD reads
// of it (its life, 300 of 1,200: the danger state) and of the player (a
// handgun in hand, the aiming bit): the jeep's first move makes the seats'
// HUDs. The frame is left as art_preview/hud_vehicle.png.
TEST_F(HudGl, TheVehicleHudShowsTheJeepsLifeInDangerTheWeaponAndTheAim) {
  uPlayer* player = playStage(kTestStage);
  ASSERT_NE(player, nullptr);
  for (cItem& e : player->mItemManager.mItem)
    if (e.EquipType == 1) e.EquipType = 0;
  cItem* hand = player->mItemManager.getEntry(cItemManager::kItemNum - 1);
  hand->Alive = true, hand->Id = 0x102, hand->Num = 10, hand->Max = 10, hand->SlotNo = 0, hand->EquipType = 1;
  auto* jeep = static_cast<uOmJeep*>(sObjModel::get()->create(&tHudJeep::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(jeep, nullptr);
  jeep->mLife = 300;
  jeep->mLifeMax = 1200;
  player->mStatus |= 0x4;
  setDrawn(false);  // the panel's rise: no picture of it is read
  ASSERT_TRUE(bootUntil([&] {
    const uIdCockpit01* hud = jeep->getHud(0);
    return hud && hud->mShown && hud->mPanelAlpha >= 1.0f && hud->mPanelFrame >= 60.0f;
  })) << "jeep state " << jeep->getState();
  uIdCockpit01* hud = jeep->getHud(0);
  EXPECT_EQ(hud->mPlug.mRecord.mState, uIdCockpit01::kStateDanger);
  EXPECT_EQ(hud->mPlug.mRecord.mWeaponId, 0x102);
  EXPECT_EQ(hud->mDanger.mStep, 1) << "the ripple runs";
  ASSERT_NE(hud->getNode(uIdCockpit01::kNodeNum - 1), nullptr);
  EXPECT_TRUE(hud->getNode(uIdCockpit01::kNodeNum - 1)->mIsDisp) << "the aiming point";
  moves(kDrawnFrames);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("hud_vehicle", &w, &h);
  ASSERT_FALSE(image.empty());
  auto count = [&](f32 x0, f32 y0, f32 x1, f32 y1, auto match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  };
  // The life's quarter, a spoke of the demo art, in the danger colours
  // (0xC38A12 pulsing to 0x9B6C0D).
  const f32 r = kSpokeLength;
  const u32 danger = count(kGaugeX - r, kGaugeY - r, kGaugeX + r, kGaugeY + r, [](const u8* p) {
    return p[0] >= 0x90 && p[1] >= 0x58 && p[1] <= 0x98 && p[2] <= 0x28;
  });
  EXPECT_GT(danger, 20u) << "no life spoke in the danger colours";
  // The handgun's icon right of the circle, white (the vehicle's full tint).
  const u32 icon = count(kGaugeX + 118, kGaugeY - 20, kGaugeX + 182, kGaugeY + 12,
                         [](const u8* p) { return p[0] >= 0xF0 && p[1] >= 0xF0 && p[2] >= 0xF0; });
  EXPECT_GT(icon, 20u) << "no white icon beside the circle";
}
