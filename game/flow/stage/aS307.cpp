// Stage 307's belt line.
#include "game/flow/stage/aS307.h"

#include <cmath>

#include "core/unit/sUnit.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "geometry/collision/rCollision.h"

// Sets up the belts once, then moves the pawns that stand on them. Each update first retries the
// set-up until it succeeds, then walks the unit lines and matches each live pawn's ground polygon
// key against the belt's plate keys. A match shifts the pawn by the first plate's step and wraps
// it along the belt's axis.
ZE_DTI_DEFINE(aS307, aStageBase, 0, 0)

// The demo's one belt: keys 10 and 11 along +x from (-1500, 0, -800).
const aS307::BeltRow aS307::kBelts[kBeltNum] = {
    {1, 2, 10, 11, ZeVector3(-1500, 0, -800), ZeVector2{1200, 200}, 0},
};

void aS307::update() {
  if (!updateBase()) return;
  if (!mbBeltsReady) mbBeltsReady = setupBelts() ? 1 : 0;
  carryOnBelts();
}

bool aS307::setupBelts() {
  for (const BeltRow& row : kBelts) {
    auto* belt = aStageScript::findObjectOf<uOm090a_BeltConvoyer>(kRoomA, kRoomB, row.mBeltSet);
    auto* shutter = aStageScript::findObjectOf<uOm090c_BeltShutter>(kRoomA, kRoomB, row.mShutterSet);
    if (!belt || !shutter) return false;
  }
  // Plates are made only after the first pass has found every belt and shutter, so a failed try
  // changes nothing and the retry can't set up a belt twice.
  for (const BeltRow& row : kBelts) {
    auto* belt = aStageScript::findObjectOf<uOm090a_BeltConvoyer>(kRoomA, kRoomB, row.mBeltSet);
    belt->setupPlates(row.mFirstKey, row.mLastKey, row.mStart, row.mPitch, row.mType);
    aStageScript::findObjectOf<uOm090c_BeltShutter>(kRoomA, kRoomB, row.mShutterSet)->mBelt = belt;
  }
  return true;
}

bool aS307::isOnBelt(const uPawn& unit, const uOm090a_BeltConvoyer& belt) {
  const rCollision::Triangle* ground = unit.mScrAdj.mGroundRef.mpTriangle;
  if (!ground || !belt.mPlateNum) return false;
  // The lower bound is tested first, so the difference is never below zero. With head 10 and two
  // plates, keys 10 and 11 pass and 12 does not.
  return ground->mAttr >= belt.mPlateHead && ground->mAttr - belt.mPlateHead < belt.mPlateNum;
}

void aS307::carry(uPawn& unit, const uOm090a_BeltConvoyer& belt, const ZeVector3& move) {
  ZeVector3 at = unit.mPos + move;
  const int axis = int(belt.getAxis());
  // For a belt from -1500 to 1500 the range is -1400 to 1400: a pawn at 1450 has offset 2850,
  // which wraps to 50 and puts it at -1350.
  const f32 lo = belt.mMin[axis] + kSpanMargin, hi = belt.mMax[axis] - kSpanMargin;
  const f32 span = hi - lo;
  if (span > 0.0f) {
    // Wrapped into [lo, hi): what rides off the end comes back at the start.
    f32 offset = std::fmod(at[axis] - lo, span);
    // fmod keeps the sign of its first operand, so a pawn 30 before lo gets -30 and needs one span
    // added.
    if (offset < 0.0f) offset += span;
    at[axis] = lo + offset;
  }
  unit.setPosChecked(at);
}

void aS307::carryOnBelts() {
  sUnit* units = sUnit::get();
  if (!units) return;
  for (const BeltRow& row : kBelts) {
    auto* belt = aStageScript::findObjectOf<uOm090a_BeltConvoyer>(kRoomA, kRoomB, row.mBeltSet);
    const uOmS307_BeltPlate* first = belt ? belt->getPlate(0) : nullptr;
    if (!first) continue;
    const ZeVector3 move = first->mStepMove;
    // While the plate rests, pawns are neither moved nor wrapped, so they may stand within the
    // margin.
    if (move == ZeVector3(0, 0, 0)) continue;
    for (u32 line = 0; line < sUnit::kLineNum; ++line) {
      sUnit::MoveLine* moveLine = units->getLine(line);
      for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
        uPawn* pawn = unit->isAlive() ? unit->castTo<uPawn>() : nullptr;
        if (pawn && isOnBelt(*pawn, *belt)) carry(*pawn, *belt, move);
      }
    }
  }
}
