// What the game cameras read of the player and the settings.
#include "game/view/camera/cCameraPlayer.h"

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/pad/sNoxPad.h"

namespace cameraplayer {

namespace {
constexpr u32 kStatusLookFrozen = 0x1000;  // the main system's camera-freeze bit
constexpr f32 kStickMax = 32767.0f;
// Six per cent of full stick, 32767 * 0.06 = 1966.02, for each unit of mouse power.
constexpr f32 kMouseStickScale = 32767.0f * 0.06f;
enum ActionKey : s32 { kKeyLookUp = 7, kKeyLookDown = 8, kKeyLookLeft = 9, kKeyLookRight = 10 };
enum ControlStyle : s32 { kMouseLook = 0, kKeyLook = 1 };

const cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }
// Without a session this answers false, so callers treat the game as normal play.
bool isBenchmark() {
  const cGameSys* gs = gameSys();
  return gs && gs->mBenchmarkKind != 0;
}
bool isKeyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse;
}
bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isActionKeyTrg(key);
}
}  // namespace

// A port at or past `kPortNum` gives -1 just as a missing pad does, so callers need only test for
// a negative result before they index by port.
s32 padPort(const uPlayer& player) {
  const cPad* pad = player.getIntelPad();
  return pad && pad->getPortNo() < cPad::kPortNum ? s32(pad->getPortNo()) : -1;
}

// Falls through to the general pitch when the player has no `getPlIntel` pad, even with keyboard
// and mouse in use.
f32 aimElevation(const uPlayer& player, bool mouse) {
  if (mouse && isKeyboardInput() && !isBenchmark())
    if (const cPadEx* pad = player.getPlIntel()) return pad->mAimRateX;
  return player.mAimPitch;
}

// A missing main state only skips the freeze test; the pad, ring and benchmark tests still decide.
bool isLookHeld(const uPlayer& player) {
  const cNoxMainState* state = cNoxMainState::get();
  if (state && (state->getStatusFlag() & kStatusLookFrozen)) return true;
  if (padPort(player) < 0) return true;
  if (player.mpOpeWepSlot && player.mpOpeWepSlot->isRingOpen()) return true;
  return isBenchmark();
}

s32 cameraInvert(const uPlayer& player) { return padex::slotOptionB(&player); }

s32 slotRecordWord0() {
  const cGameSys* gs = gameSys();
  return gs ? gs->getSlotOptionA(0) : 0;
}

f32 stickPlayPitchSpeed() {
  const sParameter* params = sParameter::get();
  return params ? params->mStickPlayPitchSpeed : 2.5f;
}

StickInput readLook(const uPlayer& player, f32 deadZone, bool yawLimit) {
  StickInput in;
  const s32 port = padPort(player);
  const sNoxPad* pads = sNoxPad::get();
  if (pads && port >= 0) {
    in.mRx = f32(pads->getRx(port));
    in.mRy = f32(pads->getRy(port));
  }
  // Everything below adds to the stick reading for a pad-controlled player on keyboard and mouse;
  // for others the stick values go back as read, with no invert applied.
  if (player.mControlKind != uPlayer::kControlPad || !player.getPlIntel() || !isKeyboardInput()) return in;
  const cPad* pad = player.getIntelPad();
  const s32 invert = cameraInvert(player);
  const s32 style = padex::keyboardStyle();
  if (style == kKeyLook) {
    if (!pad) return in;
    // Opposite keys held together cancel: up alone gives 32767, up with down gives 0.
    f32 o = (keyHeld(kKeyLookUp) ? kStickMax : 0.0f) - (keyHeld(kKeyLookDown) ? kStickMax : 0.0f);
    f32 m = (keyHeld(kKeyLookRight) ? kStickMax : 0.0f) - (keyHeld(kKeyLookLeft) ? kStickMax : 0.0f);
    // The invert option turns the stick axes round later; the keys keep
    // their direction.
    if (invert == 1 || invert == 3) o = -o;
    if (invert == 2 || invert == 3) m = -m;
    // Added to the stick, not put in its place, and not clamped here: a stick at 20000 with the up
    // key held gives 52767.
    in.mRy += o;
    in.mRx += m;
  } else if (style == kMouseLook && !yawLimit && pad) {
    // Only the vertical part of the mouse move is taken, and `mRx` stays the stick's. With power
    // 2, direction 0 degrees gives (1966.02 + 1) * 2 = 3934.04 and 180 degrees gives -3930.04.
    f32 o = (std::cos(pad->mMouseDir * cameramath::kDegToRad) * kMouseStickScale + 1.0f) * pad->mMousePow;
    // The dead zone is added in the move's own direction, so a small move still counts: 500 with a
    // dead zone of 8000 becomes 8500. A move of exactly 0 is left alone, or a still mouse would
    // turn the view.
    if (o != 0.0f && deadZone > in.mRy) o += o > 0.0f ? deadZone : -deadZone;
    const f32 t = invert == 1 || invert == 3 ? -1.0f : 1.0f;
    o *= t;
    // This second option turns only the mouse move, while `t` also turns the look keys below. With
    // both set to 1 the two turns of the mouse cancel.
    const s32 mouseInvert = padex::cameraSetting();
    if (mouseInvert == 1 || mouseInvert == 3) o = -o;
    in.mRy += o;
    if (keyHeld(kKeyLookUp)) in.mRy += kStickMax * t;
    if (keyHeld(kKeyLookDown)) in.mRy -= kStickMax * t;
    // Set whenever this branch runs, even if the mouse did not move.
    in.mbMouse = true;
  }
  return in;
}

f32 limitYaw(const uPlayer& player, f32 lookYaw) {
  using cameramath::kPi;
  constexpr f32 kTwoPi = 2.0f * kPi;
  const sParameter* params = sParameter::get();
  static constexpr f32 kWindow[2][2] = {{-25.0f, 70.0f}, {-70.0f, 25.0f}};
  const f32(&window)[2][2] = params ? params->mYawLimitWindow : kWindow;
  // The two windows mirror each other: side 1 allows 70 degrees below the reference and 25 above,
  // any other side 25 below and 70 above.
  const u32 kind = player.mWallSide == 1 ? 1 : 0;
  const f32 yaw = cSub::wrapAngle(player.getFacingYaw());
  f32 a = yaw + lookYaw;
  // The reference direction is the opposite of the wall's yaw.
  const f32 c = cSub::wrapAngle(player.mWallYaw + kPi);
  const f32 lo = c + window[kind][0] * cameramath::kDegToRad;
  const f32 hi = c + window[kind][1] * cameramath::kDegToRad;
  // `lo` and `hi` are not wrapped, so they can lie beyond +-pi while the yaw does not. With the
  // reference at 170 degrees and side 0, `hi` is 240; a yaw of -170 is 410 below it, so it becomes
  // 190 and falls inside 145 to 240.
  if (a - lo > kTwoPi) a -= kTwoPi;
  if (hi - a > kTwoPi) a += kTwoPi;
  // The result is an offset from the facing yaw, not a world angle. With a window of -25 to 70
  // degrees, facing 60 and looking 20 further makes 80, so the offset is cut to 70 - 60 = 10.
  if (a < lo) return cSub::wrapAngle(lo - yaw);
  if (a > hi) return cSub::wrapAngle(hi - yaw);
  return lookYaw;
}

// With a pad, control types 2 and 3 ask for the live camera test; with keyboard and mouse the
// keyboard style decides and the control type is not read.
FpsChoice fpsChoice(const uPlayer& player) {
  if (!isKeyboardInput()) {
    const s32 type = padex::controlType(&player);
    return type == 2 || type == 3 ? kFpsTest : kFpsOff;
  }
  return padex::keyboardStyle() == kKeyLook ? kFpsKeyboardAim : kFpsTest;
}

ZeVector3 weaponCameraEye(const uPlayer& player) { return player.mAimRayOrigin; }
// Reads the same origin as `weaponCameraEye`; the value stays fixed only in the caller's copy.
ZeVector3 weaponCameraEyeAtStart(const uPlayer& player) { return player.mAimRayOrigin; }
ZeVector3 weaponCameraTarget(const uPlayer& player) { return player.mAimRayEnd; }
bool isZoomFromPlayer(const uPlayer& player) { return player.mbScopeView != 0; }
// Without a pad the zoom reads as 0.
f32 zoomValue(const uPlayer& player) {
  const cPadEx* pad = player.getPlIntel();
  return pad ? pad->mAimRateZoom : 0.0f;
}
bool holdsWeapon(uPlayer& player) { return player.getSlot14Weapon() != nullptr; }

}  // namespace cameraplayer
