// The program's main system on the GL backend plays stage 100 from the demo
// tree: the co-op chest stands shut before player 0's camera
// ("coopchest_shut.png"); once two players brace at it and the host opens
// it, its lid stands up and back over the box ("coopchest_open.png"). The
// treasure box east of the start opens for player 0 alone the same way
// ("treasurebox_shut.png", "treasurebox_open.png"). Player 0 presses the
// card reader by the locked door without the key card and then with it: its
// two messages show in his window, read back from the picture by OCR
// ("reader_check_text.png", "reader_open_text.png").
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/object/uOmTreasureBox.h"
#include "game/object/uOmUseItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageObjects.h"

namespace {

class CoopChestGl : public demogl::DemoStagePlayGl {
protected:
  uOm08e2* findChest() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n))
        if (auto* c = unit->castTo<uOm08e2>()) return c;
    return nullptr;
  }
  ZeVector3 eye() const { return mpChest->mPos + ZeVector3(-120, 170, -330); }
  ZeVector3 target() const { return mpChest->mPos + ZeVector3(0, 40, 0); }
  // The shut lid's front edge, where the open lid leaves the box's inside.
  ZeVector3 lidFront() const { return mpChest->mPos + ZeVector3(0, 47, -22); }
  void standAside() {
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->mPos = mpChest->mPos + ZeVector3(400.0f + 60.0f * f32(slot), 0, 200);
  }
  uOm08e2* mpChest = nullptr;
};

TEST_F(CoopChestGl, TheLidStandsUpWhenTwoPlayersOpenTheChest) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  mpChest = findChest();
  ASSERT_NE(mpChest, nullptr);
  standAside();
  const std::vector<u8> shut = captureHeld(eye(), target(), 20, "coopchest_shut", &mW, &mH);
  ASSERT_FALSE(shut.empty());
  f64 wood[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(shut, lidFront(), 4, mW, mH, wood)) << "the chest is off the screen";
  std::cout << "the shut lid " << wood[0] << " " << wood[1] << " " << wood[2] << "\n";
  EXPECT_GT(wood[0], wood[2] + 10.0) << "no wooden lid where the chest stands";
  for (s32 slot = 0; slot < 2; ++slot) mpChest->onRequest(slot, uOmCoopTreasure::kCodeEngage, 0);
  framesUntil(600, [&] { return mpChest->getOmFlag(); });
  ASSERT_TRUE(mpChest->getOmFlag()) << "the chest never opens";
  frames(30);
  standAside();
  const std::vector<u8> open = captureHeld(eye(), target(), 20, "coopchest_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  const f64 change = demogl::meanChangeAround(shut, open, lidFront(), 4, mW, mH);
  std::cout << "at the lid's front edge changed by " << change << "\n";
  EXPECT_GT(change, 12.0) << "the lid did not move";
}

// The treasure box faces +z (turned pi) with its origin 105 above the
// paving: its shut lid's front edge is 47 above the base and 22 out on +z.
TEST_F(CoopChestGl, TheTreasureBoxsLidRisesWhenPlayerZeroOpensIt) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  uOm088a* box = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum() && !box; ++n)
    if (uNoxModel* unit = objects->getWork(n)) box = unit->castTo<uOm088a>();
  ASSERT_NE(box, nullptr);
  const ZeVector3 base = box->mPos - ZeVector3(0, 105, 0);
  const ZeVector3 eye = base + ZeVector3(120, 170, 330), target = base + ZeVector3(0, 40, 0);
  const ZeVector3 lidFront = base + ZeVector3(0, 47, 22);
  const auto standAside = [&] {
    if (uPlayer* p = sPlayer::get()->getPlayer(0)) p->mPos = base + ZeVector3(-300, 0, 300);
  };
  standAside();
  const std::vector<u8> shut = captureHeld(eye, target, 20, "treasurebox_shut", &mW, &mH);
  ASSERT_FALSE(shut.empty());
  f64 wood[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(shut, lidFront, 4, mW, mH, wood)) << "the box is off the screen";
  EXPECT_GT(wood[0], wood[2] + 10.0) << "no wooden lid where the box stands";
  box->onRequest(0, uOmTreasureBox::kWhatOpen, 0);
  framesUntil(600, [&] { return box->getOmFlag(); });
  ASSERT_TRUE(box->getOmFlag()) << "the box never opens";
  frames(30);
  standAside();
  const std::vector<u8> open = captureHeld(eye, target, 20, "treasurebox_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  const f64 change = demogl::meanChangeAround(shut, open, lidFront, 4, mW, mH);
  std::cout << "at the box lid's front edge changed by " << change << "\n";
  EXPECT_GT(change, 12.0) << "the lid did not move";
}

// The reader faces -x beside the locked door: player 0 stands 60 before
// it. Its prompts are answered as a press of theirs would be.
TEST_F(CoopChestGl, TheCardReadersTwoMessagesReadInPlayerZerosWindow) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  sMessage* messages = sMessage::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uOmUseItem* reader = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum() && !reader; ++n)
    if (uNoxModel* unit = objects->getWork(n)) reader = unit->castTo<uOmUseItem>();
  ASSERT_TRUE(messages && player && reader);
  // The arrival line first: prompts wait while a window is open.
  messages->closeMessage(0);
  ASSERT_TRUE(framesUntil(30, [&] { return !messages->isMessageShown(0); }));
  const auto prompt = [&](cActionButton::Callback press) -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n);
          b && b->mOwner.get() == reader && b->mPlayer == 0 && b->mpCallback == press && b->mActive)
        return b;
    return nullptr;
  };
  const auto standBefore = [&] {
    player->mPos = ZeVector3(reader->mPos.x - 60.0f, player->mPos.y, reader->mPos.z);
    player->setAngleY(1.5707964f);
  };
  const auto shows = [&](u16 id) { return messages->isShowingMessage(stagetool::kCardReaderTable, 0, id, 0); };
  // Answers the prompt of `press`, then reads the window once message `id`
  // has typed out.
  const auto pressAndRead = [&](cActionButton::Callback press, u16 id, const char* file) -> std::string {
    if (!framesUntil(60, [&] { standBefore(); return prompt(press) != nullptr; })) {
      ADD_FAILURE() << file << ": the reader offers no prompt";
      return {};
    }
    prompt(press)->execute(0);
    if (!framesUntil(60, [&] { return shows(id); })) {
      ADD_FAILURE() << file << ": the message does not show";
      return {};
    }
    frames(60);
    u32 w = 0, h = 0;
    const std::vector<u8> image = demogl::capturePresented(file, &w, &h);
    const std::string text =
        image.empty() ? std::string() : demogl::readWindowLines(image, w, h, std::string(file) + "_text");
    std::cout << file << " reads: " << text << "\n";
    return text;
  };
  const std::string check = pressAndRead(&uOmUseItem::onCheckPress, stagetool::kCardReaderCheckMessage, "reader_check");
  EXPECT_NE(check.find("card reader"), std::string::npos) << "the check's message is not read";
  EXPECT_NE(check.find("key card"), std::string::npos) << "the check's message is not read";
  ASSERT_TRUE(framesUntil(60 * 5, [&] { return reader->mbBusy == 0 && !messages->isMessageShown(0); }));
  sInfoMan::get()->addListedNo(u8(stagetool::kCardReaderItem));
  const std::string open = pressAndRead(&uOmUseItem::onUsePress, stagetool::kCardReaderOpenMessage, "reader_open");
  EXPECT_NE(open.find("padlock"), std::string::npos) << "the open message is not read";
}

}  // namespace
