// The shell manager: the pool of shell units, its round-robin search, the
// delete request and the stage-end release.
#include "game/flow/manager/sShell.h"

#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/weapon/uWpShellCommon.h"

ZE_DTI_DEFINE(sShell, sWork, 0, 0)

sShell* sShell::spInstance = nullptr;
u32 sShell::sShellSerial = 0;

namespace sshell {
// Bit 30 of the main system's flag word stops spawning.
constexpr u32 kSpawnStopFlag = 0x40000000u;
}  // namespace sshell

sShell::sShell() : mpPool(new cUnitRef<uWpShellCommon>[kShellNum]) {
  spInstance = this;
  mSetListMax = 0;
  reset();
}

sShell::~sShell() {
  mpPool.reset();
  if (spInstance == this) spInstance = nullptr;
}

bool sShell::isSpawnStopped() {
  const cNoxMainState* nox = cNoxMainState::get();
  return nox && (nox->mSystemFlag & sshell::kSpawnStopFlag);
}

uWpShellCommon* sShell::getShell(s32 n) const {
  return mpPool && n >= 0 && n < kShellNum ? mpPool[n].get() : nullptr;
}

void sShell::move() {
  update();
  // The item manager moved earlier in the frame and cleared its spent thrown
  // items on the same request, so one request clears both.
  sItem* item = sItem::get();
  if (item && item->mbRequestDeleteShell) {
    resetShells();
    item->mbRequestDeleteShell = false;
  }
}

void sShell::resetShells() {
  if (!mpPool) return;
  for (s32 i = 0; i < kShellNum; ++i)
    if (uWpShellCommon* shell = mpPool[i].get()) shell->returnToPool();
}

void sShell::killAll() {
  sWork::killAll();
  if (!mpPool) return;
  for (s32 i = 0; i < kShellNum; ++i)
    if (uWpShellCommon* shell = mpPool[i].get()) {
      shell->setMove(false);
      shell->setDraw(false);
    }
}

void sShell::createShells() {
  if (!mpPool) return;
  sUnit* units = sUnit::get();
  for (s32 i = 0; i < kShellNum; ++i) {
    // A slot that still holds a live shell keeps it: a second fill never
    // strands the first pool's shells in the move line.
    if (mpPool[i].get()) continue;
    uWpShellCommon* shell = new uWpShellCommon;
    if (!shell) continue;
    shell->setMove(false);
    shell->setDraw(false);
    shell->setFix(true);
    // A shell no move line takes would never be deleted by the unit manager.
    if (!units || !units->addUnit(kShellMoveLine, shell)) {
      delete shell;
      continue;
    }
    shell->mSerial = nextSerial();
    mpPool[i] = shell;
  }
}

uWpShellCommon* sShell::takeShell() {
  if (!mpPool) return nullptr;
  Lock guard = lock();
  for (s32 i = 0; i < kShellNum; ++i) {
    const s32 slot = (mNextIndex + i) % kShellNum;
    uWpShellCommon* shell = mpPool[slot].get();
    if (!shell || shell->mInUse.load(std::memory_order_relaxed)) continue;
    // Marked here, under the lock: two weapons firing on job threads can
    // never be handed the same shot.
    shell->mInUse.store(1, std::memory_order_relaxed);
    shell->setMove(true);
    shell->setDraw(true);
    mNextIndex = (slot + 1) % kShellNum;
    return shell;
  }
  return nullptr;
}

void sShell::killAllShells() {
  if (!mpPool) return;
  for (s32 i = 0; i < kShellNum; ++i) {
    if (uWpShellCommon* shell = mpPool[i].get()) {
      shell->setFix(false);
      shell->kill();
    }
    mpPool[i].clear();
  }
  mNextIndex = 0;
}

u32 sShell::nextSerial() {
  Lock guard = lock();
  if (++sShellSerial == 0) sShellSerial = 1;
  return sShellSerial;
}
