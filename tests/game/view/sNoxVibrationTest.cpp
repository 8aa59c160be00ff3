// The game's vibration requests over the player rig's four players (slots
// 0 and 3 on local pads, 1 a computer, 2 remote): target words to pad
// masks, the refusals, the tools' request line and the stop while the
// keyboard is the input.
#include "game/view/sNoxVibration.h"

#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {

// A player of character id 1 (bits 8-23 of its class id).
class tVibPlayer1 : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tVibPlayer1)
};

}  // namespace

ZE_DTI_DEFINE(tVibPlayer1, playerrig::tPlayer, 0, 0x01000180)

namespace {

class NoxVibration : public ::testing::Test {
protected:
  void SetUp() override {
    mApp.mbActive = true;
    cNoxMainState* main = cNoxMainState::get();
    ASSERT_NE(main, nullptr);
    main->updateWindowState();
    mpVibration = sNoxVibration::get();
    mpPads = sNoxPad::get();
    mpGame = sInfoMan::env().mpGameSys;
    ASSERT_TRUE(mpVibration && mpPads && mpGame);
    ASSERT_TRUE(mWorld.create(0, uPlayer::kControlPad));
    ASSERT_TRUE(mWorld.create(1, uPlayer::kControlComputer));
    ASSERT_TRUE(mWorld.create(2, uPlayer::kControlNetwork));
    ASSERT_TRUE(mWorld.create<tVibPlayer1>(3, uPlayer::kControlPad));
    mpGame->mActiveMask = 0xf;
    for (s32 s = 0; s < 4; ++s) mpGame->setUserIndex(s, s == 3 ? 1 : 0);
    mpPads->mInputKind = sNoxPad::kInputPad;
  }
  void TearDown() override {
    for (s32 s = 0; s < 4; ++s) mpGame->setSlotOptionA(s, 0);
  }

  sApp mApp;
  playerrig::PlayerWorld mWorld;
  sNoxVibration* mpVibration = nullptr;
  sNoxPad* mpPads = nullptr;
  cGameSys* mpGame = nullptr;
};

// Slot bits select their players, bits 4-7 the players by character id;
// only local pad players add their pad's bit; an engine refusal (no
// resource held) still leaves target, mask and list number.
TEST_F(NoxVibration, TargetWordsBecomePadMasks) {
  struct Case {
    u32 target;
    u32 mask;
  } cases[] = {
      {0x1, 0x1}, {0x8, 0x2}, {0x9, 0x3}, {0x2, 0x0}, {0x4, 0x0},  // computer and remote add nothing
      {0x10, 0x1}, {0x20, 0x2}, {0xf0, 0x3}, {0x0, 0x0},
  };
  for (const Case& c : cases) {
    mpVibration->mVibListNo = 99;
    EXPECT_EQ(mpVibration->requestVibration(3, c.target), -1) << c.target;
    EXPECT_EQ(mpVibration->mVibTarget, c.target);
    EXPECT_EQ(mpVibration->mVibPad, c.mask) << c.target;
    EXPECT_EQ(mpVibration->mVibListNo, 3u);
  }
  // Two slots on pad 0 give one bit; a slot with option A 1 clears its pad.
  mpGame->setUserIndex(3, 0);
  mpVibration->computePadMask(0x9);
  EXPECT_EQ(mpVibration->mVibPad, 0x1u);
  mpGame->setUserIndex(3, 1);
  mpGame->setSlotOptionA(3, 1);
  mpVibration->computePadMask(0x9);
  EXPECT_EQ(mpVibration->mVibPad, 0x1u);
  // D-19: a pad number above 3 adds no bit.
  mpGame->setUserIndex(3, 4);
  mpVibration->computePadMask(0x8);
  EXPECT_EQ(mpVibration->mVibPad, 0x0u);
}

TEST_F(NoxVibration, RefusedWhileInactiveBlockedOrStoppedWithoutChange) {
  cNoxMainState* main = cNoxMainState::get();
  struct Case {
    u32 system, status;
    bool active;
  } cases[] = {{0x1000, 0, true}, {0, 0x800, true}, {0, 0, false}};
  for (const Case& c : cases) {
    main->mSystemFlag = c.system;
    main->mStatusFlag = c.status;
    mApp.mbActive = c.active;
    main->updateWindowState();
    mpVibration->mVibTarget = 0x77;
    mpVibration->mVibListNo = 5;
    EXPECT_EQ(mpVibration->requestVibration(1, 0x1), -1);
    EXPECT_EQ(mpVibration->mVibTarget, 0x77u);
    EXPECT_EQ(mpVibration->mVibListNo, 5u);
  }
  main->mSystemFlag = main->mStatusFlag = 0;
}

// A new positive request line requests once, with pad input only.
TEST_F(NoxVibration, RequestLineRequestsOnceWithPadInput) {
  auto requested = [&](s32 line) {
    mpVibration->mVibTarget = 0x1;
    mpVibration->mVibPad = 0xff;
    mpVibration->mRequestLine = line;
    mpVibration->move();
    return mpVibration->mVibPad != 0xff;
  };
  EXPECT_TRUE(requested(4));
  EXPECT_FALSE(requested(4));
  EXPECT_FALSE(requested(-2));
  EXPECT_FALSE(requested(0));
  mpPads->mInputKind = sNoxPad::kInputKeyboardMouse;
  EXPECT_FALSE(requested(6));
  mpPads->mInputKind = sNoxPad::kInputPad;
  EXPECT_TRUE(requested(7));
}

TEST_F(NoxVibration, PropertiesInOrder) {
  ZePropertyList list;
  mpVibration->registerProperties(&list);
  const char* names[] = {"Resource",   "mpVibration", "mVibListNo", "Reload",  "",
                         "Request Parameter", "mRequestLine", "mVibTarget", "StopAll", ""};
  ASSERT_EQ(list.count(), std::size(names));
  for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]) << i;
}

}  // namespace

namespace {

// The unit manager's move lines, byte for byte.
TEST(GameRegistrations, MoveLineNames) {
  const char* names[sUnit::kLineNum] = {
      "PrePro :00", "EvSdl  :01", "Sdl    :02", "SCR    :03", "Filter :04", "Intel  :05", "PL     :06", "Navi   :07",
      "Camera :08", "EM     :09", "WEP    :10", "--     :11", "OM     :12", "Havok  :13", "ItemEm :14", "ItemSce:15",
      "--     :16", "Cloth  :17", "FxCore :18", "FxPawn :19", "FxStEnv:20", "FxLight:21", "Bnd    :22", "Light  :23",
      "SLight :24", "OPT    :25", "ID1    :26", "ID2    :27", "Message:28", "Light  :29", "PostPro:30", "--     :31",
  };
  for (u32 i = 0; i < sUnit::kLineNum; ++i) EXPECT_STREQ(sUnit::kLineNames[i], names[i]) << i;
}

// The game's render and sound systems and the two trees by name, each
// under its parent, none abstract.
TEST(GameRegistrations, ClassRecordsByNameWithTheirParents) {
  const struct {
    const char* name;
    const char* parent;
  } rows[] = {
      {"sNoxArea", "sArea"},        {"sNoxBenchmark", "sBenchmark"}, {"sNoxCamera", "sCamera"},
      {"sNoxCollision", "sCollision"}, {"sNoxLight", "sLight"},    {"sNoxPad", "sPad"},
      {"sNoxShader", "sShader"},    {"sNoxSound", "cSystem"},        {"sNoxSoundMan", "cSystem"},
      {"sNoxVibration", "sVibration"}, {"sCubeMapInterp", "cSystem"}, {"sLightLinker", "cSystem"},
      {"cHitTree", "cNoxTree"},     {"cObjAdjTree", "cNoxTree"},  {"sNoxTool", "sTool"},
      {"sTool", "sToolBase"},
  };
  for (const auto& row : rows) {
    const ZeDTI* dti = ZeDTI::findByName(row.name, nullptr);
    ASSERT_NE(dti, nullptr) << row.name;
    ASSERT_NE(dti->getParent(), nullptr) << row.name;
    EXPECT_STREQ(dti->getParent()->getName(), row.parent) << row.name;
    EXPECT_FALSE(dti->isAbstract()) << row.name;
  }
}

}  // namespace
