// The stage rows: one class per stage of the story, the score-attack maps
// and the benchmark scenes (aS100 … aS804), each with its row of constant
// data (act table, placement order, the resource it claims, its item light).
// A stage whose script has not been written yet is a shell: it keeps the
// stage update rule, runs the base and answers its hooks from its row; its
// acts are shells that finish at once. The stages with scripts of their own
// (aS100, aS114, …) derive from the same shell and keep their own files.
#pragma once

#include "game/flow/stage/aStageBase.h"

class rPathList;
class uPlayer;

class aStageShell : public aStageBase {
public:
  // The constant data of one stage class.
  struct Row {
    s32 mStage;
    const ZeDTI* mpClass;
    const ActRow* mpActs;  // null: no act table
    s32 mActCount;         // -1 with no table
    const s32* mpPlacement;  // (number, value) pairs ended by -1; null: the base's empty table
    const char* mpClaimKind;  // the file type and path of the one resource it keeps; null: none
    const char* mpClaimPath;
    bool mbGreyItemLight;
  };
  static constexpr u32 kRowNum = 81;
  static const Row kRows[kRowNum];
  // The row of a stage number, or null (stages 101, 110, … have no class).
  static const Row* findRow(s32 stage);
  // The stage's class record (its row's), or null.
  static ZeDTI* findClass(s32 stage);

  explicit aStageShell(s32 stage) : mpRow(findRow(stage)) {}

  void update() override;
  bool setupWait() override { return true; }
  const s32* getPlacementOrder() override;
  bool claimResource(cResource* resource) override;
  const ActRow* getActTable() override { return mpRow ? mpRow->mpActs : nullptr; }
  s32 getActCount() override { return mpRow ? mpRow->mActCount : -1; }
  void createItemLight() override;

  const Row* getRow() const { return mpRow; }
  // The stage number of the class's row (its effect table's key), 0 without one.
  s32 getRowStage() const { return mpRow ? mpRow->mStage : 0; }
  // The resource the stage claimed by its row (held until the stage goes).
  cResource* getClaimed() const { return mpClaimed; }

  ~aStageShell() override;

protected:
  // The stage update rule: false while the storage system works, else the
  // base update has run and the stage's own script may follow.
  bool updateBase();

private:
  const Row* mpRow;
  cResource* mpClaimed = nullptr;
};

// The script of an act that has none yet: it finishes at once, but an act
// whose unit has gone answers the abort its move saw, so a shell never turns
// an abort into a finish. Acts with scripts answer for themselves.
inline s32 stageShellActMove(s32 state) {
  return state == cEventAct::kStateAborted ? cEventAct::kStateAborted : cEventAct::kStateFinished;
}

// A player-side event act of a stage: pushed onto a player by the stage's own
// code, in no act table, without the order's layer (its move does not end it).
class aStagePlayerAct : public cEventAct {
  ZE_DTI_DECLARE(aStagePlayerAct)
public:
  s32 eventMove() override { return stageShellActMove(mState); }
};

// ---- Stage classes whose script is still a shell.
#define GW_STAGE_SHELL(n)                                             \
  class aS##n : public aStageShell {                                  \
    ZE_DTI_DECLARE(aS##n)                                             \
  public:                                                             \
    aS##n() : aStageShell(n) {}                                       \
  };
#define GW_STAGE_ACT(Name)                                            \
  class Name : public cStageAct {                                     \
    ZE_DTI_DECLARE(Name)                                              \
  public:                                                             \
    s32 eventMove() override { return stageShellActMove(mState); }    \
  };
// An act that asks the stage's jeep for one of its actions (uOmJeepActions.cpp).
#define GW_STAGE_JEEP_ACT(Name)                                       \
  class Name : public cStageAct {                                     \
    ZE_DTI_DECLARE(Name)                                              \
  public:                                                             \
    s32 eventMove() override;                                         \
  };
#define GW_STAGE_PLAYER_ACT(Name, Parent)                             \
  class Name : public Parent {                                        \
    ZE_DTI_DECLARE(Name)                                              \
  };

class aS103 : public aStageShell {
  ZE_DTI_DECLARE(aS103)
public:
  aS103() : aStageShell(103) {}
  GW_STAGE_ACT(cActVexBurnt)
  GW_STAGE_ACT(cActPlJumpOut)
  GW_STAGE_ACT(cActPreVexBurnt)
};
class aS109 : public aStageShell {
  ZE_DTI_DECLARE(aS109)
public:
  aS109() : aStageShell(109) {}
  // Where the jeep is, written by the jeep every frame.
  ZeVector3 mJeepPos{0, 0, 0};
  GW_STAGE_JEEP_ACT(cActJeepEv00)
  GW_STAGE_JEEP_ACT(cActJeepRideOn)
  GW_STAGE_JEEP_ACT(cActJeepEv01)
  GW_STAGE_JEEP_ACT(cActJeepRestart)
  GW_STAGE_JEEP_ACT(cActBarricadeBattleStart)
  GW_STAGE_ACT(cActBarricadeBattleEnd)
  GW_STAGE_ACT(cActEvBikeAppear)
  GW_STAGE_ACT(cActEvJeepBikeAppear)
  GW_STAGE_JEEP_ACT(cActJeepContinue)
  GW_STAGE_PLAYER_ACT(cActPlBase, aStagePlayerAct)
  GW_STAGE_PLAYER_ACT(cActEvPlBikeAppear, cActPlBase)
};
class aS111 : public aStageShell {
  ZE_DTI_DECLARE(aS111)
public:
  aS111() : aStageShell(111) {}
  GW_STAGE_JEEP_ACT(cActJeepRideOn)
};
class aS116 : public aStageShell {
  ZE_DTI_DECLARE(aS116)
public:
  aS116() : aStageShell(116) {}
  GW_STAGE_ACT(cActCloseBolt)
};
class aS200 : public aStageShell {
  ZE_DTI_DECLARE(aS200)
public:
  aS200() : aStageShell(200) {}
  GW_STAGE_ACT(cActEvBoatAirRideOff)
  GW_STAGE_PLAYER_ACT(cActPlBase, aStagePlayerAct)
  GW_STAGE_PLAYER_ACT(cActEvPlBoatAirRideOff, cActPlBase)
};
class aS202 : public aStageShell {
  ZE_DTI_DECLARE(aS202)
public:
  aS202() : aStageShell(202) {}
  // Not a stage act: the stage runs it itself.
  GW_STAGE_PLAYER_ACT(cActFallBridge, aStagePlayerAct)
};

GW_STAGE_SHELL(113)
GW_STAGE_SHELL(115)
GW_STAGE_SHELL(117)
GW_STAGE_SHELL(118)
GW_STAGE_SHELL(119)
GW_STAGE_SHELL(203)
GW_STAGE_SHELL(204)
GW_STAGE_SHELL(205)
GW_STAGE_SHELL(207)
GW_STAGE_SHELL(209)
GW_STAGE_SHELL(300)
GW_STAGE_SHELL(301)
GW_STAGE_SHELL(302)
GW_STAGE_SHELL(304)
GW_STAGE_SHELL(305)
GW_STAGE_SHELL(308)
GW_STAGE_SHELL(309)
GW_STAGE_SHELL(310)
GW_STAGE_SHELL(311)
GW_STAGE_SHELL(312)
GW_STAGE_SHELL(313)
GW_STAGE_SHELL(314)
GW_STAGE_SHELL(315)
GW_STAGE_SHELL(316)
GW_STAGE_SHELL(400)
GW_STAGE_SHELL(401)
GW_STAGE_SHELL(402)
GW_STAGE_SHELL(403)
GW_STAGE_SHELL(404)
GW_STAGE_SHELL(405)
GW_STAGE_SHELL(406)
GW_STAGE_SHELL(407)
GW_STAGE_SHELL(501)
GW_STAGE_SHELL(503)
// Stage 504's script stays a shell; its creature pieces hold the players they
// drag through it and hand those players their paths.
class aS504 : public aStageShell {
  ZE_DTI_DECLARE(aS504)
public:
  aS504() : aStageShell(504) {}
  // Counts the holds on a player (slots 0-3); the player is held while any
  // is on. An off without a hold changes nothing.
  void setPlayerHold(uPlayer* player, bool on);
  s32 getHoldCount(s32 slot) const { return slot >= 0 && slot < 4 ? mHoldCount[slot] : 0; }
  // The path list onto the player's path control.
  void setPlayerPath(uPlayer* player, rPathList* list);

private:
  s32 mHoldCount[4] = {};
};
GW_STAGE_SHELL(505)
GW_STAGE_SHELL(506)
GW_STAGE_SHELL(507)
GW_STAGE_SHELL(508)
GW_STAGE_SHELL(509)
GW_STAGE_SHELL(510)
GW_STAGE_SHELL(511)
GW_STAGE_SHELL(512)
GW_STAGE_SHELL(600)
GW_STAGE_SHELL(602)
GW_STAGE_SHELL(603)
GW_STAGE_SHELL(604)
GW_STAGE_SHELL(605)
GW_STAGE_SHELL(606)
GW_STAGE_SHELL(607)
GW_STAGE_SHELL(609)
GW_STAGE_SHELL(610)
GW_STAGE_SHELL(611)
GW_STAGE_SHELL(612)
GW_STAGE_SHELL(613)
GW_STAGE_SHELL(614)
GW_STAGE_SHELL(615)

#undef GW_STAGE_SHELL
#undef GW_STAGE_ACT
#undef GW_STAGE_PLAYER_ACT
