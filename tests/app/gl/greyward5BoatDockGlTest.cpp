// Stage 204's copy of the courtyard on the GL backend: the motor boat waits
// at Start in the river channel south of the yard. The case, as the stage
// script, puts a helmsman in slot 2 at the helm, stands player 0 on the deck
// and asks for the first leg: seen from the west bank, the boat's pixels go
// up the channel (north, +z) and white foam pixels lie on the water behind
// its stern where there were none. At C, player 0 presses the first beam's
// crouch: his pixels' top comes down. The pictures stay in the build folder
// to be looked at ("river_start", "river_moving", "river_stand",
// "river_crouch" and their "_hidden" twins).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOm1307_Boat.h"
#include "game/object/uOmS204CrouchPoint.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageRiver.h"

namespace {

using Boat = uOm1307_Boat;

class RiverGl : public demogl::DemoStagePlayGl {
protected:
  template <class Kind>
  static Kind* placed(s16 setNo) {
    uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kRiverGroup), setNo);
    return unit ? unit->castTo<Kind>() : nullptr;
  }
  // The pixels `unit` covers seen from `eye` (those that change when it is
  // hidden for two frames): their count, mean column and top row.
  struct Mask {
    size_t count = 0, red = 0;
    // The mean column of its red pixels (the hull's stripe): what foam
    // changing between the two pictures does not move.
    f64 column = 0.0;
    std::vector<u32> pixels;  // their indices
    std::vector<u8> shown;
  };
  Mask maskOf(uNoxModel* unit, const ZeVector3& eye, const ZeVector3& at, const std::string& file, u32 settle) {
    Mask m;
    m.shown = captureHeld(eye, at, settle, file, &mW, &mH);
    unit->setDrawEnable(false);
    const std::vector<u8> hidden = captureHeld(eye, at, 2, file + "_hidden", &mW, &mH);
    unit->setDrawEnable(true);
    f64 sum = 0.0;
    for (size_t i = 0; i + 3 < m.shown.size() && m.shown.size() == hidden.size(); i += 4) {
      if (!isChangedPixel(m.shown, hidden, i / 4)) continue;
      ++m.count;
      m.pixels.push_back(u32(i / 4));
      const u8* c = &m.shown[i];
      if (c[0] > 150 && c[1] < 90 && c[2] < 90) {
        ++m.red;
        sum += f64(i / 4 % mW);
      }
    }
    m.column = m.red ? sum / f64(m.red) : 0.0;
    return m;
  }
  // The pixels of a mask within `half` columns of `column` above `row`.
  size_t above(const Mask& m, u32 column, u32 half, u32 row) const {
    size_t n = 0;
    for (const u32 p : m.pixels) n += p / mW < row && u32(std::abs(s32(p % mW) - s32(column))) <= half;
    return n;
  }
  // Near-white pixels (every channel over 215) of `picture` inside the
  // screen box of the world points `corners` (on the water behind a stern).
  size_t whiteIn(const std::vector<u8>& picture, const std::vector<ZeVector3>& corners) {
    u32 x0 = mW, y0 = mH, x1 = 0, y1 = 0;
    for (const ZeVector3& c : corners) {
      u32 px = 0, py = 0;
      if (!demogl::pixelOfPoint(c, mW, mH, &px, &py)) return 0;
      x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    size_t white = 0;
    for (u32 y = y0; y <= y1 && y < mH; ++y)
      for (u32 x = x0; x <= x1 && x < mW; ++x) {
        const u8* c = &picture[(size_t(y) * mW + x) * 4];
        white += c[0] > 215 && c[1] > 215 && c[2] > 215;
      }
    return white;
  }
  // The water behind the stern of a boat whose root is at z.
  static std::vector<ZeVector3> wakeBox(f32 z) {
    const f32 y = courtyard::kRiverWater, stern = z + heldModels::kMotorBoatStern;
    return {{-250.0f, y, stern - 450.0f}, {250.0f, y, stern - 450.0f}, {-250.0f, y, stern - 60.0f},
            {250.0f, y, stern - 60.0f}};
  }
};

TEST_F(RiverGl, TheBoatRunsUpTheChannelWithItsWakeAndTheRiderDucks) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kRiverStage, 1100, &mClock));
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDrawEnable(false);
  Boat* boat = placed<Boat>(stagetool::kRiverBoatSetNo);
  auto* point = placed<uOmS204CrouchPoint>(stagetool::kRiverCrouchSetNos[0]);
  ASSERT_TRUE(boat && point) << "the boat or the first beam's crouch point is not placed";
  uPlayer* helm = sPlayer::get()->createPlayerInSlot(2, 4, 0, 0);
  ASSERT_NE(helm, nullptr);
  boat->setDriver(helm);
  uPlayer* rider = sPlayer::get()->getPlayer(0);
  ASSERT_NE(rider, nullptr);
  frames(2);
  rider->setPosChecked(ZeVector3(stagetool::kRiverStart[0], stagetool::kRiverStart[1] + 40.0f, stagetool::kRiverStart[2]));
  rider->setAngleY(0.0f);
  rider->resetPosition();

  // From high on the west bank, looking east across the channel: the
  // channel runs left (south) to right (north) through the picture.
  const f32 midZ = stagetool::kRiverStartZ + 700.0f;
  const ZeVector3 eye(-1700.0f, 1100.0f, midZ), at(0.0f, 0.0f, midZ);
  const Mask waiting = maskOf(boat, eye, at, "river_start", 30);
  const f32 startZ = boat->rootPosition().z;
  std::printf("waiting boat: %zu pixels, its stripe's %zu about column %.0f\n", waiting.count, waiting.red,
              waiting.column);
  EXPECT_GT(waiting.count, 3000u) << "the boat does not show at Start";

  ASSERT_TRUE(boat->requestAction(Boat::kActMoveStartC, 0, nullptr, -1, 0));
  for (u32 i = 0; i < 400 && boat->rootPosition().z < startZ + 750.0f; ++i) holdView(eye, at, 1, false);
  const f32 movedZ = boat->rootPosition().z;
  const Mask moving = maskOf(boat, eye, at, "river_moving", 2);
  // The same water before the boat came and behind its stern now.
  const size_t whiteBefore = whiteIn(waiting.shown, wakeBox(movedZ));
  const size_t whiteAfter = whiteIn(moving.shown, wakeBox(movedZ));
  std::printf("moving boat at z %.0f (from %.0f): %zu pixels, its stripe's %zu about column %.0f; white behind it %zu, "
              "before %zu\n",
              movedZ, startZ, moving.count, moving.red, moving.column, whiteAfter, whiteBefore);
  EXPECT_GT(waiting.red, 30u);
  EXPECT_GT(moving.red, 30u);
  EXPECT_GT(movedZ - startZ, 700.0f);
  EXPECT_GT(moving.count, 3000u) << "the moving boat does not show";
  // North is the picture's right seen from the west bank.
  EXPECT_GT(moving.column - waiting.column, 150.0) << "the boat's pixels do not go up the channel";
  EXPECT_GT(whiteAfter, whiteBefore + 300) << "no white wake on the water behind the stern";

  // At C, close by from the deck's port side: player 0 standing, then low
  // in his duck (down in 24 frames, then held low).
  // His pixels over his hips' height, about the column of his feet, the
  // view held where it was: standing, his chest and head; low, none.
  ASSERT_TRUE(framesUntil(600, [&] { return boat->mLeg == Boat::kActWaitC; })) << "the boat never reaches C";
  frames(20);
  const auto feet = [&] {
    const ZeMatrix& m = rider->getJointMatrix(-1);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  };
  const ZeVector3 chest = feet() + ZeVector3(0.0f, 100.0f, 0.0f);
  const ZeVector3 close = chest + ZeVector3(-420.0f, 60.0f, 80.0f);
  // The helmsman beside him idles: out of these pictures.
  helm->setDrawEnable(false);
  holdView(close, chest, 20, false);
  u32 feetX = 0, feetY = 0, hipsX = 0, hipsY = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(feet(), mW, mH, &feetX, &feetY)) << "his feet are off the picture";
  ASSERT_TRUE(demogl::pixelOfPoint(feet() + ZeVector3(0.0f, 110.0f, 0.0f), mW, mH, &hipsX, &hipsY));
  const Mask standing = maskOf(rider, close, chest, "river_stand", 4);
  uOmS204CrouchPoint::onPress(point, 0, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(60, [&] { return rider->mMotion[0].mMotionNo == uOmS204CrouchPoint::kMotionLow; }))
      << "player 0 does not duck (motion " << std::hex << rider->mMotion[0].mMotionNo << ")";
  // Low for half a second: the picture and its twin inside it.
  const Mask crouched = maskOf(rider, close, chest, "river_crouch", 16);
  EXPECT_EQ(rider->mMotion[0].mMotionNo, uOmS204CrouchPoint::kMotionLow) << "up again before the pictures";
  const u32 half = (feetY - hipsY) / 2;
  const size_t high = above(standing, feetX, half, hipsY), low = above(crouched, feetX, half, hipsY);
  std::printf("rider's pixels over the hips' row %u: standing %zu (of %zu), crouched %zu (of %zu)\n", hipsY, high,
              standing.count, low, crouched.count);
  EXPECT_GT(standing.count, 1500u) << "player 0 does not show on the deck";
  EXPECT_GT(crouched.count, 800u);
  EXPECT_GT(high, 1000u) << "no chest and head over his hips standing";
  EXPECT_LT(low * 5, high) << "the crouching player's pixels do not come down";
}

}  // namespace
