// Stage 307, the belt line: once, each belt of the stage's row table gets
// its plates and the shutter beside it learns its belt; every frame the
// units standing on a belt ride with its first plate and are kept on the
// belt's span. The rest of the stage's script is not built yet.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"

class uOm090a_BeltConvoyer;
class uPawn;

class aS307 : public aStageShell {
  ZE_DTI_DECLARE(aS307)
public:
  // One belt: its placement, the shutter beside it, and its plates.
  struct BeltRow {
    s32 mBeltSet;
    s32 mShutterSet;
    s32 mFirstKey, mLastKey;
    ZeVector3 mStart;
    ZeVector2 mPitch;
    u8 mType;
  };
  static constexpr s32 kRoomA = 0, kRoomB = 0;
  static constexpr s32 kBeltNum = 1;
  static const BeltRow kBelts[kBeltNum];
  // What stands on a belt is kept this far inside its span.
  static constexpr f32 kSpanMargin = 100.0f;

  aS307() : aStageShell(307) {}
  void update() override;
  // The once-only set-up: false until every belt and shutter of the table
  // was found (it is tried again each frame until then).
  bool setupBelts();
  // The units standing on each belt moved by its first plate.
  void carryOnBelts();
  // Whether a unit stands on one of the belt's plates: its ground polygon
  // carries one of the belt's keys.
  static bool isOnBelt(const uPawn& unit, const uOm090a_BeltConvoyer& belt);
  static void carry(uPawn& unit, const uOm090a_BeltConvoyer& belt, const ZeVector3& move);

  u8 mbBeltsReady = 0;
};
