// The online leaderboards of the three game modes: campaign best times per
// chapter and difficulty, score-attack scores per stage and kind, versus
// points per map and kind. One body browses a board in blocks of 100 rows
// read from the ranking service, ten rows a page; the two derived screens
// only change the choices, the row fill and the drawing.
#pragma once

#include "game/interface/base/cLayoutNodeStamp.h"
#include "game/interface/hud/uIdMenu.h"

class cLayoutSprite;
class cSprite;

class uIdLeaderboard00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdLeaderboard00)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top15";
  static constexpr s32 kBlockRows = 100, kPageRows = 10;
  static constexpr s32 kCountryMax = 48;
  static constexpr s32 kCharaMax = 9;
  enum : s32 { kModeNone = -1, kModeBrowse = 0, kModeChoose = 1 };
  enum : s32 { kPlaceTop = 0, kPlaceLast = 1, kPlaceMe = 2, kPlaceKeep = 3 };
  enum : u8 {
    kRoutineOnline = 2,
    kRoutineRead = 10,
    kRoutineError = 11,
    kRoutineBrowse = 20,
    kRoutineTaken = 21,
    kRoutinePanel = 30,
    kRoutineLeave = 90,
    kRoutineLeaveIdle = 91,
    kRoutineLeaveFade = 92,
    kRoutineLeaveDone = 93,
  };

  struct Row {
    s32 mRank = 0;
    s32 mUnused = 0;
    s64 mScore = 0;
    u16 mDetail[2] = {};
    u8 mCountry = kCountryMax;
    u8 mChara[2] = {};
    char mTag[20] = {};
    u8 mIsMe = 0;
  };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  // The board-specific operations.
  virtual void setUpBoard();
  virtual void fillRows();
  virtual void drawRows(u8 alpha);
  virtual void drawBoardLine(u8 alpha);
  virtual void drawBoardPanel(u8 alpha);

  // The country as a flag number: 1-48, anything else 48.
  static u8 flagOf(u32 country) { return country >= 1 && country <= u32(kCountryMax) ? u8(country) : u8(kCountryMax); }
  // The character as shown: 0-9, anything else 0.
  static u8 charaOf(u64 id) { return id <= u64(kCharaMax) ? u8(id) : u8(0); }
  static s32 charaName(s32 id);
  // The first rank of the block holding `index` (a rank minus 1), minus 1.
  static s32 blockOf(s32 index) { return index < 0 ? 0 : index / kBlockRows * kBlockRows; }
  // The rows by rank, lowest first.
  void sortRows();
  s32 rowCount() const { return mRowNum; }
  // The row under the cursor (page + row), clamped to the read rows.
  const Row& cursorRow() const;

  // The nodes the page writes every frame, found again only when the
  // layout (its address or node list) changed: each lookup walks its nodes.
  struct NodeCache {
    cLayoutNodeStamp mStamp;
    cSprite* mpLine[kPageRows + 1] = {};
    cSprite* mpFlag[kPageRows] = {};
    cSprite* mpCountry[kCountryMax] = {};
    cSprite* mpSelect = nullptr;
  };
  const NodeCache& nodes();

  // ---- Fields, in order.
  s32 mMode = kModeNone;
  u8 mMade = 1;
  s32 mMyIndex = 0;
  u8 mFriendsOnly = 0, mAroundMe = 1;
  s32 mChoiceRow = 0;
  s32 mChoice[2] = {};
  s32 mChoiceNum[2] = {1, 1};
  u8 mShown = 0;
  s32 mPlace = kPlaceMe;
  s32 mKeepIndex = 0;
  s32 mPageTop = 0, mCursorRow = 0;
  s32 mRowNum = 0, mBoardSize = 0;
  Row mRow[kBlockRows];
  u8 mDetail = 0;
  s32 mDetailKind = 0;
  s32 mPrevPageTop = 0, mPrevCursorRow = 0;
  u8 mPrevFriendsOnly = 0, mPrevAroundMe = 1;
  s32 mPrevChoice[2] = {};
  s32 mBlockTop = 0;
  s32 mDropCode = 0;
  u8 mFindMe = 1;
  NodeCache mNodes;

protected:
  // A piece of the board line: a message, or a text while `mMessage` is
  // negative.
  struct LinePiece {
    s32 mMessage;
    const char* mText;
  };
  void drawLinePieces(const LinePiece* pieces, s32 n, bool centred, u8 alpha);
  // Where the entry count's line ends.
  s32 countLineEnd() const;
  // The score-attack and versus row columns: rank, flag, tag, character, score.
  void drawCharaRows(u8 alpha);
  void drawList(u8 alpha);
  void drawGuide(u8 alpha);
  const Row* visibleRow(s32 i) const;

private:
  void stepOnline();
  void stepRead();
  void stepBrowse();
  void stepPanel();
  void readFailed();
  void reloadAroundMe();
  void placeCursor(s32 index);
  void placeNodes();
  // Moves through the list; true when another block must be read.
  bool moveList(u32 rep);
  u32 readTrigger();
};

class uIdLeaderboard10 : public uIdLeaderboard00 {
  ZE_DTI_DECLARE(uIdLeaderboard10)
public:
  void setUpBoard() override;
  void fillRows() override;
  void drawRows(u8 alpha) override;
  void drawBoardLine(u8 alpha) override;
  void drawBoardPanel(u8 alpha) override;
};

class uIdLeaderboard20 : public uIdLeaderboard10 {
  ZE_DTI_DECLARE(uIdLeaderboard20)
public:
  void setUpBoard() override;
  void fillRows() override;
  void drawRows(u8 alpha) override;
  void drawBoardLine(u8 alpha) override;
  void drawBoardPanel(u8 alpha) override;
};
