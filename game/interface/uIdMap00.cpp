// The map screen's enemy tracker and the per-player registry of maps.
#include "game/interface/uIdMap00.h"

// Keeps one map per player in a file-wide table and a fixed set of enemy handles in each map.
// setPlayer enters a map in the table and the destructor takes it out.
ZE_DTI_DEFINE(uIdMap00, cUnit, 0, 0)

namespace {
uIdMap00* gIdMapOfPlayer[uIdMap00::kPlayerNum] = {};
}  // namespace

uIdMap00::~uIdMap00() {
  if (mPlayer >= 0 && gIdMapOfPlayer[mPlayer] == this) gIdMapOfPlayer[mPlayer] = nullptr;
}

uIdMap00* uIdMap00::getForPlayer(s32 player) {
  return player >= 0 && player < kPlayerNum ? gIdMapOfPlayer[player] : nullptr;
}

bool uIdMap00::setPlayer(s32 player) {
  if (player < 0 || player >= kPlayerNum) return false;
  // The old slot is emptied only if it still points here, since another map may have taken it.
  if (mPlayer >= 0 && gIdMapOfPlayer[mPlayer] == this) gIdMapOfPlayer[mPlayer] = nullptr;
  mPlayer = player;
  gIdMapOfPlayer[player] = this;
  return true;
}

bool uIdMap00::addEnemy(cUnit* enemy) {
  for (cUnitHandle& entry : mpTrack) {
    // A slot whose unit is gone counts as free.
    if (entry.get()) continue;
    entry = enemy;
    return true;
  }
  return false;
}

void uIdMap00::removeEnemy(cUnit* enemy) {
  for (cUnitHandle& entry : mpTrack)
    if (enemy && entry.get() == enemy) entry.clear();
}
