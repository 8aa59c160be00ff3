// Base of the game's menu screens: five nine-step fades, item highlights,
// menu-style texts, the title frame and fitted bars of the screen's layout,
// the button guide, the message box with its dialog band, and the online
// steps that create, search and join sessions (uIdMenuOnline.cpp). Derived
// screens move themselves and call these operations in their own order.
#pragma once

#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/uIdTextLines.h"

class uIdTopMenu00;

class uIdMenu : public uIdBase {
  ZE_DTI_DECLARE(uIdMenu)
public:
  static constexpr s32 kFadeNum = 5;
  static constexpr s32 kFadeSteps = 9;
  static constexpr s32 kItemNum = 16;
  static constexpr s32 kTextSize = 36;
  // The menus' own layouts load at this root priority; their texts (and the
  // band and box that key off the text layer) lie in front of every node.
  static constexpr u32 kLayoutRootPri = 96;
  static constexpr s32 kTextLayer = getTextLayerOver(kLayoutRootPri);
  static constexpr u32 kLayoutSlot = 56;
  static constexpr s32 kBoxKindMax = 37;
  // The boxes that say why the lobby left a search or a join without its
  // sessions: it refused the sign-in, or it does not answer.
  static constexpr s32 kBoxLobbyRefused = 36, kBoxLobbyLost = 37;
  static constexpr s32 kGuideKindMax = 18;
  static constexpr u32 kSessionRecordBytes = 48;
  static constexpr u32 kSessionNameBytes = 32;

  struct Fade {
    f32 timer = 0;
    s32 step = 0;
    s32 state = 0;
  };
  struct Item {
    f32 scale = 0.8f;
    u8 alpha = 100;
    f32 grey = 0.7f;
  };
  // The chosen search result: a name, then at byte 35 the rule value, at 36
  // a flag and at 37 the slot the joiner takes.
  struct SessionRecord {
    u8 bytes[kSessionRecordBytes] = {};
    u8 rule() const { return bytes[35]; }
    u8 flag() const { return bytes[36]; }
    u8 slot() const { return bytes[37]; }
  };

  uIdMenu();
  ~uIdMenu() override = default;

  void init() override;
  void draw(cTrans* context) override;
  // A derived screen calls this once its closing fade has ended.
  virtual void onClose() {}
  // The derived screen's own set-up, at the end of init.
  virtual void openHook() {}

  // ---- Fades (uIdMenu.cpp).
  void resetFade(s32 n);
  bool stepFadeIn(s32 n);
  void setFadeFull(s32 n);
  bool stepFadeOut(s32 n);
  bool isFadeFull(s32 n) const { return fade(n).step == kFadeSteps; }
  s32 getFadeStep(s32 n) const { return fade(n).step; }
  s32 lerpByFade(s32 a, s32 b, s32 n) const;
  s32 lerpByFadeLate(s32 a, s32 b, s32 n) const;
  // Alpha of fade n's step: step × 255 / 9.
  u8 getFadeAlpha(s32 n) const { return u8(fade(n).step * 255 / kFadeSteps); }

  // ---- Items.
  s32 setItemHighlights(s32 n);
  s32 setItemHighlight(s32 i);
  Colour* makeItemColor(Colour* out, bool selected, u8 alpha, s32 n) const;
  static f32 getItemScale(bool selected) { return selected ? 1.0f : 0.8f; }
  const Item& getItem(s32 i) const { return mItem[i >= 0 && i < kItemNum ? i : 0]; }

  // ---- Menu-style texts: glyph 36 (× scale) on layer 96; alpha forms draw white.
  void drawMenuText(const char* text, s32 x, s32 y, u8 alpha, f32 scale = 1.0f);
  void drawMenuText(const char* text, s32 x, s32 y, const Colour* colour, f32 scale = 1.0f);
  void drawMenuTextRight(const char* text, s32 x, s32 y, u8 alpha, f32 scale = 1.0f);
  void drawMenuTextRight(const char* text, s32 x, s32 y, const Colour* colour, f32 scale = 1.0f);
  void drawMenuTextCentered(const char* text, s32 x, s32 y, u8 alpha, f32 scale);
  void drawMenuTextCentered(const char* text, s32 x, s32 y, const Colour* colour, f32 scale);
  void drawTextScaled(const char* text, s32 x, s32 y, u8 alpha, f32 scale);
  void drawTextScaled(const char* text, s32 x, s32 y, const Colour* colour, f32 scale);
  void drawMenuMessage(s32 n, s32 x, s32 y, u8 alpha, f32 scale = 1.0f);
  void drawMenuMessage(s32 n, s32 x, s32 y, const Colour* colour, f32 scale = 1.0f);
  s32 drawMenuMessageRight(s32 n, s32 x, s32 y, u8 alpha, f32 scale = 1.0f);
  s32 drawMenuMessageRight(s32 n, s32 x, s32 y, const Colour* colour, f32 scale = 1.0f);
  void drawMenuMessageCentered(s32 n, s32 x, s32 y, u8 alpha, f32 scale);
  void drawMenuMessageCentered(s32 n, s32 x, s32 y, const Colour* colour, f32 scale);
  void drawMessageScaled(s32 n, s32 x, s32 y, u8 alpha, f32 scale);
  void drawMessageScaled(s32 n, s32 x, s32 y, const Colour* colour, f32 scale);
  void drawTitleMessage(s32 n, s32 y);

  // ---- Layout and frame.
  bool loadMenuLayout(const char* path);
  void showTitleBase(s32 message);
  // The same in two halves, for a screen that places its nodes with the
  // move: the frame's nodes (with the title's plate instead of a message),
  // and the title's message over them.
  void showTitleBaseNodes(bool titleNode);
  void drawTitleText(s32 message);
  void showSideArrows(s32 index, u32 mask);
  static f32 barScaleOf(s32 width) { return f32(width + 150) * 0.0033333334f; }
  void fitSelBarToMessage(s32 index, s32 message, bool show, s32 y);
  void fitBarToMessage(s32 index, s32 message, bool show, s32 y);
  void fitSelBarToText(s32 index, const char* text, bool show);
  // The background scene the controller linked (mOwner), or null.
  uIdTopMenu00* getTopMenu() const;
  void stopTopMenuScene();
  void setTopMenuCamera(s32 a, s32 b);

  // ---- The start-up pages' routine scheme (uIdMenuStartUp.cpp). The routine
  // byte is the low byte of mRno.
  enum StartUpRoutine : u8 {
    kRoutineStart = 0,
    kRoutineFadeIn = 1,
    kRoutineInput = 2,
    kRoutineExit = 3,
    kRoutineFadeFull = 10,
    kRoutineFadeOut = 11,
    kRoutineDone = 12,
  };
  enum StartUpInput : u8 { kInputNone, kInputMoved, kInputDecide, kInputCancel };
  static constexpr f32 kExitSeconds = 0.25f;
  u8 getRoutine() const { return u8(mRno); }
  void setRoutine(u8 routine) { mRno = routine; }
  // Runs the shared routines: 0's fade reset (then 1), 1, 3 and 10-12.
  // False for a routine the page runs itself (2, and any of its own); a page
  // that sets its initial cursor does so before calling this in routine 0.
  bool stepStartUpRoutine();
  // Routine 2's common input over `count` entries of id map `map` (request
  // slot 0): decide and cancel are reported, not taken, so that a page can
  // refuse a disabled entry; else the cursor moves by pad and mouse, and a
  // change plays `moveSe` (-1 none). A mouse decide puts the cursor on the
  // clicked entry.
  StartUpInput readStartUpInput(s32 map, s32 count, s32 moveSe = 66);
  // The page takes a decide or a cancel: the mouse is locked until the next
  // screen sets its map, the sound plays (-1 none), the decided or cancelled
  // byte is set and routine 3 counts the exit timer (0.25 s, or none).
  void takeStartUpDecide(s32 se = 76);
  void takeStartUpCancel(s32 se = 78);
  // The camera pair (page, next page) handed to the background scene when
  // routine 3's timer runs out; a page that sends none leaves it unset.
  void setExitPair(s32 page, s32 next) {
    mExitPair[0] = page;
    mExitPair[1] = next;
    mbExitPair = 1;
  }

  // ---- Button guide and message box (uIdMenuBox.cpp).
  void drawButtonGuide(s32 kind);
  void drawMessageBox();
  // The dialog band behind the box: only while a box kind is set, as a
  // screen may stop drawing its box once the kind is cleared, or in a frame
  // whose drawing put up a question of the screen's own (showQuestionBand).
  bool isBandShown() const { return mbBand && !mbBandSuppressed && (mBoxKind > 0 || mbQuestionBand); }
  // A question a screen draws itself (the options' restore and keep
  // questions) stands on the band for the frame it is drawn in.
  void showQuestionBand() {
    mbBand = 1;
    mbQuestionBand = 1;
  }
  // What the last guide or box call placed (empty when it drew nothing).
  const uIdTextLines& getGuideLines() const { return mGuideLines; }
  const uIdTextLines& getBoxLines() const { return mBoxLines; }
  static bool isLoweredBoxKind(s32 kind);

  // ---- Tables.
  static s32 getStageNameMessage(s32 stage);
  static s32 getStageBaseId(s32 stage);
  static s32 getChapterMessage(s32 index);

  // ---- Online steps (uIdMenuOnline.cpp): 0 running, 1 done, -1 failed and
  // acknowledged, -2 (join first) nothing to join.
  s32 stepCreateSession();
  s32 stepCreateSession4() { return stepCreateCounted(4); }
  s32 stepCreateSession2() { return stepCreateCounted(2); }
  s32 stepOnlineCheck();
  s32 stepJoinSelected();
  s32 stepJoinRequested();
  s32 stepJoinFirst();
  s32 stepQuickMatch();
  s32 stepSessionTask6();
  // The lobby's start: the match, then the game session's start; 1 once it
  // has started, box 16 and -1 after acknowledgement when refused.
  s32 stepStartSession();
  // The list pages' join of the chosen result: as stepJoinSelected, but a
  // session that is full or gone answers -2 (once the task is idle) so the
  // page shows its list again; a record whose slot byte is not 0-3 cannot
  // be taken (box 32, nothing asked of the network).
  s32 stepJoinListedSession();
  // The score-attack and versus session list's join: the host's answer to
  // the announcement (its slot assignment, or a closed or full lobby) is the
  // whole of it. The two-slot exchange of stepJoinSelected would move a
  // third or fourth versus member onto slot 0 or 1.
  s32 stepJoinSession() { return stepJoinRequested(); }
  // The join of any session (stepQuickMatch under the name the invitation
  // screen and the lobby call it by).
  s32 stepQuickJoin() { return stepQuickMatch(); }
  // A search, then the join of its first result: -2 when the search found
  // nothing or that session is full or gone.
  s32 stepSearchAndJoin();
  // Starts the campaign's session by rule word 1: a local game (2) needs
  // nothing of the network; otherwise a session is created.
  s32 stepStartCampaignSession();
  bool lacksOnlinePrivilege() const;
  // The box of a lost link or a missing multiplayer privilege (32); when
  // the lobby took it away (it stopped, or it refused the sign-in) the box
  // that says so.
  static s32 lostLinkBox();
  void setNetErrorBox(s32 kind);
  // The error box once the storage system's operation in flight is closed.
  void setNetErrorBoxAfterStorage(s32 kind);
  u8 getSubStep() const { return u8(mRno >> 8); }
  void setSubStep(u8 step) { mRno = (mRno & ~0xFF00u) | u32(step) << 8; }
  // The session record from a search result: the name is cut to 31 bytes,
  // bytes from 0x80 up are dropped; the rest is kept as it came.
  void setSessionRecord(const u8 (&record)[kSessionRecordBytes]);
  const char* getSessionName() const { return reinterpret_cast<const char*>(mSessionRecord.bytes); }

  // ---- Fields, in order.
  u8 mDoneByte = 0, mDecided = 0, mCancelled = 0, mStatus3 = 0, mStatus4 = 0;
  f32 mTimer = 0;
  s32 mCursor = 0;
  s32 mWork[2] = {};
  s32 mEntryCount = 3;
  u8 mCompletion = 0;
  s32 mWord = 0;
  f32 mReal = 0;
  Fade mFade[kFadeNum];
  Item mItem[kItemNum];
  u32 mGuideMask = 0;
  SessionRecord mSessionRecord;
  u8 mbBand = 0;
  s32 mTextLayer = kTextLayer;
  u8 mBandAlpha = 255;
  s32 mBoxKind = 0;
  s32 mBoxCursor = 0;
  f32 mBoxTimer = 0;
  u32 mNetError = 0;
  u8 mSpare = 0;
  u8 mbLoweredBox = 0;
  u8 mbBandSuppressed = 0;
  u8 mbQuestionBand = 0;  // cleared by each draw
  s32 mExitPair[2] = {-1, -1};
  u8 mbExitPair = 0;

private:
  const Fade& fade(s32 n) const { return mFade[n >= 0 && n < kFadeNum ? n : 0]; }
  Fade& fade(s32 n) { return mFade[n >= 0 && n < kFadeNum ? n : 0]; }
  void fitBar(const char* format, s32 index, s32 width, s32 y);
  void placeBox(uIdTextLines& lines);
  void placeGuide(s32 kind, uIdTextLines& lines);
  s32 stepCreateCounted(s32 slots);
  s32 stepCreateWait();
  s32 stepMatchUntil(bool started);
  bool checkEntry(u32 trg);
  bool checkLinks();
  void guardNetwork();
  s32 stepAcknowledge(u32 trg, bool createSound);
  void beginJoin(u32 trg, s32 index);
  bool joinAnswered();
  void acceptJoin();
  bool finishJoin();
  s32 closeByMemberState(s32 state);

  uIdTextLines mGuideLines;
  uIdTextLines mBoxLines;
  char mGameSessionName[kSessionNameBytes] = {};  // the session-name boxes' copy
};
