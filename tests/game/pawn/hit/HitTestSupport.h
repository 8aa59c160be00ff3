// Shared pieces of the hit tests and the hit benchmark: a HIT_PARAM row set
// for the length of a test, and pawns whose manager entry words differ.
#pragma once

#include "game/flow/param/sParameter.h"
#include "game/pawn/work/uPawn.h"

namespace hittest {

// Row `row` of the built-in hit table holds `value` until the scope ends.
class ScopedHitParam {
public:
  ScopedHitParam(u32 row, const HIT_PARAM& value) : mRow(row), mSaved(sParameter::sHitTable0[row]) {
    copy(sParameter::sHitTable0[row], value);
  }
  ~ScopedHitParam() { copy(sParameter::sHitTable0[mRow], mSaved); }
  ScopedHitParam(const ScopedHitParam&) = delete;
  ScopedHitParam& operator=(const ScopedHitParam&) = delete;

private:
  static void copy(HIT_PARAM& to, const HIT_PARAM& from) {
    to.AtckPoint = from.AtckPoint;
    to.MutekiTimer = from.MutekiTimer;
    to.CriticalRatio = from.CriticalRatio;
    to.Attribute1 = from.Attribute1;
    to.Attribute2 = from.Attribute2;
    to.Attribute3 = from.Attribute3;
  }
  u32 mRow;
  HIT_PARAM mSaved;
};

// A pawn that a manager made: its entry word is its own address plus one,
// so no two pawns share one and none is 0.
class TestPawn : public uPawn {
public:
  TestPawn() {
    mpManagerEntry = reinterpret_cast<const char*>(this) + 1;
    setState(kStateActive);
  }
  void place(const ZeVector3& p) {
    mPos = p;
    mWorldMat.m[3] = ZeVector4{p.x, p.y, p.z, 1};
  }
};

}  // namespace hittest
