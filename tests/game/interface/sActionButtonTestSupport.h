// Shared by the action-button tests: a player link the test sets per slot, a
// pad on a scripted input layer, and a system holding a layout.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/app/sMain.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/work/cActionButton.h"
#include "input/sPad.h"
#include "platform/input/Input.h"
#include "resource/cResource.h"

namespace actionbuttontest {

using PlayerState = sActionButton::PlayerState;

inline PlayerState padPlayer(s32 padNo) {
  PlayerState p;
  p.mbExists = p.mbAlive = p.mbMoving = true;
  p.mControlKind = 0;
  p.mPadNo = padNo;
  return p;
}

inline PlayerState computerPlayer() {
  PlayerState p;
  p.mbExists = p.mbAlive = p.mbMoving = true;
  p.mControlKind = 1;
  p.mbPartnerThink = true;
  return p;
}

struct FakeLink : sActionButton::Link {
  FakeLink() {
    for (s32& art : mKeyArt) art = -1;
  }
  bool getPlayerState(s32 slot, PlayerState* out) override {
    if (slot < 0 || slot > 3) return false;
    *out = mPlayer[slot];
    return true;
  }
  bool decidePrompt(s32 slot, cActionButton* request) override { return mbDecide; }
  void doPromptAction(s32 slot, cActionButton* request) override { mActions.push_back(slot); }
  bool isMessageWindowOpen(s32 slot) override { return slot >= 0 && slot < 4 && mbWindow[slot]; }
  s32 getPlayerLevel(s32 slot) override { return mLevel; }
  bool isKeyboardMode() override { return mbKeyboard; }
  s32 lookupKeyArt(s32 option) override { return option >= 0 && option < 64 ? mKeyArt[option] : -1; }
  // The key of option mKeyOption is held on the frames mbKeyHeld says;
  // pressed and released follow from the frame before.
  sActionButton::KeyState readKeyOption(s32 option) override {
    mKeyAsked.push_back(option);
    sActionButton::KeyState key;
    if (!mbKeyboard || option != mKeyOption) return key;  // the pad in use: no key
    key.mbHeld = mbKeyHeld;
    key.mbPressed = mbKeyHeld && !mbKeyWasHeld;
    key.mbReleased = !mbKeyHeld && mbKeyWasHeld;
    return key;
  }
  bool isSplitView(s32 slot) override { return mbSplit; }
  f32 getTextWidth(s32 message, s32 size) override { return f32(message) * f32(size); }

  PlayerState mPlayer[4];
  bool mbWindow[4] = {};
  s32 mLevel = 0;
  bool mbKeyboard = false;
  s32 mKeyArt[64];
  s32 mKeyOption = -1;
  bool mbKeyHeld = false, mbKeyWasHeld = false;
  std::vector<s32> mKeyAsked;
  bool mbDecide = false;
  bool mbSplit = false;
  std::vector<s32> mActions;
};

// The answers the prompts' callback saw: (first callback value, slot).
struct Answer {
  s32 mTag;
  s32 mSlot;
  bool operator==(const Answer&) const = default;
};
inline std::vector<Answer>& answers() {
  static std::vector<Answer> list;
  return list;
}
inline void onAnswer(cUnit* owner, s32 slot, s32 first, s32 second, f32 third) {
  answers().push_back({first, slot});
}

// XInput buttons as the pad system maps them: X → 0x8000, Y → 0x1000, A → 0x4000, B → 0x2000.
namespace pin = platform::input;

struct Fixture : ::testing::Test {
  Fixture() {
    sActionButton::setLink(&mLink);
    answers().clear();
    mMain.mTimer = 5000;
    mInput.plugPad(0, pin::kSubTypeGamepad);
    mPads = new sPad;
    mFps.mDeltaFrame = 1.0f;
    mFps.mDeltaSec = 1.0f / 30.0f;
    mLink.mPlayer[0] = padPlayer(0);
    cResource* layout = new cResource;
    mSystem.setResource(layout);
    layout->release();
  }
  ~Fixture() override {
    // The owners' part: every request still listed is taken back.
    const std::vector<cActionButton*> left = mSystem.mRequest;
    for (cActionButton* request : left) {
      if (!request) continue;
      request->mLock = 0;
      mSystem.remove(request);
    }
    delete mPads;
    sActionButton::setLink(nullptr);
  }
  // One frame: the pad's buttons (XInput bits) and left stick, then the system's move.
  void frame(u16 buttons = 0, s16 lx = 0, s16 ly = 0) {
    pin::PadState& state = mInput.mPads[0].mState;
    state.mButtons = buttons;
    state.mThumbLX = lx;
    state.mThumbLY = ly;
    mMain.mTimer += 33;
    mPads->move();
    mSystem.move();
  }
  cActionButton* post(s32 kindNo, s32 code, s32 tag, f32 value = 0, s32 player = 0, s32 message = 1) {
    return mSystem.entry(nullptr, 1, player, kindNo, 0, code, message, value, nullptr, nullptr, 0, nullptr,
                         -1, &onAnswer, tag, 0, 0, nullptr, 0);
  }
  cActionButton* shown(s32 slot, s32 unit) const { return mSystem.mMgr[slot].mUnit[unit].mpRequest; }

  FakeLink mLink;
  pin::ScriptedInput mInput;
  pin::ScopedInput mScoped{mInput};
  sMain mMain;
  sPad* mPads = nullptr;
  sFps mFps;
  sActionButton mSystem;
};

}  // namespace actionbuttontest
