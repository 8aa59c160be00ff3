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

  // Event actions start and end many times a second in play (every grab,
  // door worked together and scripted move makes one), so their blocks come
  // from a fixed pool kept for them beside the unit heap: a start takes no
  // heap block. An action larger than a block, or one made while every
  // block is out, comes from the unit heap as the other actions do.
  static constexpr u32 kPoolBlockBytes = 512;
  static constexpr u32 kPoolBlockNum = 64;
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  // The pool's blocks handed out now, for tests and tools.
  static u32 getPoolBlocksInUse();

  s32 mState = kStateNew;
  u32 mExtra = 0;  // free for derived classes
};
