// The score-attack mode's entry screen: an entry page (play, leaderboards)
// and the variant page that play leads to (offline, online, the ex
// variant). It writes the decision into the session settings and reports
// done; cancel on the entry page leaves the mode.
#pragma once

#include "game/interface/hud/uIdMenu.h"

class uIdStartUp20 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp20)
public:
  static constexpr const char* kLayout = "id\\jpn\\skirm\\skirm_00";
  static constexpr s32 kEntryNum = 2, kVariantNum = 3;
  static constexpr s32 kEntryMap = 100, kVariantMap = 101;
  // The mode's unlock: this bit of the live user's unlock byte.
  static constexpr u8 kModeUnlockBit = 0x04;
  enum : u8 { kRoutineVariant = 10, kRoutineVariantExit = 11 };
  // The title pictures of the entry page by language: the first table's
  // (0 none) and the second's.
  static s32 titlePicture(s32 table, s32 language);

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Recomputes the entry and variant masks (every frame before the routine).
  void updateMasks();

  // The page flag: 0 entry page, 1 variant page; the controller writes it
  // before init (1 opens the variant page).
  u8 mArg = 0;
  s32 mVariantCursor = 0;
  s32 mVariantCount = kVariantNum;
  u32 mCharaMask = 0;
  u32 mEntryMask = 0;
  u32 mVariantMask = 0;

private:
  void stepEntry();
  void stepVariant();
  void stepEntryExit();
  void placeNodes();
  void colourCharaTitles(u32 colour);
};
