// The game's pad system: its class record and its instance.
#include "game/view/sNoxPad.h"

ZE_DTI_DEFINE(sNoxPad, sPad, 0, 0)

sNoxPad* sNoxPad::spInstance = nullptr;

sNoxPad::sNoxPad() { spInstance = this; }

sNoxPad::~sNoxPad() {
  if (spInstance == this) spInstance = nullptr;
}

namespace {
constexpr u16 kPadIconDecide = 2;
constexpr u16 kPadIconCancel = 3;
constexpr u16 kKeyIconDecide = 42;
constexpr u16 kKeyIconCancel = 50;
}  // namespace

u16 sNoxPad::getButtonIcon(u16 icon) const {
  if (mInputKind == kInputPad) return icon;
  if (icon == kPadIconDecide) return kKeyIconDecide;
  if (icon == kPadIconCancel) return kKeyIconCancel;
  return icon;
}

// The key icons come with the keyboard's own tables; until then no key has one.
u16 sNoxPad::getKeyIcon(s32) const { return kKeyIconNone; }
