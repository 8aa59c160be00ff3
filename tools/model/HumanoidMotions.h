// The humanoid figures' motions (tools/model/FigureBuilder's skeleton, by
// joint number) from key poses: standing, walking, running, stepping back
// and aside, turning, and the held poses and one-off actions (aim, fire,
// reload, crouch, cover, melee, throw, hurt, down, get up, die, climb,
// jump). The figure faces +z; root travel is along its own axes.
#pragma once

#include "tools/model/MotionBuilder.h"

namespace humanoidMotions {

// Foot-contact event bits of the cycles (sequence table 0): the foot on
// the ground. One-off actions mark their moment with kActionFrame: the
// shot leaves, the blow lands, the throw lets go.
constexpr u32 kLeftFootContact = 1u << 0;
constexpr u32 kRightFootContact = 1u << 1;
constexpr u32 kActionFrame = 1u << 2;

// Cycles of `frames` frames.
motionBuild::Clip idle(u32 frames);
motionBuild::Clip walk(u32 frames, f32 stride);
motionBuild::Clip run(u32 frames, f32 stride);
// Walking backwards: the walk run back, travelling -stride along z.
motionBuild::Clip back(u32 frames, f32 stride);
// Stepping aside along x (stride < 0 to -x).
motionBuild::Clip sideStep(u32 frames, f32 stride);
// Turning on the spot: small steps in place while the root turns by `yaw`
// radians about y over the motion (positive: to the left, toward +x from +z).
motionBuild::Clip turn(u32 frames, f32 yaw, bool loop = true);

// Standing with a load held in both hands before the chest: the upper arms
// a little forward, the forearms level ahead, the hands at the load's sides
// (a cycle of `frames` frames, breathing).
motionBuild::Clip carry(u32 frames);

// The named one-off or held motions; each holds its key poses over the
// frames given, the action frame where it has one. The pick-ups reach from
// the stand for something, hold the reach from 0.45 to 0.55 of the motion
// and come back to the stand: low bends down to the ground before the feet,
// high reaches ahead at chest height; the crouch's rise and sinking go
// between it and the stand. The wall stick turns from the stand to stand
// flat against a wall behind, the gun hand up by the chest and the head
// turned to look along the wall; the weapon change reaches back to the hip
// (at a third of the motion, where the weapon swaps) and brings the hand
// forward again; the lie holds the body flat on its back; the catch leans
// in with both hands reaching ahead at chest height, its moment at the reach.
// The hold by the neck is two bodies on one place, facing each other: the
// holder's hips stand kHoldReach behind it (ahead of the held one), its
// hands up at the held one's neck, leaning back as it lifts, held, then
// the blow twists them down and aside, its moment (the action frame) at
// the twist; the held one's hands clutch at his own neck, his hips raised
// off the ground and his legs hanging, kicking by turns. Each plays once
// and holds its end: the hold's steps wait for their ends.
enum Action : u32 {
  kAim, kFire, kReload, kCrouch, kCover, kMelee, kThrow,
  kHurtFront, kHurtBack, kHurtLeft, kHurtRight, kDown, kGetUp, kDie, kClimb, kJump,
  kPickUpLow, kPickUpHigh, kCrouchRise, kCrouchSink, kWallStick, kWeaponChange, kLie, kCatch,
  kNeckLift, kNeckHold, kNeckBlow, kHeldByNeck,
  kActionNum
};
constexpr f32 kHoldReach = 45.0f;
motionBuild::Clip action(Action a, u32 frames);
// The frame an action's event falls on (its shot, hit or release), or -1.
s32 actionFrame(Action a, u32 frames);

// A raised weapon's motions with the aim pitched by `pitch` radians
// (negative: up): the raise from the stand to the aim and the lowering
// back, the held aim, the shot and the reload. The shoulders and the chest
// carry the pitch, so the gun hand stays before the eyes at shoulder height.
enum AimUse : u32 { kAimRaise, kAimLower, kAimHold, kAimFire, kAimReload };
motionBuild::Clip aimed(AimUse use, u32 frames, f32 pitch);

// The same motion on the body's other side: each joint's turn on its mirror
// partner (left for right), mirrored across the body's middle, and the root
// travel and turn mirrored with it. A left-handed holder's raised weapon is
// the right-handed one mirrored: the gun arm and its wrist on the left.
motionBuild::Clip mirroredClip(motionBuild::Clip clip);
// The legs of a motion alone (no hips, travel or root turn): what the feet
// do under a raised weapon, on layers over the aimed upper body.
motionBuild::Clip legsOnly(motionBuild::Clip clip);

// An actor's motions at a door, each from the stand: the push open (both
// hands on the leaf, leaning into it from `moment` on, back to the stand),
// the kick (the right knee drawn up, its sole out ahead at `moment`, drawn
// back and down), the rattle (both hands on the leaf, the shove at
// `moment`, a pull and a second shake), and a fist's blows on the leaf:
// the lead-in raising it, a blow (down at `moment`, raised again) and the
// last blow (down at `moment`, back to the stand). Each plays once and
// holds its end; the caller marks the moments' event bits.
enum DoorUse : u32 { kDoorPush, kDoorKick, kDoorRattle, kDoorRaise, kDoorBlow, kDoorLastBlow };
motionBuild::Clip doorAction(DoorUse use, u32 frames, f32 moment);

}  // namespace humanoidMotions
