// Stage 100 from the demo tree on the GL backend, in the players' first
// view: the floor under the corridor lamp is brighter at the crest of its
// pulse than half a pulse later, at its trough, and the mirror's panel
// shows the reflected scene. Seen from above, the grille's projected bars
// stripe the paving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light/uFlickerLight.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/env/uMirror.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/shadow/uShadow.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuStageLightsGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuStageLightsGlPlayer)
public:
  tuStageLightsGlPlayer() = default;
};
ZE_DTI_DEFINE(tuStageLightsGlPlayer, uPlayer, 0, 0x0103F305)

namespace {

constexpr s32 kTestProgress = 1100;

class StageLightsGl : public demogl::DemoStageGl {
protected:
  // Stage 100 in play, its fade-in over.
  void play() {
    // The window has the focus, as a player's would.
    mApp.mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    setDrawn(false);  // no picture of the boot is read
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    gametest::startStorySession(tuStageLightsGlPlayer::DTI.getId(), stagetool::kStageNo, kTestProgress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    moves(90);
  }
  // The first unit of the class on a line.
  template <class T>
  static T* findUnit(u32 line) {
    for (cUnit* u = sUnit::get()->getLine(line)->getTop(); u; u = u->mpNext)
      if (T* found = u->castTo<T>()) return found;
    return nullptr;
  }
  // The picture of view 0 seen from `eye` towards `target`, player 0's
  // shoulder camera held there frame by frame until it has settled.
  bool captureFrom(const ZeVector3& eye, const ZeVector3& target) {
    uCameraCtrl* camera = sPlayer::get()->getPlayer(0)->getCameraCtrl();
    if (!camera) return false;
    for (u32 i = 0; i < 40; ++i) {
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = target;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      if (i + kDrawnFrames < 40) {
        setDrawn(false);
        mpMain->move();
      } else if (!capture()) {
        return false;
      }
    }
    return true;
  }

  // The presented picture of the next frame.
  bool capture() {
    setDrawn(true);
    mpMain->move();
    sRender::get()->finishTranslation();
    return gl()->readPresented(&mImage, &mWidth, &mHeight);
  }
  // A world point's pixel through viewport 0's view and projection; false
  // off the screen.
  bool pixelOfPoint(const ZeVector3& p, u32* px, u32* py) const {
    return demogl::pixelOfPoint(p, mWidth, mHeight, px, py);
  }
  // The summed channels of the 5 x 5 pixels around a world point (-1 off
  // the screen).
  s64 brightness(const ZeVector3& p) const {
    u32 px = 0, py = 0;
    if (!pixelOfPoint(p, &px, &py)) return -1;
    s64 sum = 0;
    for (u32 y = py - 2; y <= py + 2; ++y)
      for (u32 x = px - 2; x <= px + 2; ++x) {
        const u8* c = &mImage[(size_t(y) * mWidth + x) * 4];
        sum += s64(c[0]) + c[1] + c[2];
      }
    return sum;
  }

  // A 16 x 16 grid of points over the panel (inside its edges), each
  // point's pixel as three channels: the same places of the panel however
  // the view has moved.
  bool panelPixels(std::vector<u8>* out) const {
    const f32 halfW = stagetool::kMirrorSize[0] * 0.5f, halfH = stagetool::kMirrorSize[1] * 0.5f;
    out->clear();
    for (u32 j = 0; j < 16; ++j)
      for (u32 i = 0; i < 16; ++i) {
        const ZeVector3 p(stagetool::kMirrorPos[0] - halfW * 0.9f + halfW * 1.8f * f32(i) / 15.0f,
                          stagetool::kMirrorPos[1] - halfH * 0.8f + halfH * 1.6f * f32(j) / 15.0f,
                          stagetool::kMirrorPos[2] + 4.0f);
        u32 px = 0, py = 0;
        if (!pixelOfPoint(p, &px, &py)) return false;
        const u8* c = &mImage[(size_t(py) * mWidth + px) * 4];
        out->insert(out->end(), c, c + 3);
      }
    return true;
  }

  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0;
};

TEST_F(StageLightsGl, TheLampsFloorPulsesHalfAPulseApartAndTheMirrorsPanelShowsTheReflection) {
  play();
  if (HasFatalFailure()) return;

  // The lamp's own light: the flicker light nearest its place (the brazier's
  // flickers too, and the line's order follows what earlier cases made).
  const uFlickerLight* lamp = nullptr;
  const ZeVector3 lampPos(stagetool::kLampPos[0], stagetool::kLampPos[1], stagetool::kLampPos[2]);
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u; u = u->mpNext)
    if (const auto* flicker = u->castTo<uFlickerLight>();
        flicker && (!lamp || (flicker->mPos - lampPos).length() < (lamp->mPos - lampPos).length()))
      lamp = flicker;
  ASSERT_NE(lamp, nullptr);
  uMirror* mirror = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u && !mirror; u = u->mpNext)
    mirror = u->castTo<uMirror>();
  ASSERT_NE(mirror, nullptr);
  mirror->setClearColor(0xFFFF00FFu);
  const auto pulse = [&] { return std::sin(lamp->mPhase * 0.017453292f); };
  const auto captureAt = [&](bool crest) {
    for (u32 i = 0; i < 200; ++i) {
      if (!capture()) return false;
      if (crest ? pulse() > 0.98f : pulse() < -0.98f) return true;
    }
    return false;
  };
  const ZeVector3 underLamp(stagetool::kLampPos[0], 0.0f, stagetool::kLampPos[2]);
  ASSERT_TRUE(captureAt(true));
  const f32 crestPhase = lamp->mPhase;
  const s64 crest = brightness(underLamp);
  ASSERT_TRUE(captureAt(false));
  const f32 troughPhase = lamp->mPhase;
  const s64 trough = brightness(underLamp);
  EXPECT_NEAR(std::fmod(troughPhase - crestPhase + 720.0f, 360.0f), 180.0f, 20.0f) << "half a pulse apart";
  ASSERT_GE(crest, 0) << "the floor under the lamp is off the screen";
  EXPECT_GT(crest * 100, trough * 105) << crest << " at the crest, " << trough << " at the trough";

  // The mirror's panel shows the reflected scene over the whole panel: with
  // a magenta clear colour, hardly a point of it is magenta.
  ASSERT_TRUE(capture());
  std::vector<u8> panel;
  ASSERT_TRUE(panelPixels(&panel)) << "the mirror is off the screen";
  u32 cleared = 0;
  for (size_t i = 0; i + 2 < panel.size(); i += 3)
    cleared += panel[i] > panel[i + 1] + 40 && panel[i + 2] > panel[i + 1] + 40;
  EXPECT_LT(cleared * 10, u32(panel.size() / 3)) << cleared << " of " << panel.size() / 3 << " points show the clear colour";

  // The panel maps the reflection by the place on the screen: with the
  // player (and the shoulder camera) 150 to the side, its points show
  // another part of the reflected yard. (Mapped by the panel's own
  // coordinates, the whole reflected view squashed onto it, hardly a point
  // changed; much of what it shows is sky and paving either way.)
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const ZeVector3 at = player->mPos;
  for (u32 i = 0; i < 30; ++i) {
    player->mPos = at + ZeVector3(150.0f, 0.0f, 0.0f);
    ASSERT_TRUE(capture());
  }
  std::vector<u8> moved;
  ASSERT_TRUE(panelPixels(&moved)) << "the mirror is off the screen";
  u32 changed = 0;
  for (size_t i = 0; i + 2 < panel.size(); i += 3)
    changed += std::abs(s32(panel[i]) - moved[i]) + std::abs(s32(panel[i + 1]) - moved[i + 1]) +
                   std::abs(s32(panel[i + 2]) - moved[i + 2]) > 30;
  EXPECT_GT(changed * 10, u32(panel.size() / 3)) << changed << " of " << panel.size() / 3 << " points changed";
}

// The grille's shade, seen from above with the sun's shadow map off: along a
// line across its bars, the paving is darker than without the grille on
// each bar and as bright between them, so the dark and bright runs change
// at least three times.
TEST_F(StageLightsGl, TheGrillesBarsStripeThePavingUnderIt) {
  play();
  if (HasFatalFailure()) return;
  uProjectionShadow* grille = findUnit<uProjectionShadow>(stagetool::kLightLine);
  ASSERT_NE(grille, nullptr);
  if (uShadow* sun = findUnit<uShadow>(stagetool::kShadowLine)) sun->setDraw(false);
  // Ground points across the bars: the projection's x axis through its
  // middle, carried along its direction down to the paving.
  const ZeVector3 d = ZeGeomMath::normalizeOrKeep(grille->mLightDir);
  const ZeVector3 across = ZeGeomMath::normalizeOrKeep(grille->mUpVector.cross(d * -1.0f));
  std::vector<ZeVector3> line;
  for (f32 u = 0.02f; u < 0.985f; u += 0.01f) {
    const ZeVector3 start = grille->mLightPos + across * ((u - 0.5f) * grille->mWidth);
    line.push_back(start + d * (-start.y / d.y));
  }
  const ZeVector3 aim(stagetool::kGrilleAim[0], 0.0f, stagetool::kGrilleAim[2]);
  const ZeVector3 eye = aim + ZeVector3(0.0f, 1400.0f, -600.0f);
  ASSERT_TRUE(captureFrom(eye, aim));
  std::vector<s64> shaded;
  for (const ZeVector3& p : line) shaded.push_back(brightness(p));
  grille->setDraw(false);
  ASSERT_TRUE(captureFrom(eye, aim));
  u32 changes = 0, dark = 0;
  bool wasDark = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const s64 plain = brightness(line[i]);
    ASSERT_GT(plain, 0) << "point " << i << " of the line is off the screen";
    const bool isDark = shaded[i] * 10 < plain * 8;
    changes += i > 0 && isDark != wasDark;
    dark += isDark;
    wasDark = isDark;
  }
  EXPECT_GE(changes, 3u);
  // The bars are half the grille's width.
  EXPECT_NEAR(f64(dark) / f64(line.size()), 0.5, 0.15);
}

}  // namespace
