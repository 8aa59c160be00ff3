// The world of the pawn kinds' order tests: a whole main system (registry,
// players, information), an injected clock, one machine whose running record
// the tests set for each order call, and players made in their slots.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/ai/fsm/cAIFSM.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace pawnordertest {

class PawnOrderWorld : public ::testing::Test {
protected:
  PawnOrderWorld() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 0.5f;
    mpMachine->mFSMName = "pawn";
    mpMachine->addState("A");
    mpMachine->mInitialStateName = "A";
  }
  // Calls one order function of the set with `param` as the running record.
  template <class F>
  void runOn(cFSMOrder& set, F order, cAIFSMFuncParam* param) {
    if (!set.mAgent.getCore(0)) set.startMachine(mpMachine.get());
    set.mAgent.getCurrentCore()->mpParam = param;
    (set.*static_cast<cFSMOrder::Order>(order))(&set.mAgent);
  }
  // An active player in the slot, its number the slot's.
  static uPlayer* makePlayer(s32 slot) {
    uPlayer* unit = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    if (unit) {
      unit->setState(cUnit::kStateActive);
      unit->mPlayerNo = u8(slot);
    }
    return unit;
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  std::unique_ptr<cAIFSM> mpMachine = std::make_unique<cAIFSM>();
};

}  // namespace pawnordertest
