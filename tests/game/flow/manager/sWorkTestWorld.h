// Shared by the work-list tests: a unit manager, session settings, a small
// manager that records its placement calls, and creatable test unit classes.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/work/uPawn.h"
#include "game/pawn/work/uWork.h"

// A plain work unit (kind 0x02, id 0x0012, variant 3) that counts its pre-deletion hooks.
class uWorkTestUnit : public uWork {
  ZE_DTI_DECLARE(uWorkTestUnit)
public:
  static constexpr u32 kKindId = 0x02001203;
  void preDelete() override { ++mPreDeleteCalls; }
  u32 mPreDeleteCalls = 0;
};

// A unit that needs two further consecutive work ids.
class uWorkTestTriple : public uWorkTestUnit {
  ZE_DTI_DECLARE(uWorkTestTriple)
public:
  static constexpr u32 kKindId = 0x02001204;
  uWorkTestTriple() { mExtraIdNum = 2; }
};

// A pawn (kind 0x02, id 0x0020, variant 0) with a settable acceptance answer.
class uWorkTestPawn : public uPawn {
  ZE_DTI_DECLARE(uWorkTestPawn)
public:
  static constexpr u32 kKindId = 0x02002000;
  bool acceptsPlayer(s32 slot) override { return mbAccept; }
  bool mbAccept = true;
};

class sWorkTestMan : public sWork {
  ZE_DTI_DECLARE(sWorkTestMan)
public:
  static constexpr u32 kMoveLine = 5;
  explicit sWorkTestMan(s32 tableSize = 256, s32 listMax = 4) {
    mSetListMax = listMax;
    reset();
    createTable(tableSize);
  }
  ~sWorkTestMan() override { sWork::cleanup(); }

  uNoxModel* spawnSet(s32 list, s32 no) override {
    if (mbSpawnFails) return nullptr;
    uNoxModel* unit = create(&uWorkTestUnit::DTI, kMoveLine, true, 1);
    if (unit) {
      unit->mSetGroup = list;
      unit->mSetNo = no;
    }
    return unit;
  }
  s32 getSetListIndex(const char* path) override { return mIndexAnswer; }
  bool keepWork(uNoxModel* unit) override { return unit != mpRefused; }
  bool isSpawnStopped() override { return false; }
  bool isSetDone(s32 list, s32 no) override { return false; }
  void setSetDone(s32 list, s32 no) override { mSetDone.emplace_back(list, no); }
  void clearSetDone(s32 list, s32 no) override { mCleared.emplace_back(list, no); }
  // The marked unit is blocked; the others as the stage collision says.
  bool isViewBlocked(uNoxModel* unit, const ZeVector3& eye) override {
    return unit == mpBlocked || sWork::isViewBlocked(unit, eye);
  }
  // Kind bits that name the unit (its placement number), so a test can see
  // that each live unit keeps its own bits through every list change.
  u32 getWorkKind(uNoxModel* unit) override { return u32(unit->mSetNo) | 0x10000u; }

  uNoxModel* make(const ZeDTI* dti = &uWorkTestUnit::DTI, u32 takeId = 0) {
    return create(dti, kMoveLine, true, takeId);
  }

  s32 mIndexAnswer = 0;
  bool mbSpawnFails = false;
  const uNoxModel* mpRefused = nullptr;
  const uNoxModel* mpBlocked = nullptr;
  std::vector<std::pair<s32, s32>> mSetDone;
  std::vector<std::pair<s32, s32>> mCleared;
};

// The unit manager and the session settings every work-list test runs with.
struct WorkWorld : ::testing::Test {
  WorkWorld() { sInfoMan::env().mpGameSys = &mGameSys; }
  ~WorkWorld() override { sInfoMan::env().mpGameSys = mpSavedGameSys; }
  // Runs the unit manager's first pass n times: a killed unit is deleted after two.
  void stepUnits(s32 n = 2) {
    for (s32 i = 0; i < n; ++i) mUnits.move();
  }

  cGameSys* mpSavedGameSys = sInfoMan::env().mpGameSys;
  cGameSys mGameSys;
  sUnit mUnits;
};
