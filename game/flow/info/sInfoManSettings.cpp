// The live user's settings words as the options pages edit them.
#include "game/flow/info/sInfoMan.h"

namespace {

// Gives access to the live user's settings by word id and turns on bits in the unlock and
// played-mode words. Reading and writing go through one switch, so an id reaches the same word
// both ways, and an unknown id yields null, which both callers test. The set methods take the
// manager's lock before they touch the user's record.
s32* settingWordOf(cSystemInfo::Live& l, s32 word) {
  switch (word) {
    case sInfoMan::kCtrlOptionA: return &l.mVibrationOff;
    case sInfoMan::kCtrlOptionB: return &l.mInvertY;
    case sInfoMan::kCtrlOptionC: return &l.mSensitivity;
    case sInfoMan::kCtrlType: return &l.mControlScheme;
    case sInfoMan::kBrightness: return &l.mWord20;
    case sInfoMan::kSwitchA: return &l.mWordA;
    case sInfoMan::kSwitchB: return &l.mWordB;
    case sInfoMan::kSoundLevelA: return &l.mWord100[0];
    case sInfoMan::kSoundLevelB: return &l.mWord100[1];
    case sInfoMan::kPcSetting0: return &l.mWordD;
    case sInfoMan::kPcSetting1: return &l.mMouseLevel;
    case sInfoMan::kPcSetting2: return &l.mWordE;
    case sInfoMan::kPcSetting3: return &l.mWordF;
    case sInfoMan::kPcSetting4: return &l.mWord1;
    default: return nullptr;
  }
}

}  // namespace

s32 sInfoMan::getSettingWord(s32 word) const {
  const s32* w = settingWordOf(const_cast<cSystemInfo&>(mSystem[mLiveUser]).mLive, word);
  // An unknown id reads 0, the same as a stored 0, so the result does not tell the two apart.
  return w ? *w : 0;
}

void sInfoMan::setSettingWord(s32 word, s32 value) {
  auto guard = lock();
  if (s32* w = settingWordOf(mSystem[mLiveUser].mLive, word)) *w = value;
}

namespace {
void setWordBit(u32& word, s32 n) {
  // The range test keeps the shift inside the 32-bit word; other numbers change nothing. Bit 5
  // adds 0x20, and bits already set stay set.
  if (n >= 0 && n < 32) word |= 1u << n;
}
}  // namespace

void sInfoMan::setUnlockB(s32 n) {
  auto guard = lock();
  setWordBit(mSystem[mLiveUser].skirmStageWord(), n);
}

void sInfoMan::setUnlockA(s32 n) {
  auto guard = lock();
  setWordBit(mSystem[mLiveUser].skirmCharaWord(), n);
}

void sInfoMan::setPlayedModeBit(s32 n) {
  auto guard = lock();
  setWordBit(mSystem[mLiveUser].playedModeWord(), n);
}

// The default routine reads the profile, which takes the lock itself.
void sInfoMan::resetSystemSettings(s32) { mSystem[mLiveUser].resetSettings(false); }
