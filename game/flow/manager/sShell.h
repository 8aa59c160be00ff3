// The shell manager: a fixed pool of 100 shell units that weapons take when
// they fire, so that no unit is made or destroyed while shooting. It uses
// only the work-list base's lock and lifecycle: no placement lists, no work
// ids, no live units of its own; the pooled shells sit in the unit manager's
// move line 16 outside the work list.
#pragma once

#include <memory>

#include "core/unit/cUnitHandle.h"
#include "game/flow/manager/sWork.h"

class uWpShellCommon;

class sShell : public sWork {
  ZE_DTI_DECLARE(sShell)
public:
  static constexpr s32 kShellNum = 100;
  static constexpr u32 kShellMoveLine = 16;

  sShell();
  ~sShell() override;
  static sShell* get() { return spInstance; }

  void move() override;
  void clear() override { sWork::cleanup(); }
  // The work-list kill-all; the pool stays, hidden.
  void killAll() override;
  uNoxModel* spawnSet(s32 list, s32 no) override { return nullptr; }
  s32 getSetListIndex(const char* path) override { return 0; }
  bool keepWork(uNoxModel* unit) override { return true; }
  // Stopped while bit 30 of the main system's flag word is set.
  bool isSpawnStopped() override;
  bool isSetDone(s32 list, s32 no) override { return true; }
  void setSetDone(s32 list, s32 no) override {}
  void clearSetDone(s32 list, s32 no) override {}

  // Fills the pool after a stage has loaded: each slot gets a hidden shell
  // that others cannot kill, at the tail of move line 16, with the next
  // serial. A slot whose allocation fails stays empty.
  void createShells();
  // The next free shell from the round-robin search, switched on; null when
  // every shell is in use or the pool is empty.
  uWpShellCommon* takeShell();
  // Destroys every pooled shell (the stage's end); the pool restarts at 0.
  void killAllShells();
  // Every pooled shell back into the pool (the item manager's delete request).
  void resetShells();
  // The shell serial counter, advanced by one (1 after passing -1).
  u32 nextSerial();

  uWpShellCommon* getShell(s32 n) const;
  s32 getNextIndex() const { return mNextIndex; }

  // The global shell serial counter: the last serial given.
  static u32 sShellSerial;

private:
  static sShell* spInstance;


  s32 mNextIndex = 0;  // where the next search starts
  std::unique_ptr<cUnitRef<uWpShellCommon>[]> mpPool;
};
