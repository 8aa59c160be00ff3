// The HUD's weapon, ammunition and item displays, as hooks: the frame calls
// them in their places, they keep the state other callers write, and none
// draws yet (no icon table: no id has an icon).
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"

namespace {
constexpr f32 kPickUpFrames = 23;
constexpr f32 kNoticeFrames = 20;
}  // namespace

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
// The hand-over notices' machines: a trigger starts (or restarts) a notice
// for 20 frames. What they show is not drawn yet.
void uIdCockpit00::stepItemNotices() {
  const f32 delta = cockpit::deltaFrame();
  u8* triggers[3] = {&mReceivedTrigger, &mPassedTrigger, &mFullTrigger};
  for (s32 i = 0; i < 3; ++i) {
    Machine& m = mNotice[i];
    if (*triggers[i]) {
      *triggers[i] = 0;
      m = Machine{1, 0, 0, 1};
    } else if (m.mStep == 1 && (m.mTimerA += delta) >= kNoticeFrames) {
      m = Machine{};
    }
  }
}

// A pick-up shows for 23 frames.
void uIdCockpit00::stepPickUps() {
  const f32 delta = cockpit::deltaFrame();
  for (Machine& m : mPickUp)
    if (m.mStep == 1 && (m.mTimerA += delta) > kPickUpFrames) m = Machine{};
}
void uIdCockpit00::composeWeapon(s32 half) {}
void uIdCockpit00::composePickUp(s32 half) {}
void uIdCockpit00::composeItemNotices() {}
void uIdCockpit00::composeHeat() {}
void uIdCockpit00::composeMoney() {}
void uIdCockpit00::composeKeyItems() {}
