// The results of a score-attack or versus game: each player's score,
// figures and rank after the end caption, the leaderboard upload, what the
// result unlocked, the saving of each local player's data, and the way out
// (in versus past the placings and, offline, the other players' cards). It
// watches the session too: a session that ends under it shows its reason
// and asks the network to leave. The in-game area makes it at a match's end
// and waits for its done byte.
#pragma once

#include "game/interface/screen/uIdResultsIntro.h"
#include "game/interface/screen/uIdSaveRound.h"

#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"

class cGameSys;
class rLayoutSpr;

class uIdSkirmEd00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdSkirmEd00)
public:
  static constexpr u32 kSlot = 40, kRootPri = 224;
  static constexpr s32 kLayoutNum = 8, kRowMax = 4, kRankNone = 6, kUnlockBitNum = 15;
  static constexpr const char* kCaptionPath = uIdResultsIntro::kCaptionPath;
  static constexpr u32 kCaptionLine = uIdResultsIntro::kCaptionLine, kSavingLine = 27;
  static constexpr f32 kFadeSeconds = uIdResultsIntro::kFadeSeconds, kCaptionSeconds = uIdResultsIntro::kCaptionSeconds, kUnlockFadeSeconds = 0.1f;
  static constexpr f32 kSavingSeconds = 2.0f;
  static constexpr s32 kScoreCap = 9999999, kFigureCap = 999, kFigureCCap = 9999;
  static constexpr u32 kStatusSaving = 0x80, kStatusResults = 0x200, kStatusDropped = 0x2000;
  static constexpr u32 kSystemStopped = 0x100 | 0x400;
  static constexpr s32 kMapSkirm = 115;
  static constexpr s32 kBoxBusy = 1, kBoxUpload = 25, kBoxHostLost = 30, kBoxRemoved = 31, kBoxDropped = 32;
  static constexpr s32 kSeDecide = 69, kSeLeave = 78, kSeCursor = 66, kSeUnlock = 54;
  // Row labels of score attack: figure A, figure B, score, rank, figure C;
  // the units of figures A, B and C; the prompts; the unlock's footnote.
  static constexpr s32 kLabel[5] = {1733, 1787, 1788, 1789, 1790};
  static constexpr s32 kLabelX[5] = {145, 155, 165, 175, 185};
  static constexpr s32 kLabelY[5] = {337, 387, 437, 487, 562};
  static constexpr s32 kUnitA = 1434, kUnitB = 1738, kUnitC = 395;
  static constexpr s32 kPromptPad = 1740, kPromptKeyboard = 2360, kPromptCards = 1791, kUnlockNote = 1867;
  static constexpr s32 kStageNameFirst = 1931;
  enum Phase : s32 { kPhaseIntro = 0, kPhaseFigures = 1, kPhaseInput = 2, kPhaseLeaving = 3 };
  enum Routine : u8 {
    kStart = 0, kFadeFrame = 1, kPlayLayout = 2, kShowCaption = 3, kFadeTexts = 4, kPost = 5, kUnlock = 6,
    kSave = 7, kInput = 10, kEnded = 30, kEndedBusy = 31, kLeave = 90, kLeaveBusy = 91, kDone = 92
  };

  // One result row: the name (its last byte always 0), the score, figures
  // B and A, a word not used here, the rank index and figure C.
  struct Row {
    char mName[32] = {};
    s32 mScore = 0;
    s32 mFigureB = 0;
    s32 mFigureA = 0;
    s32 mWord = 0;
    s32 mRank = 5;
    s32 mFigureC = 0;
  };
  // A team's record at the match end, as the in-game area keeps it.
  struct TeamResult {
    s32 mScore = 0;
    s32 mFigureA = 0;  // kills
    s32 mFigureB = 0;  // deaths (the slot's respawns)
    s32 mRank = kRankNone;
    s32 mFigureC = 0;  // awarded points
  };
  // Reads the record of a player slot's team; false when there is none.
  // The default reads the in-game area; tests install their own.
  using ResultReader = bool (*)(const cGameSys& game, s32 slot, TeamResult* out);
  static void setResultReader(ResultReader reader);
  static bool readGameResult(const cGameSys& game, s32 slot, TeamResult* out);

  // ---- The tables.
  // "id\jpn\skirm\result01" .. "08" or the versus folder's, by the layout
  // word brought into 0-7.
  static const char* layoutPath(bool versus, s32 layout);
  // A stage's two unlocks: the first 1-7 for stages 0-6 (-1 for stage 7),
  // the second 6, 1, 1, 4, 2, 4, 7, 9 for stages 0-7.
  static s32 firstUnlock(s32 stage);
  static s32 secondUnlock(s32 stage);
  // The message of unlock bit 0-14 (-1 outside).
  static s32 unlockMessage(s32 bit);
  // "SS", "S", "A", "B", "C", "D", "-" for rank 0-6.
  static const char* rankText(s32 rank);
  // The rank sprite: "40_", "r" in language 6, the rank's text.
  static void makeRankName(char* out, u32 size, s32 rank, s32 language);
  // A row's place in the versus order: rank x 16 + side x 4 + slot.
  static s32 orderKey(s32 rank, s32 side, s32 slot);
  // A row from a slot's name record and its team's result, clamped.
  static Row makeRow(const u8 (&name)[32], const TeamResult& result);
  // The unlock bits a rank earns on a stage for the live user (and set in
  // the user's words): the first unlock at rank 3 or better, the second
  // below 3, each only once; the played-mode bit always.
  static u32 applyUnlocks(s32 stage, s32 rank);

  uIdSkirmEd00() = default;
  ~uIdSkirmEd00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  bool isVersus() const { return mVersus != 0; }

  // ---- Fields, in order.
  s32 mCursor = 0;
  s32 mMyRow = 0;
  s32 mRowNum = 0;
  Row mResult[kRowMax];
  s32 mOrder[kRowMax] = {};  // the slot of each row in display order
  s32 mStage = 0;
  s32 mLayout = 0;
  u32 mUnlockBits = 0;
  s32 mUnlockNo = -1;
  f32 mUnlockFade = 0;
  u8 mUnlockShown = 0;
  s32 mPhase = kPhaseIntro;
  f32 mTextFade = 0;
  u8 mFrameAlpha = 0;
  u8 mTextAlpha = 0;
  u8 mOnline = 0;
  u8 mCardOk = 0;
  s32 mKind = 0;
  u8 mSessionEnd = 0;
  u8 mVersus = 0;
  uIdSaveRound mSaveRound;
  uIdResultsIntro mIntro;
  u8 mSubStep = 0;
  f32 mStepTimer = 0;

private:
  void readResults(const cGameSys& game);
  void computeUnlocks(const cGameSys& game);
  bool checkSessionEnd();
  void stepInput(bool leave, bool decide, s32 clicked);
  bool stepPosting(bool decide, s32 clicked);
  bool stepUnlocks(f32 dt, bool decide, s32 clicked);
  bool stepSaving(f32 dt);
  void killSavings();
  void showSprites();
  void drawSkirm();
  void drawVersus();
};
