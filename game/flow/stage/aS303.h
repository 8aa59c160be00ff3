// Stage 303, the laser puzzle: every frame the stage polls the lit state of
// seven laser pieces and holds a game flag set while each is lit, with an
// effect while it is. Lighting the targets at sets 13, 14 and 15 sets flags
// 64, 65 and 66, the triggers of the three falling elevators, which the
// stage arms at its first step: the elevators at sets 6, 7 and 8 take the
// fall variants 0, 1 and 2 and those flags. The rest of the stage's script
// is not built yet.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS303 : public aStageShell {
  ZE_DTI_DECLARE(aS303)
public:
  static constexpr s32 kPieceNum = 7;
  // The pieces' placement (stage room and set numbers) and their flags.
  static constexpr s32 kRoomA = 0, kRoomB = 0;
  static constexpr s32 kPieceSet[kPieceNum] = {13, 14, 15, 9, 11, 10, 12};
  static constexpr u32 kPieceFlag[kPieceNum] = {64, 65, 66, 32, 33, 34, 35};
  // The effects of stage 303: the first three at the origin, the others on the piece.
  static constexpr u32 kEffectStage = 303;
  static constexpr u32 kPieceEffect[kPieceNum] = {23, 24, 25, 10, 10, 10, 10};
  static constexpr s32 kEffectsAtOrigin = 3;
  static constexpr s32 kElevatorNum = 3;
  static constexpr s32 kElevatorSet[kElevatorNum] = {6, 7, 8};

  aS303() : aStageShell(303) {}
  ~aS303() override;
  void update() override;
  // One poll of the seven pieces.
  void pollPieces();
  // The falling elevators' variants and trigger flags, each once it is placed.
  void armElevators();

  u8 mbLit[kPieceNum] = {};
  s32 mEffect[kPieceNum] = {};

private:
  void killEffect(s32 n);
};
