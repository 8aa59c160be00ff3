// The program's main system on the GL backend plays stage 100 from the demo
// tree, and a held camera sees its decor: the flag on the walkway, its
// cloth swung elsewhere a few frames later ("decor_flag_a.png",
// "decor_flag_b.png"); the wall lamp on the building's front with its
// lantern's warm yellow and glow ("decor_lamp.png"); the shop sign on the east wall,
// hanging and then dropped by a blow ("decor_sign_a.png",
// "decor_sign_b.png"); the planter before the front ("decor_planter.png");
// the joke prop, and player 0 bowing before it ("decor_joke.png",
// "decor_joke_bow.png") and its caption's words, read by OCR
// ("decor_joke_caption.png"); the statue corner's copy of player 0 beside the
// pause pose ("decor_statues.png").
// The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmPlCopy.h"
#include "game/object/uOmMotion.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageDecor.h"

namespace {

class DecorGl : public demogl::DemoStagePlayGl {
protected:
  template <class T> T* placed() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<T>()) return unit->castTo<T>();
    return nullptr;
  }
  // Of the pixels `unit` covers in `shown` (those that go without it), how
  // many changed in `later`.
  size_t changedOf(const std::vector<u8>& shown, const std::vector<u8>& hidden, const std::vector<u8>& later) {
    size_t moved = 0;
    for (size_t i = 0; i + 3 < shown.size() && i + 3 < later.size(); i += 4)
      if (isChangedPixel(shown, hidden, i / 4)) moved += isChangedPixel(shown, later, i / 4);
    return moved;
  }
};

// Warm pixels: bright red and green well over blue (the lantern's yellow).
size_t countWarm(const std::vector<u8>& shown, const std::vector<u8>& hidden) {
  size_t warm = 0;
  for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
    const u8* c = &shown[i];
    const s32 change = std::abs(s32(c[0]) - s32(hidden[i])) + std::abs(s32(c[1]) - s32(hidden[i + 1])) +
                       std::abs(s32(c[2]) - s32(hidden[i + 2]));
    warm += change > 24 && c[0] > 140 && c[1] > 110 && c[0] > c[2] + 60 && c[1] > c[2] + 40;
  }
  return warm;
}

TEST_F(DecorGl, TheFlagWavesTheLampGlowsAndTheSignDrops) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  uOm0818* flag = placed<uOm0818>();
  uOm0938_Light* lamp = placed<uOm0938_Light>();
  uOm1315_Break* sign = placed<uOm1315_Break>();
  uOm1330* planter = placed<uOm1330>();
  ASSERT_TRUE(flag && lamp && sign && planter) << "stage 100 lacks a piece of its decor";

  // The flag, from the walkway's south-west, a little below its cloth.
  const ZeVector3 cloth = flag->mPos + ZeVector3(55, 205, 0);
  const ZeVector3 flagEye = cloth + ZeVector3(-120.0f, 10.0f, -330.0f);
  size_t pixels = 0;
  std::vector<u8> shown, hidden;
  meanRowOf(flag, flagEye, cloth, "decor_flag_a", &pixels, &shown, 30, &hidden);
  const std::vector<u8> later = captureHeld(flagEye, cloth, 12, "decor_flag_b", &mW, &mH);
  const size_t waved = changedOf(shown, hidden, later);
  std::cout << "flag: " << pixels << " pixels, " << waved << " changed 12 frames later\n";
  EXPECT_GT(pixels, 1500u) << "the flag is not in the picture";
  EXPECT_GT(waved * 20, pixels) << "the cloth stands still";

  // The lamp, from before the building's front.
  const ZeVector3 lantern = lamp->mPos + ZeVector3(0, -20, -30);
  meanRowOf(lamp, lantern + ZeVector3(90.0f, 20.0f, -260.0f), lantern, "decor_lamp", &pixels, &shown, 30, &hidden);
  const size_t warm = countWarm(shown, hidden);
  std::cout << "lamp: " << pixels << " pixels, " << warm << " warm\n";
  EXPECT_GT(pixels, 500u) << "the lamp is not in the picture";
  // The lantern's yellow glass alone gives a couple of hundred; its glow
  // spreads the warm light well past it.
  EXPECT_GT(warm, 600u) << "no warm glow at the lamp";

  // The sign, from the yard west of the east wall, and again after a blow.
  const ZeVector3 board = sign->mPos + ZeVector3(-57, -34, 0);
  const ZeVector3 signEye = board + ZeVector3(-170.0f, 30.0f, 150.0f);
  // Far across the yard from the lamp: the camera glides there longer, and
  // its collision holds it well short of the east wall, so the sign is
  // small in the picture.
  meanRowOf(sign, signEye, board, "decor_sign_a", &pixels, &shown, 150, &hidden);
  DmgInfo* record = sign->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr) << "the sign has no hit set";
  record->Flag = true;
  record->DmgPoint = 1;
  record->Attribute1 = uOmMotionDmg::kBlowBit;
  record->setAttacker(sPlayer::get()->getPlayer(0));
  sign->moveObject();
  record->Flag = false;
  ASSERT_TRUE(sign->isPlayed());
  const std::vector<u8> dropped = captureHeld(signEye, board, 40, "decor_sign_b", &mW, &mH);
  const size_t fell = changedOf(shown, hidden, dropped);
  std::cout << "sign: " << pixels << " pixels, " << fell << " changed after the blow\n";
  EXPECT_GT(pixels, 150u) << "the sign is not in the picture";
  EXPECT_GT(fell * 5, pixels) << "the board did not drop";

  // The planter, from before it.
  const ZeVector3 shrub = planter->mPos + ZeVector3(0, 50, 0);
  meanRowOf(planter, shrub + ZeVector3(120.0f, 120.0f, -300.0f), shrub, "decor_planter", &pixels, nullptr, 150);
  std::cout << "planter: " << pixels << " pixels\n";
  EXPECT_GT(pixels, 1500u) << "the planter is not in the picture";

  // The joke prop from its front, and player 0 (drawn again) in its routine.
  uOm091e* joke = placed<uOm091e>();
  ASSERT_NE(joke, nullptr);
  const ZeVector3 stage = joke->mPos + ZeVector3(0, 80, 60);
  const ZeVector3 jokeEye = stage + ZeVector3(160.0f, 90.0f, 380.0f);
  meanRowOf(joke, jokeEye, stage, "decor_joke", &pixels, nullptr, 150);
  std::cout << "joke prop: " << pixels << " pixels\n";
  EXPECT_GT(pixels, 1500u) << "the joke prop is not in the picture";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  player->setDrawEnable(true);
  player->mPos = joke->mPos + ZeVector3(0, 0, 200);
  uOmJoke::onPressUse(joke, 0, 0, 0, 0.0f);
  holdView(jokeEye, stage, 90);
  EXPECT_TRUE(player->isEventActionOf(&uOmJoke::cEventMove::DTI)) << "the routine does not run";
  EXPECT_EQ(player->mMotion[0].mMotionNo, uOmJoke::kPlJoke);
  ASSERT_FALSE(captureHeld(jokeEye, stage, 2, "decor_joke_bow", &mW, &mH).empty());
  // Near the bow's end the routine's caption types out in player 0's window.
  const uOmJoke::Caption caption = uOmJoke::getCaption(false, 0);
  sMessage* messages = sMessage::get();
  ASSERT_NE(messages, nullptr);
  ASSERT_TRUE(framesUntil(60 * 10, [&] {
    return messages->isShowingMessage(caption.mTable, caption.mList, caption.mMessage, 0);
  })) << "the routine's caption does not show";
  frames(60);
  const std::vector<u8> captioned = demogl::capturePresented("decor_joke_caption", &mW, &mH);
  ASSERT_FALSE(captioned.empty());
  const std::string words = demogl::readWindowLines(captioned, mW, mH, "decor_joke_caption_text");
  std::cout << "the caption reads: " << words << "\n";
  EXPECT_NE(words.find("thank you"), std::string::npos) << "the caption's words are not read";
  EXPECT_NE(words.find("too kind"), std::string::npos) << "the caption's second line is not read";

  // The statue corner: player 0 (not drawn) walks up to the copy, its zone's
  // flag rises and the corner's machine switches it on ("On/Off"): it takes
  // player 0's look and stands in his stand.
  uOmdd00_Pl1* copy = placed<uOmdd00_Pl1>();
  uOmdd10_Pl1_1* pose = placed<uOmdd10_Pl1_1>();
  ASSERT_TRUE(copy && pose);
  player->setDrawEnable(false);
  ASSERT_TRUE(framesUntil(60, [&] {
    player->mPos = copy->mPos + ZeVector3(stagetool::kCopyZoneRadius - 60.0f, 0, 0);
    return copy->isMove();
  })) << "walking up to the copy does not switch it on";
  copy->startCopyMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
  const ZeVector3 corner = (copy->mPos + pose->mPos) * 0.5f + ZeVector3(0, 90, 0);
  meanRowOf(copy, corner + ZeVector3(0.0f, 60.0f, -420.0f), corner, "decor_statues", &pixels, nullptr, 90);
  std::cout << "copy: " << pixels << " pixels\n";
  EXPECT_GT(pixels, 1500u) << "the copy is not in the picture";
}

}  // namespace
