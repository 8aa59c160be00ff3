// The records screen: the live user's play records on five tabs (summary,
// weapons by shots and by accuracy, enemies by kills and by deaths), read
// once as it opens. It always closes as cancelled.
#pragma once

#include "game/flow/info/cSystemInfo.h"
#include "game/interface/hud/uIdMenu.h"

class uIdRecord00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdRecord00)
public:
  static constexpr s32 kTabNum = 5;
  static constexpr s32 kWeaponNum = 32, kEnemyRowNum = 55, kGroupMax = 35;
  static constexpr u32 kCountCap = 9999999;
  static constexpr u32 kPlayCap = 359999999;
  static constexpr f32 kRescueCap = 99.9f;
  static constexpr s32 kSummaryLines = 5, kListLines = 10;
  static constexpr s32 kHiddenEnemyKind = 64, kHiddenEnemyName = 957, kHiddenUntilChapter = 10;
  enum Routine : u8 { kStart, kFadeIn, kBrowse, kHold, kClose = 10, kFadeOut, kEnded };

  struct WeaponRow {
    u32 id = 0, kills = 0, shots = 0, accuracy = 0, special = 0;
  };
  struct EnemyGroup {
    s32 row = -1;  // the representative table row
    s32 name = 0;
    u32 kills = 0, deaths = 0;
  };

  // An enemy tab (3 by kills, 4 by deaths) from the 55 statistics rows.
  struct EnemyTab {
    EnemyGroup groups[kGroupMax];
    s32 order[kGroupMax] = {};
    s32 total = 0, shown = 0;
    u64 sum = 0;
  };
  static void buildEnemyTab(const cSystemInfo::EnemyRecord* records, s32 tab, EnemyTab* out);

  void openHook() override;
  void move() override;

  // Descending by key (then by the second key when one is given), the
  // smaller row first among equals: for each position, every later entry
  // that ranks higher is swapped in.
  static void sortRows(const u32* key, const u32* second, s32* order, s32 n);
  void buildTab(s32 tab);
  void buildWeapons(s32 tab);
  void buildEnemies(s32 tab);
  s32 shownRows() const;
  // The enemy name a group shows (957 for the hidden kind until a late chapter is cleared).
  s32 groupName(const EnemyGroup& g) const;

  s32 mTab = 0;
  s32 mScroll = 0;
  s32 mRank[4][16] = {};
  f32 mCompletionRate = 0;
  s32 mCollection = 0;
  u32 mRescueCount = 0, mRescuedCount = 0, mReviveCount = 0, mRevivedCount = 0;
  f32 mRescueMean = 0, mRescuedMean = 0, mReviveMean = 0, mRevivedMean = 0;
  u32 mCoopSessions = 0;
  u32 mPlaySeconds = 0;
  s32 mHighestChapter = -1;
  WeaponRow mWeaponRows[kWeaponNum];
  s32 mWeaponOrder[kWeaponNum] = {};
  s32 mWeaponTotal = 0, mWeaponShown = 0;
  EnemyGroup mGroups[kGroupMax];
  s32 mGroupOrder[kGroupMax] = {};
  s32 mGroupTotal = 0, mGroupShown = 0;
  u64 mGroupSum = 0;

private:
  void readRecords();
  void stepBrowse();
  void stepCursor(u32 rep);
  void drawRecords();
  void drawSummary(u8 alpha);
  void drawList(u8 alpha);
};
