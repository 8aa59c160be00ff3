// The boat tests' world: the co-op model world with players 0 and 1 on
// pads and a live boat of the object manager waiting; the players step
// before the boat, as the unit manager orders them.
#pragma once

#include <gtest/gtest.h>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmBoatAirActions.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace boattest {

class BoatRideWorld : public cooptest::CoopModelWorld {
public:
  void SetUp() override {
    CoopModelWorld::SetUp();
    // The world may bring its own frame clock; the boat reads the one in use.
    sFps* fps = sFps::get() ? sFps::get() : &mFps;
    fps->mDeltaSec = 1.0f / 60.0f;
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = sPlayer::get()->getPlayer(slot);
      if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
      ASSERT_NE(p, nullptr);
      p->mControlKind = uPlayer::kControlPad;
      if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
      p->setState(cUnit::kStateActive);
      p->mFlags |= cUnit::kFlagMove;
    }
    // A live boat of the object manager: the riders' actions check for one.
    mBoat.mpWorkOwner = sObjModel::get();
    mBoat.setState(cUnit::kStateActive);
    mBoat.mFlags |= cUnit::kFlagMove;
    mBoat.buildActionTable(mBoat.getActionTable(), mBoat.getActionCount());
    mBoat.requestAction(uOmBoatAir::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mBoat.stepAction();
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    mBoat.clearActions();
    mBoat.mpWorkOwner = nullptr;
    cNoxMainState::get()->mSystemFlag = 0;
    CoopModelWorld::TearDown();
  }
  void needOne(bool one) {
    cNoxMainState::get()->mSystemFlag = one ? uObjModel::kSystemFlagSingle : 0;
  }
  // The players step before the boat, as the unit manager orders them.
  void stepBoatRiders() {
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
  }
  static uPlayer* boatTestPlayer(s32 slot) { return sPlayer::get()->getPlayer(slot); }
  // The event action a player runs or is about to start.
  template <class Action> static Action* riderAction(uPlayer* p) {
    if (cAction* pending = p->getAction(uPawn::kEventAction))
      if (auto* a = pending->castTo<Action>()) return a;
    cAction* running = p->getRunningAction();
    return running ? running->castTo<Action>() : nullptr;
  }
  void stepRidersFor(s32 frames) {
    for (s32 i = 0; i < frames; ++i) {
      stepBoatRiders();
      mBoat.stepAction();
    }
  }
  // Steps the boat until it waits again; answers the frames taken, -1 when
  // it still holds after `limit`.
  s32 stepUntilWaiting(s32 limit) {
    for (s32 frame = 1; frame <= limit; ++frame) {
      stepBoatRiders();
      mBoat.stepAction();
      if (mBoat.mActionNo == uOmBoatAir::kActWait && !mBoat.mbActionChanged) return frame;
    }
    return -1;
  }
  // Boards players 0 (driving) and 1 with one press needed.
  void boardAlone() {
    needOne(true);
    mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
    ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
    ASSERT_GT(stepUntilWaiting(5), 0);
    ASSERT_TRUE(mBoat.isRidden());
  }
  sFps mFps;
  uOm1306 mBoat;
};

}  // namespace boattest
