// The program's main system on the GL backend plays stage 100 from the demo
// tree: two seconds in, the picture from player 0's start shows a placed
// humanoid standing in the back of the courtyard, its drab uniform where its
// chest projects (the other one may stand behind player 0). The picture
// stays in the build folder to be looked at. A humanoid killed in view
// falls and lies on the paving, and the one with a goto point walks there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aS100.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageEnemies.h"

namespace {

class EnemiesGl : public demogl::DemoStagePlayGl {
protected:
  // The mean colour of the 5 x 5 pixels about a world point's pixel
  // through viewport 0's view and projection; false off the screen.
  bool colourAt(const std::vector<u8>& image, const ZeVector3& p, f32 rgb[3]) const {
    f64 mean[3] = {};
    if (!demogl::meanColourAround(image, p, 2, mW, mH, mean)) return false;
    for (u32 k = 0; k < 3; ++k) rgb[k] = f32(mean[k]);
    return true;
  }
};

TEST_F(EnemiesGl, TheTwoHumanoidsStandInViewOfTheStart) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));

  frames(120);  // the fade-in
  const std::vector<u8> picture = demogl::capturePresented("enemies_start", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  u32 humanoids = 0, seen = 0;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n) {
    uNoxModel* unit = sEnemy::get()->getWork(n);
    auto* em = unit ? unit->castTo<uEm10>() : nullptr;
    // Lists 5 and 6 only: the crate carriers of the stage's other lists
    // stand on the east paving, out of this view.
    if (!em || (em->mSetGroup != stagetool::kStageEnemyList && em->mSetGroup != stagetool::kStageEnemyList2)) continue;
    ++humanoids;
    // The chest, 120 up: the uniform's olive drab has clearly more green
    // than blue and about as much as red (the stage's warm cube-map ambient
    // on it), unlike the brick (far more red), concrete and sky behind.
    f32 rgb[3];
    const bool onScreen = colourAt(picture, unit->mPos + ZeVector3(0.0f, 120.0f, 0.0f), rgb);
    const bool drab = onScreen && rgb[1] > rgb[2] + 10.0f && rgb[1] > rgb[0] - 10.0f;
    seen += drab;
    std::cout << "humanoid at (" << unit->mPos.x << ", " << unit->mPos.z << "): chest " << (onScreen ? "" : "off screen ")
              << rgb[0] << " " << rgb[1] << " " << rgb[2] << "\n";
  }
  // Enemy lists 5 and 6 of the stage: two each.
  EXPECT_EQ(humanoids, std::size(stagetool::kStageEnemyRows) + std::size(stagetool::kStageEnemyRows2));
  EXPECT_GE(seen, 1u) << "no humanoid's uniform where its chest projects";
}

// Its head's height above the floor (the head of the enemies' costume
// skeleton).
f32 headHeight(uEm10* em) { return em->getJointMatrix(figureBuild::kEnemyHeadNumber).m[3].y - em->mPos.y; }

// Killed where it stands (life 0, its plain death), the humanoid plays its
// death: one and a half seconds later its head lies near the paving and its
// uniform is gone from where its chest stood ("enemies_dead.png"; before:
// "enemies_alive.png").
TEST_F(EnemiesGl, AKilledHumanoidFallsAndLiesOnThePaving) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);
  const std::vector<u8> alive = demogl::capturePresented("enemies_alive", &mW, &mH);
  ASSERT_FALSE(alive.empty());
  // The first humanoid whose uniform shows where its chest projects.
  uEm10* em = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum() && !em; ++n) {
    uNoxModel* unit = sEnemy::get()->getWork(n);
    uEm10* candidate = unit ? unit->castTo<uEm10>() : nullptr;
    f32 rgb[3];
    if (candidate && colourAt(alive, candidate->mPos + ZeVector3(0.0f, 120.0f, 0.0f), rgb) && rgb[1] > rgb[2] + 10.0f &&
        rgb[1] > rgb[0] - 10.0f)
      em = candidate;
  }
  ASSERT_NE(em, nullptr) << "no humanoid in view";
  const f32 standing = headHeight(em);
  EXPECT_GT(standing, 140.0f) << "it does not stand";
  const ZeVector3 chest = em->mPos + ZeVector3(0.0f, 120.0f, 0.0f);
  em->mLife = 0;
  constexpr s32 kDeadNormal = 139;
  em->requestAction(kDeadNormal, 0, nullptr, -1, 0);
  frames(90);
  const std::vector<u8> dead = demogl::capturePresented("enemies_dead", &mW, &mH);
  ASSERT_FALSE(dead.empty());
  EXPECT_EQ(em->mActionNo, kDeadNormal);
  EXPECT_LT(headHeight(em), 60.0f) << "standing " << standing;
  f32 before[3], after[3];
  ASSERT_TRUE(colourAt(alive, chest, before));
  ASSERT_TRUE(colourAt(dead, chest, after));
  std::cout << "chest point before " << before[0] << " " << before[1] << " " << before[2] << ", after " << after[0]
            << " " << after[1] << " " << after[2] << "\n";
  EXPECT_GT(std::fabs(before[0] - after[0]) + std::fabs(before[1] - after[1]) + std::fabs(before[2] - after[2]), 30.0f)
      << "the picture did not change where the chest stood";
}

// The torch bearer of enemy list 6, seen through the back building's door:
// its torch, held up in its left hand, and the flame object it carries at
// joint 13 on the torch's head draw their models from the demo tree. The
// picture stays in the build folder.
TEST_F(EnemiesGl, TheTorchBearersTorchAndFlameDrawTheirModels) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  const ZeVector3 bearerAt(stagetool::kStageEnemyRows2[0].mPlace.mPos[0], 0.0f, stagetool::kStageEnemyRows2[0].mPlace.mPos[2]);
  uEm10* bearer = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uEm10* em = sEnemy::get()->getWork(n) ? sEnemy::get()->getWork(n)->castTo<uEm10>() : nullptr)
      if (std::hypot(em->mPos.x - bearerAt.x, em->mPos.z - bearerAt.z) < 300.0f) bearer = em;
  ASSERT_NE(bearer, nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // It stands in the back building: player 0 stands in the building's door,
  // the camera behind him looking in past him.
  for (u32 i = 0; i < 150; ++i) {
    player->mPos = ZeVector3(-1180.0f, 0.0f, 690.0f);
    player->setAngle(ZeVector3(0.0f, 0.0f, 0.0f));
    frame(i + kDrawnFrames >= 150);
  }
  uPawn* torch = bearer->mpWeapon.get();
  uPawn* flame = bearer->mpSubWeapon.get();
  ASSERT_TRUE(torch && flame);
  EXPECT_NE(torch->mpModel, nullptr) << "the torch has no model";
  EXPECT_NE(flame->mpModel, nullptr) << "the flame has no model";
  EXPECT_TRUE(torch->isDraw() && flame->isDraw());
  const std::vector<u8> picture = demogl::capturePresented("torch_bearer", &mW, &mH);
  ASSERT_FALSE(picture.empty());
}

// The crate carriers on the east paving, seen from its north end, where the
// carrier kind that carries the last crate (enemy list 7) stands nearest the
// camera: it draws with its own
// montage and has its crate parented to its hand joint, and every crate
// stands at its carrier's hand. The picture stays in the build folder
// ("crate_carriers.png").
TEST_F(EnemiesGl, TheCrateCarrierDrawsWithItsOwnMontageAndHoldsItsCrate) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  aStageBase* area = sNoxArea::get()->getStageArea();
  aS100* stage = area ? area->castTo<aS100>() : nullptr;
  ASSERT_NE(stage, nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  constexpr u32 kCarrierPair = aS100::kCarrierNum - 1;
  for (u32 i = 0; i < 150; ++i) {
    player->mPos = ZeVector3(1300.0f, 0.0f, 1350.0f);
    player->setAngle(ZeVector3(0.0f, 3.1415927f, 0.0f));
    frame(i + kDrawnFrames >= 150);
  }
  const aS100::Pair& pair = stage->getPair(kCarrierPair);
  ASSERT_EQ(pair.mStep, aS100::kPairRiding);
  uPawn* pawn = pair.mpEnemy.get();
  auto* carrier = pawn ? pawn->castTo<uEm10>() : nullptr;
  uNoxModel* crate = pair.mpObject.get();
  ASSERT_TRUE(carrier && crate);
  EXPECT_STREQ(carrier->getDTI()->getName(), "uEm1d");
  EXPECT_NE(carrier->mpModel, nullptr);
  EXPECT_NE(carrier->getMontageResource(), nullptr) << "the carrier's montage is not in the demo tree";
  EXPECT_TRUE(carrier->isDraw() && crate->isDraw());
  EXPECT_EQ(crate->getParent(), carrier);
  EXPECT_EQ(crate->mParentNo, aS100::kCarriers[kCarrierPair].mJoint);
  const ZeVector4 hand = carrier->getJointMatrix(aS100::kCarriers[kCarrierPair].mJoint).m[3];
  const ZeVector4 held = crate->mWorldMat.m[3];
  std::cout << "carrier at (" << carrier->mPos.x << ", " << carrier->mPos.y << ", " << carrier->mPos.z << "), hand ("
            << hand.x << ", " << hand.y << ", " << hand.z << "), crate (" << held.x << ", " << held.y << ", " << held.z
            << ")\n";
  // The carrier stands as tall as the common humanoid (the first pair's
  // carrier): its hips at standing height, its hand above them, lifted to
  // the crate it holds. A body lying on the floor keeps its crate in hand
  // too, so the hand's place alone shows nothing.
  uPawn* plain = stage->getPair(0).mpEnemy.get();
  ASSERT_NE(plain, nullptr);
  constexpr s32 kHipJoint = 1;
  const f32 hip = carrier->getJointMatrix(kHipJoint).m[3].y - carrier->mPos.y;
  const f32 plainHip = plain->getJointMatrix(kHipJoint).m[3].y - plain->mPos.y;
  std::cout << "carrier's hips " << hip << " above its feet, the plain humanoid's " << plainHip << "\n";
  EXPECT_GT(hip, 80.0f) << "the carrier's hips are not at a standing height";
  EXPECT_NEAR(hip, plainHip, 15.0f);
  EXPECT_GT(hand.y - carrier->mPos.y, hip) << "the carrying hand hangs below the hips";
  // Every crate rides at its carrier's hand, not somewhere in the hand's frame.
  for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
    uPawn* owner = stage->getPair(n).mpEnemy.get();
    uNoxModel* box = stage->getPair(n).mpObject.get();
    ASSERT_TRUE(owner && box) << n;
    const ZeVector4 at = owner->getJointMatrix(aS100::kCarriers[n].mJoint).m[3];
    const ZeVector4 on = box->mWorldMat.m[3];
    EXPECT_LT(std::hypot(on.x - at.x, on.y - at.y, on.z - at.z), 1.0f) << "crate " << n;
  }
  const std::vector<u8> picture = demogl::capturePresented("crate_carriers", &mW, &mH);
  ASSERT_FALSE(picture.empty());
}

}  // namespace
