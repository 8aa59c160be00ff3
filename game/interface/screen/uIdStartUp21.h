// The stage selection of score attack and versus: a carousel of the eight
// stages with the player's records for the one in the middle; in versus a
// second page chooses the rule (the versus kind) and regroups the four
// slots into teams when the kind's team grouping changes. A lobby embeds
// the screen with its online byte set; a lost session then ends it with the
// failed byte.
#pragma once

#include "game/interface/hud/uIdMenu.h"

class uIdStartUp21 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp21)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_02";
  static constexpr u32 kSlot = 63, kRootPri = 96;
  static constexpr s32 kStageMap = 19, kRuleMap = 111;
  static constexpr s32 kRuleNum = 4, kPlaceNum = 7;
  // Base frames the carousel scrolls after a change; no input meanwhile.
  static constexpr f32 kScrollFrames = 5.0f;
  // The main system's flag that leaves only stage 0 to choose.
  static constexpr u32 kFirstStageOnlyFlag = 0x4;
  enum : u8 { kRoutineRuleOpen = 10, kRoutineRule = 11, kRoutineRuleExit = 12 };

  uIdStartUp21();
  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Place i's x on the carousel for the scroll state.
  s32 placeX(s32 place) const;
  // The best score of the stage for the record kind over the ten
  // characters; -1 when none is kept.
  static s32 bestScore(s32 kind, s32 stage);

  s32 mPage = 0;
  f32 mScroll = 0;
  s32 mScrollDir = 1;
  u32 mStageMask = 1;
  u32 mCharaMask = 0;
  s32 mRuleCursor = 0;
  u8 mRuleDecided = 0;
  u32 mRuleMask = 0;
  u8 mVersus = 0;
  u8 mTeamAtStart = 0;
  u8 mOnline = 0;  // set by an embedding lobby

private:
  void stepStage();
  void stepRule();
  void placeNodes();
  void placeStage();
  void placeRules();
  void drawStage(u8 alpha);
  void drawRecords(u8 alpha);
  void drawVersusRecords(u8 alpha);
  void drawRules();
};
