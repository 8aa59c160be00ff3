// The HUD's weapon, ammunition and item displays, as hooks: the frame calls
// them in their places, they keep the state other callers write, and none
// draws yet (no icon table: no id has an icon).
#include "game/interface/hud/uIdCockpit00.h"

cSprite* uIdCockpit00::findItemIcon(s32 id) { return nullptr; }

void uIdCockpit00::showPickUp(s32 half, s32 id, s32 count) {
  if (half < 0 || half > 1) return;
  mPickUp[half] = Machine{1, 0, 0, 1};
  mPickUpId[half] = id;
  mPickUpCount[half] = count;
}

u8 uIdCockpit00::getKeyItem(u32 n) const { return n < 8 ? u8(mKeyItem[n]) : 0; }

void uIdCockpit00::updatePlugWeapon(s32 half) {}
void uIdCockpit00::refreshKeyItems() {}
void uIdCockpit00::layoutKeyItems() {}
void uIdCockpit00::stepItemNotices() {}
void uIdCockpit00::stepPickUps() {}
void uIdCockpit00::composeWeapon(s32 half) {}
void uIdCockpit00::composePickUp(s32 half) {}
void uIdCockpit00::composeItemNotices() {}
void uIdCockpit00::composeHeat() {}
void uIdCockpit00::composeMoney() {}
void uIdCockpit00::composeKeyItems() {}
