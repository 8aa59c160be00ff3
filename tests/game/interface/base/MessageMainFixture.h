// The message system of a whole main system (pads, sound, camera, players,
// ids and the session), with tables from the message writer, for the window
// and box tests. Frames run with injected seconds.
#pragma once

#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/os/Clock.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace messageTest {

class MessageMain : public ::testing::Test {
protected:
  void SetUp() override {
    mApp.mbActive = true;
    mMain.updateWindowState();
    mpMessages = sMessage::get();
    ASSERT_NE(mpMessages, nullptr);
    mpMessages->setDefaultFont(mFont.get());
    mpPad = sNoxPad::get();
    mpSound = sNoxSound::get();
    mpGame = sInfoMan::env().mpGameSys;
    ASSERT_TRUE(mpPad && mpSound && mpGame);
    // The pad has been the input since before the test: no change of kind.
    mpPad->mInputKind = mpPad->mLastInputKind = sNoxPad::kInputPad;
    // Views 0-3 show players 0-3, as a four-view layout leaves them.
    tcameraviews::keyViewsInOrder(*sNoxCamera::get());
  }
  void TearDown() override {
    mpMessages->closeLanguageTables(true);
    mpMessages->setDefaultFont(nullptr);
  }
  bool open(u32 t, const msgWriter::Table& table) {
    MessagePtr message = loadTable(table);
    return message && mpMessages->openTable(t, 0, message.get(), nullptr);
  }
  // One frame: fresh command lists, the pad's pressed word, the message move.
  void frame(f32 seconds, u32 trg = 0) {
    sFps::get()->mDeltaSec = seconds;
    for (u32& word : mpPad->mTrg) word = trg;
    mpMessages->beginFrame();
    mpMessages->move();
  }
  u32 commands(u32 list = 0) const { return mpMessages->getCommandCount(list); }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  std::unique_ptr<rTexture, ResourceDrop> mFont{new rTexture};
  sMessage* mpMessages = nullptr;
  sNoxPad* mpPad = nullptr;
  sNoxSound* mpSound = nullptr;
  cGameSys* mpGame = nullptr;
};

}  // namespace messageTest
