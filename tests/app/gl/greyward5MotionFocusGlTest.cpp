// The program's main system on the GL backend shows the motion blur of stage
// 100 and the opening's depth of field and cross fade. Stage 100: view 0
// turned quickly across the north wall, the wall's vertical edges smear
// sideways with "MotionBlur" on. The opening: the far wall behind the actor
// softens with the depth of field while his face stays as it was, and the
// frozen frame of the cross fade lies over its early frames. The pictures
// stay in the build folder (art_preview/motion_focus_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uZoneFilter.h"
#include "render/camera/sCamera.h"
#include "render/filter/uBlurFilter.h"
#include "render/filter/uCrossFadeFilter.h"
#include "render/filter/uDOFFilter.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uMotionBlurFilter.h"
#include "render/shader/sShader.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace {

constexpr u32 kMotionFocusFilterLine = 4;
constexpr f32 kMotionFocusTurnStep = 4.0f * 3.14159265f / 180.0f;  // a frame
constexpr u32 kMotionFocusTurnFrames = 10;

class MotionFocusGl : public demogl::DemoStagePlayGl {
protected:
  static cUnit* unitOn(const ZeDTI& dti) {
    sUnit::MoveLine* units = sUnit::get()->getLine(kMotionFocusFilterLine);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->getDTI() == &dti && unit->isAlive()) return unit;
    return nullptr;
  }
  // The opening's zone blur and afterimage drawn or not (they would blur
  // and double the pictures the cases compare).
  // (With them the peep's blur and fish eye, which change the picture from
  // frame to frame while the opening starts.)
  static void showOpeningScreenUnits(bool on) {
    for (const ZeDTI* dti : std::initializer_list<const ZeDTI*>{&uZoneFilter::DTI, &uAfterimage::DTI, &uBlurFilter::DTI,
                                                                &uFishEyeFilter::DTI})
      if (cUnit* unit = unitOn(*dti)) unit->setDraw(on);
  }
  // Player 0's view from `eye` turned to `from` radians off +z and on by
  // `step` a frame for `n` frames (the last two drawn), then the picture.
  std::vector<u8> turnAndCapture(const ZeVector3& eye, f32 from, f32 step, u32 n, const char* file) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
    if (!camera) return {};
    for (u32 i = 0; i <= n; ++i) {
      const f32 a = from + step * f32(i);
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = eye + ZeVector3(std::sin(a), 0.0f, std::cos(a)) * 1000.0f;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame(i + kDrawnFrames > n);
    }
    return demogl::capturePresented(file, &mW, &mH);
  }
  // The sum of horizontal neighbours' channel differences over rows y0-y1.
  f64 horizontalDetail(const std::vector<u8>& image, u32 y0, u32 y1) const {
    if (image.size() < size_t(mW) * mH * 4) return -1.0;
    u64 sum = 0;
    for (u32 y = y0; y <= y1 && y < mH; ++y)
      for (u32 x = 0; x + 1 < mW; ++x)
        for (u32 k = 0; k < 3; ++k) {
          const u8 a = image[(size_t(y) * mW + x) * 4 + k], b = image[(size_t(y) * mW + x + 1) * 4 + k];
          sum += a > b ? a - b : b - a;
        }
    return f64(sum);
  }
  // The mean neighbour difference (right and below) over the (2 half + 1)
  // square about a world point's pixel; -1 off the screen.
  f64 contrastAround(const std::vector<u8>& image, const ZeVector3& p, u32 half) const {
    u32 px = 0, py = 0;
    if (image.size() < size_t(mW) * mH * 4 || !demogl::pixelOfPoint(p, mW, mH, &px, &py) || px < half || py < half ||
        px + half + 1 >= mW || py + half + 1 >= mH)
      return -1.0;
    u64 sum = 0, n = 0;
    for (u32 y = py - half; y <= py + half; ++y)
      for (u32 x = px - half; x <= px + half; ++x)
        for (u32 k = 0; k < 3; ++k, n += 2) {
          const s32 c = image[(size_t(y) * mW + x) * 4 + k];
          sum += u32(std::abs(c - s32(image[(size_t(y) * mW + x + 1) * 4 + k])));
          sum += u32(std::abs(c - s32(image[(size_t(y + 1) * mW + x) * 4 + k])));
        }
    return f64(sum) / f64(n);
  }
  // Stage 601 from its start with the opening playing; false when it does not.
  void playOpening() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kNewGameStage, 1100, &mClock));
    sEventPlayer* events = sEventPlayer::get();
    const s32 row = sEventPlayer::findEventEntry(stagetool::kNewGameStage, 0);
    ASSERT_GE(row, 0);
    sNoxArea::get()->isGameArea()->setEventMode(true);
    if (events->getState() != sEventPlayer::kPlay) {
      ASSERT_TRUE(events->requestEvent(row));
    }
    ASSERT_TRUE(framesUntil(600, [&] { return events->getState() == sEventPlayer::kPlay && unitOn(uDOFFilter::DTI); }));
  }
  // Undrawn frames up to the event's frame `at` less one, then two drawn.
  void playTo(u32 at) {
    sEventPlayer* events = sEventPlayer::get();
    framesUntil(1200, [&] { return events->getState() != sEventPlayer::kPlay || events->getFrame() + 1 >= at; });
    frames(2);
  }
};

// The same quick turn of view 0 across the north wall, 4 degrees a frame,
// with the option off and on: with it on the wall band's horizontal detail
// is at most 0.8 of that without (its edges smeared sideways).
TEST_F(MotionFocusGl, AQuickTurnSmearsTheWallsWithMotionBlurOn) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(60);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  cUnit* blur = unitOn(uMotionBlurFilter::DTI);
  ASSERT_NE(blur, nullptr) << "stage 100 places no motion blur";
  EXPECT_TRUE(blur->isDraw()) << "the game's switch left the stage's motion blur off";
  sShader* shader = sShader::get();
  const bool kept = shader->mMotionBlur;
  const ZeVector3 eye(0.0f, 170.0f, 0.0f);
  const f32 from = -0.35f;
  shader->mMotionBlur = false;
  const std::vector<u8> still = turnAndCapture(eye, from, kMotionFocusTurnStep, kMotionFocusTurnFrames, "motion_focus_turn_off");
  shader->mMotionBlur = true;
  const std::vector<u8> blurred = turnAndCapture(eye, from, kMotionFocusTurnStep, kMotionFocusTurnFrames, "motion_focus_turn_on");
  shader->mMotionBlur = kept;
  ASSERT_FALSE(still.empty());
  ASSERT_FALSE(blurred.empty());
  // The band between the wall's foot and its top, seen straight ahead.
  const f32 a = from + kMotionFocusTurnStep * f32(kMotionFocusTurnFrames);
  const f32 wallZ = courtyard::kHalfZ - 2.0f, along = wallZ - eye.z;
  const ZeVector3 ahead(eye.x + std::tan(a) * along, 0.0f, wallZ);
  u32 px = 0, top = 0, foot = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(ZeVector3(ahead.x, courtyard::kWallHeight - 40.0f, wallZ), mW, mH, &px, &top));
  ASSERT_TRUE(demogl::pixelOfPoint(ZeVector3(ahead.x, 40.0f, wallZ), mW, mH, &px, &foot));
  ASSERT_LT(top, foot);
  const f64 off = horizontalDetail(still, top, foot), on = horizontalDetail(blurred, top, foot);
  std::cout << "motion blur: the wall band (rows " << top << "-" << foot << ") detail " << on << " on, " << off
            << " off, ratio " << (off > 0 ? on / off : 0.0) << "\n";
  ASSERT_GT(off, 0.0);
  EXPECT_LE(on, 0.8 * off) << "the turn does not smear the wall";
}

// The opening near its frame 30 with the cross fade and without: the frame
// it froze (near frame 10) lies over the picture at half opacity, so the
// pictures differ far more than two frames of the camera's own move do.
// Then near frame 100: the far wall behind the actor loses local contrast
// with the depth of field (at most 0.7 of that without), his face keeps
// its colour (within 10 %).
TEST_F(MotionFocusGl, TheOpeningFadesInFromItsFrozenFrameAndSoftensTheYardBehindTheActor) {
  ASSERT_NO_FATAL_FAILURE(playOpening());
  auto* fade = static_cast<uCrossFadeFilter*>(unitOn(uCrossFadeFilter::DTI));
  auto* dof = static_cast<uDOFFilter*>(unitOn(uDOFFilter::DTI));
  ASSERT_TRUE(fade && dof);
  showOpeningScreenUnits(false);
  // A capture of a drawn frame (the event's own came in undrawn frames).
  playTo(8);
  fade->mCapture = true;
  frames(2);
  playTo(30);
  const std::vector<u8> faded = demogl::capturePresented("motion_focus_fade_30", &mW, &mH);
  const f32 blend = fade->mBlend;
  fade->setDraw(false);
  frames(2);
  const std::vector<u8> bare = demogl::capturePresented("motion_focus_fade_off", &mW, &mH);
  frames(2);
  const std::vector<u8> next = demogl::capturePresented("motion_focus_fade_off_next", &mW, &mH);
  ASSERT_FALSE(faded.empty() || bare.empty() || next.empty());
  const f64 fadeChange = demogl::meanDifference(faded, bare), ownChange = demogl::meanDifference(bare, next);
  std::cout << "cross fade (opacity " << blend << "): " << fadeChange << " against the bare frame, the camera's own "
            << ownChange << "\n";
  EXPECT_GT(blend, 0.2f);
  EXPECT_GT(fadeChange, 2.0 * ownChange + 1.0) << "the frozen frame does not show";

  dof->setDraw(false);
  playTo(100);
  showOpeningScreenUnits(false);
  const std::vector<u8> sharp = demogl::capturePresented("motion_focus_dof_off", &mW, &mH);
  dof->setDraw(true);
  frames(2);
  const std::vector<u8> soft = demogl::capturePresented("motion_focus_dof_on", &mW, &mH);
  ASSERT_FALSE(sharp.empty() || soft.empty());
  // The far wall high above the figures' heads, and the actor's face.
  const u32 half = mH / 30;
  f64 wallSharp = -1.0, wallSoft = -1.0;
  for (const f32 x : {-700.0f, 600.0f, -400.0f, 300.0f}) {
    const ZeVector3 wall(x, 350.0f, courtyard::kHalfZ - 2.0f);
    wallSharp = contrastAround(sharp, wall, half);
    wallSoft = contrastAround(soft, wall, half);
    if (wallSharp >= 0.0 && wallSoft >= 0.0) break;
  }
  ASSERT_GE(wallSharp, 0.0) << "no point of the far wall on the screen";
  const ZeVector3 face(stagetool::kActorPos[0], 160.0f, stagetool::kActorPos[2] - 10.0f);
  f64 faceSharp[3], faceSoft[3];
  ASSERT_TRUE(demogl::meanColourAround(sharp, face, 4, mW, mH, faceSharp)) << "the face is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(soft, face, 4, mW, mH, faceSoft));
  std::cout << "depth of field: the far wall's contrast " << wallSoft << " with, " << wallSharp << " without (ratio "
            << (wallSharp > 0 ? wallSoft / wallSharp : 0.0) << "); the face " << faceSoft[0] << "/" << faceSoft[1] << "/"
            << faceSoft[2] << " with, " << faceSharp[0] << "/" << faceSharp[1] << "/" << faceSharp[2] << " without\n";
  EXPECT_LE(wallSoft, 0.7 * wallSharp) << "the yard behind the actor stays sharp";
  for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(faceSoft[k], faceSharp[k], 0.1 * faceSharp[k] + 1.0) << "channel " << k;
  showOpeningScreenUnits(true);
}

}  // namespace
