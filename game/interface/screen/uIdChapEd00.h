// The chapter results: the chapter's end banner, then each player's
// accuracy, kills, deaths, time, five grades and points; the signed-in
// players' records are saved, the chapter's unlocks announced and the online
// ranking written, and the screen waits until every player presses on (in
// co-op through the network system's ready mask). The in-game area makes it
// at a chapter's end, sets the chapter and the last-chapter flag, waits for
// the done byte and, with the leave byte set, ends the run.
#pragma once

#include "game/interface/screen/uIdResultsIntro.h"
#include "game/interface/screen/uIdSaveRound.h"

#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"

class rLayoutSpr;

class uIdChapEd00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdChapEd00)
public:
  static constexpr u32 kSlot = 40, kRootPri = 224;
  static constexpr s32 kChapterNum = 16, kLastChapterNo = 15;
  static constexpr const char* kBannerPath = uIdResultsIntro::kCaptionPath;
  static constexpr u32 kBannerLine = uIdResultsIntro::kCaptionLine, kSavingLine = 27;
  static constexpr f32 kFadeSeconds = uIdResultsIntro::kFadeSeconds, kBannerSeconds = uIdResultsIntro::kCaptionSeconds, kPartnerWaitSeconds = 60.99f;
  static constexpr f32 kPressedSeconds = 1.0f, kQuitSeconds = 0.25f, kSavingSeconds = 2.0f, kUploadSeconds = 3.0f;
  static constexpr f32 kUnlockWaitSeconds = 5.0f, kUnlockFadeSeconds = 0.1f, kUnlockShownSeconds = 1.0f;
  static constexpr f32 kUnlockMoreSeconds = 4.0f;
  static constexpr s32 kTimeCap = 359999;  // 99:59'59"
  static constexpr s32 kMap = 204, kMapQuit = 205;
  static constexpr u32 kStatusSaving = 0x80, kStatusResults = 0x200, kStatusDropped = 0x2000;
  static constexpr s32 kBoxBusy = 1, kBoxQuit = 17, kBoxAgain = 23, kBoxUpload = 25, kBoxHostLost = 30;
  static constexpr s32 kBoxDropped = 32;
  static constexpr s32 kSeQuitAsk = 71, kSePressOn = 76, kSeLastPressOn = 67, kSeYes = 67, kSeNo = 64;
  static constexpr s32 kSeDecide = 69, kSeUnlock = 54;
  // Messages: title, row labels, units, names, points, the prompt, unlocks.
  static constexpr s32 kMessageTitle = 1742, kMessagePercent = 1737, kMessageKills = 1434;
  static constexpr s32 kMessageDeaths = 1738, kMessagePoints = 395, kMessageName = 2316;
  static constexpr s32 kMessageQuit = 399, kMessageNext = 1740, kMessageLast = 400;
  static constexpr s32 kRowLabel[5] = {1732, 1733, 1734, 1735, 1789};
  static constexpr s32 kRowY[5] = {337, 387, 437, 487, 562};
  static constexpr s32 kPromptY = 618, kNameY = 280;
  enum Stage : u8 { kStageHidden, kStageResults, kStagePrompt, kStageClosing };
  enum Routine : u8 {
    kBanner = 0, kFadeBack = 1, kPlayLayout = 2, kShowBanner = 3, kFadeResults = 4, kSave = 5, kUnlock = 6,
    kRanking = 7, kInput = 10, kWaitReady = 11, kPressed = 12, kAskQuit = 20, kEndCoop = 21, kEndBusy = 22,
    kNotice = 30, kNoticeBusy = 31, kNoticeLeave = 32, kNoticeLeaveBusy = 33, kClear = 90, kEnd = 91
  };

  // One player slot's figures (cleared at init; only an active slot that a
  // person plays is filled).
  struct cChapterResult {
    u8 mShown = 0;
    u8 mLocal = 0;
    f32 mAccuracy = 0;  // percent
    s32 mKills = 0;
    s32 mDeaths = 0;
    s32 mTime = 0;  // whole seconds, at most kTimeCap
    s32 mPoints = 0;
    s32 mGrade[5] = {};  // 0-3: accuracy, kills, deaths, time, total
  };

  uIdChapEd00() { mRootPri = kRootPri; }
  ~uIdChapEd00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The layout of chapter 0-15 ("id\jpn\chapter\cap_end11" ... "cap_end63").
  static const char* getLayoutPath(s32 chapter);
  // Seconds rounded to the nearest and cut to 99:59'59".
  static s32 cutTime(f32 seconds);
  // "h:mm'ss"" of whole seconds.
  static void formatTime(char* out, u32 size, s32 seconds);
  // A grade sprite's name: "%s%d0_" with the column prefix and the row
  // (1-5), then the letter S, A, B or C; "r" before it in language 6.
  static void makeGradeName(char* out, u32 size, const char* prefix, s32 row, s32 grade, s32 language);
  // The message of unlock notice bit 0-14.
  static s32 getUnlockMessage(s32 bit);
  // The slots whose results are shown, as a count of columns (0-2).
  s32 countColumns() const;

  // ---- Fields the in-game area writes and reads.
  s32 mChapter = 0;
  u8 mLastChapter = 0;
  u8 mLeave = 0;

  s32 mGroup = 0;
  s32 mDifficulty = 0;
  cChapterResult mResult[2];
  u32 mResultMask = 0;
  u8 mSubStep = 0;
  f32 mStepTimer = 0;
  u8 mStage = kStageHidden;
  f32 mResultTimer = 0;
  u8 mBackAlpha = 0, mResultAlpha = 0;
  u8 mReadyMask = 0;
  f32 mPartnerTimer = kPartnerWaitSeconds;
  u32 mRankingMask = 0;
  uIdSaveRound mSaveRound;
  uIdResultsIntro mIntro;
  u32 mUnlockMask = 0;
  s32 mUnlockIndex = -1;
  u8 mUnlockAlpha = 0;
  u32 mRootPri = kRootPri;

private:
  void fillResult(s32 slot);
  void fillRankingMask();
  void setMouseRects();
  bool checkSession();
  void stepInput();
  bool stepSaving(f32 dt);
  bool stepUnlocks(f32 dt, bool decide);
  bool stepRanking(f32 dt);
  void drawColumn(s32 slot, s32 x);
  void setNodesAlpha(const char* const* names, u8 alpha);
};
