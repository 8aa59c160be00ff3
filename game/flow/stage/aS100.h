// Stage 100, the first stage of the story: crates ride on the hands of six
// enemies and fall away with them, the common humanoids push no one, the
// pawns' fade distances and the enemies' detail distances are the stage's
// own, the play cameras keep out of the enemies, the winch yard's shutter
// follows its crank, the control corner's power switch powers the goods
// lift and its kick plate stands up again, and the stage's notice task shows a HUD notice to
// every player; the sea's grid takes the stage's cell counts; the banner's
// scroll model keeps playing its sway.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/flow/stage/aStageRows.h"

class uNoxModel;
class uPawn;

class aS100 : public aStageShell {
  ZE_DTI_DECLARE(aS100)
public:
  // The carried objects' room and the carrier table.
  static constexpr s32 kCarrierRoomA = 3, kCarrierRoomB = 19;
  static constexpr u32 kCarrierNum = 6;
  struct Carrier {
    s16 mObjectSet;
    u8 mEnemyGroup;
    s16 mEnemySet;
    s32 mJoint;
  };
  static const Carrier kCarriers[kCarrierNum];
  // The winch yard's crank and the shutter it raises: placements 3 and 4 of
  // the object list 1 (room 0, 1).
  static constexpr s32 kYardRoomA = 0, kYardRoomB = 1, kCrankSet = 3, kShutterSet = 4;
  // The control corner in the same list: the power switch, which stays
  // thrown and raises the goods lift's power flag, and the kick plate, which
  // the stage stands up again kKickReturnSeconds after each kick.
  static constexpr s32 kPowerSwitchSet = 20, kKickPlateSet = 22;
  static constexpr u32 kLiftPowerFlag = 41;
  static constexpr f32 kKickReturnSeconds = 5.0f;
  // The sea beyond the north wall (a unit of the stage's timeline) and the
  // cells of its grid: a timeline writes no two-integer value, so the stage
  // sets its "Divide Num" through the unit's property list once it is there.
  static constexpr const char* kSeaUnitName = "sea";
  static constexpr const char* kDivideProperty = "Divide Num";
  static constexpr s32 kSeaDivideX = 48, kSeaDivideZ = 24;
  // The banner (a scroll model of the stage's timeline) sways its rod every
  // frame, where a scroll model poses once; its cloth unit settles again
  // once the sway has posed it.
  static constexpr const char* kBannerUnitName = "banner";
  static constexpr const char* kBannerClothName = "bannercloth";
  // The enemies' detail distances while the stage runs.
  static constexpr f32 kLodNear = 1000.0f, kLodFar = 1500.0f, kLodThird = 0.0f;

  // A pair's steps: waiting for its crate and carrier, riding, done.
  static constexpr u8 kPairWaiting = 0, kPairRiding = 1, kPairDone = 2;
  struct Pair {
    cUnitRef<uNoxModel> mpObject;
    cUnitRef<uPawn> mpEnemy;
    u8 mStep = 0;
  };

  aS100() : aStageShell(100) {}
  void update() override;
  void end() override;
  bool eventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override;
  bool checkEventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override { return true; }

  const Pair& getPair(u32 n) const { return mPair[n < kCarrierNum ? n : 0]; }
  // One frame of the carrier pairs; false when a pair's object is there but
  // its enemy is not: the rest of the frame waits.
  bool updateCarriers();
  // The crank's progress ("Vol%") into the shutter's first volume entry,
  // so the shutter follows the winding.
  void updateWinch();
  // The power switch held on once thrown, and the lift's flag while it is
  // on; the kick plate's return.
  void updateControlCorner();
  // True once the sea's grid is set (or the stage has no sea to set).
  bool setSeaGrid();
  // True once the banner moves every frame and its cloth was asked to
  // settle on its first pose (or the timelines hold no banner).
  bool keepBannerMoving();

private:
  void hideWaitingCrates(u32 first);
  void quietHumanoids();

  Pair mPair[kCarrierNum];
  // Seconds the kick plate has lain kicked.
  f32 mKickedSeconds = 0.0f;
};
