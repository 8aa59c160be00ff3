// The options screens: their common base (the player's view in game, the
// hide test, the frame's input words), the top menu that runs one page at a
// time, and the six pages: controller, brightness, sound levels, switches
// (uIdOptionPages.cpp), keyboard (uIdOption05.cpp) and display
// (uIdOption06.cpp). The same classes serve the title and the pause menu;
// each screen tells which at init.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"

class uIdOption : public uIdMenu {
  ZE_DTI_DECLARE(uIdOption)
public:
  static constexpr u32 kTopLayoutSlot = 63, kPageLayoutSlot = 67, kRootPri = 96;
  static constexpr u32 kRestoreBit = 0x8000, kPanelBit = 0x1000;
  static constexpr s32 kRestoreKey = 90;  // Z
  // System-flag bits while which an in-game options screen hides (saving, loading).
  static constexpr u32 kHideFlags = 0x100 | 0x400;
  static constexpr f32 kBlinkSeconds = 0.25f;
  // Where the pages' items stand: labels and values centred on their
  // columns, the lists' seven rows 50 apart from y 150 (where the start-up
  // scene's letter rows for these pages stand).
  static constexpr s32 kLabelX = 380, kValueX = 830;
  static constexpr s32 kListFirstY = 150, kListStep = 50;
  // The screens' own questions lie in front of the dialog band (text
  // layer - 1 and - 2), as a message box does.
  static constexpr s32 kQuestionLayer = kTextLayer - 3;

  void init() override;

  // In game: the slot's user pad, the player's view and the screen offset.
  void setupGameView();
  bool isHiddenBySystem() const;
  // Every move's head: false (sprites hidden, nothing else to do) while the
  // system hides the screen; else the frame's trigger and repeat words are
  // read, the view set up, the sprites hidden and the root placed.
  bool beginFrame();
  bool loadOptionLayout(const char* path, bool topMenu);
  s32 cancelSe() const { return mInGame ? 64 : 78; }
  bool isDecideTrg() const;
  bool isCancelTrg() const;
  // Bit 0x8000 or the Z key this frame.
  bool isRestoreTrg() const;
  f32 frameSeconds() const;
  // Cancel taken: the mouse slots reset, the dressing's sound, the cancel
  // byte, no exit time, and the routine that leaves.
  void takeOptionCancel(u8 leave, bool resetMouse = true);
  // The closing fade (at once in game); true once it is over.
  bool stepOptionFadeOut();
  f32 frameCount() const;
  // The mask colour of a refused or doubled item: its alpha and top colour byte only.
  static Colour maskColour(const Colour& c) { return Colour{0, 0, c.r, c.a}; }

  s32 mPlayerNo = 0;
  s32 mPadNo = 0;
  s32 mInGame = 0;
  s32 mView = 0, mViewNo = 0, mViewW = kLayoutWidth, mViewH = kLayoutHeight;
  u32 mTrg = 0, mRep = 0;
};

// The pages' common routine: fade in, input, the exit timer that hands the
// page's camera key to the background scene, fade out, done. A page gives
// its items, their ranges and where they are kept.
// Not a class record of its own: the pages' records hang under uIdOption.
class uIdOptionPage : public uIdOption {
public:
  static constexpr s32 kMaxItems = 4;
  enum PageRoutine : u8 { kPageStart, kPageFadeIn, kPageInput, kPageExit, kPageFadeFull = 10, kPageFadeOut, kPageDone };

  void move() override;
  // The page's camera key: 21-24.
  virtual s32 pageKey() const = 0;
  virtual s32 itemNum() const = 0;
  virtual s32 valueMin(s32) const { return 0; }
  virtual s32 valueMax(s32 item) const = 0;
  virtual s32 valueStep(s32) const { return 1; }
  virtual s32 changeSe(s32) const { return 67; }
  virtual s32 readValue(s32 item) const = 0;
  virtual void writeValue(s32 item, s32 value) = 0;
  virtual void writeDefaults() = 0;
  // The bar item's drag value from a 0..1 cursor fraction, -1 without a bar.
  virtual s32 dragValue(s32, f32) const { return -1; }
  virtual bool hasWheel() const { return true; }
  // Page 03 moves its cursor before it tests restore defaults.
  virtual bool cursorFirst() const { return false; }
  virtual s32 itemMap() const = 0;
  virtual s32 arrowMap() const = 0;
  virtual s32 resetEntry() const = 0;
  virtual void drawPage() = 0;
  virtual s32 rowY(s32 item) const { return 250 + 50 * item; }

  s32 mValue[kMaxItems] = {};
  // The last change the input step made, for tests: the item, or -1.
  s32 mLastChanged = -1;

protected:
  void openPage(const char* titleLayout, const char* gameLayout);
  void stepInput();
  bool stepValue();
  bool stepDrag();
  void drawItemRow(s32 item, s32 label, s32 valueText, const char* text);
  void drawPageFrame(s32 title, s32 help);
};

// The options top menu: seven entries, the restore-defaults question and
// the title's benchmark panel; it runs the page of the chosen entry.
class uIdOption00 : public uIdOption {
  ZE_DTI_DECLARE(uIdOption00)
public:
  static constexpr s32 kItemNum = 7;
  static constexpr s32 kRestoreItem = 6, kDisplayItem = 5;
  enum Box : s32 { kBoxNone, kBoxRestore, kBoxPanel };
  ~uIdOption00() override;
  void init() override;
  void move() override;

  static const ZeDTI* pageOfItem(s32 item);
  // The page that runs, or null.
  uIdOption* getPage() const;

  s32 mMessageBox = kBoxNone;
  s32 mBoxAnswer = 0;
  // The benchmark variant chosen on the panel; the start-up flow reads it
  // with the request byte (mBackToTop).
  s32 mPanelCursor = 0;
  cUnitHandle mPage;

private:
  void stepInput();
  void stepTimer();
  bool runPage();
  void stepQuestion();
  void answerQuestion();
  void stepPanel();
  void killPage();
  bool isRefused(s32 item) const;
  void drawTop();
  u8 mDecidedItem = 0;
  u8 mPageStep = 0;
};

// Controller settings: options A, B, C and the control type, with the
// button chart of the chosen type.
class uIdOption01 : public uIdOptionPage {
  ZE_DTI_DECLARE(uIdOption01)
public:
  static constexpr s32 kValueNum[4] = {2, 4, 5, 4};
  void init() override;
  s32 pageKey() const override { return 21; }
  s32 itemNum() const override { return 4; }
  s32 valueMax(s32 item) const override;
  s32 readValue(s32 item) const override;
  void writeValue(s32 item, s32 value) override;
  void writeDefaults() override;
  s32 itemMap() const override { return mInGame ? 161 : 141; }
  s32 arrowMap() const override { return mInGame ? 162 : 142; }
  s32 resetEntry() const override { return 4; }
  void drawPage() override;
  // The rows stand above the button chart.
  s32 rowY(s32 item) const override { return 150 + 36 * item; }
  // The chart's ten message pairs for a control type.
  static void chartPairs(s32 type, s32 (&pairs)[10][2]);
};

// Brightness, 0..40, with its bar and test image.
class uIdOption02 : public uIdOptionPage {
  ZE_DTI_DECLARE(uIdOption02)
public:
  static constexpr s32 kMax = 40;
  void init() override;
  s32 pageKey() const override { return 22; }
  s32 itemNum() const override { return 1; }
  s32 valueMax(s32) const override { return kMax; }
  s32 changeSe(s32) const override { return 56; }
  s32 readValue(s32 item) const override;
  void writeValue(s32 item, s32 value) override;
  void writeDefaults() override;
  s32 dragValue(s32 item, f32 fraction) const override;
  s32 itemMap() const override { return mInGame ? 169 : 149; }
  s32 arrowMap() const override { return mInGame ? 170 : 150; }
  s32 resetEntry() const override { return 1; }
  void drawPage() override;
  // The render system's factor for a level.
  static f32 brightnessFactor(s32 level) { return f32(level) * 0.025f + 0.5f; }
  static s32 barPointX(s32 value) { return 803 + value * 304 / kMax; }
};

// Two sound levels, 0..100 in steps of 5.
class uIdOption03 : public uIdOptionPage {
  ZE_DTI_DECLARE(uIdOption03)
public:
  static constexpr s32 kMax = 100;
  void init() override;
  s32 pageKey() const override { return 23; }
  s32 itemNum() const override { return 2; }
  s32 valueMax(s32) const override { return kMax; }
  s32 valueStep(s32) const override { return 5; }
  // Only the second level sounds its change.
  s32 changeSe(s32 item) const override { return item == 1 ? 55 : -1; }
  s32 readValue(s32 item) const override;
  void writeValue(s32 item, s32 value) override;
  void writeDefaults() override;
  s32 dragValue(s32 item, f32 fraction) const override;
  bool hasWheel() const override { return false; }
  bool cursorFirst() const override { return true; }
  // The two levels stand a row apart, on the start-up scene's letter rows.
  s32 rowY(s32 item) const override { return 250 + 100 * item; }
  s32 itemMap() const override { return mInGame ? 167 : 147; }
  s32 arrowMap() const override { return mInGame ? 168 : 148; }
  s32 resetEntry() const override { return 2; }
  void drawPage() override;
};

// Two on/off switches.
class uIdOption04 : public uIdOptionPage {
  ZE_DTI_DECLARE(uIdOption04)
public:
  void init() override;
  s32 pageKey() const override { return 24; }
  s32 itemNum() const override { return 2; }
  s32 valueMax(s32) const override { return 1; }
  s32 readValue(s32 item) const override;
  void writeValue(s32 item, s32 value) override;
  void writeDefaults() override;
  s32 itemMap() const override { return mInGame ? 165 : 145; }
  s32 arrowMap() const override { return mInGame ? 166 : 146; }
  s32 resetEntry() const override { return 2; }
  void drawPage() override;
};

// The keyboard and mouse settings and the 40 key assignments: 45 rows, 7
// shown, with key capture and conflict marking.
class uIdOption05 : public uIdOption {
  ZE_DTI_DECLARE(uIdOption05)
public:
  static constexpr s32 kRowNum = 45, kShownRows = 7, kScrollMax = kRowNum - kShownRows;
  static constexpr s32 kKeyValueNum = 102;
  static constexpr s32 kFirstKeyRow = 5;
  static constexpr f32 kNoteSeconds = 3.0f;
  enum Routine : u8 { kStart, kFadeIn, kInput, kExit, kCapture = 10, kNote = 20, kFadeFull = 90, kFadeOut, kDone };

  void init() override;
  void move() override;

  // The setting a row edits: its key assignment index (-1 for rows 0..4).
  static s32 assignmentOfRow(s32 row);
  static bool isComboRow(s32 row) { return row == 10 || row == 23; }
  static s32 labelOfRow(s32 row);
  // The interface message naming a key value, -1 for the "-" of no name.
  static s32 keyNameMessage(s32 value);
  s32 readRow(s32 row) const;
  void writeRow(s32 row, s32 value);
  void restoreDefaults();
  // The key a row shows for conflict tests (a combination row: its partner).
  s32 shownKey(s32 row) const;
  bool isConflict(s32 row) const;
  s32 helpMessage() const;
  s32 row() const { return mCursor + mWork[0]; }

  s32 mValue[kRowNum] = {};
  s32 mValueNum[kRowNum] = {};
  s32 mWaitKey = 0;
  f32 mNoteTime = 0;

private:
  void stepInput();
  void stepCapture();
  void stepNote();
  void drawKeys();
  void drawRowValue(s32 r, s32 y, const Colour& colour);
};

// The display settings: ten items applied on decide and kept or reverted
// with a timed question.
class uIdOption06 : public uIdOption {
  ZE_DTI_DECLARE(uIdOption06)
public:
  static constexpr s32 kItemNum = 10, kShownRows = 7, kScrollMax = kItemNum - kShownRows;
  static constexpr s32 kChoiceMax = 128;
  static constexpr f32 kQuestionSeconds = 15.5f;
  static constexpr s32 kMinWidth = 800, kMinHeight = 600;
  enum Item : s32 { kResolution, kFullScreen, kRefreshRate, kVSync, kFrameRate, kMsaa, kMotionBlur, kShadow, kTexture, kScreen };
  enum Routine : u8 {
    kStart, kFadeIn, kClear, kInput, kApply, kWaitApply = 10, kQuestion, kWaitRevert, kAnswered = 20, kWaitAnswer,
    kLeave = 90, kFadeOut, kDone
  };
  struct Allowed {
    u32 bits[4] = {};
    bool test(s32 n) const { return n >= 0 && n < kChoiceMax && (bits[n >> 5] >> (n & 31) & 1u); }
    void set(s32 n, bool on) {
      if (n < 0 || n >= kChoiceMax) return;
      if (on) bits[n >> 5] |= 1u << (n & 31); else bits[n >> 5] &= ~(1u << (n & 31));
    }
  };

  uIdOption06();
  ~uIdOption06() override;
  void init() override;
  void move() override;

  void updateAllowed(s32 item);
  void restoreDefaults();
  void readItems();
  // The next or previous allowed choice of an item; the value itself at the ends.
  s32 nextAllowed(s32 item, s32 dir) const;
  bool isFullScreenDevice() const;
  // After an apply in game: the running stage takes the applied lighting,
  // effect and specular settings as its own (the ones its end puts back)
  // and forces its overrides over them again.
  static void rereadStage();

  s32 mValue[kItemNum] = {};
  s32 mValueNum[kItemNum] = {};
  s32 mSaved[kItemNum] = {};
  Allowed mAllowed[kItemNum];
  s32 mBoxState = 0;
  s32 mBoxAnswer = 0;
  f32 mCountdown = 0;
  u8 mApplied = 0;

private:
  void stepInput();
  void applyValues(const s32* values);
  void revert();
  bool isApplying() const;
  void writeConfig();
  void drawItems();
  void drawQuestion();
  s32 row() const { return mCursor + mWork[0]; }
};
