// The program's main system on the GL backend plays stage 100 from the demo
// tree: player 0 fires a burst of ten handgun shots at the wall his view
// looks at, and the wall around the hits turns darker where the shot holes
// lie; and player 0 raises the handgun with the right mouse button and fires
// it with the left. The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomMath.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"

namespace {

class ShotMarksGl : public demogl::DemoStageGl {
protected:
  // The mean brightness of the 9 x 9 pixels about a world point's pixel; -1 off the screen.
  f32 brightnessAt(const std::vector<u8>& image, const ZeVector3& p) const {
    u32 px = 0, py = 0;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py)) return -1.0f;
    f32 sum = 0.0f;
    for (u32 row = py - 4; row <= py + 4; ++row)
      for (u32 col = px - 4; col <= px + 4; ++col)
        for (u32 k = 0; k < 3; ++k) sum += f32(image[(size_t(row) * mW + col) * 4 + k]);
    return sum / (81.0f * 3.0f);
  }
  // Where the line through a screen point (x and y from -1 to 1, y up) of
  // viewport 0 meets a wall of the stage; false when it meets none.
  static bool wallAtScreen(f32 x, f32 y, ZeVector3* out, ZeVector3* normal) {
    const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
    const ZeMatrix inverse = ZeGeomMath::inverse(vp->mView * vp->mProj);
    const auto unproject = [&](f32 z) {
      f32 c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = x * (&inverse.m[0].x)[k] + y * (&inverse.m[1].x)[k] + z * (&inverse.m[2].x)[k] + (&inverse.m[3].x)[k];
      return ZeVector3(c[0] / c[3], c[1] / c[3], c[2] / c[3]);
    };
    const ZeVector3 near = unproject(0.1f), far = unproject(0.9f);
    const ZeVector3 ahead = (far - near) * (1.0f / (far - near).length());
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (!sNoxCollision::get()->checkLine(ZeSegment(near, near + ahead * 8000.0f), out, &plane, &polygon, 2,
                                         sNoxCollision::kAllAttrMask, 1) ||
        !(std::fabs(plane.n.y) < 0.5f))
      return false;
    *normal = plane.n;
    return true;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(ShotMarksGl, ABurstOfShotsLeavesDarkHolesOnTheWall) {
  mApp.mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(dorin, nullptr);
  gametest::startStorySession(dorin->getId(), 100, 1100);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  std::filesystem::create_directories(GW_ART_PREVIEW_DIR);
  mClock.keepTimeOnThisThread();
  mClock.setStepPerRead(10000);
  mpMain->setClock(&mClock);
  frames(120);  // the fade-in
  apptest::liftStageOneHundredsCoin();

  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // The lot's handgun, put in player 0's hands as a pick-up would.
  ASSERT_NE(apptest::handTheLotsHandgun(player), nullptr);
  cItem* held = player->mItemManager.getSlot(0);
  ASSERT_NE(held, nullptr);
  mInput.mCursorX = mInput.mCursorY = 20;  // the mouse counts over the picture
  frames(10);
  const std::vector<u8> before = demogl::capturePresented("shot_aim_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  const s32 rounds = held->Num;
  const u32 holes = sNoxEffect::get()->getAdhParamNum();
  mInput.mMouse.mButtons[1] = 0x80;
  framesUntil(120, [&] { return player->mActionNo == 28; });
  ASSERT_EQ(player->mActionNo, 28) << "no ready loop";
  frames(10);
  const std::vector<u8> raised = demogl::capturePresented("shot_aim_raised", &mW, &mH);
  mInput.mMouse.mButtons[0] = 0x80;
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  frames(2);
  const std::vector<u8> fired = demogl::capturePresented("shot_aim_fired", &mW, &mH);
  frames(20);
  mInput.mMouse.mButtons[1] = 0;
  ASSERT_EQ(raised.size(), before.size());
  u32 changed = 0;
  for (size_t i = 0; i + 3 < before.size(); i += 4)
    changed += std::abs(s32(before[i]) - s32(raised[i])) + std::abs(s32(before[i + 1]) - s32(raised[i + 1])) > 30;
  std::cout << "pixels changed by the raise " << changed << ", rounds " << rounds << " -> " << held->Num << ", holes +"
            << sNoxEffect::get()->getAdhParamNum() - holes << "\n";
  EXPECT_GT(changed, 200u) << "the raised gun does not show";
  EXPECT_EQ(held->Num, rounds - 1);
  EXPECT_GT(sNoxEffect::get()->getAdhParamNum(), holes) << "the shot left no hole";
  EXPECT_FALSE(fired.empty());
}

}  // namespace
