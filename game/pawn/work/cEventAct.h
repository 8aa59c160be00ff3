// An action that another unit or a script pushes onto a pawn for one run (a
// grab, a door opened together, a scripted move). It reports a result state
// and deletes itself when the last holder lets it go.
#pragma once

#include "game/pawn/work/cAction.h"

class cEventAct : public cAction {
  ZE_DTI_DECLARE(cEventAct)
public:
  enum State : s32 {
    kStateReady = 0,    // initialised, not moved yet
    kStateRunning = 1,
    kStateFinished = 2,
    kStateDerived = 3,  // a derived eventMove's own result, reported like 0-2
    kStateAborted = 4,  // the partner is gone
    kStateNew = 5,      // constructed, not initialised
  };

  void init(cUnit* partner, s32 argument) override;
  void start() override;
  void move() override;
  void end() override { mState = kStateFinished; }
  // Drops one reference; the last one deletes the action.
  void release() override;
  // One step of the event; answers the new state.
  virtual s32 eventMove() { return kStateFinished; }

  s32 mState = kStateNew;
  u32 mExtra = 0;  // free for derived classes
};
