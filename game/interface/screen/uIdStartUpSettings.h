// The start-up chain's play settings: a small menu (page 10) and its three
// pages, the players' outfits (11), the four-way choice (12) and the weapon
// switch with the grid of the weapons it applies to (13). The values are
// the live user's system information, written as soon as they are decided;
// leaving page 10 backwards saves them when they have changed.
#pragma once

#include "game/interface/hud/uIdMenu.h"

// Page 10: the settings menu. Its third entry is locked until a weapon of
// the switch's list is unlocked.
class uIdStartUp0c : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0c)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top10";
  static constexpr s32 kEntryNum = 3;
  // After a cancel: the save, the wait for it, then the shared fade-out.
  enum : u8 { kRoutineSave = 20, kRoutineSaveWait = 21 };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isAllowed(s32 entry) const { return entry >= 0 && entry < kEntryNum && (mAllowMask >> entry & 1) != 0; }

  u32 mAllowMask = 3;
  u8 mbSaveRequested = 0;

private:
  void stepInput();
  void stepSave();
};

// Page 11: each player's outfit. First the player is chosen, then his
// outfit list is edited; a cancel in the list puts the stored outfit back.
class uIdStartUp0d : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0d)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top11";
  static constexpr s32 kOutfitNum = 4;
  enum : u8 {
    kRoutineOpenList = 20, kRoutineEdit = 21, kRoutineEditExit = 22, kRoutineCloseList = 23,
  };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isUnlocked(s32 player, s32 outfit) const {
    return outfit >= 0 && outfit < kOutfitNum && (mUnlock[player & 1] >> outfit & 1) != 0;
  }
  s32 storedOutfit(s32 player) const;

  s32 mOutfit[2] = {};
  u32 mUnlock[2] = {1, 1};
  s32 mPlayer = 0;
  u8 mbEditing = 0;

private:
  void stepChoosePlayer();
  void stepChosen();
  void stepEdit();
  void stepEditExit();
  void drawPanel(s32 player, u8 alpha);
  void drawList(s32 player, u8 alpha);
};

// Page 12: the four-way choice; locked values may be pointed at but not taken.
class uIdStartUp0e : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0e)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top12";
  static constexpr s32 kValueNum = 4;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isUnlocked(s32 value) const { return value >= 0 && value < kValueNum && (mUnlock >> value & 1) != 0; }
  // The picture number of a value (1, 3, 4, 2).
  static s32 pictureOf(s32 value);

  s32 mValue = 0;
  u32 mUnlock = 1;

private:
  void stepInput();
};

// Page 13: the weapon switch (0 or 1) over the list of 19 weapons it
// applies to; bit i of the weapon mask shows weapon i as unlocked.
class uIdStartUp0f : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0f)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top13";
  static constexpr s32 kWeaponNum = 19;
  static const u16 kWeapons[kWeaponNum];
  // Cell i of the grid, in columns of seven.
  static s32 cellX(s32 i) { return 130 + 340 * (i / 7); }
  static s32 cellY(s32 i) { return 170 + 60 * (i % 7); }

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isWeaponUnlocked(s32 i) const { return i >= 0 && i < kWeaponNum && (mWeaponMask >> i & 1) != 0; }

  s32 mValue = 0;
  u32 mWeaponMask = 0;

private:
  void stepInput();
};
