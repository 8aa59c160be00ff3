// The pad system's second frame step on the engine's keyboard, mouse and
// pads as the input systems left them: the keyboard's menu bits, the mouse's
// inputs while it is in use, the lock, and the input kind's rules in order.
#include "game/view/sNoxPad.h"

#include <gtest/gtest.h>

#include "game/flow/info/sInfoMan.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"
#include "platform/input/Input.h"

namespace {

constexpr u32 kVkBack = 8, kVkReturn = 13, kVkEscape = 27, kVkHome = 36, kVkDown = 40, kVkA = 65, kVkLeftAlt = 0xA4;

class NoxPadStep : public ::testing::Test {
protected:
  void SetUp() override {
    sMouse::setScreenOverride(&mScreen);
    mPads.mPad[0].Be_flag = 1;
    mPads.mPad[0].Kind = sPad::kKindGamepad;
    mMouse.mX = 640;
    mMouse.mY = 360;
  }
  void TearDown() override { sMouse::setScreenOverride(nullptr); }

  // The keyboard's frame: keys pressed and keys held.
  void keys(std::initializer_list<u32> pressed, std::initializer_list<u32> held = {}) {
    for (u32 w = 0; w < sKeyboard::kWordNum; ++w) mKeyboard.mTrg[w] = mKeyboard.mOn[w] = 0;
    for (u32 vk : pressed) mKeyboard.mTrg[vk / 32] |= 1u << (vk % 32), mKeyboard.mOn[vk / 32] |= 1u << (vk % 32);
    for (u32 vk : held) mKeyboard.mOn[vk / 32] |= 1u << (vk % 32);
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  sMouse::Screen mScreen{{0, 0, 1280, 720}, {1280, 720}, {1280, 720}, {1280, 720}, false};
  sNoxPad mPads;
  sKeyboard mKeyboard;
  sMouse mMouse;
};

TEST_F(NoxPadStep, KeysFoldIntoMenuBitsUnlessAltIsHeld) {
  const u32 decide = mPads.getDecideMask(), cancel = mPads.getCancelMask();
  struct Case {
    std::initializer_list<u32> pressed, held;
    u32 bits;
  } cases[] = {
      {{kVkDown}, {}, 0x40040},
      {{kVkReturn}, {}, decide},
      {{kVkEscape}, {}, cancel},
      {{kVkBack}, {}, cancel | sNoxPad::kKeySecondCancel},
      {{kVkReturn}, {kVkLeftAlt}, 0},
      {{kVkA}, {}, 0},
  };
  for (const Case& c : cases) {
    keys(c.pressed, c.held);
    mPads.mInputKind = sNoxPad::kInputKeyboardMouse;
    mPads.postMove();
    EXPECT_EQ(mPads.mKeyTrg, c.bits) << *c.pressed.begin();
    EXPECT_TRUE(mPads.isKeyboardKeyOn(s32(*c.pressed.begin()), false));
  }
  // Locked: no menu bit and no key, except for a forced test.
  mPads.mInputLock = true;
  keys({kVkReturn});
  mPads.postMove();
  EXPECT_EQ(mPads.mKeyTrg, 0u);
  EXPECT_FALSE(mPads.isKeyboardKeyOn(kVkReturn, false));
  EXPECT_TRUE(mPads.isKeyboardKeyOn(kVkReturn, true));
}

TEST_F(NoxPadStep, MouseInputsCountOnlyWhileTheCursorIsOnTheScreen) {
  mMouse.mTrg = 1u << 2;
  mMouse.mWheel = -120;
  mPads.postMove();
  EXPECT_TRUE(mPads.isMouseUsed());
  EXPECT_TRUE(mPads.isMouseInput(2, false));
  EXPECT_TRUE(mPads.isMouseInput(sNoxPad::kMouseWheelDown, false));
  EXPECT_FALSE(mPads.isMouseInput(sNoxPad::kMouseWheelUp, false));
  mMouse.mX = 1280;
  mPads.postMove();
  EXPECT_FALSE(mPads.isMouseUsed());
  EXPECT_FALSE(mPads.isMouseInput(2, true));
}

// Each frame's rules in order: a pad press, a key (Home alone does not
// count), a mouse button, the mouse moved by more than 2 (the pad kept while
// a pad button is held), and no pad at all.
TEST_F(NoxPadStep, InputKindFollowsTheLastRuleThatApplies) {
  struct Case {
    u32 padTrg, padOn;
    std::initializer_list<u32> pressed;
    u32 mouseTrg;
    s32 mouseDx;
    bool present;
    u8 before, after;
  } cases[] = {
      {0x8, 0x8, {}, 0, 0, true, sNoxPad::kInputKeyboardMouse, sNoxPad::kInputPad},
      {0, 0, {kVkHome}, 0, 0, true, sNoxPad::kInputPad, sNoxPad::kInputPad},
      {0, 0, {kVkA}, 0, 0, true, sNoxPad::kInputPad, sNoxPad::kInputKeyboardMouse},
      {0, 0, {}, 1, 0, true, sNoxPad::kInputPad, sNoxPad::kInputKeyboardMouse},
      {0, 0, {}, 0, 2, true, sNoxPad::kInputPad, sNoxPad::kInputPad},
      {0, 0, {}, 0, 3, true, sNoxPad::kInputPad, sNoxPad::kInputKeyboardMouse},
      {0, 0x4000, {}, 0, -3, true, sNoxPad::kInputPad, sNoxPad::kInputPad},
      {0x8, 0x8, {}, 0, 0, false, sNoxPad::kInputKeyboardMouse, sNoxPad::kInputKeyboardMouse},
  };
  for (const Case& c : cases) {
    mPads.mPad[0].Trg = c.padTrg;
    mPads.mPad[0].On = c.padOn;
    mPads.mPad[0].Kind = c.present ? sPad::kKindGamepad : sPad::kKindNone;
    keys(c.pressed);
    mMouse.mTrg = c.mouseTrg;
    mMouse.mDx = c.mouseDx;
    mPads.mInputKind = c.before;
    mPads.postMove();
    EXPECT_EQ(mPads.getInputKind(), c.after) << c.padTrg << " " << c.mouseDx;
  }
}

// Sticks and triggers by port: the engine's two pads answer, ports 2 and 3
// and any other port read nothing, and a lock silences them all.
TEST_F(NoxPadStep, SticksAndTriggersByPort) {
  mPads.mPad[0].Lx = -1200, mPads.mPad[0].Ry = 300, mPads.mPad[0].Rz = 200;
  mPads.mPad[1].Ly = 77, mPads.mPad[1].Lz = 9;
  EXPECT_EQ(mPads.getLx(0), -1200);
  EXPECT_EQ(mPads.getRy(0), 300);
  EXPECT_EQ(mPads.getRt(0), 200);
  EXPECT_EQ(mPads.getLy(1), 77);
  EXPECT_EQ(mPads.getLt(1), 9);
  for (s32 port : {2, 3, 4, -1}) EXPECT_EQ(mPads.getLx(port) | mPads.getLy(port) | mPads.getLt(port), 0) << port;
  mPads.mInputLock = true;
  EXPECT_EQ(mPads.getLx(0), 0);
  EXPECT_EQ(mPads.getRt(0), 0);
}

// Set as a screen closes, the suppression holds through two moves.
TEST_F(NoxPadStep, TriggerSuppressionLastsTwoMoves) {
  mPads.setTrgSuppress();
  EXPECT_TRUE(mPads.isTrgSuppressed());
  mPads.move();
  EXPECT_TRUE(mPads.isTrgSuppressed());
  mPads.move();
  EXPECT_FALSE(mPads.isTrgSuppressed());
}

TEST(NoxPadKeys, KeyIdsNameKeysAndMouseInputs) {
  struct Case {
    s32 id, vk, mouse;
  } cases[] = {{1, 8, -1},    {3, 13, -1},   {4, 160, -1},  {9, 165, -1},  {10, 32, -1},  {20, 46, -1},
               {21, 48, -1},  {31, 65, -1},  {56, 90, -1},  {57, 96, -1},  {69, 109, -1}, {71, 111, -1},
               {72, 112, -1}, {83, 123, -1}, {84, 186, -1}, {90, 192, -1}, {91, 219, -1}, {95, 226, -1},
               {96, -1, 0},   {98, -1, 2},   {99, -1, 8},   {100, -1, 9},  {0, -1, -1},   {101, -1, -1},
               {-5, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sNoxPad::keyIdToVirtualKey(c.id), c.vk) << c.id;
    EXPECT_EQ(sNoxPad::keyIdToMouseInput(c.id), c.mouse) << c.id;
  }
}

// Action keys go through the live user's option words; held and pressed
// come from this frame's keyboard and mouse, and nothing answers while the
// pad is in use or input is locked.
TEST_F(NoxPadStep, ActionKeysFollowTheOptionWords) {
  sInfoMan info;
  info.setOption(5, 31);  // key id 31: 'A'
  info.setOption(6, 97);  // key id 97: mouse button 1
  mPads.mInputKind = sNoxPad::kInputKeyboardMouse;
  keys({kVkA});
  mMouse.mOn = 1u << 1;
  mMouse.mTrg = 0;
  mPads.postMove();
  EXPECT_TRUE(mPads.isActionKeyHeld(5));
  EXPECT_TRUE(mPads.isActionKeyPressed(5));
  EXPECT_TRUE(mPads.isActionKeyHeld(6));
  EXPECT_FALSE(mPads.isActionKeyPressed(6));
  keys({}, {kVkA});  // still held, no longer pressed
  mPads.postMove();
  EXPECT_TRUE(mPads.isActionKeyHeld(5));
  EXPECT_FALSE(mPads.isActionKeyPressed(5));
  EXPECT_FALSE(mPads.isActionKeyHeld(7));  // no key assigned
  mPads.mInputLock = true;
  EXPECT_FALSE(mPads.isActionKeyHeld(5));
  mPads.mInputLock = false;
  mPads.mInputKind = sNoxPad::kInputPad;
  EXPECT_FALSE(mPads.isActionKeyHeld(5));
  EXPECT_FALSE(mPads.isActionKeyHeld(6));
}

}  // namespace
