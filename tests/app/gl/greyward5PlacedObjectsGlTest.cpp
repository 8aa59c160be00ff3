// The program's main system on the GL backend plays stage 100 from the demo
// tree: the coin and the bolted lid placed after the door are in player 0's
// view as the layout selector gives it, and a camera held beside them sees
// them ("placed_objects.png"): the coin's gold disc where the coin stands,
// the lid's steel hatch where the lid lies; and the crate
// ("placed_crate.png"), its wooden slabs; player 0's shot takes the coin:
// its gold in his view before ("coin_in_sight.png"), none there after
// ("coin_taken.png"); the two-player lorry on the south-east paving
// ("placed_track.png"); the yard's hinged door locked, then opened by player
// 0's push once its padlock is let go ("door_locked.png", "door_open.png"):
// the leaf's pixels swing off the doorway and the padlock's leave its
// mount on the latch post; the breakable door's panels, then two knocked
// out ("door_panels.png", "door_holes.png"): holes show where they were;
// the parked rotor on the building's roof ("rotor_a.png", "rotor_b.png"):
// its blades stand elsewhere a few frames later; the pane and the display
// case whole and broken ("glass_pane.png", "display_case.png" and their
// "_broken" pictures); the spike trap's plate,
// then its spikes up ("spike_trap.png", "spike_trap_sprung.png").
// The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmBolt.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmChain.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoin.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmLock.h"
#include "game/object/uOmSpileTrap.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageCorpse.h"

namespace {

class PlacedObjectsGl : public demogl::DemoStagePlayGl {
protected:
};

// Gold pixels (bright red over green, both well over blue) in the square of
// `half` about (cx, cy), clipped to the picture.
u32 countGoldAround(const std::vector<u8>& picture, u32 cx, u32 cy, u32 half, u32 width, u32 height) {
  if (picture.size() < size_t(width) * height * 4) return 0;
  const u32 top = cy > half ? cy - half : 0, bottom = std::min(cy + half, height - 1);
  const u32 left = cx > half ? cx - half : 0, right = std::min(cx + half, width - 1);
  u32 gold = 0;
  for (u32 row = top; row <= bottom; ++row)
    for (u32 col = left; col <= right; ++col) {
      const u8* c = &picture[(size_t(row) * width + col) * 4];
      gold += c[0] > 120 && c[0] >= c[1] && c[0] > c[2] + 60 && c[1] > c[2] + 30;
    }
  return gold;
}

TEST_F(PlacedObjectsGl, TheCoinShowsItsGoldAndTheLidItsHatchInPlayerZerosView) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  const uOm08fa* coin = nullptr;
  const uOm089F* lid = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n)) {
      if (auto* c = unit->castTo<uOm08fa>()) coin = c;
      if (auto* l = unit->castTo<uOm089F>()) lid = l;
    }
  ASSERT_TRUE(coin && lid) << "stage 100 holds no coin or no lid";
  // Player 0 stands in the stage's layout, so both are in his view.
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(coin->getTransView() & (1u << view)) << "the coin is out of player 0's view";
  EXPECT_TRUE(lid->getTransView() & (1u << view)) << "the lid is out of player 0's view";
  // From the yard's side, a little above both, looking between them.
  const ZeVector3 between = (coin->mPos + lid->mPos) * 0.5f;
  const ZeVector3 eye = between + ZeVector3(260.0f, 170.0f, -380.0f);
  const std::vector<u8> picture = captureHeld(eye, between, 30, "placed_objects", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  // Gold about the coin's point, and the hatch's steel (bright, no strong
  // hue) at the lid's.
  u32 cx = 0, cy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(coin->mPos, mW, mH, &cx, &cy)) << "the coin is off the screen";
  const u32 goldPixels = countGoldAround(picture, cx, cy, 30, mW, mH);
  f64 hatch[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(picture, lid->mPos + ZeVector3(0, 10, 0), 3, mW, mH, hatch)) << "the lid is off the screen";
  std::cout << "gold pixels about the coin " << goldPixels << ", the lid " << hatch[0] << " " << hatch[1] << " "
            << hatch[2] << "\n";
  EXPECT_GE(goldPixels, 40u) << "no gold disc where the coin stands";
  EXPECT_GT(hatch[0] + hatch[1] + hatch[2], 300.0) << "no bright hatch where the lid lies";
  EXPECT_LT(hatch[0] - hatch[2], 60.0);
}

// The crate to the left of the start ("placed_crate.png"): its three wooden
// slabs stacked 150 high, brown about its middle, seen from before it and a
// little above.
TEST_F(PlacedObjectsGl, TheCrateStandsAsThreeWoodenSlabs) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm0823* crate = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    // The yard's own crate (list 0), not a carried one.
    if (uNoxModel* unit = objects->getWork(n); unit && unit->mSetGroup == 0 && unit->castTo<uOm0823>())
      crate = unit->castTo<uOm0823>();
  ASSERT_NE(crate, nullptr) << "stage 100 holds no crate";
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(crate->getTransView() & (1u << view)) << "the crate is out of player 0's view";
  const ZeVector3 middle = crate->mPos + ZeVector3(0, 75, 0);
  const std::vector<u8> picture = captureHeld(middle + ZeVector3(150.0f, 120.0f, -330.0f), middle, 30, "placed_crate", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  f64 wood[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(picture, crate->mPos + ZeVector3(-20, 50, -50), 3, mW, mH, wood))
      << "the crate is off the screen";
  std::cout << "the crate's front " << wood[0] << " " << wood[1] << " " << wood[2] << "\n";
  EXPECT_GT(wood[0], wood[2] + 30.0) << "no brown wood where the crate stands";
  EXPECT_GT(wood[0], 60.0);
}

// Stage 100's explosive barrel in the east yard ("placed_barrel.png"): a
// red drum beside the blast corner's blue drum and bottle crate; set off
// ("placed_barrel_blast.png"), its fireball bursts bright orange about it
// and the drum is gone.
TEST_F(PlacedObjectsGl, TheBarrelStandsRedAndItsBlastBurstsInOrangeFire) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm0886* barrel = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<uOm0886>()) barrel = unit->castTo<uOm0886>();
  ASSERT_NE(barrel, nullptr) << "stage 100 holds no barrel";
  const ZeVector3 middle = barrel->mPos + ZeVector3(0, heldModels::kBarrelHeight * 0.5f, 0);
  // From the east, south of the stairs: the drum and the bottle crate stand
  // to the barrel's right, clear of it.
  const ZeVector3 eye = middle + ZeVector3(300.0f, 160.0f, -250.0f);
  // Red: strong red over green and blue; fire: bright red and green over blue.
  const auto count = [&](const std::vector<u8>& picture, bool fire) {
    u32 cx = 0, cy = 0, n = 0;
    if (!demogl::pixelOfPoint(middle, mW, mH, &cx, &cy) || picture.size() < size_t(mW) * mH * 4) return 0u;
    const u32 half = mH / 6;
    for (u32 row = cy > half ? cy - half : 0; row < std::min(cy + half, mH); ++row)
      for (u32 col = cx > half ? cx - half : 0; col < std::min(cx + half, mW); ++col) {
        const u8* c = &picture[(size_t(row) * mW + col) * 4];
        n += fire ? c[0] > 200 && c[1] > 90 && c[1] > c[2] + 60 : c[0] > 110 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
      }
    return n;
  };
  const std::vector<u8> standing = captureHeld(eye, middle, 30, "placed_barrel", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  const u32 red = count(standing, false), fireBefore = count(standing, true);
  barrel->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal);
  const std::vector<u8> blast = captureHeld(eye, middle, 8, "placed_barrel_blast", &mW, &mH);
  ASSERT_FALSE(blast.empty());
  const u32 fire = count(blast, true);
  std::cout << "the barrel's red pixels " << red << ", orange ones before " << fireBefore << " and in the blast "
            << fire << "\n";
  EXPECT_GT(red, 300u) << "no red drum where the barrel stands";
  EXPECT_EQ(barrel->mbExploded, 1);
  EXPECT_GT(fire, fireBefore + 500u) << "no orange fire where the barrel blew";
}

// Stage 100's glass: the pane in the back building's upper window, seen
// from the yard below ("glass_pane.png"), and the display case by the
// building's west end ("display_case.png"), the spray showing through its
// blended glass; broken ("glass_pane_broken.png",
// "display_case_broken.png"), the pane's pixels are gone from the window and
// the case's from its place.
TEST_F(PlacedObjectsGl, ThePaneAndTheDisplayCaseShowTheirGlassAndLoseItWhenBroken) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm0701* pane = apptest::findPlacedOfKind<uOm0701>();
  uOm08da* glassCase = apptest::findPlacedOfKind<uOm08da>();
  ASSERT_TRUE(pane && glassCase) << "stage 100 holds no pane or no display case";
  const ZeVector3 paneMiddle = pane->mPos + ZeVector3(0, heldModels::kGlassPaneSize * 0.5f, 0);
  const ZeVector3 caseMiddle = glassCase->mPos + ZeVector3(0, heldModels::kCaseStandHeight, 0);
  const ZeVector3 paneEye = paneMiddle + ZeVector3(150.0f, -60.0f, -450.0f);
  const ZeVector3 caseEye = caseMiddle + ZeVector3(250.0f, 80.0f, -200.0f);
  size_t paneWhole = 0, caseWhole = 0, paneBroken = 0, caseBroken = 0;
  meanRowOf(pane, paneEye, paneMiddle, "glass_pane", &paneWhole);
  meanRowOf(glassCase, caseEye, caseMiddle, "display_case", &caseWhole);
  // The case's glass is blended: the spray it holds shows through it.
  ASSERT_FALSE(glassCase->mItems.empty());
  uNoxModel* spray = glassCase->mItems[0].get() ? glassCase->mItems[0].get()->castTo<uNoxModel>() : nullptr;
  ASSERT_NE(spray, nullptr) << "the case holds no spray";
  size_t sprayPixels = 0;
  meanRowOf(spray, caseEye, caseMiddle, "display_case_spray", &sprayPixels, nullptr, 2);
  std::cout << "the spray's pixels through the case's glass " << sprayPixels << "\n";
  EXPECT_GT(sprayPixels, 150u) << "the spray does not show through the glass";
  // Broken as a peer's break message breaks them.
  EXPECT_TRUE(pane->takeBreak(0, 0, 0));
  EXPECT_TRUE(glassCase->takeBreak(0, 0, 0));
  frames(3);
  meanRowOf(pane, paneEye, paneMiddle, "glass_pane_broken", &paneBroken);
  meanRowOf(glassCase, caseEye, caseMiddle, "display_case_broken", &caseBroken);
  std::cout << "the pane's pixels whole " << paneWhole << ", broken " << paneBroken << "; the case's whole "
            << caseWhole << ", broken " << caseBroken << "\n";
  EXPECT_GT(paneWhole, 3000u) << "no pane in the window";
  EXPECT_GT(caseWhole, 3000u) << "no display case by the building";
  // What changes is the shards flying past the window.
  EXPECT_LT(paneBroken, paneWhole / 4) << "the broken pane still shows";
  EXPECT_LT(caseBroken, caseWhole / 2) << "the broken case still shows";
}

// Stage 100's spike trap by the south wall, seen from the yard a little
// above: armed, only its flat plate with its nine slots shows
// ("spike_trap.png"); sprung, its spikes stand up out of the slots
// ("spike_trap_sprung.png"), the back ones' tips over the plate's far edge,
// against the wall.
TEST_F(PlacedObjectsGl, TheSpikeTrapsSpikesStandUpOutOfItsPlateWhenItSprings) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm08c6* trap = apptest::findPlacedOfKind<uOm08c6>();
  ASSERT_NE(trap, nullptr) << "stage 100 holds no spike trap";
  ASSERT_EQ(trap->mActionNo, uOmSpileTrap::kActWait) << "sprung before anyone stepped on it";
  const ZeVector3 target = trap->mPos + ZeVector3(0, 25, 0);
  const ZeVector3 eye = target + ZeVector3(120.0f, 110.0f, 260.0f);
  size_t plate = 0;
  std::vector<u8> armed;
  meanRowOf(trap, eye, target, "spike_trap", &plate, &armed);
  trap->requestAction(uOmSpileTrap::kActBoot, uPawn::kNetFlagLocal);
  // The camera held on the trap all the while, so that it stands there
  // when the spikes are up (they stay up 2 s).
  for (u32 i = 0; i < 120 && trap->mActionNo != uOmSpileTrap::kActDown; ++i) holdView(eye, target, 1, false);
  ASSERT_EQ(trap->mActionNo, uOmSpileTrap::kActDown) << "the spikes never rise";
  const std::vector<u8> sprung = captureHeld(eye, target, 4, "spike_trap_sprung", &mW, &mH);
  ASSERT_TRUE(!armed.empty() && armed.size() == sprung.size());
  u32 edgeX = 0, edgeY = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(trap->mPos + ZeVector3(0, 4, -heldModels::kSpikePlateHalf), mW, mH, &edgeX, &edgeY))
      << "the plate's far edge is off the screen";
  u32 changed = 0, overTheEdge = 0;
  for (size_t i = 0; i < size_t(mW) * mH; ++i)
    if (isChangedPixel(armed, sprung, i)) {
      ++changed;
      overTheEdge += i / mW < edgeY;
    }
  std::cout << "the plate's pixels " << plate << "; sprung, " << changed << " pixels change, " << overTheEdge
            << " of them over its far edge\n";
  EXPECT_GT(plate, 5000u) << "no plate where the trap lies";
  EXPECT_GT(changed, 1500u) << "no spikes over the plate";
  EXPECT_GT(overTheEdge, 100u) << "the spikes do not stand up";
}

// Stage 100's body (object list 1), seen from its side ("body_standing.png"):
// a humanoid figure in its uniform, lit, propped up, leaning; once its game flag rises it goes
// limp and slumps onto the paving ("body_slumped.png"): its pixels stay
// drawn and their mean row drops toward the ground.
TEST_F(PlacedObjectsGl, TheBodyStandsProppedAndSlumpsOntoThePavingWhenItsFlagRises) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOmde94* body = apptest::findPlacedOfKind<uOmde94>();
  ASSERT_NE(body, nullptr) << "stage 100 holds no body";
  ASSERT_EQ(body->mActionNo, uOmDead::kActWait) << "limp before its flag";
  const ZeVector3 target = body->mPos + ZeVector3(0, 80, 0);
  const ZeVector3 eye = target + ZeVector3(-220.0f, 40.0f, 30.0f);
  size_t standing = 0, slumped = 0;
  std::vector<u8> shown, hidden;
  const f64 rowStanding = meanRowOf(body, eye, target, "body_standing", &standing, &shown, 30, &hidden);
  // Lit by the courtyard's lights, its uniform shows: not a black shape.
  f64 brightness = 0;
  for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4)
    if (isChangedPixel(shown, hidden, i / 4)) brightness += f64(shown[i]) + shown[i + 1] + shown[i + 2];
  brightness = standing ? brightness / (3.0 * f64(standing)) : 0.0;
  cNoxMainState* nox = cNoxMainState::get();
  ASSERT_NE(nox, nullptr);
  nox->setGameFlag(stagetool::kCorpseFlag);
  for (u32 i = 0; i < 60 && body->mActionNo != uOmDead::kActRagdoll; ++i) holdView(eye, target, 1, false);
  nox->clearGameFlag(stagetool::kCorpseFlag);
  ASSERT_EQ(body->mActionNo, uOmDead::kActRagdoll) << "the body does not go limp";
  holdView(eye, target, 120);  // four seconds to fall and settle
  const f64 rowSlumped = meanRowOf(body, eye, target, "body_slumped", &slumped, nullptr, 2);
  std::cout << "the body's pixels standing " << standing << " (mean row " << rowStanding << "), slumped " << slumped
            << " (mean row " << rowSlumped << ")\n";
  std::cout << "the standing body's mean brightness " << brightness << "\n";
  EXPECT_GT(standing, 250u) << "no figure where the body stands";
  EXPECT_GT(brightness, 40.0) << "the body draws black, unlit";
  EXPECT_GT(slumped, 120u) << "the slumped body is not drawn";
  EXPECT_GT(rowSlumped, rowStanding + 12.0) << "the body's pixels do not drop to the paving";
}

// Player 0 aims the lot's handgun with the mouse; the coin stands on his
// line of fire 250 ahead, gold in his own view; one click and it is gone.
TEST_F(PlacedObjectsGl, PlayerZeroSeesTheCoinsGoldClicksAndSeesItGone) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm08fa* coin = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<uOm08fa>()) coin = unit->castTo<uOm08fa>();
  ASSERT_NE(coin, nullptr) << "stage 100 holds no coin";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(apptest::handTheLotsHandgun(player), nullptr);
  cUnitHandle coinHandle(coin);
  mInput.mCursorX = mInput.mCursorY = 20;
  frames(10);
  mInput.mMouse.mButtons[1] = 0x80;  // aim
  framesUntil(120, [&] { return player->mActionNo == 28; });
  ASSERT_EQ(player->mActionNo, 28) << "no ready loop";
  const auto onTheLine = [&] {
    if (coinHandle.get()) apptest::standOnTheLineOfFire(player, coin, 250.0f);
  };
  for (u32 i = 0; i < 3; ++i) {
    onTheLine();
    frame(i + kDrawnFrames >= 3);
  }
  const ZeVector3 spot = coin->mPos;
  const std::vector<u8> before = demogl::capturePresented("coin_in_sight", &mW, &mH);
  ASSERT_FALSE(before.empty());
  u32 cx = 0, cy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(spot, mW, mH, &cx, &cy)) << "the coin is off the screen";
  const u32 goldBefore = countGoldAround(before, cx, cy, 40, mW, mH);
  mInput.mMouse.mButtons[0] = 0x80;  // fire
  frames(1);
  mInput.mMouse.mButtons[0] = 0;
  for (u32 i = 0; i < 30 && coinHandle.get() && coin->mActionNo != uOmCoin::kActDie; ++i) {
    onTheLine();
    frames(1);
  }
  mInput.mMouse.mButtons[1] = 0;
  framesUntil(60, [&] { return !(coinHandle.get() && coinHandle.get()->isAlive()); });
  EXPECT_TRUE(!coinHandle.get() || !coinHandle.get()->isAlive()) << "the coin is not killed";
  // The shot's muzzle flash stands between the camera and the coin's spot,
  // and its star is gold too; it lasts up to ten frames, and the coin may
  // go sooner: it is left out of the picture.
  for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
    if (e->isAlive() && e->getEffectList() && std::string(e->getEffectList()->mPath) == stagetool::kMuzzleFlashList)
      e->setDraw(false);
  frames(3);
  const std::vector<u8> after = demogl::capturePresented("coin_taken", &mW, &mH);
  ASSERT_FALSE(after.empty());
  ASSERT_TRUE(demogl::pixelOfPoint(spot, mW, mH, &cx, &cy));
  const u32 goldAfter = countGoldAround(after, cx, cy, 40, mW, mH);
  std::cout << "gold about the coin's spot before the shot " << goldBefore << ", after " << goldAfter << "\n";
  EXPECT_GE(goldBefore, 40u) << "no gold where the coin floats";
  EXPECT_LT(goldAfter, 5u) << "gold left where the coin was";
}

// The push box right of the start and the chain hanging behind the coin
// ("placed_box_chain.png"), seen from the start's side: the box's planks
// brown about its middle, the chain's steel links grey about its middle.
TEST_F(PlacedObjectsGl, ThePushBoxStandsAsAPlankBoxAndTheChainHangsInLinks) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm00031mBox* box = nullptr;
  uOm0896* chain = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n)) {
      if (auto* b = unit->castTo<uOm00031mBox>()) box = b;
      if (auto* c = unit->castTo<uOm0896>()) chain = c;
    }
  ASSERT_TRUE(box && chain) << "stage 100 holds no push box or no chain";
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(box->getTransView() & (1u << view)) << "the box is out of player 0's view";
  EXPECT_TRUE(chain->getTransView() & (1u << view)) << "the chain is out of player 0's view";
  const ZeVector3 boxMiddle = box->mPos + ZeVector3(0, 100, 0), chainMiddle = chain->mPos + ZeVector3(0, -140, 0);
  const ZeVector3 between = (boxMiddle + chainMiddle) * 0.5f;
  const std::vector<u8> picture =
      captureHeld(between + ZeVector3(60.0f, 120.0f, -900.0f), between, 30, "placed_box_chain", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  f64 wood[3] = {}, steel[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(picture, box->mPos + ZeVector3(0, 60, -50), 3, mW, mH, wood))
      << "the box is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(picture, chain->mPos + ZeVector3(0, -100, 0), 1, mW, mH, steel))
      << "the chain is off the screen";
  std::cout << "the box's front " << wood[0] << " " << wood[1] << " " << wood[2] << ", the chain " << steel[0] << " "
            << steel[1] << " " << steel[2] << "\n";
  EXPECT_GT(wood[0], wood[2] + 30.0) << "no brown planks where the box stands";
  EXPECT_GT(steel[0] + steel[1] + steel[2], 240.0) << "no bright steel where the chain hangs";
}

// The two-player box on the south-east paving ("placed_track.png"), seen
// from the start's side past its cab: the cab red, the cargo box behind it
// olive on top (green over blue), both where the lorry stands.
TEST_F(PlacedObjectsGl, TheTwoPlayerBoxStandsAsALorryWithARedCab) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm1302Track* track = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<uOm1302Track>()) track = unit->castTo<uOm1302Track>();
  ASSERT_NE(track, nullptr) << "stage 100 holds no two-player box";
  const ZeVector3 middle = track->mPos + ZeVector3(0, 150, 0);
  const std::vector<u8> picture =
      captureHeld(middle + ZeVector3(-700.0f, 350.0f, 900.0f), middle, 30, "placed_track", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  f64 cab[3] = {}, cargo[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(picture, track->mPos + ZeVector3(-60, 180, 300), 2, mW, mH, cab))
      << "the cab is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(picture, track->mPos + ZeVector3(0, 300, -150), 2, mW, mH, cargo))
      << "the cargo box is off the screen";
  std::cout << "the cab " << cab[0] << " " << cab[1] << " " << cab[2] << ", the cargo box " << cargo[0] << " "
            << cargo[1] << " " << cargo[2] << "\n";
  EXPECT_GT(cab[0], cab[1] + 40.0) << "no red cab where the lorry's front stands";
  EXPECT_GT(cargo[1], cargo[2] + 10.0) << "no olive cargo box behind the cab";
}

// The yard's door, locked by its machine, seen from before its front (+x):
// its wooden leaf fills the doorway and the brass padlock hangs on the latch
// post. Its lock let go (as the key's unlock does) and player 0's push
// answered, the padlock drops to the paving and the leaf swings back out of
// the doorway: both places' pixels change.
TEST_F(PlacedObjectsGl, TheYardsDoorSwingsOpenAndItsPadlockDropsOffTheLeaf) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOmDoor* door = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum() && !door; ++n)
    if (uNoxModel* unit = objects->getWork(n)) door = unit->castTo<uOm1003>();
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(framesUntil(120, [&] { return door->isLocked(); })) << "the machine mounted no padlock";
  uOmLock* lock = door->getLiveLock();
  ASSERT_NE(lock, nullptr);
  // The partner is held out of the way; player 0 (not drawn) stands before
  // the leaf.
  sNoxArea::get()->isGameArea()->setPlayerStop(1, true, false);
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  const auto place = [&] {
    players[0]->mPos = door->mPos + ZeVector3(90.0f, 0.0f, -65.0f);
    players[1]->mPos = ZeVector3(-300.0f, 0.0f, 300.0f);
    for (uPlayer* p : players) p->resetPosition();
  };
  place();
  // The leaf's middle (it reaches from the hinge at the door's place 130
  // along -z) and the padlock's body under its shackle.
  const ZeVector3 eye = door->mPos + ZeVector3(420.0f, 140.0f, -65.0f), target = door->mPos + ZeVector3(0, 110.0f, -65.0f);
  const ZeVector3 leaf = door->mPos + ZeVector3(0.0f, 170.0f, -40.0f);
  const ZeVector3 mount = lock->getJointMatrix(-1).transformPoint(ZeVector3(0, -12.0f, 3.0f));
  u32 w = 0, h = 0;
  const std::vector<u8> locked = captureHeld(eye, target, 20, "door_locked", &w, &h);
  ASSERT_FALSE(locked.empty());
  f64 wood[3] = {}, brass[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(locked, leaf, 6, w, h, wood)) << "the leaf is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(locked, mount, 1, w, h, brass)) << "the padlock is off the screen";
  std::cout << "the leaf " << wood[0] << " " << wood[1] << " " << wood[2] << ", the padlock " << brass[0] << " "
            << brass[1] << " " << brass[2] << "\n";
  EXPECT_GT(wood[0] - wood[2], 40.0) << "no wood where the leaf stands";
  EXPECT_GT(brass[0] - brass[2], 60.0) << "no brass where the padlock hangs";
  door->releaseLock();
  door->onRequest(0, uOmDoor::kRequestPress, 0);
  EXPECT_TRUE(framesUntil(400, [&] {
    place();
    return door->mOpenState == uOmDoor::kOpenOpen && !lock->isDraw();
  })) << "the door does not open (row " << door->mActionNo << ") or the padlock does not land";
  // Swung back from player 0 before it: the leaf's latch edge lies behind
  // the door's place (west of it).
  const ZeVector3 latch = door->getJointMatrix(1).transformPoint(ZeVector3(120.0f, 0.0f, 0.0f));
  EXPECT_LT(latch.x, door->mPos.x - 100.0f) << "the leaf swings toward player 0";
  const std::vector<u8> open = captureHeld(eye, target, 20, "door_open", &w, &h);
  ASSERT_FALSE(open.empty());
  const f64 leafChange = demogl::meanChangeAround(locked, open, leaf, 6, w, h);
  const f64 lockChange = demogl::meanChangeAround(locked, open, mount, 1, w, h);
  std::cout << "the leaf's pixels changed by " << leafChange << ", the padlock's by " << lockChange << "\n";
  EXPECT_GT(leafChange, 12.0) << "the leaf's pixels did not swing";
  EXPECT_GT(lockChange, 12.0) << "the padlock's pixels stay on the leaf";

  // The breakable door north of the winch yard, seen from before it (+z):
  // two of its panels knocked out (as a shot's push does) leave holes that
  // show what lies behind ("door_panels.png", "door_holes.png"); the other
  // two panels stay as they were.
  uOm100b* panelled = nullptr;
  for (s32 n = 0; n < objects->getWorkNum() && !panelled; ++n)
    if (uNoxModel* unit = objects->getWork(n)) panelled = unit->castTo<uOm100b>();
  ASSERT_NE(panelled, nullptr);
  ASSERT_EQ(panelled->mHavok.getRigidBodyNum(), 4u);
  const ZeVector3 face = panelled->mPos + ZeVector3(65.0f, 115.0f, 0.0f);
  const ZeVector3 panelEye = face + ZeVector3(0.0f, 20.0f, 330.0f);
  const std::vector<u8> whole = captureHeld(panelEye, face, 20, "door_panels", &w, &h);
  ASSERT_FALSE(whole.empty());
  ZeVector3 panelAt[4];
  s32 out[2] = {-1, -1};
  for (u32 n = 0; n < 4; ++n) {
    const ZeMatrix& m = panelled->getJointMatrix(s32(2 + n));
    panelAt[n] = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  for (s32& knocked : out) {
    const phys::Handle body = panelled->mHavok.getRigidBody(0);
    knocked = panelled->mHavok.getJointNoOf(body) - 2;
    ASSERT_TRUE(knocked >= 0 && knocked < 4);
    panelled->onHavokImpulse(body, ZeVector3(0, 0, -2.0f), panelAt[knocked] * 0.01f, nullptr, false);
  }
  const std::vector<u8> holed = captureHeld(panelEye, face, 20, "door_holes", &w, &h);
  ASSERT_FALSE(holed.empty());
  for (u32 n = 0; n < 4; ++n) {
    const bool gone = s32(n) == out[0] || s32(n) == out[1];
    const f64 change = demogl::meanChangeAround(whole, holed, panelAt[n], 4, w, h);
    std::cout << "panel " << n << (gone ? " knocked out" : " kept") << ": its pixels changed by " << change << "\n";
    if (gone) {
      EXPECT_GT(change, 12.0) << "no hole where panel " << n << " was";
    } else {
      EXPECT_LT(change, 6.0) << "panel " << n << " changed though it stays";
    }
  }
  EXPECT_EQ(panelled->mActionNo, uOmDoor::kRowClosedWait) << "two lost panels broke the door";
}

// The rotor on the roof, seen from above its east side: its pixels (those
// that go when it is hidden), and among them many that change a few frames
// later as the blades turn on, with the camera held.
TEST_F(PlacedObjectsGl, TheRotorsBladesTurnOnTheRoof) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm1316* rotor = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<uOm1316>()) rotor = unit->castTo<uOm1316>();
  ASSERT_NE(rotor, nullptr) << "stage 100 holds no rotor";
  const ZeVector3 hub = rotor->mPos + ZeVector3(0, 110, 0);
  const ZeVector3 eye = hub + ZeVector3(420.0f, 260.0f, -380.0f);
  size_t pixels = 0;
  std::vector<u8> first, hidden;
  meanRowOf(rotor, eye, hub, "rotor_a", &pixels, &first, 30, &hidden);
  const std::vector<u8> later = captureHeld(eye, hub, 5, "rotor_b", &mW, &mH);
  ASSERT_EQ(later.size(), first.size());
  size_t moved = 0;
  for (size_t i = 0; i + 3 < first.size(); i += 4)
    if (isChangedPixel(first, hidden, i / 4)) moved += isChangedPixel(first, later, i / 4);
  std::cout << "rotor: " << pixels << " pixels, " << moved << " changed 5 frames later\n";
  EXPECT_GT(pixels, 2000u) << "the rotor is not in the picture";
  EXPECT_GT(moved * 10, pixels) << "the blades stand still";
}

}  // namespace
