// The game's benchmark system, on the engine's: a benchmark run is one of the benchmark
// stages played with the session's demo-play byte set. This form holds what
// the in-game area reads and writes of it: the active-run test, the end byte,
// the run's start and reset and the clearing of a run; the measuring itself
// is not here yet.
#pragma once

#include "core/app/sBenchmark.h"

class sNoxBenchmark : public sBenchmark {
  ZE_DTI_DECLARE(sNoxBenchmark)
public:
  sNoxBenchmark();
  ~sNoxBenchmark() override;
  static sNoxBenchmark* get() { return spInstance; }

  // A run starts on a benchmark stage; the reset readies a new run.
  void start(s32 stage) {
    mStage = stage;
    mbActive = 1;
    mEnded = 0;
  }
  void reset() {
    mbActive = 0;
    mEnded = 0;
    ++mResetNum;
  }
  bool isActive() const { return mbActive != 0; }
  // The run byte, which an event that ends in a benchmark area sets before
  // it clears the run.
  void setRunByte() { mbActive = 1; }
  // Marks a running benchmark stopped and clears the run.
  void clearRun() {
    if (mbActive) mEnded = 1;
    mbActive = 0;
  }

  u8 mEnded = 0;          // the end byte
  u8 mOverlayHidden = 0;  // the overlay's hidden byte (the overlay flips it)
  s32 mStage = 0;
  s32 mResetNum = 0;

private:
  static sNoxBenchmark* spInstance;
  u8 mbActive = 0;
};
