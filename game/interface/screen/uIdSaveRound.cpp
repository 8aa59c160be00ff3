/*
 * Saves the users of the chosen slots in turn while indicator units show. start fixes those slots
 * in mMask and creates the indicators; the step template in the header then walks the mask with
 * the helpers here. Indicators are held by handle, so the round ends once no handle yields a unit.
 */
#include "game/interface/screen/uIdSaveRound.h"

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdSaving00.h"
#include "game/net/sNoxStorage.h"

s32 uIdSaveRound::userOf(const cGameSys* game, s32 slot) const { return game ? game->getUserIndex(slot) : -1; }

bool uIdSaveRound::start(const Setup& setup, const cGameSys* game, cNoxMainState* main) {
  mSetup = setup;
  mMask = 0;
  for (s32 slot = 0; game && slot < setup.maskSlots; ++slot) {
    const s32 user = game->getUserIndex(slot);
    // If slots 0 and 2 qualify, mMask is 0b101, or 5; without a game it stays 0.
    if (user >= 0 && user < sInfoMan::kUserNum && aGame::isUserStorageClear(user)) mMask |= 1u << slot;
  }
  // Returning before the flag is raised means a false result needs no endRound.
  if (mMask == 0 || !sNoxStorage::get()) return false;
  if (main) main->setStatusFlag(kStatusSaving);
  sUnit* units = sUnit::get();
  for (s32 slot = 0; slot < setup.saveSlots && slot < kSlotMax; ++slot) {
    if (!(mMask >> slot & 1)) continue;
    auto* icon = new uIdSaving00;
    if (setup.numbered) icon->mSlot = slot;
    icon->mWillWrite = 1;
    icon->setFix(true);
    // A slot whose indicator can't be added keeps its mask bit, so step still saves it.
    if (!units || !units->addUnit(setup.line, icon)) {
      delete icon;
      continue;
    }
    mIcons[slot] = icon;
  }
  mTimer = 0;
  mCursor = 0;
  mStep = 0;
  return true;
}

bool uIdSaveRound::storageBusy() const {
  const sNoxStorage* storage = sNoxStorage::get();
  return !storage || storage->mBusy;
}

// -2 hands the storage system back with no active user.
void uIdSaveRound::requestSave(s32 user) {
  sNoxStorage* storage = sNoxStorage::get();
  if (!storage) return;
  if (user == -2) {
    storage->setActiveUser(-1);
    return;
  }
  // The request names no user, so the active user has to be set first.
  storage->setActiveUser(user);
  storage->requestQuietSave();
}

void uIdSaveRound::finishAll() {
  for (cUnitHandle& icon : mIcons)
    if (auto* unit = static_cast<uIdBase*>(icon.get())) unit->mDone = 1;
}

bool uIdSaveRound::anyAlive() const {
  for (const cUnitHandle& icon : mIcons)
    if (icon.get()) return true;
  return false;
}

void uIdSaveRound::kill() {
  for (cUnitHandle& icon : mIcons)
    if (cUnit* unit = icon.get()) {
      unit->setFix(false);
      unit->kill();
    }
}

void uIdSaveRound::endRound(cNoxMainState* main) {
  if (main) main->clearStatusFlag(kStatusSaving);
}
