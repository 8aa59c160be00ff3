// The program's main system on the GL backend plays stage 100 from the demo
// tree with player 0 in Dorin's costume and the partner in slot 1: W held
// for 2 s walks player 0 away, and the presented pictures change while he
// and the partner walk; 3 s after he stops they have settled (two pictures a
// few frames apart alike), the partner within its follow range of him.
// On stage 114 at the progress the partner fights from, the partner raises
// its gun at the soldier ahead of the start, seen from beside it, fires and
// fells it; with the enemies gone it goes to the breakable crate with its
// knife and breaks it. With player 0 crouched at one crouch spot, the
// partner takes the other and crouches there: the picture round it changes.
// The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/pawn/player/uPlayer.h"
#include "game/flow/manager/sObjModel.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCrouch.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"

namespace {

constexpr u32 kScanW = 0x11;

class PartnerGl : public demogl::DemoStagePlayGl {
protected:
  std::vector<u8> capture(const char* name) {
    return demogl::capturePresented(std::string("partner_") + name, &mW, &mH);
  }
  static f64 difference(const std::vector<u8>& a, const std::vector<u8>& b) { return demogl::meanDifference(a, b); }
};

TEST_F(PartnerGl, ThePartnerWalksUpBehindPlayerZeroAndThePicturesSettle) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);

  // The stage's humanoids walk and turn on their own (and come up to the
  // players once they notice them): each picture is drawn a frame after
  // they were hidden, so that only the players' walk and rest are compared.
  const auto playersOnly = [&](const char* name) {
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    frames(1);
    return capture(name);
  };
  frames(119);  // the fade-in and the partner's start wait
  demogl::DemoStageGl::hideRains();
  const std::vector<u8> start = playersOnly("start");
  ASSERT_FALSE(start.empty());
  // Two pictures a few frames apart while the players walk, and again once
  // they stand (the lamps' slow pulse moves little in that time).
  mInput.mKeys[kScanW] = 0x80;
  frames(59);
  const std::vector<u8> walking = playersOnly("walking");
  frames(3);
  const std::vector<u8> walkingOn = playersOnly("walking_on");
  frames(56);
  mInput.mKeys[kScanW] = 0;
  frames(179);
  const std::vector<u8> settled = playersOnly("settled");
  frames(3);
  const std::vector<u8> settledOn = playersOnly("settled_on");

  const f64 walked = difference(start, walking), walk = difference(walking, walkingOn),
            rest = difference(settled, settledOn);
  EXPECT_GT(walked, 4.0) << "the walk changed nothing on screen";
  EXPECT_LT(rest * 2.0, walk) << "the pictures did not settle";
  const f32 apart = std::hypot(partner->mPos.x - leader->mPos.x, partner->mPos.z - leader->mPos.z);
  EXPECT_LE(apart, 220.0f);
  std::cout << "mean differences: start to walking " << walked << ", along the walk " << walk << ", settled " << rest
            << "; partner " << apart << " from player 0 (" << mW << " x " << mH << ")\n";

  // Player 0 turned round with the mouse where he stands: the partner that
  // followed him stands in the picture ("partner_looking_back.png").
  const f32 yaw = leader->getAngleY();
  for (u32 i = 0; i < 300 && std::fabs(std::remainder(leader->getAngleY() - yaw, 6.2831853f)) < 2.95f; ++i) {
    mInput.mMouse.mDx = 10;  // at 60 frames a second the asked heading leads him by a little
    frames(1);
  }
  mInput.mMouse.mDx = 0;
  frames(90);
  const f32 turned = std::fabs(std::remainder(leader->getAngleY() - yaw, 6.2831853f));
  const std::vector<u8> back = capture("looking_back");
  {
    const f32 y = leader->getAngleY(), dx = partner->mPos.x - leader->mPos.x, dz = partner->mPos.z - leader->mPos.z;
    std::cout << "looking back: player 0 at (" << leader->mPos.x << ", " << leader->mPos.z << ") yaw " << y
              << ", the partner " << (dx * std::cos(y) - dz * std::sin(y)) << " to his side and "
              << (dx * std::sin(y) + dz * std::cos(y)) << " ahead\n";
  }
  EXPECT_GT(turned, 2.9f) << "player 0 did not stay turned round";
  EXPECT_GT(difference(settled, back), 4.0) << "the picture looking back is the one looking ahead";
  EXPECT_LE(std::hypot(partner->mPos.x - leader->mPos.x, partner->mPos.z - leader->mPos.z), 220.0f);
}

// No key pressed: player 0 stands at the start, the partner armed as the
// flow test arms it; the view is held beside and behind the partner looking
// past it at the soldier. Once the partner holds its gun up at the soldier
// the picture is kept ("partner_aims_at_soldier.png"); with the soldier
// hidden the picture round its chest changes (it is drawn). Then it fires
// and the soldier falls.
TEST_F(PartnerGl, OnTheSecondStageThePartnerRaisesItsGunAtTheSoldier) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 114, 1360, &mClock));
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(partner, nullptr);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  uEm23* soldier = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum() && !soldier; ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) soldier = unit->castTo<uEm23>();
  ASSERT_NE(soldier, nullptr);
  ASSERT_TRUE(apptest::armWithTheLotsHandgun(partner));
  const auto eyeAndTarget = [&](ZeVector3& eye, ZeVector3& target) {
    ZeVector3 ahead = soldier->mPos - partner->mPos;
    ahead.y = 0.0f;
    ahead = ahead * (1.0f / std::max(ahead.length(), 1.0f));
    const ZeVector3 side(ahead.z, 0.0f, -ahead.x);
    eye = partner->mPos - ahead * 260.0f + side * 150.0f + ZeVector3(0.0f, 200.0f, 0.0f);
    target = partner->mPos + ahead * 600.0f + ZeVector3(0.0f, 110.0f, 0.0f);
  };
  const auto view = [&](u32 n, const std::string& name) {
    ZeVector3 eye, target;
    eyeAndTarget(eye, target);
    return captureHeld(eye, target, n, "partner_" + name, &mW, &mH);
  };
  const auto aiming = [&] { return think->mpTarget.get() == soldier && partner->mActionNo == 28; };
  for (u32 i = 0; i < 60 * 10 && !aiming(); ++i) {
    ZeVector3 eye, target;
    eyeAndTarget(eye, target);
    ASSERT_TRUE(holdView(eye, target, 1, false));
  }
  ASSERT_TRUE(aiming()) << "the partner never held its gun up at the soldier; action " << partner->mActionNo;
  std::vector<u8> aims = view(20, "aims_at_soldier");
  // Hidden a few frames: the presented picture is a frame behind.
  std::vector<u8> without;
  for (u32 i = 0; i < 3; ++i) {
    soldier->setDrawEnable(false);
    without = view(1, "soldier_hidden");
  }
  soldier->setDrawEnable(true);
  const f64 change = demogl::meanChangeAround(aims, without, soldier->mPos + ZeVector3(0.0f, 120.0f, 0.0f), 8, mW, mH);
  EXPECT_GT(change, 4.0) << "the soldier is not drawn where it stands";
  std::cout << "round the soldier's chest " << change << " (" << mW << " x " << mH << ")\n";

  // Then it fires, and the soldier falls. Its life is left below what one
  // shot takes, as earlier hits would leave it: the handgun takes a
  // twentieth of a full life a shot, and twenty shots a cool-down apart
  // would hold the picture for a minute. The picture of the frame after the
  // trigger is kept ("partner_fires.png"), and the one once the soldier is
  // down ("partner_soldier_down.png"); round its chest the two differ.
  // Player 0 stands still: no key is pressed.
  constexpr s32 kWornLife = 30;
  soldier->setLife(kWornLife);
  const ZeVector3 chest = soldier->mPos + ZeVector3(0.0f, 120.0f, 0.0f);
  // The top of the soldier's figure (its highest joint) above its feet.
  const auto height = [&] {
    f32 top = 0.0f;
    for (u32 j = 0; j < soldier->mJointNum; ++j)
      top = std::max(top, soldier->getJointMatrix(s32(j)).m[3].y - soldier->mPos.y);
    return top;
  };
  const f32 standing = height();
  ASSERT_GT(standing, 100.0f) << "the soldier does not stand";
  std::vector<u8> fires;
  s32 fired = -1, fell = -1;
  for (s32 i = 0; i < 60 * 8 && (fired < 0 || fell < 0); ++i) {
    ZeVector3 eye, target;
    eyeAndTarget(eye, target);
    ASSERT_TRUE(holdView(eye, target, 1, false));
    if (fired < 0 && partner->mActionNo == 30) {
      fired = i;
      fires = view(2, "fires");
    }
    if (fell < 0 && soldier->mLife <= 0) fell = i;
  }
  ASSERT_GE(fired, 0) << "the partner never fired; action " << partner->mActionNo;
  ASSERT_GE(fell, 0) << "no shot felled the soldier; its life " << soldier->mLife;
  EXPECT_FALSE(fires.empty());
  // It goes down: the view held until its figure is below half its height.
  s32 down = 0;
  for (; down < 60 * 3 && height() > 0.5f * standing; ++down) {
    ZeVector3 eye, target;
    eyeAndTarget(eye, target);
    ASSERT_TRUE(holdView(eye, target, 1, false));
  }
  EXPECT_LE(height(), 0.5f * standing) << "the soldier did not go down";
  const std::vector<u8> lying = view(2, "soldier_down");
  const f64 fall = demogl::meanChangeAround(fires, lying, chest, 8, mW, mH);
  EXPECT_GT(fall, 4.0) << "the picture round the soldier did not change as it fell";
  std::cout << "the partner fired after " << fired << " frames, the soldier's life ran out " << fell - fired
            << " frames later and it was down " << down << " frames after that (from " << standing << " high to "
            << height() << "); round its chest " << fall << "\n";
}

// Stage 114 with the enemies gone and player 0 stood by the crouch spots:
// the partner, armed and with its knife in slot 9, goes to the breakable
// crate south-east of the spots and raises its knife at it; the picture of
// it there is kept ("partner_at_crate.png"), seen from beside the crate.
// Its swing breaks the crate ("partner_crate_broken.png").
TEST_F(PartnerGl, OnTheSecondStageThePartnerGoesToTheCrateWithItsKnife) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 114, 1360, &mClock));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  ASSERT_TRUE(apptest::armWithTheLotsHandgun(partner));
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(partner->mItemManager.requestItemSet(0x101, -2, 9, levels, *partner), nullptr);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* e = sEnemy::get()->getWork(n)) e->kill();
  const ZeVector3 crate(-600.0f, 0.0f, -450.0f);
  const ZeVector3 eye = crate + ZeVector3(350.0f, 260.0f, -250.0f), target = crate + ZeVector3(0.0f, 60.0f, 0.0f);
  bool there = false;
  for (u32 i = 0; i < 60 * 15 && !there; ++i) {
    leader->mPos = ZeVector3(-800.0f, 0.0f, 100.0f);
    ASSERT_TRUE(holdView(eye, target, 1, false));
    there = think->mState == 24 && think->mbAtObjFar && partner->mActionNo == 35;
  }
  ASSERT_TRUE(there) << "the partner never raised its knife at the crate; state " << think->mState << ", action "
                     << partner->mActionNo;
  const std::vector<u8> picture = captureHeld(eye, target, 10, "partner_at_crate", &mW, &mH);
  EXPECT_FALSE(picture.empty());
  std::cout << "the partner at (" << partner->mPos.x << ", " << partner->mPos.z << ") by the crate\n";

  // It swings the knife and the crate breaks: its pieces fly off, and the
  // picture round the crate's middle changes ("partner_crate_broken.png").
  uOmBreak* box = nullptr;
  for (s32 n = 0; n < sObjModel::get()->getWorkNum() && !box; ++n)
    if (uNoxModel* unit = sObjModel::get()->getWork(n)) box = unit->castTo<uOm0823>();
  ASSERT_NE(box, nullptr) << "stage 114 placed no crate";
  cUnitHandle held(box);
  s32 broke = -1;
  for (s32 i = 0; i < 60 * 6 && broke < 0; ++i) {
    leader->mPos = ZeVector3(-800.0f, 0.0f, 100.0f);
    ASSERT_TRUE(holdView(eye, target, 1, false));
    if (held.get() && box->mbBroken) broke = i;
  }
  ASSERT_GE(broke, 0) << "the knife never broke the crate; action " << partner->mActionNo;
  EXPECT_EQ(box->mKillerSlot, s32(partner->mPlayerNo));
  const std::vector<u8> broken = captureHeld(eye, target, 20, "partner_crate_broken", &mW, &mH);
  const f64 change = demogl::meanChangeAround(picture, broken, crate + ZeVector3(0.0f, 75.0f, 0.0f), 12, mW, mH);
  EXPECT_GT(change, 4.0) << "the picture round the crate did not change as it broke";
  std::cout << "the crate broke " << broke << " frames after the partner raised its knife; round it " << change
            << "\n";
}

// Stage 114 with player 0 crouched at the west crouch spot (through its
// prompt): the partner takes the east one and crouches there, seen from
// behind the spot. Round the partner's shoulders the picture of it as its
// crouch begins ("partner_at_cover.png") and the one once it is down
// ("partner_crouched.png") differ: its figure went down.
TEST_F(PartnerGl, OnTheSecondStageThePartnerCrouchesAtTheOtherSpot) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 114, 1360, &mClock));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  ASSERT_TRUE(apptest::armWithTheLotsHandgun(partner));
  uOmCrouch* spots[2] = {};
  for (s32 n = 0; n < sObjModel::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sObjModel::get()->getWork(n))
      if (auto* c = unit->castTo<uOmCrouch>()) spots[spots[0] ? 1 : 0] = c;
  ASSERT_TRUE(spots[0] && spots[1]) << "stage 114 placed no crouch spots";
  if (spots[0]->mPos.x > spots[1]->mPos.x) std::swap(spots[0], spots[1]);
  uOmCrouch* mine = spots[0];
  uOmCrouch* theirs = spots[1];
  const auto promptOf = [](const uOmCrouch* spot) -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == spot) return b;
    return nullptr;
  };
  const f32 myYaw = mine->getAngleY();
  cActionButton* prompt = nullptr;
  for (u32 i = 0; i < 120 && !(prompt && prompt->mActive); ++i) {
    leader->mPos = mine->mPos + ZeVector3(std::sin(myYaw) * 60.0f, 0.0f, std::cos(myYaw) * 60.0f);
    frames(1);
    prompt = promptOf(mine);
  }
  ASSERT_TRUE(prompt && prompt->mActive) << "the crouch prompt is never player 0's";
  prompt->execute(0);
  bool down = false;
  for (u32 i = 0; i < 180 && !down; ++i) {
    frames(1);
    down = (leader->mState & uPlayer::kStateCrouch) != 0;
  }
  ASSERT_TRUE(down) << "player 0 never crouches; action " << leader->mActionNo;

  // Seen from behind the east spot (away from its cover), a little aside.
  const f32 yaw = theirs->getAngleY();
  const ZeVector3 ahead(std::sin(yaw), 0.0f, std::cos(yaw)), side(ahead.z, 0.0f, -ahead.x);
  const ZeVector3 eye = theirs->mPos + ahead * 700.0f + side * 250.0f + ZeVector3(0.0f, 380.0f, 0.0f);
  const ZeVector3 target = theirs->mPos + ZeVector3(0.0f, 80.0f, 0.0f);
  // The picture of the frame its crouch begins, still standing at the spot.
  std::vector<u8> standing;
  for (u32 i = 0; i < 60 * 12 && standing.empty(); ++i) {
    ASSERT_TRUE(holdView(eye, target, 1));
    if (partner->mActionNo == uOmCrouch::kActCrouchOn || (partner->mState & uPlayer::kStateCrouch))
      standing = demogl::capturePresented("partner_at_cover", &mW, &mH);
  }
  ASSERT_FALSE(standing.empty()) << "the partner never began to crouch; state " << think->mState << ", action "
                                 << partner->mActionNo;
  bool crouched = false;
  for (u32 i = 0; i < 120 && !crouched; ++i) {
    ASSERT_TRUE(holdView(eye, target, 1, false));
    crouched = theirs->mHolder == 1 && (partner->mState & uPlayer::kStateCrouch) != 0;
  }
  ASSERT_TRUE(crouched) << "the partner never crouched at the other spot; state " << think->mState << ", action "
                        << partner->mActionNo << ", the spot's holder " << theirs->mHolder;
  // Where a standing figure's shoulders are.
  const ZeVector3 chest = partner->mPos + ZeVector3(0.0f, 140.0f, 0.0f);
  const std::vector<u8> low = captureHeld(eye, target, 40, "partner_crouched", &mW, &mH);
  EXPECT_TRUE(partner->mState & uPlayer::kStateCrouch) << "stood up again; action " << partner->mActionNo;
  const f64 change = demogl::meanChangeAround(standing, low, chest, 10, mW, mH);
  EXPECT_GT(change, 4.0) << "the picture round the partner did not change as it crouched";
  std::cout << "the partner crouched at (" << partner->mPos.x << ", " << partner->mPos.z << "); round its chest "
            << change << "\n";
}

}  // namespace

// Stage 100 with the humanoids gone: player 0 goes down where the partner
// has followed him, seen from his side. The picture as he goes down is kept
// ("partner_leader_down.png"), one while the partner helps him up
// ("partner_helps_up.png") and one once he stands again
// ("partner_leader_up.png"); round his chest the last two differ.
// Booted on the test's clock, the humanoids go once the stage has settled:
// killed before, the carriers' crates they drop, hidden at the world origin
// where player 0 stands, are shown again by the stage's own records.
TEST_F(PartnerGl, ThePartnerHelpsPlayerZeroUpWhenHeIsDown) {
  mbBootOnClock = true;
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->kill();
  frames(119);  // the fade-in and the partner's start wait
  const ZeVector3 at = leader->mPos;
  const ZeVector3 eye = at + ZeVector3(330.0f, 170.0f, -120.0f), target = at + ZeVector3(0.0f, 60.0f, -120.0f);
  leader->setLife(1);
  const std::vector<u8> down = captureHeld(eye, target, 2, "partner_leader_down", &mW, &mH);
  ASSERT_FALSE(down.empty());
  s32 treat = 0;
  for (; treat < 60 * 10 && partner->mActionNo != 112; ++treat) ASSERT_TRUE(holdView(eye, target, 1, false));
  ASSERT_EQ(partner->mActionNo, 112) << "the partner never helped him; its think state "
                                     << partner->getPartnerThink()->mState;
  const std::vector<u8> helping = captureHeld(eye, target, 40, "partner_helps_up", &mW, &mH);
  s32 up = 0;
  for (; up < 60 * 10 && (leader->mLife <= 1 || partner->mActionNo == 112 || leader->isEventActionRunning()); ++up)
    ASSERT_TRUE(holdView(eye, target, 1, false));
  EXPECT_EQ(leader->mLife, 2) << "not up";
  const std::vector<u8> standing = captureHeld(eye, target, 60, "partner_leader_up", &mW, &mH);
  const f64 change = demogl::meanChangeAround(helping, standing, at + ZeVector3(0.0f, 120.0f, 0.0f), 8, mW, mH);
  EXPECT_GT(change, 4.0) << "the picture round his chest is the same helped and up";
  std::cout << "the treat began " << treat << " frames after he went down; both were done " << up
            << " frames after the picture of the help; round his chest " << change << " (" << mW << " x " << mH
            << ")\n";
}
