// The main system's now-loading switch: one owned loading-screen unit on the
// message line, with the status and system flags and the sound mode that
// tell the rest of the game it shows.
#include "core/ZeError.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/screen/uIdNowLoading00.h"

namespace {
constexpr u32 kNoxStatusNowLoading = 0x1;
constexpr u32 kNoxSystemNowLoading = 0x40;
constexpr u32 kNoxSoundLoadingOn = 4;
constexpr u32 kNoxSoundLoadingOff = 5;
}  // namespace

void cNoxMainState::setNowLoading(bool on, f32 speed) {
  sNoxSound* sound = sNoxSound::get();
  if (on) {
    if (mbNowLoading) return;
    uIdNowLoading00* unit = new uIdNowLoading00(speed);
    if (!unit) {
      // The loading goes on without its screen.
      ZeMessageSink::report(ZeMessageSink::kOutputError, "sNoxMain: no room for the now-loading screen\n");
      return;
    }
    unit->setFix(true);  // only the main system kills it
    unit->setHistory(mNowLoadingHistory);
    sUnit* units = sUnit::get();
    if (!units || !units->addUnit(kNowLoadingLine, unit)) {
      delete unit;
      return;
    }
    mNowLoading = unit;
    mbNowLoading = true;
    setStatusFlag(kNoxStatusNowLoading);
    if (sound) sound->setMode(kNoxSoundLoadingOn);
    setSystemFlag(kNoxSystemNowLoading);
    return;
  }
  if (!mbNowLoading) return;
  killNowLoading();
  mbNowLoading = false;
  clearStatusFlag(kNoxStatusNowLoading);
  if (sound) sound->setMode(kNoxSoundLoadingOff);
  clearSystemFlag(kNoxSystemNowLoading);
}

void cNoxMainState::killNowLoading() {
  if (cUnit* unit = mNowLoading.get()) {
    unit->setFix(false);
    unit->kill();
  }
  mNowLoading.clear();
}

void cNoxMainState::setNowLoadingControl(u8 v) {
  if (cUnit* unit = mNowLoading.get()) static_cast<uIdNowLoading00*>(unit)->mControl = v;
}

u8 cNoxMainState::getNowLoadingStatus() const {
  const cUnit* unit = mNowLoading.get();
  return unit ? static_cast<const uIdNowLoading00*>(unit)->mStatus : 1;
}
