// A main system for the screen tests: pads, mouse and the id maps of the
// screens (each map a row of 200 x 30 entries from y = 100 + 40 i, its last
// entry the back button), frames with injected seconds and a frame step of 1.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/system/sFps.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sId.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"

namespace screenTest {

constexpr u32 kDecide = 0x1000;
constexpr u32 kCancel = 0x2000;
constexpr f32 kFrameSeconds = 1.0f / 30.0f;

struct Point {
  s32 x, y;
};
// One frame of the mouse at a layout point with the buttons held as given:
// its motion, and the presses and releases against the last frame's.
inline void setMouseFrame(s32 x, s32 y, u32 held) {
  sMouse* mouse = sMouse::get();
  mouse->mDx = x - mouse->mX;
  mouse->mDy = y - mouse->mY;
  mouse->mX = x;
  mouse->mY = y;
  mouse->mTrg = held & ~mouse->mOn;
  mouse->mRel = mouse->mOn & ~held;
  mouse->mOn = held;
}
// The centre of entry i of a map.
inline Point entryPoint(s32 i) { return {100, 115 + 40 * i}; }
inline Point outside() { return {1200, 700}; }

class ScreenWorld : public ::testing::Test {
protected:
  // The maps by number, each with its entry count (back button included).
  void SetUp() override {
    sNoxArea::get()->requestArea(nullptr);
    mApp.mbActive = true;
    mMain.updateWindowState();
    mMain.mSystemFlag = 0;
    sPrim::get()->mScreenLayout = 0;
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kDecide;
    mpPad->mCancelButton = kCancel;
    mpPad->mInputKind = sNoxPad::kInputPad;
    mpPad->mMouseUsed = true;
    mpSound = sNoxSound::get();
    mpId = sId::get();
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = kFrameSeconds;
  }
  void setMaps(const std::vector<std::pair<s32, s32>>& maps) {
    auto* list = new sId::rIdMapList;
    s32 count = 0;
    for (const auto& m : maps) count = std::max(count, m.first + 1);
    for (s32 n = 0; n < count; ++n) {
      auto* map = new sId::Map;
      s32 entries = 0;
      for (const auto& m : maps)
        if (m.first == n) entries = m.second;
      for (s32 i = 0; i < entries; ++i) {
        auto* id = new sId::Id;
        id->mRect = {0, 100 + 40 * i, 200, 130 + 40 * i};
        map->addEntry(id);
      }
      list->addMap(map);
    }
    mpId->setIdMapList(list);
    list->release();
  }
  // The input of the next frame: the pad words and the mouse; the id system
  // takes the mouse as the main system's frame would, before the screens.
  void input(u32 trg, Point at = outside(), u32 mouseHeld = 0) {
    for (u32& word : mpPad->mTrg) word = 0;
    mpPad->mTrg[mpPad->getActivePad()] = trg;
    setMouseFrame(at.x, at.y, mouseHeld);
    mpId->move();
  }
  // The system sound played since the last call (-1 none).
  s32 takeSe() {
    const s32 se = mpSound->mSystemSeNum != mSeSeen ? mpSound->mLastSystemSe : -1;
    mSeSeen = mpSound->mSystemSeNum;
    return se;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxPad* mpPad = nullptr;
  sNoxSound* mpSound = nullptr;
  sId* mpId = nullptr;
  u32 mSeSeen = 0;
};

}  // namespace screenTest
