// The map overlay: its class record, draw-state words, enemy tracker and the
// per-player registry of maps.
#include "game/interface/hud/uIdMap00.h"

#include "core/unit/sUnit.h"
#include "game/interface/hud/uIdCockpit00.h"

ZE_DTI_DEFINE(uIdMap00, cUnit, 0, 0)

// Constant-initialised: the start-up step that settles them may run first.
constinit u32 uIdMap00::sDrawState[kDrawStateNum] = {kDrawStateDefault, kDrawStateDefault};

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
  if (mPlayer >= 0 && gIdMapOfPlayer[mPlayer] == this) gIdMapOfPlayer[mPlayer] = nullptr;
  mPlayer = player;
  gIdMapOfPlayer[player] = this;
  return true;
}

bool uIdMap00::addEnemy(cUnit* enemy) {
  for (cUnitHandle& entry : mpTrack) {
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

uIdMap00* uIdMap00::create(s32 player, cUnit* owner, bool leftHanded) {
  auto* map = new uIdMap00;
  if (!map) return nullptr;
  map->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(uIdCockpit00::kMoveLine, map)) {
    delete map;
    return nullptr;
  }
  map->setPlayer(player);
  map->mpOwner = owner;
  map->mbLeftHanded = leftHanded ? 1 : 0;
  return map;
}
