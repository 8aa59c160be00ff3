// The start-up chain's online pages: the online menu (page 6), the search
// settings (page 8), the two lists of found sessions (page 7 one at a time,
// page 9 ten rows) and the quick join without a layout. A join ends the
// chain like the session settings of page 3: the whole picture fades out
// and the background takes the pair (page, 99).
#pragma once

#include "game/interface/hud/uIdMenu.h"

// Page 6: the online menu. Entry 0 carries the rule value (own session or
// not); entries 1 and 2 lead to the list and to the search settings.
class uIdStartUp06 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp06)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top06";
  static constexpr s32 kEntryNum = 3;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Offline or without the multiplayer membership the value is 1, alone.
  void applyOnlineRules();

  s32 mValue = 0;
  s32 mValueCount = 2;
  u8 mbStarted = 0;

private:
  void stepInput();
};

// Page 8: the search settings, five value rows on parameter words 0-4 and
// the confirm entry.
class uIdStartUp07 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp07)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top08";
  static constexpr s32 kRowNum = 5, kConfirm = 5;
  struct Row {
    s32 value = 0;
    s32 count = 2;
  };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isRowSkipped(s32 r) const { return r == 4 && !mCompletion; }

  Row mRows[kRowNum];

private:
  void stepInput();
  s32 moveRowCursor(u32 trg, u32 rep) const;
};

// Page 7: the found sessions one at a time, with the detail block; the
// base of page 9's list. The pending-join byte (the controller's accepted
// invitation) joins result 0 straight away.
class uIdStartUp08 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp08)
public:
  static constexpr s32 kRowMax = 10;
  static constexpr u32 kTextBytes = 32;
  enum : u8 {
    kRoutineList = 3, kRoutineChosen = 4, kRoutineLost = 5, kRoutineJoin = 10, kRoutineJoined = 80,
    kRoutineJoinFade = 81, kRoutineJoinDone = 82, kRoutineLeave = 90, kRoutineLeaveIdle = 91,
    kRoutineLeaveFade = 92, kRoutineLeaveDone = 93,
  };
  // What a row shows of a result, bounded as it is copied: the text cut to
  // 31 characters, a country outside 1-48 as 48, the chapter and the
  // difficulty brought into their ranges.
  struct ResultRecord {
    char text[kTextBytes] = {};
    s32 country = 48;
    s32 chapter = 0;
    s32 friendsOnly = 0;
    s32 difficulty = 0;
    s32 stage = 0;
    s32 slot = 0;
    s32 rule = 0;
  };

  void move() override;
  void draw(cTrans* context) override;
  // Copies result n's record from the network (nothing when it has none).
  static void copyResult(s32 n, ResultRecord* out);
  // The session record the join step sends, from a copied result.
  void takeResult(const ResultRecord& r);
  s32 rowCount() const { return mResultCount < 0 ? 0 : mResultCount < kRowMax ? mResultCount : kRowMax; }

  u8 mInvitation = 0;  // pending join: result 0 without the list
  u8 mbListHidden = 1;
  s32 mResultCount = -1;
  s32 mSelected = 0;
  ResultRecord mRecords[kRowMax];

protected:
  virtual bool isRowList() const { return false; }
  virtual s32 pageKey() const { return 7; }
  virtual s32 backPage() const { return 6; }
  virtual const char* layout() const { return "id\\jpn\\menu\\top07"; }
  virtual s32 titleMessage() const { return 1196; }
  void openHook() override;
  void stepList();
  void drawList();
  void drawDetail();

private:
  // The list's nodes, found once the layout is in (the list draws every
  // frame).
  struct ListNodes {
    cSprite* line = nullptr;
    cSprite* select = nullptr;
    cSprite* row[kRowMax] = {};
    cSprite* flag[kRowMax] = {};
    cSprite* friendsOn[kRowMax] = {};
    cSprite* friendsOff[kRowMax] = {};
    cSprite* difficulty[4][kRowMax] = {};
    cSprite* country[48] = {};
  };
  void findListNodes();
  void stepLeave();
  void lock(s32 se);
  ListNodes mNodes;

protected:
  // The records of the listed results, refreshed from the network.
  void copyRecords();
};

// Page 9: up to ten rows of found sessions after the search settings.
class uIdStartUp09 : public uIdStartUp08 {
  ZE_DTI_DECLARE(uIdStartUp09)

protected:
  bool isRowList() const override { return true; }
  s32 pageKey() const override { return 9; }
  s32 backPage() const override { return 8; }
  const char* layout() const override { return "id\\jpn\\menu\\top09"; }
  s32 titleMessage() const override { return 1226; }
};

// The quick join of an accepted invitation: no layout; the accept byte is
// set when it joined.
class uIdStartUp0a : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0a)
public:
  static constexpr f32 kFadeSeconds = 0.25f;
  void move() override;
  u8 mAccept = 0;
};

// Registered beside the quick join; its move does nothing.
class uIdStartUp0aHome : public uIdStartUp0a {
  ZE_DTI_DECLARE(uIdStartUp0aHome)
public:
  void move() override {}
};
