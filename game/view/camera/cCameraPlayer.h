// What the game cameras read of a player and of the game's settings: its
// look input (right stick, look keys, mouse), its aim elevation and yaw
// window, its weapon-camera points, and the options that invert or choose
// the camera's control.
#pragma once

#include "core/math/ZeVector.h"

class uPlayer;

namespace cameraplayer {

// The aim elevation the ready pose set follows: the mouse-driven one with
// keyboard and mouse outside the benchmark (when `mouse`), else the general one.
f32 aimElevation(const uPlayer& player, bool mouse);
// The look is frozen (and decays): a camera-freeze status, no pad, the
// weapon-slot ring open or the benchmark running.
bool isLookHeld(const uPlayer& player);

// This frame's look input as stick values (+-32767 a side): the right stick,
// plus the look keys or the mouse for a local keyboard-and-mouse player.
// `deadZone` pushes the mouse's vertical move out of the stick's dead zone;
// `yawLimit` turns the mouse look off.
struct StickInput {
  f32 mRx = 0.0f, mRy = 0.0f;
  bool mbMouse = false;  // the mouse look ran
};
StickInput readLook(const uPlayer& player, f32 deadZone, bool yawLimit);

// The pad port of the player's pad; -1 without one.
s32 padPort(const uPlayer& player);
// The player slot's camera-invert option: 1 vertical, 2 horizontal, 3 both.
s32 cameraInvert(const uPlayer& player);
// Word 0 of slot record 0 (3: stick play holds its vertical look).
s32 slotRecordWord0();
// Look value per second of the stick-play pitch.
f32 stickPlayPitchSpeed();
// The yaw offset kept inside the player's window around its reference
// direction (cover), across the +-pi seam.
f32 limitYaw(const uPlayer& player, f32 lookYaw);

// The controller's FPS-mode choice: 0 leaves it off, 1 tests the live
// camera, 2 leaves it off and moves the aiming eye back (keyboard aim).
enum FpsChoice : s32 { kFpsOff, kFpsTest, kFpsKeyboardAim };
FpsChoice fpsChoice(const uPlayer& player);

// The weapon camera's points (world), its start copy of the eye, and the zoom.
ZeVector3 weaponCameraEye(const uPlayer& player);
ZeVector3 weaponCameraEyeAtStart(const uPlayer& player);
ZeVector3 weaponCameraTarget(const uPlayer& player);
bool isZoomFromPlayer(const uPlayer& player);
f32 zoomValue(const uPlayer& player);
bool holdsWeapon(uPlayer& player);

}  // namespace cameraplayer
