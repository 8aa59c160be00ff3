// The game's pad system over scripted pads, the keyboard and the mouse and
// an injected frame clock: the input lock, the input kind and its notice,
// the key table and the keyboard's menu keys, and the cursor's rules.
#include "game/view/pad/sNoxPad.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/interface/base/sId.h"
#include "game/interface/base/sMessage.h"
#include "tests/game/pawn/player/PadTestRig.h"

namespace {

constexpr u32 kVkBack = 8, kVkReturn = 13, kVkEscape = 27, kVkHome = 36, kVkUp = 38, kVkRight = 39,
              kVkDown = 40, kVkA = 65, kVkLeftAlt = 0xA4;

class NoxPad : public ::testing::Test {
protected:
  void SetUp() override {
    sMouse::setScreenOverride(&mScreen);
    mRig.mMouse.mX = 640;
    mRig.mMouse.mY = 360;
  }
  void TearDown() override { sMouse::setScreenOverride(nullptr); }

  // The keyboard's frame: keys pressed (and so held) and keys only held.
  void keys(std::initializer_list<u32> pressed, std::initializer_list<u32> held = {}) {
    sKeyboard& k = mRig.mKeyboard;
    for (u32 w = 0; w < sKeyboard::kWordNum; ++w) k.mTrg[w] = k.mOn[w] = k.mRep[w] = k.mRel[w] = 0;
    for (u32 vk : pressed) k.mTrg[vk / 32] |= 1u << (vk % 32), k.mOn[vk / 32] |= 1u << (vk % 32);
    for (u32 vk : held) k.mOn[vk / 32] |= 1u << (vk % 32);
  }
  void keyboardMode() { pads().mInputKind = pads().mLastInputKind = sNoxPad::kInputKeyboardMouse; }
  sNoxPad& pads() { return mRig.mPads; }

  padtest::PadRig mRig;
  sMouse::Screen mScreen{{0, 0, 1280, 720}, {1280, 720}, {1280, 720}, {1280, 720}, false};
};

// Locked while the main system blocks input or the window is inactive, and
// for 0.1 s of frame time after; a block during the release locks again.
TEST_F(NoxPad, InputLockHoldsForATenthOfASecondAfterTheBlock) {
  struct Frame {
    u32 systemFlag;
    bool active;
    bool locked;
  } frames[] = {
      {0, true, false},     {0x1000, true, true}, {0, true, true},  // the release starts
      {0, true, true},      {0, true, true},                         // 0.04, 0.08 s
      {0, true, false},                                              // 0.12 s
      {0, false, true},     {0, true, true},      {0, true, true},
      {0x1000, true, true},                                          // blocked again mid-release
      {0, true, true},      {0, true, true},      {0, true, true},  {0, true, false},
  };
  mRig.setFrame(0.04f);
  s32 n = 0;
  for (const Frame& f : frames) {
    mRig.mMain.mSystemFlag = f.systemFlag;
    mRig.setWindowActive(f.active);
    pads().move();
    EXPECT_EQ(pads().mInputLock, f.locked) << "frame " << n;
    ++n;
  }
  // Locked: pads and key tests answer nothing, forced tests, Escape and Home
  // still answer.
  mRig.mMain.mSystemFlag = 0x1000;
  pads().move();
  keyboardMode();
  keys({kVkEscape, kVkHome, kVkReturn});
  pads().postMove();
  pads().mTrg[0] = 0x8;
  EXPECT_EQ(pads().getTrg(0), 0u);
  EXPECT_FALSE(pads().claimPadByStart());
  EXPECT_EQ(pads().findOtherStartPad(), -1);
  EXPECT_FALSE(pads().isKeyboardKeyOn(kVkReturn, false));
  EXPECT_TRUE(pads().isKeyboardKeyOn(kVkReturn, true));
  EXPECT_FALSE(pads().isKeyboardDecideTrg());
  EXPECT_EQ(pads().getKeyboardMenuBits(0), 0u);
  EXPECT_TRUE(pads().isKeyboardBackKeyTrg());
  EXPECT_TRUE(pads().isKeyboardHomeTrg());
}

// Set as a screen closes, the suppression holds through two moves.
TEST_F(NoxPad, TriggerSuppressionLastsTwoMoves) {
  pads().setTrgSuppress();
  pads().move();
  EXPECT_TRUE(pads().isTrgSuppressed());
  pads().move();
  EXPECT_FALSE(pads().isTrgSuppressed());
}

// A present pad repeats from 180; an absent one is looked for again, so a
// pad plugged in later is found.
TEST_F(NoxPad, PresentPadsRepeatFrom180AndAbsentOnesAreFoundAgain) {
  sNoxPad fresh;
  fresh.move();
  EXPECT_EQ(fresh.mPad[0].Kind, sPad::kKindNone);
  mRig.mInput.plugPad(0, platform::input::kSubTypeGamepad);
  for (s32 i = 0; i < 3; ++i) {
    mRig.mMain.mTimer += 1500;
    fresh.move();
  }
  EXPECT_EQ(fresh.mPad[0].Kind, sPad::kKindGamepad);
  EXPECT_EQ(fresh.mPad[0].getRepeatStartTime(), 180);
}

// Each rule overrides the ones before it: a pad press, a key (Home alone
// does not count), a mouse button, the mouse moved by more than 2 or its
// wheel (the pad kept while a pad button is held), and no pad at all.
TEST_F(NoxPad, InputKindFollowsTheLastRuleThatApplies) {
  constexpr u8 K = sNoxPad::kInputKeyboardMouse, P = sNoxPad::kInputPad;
  struct Case {
    u32 padTrg, padOn;
    std::initializer_list<u32> pressed;
    u32 mouseTrg;
    s32 mouseDx, wheel;
    bool present;
    u8 before, after;
  } cases[] = {
      {0x8, 0x8, {}, 0, 0, 0, true, K, P},        {0, 0, {kVkHome}, 0, 0, 0, true, P, P},
      {0, 0, {kVkA}, 0, 0, 0, true, P, K},        {0, 0, {}, 1, 0, 0, true, P, K},
      {0, 0, {}, 0, 2, 0, true, P, P},            {0, 0, {}, 0, -1, 0, true, P, P},
      {0, 0, {}, 0, 3, 0, true, P, K},            {0, 0x4000, {}, 0, -3, 0, true, P, P},
      {0, 0x4000, {}, 0, 0, 120, true, K, P},     {0, 0, {}, 0, 0, -120, true, P, K},
      {0x8, 0x8, {}, 0, 0, 0, false, K, K},
  };
  for (const Case& c : cases) {
    pads().mPad[0].Trg = c.padTrg;
    pads().mPad[0].On = c.padOn;
    pads().mPad[0].Kind = c.present ? sPad::kKindGamepad : sPad::kKindNone;
    keys(c.pressed);
    mRig.mMouse.mTrg = c.mouseTrg;
    mRig.mMouse.mDx = c.mouseDx;
    mRig.mMouse.mWheel = c.wheel;
    pads().mInputKind = c.before;
    pads().postMove();
    EXPECT_EQ(pads().getInputKind(), c.after) << c.padTrg << " " << c.mouseDx << " " << c.wheel;
  }
}

// The notice is armed by the first step, then shows for 3 s after each
// switch (0x923 to the pad, 0x922 to the keyboard), and again for a key
// pressed in pad mode.
TEST_F(NoxPad, InputNoticeShowsForThreeSecondsAfterASwitch) {
  auto messages = std::make_unique<sMessage>();
  mRig.setFrame(1.0f);
  keyboardMode();
  pads().mPad[0].Trg = 0x1000;
  pads().postMove();  // arms only
  EXPECT_EQ(messages->getDrawnNum(), 0u);
  EXPECT_EQ(pads().getInputKind(), sNoxPad::kInputPad);

  auto frame = [&](u32 padTrg, std::initializer_list<u32> pressed) {
    messages->beginFrame();
    pads().mLastInputKind = pads().mInputKind;
    pads().mPad[0].Trg = padTrg;
    keys(pressed);
    pads().postMove();
    return messages->getDrawnNum() ? messages->getDrawn(0)->mMessage : 0u;
  };
  keyboardMode();
  EXPECT_EQ(frame(0x1000, {}), 0x923u);
  const sMessage::MessageParam& p = *messages->getDrawn(0);
  EXPECT_EQ(p.mTable, 0u);
  EXPECT_EQ(p.mX, 96.0f);
  EXPECT_EQ(p.mY, 24.0f);
  EXPECT_EQ(p.mGlyphWidth, 30);
  EXPECT_EQ(p.mGlyphHeight, 30);
  EXPECT_EQ(p.mColour, 0xffffffffu);
  EXPECT_EQ(p.mLayer, 32);
  EXPECT_EQ(p.mFlags, 0u);  // view 0, layout 0
  EXPECT_EQ(frame(0, {}), 0x923u);
  EXPECT_EQ(frame(0, {}), 0x923u);
  EXPECT_EQ(frame(0, {}), 0u);  // 3 s are over
  EXPECT_EQ(frame(0, {kVkHome}), 0u);  // Home alone: no switch, no notice
  // A key while the pad keeps the input (a button held as the mouse moves)
  // shows the notice again.
  pads().mPad[0].On = 0x1000;
  mRig.mMouse.mDx = 5;
  EXPECT_EQ(frame(0, {kVkA}), 0x922u);
  EXPECT_EQ(pads().getInputKind(), sNoxPad::kInputPad);
  pads().mPad[0].On = 0;
  mRig.mMouse.mDx = 0;
  for (s32 i = 0; i < 2; ++i) frame(0, {});
  EXPECT_EQ(frame(0, {}), 0u);
  // A key in pad mode switches to the keyboard: 0x922.
  EXPECT_EQ(frame(0, {kVkA}), 0x922u);
  // Scene state 7 puts it lower, the overlay flag on view word 7.
  mRig.mGameSys.mSceneState = 7;
  mRig.mMain.mStatusFlag = 0x40000000;
  EXPECT_EQ(frame(0x1000, {}), 0x923u);
  EXPECT_EQ(messages->getDrawn(0)->mY, 56.0f);
  EXPECT_EQ(messages->getDrawn(0)->mFlags, 7u << 4);
  mRig.mMain.mStatusFlag = 0;
}

// D-24: pad numbers outside 0-1, codes above 255, key ids outside 1-100 and
// mouse kinds above 9 answer 0 or false.
TEST_F(NoxPad, OutOfRangeArgumentsAnswerNothing) {
  keyboardMode();
  pads().mTrg[0] = pads().mTrg[1] = 0xffffffff;
  pads().mPad[1].Lx = 77;
  EXPECT_EQ(pads().getTrg(1), 0xffffffffu);
  EXPECT_EQ(pads().getLx(1), 77);
  EXPECT_EQ(pads().getTrgAny(), 0xffffffffu);
  for (s32 pad : {-1, 2, 3, 1000}) {
    EXPECT_EQ(pads().getTrg(pad) | pads().getOn(pad) | pads().getRep(pad) | u32(pads().getLx(pad)) |
                  pads().getRt(pad),
              0u)
        << pad;
  }
  for (u32& w : pads().mKeyPressed) w = 0xffffffff;
  for (u32& w : pads().mKeyHeld) w = 0xffffffff;
  pads().mMouseUsed = true;
  pads().mMouseInput = pads().mMouseHeld = 0xffffffff;
  for (s32 code : {-1, 256, 1000}) {
    EXPECT_FALSE(pads().isKeyboardKeyOn(code, true) || pads().isKeyboardKeyHeld(code, true) ||
                 pads().isKeyboardKeyUp(code, true))
        << code;
  }
  for (s32 id : {-1, 0, 101}) EXPECT_FALSE(pads().isKeyIdTrg(id) || pads().isKeyIdHeld(id) || pads().isKeyIdUp(id));
  for (s32 kind : {-1, 10, 32}) EXPECT_FALSE(pads().isMouseInput(kind, true) || pads().isMouseInputUp(kind, true));
  EXPECT_TRUE(pads().isKeyIdTrg(100));
  EXPECT_TRUE(pads().isMouseInput(9, true));
}

// The key table's numbers by id: virtual key or mouse input, glyph, art
// glyph and message; ids outside the table answer the "none" numbers.
TEST(NoxPadKeyTable, KeyIdsNameKeysGlyphsAndMessages) {
  struct Case {
    s32 id, vk, mouse;
    u16 glyph, art, message;
  } cases[] = {
      {1, 8, -1, 40, 32, 442},     {2, 9, -1, 41, 33, 443},      {3, 13, -1, 42, 34, 444},
      {4, 160, -1, 44, 36, 446},   {9, 165, -1, 49, 41, 451},    {10, 32, -1, 51, 43, 453},
      {20, 46, -1, 61, 53, 463},   {21, 48, -1, 62, 54, 464},    {31, 65, -1, 72, 64, 474},
      {56, 90, -1, 97, 89, 499},   {57, 96, -1, 98, 90, 500},    {69, 109, -1, 110, 102, 512},
      {71, 111, -1, 112, 104, 514}, {72, 112, -1, 113, 105, 515}, {83, 123, -1, 124, 116, 526},
      {84, 186, -1, 125, 117, 527}, {91, 219, -1, 132, 124, 534}, {95, 226, -1, 136, 128, 538},
      {96, -1, 0, 137, 129, 539},  {98, -1, 2, 139, 131, 541},   {99, -1, 8, 140, 132, 542},
      {100, -1, 9, 141, 133, 543}, {0, -1, -1, 142, 0, 0},       {101, -1, -1, 142, 0, 0},
      {-5, -1, -1, 142, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sNoxPad::keyIdToVirtualKey(c.id), c.vk) << c.id;
    EXPECT_EQ(sNoxPad::keyIdToMouseInput(c.id), c.mouse) << c.id;
    EXPECT_EQ(sNoxPad::getKeyGlyph(c.id), c.glyph) << c.id;
    EXPECT_EQ(sNoxPad::getKeyArtGlyph(c.id), c.art) << c.id;
    EXPECT_EQ(sNoxPad::getKeyMessage(c.id), c.message) << c.id;
  }
}

// Action keys through the live user's option words: On is the press, Trg
// the hold; nothing answers in pad mode or while locked. The lookups by
// action answer 544 for an action without a key.
TEST_F(NoxPad, ActionKeysFollowTheOptionWords) {
  mRig.assign(5, 31);  // 'A'
  mRig.assign(6, 97);  // mouse button 1
  mRig.assign(16, 2);  // Tab
  keyboardMode();
  keys({kVkA});
  mRig.mMouse.mOn = 1u << 1;
  pads().postMove();
  EXPECT_TRUE(pads().isActionKeyOn(5));
  EXPECT_TRUE(pads().isActionKeyTrg(5));
  EXPECT_FALSE(pads().isActionKeyUp(5));
  EXPECT_FALSE(pads().isActionKeyOn(6));
  EXPECT_TRUE(pads().isActionKeyTrg(6));
  keys({}, {kVkA});  // still held, no longer pressed
  mRig.mMouse.mOn = 0;
  mRig.mMouse.mRel = 1u << 1;
  pads().postMove();
  EXPECT_FALSE(pads().isActionKeyOn(5));
  EXPECT_TRUE(pads().isActionKeyTrg(5));
  EXPECT_TRUE(pads().isActionKeyRel(6));
  EXPECT_TRUE(pads().isActionKeyUp(6));
  EXPECT_FALSE(pads().isActionKeyTrg(7));  // no key assigned
  EXPECT_EQ(pads().lookupKeyCode(16), 443);
  EXPECT_EQ(pads().lookupKeyCode(7), 544);
  EXPECT_EQ(pads().getActionKeyGlyph(16), 41);
  EXPECT_EQ(pads().getActionKeyArtGlyph(7), 0);
  pads().mInputLock = true;
  EXPECT_FALSE(pads().isActionKeyTrg(5));
  pads().mInputLock = false;
  pads().mInputKind = sNoxPad::kInputPad;
  EXPECT_FALSE(pads().isActionKeyTrg(5));
  EXPECT_FALSE(pads().isActionKeyTrg(6));
}

// Menu bits from the keys of the frame: the direction-pad and left-stick
// bit of a direction, the decide and cancel masks; nothing with Alt held.
TEST_F(NoxPad, KeysFoldIntoMenuBitsUnlessAltIsHeld) {
  const u32 decide = pads().getDecideMask(), cancel = pads().getCancelMask();
  struct Case {
    std::initializer_list<u32> pressed, held;
    u32 bits, onBits;
    bool decideTrg, cancelTrg;
  } cases[] = {
      {{kVkDown}, {}, 0x40040, 0x40040, false, false},
      {{kVkUp}, {}, 0x10010, 0x10010, false, false},
      {{}, {kVkRight}, 0, 0x20020, false, false},
      {{kVkReturn}, {}, decide, decide, true, false},
      {{kVkEscape}, {}, cancel, cancel, false, true},
      {{kVkBack}, {}, cancel, cancel, false, true},
      {{kVkReturn}, {kVkLeftAlt}, 0, 0, false, false},
      {{kVkA}, {}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    keys(c.pressed, c.held);
    keyboardMode();
    pads().postMove();
    const u32 vk = c.pressed.size() ? *c.pressed.begin() : *c.held.begin();
    EXPECT_EQ(pads().getKeyboardMenuBits(1), c.bits) << vk;
    EXPECT_EQ(pads().getKeyboardMenuOnBits(), c.onBits) << vk;
    EXPECT_EQ(pads().isKeyboardDecideTrg(), c.decideTrg) << vk;
    EXPECT_EQ(pads().isKeyboardCancelTrg(), c.cancelTrg) << vk;
  }
  // In pad mode (a pad button held as the mouse moves) the keys fold into
  // nothing.
  keys({kVkDown});
  pads().mPad[0].On = 0x1;
  mRig.mMouse.mDx = 5;
  pads().postMove();
  EXPECT_EQ(pads().getInputKind(), sNoxPad::kInputPad);
  EXPECT_EQ(pads().getKeyboardMenuBits(0), 0u);
}

// Keyboard-mode glyphs: decide and cancel buttons show keys; action-button
// art turns into the art of the action's key, fixed art stays.
TEST_F(NoxPad, ButtonGlyphsAndActionArtFollowTheInputKind) {
  mRig.assign(2, 31), mRig.assign(3, 32), mRig.assign(16, 2), mRig.assign(4, 96);
  keyboardMode();
  EXPECT_EQ(pads().getButtonGlyph(2), 42);
  EXPECT_EQ(pads().getButtonGlyph(3), 50);
  EXPECT_EQ(pads().getButtonGlyph(7), 7);
  struct Case {
    s32 type, part, art;
  } cases[] = {
      {12, 0, 149}, {12, 1, 33},  {12, 2, 0},  {20, 0, 152}, {20, 1, 64}, {20, 2, 65}, {20, 3, 0},
      {30, 0, 30},  {31, 2, 31},  {99, 0, 129},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pads().getActionButtonArt(c.type, c.part), c.art) << c.type << " " << c.part;
  }
  EXPECT_EQ(pads().getActionButtonArt(1, 0), 0);  // action 15 without a key
  pads().mInputKind = sNoxPad::kInputPad;
  EXPECT_EQ(pads().getButtonGlyph(2), 2);
  EXPECT_EQ(pads().getActionButtonArt(20, 0), 20);
}

// The interface's mouse settings name the action bound to mouse key 96 or
// 97; any other setting stands for action 41.
TEST_F(NoxPad, MouseButtonActionsByKeyIds) {
  sId ids;
  mRig.assign(9, 96), mRig.assign(11, 97);
  ids.mDecideMask = 1, ids.mCancelMask = 2;
  EXPECT_EQ(pads().getMouseButtonAction(), 9);
  EXPECT_EQ(pads().getMouseButtonAction2(), 11);
  ids.mDecideMask = 2, ids.mCancelMask = 4;
  EXPECT_EQ(pads().getMouseButtonAction(), 11);
  EXPECT_EQ(pads().getMouseButtonAction2(), 41);
  EXPECT_TRUE(pads().isMouseButtonAction2(41));
  EXPECT_FALSE(pads().isMouseButtonAction(9));
}

// The cursor's rules in order, each later one overriding; the position is
// saved as it hides and put back as it shows; clipped in full screen.
TEST_F(NoxPad, CursorRulesDecideTheShowByte) {
  struct Case {
    const char* what;
    u32 status, system;
    u8 force, block;
    u8 kind;
    bool active;
    bool shown;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0, true, true},
      {"status 0x10000000", 0x10000000, 0, 0, 0, 0, true, false},
      {"status 0x200", 0x200, 0, 0, 0, 0, true, false},
      {"no slot, status 0x400", 0x400, 0, 0, 0, 0, true, false},
      {"forced with 0x20000", 0x200, 0x20000, 1, 0, 0, true, true},
      {"forced without 0x20000", 0x200, 0, 1, 0, 0, true, false},
      {"blocked", 0, 0x20000, 1, 1, 0, true, false},
      {"pad mode", 0, 0, 0, 0, 1, true, false},
      {"pad mode, input blocked", 0, 0x1000, 0, 0, 1, true, true},
      {"pad mode, window inactive", 0, 0, 0, 1, 1, false, true},
  };
  for (const Case& c : cases) {
    mRig.mMain.mStatusFlag = c.status;
    mRig.mMain.mSystemFlag = c.system;
    mRig.mGameSys.mCursorForce = c.force;
    mRig.mGameSys.mCursorBlock = c.block;
    pads().mInputKind = c.kind;
    mRig.setWindowActive(c.active);
    pads().updateCursor();
    EXPECT_EQ(mRig.mMouse.mbShowCursorRequest, c.shown) << c.what;
    EXPECT_TRUE(pads().mShowCursor);
  }
  mRig.mMain.mStatusFlag = mRig.mMain.mSystemFlag = 0;
  mRig.mGameSys.mCursorForce = mRig.mGameSys.mCursorBlock = 0;
  mRig.setWindowActive(true);
  pads().mInputKind = 0;
  pads().updateCursor();
  mRig.setWindowActive(true);  // no activation edge any more
  mRig.mMouse.mX = 300, mRig.mMouse.mY = 200;
  pads().mInputKind = 1;
  pads().updateCursor();  // hides: the position is kept
  EXPECT_FALSE(mRig.mMouse.mbShowCursorRequest);
  mRig.mMouse.mX = 5, mRig.mMouse.mY = 6;
  pads().mInputKind = 0;
  pads().updateCursor();  // shows: back where it was
  EXPECT_EQ(mRig.mMouse.mX, 300);
  EXPECT_EQ(mRig.mMouse.mY, 200);
  EXPECT_FALSE(mRig.mMouse.mbClipRequest);
  sMouse::Screen full = mScreen;
  full.mbFullScreen = true;
  sMouse::setScreenOverride(&full);
  pads().updateCursor();
  EXPECT_TRUE(mRig.mMouse.mbClipRequest);
}

}  // namespace
