// The exchange screen of the start-up menus: the live user spends the points
// of his records on unlockable features (costumes, play modes, weapons and the
// gallery's figures). A row is offered once its condition holds and the
// user's collection is large enough; what it costs and whether it is owned
// live in the user's records, so that the menu that runs the screen saves
// the user when the change byte is set.
#pragma once

#include "game/flow/info/cSystemInfo.h"
#include "game/interface/screen/uIdShop.h"

class uIdShop00 : public uIdShop {
  ZE_DTI_DECLARE(uIdShop00)
public:
  static constexpr u32 kExchangeRows = 73;
  static constexpr u32 kRowMax = 100;
  static constexpr s32 kLines = 8;
  static constexpr s32 kChapterNum = 16;
  static constexpr s32 kCollectionTotal = 30;
  static constexpr u32 kPointsCap = cSystemInfo::kCounterCap;
  // The feature code ranges.
  static constexpr u32 kCodeCostume = 0x1000, kCodeMode = 0x1100, kCodeWeapon = 0x1200, kCodeExtra = 0x1300,
                       kCodeFigure = 0x1400, kCodeEvent = 0x1500;
  static constexpr u32 kFigureNum = 46, kEventNum = 53;
  // The records' sets of the rows' offered and new flags (row index = bit),
  // of the figures and of the events.
  static constexpr cSystemInfo::BitSet kOfferedSet = cSystemInfo::kSetE, kRowNewSet = cSystemInfo::kSetF,
                                       kFigureSet = cSystemInfo::kSetA, kEventSet = cSystemInfo::kSetB;
  static constexpr u32 kPointsBalance = 0;

  enum State : u8 { kStateNormal, kStateNew, kStateLocked, kStateNotYet };
  enum TextKind : s32 { kTextBrowse, kTextConfirm, kTextBought, kTextShort };
  enum Routine : u8 {
    kRoutineBuild = 0,
    kRoutineBrowse = 1,
    kRoutineDecided = 2,
    kRoutineConfirm = 10,
    kRoutineConfirmed = 11,
    kRoutineBoughtText = 20,
    kRoutineShortText = 30,
    kRoutineLeave = 40,
  };
  // Conditions beyond the chapters (0-15: chapters 0 up to the value cleared).
  static constexpr s8 kAlways = -1, kWeaponMaxed = -2, kAllCleared = -3, kClearedAboveFirst = -4,
                      kClearedThirdUp = -5, kRankedAOrBetter = -6, kRankedS = -7;

  struct ExchangeRow {
    u16 mCode;
    u16 mKind;
    u32 mPrice;
    s8 mCondition;
    u8 mNeed;  // the collection count needed
  };
  static const ExchangeRow kExchange[kExchangeRows];
  // The numbers of the "buy_%03x" new marks of lines 0-7 by language.
  static constexpr s32 kLanguageNum = 9;
  static const u16 kNewSprites[kLanguageNum][kLines];

  struct Row {
    u16 mCode = 0;
    u16 mPurchasable = 0;
    u8 mIndex = 0;
    u8 mState = kStateNormal;
    u32 mPrice = 0;
  };

  // What the conditions read of a user's records.
  struct Standing {
    u32 mClearedChapters = 0;  // bit c: chapter c cleared on some difficulty
    s32 mClearLevel = -1;      // the lowest of the chapters' highest cleared difficulties
    s32 mRankLevel = -1;       // the worst of the chapters' best ranks (0 S - 3 C)
    s32 mCollection = 0;       // collection flags set
    u32 mMaxedWeapons = 0;     // bit t: the weapon of upgrade table t is held fully upgraded
  };
  static Standing readStanding(const cSystemInfo& system, const cGameInfo* game);
  static bool isRowOffered(const ExchangeRow& row, const Standing& standing);
  // Owned flags by code range; codes without a flag are never owned and
  // setting them does nothing.
  static bool isOwned(const cSystemInfo& system, u32 code);
  static void setOwned(cSystemInfo& system, u32 code);
  static u32 getPoints(const cSystemInfo& system);

  void init() override;
  void move() override;

  bool hasChanged() const { return mChange != 0; }
  // Builds the list from the live user's records (routine 0's work).
  void buildList();
  // The list of every catalogue row from a user's records and standing:
  // rows not offered yet become offered (and new) when their condition holds,
  // owned ones offered without the new mark; `changed` is set when a flag
  // moved. Answers the row count.
  static s32 buildRows(cSystemInfo& system, const Standing& standing, Row* rows, u8* changed);
  // The row under the cursor; null when the list is empty.
  const Row* currentRow() const;
  // Buys the row under the cursor when it can be bought; true when it was.
  bool purchase();

  u8 mChange = 0;
  Row mRows[kRowMax];
  s32 mCount = 0;
  s32 mScroll = 0;
  u8 mbRowDecided = 0;
  u8 mChoice = 0;  // 0 yes, 1 no
  u8 mbChoiceBlink = 0;
  s32 mTextKind = kTextBrowse;

private:
  void stepBrowse();
  void stepConfirm();
  void stepResult();
  // Moves the cursor and scroll by the repeat word and the mouse; on a change
  // the new row's new flag is cleared and sound 66 plays.
  void stepCursor(u32 rep);
  void clearNewUnderCursor();
  void drawExchange();
  void drawList(const cSystemInfo& system);
  void drawBottom();
};
