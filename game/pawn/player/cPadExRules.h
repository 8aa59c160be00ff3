// What the control state's sources share: the frame's seconds, the player's
// time factor, the live user's control words, the slot options and the
// action keys. Internal to cPadEx*.cpp and the control unit.
#pragma once

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"

namespace padex {
constexpr f32 kDegPerRad = 57.29578f;
constexpr f32 kRadPerDeg = 0.017453292f;
constexpr f32 kPi = 3.14159265f;

inline f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}
inline f32 timeFactor(const uPlayer* player) { return player ? player->mTimeScale : 1.0f; }
inline f32 stepSeconds(const uPlayer* player) { return timeFactor(player) * frameSeconds(); }
inline f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }
// Not finite reads 0.
inline f32 finite(f32 v) { return std::isfinite(v) ? v : 0.0f; }
// Degrees into -180..180.
inline f32 wrapDeg(f32 d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d - 180.0f;
}

// The screen the mouse terms are scaled to (1280 wide is 1.0), 1280 x 720
// without a renderer.
inline sRender::Size screenSize() {
  const sRender* render = sRender::get();
  return render ? render->getScreenSize() : sRender::Size{1280, 720};
}
inline f32 screenWidthRatio() { return f32(screenSize().mWidth) / 1280.0f; }

inline cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// Words of the live user's system information: 37 the keyboard control
// style, 38 the mouse speed level, 39 the camera setting, 41 the keyboard
// mode (1 off).
inline const cSystemInfo::Live* userLive() {
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveSystemInfo().mLive : nullptr;
}
inline s32 keyboardStyle() {
  const cSystemInfo::Live* live = userLive();
  return live ? live->mWordD : 0;
}
inline s32 cameraSetting() {
  const cSystemInfo::Live* live = userLive();
  return live ? live->mWordE : 0;
}
inline s32 keyboardModeWord() {
  const cSystemInfo::Live* live = userLive();
  return live ? live->mWord1 : 1;
}
inline s32 progressWord() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

inline bool isPadInput() {
  const sNoxPad* pads = sNoxPad::get();
  return !pads || pads->getInputKind() == sNoxPad::kInputPad;
}
inline bool keyHeld(s32 k) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isActionKeyTrg(k);
}
inline bool keyPressed(s32 k) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isActionKeyOn(k);
}

inline s32 controlType(const uPlayer* player) {
  const cGameSys* gs = gameSys();
  if (!gs || !player || player->mControlKind == uPlayer::kControlComputer) return 0;
  return gs->getControlType(player->mPlayerNo);
}
inline s32 slotOptionB(const uPlayer* player) {
  const cGameSys* gs = gameSys();
  return gs && player ? gs->getSlotOptionB(player->mPlayerNo) : 0;
}
inline s32 slotOptionC(const uPlayer* player) {
  const cGameSys* gs = gameSys();
  return gs && player ? gs->getSlotOptionC(player->mPlayerNo) : 2;
}
inline s32 gameMode() {
  const cGameSys* gs = gameSys();
  return gs ? gs->mPlayMode : 0;
}
}  // namespace padex
