// The program's main system on the GL backend plays stage 100 from the demo
// tree: the brazier burns. From a camera held before the bowl, the window
// from the bowl's top to 60 units above it holds bright flame pixels (red
// well above blue) that change between frames; with the effect unit's draw
// off the window holds almost none. Above the flames, the smoke's pixels
// (those the effect changes, not the flame's colour) lean downwind: their
// centroid lies along the breeze's screen direction from the bowl. The
// pictures ("brazier.png", "brazier_later.png") stay in the build folder.
// And the handgun's shots: at the wall its white-yellow flash at the muzzle,
// the orange sparks (streaks, seen from close by) and brown dust at the hit
// and the grey smoke risen from the muzzle; into a humanoid, its blood
// ("shot_flash.png", "shot_sparks.png", "shot_streaks.png", "shot_smoke.png",
// "blood.png"; "..._hidden.png" with the effect units' draw bits cleared).
// And a shape band placed by hand: an orange ring facing the camera
// ("shape_band.png"); the shot's dust ring ("dust_ring.png") and the
// flash's cone and side flames at the muzzle ("muzzle_cone.png"). And the
// stage's point and polygon effects: the brazier's ember trails and smoke
// wisp, the leaves over the west side.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <initializer_list>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/particle/rEffectList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sGpuParticle.h"
#include "effect/system/sEffectVFR.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/effect/DemoLists.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageCarriers.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageLamp.h"
#include "tools/stage/StageWeaponEffects.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/light/uFlickerLight.h"
#include "render/light/sLight.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/app/LotHandgun.h"

namespace {

class EffectSetGl : public demogl::DemoStagePlayGl {
protected:
  // The live effect unit playing the list at `path`, newest first; null when none.
  // The hit's ricochets and their children stop drawing: their pale
  // trails fly across the view's centre, where a picture may look for
  // something else.
  static void hideRicochets() {
    for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
      if (e->getEffectList() && std::string(e->getEffectList()->mPath) == stagetool::kShotRicochetList) {
        e->setDraw(false);
        for (cUnit* u = sUnit::get()->getLine(20)->getTop(); u; u = u->mpNext)
          if (auto* child = u->castTo<uEffectVFR>(); child && child->mpParentEffect.get() == e) child->setDraw(false);
      }
  }
  static uNoxEffect* playing(const char* path) {
    uNoxEffect* found = nullptr;
    for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
      if (e->isAlive() && e->getEffectList() && std::string(e->getEffectList()->mPath) == path) found = e;
    return found;
  }
  // The lot's handgun raised by player 0 at the wall ahead, ready to fire;
  // false (with a failure) when it is not.
  bool raiseHandgun(uPlayer** out) {
    apptest::liftStageOneHundredsCoin();
    uPlayer* player = sPlayer::get()->getPlayer(0);
    EXPECT_NE(player, nullptr);
    if (!player) return false;
    EXPECT_NE(apptest::handTheLotsHandgun(player), nullptr);
    mInput.mCursorX = mInput.mCursorY = 20;
    mInput.mMouse.mButtons[1] = 0x80;
    framesUntil(120, [&] { return player->mActionNo == 28; });
    EXPECT_EQ(player->mActionNo, 28) << "no ready loop";
    frames(10);
    *out = player;
    return player->mActionNo == 28;
  }
  // Stage 100 played for two seconds, the effects already playing hidden,
  // the lot's handgun raised by player 0: the gun, or null (with a failure).
  uWeapon* readyHandgun(uPlayer** player) {
    playStage("uPl00DorinNormal", 100, 1100, &mClock);
    if (HasFatalFailure()) return nullptr;
    frames(120);
    demogl::DemoStageGl::hideEffectsExcept("");
    if (!raiseHandgun(player)) return nullptr;
    holdFlickers();
    uWeapon* gun = (*player)->getSlot14Weapon();
    EXPECT_NE(gun, nullptr);
    return gun;
  }
  // The stage's flicker lights (the brazier's) pulse over a second and
  // light the paving and the wall round the hit: a picture taken at another
  // phase than the one it is set against differs there by more than the
  // effects do. The shots' cases hold each pulse where it stands until the
  // case ends.
  void holdFlickers() {
    sLight* lights = sLight::get();
    for (u32 n = 0; lights && n < lights->getLightNum(); ++n)
      if (auto* flicker = lights->getLight(n)->castTo<uFlickerLight>()) {
        mHeldFlickers.push_back({flicker, flicker->mIntensitySpeed});
        flicker->mIntensitySpeed = 0.0f;
      }
  }
  void TearDown() override {
    for (auto& [light, speed] : mHeldFlickers)
      if (uFlickerLight* flicker = light.get()) flicker->mIntensitySpeed = speed;
    mHeldFlickers.clear();
    demogl::DemoStagePlayGl::TearDown();
  }
  std::vector<std::pair<cUnitRef<uFlickerLight>, f32>> mHeldFlickers;
  static uEffectEdit* brazier() {
    sUnit::MoveLine* line = sUnit::get()->getLine(stagetool::kBrazierFxLine);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
      if (auto* edit = unit->castTo<uEffectEdit>(); edit && edit->isAlive() && edit->getSetDataList() &&
                                                   std::strstr(edit->getSetDataList()->getPath(), "brazier"))
        return edit;
    return nullptr;
  }
  // Flame pixels (red >= 180, red - blue >= 80) in the columns 40 either
  // side of the bowl's middle, from the bowl's top to 60 above it; -1 off
  // the screen.
  s64 flameIn(const std::vector<u8>& image, const ZeVector3& top) const {
    u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0, xl = 0, yl = 0, xr = 0, yr = 0;
    if (!demogl::pixelOfPoint(top, mW, mH, &x0, &y0) ||
        !demogl::pixelOfPoint(top + ZeVector3(0, 60, 0), mW, mH, &x1, &y1) ||
        !demogl::pixelOfPoint(top + ZeVector3(-40, 0, 0), mW, mH, &xl, &yl) ||
        !demogl::pixelOfPoint(top + ZeVector3(40, 0, 0), mW, mH, &xr, &yr))
      return -1;
    s64 n = 0;
    for (u32 y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (u32 x = std::min(xl, xr); x <= std::max(xl, xr); ++x) {
        const u8* c = &image[(size_t(y) * mW + x) * 4];
        n += c[0] >= 180 && c[0] >= c[2] + 80;
      }
    return n;
  }
  // The smoke above the flames: pixels that `on` (the effect drawn) changes
  // from `off` (not drawn) by 30 or more over the three channels, without
  // the flame's red, in the window from 60 units above the bowl's top up to
  // five times that height and four times it either side. Their count and
  // centroid; false with the bowl off the screen.
  bool smokeIn(const std::vector<u8>& on, const std::vector<u8>& off, const ZeVector3& top, s64* n, f64* cx,
               f64* cy) const {
    u32 bx = 0, by = 0, fx = 0, fy = 0;
    if (on.size() != off.size() || !demogl::pixelOfPoint(top, mW, mH, &bx, &by) ||
        !demogl::pixelOfPoint(top + ZeVector3(0, 60, 0), mW, mH, &fx, &fy) || fy >= by)
      return false;
    const s64 h = s64(by - fy);
    const s64 x0 = std::max<s64>(0, s64(bx) - 4 * h), x1 = std::min<s64>(s64(mW) - 1, s64(bx) + 4 * h);
    const s64 y0 = std::max<s64>(0, s64(fy) - 4 * h), y1 = s64(fy);
    *n = 0;
    f64 sx = 0, sy = 0;
    for (s64 y = y0; y <= y1; ++y)
      for (s64 x = x0; x <= x1; ++x) {
        const u8* a = &on[(size_t(y) * mW + size_t(x)) * 4];
        const u8* b = &off[(size_t(y) * mW + size_t(x)) * 4];
        const s32 change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        if (change < 30 || a[0] >= a[2] + 50) continue;
        ++*n;
        sx += f64(x), sy += f64(y);
      }
    if (*n > 0) *cx = sx / f64(*n), *cy = sy / f64(*n);
    return true;
  }
};

TEST_F(EffectSetGl, TheBraziersFlameBurnsBrightAndFlickersAboveTheBowl) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  demogl::DemoStageGl::hideEffectsExcept(stagetool::kBrazierFxName);
  uEffectEdit* fx = brazier();
  ASSERT_NE(fx, nullptr);
  using namespace stagetool;
  const ZeVector3 top(kBrazierPos[0], kBrazierPos[1] + heldModels::kBrazierRimHeight, kBrazierPos[2]);
  // From the start's side, a little above the rim, 300 away.
  const ZeVector3 eye = top + ZeVector3(-120.0f, 40.0f, -280.0f);
  const ZeVector3 target = top + ZeVector3(0, 30.0f, 0);
  const std::vector<u8> first = captureHeld(eye, target, 30, "brazier", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> later = captureHeld(eye, target, 10, "brazier_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  const s64 burning = flameIn(first, top), burningLater = flameIn(later, top);
  fx->setDraw(false);
  const std::vector<u8> off = captureHeld(eye, target, 4, "brazier_off", &mW, &mH);
  fx->setDraw(true);
  ASSERT_FALSE(off.empty());
  const s64 unlit = flameIn(off, top);
  std::cout << "flame pixels " << burning << ", " << burningLater << " later, " << unlit << " without the effect\n";
  ASSERT_GE(burning, 0) << "the bowl is off the screen";
  EXPECT_GE(burning, 40);
  EXPECT_GE(burningLater, 40);
  EXPECT_LT(unlit, 5);
  EXPECT_GT(demogl::meanChangeAround(first, later, top + ZeVector3(0, 30, 0), 20, mW, mH), 2.0)
      << "the flame does not change between frames";
  // The smoke, two seconds and more into the burn, against the breeze's
  // direction on the screen from the bowl.
  s64 smoke = 0;
  f64 cx = 0, cy = 0;
  ASSERT_TRUE(smokeIn(later, off, top, &smoke, &cx, &cy));
  u32 bx = 0, by = 0, wx = 0, wy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(top, mW, mH, &bx, &by));
  const ZeVector3 breeze(kWindBaseDir[0], kWindBaseDir[1], kWindBaseDir[2]);
  ASSERT_TRUE(demogl::pixelOfPoint(top + breeze * 40.0f, mW, mH, &wx, &wy));
  const f64 dx = f64(wx) - f64(bx), dy = f64(wy) - f64(by), length = std::sqrt(dx * dx + dy * dy);
  ASSERT_GT(length, 1.0) << "the breeze runs along the line of sight";
  const f64 downwind = ((cx - f64(bx)) * dx + (cy - f64(by)) * dy) / length;
  std::cout << "smoke pixels " << smoke << ", their centroid " << downwind << " px downwind of the bowl\n";
  EXPECT_GE(smoke, 40) << "no smoke above the flames";
  EXPECT_GE(downwind, 10.0) << "the smoke does not lean downwind";
}

// The stage's effect set unit named `name` (its scheduler track); null
// when there is none.
uEffectEdit* stageSetUnit(const char* name) {
  aStageBase* stage = aStageBase::getCurrent();
  uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
  const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, name) : -1;
  cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
  return unit ? unit->castTo<uEffectEdit>() : nullptr;
}

// Pixels of the rectangle x0..x1, y0..y1 that pass `keep` in `now` and
// differ from `before` (a channel by more than 30); their centroid's x out.
template <class Keep>
s64 changedInRect(const std::vector<u8>& before, const std::vector<u8>& now, u32 x0, u32 y0, u32 x1, u32 y1,
                  u32 w, u32 h, Keep keep, f64* cx = nullptr) {
  if (now.size() < size_t(w) * h * 4 || before.size() < now.size()) return -1;
  s64 n = 0;
  f64 sx = 0;
  for (u32 y = y0; y <= y1 && y < h; ++y)
    for (u32 x = x0; x <= x1 && x < w; ++x) {
      const u8* a = &now[(size_t(y) * w + x) * 4];
      const u8* b = &before[(size_t(y) * w + x) * 4];
      const bool changed =
          std::abs(a[0] - b[0]) > 30 || std::abs(a[1] - b[1]) > 30 || std::abs(a[2] - b[2]) > 30;
      if (!changed || !keep(a)) continue;
      ++n;
      sx += f64(x);
    }
  if (cx) *cx = n ? sx / f64(n) : 0.0;
  return n;
}
// The same inside the screen box of two world corners; -1 when one is off
// the screen.
template <class Keep>
s64 changedIn(const std::vector<u8>& before, const std::vector<u8>& now, const ZeVector3& lo,
              const ZeVector3& hi, u32 w, u32 h, Keep keep) {
  u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!demogl::pixelOfPoint(lo, w, h, &x0, &y0) || !demogl::pixelOfPoint(hi, w, h, &x1, &y1)) return -1;
  return changedInRect(before, now, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), w,
                       h, keep);
}

// The brazier's embers fly warm out of the bowl over the paving, its wisp
// of smoke hangs above it, and the leaves fall over the yard's west side
// and drift: each unit shown alone, against the same view with it hidden
// ("embers.png", "wisp.png", "leaves.png" and "..._hidden.png").
TEST_F(EffectSetGl, EmbersFlyFromTheBrazierAndLeavesFallOverTheWestSide) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  holdFlickers();
  using namespace stagetool;
  uEffectEdit* embers = stageSetUnit(kStageSetUnits[0].mName);
  uEffectEdit* leaves = stageSetUnit(kStageSetUnits[2].mName);
  ASSERT_NE(embers, nullptr);
  ASSERT_NE(leaves, nullptr);
  uEffectEdit* fire = brazier();
  ASSERT_NE(fire, nullptr);
  fire->setDraw(false);
  const ZeVector3 bowl(kBrazierPos[0], kBrazierPos[1], kBrazierPos[2]);
  const ZeVector3 eye = bowl + ZeVector3(-150.0f, 120.0f, -420.0f), target = bowl + ZeVector3(0, 50.0f, 0);
  embers->setDraw(true);
  const std::vector<u8> shown = captureHeld(eye, target, 20, "embers", &mW, &mH);
  embers->setDraw(false);
  const std::vector<u8> hidden = captureHeld(eye, target, 2, "embers_hidden", &mW, &mH);
  const s64 warm = changedIn(hidden, shown, bowl + ZeVector3(-160, 0, 0), bowl + ZeVector3(160, 180, 0), mW,
                             mH, [](const u8* c) { return c[0] >= 200 && c[2] <= 120; });
  std::cout << "ember pixels " << warm << "\n";
  ASSERT_GE(warm, 0) << "the brazier is off the screen";
  EXPECT_GE(warm, 30) << "no warm embers round the brazier";
  // The wisp: pale smoke hanging and curling above the bowl.
  uEffectEdit* wisp = stageSetUnit(kStageSetUnits[1].mName);
  ASSERT_NE(wisp, nullptr);
  wisp->setDraw(true);
  const std::vector<u8> wisped = captureHeld(eye, target, 20, "wisp", &mW, &mH);
  wisp->setDraw(false);
  const s64 pale = changedIn(hidden, wisped, bowl + ZeVector3(-160, 60, 0), bowl + ZeVector3(160, 190, 0), mW,
                             mH, [](const u8* c) { return std::abs(c[0] - c[2]) < 40; });
  std::cout << "wisp pixels " << pale << "\n";
  EXPECT_GE(pale, 20) << "no smoke above the brazier";
  fire->setDraw(true);

  // The west side from the yard's south, looking north along it.
  const ZeVector3 leafEye(-700.0f, 260.0f, -700.0f), leafTarget(-850.0f, 250.0f, 300.0f);
  // A green leaf's colour: green well above red and blue (the stage's greys
  // and the banner's gold are not).
  auto green = [](const u8* c) { return c[1] >= c[0] + 20 && c[1] >= c[2] + 40; };
  leaves->setDraw(true);
  const std::vector<u8> falling = captureHeld(leafEye, leafTarget, 20, "leaves", &mW, &mH);
  const std::vector<u8> later = captureHeld(leafEye, leafTarget, 30, "leaves_later", &mW, &mH);
  leaves->setDraw(false);
  const std::vector<u8> bare = captureHeld(leafEye, leafTarget, 2, "leaves_hidden", &mW, &mH);
  // The screen box of the box they are born in (its corners on the screen).
  u32 x0 = mW, y0 = mH, x1 = 0, y1 = 0;
  for (u32 k = 0; k < 8; ++k) {
    const ZeVector3 corner((k & 1) ? -1400.0f : -600.0f, (k & 2) ? 450.0f : 150.0f, (k & 4) ? 600.0f : 0.0f);
    u32 px = 0, py = 0;
    if (!demogl::pixelOfPoint(corner, mW, mH, &px, &py)) continue;
    x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
  }
  ASSERT_LT(x0, x1) << "the leaves' box is off the screen";
  f64 at = 0, atLater = 0;
  const s64 leafPixels = changedInRect(bare, falling, x0, y0, x1, y1, mW, mH, green, &at);
  const s64 leafPixelsLater = changedInRect(bare, later, x0, y0, x1, y1, mW, mH, green, &atLater);
  const s64 none = changedInRect(bare, captureHeld(leafEye, leafTarget, 2, "leaves_hidden_again", &mW, &mH),
                                 x0, y0, x1, y1, mW, mH, green);
  // Leaf pixels of the later picture where the first had none: they moved.
  const s64 moved = changedInRect(falling, later, x0, y0, x1, y1, mW, mH, green);
  std::cout << "leaf pixels " << leafPixels << ", " << leafPixelsLater << " later (centroid x " << at
            << " then " << atLater << "), " << moved << " moved, " << none << " hidden\n";
  ASSERT_GE(leafPixels, 0) << "the west side is off the screen";
  EXPECT_GE(leafPixels, 40);
  EXPECT_GE(leafPixelsLater, 40);
  EXPECT_LT(none, 5);
  EXPECT_GE(moved, 20) << "the leaves stand still";

  // The hanging lamp's small flame burns on its bulb ("lamp_flame.png"
  // against "lamp_flame_hidden.png"): warm pixels round the bulb's place
  // on the screen, none with it hidden.
  uEffectEdit* lampFlame = stageSetUnit(kLampFlameName);
  ASSERT_NE(lampFlame, nullptr);
  const ZeVector3 bulb(kLampBeamPos[0] + kLampHang[0], kLampBeamPos[1] + kLampHang[1] - heldModels::kLampBulbCentre,
                       kLampBeamPos[2] + kLampHang[2]);
  const ZeVector3 lampEye = bulb + ZeVector3(40.0f, -10.0f, -180.0f), lampTarget = bulb + ZeVector3(0, 8.0f, 0);
  lampFlame->setDraw(true);
  const std::vector<u8> litLamp = captureHeld(lampEye, lampTarget, 20, "lamp_flame", &mW, &mH);
  lampFlame->setDraw(false);
  const std::vector<u8> unlitLamp = captureHeld(lampEye, lampTarget, 2, "lamp_flame_hidden", &mW, &mH);
  lampFlame->setDraw(true);
  const s64 flamePixels = changedIn(unlitLamp, litLamp, bulb + ZeVector3(-25, -15, 0), bulb + ZeVector3(25, 25, 0), mW,
                                    mH, [](const u8* c) { return c[0] >= 200 && c[2] <= 150; });
  std::cout << "lamp flame pixels " << flamePixels << "\n";
  ASSERT_GE(flamePixels, 0) << "the lamp is off the screen";
  EXPECT_GE(flamePixels, 30) << "no flame on the lamp's bulb";
}

// Stage 100's ash: GPU particles drifting over the yard, drawn by the batch
// technique's geometry stage and, with the system's emulation on, as the
// batcher's sprites from the same records; both show pale flakes where the
// view without them has none ("ash.png", "ash_emulated.png",
// "ash_hidden.png").
TEST_F(EffectSetGl, AshDriftsOverTheYardOnTheGpuAndTheEmulatedPath) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  holdFlickers();
  uEffectEdit* ash = stageSetUnit(stagetool::kStageSetUnits[3].mName);
  ASSERT_NE(ash, nullptr);
  EXPECT_EQ(ash->mControl & uEffectEdit::kFailMask, 0u);
  sGpuParticle* gpu = sGpuParticle::get();
  ASSERT_NE(gpu, nullptr);
  const ZeVector3 eye(0.0f, 150.0f, -1000.0f), target(0.0f, 520.0f, 0.0f);
  // A flake's colour: light and grey.
  auto pale = [](const u8* c) { return c[0] >= 140 && std::abs(c[0] - c[2]) < 40 && std::abs(c[0] - c[1]) < 40; };
  ash->setDraw(true);
  const std::vector<u8> shown = captureHeld(eye, target, 20, "ash", &mW, &mH);
  const u32 drawn = gpu->mParticleCount;
  gpu->mPrimEmulation = true;
  const std::vector<u8> emulated = captureHeld(eye, target, 2, "ash_emulated", &mW, &mH);
  gpu->mPrimEmulation = false;
  ash->setDraw(false);
  const std::vector<u8> bare = captureHeld(eye, target, 2, "ash_hidden", &mW, &mH);
  const std::vector<u8> bareAgain = captureHeld(eye, target, 2, "ash_hidden_again", &mW, &mH);
  // The sky above the yard's walls, clear of the lamps that flicker below.
  const u32 sky = mH / 2;
  const s64 onGpu = changedInRect(bare, shown, 0, 0, mW - 1, sky, mW, mH, pale);
  const s64 onPrim = changedInRect(bare, emulated, 0, 0, mW - 1, sky, mW, mH, pale);
  const s64 none = changedInRect(bare, bareAgain, 0, 0, mW - 1, sky, mW, mH, pale);
  std::cout << "ash pixels " << onGpu << " on the GPU path, " << onPrim << " emulated, " << none << " hidden; "
            << drawn << " particles drawn\n";
  EXPECT_GE(drawn, 400u) << "the batch's draws counted";
  EXPECT_GE(onGpu, 300) << "no ash from the point draw";
  EXPECT_GE(onPrim, 300) << "no ash from the emulated sprites";
  EXPECT_LE(none, 10);
}

// The mean of red + green + blue over the pixels within `radius` of a world
// point's pixel; -1 off the screen.
f64 meanNear(const std::vector<u8>& image, const ZeVector3& p, u32 radius, u32 w, u32 h) {
  u32 px = 0, py = 0;
  if (image.size() < size_t(w) * h * 4 || !demogl::pixelOfPoint(p, w, h, &px, &py)) return -1;
  f64 sum = 0;
  u64 n = 0;
  for (s64 y = s64(py) - radius; y <= s64(py) + radius; ++y)
    for (s64 x = s64(px) - radius; x <= s64(px) + radius; ++x) {
      if (x < 0 || y < 0 || x >= s64(w) || y >= s64(h)) continue;
      const u8* c = &image[(size_t(y) * w + size_t(x)) * 4];
      sum += f64(c[0]) + f64(c[1]) + f64(c[2]);
      ++n;
    }
  return n ? sum / f64(n) : -1;
}

// Pixels of `now` within `radius` of a world point's pixel that differ from
// `before` (a channel by more than 40) and pass `keep`, and when `also` is
// given, do the same in it; -1 off the screen.
template <class Keep>
s64 newPixelsAt(const std::vector<u8>& before, const std::vector<u8>& now, u32 px, u32 py, u32 radius, u32 w, u32 h,
                Keep keep, const std::vector<u8>* also = nullptr);
template <class Keep>
s64 newPixelsNear(const std::vector<u8>& before, const std::vector<u8>& now, const ZeVector3& p, u32 radius, u32 w,
                  u32 h, Keep keep, const std::vector<u8>* also = nullptr) {
  u32 px = 0, py = 0;
  if (!demogl::pixelOfPoint(p, w, h, &px, &py)) return -1;
  return newPixelsAt(before, now, px, py, radius, w, h, keep, also);
}

// The same about pixel (px, py).
template <class Keep>
s64 newPixelsAt(const std::vector<u8>& before, const std::vector<u8>& now, u32 px, u32 py, u32 radius, u32 w, u32 h,
                Keep keep, const std::vector<u8>* also) {
  if (before.size() != now.size() || now.size() < size_t(w) * h * 4 || px >= w || py >= h ||
      (also && also->size() != now.size()))
    return -1;
  const auto fresh = [&](const std::vector<u8>& image, size_t at) {
    const u8* c = &image[at];
    bool changed = false;
    for (u32 k = 0; k < 3; ++k) changed |= std::abs(s32(c[k]) - s32(before[at + k])) > 40;
    return changed && keep(c[0], c[1], c[2]);
  };
  s64 n = 0;
  for (u32 y = py > radius ? py - radius : 0; y <= std::min(h - 1, py + radius); ++y)
    for (u32 x = px > radius ? px - radius : 0; x <= std::min(w - 1, px + radius); ++x) {
      const size_t at = (size_t(y) * w + x) * 4;
      n += fresh(now, at) && (!also || fresh(*also, at));
    }
  return n;
}

// The runs of changed pixels (a channel by more than 40 from `before`) that
// pass `keep` in the window x0..x1, y0..y1 (8-connected, 8 pixels or more):
// how many there are, how many are at least `ratio` times longer than wide
// (the square root of their spread's two principal variances) and how many
// of those run within 20 degrees of the vertical.
struct Runs {
  u32 mRuns = 0, mLong = 0, mUpright = 0;
};
template <class Keep>
Runs runsIn(const std::vector<u8>& before, const std::vector<u8>& now, u32 x0, u32 y0, u32 x1, u32 y1, u32 w, u32 h,
            Keep keep, f64 ratio) {
  Runs out;
  if (before.size() != now.size() || now.size() < size_t(w) * h * 4 || x1 >= w || y1 >= h) return out;
  std::vector<u8> mask(size_t(w) * h, 0);
  for (u32 y = y0; y <= y1; ++y)
    for (u32 x = x0; x <= x1; ++x) {
      const size_t at = (size_t(y) * w + x) * 4;
      bool changed = false;
      for (u32 k = 0; k < 3; ++k) changed |= std::abs(s32(now[at + k]) - s32(before[at + k])) > 40;
      mask[size_t(y) * w + x] = changed && keep(now[at], now[at + 1], now[at + 2]);
    }
  std::vector<size_t> stack;
  for (u32 y = y0; y <= y1; ++y)
    for (u32 x = x0; x <= x1; ++x) {
      if (!mask[size_t(y) * w + x]) continue;
      f64 n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      stack.assign(1, size_t(y) * w + x);
      mask[stack[0]] = 0;
      while (!stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        const f64 fx = f64(i % w), fy = f64(i / w);
        n += 1, sx += fx, sy += fy, sxx += fx * fx, syy += fy * fy, sxy += fx * fy;
        for (s32 dy = -1; dy <= 1; ++dy)
          for (s32 dx = -1; dx <= 1; ++dx) {
            const s64 nx = s64(i % w) + dx, ny = s64(i / w) + dy;
            if (nx < s64(x0) || nx > s64(x1) || ny < s64(y0) || ny > s64(y1)) continue;
            const size_t j = size_t(ny) * w + size_t(nx);
            if (mask[j]) mask[j] = 0, stack.push_back(j);
          }
      }
      if (n < 8) continue;
      ++out.mRuns;
      const f64 cxx = sxx / n - (sx / n) * (sx / n), cyy = syy / n - (sy / n) * (sy / n);
      const f64 cxy = sxy / n - (sx / n) * (sy / n);
      const f64 mid = (cxx + cyy) / 2, d = std::sqrt(std::max(0.0, (cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy));
      // A line one pixel wide still spreads a twelfth of a pixel across.
      const f64 across = std::max(mid - d, 1.0 / 12.0), along = mid + d;
      if (std::sqrt(along / across) < ratio) continue;
      ++out.mLong;
      // The long axis (cxy, along - cxx), or an axis of the frame.
      const f64 ax = std::fabs(cxy) > 1e-9 ? cxy : (cxx >= cyy ? 1.0 : 0.0);
      const f64 ay = std::fabs(cxy) > 1e-9 ? along - cxx : (cxx >= cyy ? 0.0 : 1.0);
      out.mUpright += std::fabs(ax) <= std::fabs(ay) * std::tan(20.0 * 3.14159265358979 / 180.0);
    }
  return out;
}

// The same in the square of `radius` round a world point's pixel.
template <class Keep>
Runs runsNear(const std::vector<u8>& before, const std::vector<u8>& now, const ZeVector3& p, u32 radius, u32 w, u32 h,
              Keep keep, f64 ratio) {
  u32 px = 0, py = 0;
  if (!demogl::pixelOfPoint(p, w, h, &px, &py)) return Runs{};
  return runsIn(before, now, px > radius ? px - radius : 0, py > radius ? py - radius : 0,
                std::min(w - 1, px + radius), std::min(h - 1, py + radius), w, h, keep, ratio);
}

// Pixels within `radius` of a unit's live particles that the picture
// `without` the unit's draws lacks (a summed change of 24 or more) and that
// `keep(with, without)` accepts; *near counts the pixels looked at.
template <class Keep>
s64 changedNearParticles(uNoxEffect* unit, const std::vector<u8>& with, const std::vector<u8>& without, u32 radius,
                         u32 w, u32 h, Keep keep, s64* near) {
  *near = 0;
  if (!unit || with.size() != without.size() || with.size() < size_t(w) * h * 4) return -1;
  std::vector<u8> mask(size_t(w) * h, 0);
  for (u32 g = 0; g < unit->getGroupNum(); ++g)
    for (auto* p = unit->getGroup(g)->mpLiveHead; p; p = p->mpNext) {
      u32 px = 0, py = 0;
      if (!demogl::pixelOfPoint(static_cast<uEffectVFR::ParticleRecord*>(p)->current(), w, h, &px, &py)) continue;
      for (u32 y = py > radius ? py - radius : 0; y <= std::min(h - 1, py + radius); ++y)
        for (u32 x = px > radius ? px - radius : 0; x <= std::min(w - 1, px + radius); ++x) mask[size_t(y) * w + x] = 1;
    }
  s64 n = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    ++*near;
    const u8* a = &with[i * 4];
    const u8* b = &without[i * 4];
    s32 change = 0;
    for (u32 k = 0; k < 3; ++k) change += std::abs(s32(a[k]) - s32(b[k]));
    n += change >= 24 && keep(a, b);
  }
  return n;
}

// The lot's handgun raised and fired once at the wall ahead: in the shot's
// frame 20 or more new white-yellow pixels (red and green 200 or more)
// within 40 pixels of its muzzle, and once the flash is out (within 10 frames)
// new orange ones (red above green above blue) near the hit, which go with
// the shot's effect units' draw bits cleared; the dust and the smoke; then
// the blood of a humanoid shot.
TEST_F(EffectSetGl, AHandgunShotFlashesAtTheMuzzleAndThrowsOrangeSparksAtTheWall) {
  uPlayer* player = nullptr;
  uWeapon* gun = readyHandgun(&player);
  ASSERT_NE(gun, nullptr);
  const std::vector<u8> before = demogl::capturePresented("shot_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  // The shot: the flash's unit.
  ASSERT_TRUE(framesUntil(10, [&] { return playing(stagetool::kMuzzleFlashList) != nullptr; })) << "no flash unit";
  // Its billboards are born at its first step and drawn from the next frame.
  s64 flash = -1;
  for (u32 i = 0; i < 3 && flash < 20; ++i) {
    frames(1);
    const ZeMatrix& joint = gun->getJointMatrix(heldModels::kMuzzleJoint);
    const ZeVector3 muzzle(joint.m[3].x, joint.m[3].y, joint.m[3].z);
    const std::vector<u8> shot = demogl::capturePresented("shot_flash", &mW, &mH);
    flash = std::max(flash, newPixelsNear(before, shot, muzzle, 40, mW, mH, [](u8 r, u8 g, u8) { return r >= 200 && g >= 200; }));
  }
  // The sparks once the flash is out, while they fly.
  uNoxEffect* burst = nullptr;
  ASSERT_TRUE(framesUntil(10, [&] { return (burst = playing(stagetool::kShotSparkList)) != nullptr; }))
      << "no sparks at the hit";
  const ZeVector3 hit = burst->mPlacePos;
  framesUntil(10, [&] { return playing(stagetool::kMuzzleFlashList) == nullptr; });
  frames(1);
  const std::vector<u8> later = demogl::capturePresented("shot_sparks", &mW, &mH);
  const auto orange = [](u8 r, u8 g, u8 b) { return r >= 150 && r > g + 20 && g > b + 20; };
  const s64 sparks = newPixelsNear(before, later, hit, 60, mW, mH, orange);
  // Streaks: from a camera held 40 before the hit, within 6 frames of it,
  // the sparks' runs of orange (which the picture without their draw lacks)
  // are lines along their flight.
  const ZeVector3 near = hit + burst->mPlaceDir * 40.0f + ZeVector3(0.0f, 10.0f, 0.0f);
  // The chips (warm brick) undrawn in both: they are no streaks.
  ASSERT_EQ(burst->getGroupNum(), effectkit::kSparkEntries);
  uEffectVFR::Group& chips = *burst->getGroup(effectkit::kShotChipEntry);
  chips.mState = u16(chips.mState & ~uEffectVFR::Group::kDrawn);
  const std::vector<u8> close = captureHeld(near, hit, 4, "shot_streaks", &mW, &mH);
  burst->setDraw(false);
  const std::vector<u8> closeHidden = captureHeld(near, hit, 3, "shot_streaks_hidden", &mW, &mH);
  burst->setDraw(true);
  chips.mState = u16(chips.mState | uEffectVFR::Group::kDrawn);
  const auto hot = [](u8 r, u8, u8 b) { return r >= 160 && r >= b + 60; };
  const Runs runs = runsNear(closeHidden, close, hit, 200, mW, mH, hot, 3.0);
  // With the shot's effect units' draw bits cleared the orange goes.
  std::vector<uNoxEffect*> units;
  // The ricochet's children take their generator's draw bit.
  for (const char* path : {stagetool::kMuzzleFlashList, stagetool::kMuzzleSmokeList, stagetool::kShotSparkList,
                           stagetool::kShotDustList, stagetool::kShotRicochetList})
    for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
      if (e->isAlive() && e->getEffectList() && std::string(e->getEffectList()->mPath) == path) units.push_back(e);
  for (uNoxEffect* e : units) e->setDraw(false);
  // Their trails too (each child's ribbon), for the rest of the case.
  hideRicochets();
  frames(4);
  const std::vector<u8> hidden = demogl::capturePresented("shot_sparks_hidden", &mW, &mH);
  for (uNoxEffect* e : units) e->setDraw(true);
  // Of the sparks' new orange pixels, those still new and orange undrawn.
  const s64 sparksHidden = newPixelsNear(before, later, hit, 60, mW, mH, orange, &hidden);
  std::cout << "flash pixels " << flash << ", spark pixels " << sparks << " (" << sparksHidden << " of them undrawn) at ("
            << hit.x << ", " << hit.y << ", " << hit.z << ")\n";
  EXPECT_GE(flash, 20) << "no flash at the muzzle";
  EXPECT_GE(sparks, 3) << "no orange sparks at the hit";
  std::cout << "orange runs " << runs.mRuns << ", " << runs.mLong << " of them three times longer than wide\n";
  EXPECT_GE(runs.mLong, 3u) << "no spark drawn as a streak";
  EXPECT_GE(runs.mLong * 3, runs.mRuns) << "the sparks are dots, not streaks";
  EXPECT_LE(sparksHidden * 4, sparks) << "the orange stays without the effects' draws";

  // The dust at the hit, warmer than what lies behind it, and 30 frames
  // after the shot the smoke within 40 pixels of its puffs (risen above the
  // muzzle by then, some behind the on-screen guide's box), greyer than what
  // lies behind it: pixels that the pictures without their draws lack (the
  // draws go three frames after their bits are cleared).
  const auto spread = [](const u8* c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); };
  s64 dustNear = 0;
  const s64 dust = changedNearParticles(playing(stagetool::kShotDustList), later, hidden, 30, mW, mH,
                                        [](const u8* a, const u8* b) {
                                          return std::max({a[0], a[1], a[2]}) < 200 && a[0] - a[2] > b[0] - b[2];
                                        },
                                        &dustNear);
  std::cout << "brown dust pixels " << dust << " of " << dustNear << " round its puffs\n";
  EXPECT_GE(dust, 40) << "no brown dust at the hit";
  frames(30);
  const std::vector<u8> smoking = demogl::capturePresented("shot_smoke", &mW, &mH);
  uNoxEffect* smoke = playing(stagetool::kMuzzleSmokeList);
  ASSERT_NE(smoke, nullptr) << "the smoke is out within a second";
  smoke->setDraw(false);
  frames(3);
  const std::vector<u8> smokeHidden = demogl::capturePresented("shot_smoke_hidden", &mW, &mH);
  smoke->setDraw(true);
  s64 smokeNear = 0;
  const s64 smokePixels = changedNearParticles(
      smoke, smoking, smokeHidden, 40, mW, mH, [&](const u8* a, const u8* b) { return spread(a) <= spread(b) + 4; },
      &smokeNear);
  std::cout << "grey smoke pixels " << smokePixels << " of " << smokeNear << " round its puffs\n";
  EXPECT_GE(smokeNear, 200) << "the smoke is off the screen";
  EXPECT_GE(smokePixels, 40) << "no grey smoke over the muzzle";

  // A humanoid held on the aim line 150 out, shot. The blood is read from a
  // camera held to the wound's side: red-dominant pixels (red above twice
  // green) round it that the picture without the blood's draws lacks. The
  // crates some humanoids carry are not drawn: one held before the chest
  // would hide it.
  for (s32 n = 0; n < sObjModel::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sObjModel::get()->getWork(n))
      if (std::strcmp(unit->getDTI()->getName(), stagetool::kCarriedCrateClass) == 0) unit->setDrawEnable(false);
  uEm10* target = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum() && !target; ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n))
      if (auto* em = unit->castTo<uEm10>(); em && !em->mpFsmOrder) target = em;
  ASSERT_NE(target, nullptr);
  ZeVector3 ahead = player->mShotTarget - player->mShotOrigin;
  ahead.y = 0.0f;
  ASSERT_GT(ahead.length(), 1.0f) << "no aim line";
  ahead = ahead * (1.0f / ahead.length());
  const ZeVector3 stand = player->mShotOrigin + ahead * 150.0f;
  const auto standOnLine = [&] {
    target->mPos = ZeVector3(stand.x, 0.0f, stand.z);
    target->updateLocalMatrix();
    target->updateWorldMatrix();
  };
  for (u32 i = 0; i < 4; ++i) {
    standOnLine();
    frames(1);
  }
  const s32 lifeBefore = target->mLife;
  mInput.mMouse.mButtons[0] = 0x80;
  standOnLine();
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  uNoxEffect* blood = nullptr;
  for (u32 i = 0; i < 30 && !blood; ++i) {
    standOnLine();
    frames(1);
    blood = playing(stagetool::kHumanoidBloodList);
  }
  mInput.mMouse.mButtons[1] = 0;
  ASSERT_NE(blood, nullptr) << "no blood; life " << lifeBefore << " -> " << target->mLife;
  ASSERT_NE(target->mHit.getDmgInfo(), nullptr);
  const ZeVector3 wound = target->mHit.getDmgInfo()->DmgPos;
  const ZeVector3 side(-ahead.z, 0.0f, ahead.x);
  const ZeVector3 eye = wound + side * 100.0f - ahead * 60.0f + ZeVector3(0.0f, 20.0f, 0.0f);
  const std::vector<u8> bleeding = captureHeld(eye, wound, 3, "blood", &mW, &mH);
  blood->setDraw(false);
  const std::vector<u8> bloodHidden = captureHeld(eye, wound, 3, "blood_hidden", &mW, &mH);
  blood->setDraw(true);
  const auto red = [](u8 r, u8 g, u8) { return r >= 60 && r > 2 * g; };
  const s64 drops = newPixelsNear(bloodHidden, bleeding, wound, 60, mW, mH, red);
  std::cout << "red blood pixels " << drops << " at (" << wound.x << ", " << wound.y << ", " << wound.z << ")\n";
  EXPECT_GE(drops, 10) << "no red at the humanoid's hit";

  // Where the drops land, dark red splats on the paving under the hit,
  // seen from above once the humanoid is out of the way (those pixels the
  // picture without the splats' draws lacks; "blood_splat.png").
  std::vector<uEffectVFR*> splats;
  const auto findSplats = [&splats] {
    splats.clear();
    for (u32 line = 0; line < sUnit::get()->getLineNum(); ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (auto* e = unit->castTo<uEffectVFR>(); e && e->isAlive() && e->getEffectList() &&
                                                  std::strcmp(e->getEffectList()->mPath, effectkit::kBloodSplatList) == 0)
          splats.push_back(e);
    return splats.size() >= 5;
  };
  for (u32 i = 0; i < 90 && !findSplats(); ++i) {
    standOnLine();
    frames(1);
  }
  ASSERT_GE(splats.size(), 5u) << "the drops made no splats";
  target->mPos.y += 2000.0f;
  target->updateLocalMatrix();
  target->updateWorldMatrix();
  const ZeVector3 ground(wound.x, 0.0f, wound.z);
  const ZeVector3 above = ground + side * 40.0f + ZeVector3(0.0f, 220.0f, 0.0f);
  const std::vector<u8> splatted = captureHeld(above, ground, 3, "blood_splat", &mW, &mH);
  for (uEffectVFR* e : splats) e->setDraw(false);
  const std::vector<u8> clean = captureHeld(above, ground, 3, "blood_splat_hidden", &mW, &mH);
  for (uEffectVFR* e : splats) e->setDraw(true);
  const s64 splatPixels = newPixelsNear(clean, splatted, ground, 120, mW, mH, red);
  std::cout << splats.size() << " splats, " << splatPixels << " red pixels on the paving\n";
  EXPECT_GE(splatPixels, 20) << "no blood on the paving under the hit";
}

// The muzzle smoke rides the muzzle while the view turns: a shot, then
// twenty frames of the mouse turning player 0 and his view (the muzzle's
// pixel moves 30 or more) and four still ones; the pixels
// the smoke's draw adds there (which the picture without its draw lacks)
// lie round the muzzle joint's pixel, their centroid within 30 pixels of it
// ("smoke_turn.png", "smoke_turn_hidden.png"). Before the turn, from a
// camera held before the wall, the hit's two ricochet children trail warm
// sparks ("ricochet.png").
TEST_F(EffectSetGl, TheMuzzleSmokeStaysOnTheMuzzleWhileTheViewTurns) {
  uPlayer* player = nullptr;
  uWeapon* gun = readyHandgun(&player);
  ASSERT_NE(gun, nullptr);
  const auto muzzleNow = [&] {
    const ZeMatrix& joint = gun->getJointMatrix(heldModels::kMuzzleJoint);
    return ZeVector3(joint.m[3].x, joint.m[3].y, joint.m[3].z);
  };
  u32 sx0 = 0, sy0 = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(muzzleNow(), mW, mH, &sx0, &sy0)) << "the muzzle is off the screen";
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  // The hit's ricochet, seen from a camera held before the wall: its two
  // children's trails of orange sparks leap off it ("ricochet.png").
  uNoxEffect* ricochet = nullptr;
  ASSERT_TRUE(framesUntil(10, [&] { return (ricochet = playing(stagetool::kShotRicochetList)) != nullptr; }))
      << "no ricochet at the hit";
  // The placement's direction is the hit's normal, out of the wall.
  const ZeVector3 hit = ricochet->mPlacePos, out = ricochet->mPlaceDir;
  const ZeVector3 side(-out.z, 0.0f, out.x);
  const std::vector<u8> arcs = captureHeld(hit + out * 220.0f + side * 80.0f + ZeVector3(0, 30, 0),
                                           hit + out * 40.0f, 6, "ricochet", &mW, &mH);
  u32 children = 0;
  s64 trail = 0;
  for (cUnit* u = sUnit::get()->getLine(20)->getTop(); u; u = u->mpNext) {
    auto* child = u->castTo<uEffectVFR>();
    if (!child || !child->isAlive() || child->mpParentEffect.get() != ricochet) continue;
    ++children;
    for (u32 g = 0; g < child->getGroupNum(); ++g)
      for (auto* p = child->getGroup(g)->mpLiveHead; p; p = p->mpNext) {
        u32 px = 0, py = 0;
        if (!demogl::pixelOfPoint(static_cast<uEffectVFR::ParticleRecord*>(p)->current(), mW, mH, &px, &py)) continue;
        // Warm where a spark's own sprite is drawn, pale where its ribbon
        // trail covers it.
        const u8* c = &arcs[(size_t(py) * mW + px) * 4];
        trail += c[0] >= 150 && (c[0] > c[2] + 40 || (c[1] >= 150 && c[2] >= 150));
      }
  }
  std::cout << children << " ricochet children, " << trail << " of their sparks drawn (warm, or pale under a trail)\n";
  EXPECT_EQ(children, 2u);
  EXPECT_GE(trail, 2) << "no spark trails off the wall";
  for (u32 i = 0; i < 20; ++i) {
    mInput.mMouse.mDx = 20;
    frames(1);
  }
  mInput.mMouse.mDx = 0;
  frames(4);
  uNoxEffect* smoke = playing(stagetool::kMuzzleSmokeList);
  ASSERT_NE(smoke, nullptr) << "no smoke";
  const ZeVector3 muzzle = muzzleNow();
  const std::vector<u8> drawn = demogl::capturePresented("smoke_turn", &mW, &mH);
  smoke->setDraw(false);
  frames(3);
  const std::vector<u8> hidden = demogl::capturePresented("smoke_turn_hidden", &mW, &mH);
  smoke->setDraw(true);
  mInput.mMouse.mButtons[1] = 0;
  u32 mx = 0, my = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(muzzle, mW, mH, &mx, &my)) << "the muzzle is off the screen";
  ASSERT_EQ(drawn.size(), hidden.size());
  // The smoke's pixels in a window 100 either side of the muzzle.
  s64 n = 0;
  f64 sx = 0, sy = 0;
  for (u32 y = my > 100 ? my - 100 : 0; y < std::min(mH, my + 100); ++y)
    for (u32 x = mx > 100 ? mx - 100 : 0; x < std::min(mW, mx + 100); ++x) {
      const u8* a = &drawn[(size_t(y) * mW + x) * 4];
      const u8* b = &hidden[(size_t(y) * mW + x) * 4];
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
      ++n;
      sx += f64(x), sy += f64(y);
    }
  const f64 cx = n ? sx / f64(n) : 0, cy = n ? sy / f64(n) : 0;
  const f64 off = std::hypot(cx - f64(mx), cy - f64(my));
  const f64 turned = std::hypot(f64(mx) - f64(sx0), f64(my) - f64(sy0));
  std::cout << "the muzzle's pixel moved " << turned << " in the turn; " << n << " smoke pixels round its pixel ("
            << mx << ", " << my << "), their centre " << off << " off\n";
  EXPECT_GE(turned, 30.0) << "the view did not turn";
  EXPECT_GE(n, 20) << "no smoke round the muzzle";
  EXPECT_LE(off, 30.0) << "the smoke is not on the muzzle";
}

// Stage 100's camera rain: with player 0 held in the middle of the courtyard
// (his camera follows him into the rain area), view 0's rain wakes and its
// drops fall as streaks: in the upper half of the view, runs of new pale
// pixels (bright, no redder than blue) that the picture without the rain's
// draw lacks, three times longer than wide and most of them upright
// ("rain.png", "rain_hidden.png").
TEST_F(EffectSetGl, TheCourtyardsRainFallsAsUprightStreaksInViewZero) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  uEfCamRain* rain = nullptr;
  for (u32 n = 0; n < stage->getAutoEffectNum(); ++n)
    if (auto* unit = stage->getAutoEffect(n) ? stage->getAutoEffect(n)->castTo<uEfCamRain>() : nullptr)
      if (unit->getTransView() & 1) rain = unit;
  ASSERT_NE(rain, nullptr) << "no rain in view 0";
  // An earlier case on the same stage may have stopped its draw.
  rain->setDraw(true);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const auto inYard = [&] {
    player->mPos = ZeVector3(0.0f, player->mPos.y, 600.0f);
    player->updateLocalMatrix();
    player->updateWorldMatrix();
  };
  ASSERT_TRUE(framesUntil(120, [&] {
    inYard();
    return !rain->isSleep() && rain->getGroupNum() && rain->getGroup(0)->mpLiveHead &&
           rain->getGroup(0)->mpLiveHead->mAge >= 12;
  })) << "the rain did not wake, or its drops are young";
  const auto hold = [&](u32 n) {
    for (u32 i = 0; i < n; ++i) {
      inYard();
      frames(1);
    }
  };
  // The camera settled behind the player first.
  hold(20);
  const std::vector<u8> raining = demogl::capturePresented("rain", &mW, &mH);
  rain->setDraw(false);
  hold(3);
  const std::vector<u8> dry = demogl::capturePresented("rain_hidden", &mW, &mH);
  rain->setDraw(true);
  ASSERT_FALSE(raining.empty());
  const auto pale = [](u8 r, u8 g, u8 b) { return u32(r) + g + b >= 300 && b + 30 >= r; };
  const Runs runs = runsIn(dry, raining, 0, 0, mW - 1, mH / 2, mW, mH, pale, 3.0);
  std::cout << "rain runs " << runs.mRuns << ", " << runs.mLong << " long, " << runs.mUpright << " of them upright\n";
  EXPECT_GE(runs.mUpright, 3u) << "no falling streaks in the upper half";
  EXPECT_GE(runs.mUpright * 2, runs.mLong) << "the long runs are not upright";
}

// Player 0's rain in the courtyard, the camera rain and the other effects
// hidden, the rain and the player held still so that three pictures show
// the same drops: at his full view fade, at a view fade of
// 0.6 and without the rain. Where the rain changes the picture, the faded
// rain changes it clearly less but still shows: its change is 30 % to 75 %
// of the full one's (the picture does not answer the vertex alpha in
// proportion: about 45 % at 0.6) ("player_rain.png", "player_rain_faded.png",
// "player_rain_hidden.png").
TEST_F(EffectSetGl, PlayerZerosRainFadesWithHisViewFade) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  demogl::DemoStageGl::hideEffectsExcept("");
  holdFlickers();
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  uEfPlRain* rain = nullptr;
  for (u32 n = 0; n < stage->getAutoEffectNum(); ++n)
    if (auto* unit = stage->getAutoEffect(n) ? stage->getAutoEffect(n)->castTo<uEfPlRain>() : nullptr) rain = unit;
  ASSERT_NE(rain, nullptr) << "no player rain";
  rain->mPlayer = 0;  // bound to him again
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const auto inYard = [&] {
    player->mPos = ZeVector3(0.0f, player->mPos.y, 600.0f);
    player->updateLocalMatrix();
    player->updateWorldMatrix();
  };
  ASSERT_TRUE(framesUntil(120, [&] {
    inYard();
    return rain->mbRunning == 1 && !rain->isSleep() && rain->getGroupNum() && rain->getGroup(0)->mpLiveHead &&
           rain->getGroup(0)->mpLiveHead->mAge >= 12;
  })) << "the rain did not wake, or its drops are young";
  for (u32 i = 0; i < 20; ++i) {  // the camera settled behind him
    inYard();
    frames(1);
  }
  // Neither moves while the pictures are taken: the same drops, his fade
  // the case's.
  rain->setMove(false);
  player->setMove(false);
  const auto picture = [&](const char* name, f32 fade) {
    player->mViewFade[0] = fade;
    frames(2);
    EXPECT_EQ(player->mViewFade[0], fade) << "his fade moved while held";
    return demogl::capturePresented(name, &mW, &mH);
  };
  // The camera's see-through leaves his fade to the case.
  const f32 own = player->mViewFade[0];
  const u8 keep = player->mbFadeKeepOwn[0];
  player->mbFadeKeepOwn[0] = 1;
  const std::vector<u8> full = picture("player_rain", 1.0f);
  const std::vector<u8> faded = picture("player_rain_faded", 0.6f);
  rain->setDraw(false);
  const std::vector<u8> dry = picture("player_rain_hidden", 1.0f);
  rain->setDraw(true);
  player->mViewFade[0] = own;
  player->mbFadeKeepOwn[0] = keep;
  rain->setMove(true);
  player->setMove(true);
  ASSERT_FALSE(full.empty());
  ASSERT_EQ(full.size(), faded.size());
  ASSERT_EQ(full.size(), dry.size());
  // The streak pixels: changed by the full rain by 45 or more.
  u64 streak = 0, fullChange = 0, fadedChange = 0;
  for (size_t i = 0; i + 3 < full.size(); i += 4) {
    s32 a = 0, b = 0;
    for (int k = 0; k < 3; ++k) {
      a += std::abs(s32(full[i + k]) - s32(dry[i + k]));
      b += std::abs(s32(faded[i + k]) - s32(dry[i + k]));
    }
    if (a < 45) continue;
    ++streak, fullChange += u64(a), fadedChange += u64(b);
  }
  std::cout << "player rain: " << streak << " streak pixels, faded change "
            << (fullChange ? f64(fadedChange) / f64(fullChange) : 0.0) << " of the full\n";
  ASSERT_GE(streak, 100u) << "the rain hardly shows";
  const f64 ratio = f64(fadedChange) / f64(fullChange);
  EXPECT_GT(ratio, 0.3);
  EXPECT_LT(ratio, 0.75);
}

}  // namespace

namespace {

// Two shots at the wall, the first with the flash's star (its second group,
// an oriented quad facing the camera) undrawn from the frame after its
// birth: the most new white-yellow pixels within 40 of the muzzle in the
// second and third frames after each shot; the star adds a disc of them
// round the muzzle. In the second frame of each shot the flash's light (its
// third group) brightens the paving ahead by 15 % or more, and a third shot
// with the flash's unit undrawn (its light takes the unit's draw bit) leaves
// it as it was ("shot_star_0.png" to "_2", "shot_star_hidden_0.png" to "_2",
// "shot_star_unlit_0.png" to "_2").
TEST_F(EffectSetGl, TheMuzzleFlashsStarQuadShowsRoundTheMuzzle) {
  uPlayer* player = nullptr;
  uWeapon* gun = readyHandgun(&player);
  ASSERT_NE(gun, nullptr);
  const std::vector<u8> before = demogl::capturePresented("shot_star_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  const auto whiteYellow = [](u8 r, u8 g, u8) { return r >= 200 && g >= 200; };
  s64 bright[3] = {-1, -1, -1};
  // The lens flare's outer elements (small stars of the flash cell), new on
  // the line through the view's centre with the flare drawn (the first
  // shot) and not without it.
  s64 flare[3] = {-1, -1, -1};
  // The paving 250 ahead of the muzzle, along the shot, 290 from the light.
  const ZeMatrix& aim = gun->getJointMatrix(heldModels::kMuzzleJoint);
  const ZeVector3 ground(aim.m[3].x, 0.0f, aim.m[3].z + 250.0f);
  const f64 unlit = meanNear(before, ground, 12, mW, mH);
  ASSERT_GT(unlit, 0.0) << "the paving ahead is off the screen";
  f64 lit[3] = {-1, -1, -1};
  for (u32 shot = 0; shot < 3; ++shot) {
    const bool starShown = shot == 1, unitShown = shot != 2;
    mInput.mMouse.mButtons[0] = 0x80;
    frames(1);
    mInput.mMouse.mButtons[0] = 0;
    // This shot's star: born at its unit's first step, drawn from the next
    // frame (the last shot's star is out).
    uNoxEffect* flash = nullptr;
    ASSERT_TRUE(framesUntil(10, [&] {
      flash = playing(stagetool::kMuzzleFlashList);
      return flash && flash->getGroupNum() == effectkit::kFlashEntries && flash->getGroup(1)->mpLiveHead;
    })) << "no flash unit with its star";
    uEffectVFR::Group& star = *flash->getGroup(1);
    ASSERT_EQ(star.mDrawType, 2) << "the star is not an oriented quad";
    if (!starShown) star.mState = u16(star.mState & ~uEffectVFR::Group::kDrawn);
    uEffectVFR::Group& lens = *flash->getGroup(effectkit::kMuzzleFlareEntry);
    ASSERT_EQ(lens.mDrawType, 7) << "the lens flare is not a screen flare";
    if (starShown) lens.mState = u16(lens.mState & ~uEffectVFR::Group::kDrawn);
    if (!unitShown) flash->setDraw(false);
    for (u32 i = 0; i < 3; ++i) {
      hideRicochets();
      frames(1);
      const ZeMatrix& joint = gun->getJointMatrix(heldModels::kMuzzleJoint);
      const ZeVector3 muzzle(joint.m[3].x, joint.m[3].y, joint.m[3].z);
      const std::string name =
          std::string(!unitShown ? "shot_star_unlit_" : starShown ? "shot_star_" : "shot_star_hidden_") + char('0' + i);
      const std::vector<u8> shotImage = demogl::capturePresented(name, &mW, &mH);
      // The frame of the birth was drawn before the draw bit went.
      if (i > 0)
        bright[shot] = std::max(bright[shot], newPixelsNear(before, shotImage, muzzle, 40, mW, mH, whiteYellow));
      u32 px = 0, py = 0;
      if (i > 0 && demogl::pixelOfPoint(muzzle, mW, mH, &px, &py)) {
        s64 sum = 0;
        // The first element lies close to the muzzle's own flash and star.
        for (u32 k = 1; k < effectkit::kFlareElements; ++k) {
          const f32 t = effectkit::kFlareAlong[k];
          const u32 ex = u32(t * (f32(mW) - f32(px)) + (1.0f - t) * f32(px));
          const u32 ey = u32(t * (f32(mH) - f32(py)) + (1.0f - t) * f32(py));
          // Pale: the hit's orange sparks fly near the view's centre too.
          sum += std::max<s64>(0, newPixelsAt(before, shotImage, ex, ey, 12, mW, mH, whiteYellow));
        }
        flare[shot] = std::max(flare[shot], sum);
      }
      // The flash's light on the paving ahead of the muzzle.
      if (i == 1) lit[shot] = meanNear(shotImage, ground, 12, mW, mH);
    }
    // The star out and the gun ready again.
    const auto starOut = [&] {
      for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
        if (e == flash) return !e->isAlive() || !e->getGroup(1)->mpLiveHead;
      return true;  // the unit is gone
    };
    ASSERT_TRUE(framesUntil(30, starOut)) << "the star stays";
    if (shot == 2) break;
    // The gun lowered and raised again for the next shot.
    mInput.mMouse.mButtons[1] = 0;
    ASSERT_TRUE(framesUntil(120, [&] { return player->mActionNo != 28 && player->mActionNo != 30; }));
    mInput.mMouse.mButtons[1] = 0x80;
    ASSERT_TRUE(framesUntil(120, [&] { return player->mActionNo == 28; })) << "no ready loop";
    frames(10);
  }
  std::cout << "flash pixels without the star " << bright[0] << ", with it " << bright[1] << "; the paving ahead "
            << unlit << " before, " << lit[0] << " and " << lit[1] << " in the shots, " << lit[2]
            << " with the flash undrawn\n";
  for (u32 shot = 0; shot < 2; ++shot) EXPECT_GE(lit[shot], unlit * 1.15) << "the flash's light does not reach the paving";
  EXPECT_LT(lit[2], unlit * 1.05) << "the paving brightens without the flash's light";
  EXPECT_GE(bright[1], bright[0] + 60) << "the star adds nothing round the muzzle";
  std::cout << "lens flare pixels drawn " << flare[0] << ", hidden " << flare[1] << "\n";
  EXPECT_GE(flare[0], flare[1] + 8) << "no lens flare element on the line through the view's centre";
}

}  // namespace

namespace {

// A hand-placed shape band on the GL backend (the demo lists play none yet),
// born from its record: an orange flat annulus of 24 segments, radius 12 to
// 36, turned to face the camera 200 ahead of it, on an effect unit of its
// own on the effects' line.
// Pixels on the ring's middle radius change from the picture before in
// every one of 8 directions round its centre; its hole stays as it was
// ("shape_band.png", "shape_band_before.png").
TEST_F(EffectSetGl, AShapeBandPlacedByHandDrawsItsRingOnTheGlBackend) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  demogl::DemoStageGl::hideEffectsExcept("");
  frames(2);
  const std::vector<u8> before = demogl::capturePresented("shape_band_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  const ZeVector4* view = sCamera::get()->getViewport(0)->mView.m;
  const ZeVector4& t = view[3];
  const ZeVector3 eye(-(t.x * view[0].x + t.y * view[0].y + t.z * view[0].z),
                      -(t.x * view[1].x + t.y * view[1].y + t.z * view[1].z),
                      -(t.x * view[2].x + t.y * view[2].y + t.z * view[2].z));
  ZeVector3 ahead(-view[0].z, -view[1].z, -view[2].z);
  u32 px = 0, py = 0;
  if (!demogl::pixelOfPoint(eye + ahead * 100.0f, mW, mH, &px, &py)) ahead = ahead * -1.0f;
  const ZeVector3 centre = eye + ahead * 200.0f;

  using Shape = uEffectVFR::ShapeParticle;
  auto* unit = new uEffectVFR;
  std::vector<u8> block(1024, 0);
  const u32 shapeWord = 0x20 | 1u << 24;  // form 0 about Z, facing the camera
  const u16 segments = 24, segLast = 23, steps = 1;
  std::memcpy(&block[368], &shapeWord, 4);
  std::memcpy(&block[384], &segments, 2);
  std::memcpy(&block[390], &segLast, 2);
  std::memcpy(&block[392], &steps, 2);
  alignas(16) static u8 pool[sizeof(Shape) * 2];
  std::memset(pool, 0, sizeof pool);
  uEffectVFR::Group& group = *unit->addGroup(nullptr, 0);
  group.mpParticleBlock = block.data();
  group.mParticleRoom = u32(block.size());
  group.mFlags = cTrans::kPassOrdinary;
  group.mBlendKind = 8;
  group.mDrawType = 6;
  group.mParticleType = 6;
  // The unit is drawn in the passes its groups are (the group build's rule).
  unit->setTransMode(unit->getTransMode() | cTrans::kPassOrdinary);
  // Drawn, not stepped: the particle stays as placed.
  group.mState = uEffectVFR::Group::kActive | uEffectVFR::Group::kDrawn;
  uEffectVFR::initGroup(group, pool, sizeof(Shape), 2);
  group.mMatrix.m[3] = ZeVector4(centre.x, centre.y, centre.z, 1);
  unit->setCullingGroup(8);
  unit->mDrawScratchSize = 1024;
  // The band's birth from its record's ranges: size 1, scale 1 on each
  // axis, shape values 12 and 36 (the two radii), value 1, one colour.
  const f32 one = 1.0f, inner = 12.0f, outer = 36.0f;
  const u32 orange = 0xFF803000u;  // 128 is full
  std::memcpy(&block[24], &one, 4);
  std::memcpy(&block[32], &one, 4);
  std::memcpy(&block[72], &orange, 4);
  for (u32 a = 0; a < 3; ++a) std::memcpy(&block[400 + 8 * a], &one, 4);
  std::memcpy(&block[496], &inner, 4);
  std::memcpy(&block[504], &outer, 4);
  auto& s = *static_cast<Shape*>(uEffectVFR::takeParticle(group));
  s.mPos[0] = s.mPos[1] = centre;  // where the emission puts it
  unit->initMoveTransform(group, reinterpret_cast<u8*>(&s), 1.0f, ZeVector3(0, 0, 1), 0);
  ASSERT_EQ(s.mShapeKey[1][1], 36.0f);
  ASSERT_EQ(s.mColour[0][1], orange) << "the second colour takes the first";
  // Alpha blending, as the group build's draw flags would pack it.
  s.mDrawState[0] = sPrim::DefaultParam.mWord0, s.mDrawState[1] = sPrim::DefaultParam.mWord1;
  ASSERT_TRUE(sUnit::get()->addUnit(sNoxEffect::kGroup20Line, unit));
  frames(2);
  const std::vector<u8> shown = demogl::capturePresented("shape_band", &mW, &mH);
  unit->kill();
  frames(1);
  ASSERT_EQ(shown.size(), before.size());
  // The camera's right and up in the world: the first two columns of the
  // view's turn.
  const ZeVector3 right(view[0].x, view[1].x, view[2].x), up(view[0].y, view[1].y, view[2].y);
  u32 changed = 0;
  for (u32 d = 0; d < 8; ++d) {
    const f32 a = f32(d) * 0.785398f;
    const ZeVector3 p = centre + (right * std::cos(a) + up * std::sin(a)) * 24.0f;
    if (demogl::meanChangeAround(before, shown, p, 1, mW, mH) >= 30.0) ++changed;
  }
  const f64 hole = demogl::meanChangeAround(before, shown, centre, 1, mW, mH);
  std::cout << "shape band: " << changed << " of 8 directions changed, the hole by " << hole << "\n";
  EXPECT_EQ(changed, 8u) << "the ring does not show all round";
  // Orange: red well above blue on the ring.
  f64 rgb[3] = {0, 0, 0};
  ASSERT_TRUE(demogl::meanColourAround(shown, centre + right * 24.0f, 1, mW, mH, rgb));
  EXPECT_GT(rgb[0], rgb[2] + 80.0) << "the ring is not orange";
  EXPECT_LT(hole, 10.0) << "the ring's hole is filled";
}

}  // namespace

namespace {

// The shot's dust ring on the wall it struck (too far off in the player's
// view to read): from a camera held 150 before the hit in the ring's first
// 10 frames, pixels at its middle radius (in the
// plane about the hit's normal) are lighter than in the picture with the
// ring's group undrawn a frame later in at least 6 of 8 directions
// ("dust_ring.png", "dust_ring_hidden.png").
TEST_F(EffectSetGl, TheShotsDustRingLightensTheStruckSurfaceAllRoundTheHit) {
  uPlayer* player = nullptr;
  ASSERT_NE(readyHandgun(&player), nullptr);
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  uNoxEffect* dust = nullptr;
  ASSERT_TRUE(framesUntil(30, [&] {
    dust = playing(stagetool::kShotDustList);
    return dust && dust->getGroupNum() == 2 && dust->getGroup(1)->mpLiveHead;
  })) << "no dust ring at the hit";
  uEffectVFR::Group& ring = *dust->getGroup(1);
  ASSERT_EQ(ring.mDrawType, 6) << "the ring is not a shape band";
  const ZeVector3 hit = dust->mPlacePos;
  const auto* band = static_cast<const uEffectVFR::ShapeParticle*>(ring.mpLiveHead);
  // The camera glides there in the ring's first 10 frames.
  const ZeVector3 eye = hit + dust->mPlaceDir * 150.0f + ZeVector3(0.0f, 20.0f, 0.0f);
  const std::vector<u8> shown = captureHeld(eye, hit, 10, "dust_ring", &mW, &mH);
  ASSERT_TRUE(ring.mpLiveHead) << "the ring ended";
  const u32 k = band->mKeySelect & 1;
  const f32 middle = 0.5f * (band->mShapeKey[k][0] + band->mShapeKey[k][1]);
  // The ring's plane: the unit's x and z axes (its +Y the normal).
  ZeVector3 across(dust->mWorldMat.m[0].x, dust->mWorldMat.m[0].y, dust->mWorldMat.m[0].z);
  ZeVector3 along(dust->mWorldMat.m[2].x, dust->mWorldMat.m[2].y, dust->mWorldMat.m[2].z);
  across = across * (1.0f / across.length()), along = along * (1.0f / along.length());
  ring.mState = u16(ring.mState & ~uEffectVFR::Group::kDrawn);
  const std::vector<u8> hidden = captureHeld(eye, hit, 2, "dust_ring_hidden", &mW, &mH);
  ring.mState = u16(ring.mState | uEffectVFR::Group::kDrawn);
  ASSERT_FALSE(shown.empty());
  u32 lighter = 0, hx = 0, hy = 0, px = 0, py = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(hit, mW, mH, &hx, &hy)) << "the hit is off the screen";
  ASSERT_TRUE(demogl::pixelOfPoint(hit + across * middle, mW, mH, &px, &py));
  const f64 out = std::hypot(f64(px) - f64(hx), f64(py) - f64(hy));
  for (u32 d = 0; d < 8; ++d) {
    const f32 a = f32(d) * 0.785398f;
    const ZeVector3 p = hit + (across * std::cos(a) + along * std::sin(a)) * middle;
    const f64 now = meanNear(shown, p, 1, mW, mH), then = meanNear(hidden, p, 1, mW, mH);
    if (now >= 0 && then >= 0 && now >= then + 30.0) ++lighter;
  }
  std::cout << "dust ring: radius " << middle << " (" << out << " px), lighter in " << lighter << " of 8 directions\n";
  EXPECT_GE(out, 10.0) << "the ring is a dot on the screen";
  EXPECT_GE(lighter, 6u) << "the ring does not lighten the surface round the hit";
}

// The sparks' bubble: a small sphere band on the hit. From close by, the
// pixels round the hit change with it drawn against undrawn
// ("spark_bubble.png", "spark_bubble_hidden.png").
TEST_F(EffectSetGl, TheSparksBubbleSwellsOnTheHit) {
  uPlayer* player = nullptr;
  ASSERT_NE(readyHandgun(&player), nullptr);
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  uNoxEffect* sparks = nullptr;
  ASSERT_TRUE(framesUntil(30, [&] {
    sparks = playing(stagetool::kShotSparkList);
    return sparks && sparks->getGroupNum() == effectkit::kSparkEntries && sparks->getGroup(1)->mpLiveHead;
  })) << "no spark bubble at the hit";
  uEffectVFR::Group& bubble = *sparks->getGroup(1);
  ASSERT_EQ(bubble.mDrawType, 6) << "the bubble is not a shape band";
  const ZeVector3 hit = static_cast<uEffectVFR::ParticleRecord*>(bubble.mpLiveHead)->current();
  const ZeVector3 eye = hit + sparks->mPlaceDir * 60.0f + ZeVector3(0.0f, 10.0f, 0.0f);
  // The other groups (the streaks, the chips) undrawn, so that the
  // pictures differ by the bubble alone.
  uEffectVFR::Group& streaks = *sparks->getGroup(0);
  streaks.mState = u16(streaks.mState & ~uEffectVFR::Group::kDrawn);
  uEffectVFR::Group& chips = *sparks->getGroup(effectkit::kShotChipEntry);
  chips.mState = u16(chips.mState & ~uEffectVFR::Group::kDrawn);
  const std::vector<u8> shown = captureHeld(eye, hit, 3, "spark_bubble", &mW, &mH);
  const bool live = bubble.mpLiveHead != nullptr;
  bubble.mState = u16(bubble.mState & ~uEffectVFR::Group::kDrawn);
  const std::vector<u8> hidden = captureHeld(eye, hit, 2, "spark_bubble_hidden", &mW, &mH);
  bubble.mState = u16(bubble.mState | uEffectVFR::Group::kDrawn);
  streaks.mState = u16(streaks.mState | uEffectVFR::Group::kDrawn);
  chips.mState = u16(chips.mState | uEffectVFR::Group::kDrawn);
  ASSERT_TRUE(live) << "the bubble ended before the picture";
  const s64 changed = newPixelsNear(hidden, shown, hit, 40, mW, mH, [](u8, u8, u8) { return true; });
  std::cout << "spark bubble: " << changed << " pixels changed round the hit\n";
  ASSERT_GE(changed, 0) << "the hit is off the screen";
  EXPECT_GE(changed, 20) << "the bubble does not show on the hit";
}

}  // namespace

namespace {

// The flash's radial blur off for a case's span (one that reads the
// muzzle's own draws against a picture without them): no blur request
// finds room, and the filter goes with the last.
struct RadialBlurOff {
  RadialBlurOff() : mKept(sEffectVFR::get()->getMRBFilterNum()) { sEffectVFR::get()->setMRBFilterNum(0); }
  ~RadialBlurOff() { sEffectVFR::get()->setMRBFilterNum(mKept); }
  RadialBlurOff(const RadialBlurOff&) = delete;
  RadialBlurOff& operator=(const RadialBlurOff&) = delete;
  u32 mKept;
};

}  // namespace

namespace {

// The shot's shape bands at the muzzle, in the shot's frames, the flash's
// sprites and star undrawn (they cover the muzzle): in the first frame the
// cone alone is drawn, in the second the side flames alone, in the third
// neither. Against the third, the cone lights points of its surface either
// side of the barrel's line 8 and 10 beyond the muzzle; the flames light
// points 14 beyond it (past the cone's tip) on that line and 1.5 either
// side of it in each flame's plane
// ("muzzle_cone.png", "muzzle_flames.png", "muzzle_bands_hidden.png"); then
// the smoke's first puff.
TEST_F(EffectSetGl, TheMuzzleConeAndSideFlamesLightTheBarrelsLineBeyondTheMuzzle) {
  uPlayer* player = nullptr;
  ASSERT_NE(readyHandgun(&player), nullptr);
  // The stage's first button guide ("Right mouse button: Aim ...") stands
  // over the cone's side: its box halves what the cone adds there.
  ASSERT_NE(player->mpIdCockpit.get(), nullptr);
  player->mpIdCockpit.get()->hideButtonGuide();
  // The bands read alone: the flash's radial blur (which gathers what is
  // bright round the muzzle) off.
  const RadialBlurOff blurOff;
  ASSERT_FALSE(demogl::capturePresented("muzzle_bands_before", &mW, &mH).empty());
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  uNoxEffect* flash = nullptr;
  ASSERT_TRUE(framesUntil(10, [&] {
    flash = playing(stagetool::kMuzzleFlashList);
    return flash && flash->getGroupNum() == effectkit::kFlashEntries &&
           flash->getGroup(effectkit::kMuzzleConeEntry)->mpLiveHead;
  })) << "no flash unit with its cone";
  ASSERT_EQ(flash->getGroup(effectkit::kMuzzleConeEntry)->mDrawType, 6) << "the cone is not a shape band";
  // Draws only the groups of `drawn` (the star's light has no draw).
  const auto drawOnly = [&](std::initializer_list<u32> drawn) {
    for (u32 g = 0; g < flash->getGroupNum(); ++g) {
      uEffectVFR::Group& group = *flash->getGroup(g);
      const bool on = std::find(drawn.begin(), drawn.end(), g) != drawn.end();
      group.mState = u16(on ? group.mState | uEffectVFR::Group::kDrawn : group.mState & ~uEffectVFR::Group::kDrawn);
    }
  };
  const auto unit = [](const ZeVector4& r) {
    const ZeVector3 v(r.x, r.y, r.z);
    return v * (1.0f / v.length());
  };
  // A frame records its draws as the units stand at its end, and its
  // picture is presented in the next. Each band is drawn where its
  // particle's drawn key is at the end of its frame, on the emitter's turn
  // (the muzzle's, as its last step or follow took it): the points'
  // pixels are taken in that frame's view.
  // The points d along the barrel beyond the muzzle, s to its side (the
  // muzzle's +z) and t above it.
  struct Offset {
    f32 d, s, t;
  };
  const auto pixelsOf = [&](u32 g, std::initializer_list<Offset> points, std::vector<std::pair<u32, u32>>* out) {
    const uEffectVFR::Group& group = *flash->getGroup(g);
    if (!group.mpLiveHead) return false;
    const ZeMatrix& turn = group.mParticleMatrix;
    const ZeVector3 muzzle = static_cast<uEffectVFR::ParticleRecord*>(group.mpLiveHead)->previous();
    const ZeVector3 barrel = unit(turn.m[0]) * -1.0f, side = unit(turn.m[2]), top = unit(turn.m[1]);
    for (const Offset& o : points) {
      u32 x = 0, y = 0;
      if (!demogl::pixelOfPoint(muzzle + barrel * o.d + side * o.s + top * o.t, mW, mH, &x, &y) || x < 1 || y < 1 ||
          x + 1 >= mW || y + 1 >= mH)
        return false;
      out->push_back({x, y});
    }
    return true;
  };
  std::vector<std::pair<u32, u32>> conePixels, flamePixels;
  // From the shooter's back the brazier's flame stands behind the muzzle,
  // the smoke's puffs and wisp swell at the muzzle from frame to frame,
  // and the ricochets' trails cross the view: any of them, drawn, can
  // cover the points in one of the three pictures and not in another (the
  // flame's light near white leaves the cone nothing to lighten).
  uNoxEffect* smoke = playing(stagetool::kMuzzleSmokeList);
  ASSERT_NE(smoke, nullptr) << "no smoke at the muzzle";
  smoke->setDraw(false);
  hideRicochets();
  uEffectEdit* fire = brazier();
  ASSERT_NE(fire, nullptr) << "no brazier flame";
  fire->setDraw(false);
  drawOnly({effectkit::kMuzzleConeEntry});
  frames(1);
  // The cone's surface either side of the barrel's line (seen from behind,
  // the line itself looks through its hollow), 8 and 10 out.
  ASSERT_TRUE(pixelsOf(effectkit::kMuzzleConeEntry, {{8, 2, 0}, {8, -2, 0}, {10, 3, 0}, {10, -3, 0}}, &conePixels))
      << "the cone is out or off the screen";
  drawOnly({effectkit::kSideFlameEntry, effectkit::kSideFlameEntry + 1});
  frames(1);
  const std::vector<u8> cone = demogl::capturePresented("muzzle_cone", &mW, &mH);
  ASSERT_TRUE(pixelsOf(effectkit::kSideFlameEntry, {{14, 0, 0}, {14, 1.5f, 0}, {14, -1.5f, 0}, {14, 0, 1.5f}, {14, 0, -1.5f}},
                       &flamePixels))
      << "the flames are out or off the screen";
  drawOnly({});
  frames(1);
  const std::vector<u8> flames = demogl::capturePresented("muzzle_flames", &mW, &mH);
  frames(1);
  const std::vector<u8> hidden = demogl::capturePresented("muzzle_bands_hidden", &mW, &mH);
  ASSERT_FALSE(hidden.empty());
  ASSERT_EQ(cone.size(), hidden.size());
  ASSERT_EQ(flames.size(), hidden.size());
  // The points lighter by 30 or more over the 3 x 3 pixels round each.
  const auto lighter = [&](const std::vector<u8>& shown, const std::vector<std::pair<u32, u32>>& at) {
    u32 n = 0;
    for (const auto& [px, py] : at) {
      s64 change = 0;
      for (u32 y = py - 1; y <= py + 1; ++y)
        for (u32 x = px - 1; x <= px + 1; ++x)
          for (u32 k = 0; k < 3; ++k)
            change += s64(shown[(size_t(y) * mW + x) * 4 + k]) - s64(hidden[(size_t(y) * mW + x) * 4 + k]);
      n += change >= 30 * 9;
      std::cout << "  (" << px << ", " << py << "): " << change / 9 << " lighter\n";
    }
    return n;
  };
  const u32 line = lighter(cone, conePixels), beside = lighter(flames, flamePixels);
  std::cout << "muzzle bands: the cone lights " << line << " of 4 points along the barrel's line, the flames " << beside
            << " of 5 past its tip\n";
  EXPECT_GE(line, 3u) << "the cone does not light the barrel's line beyond the muzzle";
  EXPECT_GE(beside, 4u) << "the side flames do not show past the cone";

  // The smoke's first puff from its second step on (four frames after its
  // first), with the smoke's other groups undrawn: pixels within 10 of its
  // centre's (6 ahead of the muzzle) change from the picture with it
  // undrawn too ("smoke_puff.png", "smoke_puff_hidden.png").
  ASSERT_EQ(playing(stagetool::kMuzzleSmokeList), smoke) << "the smoke ended before its puff";
  smoke->setDraw(true);
  fire->setDraw(true);
  ASSERT_EQ(smoke->getGroupNum(), effectkit::kSmokeEntries);
  uEffectVFR::Group& puff = *smoke->getGroup(effectkit::kSmokePuffEntry);
  for (u32 g = 0; g < effectkit::kSmokePuffEntry; ++g)
    smoke->getGroup(g)->mState = u16(smoke->getGroup(g)->mState & ~uEffectVFR::Group::kDrawn);
  frames(5);
  ASSERT_TRUE(puff.mpLiveHead) << "the puff is out";
  const ZeVector3 puffAt = static_cast<uEffectVFR::ParticleRecord*>(puff.mpLiveHead)->previous() +
                           unit(puff.mParticleMatrix.m[0]) * -6.0f;
  u32 px = 0, py = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(puffAt, mW, mH, &px, &py)) << "the puff is off the screen";
  puff.mState = u16(puff.mState & ~uEffectVFR::Group::kDrawn);
  frames(1);
  const std::vector<u8> puffed = demogl::capturePresented("smoke_puff", &mW, &mH);
  frames(1);
  const std::vector<u8> unpuffed = demogl::capturePresented("smoke_puff_hidden", &mW, &mH);
  ASSERT_EQ(puffed.size(), unpuffed.size());
  u32 changed = 0, looked = 0;
  for (u32 y = py > 10 ? py - 10 : 0; y <= std::min(mH - 1, py + 10); ++y)
    for (u32 x = px > 10 ? px - 10 : 0; x <= std::min(mW - 1, px + 10); ++x) {
      const u8* a = &puffed[(size_t(y) * mW + x) * 4];
      const u8* b = &unpuffed[(size_t(y) * mW + x) * 4];
      ++looked;
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) >= 24;
    }
  std::cout << "smoke puff: " << changed << " of " << looked << " pixels round its centre changed\n";
  EXPECT_GE(changed, looked / 4) << "the first puff does not show ahead of the muzzle";
}

}  // namespace

namespace {

// The shot's chips (the spark list's model particles): from a camera held
// before the struck wall, off to the side, the pictures with the chips drawn
// ("shot_chips.png") and with their group's draw bit cleared
// ("shot_chips_hidden.png"), every other draw of the shot's units cleared
// and the ricochets hidden. Round each chip's pixel (where it tumbled in
// the drawn frames) pixels change; between two pictures without them
// ("shot_chips_hidden_again.png") almost none do. The flash's frame with
// its radial blur is kept to be looked at ("shot_blur.png").
TEST_F(EffectSetGl, TheShotsChipsTumbleOffTheWallByTheHit) {
  uPlayer* player = nullptr;
  ASSERT_NE(readyHandgun(&player), nullptr);
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  ASSERT_TRUE(framesUntil(10, [&] { return playing(stagetool::kMuzzleFlashList) != nullptr; })) << "no flash";
  frames(2);
  demogl::capturePresented("shot_blur", &mW, &mH);
  const uMultiRadialBlurFilter* filter = sEffectVFR::get()->getRadialBlurFilter();
  std::cout << "radial blur requests in the flash's frame: " << (filter ? filter->mRadialBlurEntry : 0u) << "\n";
  uNoxEffect* sparks = nullptr;
  ASSERT_TRUE(framesUntil(30, [&] {
    sparks = playing(stagetool::kShotSparkList);
    return sparks && sparks->getGroupNum() == effectkit::kSparkEntries &&
           sparks->getGroup(effectkit::kShotChipEntry)->mpLiveHead;
  })) << "no chips at the hit";
  uEffectVFR::Group& chips = *sparks->getGroup(effectkit::kShotChipEntry);
  ASSERT_EQ(chips.mDrawType, 5) << "the chips are not model particles";
  // The chips alone of the shot's draws.
  for (u32 g = 0; g < sparks->getGroupNum(); ++g)
    if (g != effectkit::kShotChipEntry)
      sparks->getGroup(g)->mState = u16(sparks->getGroup(g)->mState & ~uEffectVFR::Group::kDrawn);
  for (const char* path : {stagetool::kMuzzleFlashList, stagetool::kMuzzleSmokeList, stagetool::kShotDustList})
    for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
      if (e->isAlive() && e->getEffectList() && std::string(e->getEffectList()->mPath) == path) e->setDraw(false);
  hideRicochets();
  const ZeVector3 hit = sparks->mPlacePos, normal = sparks->mPlaceDir;
  const ZeVector3 side = normal.cross(ZeVector3(0, 1, 0));
  ASSERT_GT(side.length(), 0.5f) << "the hit is not on a wall";
  const ZeVector3 eye = hit + normal * 90.0f + side * (40.0f / side.length()) + ZeVector3(0.0f, 10.0f, 0.0f);
  const ZeVector3 target = hit + normal * 15.0f;
  const std::vector<u8> shown = captureHeld(eye, target, 8, "shot_chips", &mW, &mH);
  ASSERT_FALSE(shown.empty());
  // Where the chips are now, and how far from the wall's hit.
  std::vector<std::pair<u32, u32>> at;
  f32 farthest = 0.0f;
  for (auto* h = chips.mpLiveHead; h; h = h->mpNext) {
    const ZeVector3 p = static_cast<uEffectVFR::ParticleRecord*>(h)->current();
    farthest = std::max(farthest, (p - hit).length());
    u32 x = 0, y = 0;
    if (demogl::pixelOfPoint(p, mW, mH, &x, &y)) at.push_back({x, y});
  }
  ASSERT_EQ(at.size(), u32(effectkit::kShotChipNum)) << "a chip ended or is off the screen";
  chips.mState = u16(chips.mState & ~uEffectVFR::Group::kDrawn);
  const std::vector<u8> hidden = captureHeld(eye, target, 2, "shot_chips_hidden", &mW, &mH);
  const std::vector<u8> hiddenAgain = captureHeld(eye, target, 2, "shot_chips_hidden_again", &mW, &mH);
  chips.mState = u16(chips.mState | uEffectVFR::Group::kDrawn);
  ASSERT_EQ(hidden.size(), shown.size());
  ASSERT_EQ(hiddenAgain.size(), shown.size());
  // Changed pixels (a summed change of 40 or more) within 14 pixels of a
  // chip's pixel (it moves a few a frame).
  const auto changedRound = [&](const std::vector<u8>& a, const std::vector<u8>& b) {
    std::vector<u8> mask(size_t(mW) * mH, 0);
    for (const auto& [px, py] : at)
      for (u32 y = py > 14 ? py - 14 : 0; y <= std::min(mH - 1, py + 14); ++y)
        for (u32 x = px > 14 ? px - 14 : 0; x <= std::min(mW - 1, px + 14); ++x) mask[size_t(y) * mW + x] = 1;
    u32 n = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      if (!mask[i]) continue;
      s32 change = 0;
      for (u32 k = 0; k < 3; ++k) change += std::abs(s32(a[i * 4 + k]) - s32(b[i * 4 + k]));
      n += change >= 40;
    }
    return n;
  };
  const u32 drawn = changedRound(shown, hidden), undrawn = changedRound(hidden, hiddenAgain);
  std::cout << "chips: " << drawn << " pixels changed round them drawn, " << undrawn << " undrawn; the farthest "
            << farthest << " from the hit\n";
  EXPECT_LE(farthest, 80.0f) << "the chips are not by the wall";
  EXPECT_GE(drawn, 30u) << "the chips do not show";
  EXPECT_LE(undrawn, 4u) << "the pictures change without the chips";
}

}  // namespace
