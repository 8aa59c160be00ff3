// Key poses of the humanoid figures. Angle signs on this skeleton (bind
// pose without rotations, facing +z, the "left" joints on +x): about x, a
// negative turn swings a hanging limb forward and a positive one bends a
// knee back; a positive turn of the spine leans the body forward; about z,
// a positive turn moves a hanging left limb out to +x.
#include "tools/model/HumanoidMotions.h"

#include <cmath>

#include "tools/model/FigureBuilder.h"

namespace humanoidMotions {

namespace {

using motionBuild::Clip;
using motionBuild::JointTurn;
using motionBuild::KeyPose;

// Joint numbers of the costume skeleton.
constexpr u8 kHips = 1, kSpine = 2, kChest = 3, kHead = figureBuild::kHeadNumber;
constexpr u8 kUpperArmL = 41, kForearmL = 42, kUpperArmR = 45, kForearmR = 46, kHandNumberR = 14, kHandNumberL = 43;
constexpr u8 kThighL = 47, kKneeL = 48, kAnkleL = 49, kThighR = 51, kKneeR = 52, kAnkleR = 53;

// A joint's mirror partner across the body.
u8 mirrorOf(u8 j) {
  switch (j) {
    case kUpperArmL: return kUpperArmR;
    case kUpperArmR: return kUpperArmL;
    case kForearmL: return kForearmR;
    case kHandNumberR: return kHandNumberL;
    case kHandNumberL: return kHandNumberR;
    case kForearmR: return kForearmL;
    case kThighL: return kThighR;
    case kThighR: return kThighL;
    case kKneeL: return kKneeR;
    case kKneeR: return kKneeL;
    case kAnkleL: return kAnkleR;
    case kAnkleR: return kAnkleL;
    default: return j;
  }
}

// A pose: the arms a little out from the body and the elbows a little bent,
// every other joint of the body straight, then the turns given (which
// replace those of the same joints). Every motion names every joint of the
// body, so none keeps what the last motion left on it (a crouch's knees
// under a blow).
std::vector<JointTurn> pose(std::vector<JointTurn> turns) {
  const JointTurn rest[] = {{kUpperArmL, 0, 0, 0.12f}, {kUpperArmR, 0, 0, -0.12f}, {kForearmL, -0.2f, 0, 0},
                            {kForearmR, -0.2f, 0, 0},  {kHips},  {kSpine},  {kChest},  {kHead},  {kHandNumberR},
                            {kHandNumberL},
                            {kThighL},  {kKneeL},  {kAnkleL},  {kThighR},  {kKneeR},  {kAnkleR}};
  for (const JointTurn& r : rest) {
    bool named = false;
    for (const JointTurn& t : turns) named = named || t.joint == r.joint;
    if (!named) turns.push_back(r);
  }
  return turns;
}

std::vector<JointTurn> mirrored(const std::vector<JointTurn>& turns) {
  std::vector<JointTurn> out;
  for (const JointTurn& t : turns) out.push_back({mirrorOf(t.joint), t.x, -t.y, -t.z});
  return out;
}

// A two-step cycle from the left foot's contact and passing poses, the
// right foot's the mirror images half a cycle on.
Clip cycle(u32 frames, const std::vector<JointTurn>& contact, const std::vector<JointTurn>& passing) {
  const f32 n = f32(frames);
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.poses = {{0, pose(contact)}, {0.25f * n, pose(passing)}, {0.5f * n, pose(mirrored(contact))},
             {0.75f * n, pose(mirrored(passing))}};
  c.events = {{kLeftFootContact, frames / 2}, {kRightFootContact, frames - frames / 2}};
  return c;
}

// The held aim: the gun arm (right) straight ahead at shoulder height, the
// other hand across to support it. The wrist turns back what the arm
// turned about x, so what the gun hand holds points ahead, not up the arm.
constexpr f32 kAimWrist = 1.55f;
std::vector<JointTurn> aimPose() {
  return {{kUpperArmR, -1.45f, 0.1f, -0.05f}, {kForearmR, -0.1f, 0, 0}, {kUpperArmL, -1.3f, -0.45f, 0},
          {kForearmL, -0.6f, 0, 0},           {kChest, 0, 0.1f, 0},      {kHead, 0, -0.1f, 0},
          {kHandNumberR, kAimWrist, 0, 0}};
}

// Lying on the back: the hips (the root joint) turned back flat, the body
// along -z and the legs ahead.
std::vector<JointTurn> lyingPose() {
  return {{kHips, -1.5f, 0, 0}, {kUpperArmL, 0, 0, 0.9f}, {kUpperArmR, 0, 0, -0.9f}, {kKneeL, 0.2f, 0, 0},
          {kKneeR, 0.1f, 0, 0}, {kHead, 0.3f, 0, 0}};
}

std::vector<JointTurn> crouchPose(f32 depth) {
  return {{kThighL, -1.2f * depth, 0, 0.05f}, {kKneeL, 1.9f * depth, 0, 0}, {kAnkleL, -0.7f * depth, 0, 0},
          {kThighR, -1.2f * depth, 0, -0.05f}, {kKneeR, 1.9f * depth, 0, 0}, {kAnkleR, -0.7f * depth, 0, 0},
          {kSpine, 0.35f * depth, 0, 0}};
}

// Bent to the ground before the feet, the right hand down to it.
constexpr f32 kReachLowDrop = 40.0f;
std::vector<JointTurn> reachLowPose() {
  std::vector<JointTurn> p = crouchPose(1.0f);
  for (JointTurn& t : p)
    if (t.joint == kSpine) t.x = 1.0f;
  p.insert(p.end(), {{kUpperArmR, -1.1f, 0, -0.05f}, {kForearmR, -0.1f, 0, 0}, {kHead, 0.1f, 0, 0}});
  return p;
}

// The right hand ahead at chest height.
std::vector<JointTurn> reachHighPose() {
  return {{kUpperArmR, -1.35f, 0, -0.05f}, {kForearmR, -0.15f, 0, 0}, {kSpine, 0.1f, 0, 0}, {kHead, 0.1f, 0, 0}};
}

KeyPose at(f32 frame, std::vector<JointTurn> turns, f32 drop = 0) {
  KeyPose k{frame, pose(std::move(turns))};
  k.hipsDrop = drop;
  return k;
}

}  // namespace

Clip idle(u32 frames) {
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.poses = {at(0, {}),
             at(0.5f * f32(frames), {{kChest, -0.03f, 0, 0}, {kHead, 0.03f, 0.05f, 0}, {kUpperArmL, 0, 0, 0.15f},
                                     {kUpperArmR, 0, 0, -0.15f}})};
  return c;
}

Clip carry(u32 frames) {
  // Upper arm -0.45 about x and the forearm -1.15 more: the forearm lies
  // near level, so the hands are before the chest at elbow height.
  const std::vector<JointTurn> held = {{kUpperArmL, -0.45f, 0, 0.05f}, {kUpperArmR, -0.45f, 0, -0.05f},
                                       {kForearmL, -1.15f, 0, 0},       {kForearmR, -1.15f, 0, 0},
                                       {kSpine, -0.04f, 0, 0}};
  std::vector<JointTurn> breathe = held;
  breathe.push_back({kChest, -0.02f, 0, 0});
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.poses = {at(0, held), at(0.5f * f32(frames), breathe)};
  return c;
}

Clip walk(u32 frames, f32 stride) {
  Clip c = cycle(frames,
                 {{kThighL, -0.42f, 0, 0}, {kKneeL, 0.05f, 0, 0}, {kAnkleL, 0.12f, 0, 0}, {kThighR, 0.32f, 0, 0},
                  {kKneeR, 0.3f, 0, 0}, {kAnkleR, -0.15f, 0, 0}, {kUpperArmL, 0.3f, 0, 0.12f},
                  {kUpperArmR, -0.3f, 0, -0.12f}, {kForearmR, -0.45f, 0, 0}, {kChest, 0, -0.08f, 0},
                  {kHips, 0, 0.05f, 0}},
                 {{kThighL, 0.02f, 0, 0}, {kKneeL, 0.1f, 0, 0}, {kAnkleL, -0.1f, 0, 0}, {kThighR, -0.2f, 0, 0},
                  {kKneeR, 0.95f, 0, 0}, {kAnkleR, 0.2f, 0, 0}});
  c.travel[2] = stride;
  return c;
}

Clip run(u32 frames, f32 stride) {
  Clip c = cycle(frames,
                 {{kThighL, -0.75f, 0, 0}, {kKneeL, 0.25f, 0, 0}, {kAnkleL, 0.15f, 0, 0}, {kThighR, 0.45f, 0, 0},
                  {kKneeR, 0.9f, 0, 0}, {kAnkleR, -0.3f, 0, 0}, {kUpperArmL, 0.6f, 0, 0.15f},
                  {kUpperArmR, -0.6f, 0, -0.15f}, {kForearmL, -1.3f, 0, 0}, {kForearmR, -1.3f, 0, 0},
                  {kSpine, 0.18f, 0, 0}, {kChest, 0, -0.12f, 0}, {kHips, 0, 0.08f, 0}},
                 {{kThighL, 0.1f, 0, 0}, {kKneeL, 0.35f, 0, 0}, {kThighR, -0.45f, 0, 0}, {kKneeR, 1.6f, 0, 0},
                  {kAnkleR, 0.3f, 0, 0}, {kForearmL, -1.3f, 0, 0}, {kForearmR, -1.3f, 0, 0}, {kSpine, 0.18f, 0, 0}});
  c.travel[2] = stride;
  return c;
}

Clip back(u32 frames, f32 stride) {
  Clip c = motionBuild::reversed(walk(frames, 0));
  c.travel[2] = -stride;
  return c;
}

Clip sideStep(u32 frames, f32 stride) {
  // Stepping to +x leads with the left leg (on +x), the right one following.
  std::vector<JointTurn> lead = {{kThighL, 0, 0, 0.3f}, {kKneeL, 0.35f, 0, 0}, {kThighR, 0, 0, -0.05f}};
  std::vector<JointTurn> follow = {{kThighR, 0, 0, 0.12f}, {kKneeR, 0.35f, 0, 0}, {kThighL, 0, 0, 0.05f}};
  if (stride < 0) lead = mirrored(lead), follow = mirrored(follow);
  const f32 n = f32(frames);
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.poses = {at(0, {}), at(0.25f * n, lead), at(0.5f * n, {}), at(0.75f * n, follow)};
  c.events = {{kLeftFootContact | kRightFootContact, frames}};
  c.travel[0] = stride;
  return c;
}

Clip turn(u32 frames, f32 yaw, bool loop) {
  const f32 n = f32(frames);
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.loop = loop;
  c.yaw = yaw;
  c.poses = {at(0, {}), at(0.25f * n, {{kThighL, -0.15f, 0, 0}, {kKneeL, 0.45f, 0, 0}}), at(0.5f * n, {}),
             at(0.75f * n, {{kThighR, -0.15f, 0, 0}, {kKneeR, 0.45f, 0, 0}})};
  c.events = {{kRightFootContact, frames / 2}, {kLeftFootContact, frames - frames / 2}};
  return c;
}

s32 actionFrame(Action a, u32 frames) {
  switch (a) {
    case kFire: return 1;
    case kMelee: return s32(0.45f * f32(frames));
    case kCatch: return s32(0.4f * f32(frames));
    case kNeckBlow: return s32(0.5f * f32(frames));
    case kThrow: return s32(0.5f * f32(frames));
    default: return -1;
  }
}

Clip action(Action a, u32 frames) {
  const f32 n = f32(frames), last = f32(frames - 1);
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.loop = false;
  std::vector<JointTurn> aim = aimPose();
  switch (a) {
    case kAim:
      c.loop = true;
      c.poses = {at(0, aim), at(0.5f * n, [&] {
                   std::vector<JointTurn> breathe = aim;
                   breathe.push_back({kSpine, -0.02f, 0, 0});
                   return breathe;
                 }())};
      break;
    case kFire: {
      std::vector<JointTurn> kick = {{kUpperArmR, -1.62f, 0.1f, -0.05f}, {kForearmR, -0.35f, 0, 0},
                                     {kUpperArmL, -1.4f, -0.45f, 0},     {kForearmL, -0.75f, 0, 0},
                                     {kChest, -0.06f, 0.1f, 0},          {kHead, -0.05f, -0.1f, 0},
                                     {kHandNumberR, kAimWrist, 0, 0}};
      c.poses = {at(0, aim), at(std::min(2.0f, last), kick), at(last, aim)};
      break;
    }
    case kReload:
      c.poses = {at(0, aim),
                 at(0.3f * n, {{kUpperArmR, -0.9f, 0.3f, 0}, {kForearmR, -0.9f, 0, 0}, {kUpperArmL, -0.6f, -0.3f, 0},
                               {kForearmL, -1.6f, 0, 0}, {kHead, 0.3f, 0, 0}, {kHandNumberR, 1.0f, 0, 0}}),
                 at(0.6f * n, {{kUpperArmR, -0.9f, 0.3f, 0}, {kForearmR, -0.9f, 0, 0}, {kUpperArmL, 0.2f, 0, 0.2f},
                               {kForearmL, -0.8f, 0, 0}, {kHead, 0.3f, 0, 0}, {kHandNumberR, 1.0f, 0, 0}}),
                 at(last, aim)};
      break;
    case kCrouch:
      c.loop = true;
      c.poses = {at(0, crouchPose(1.0f), 38.0f)};
      break;
    case kCover:
      c.loop = true;
      // Ducked low behind the cover: the full crouch, the body bent well
      // forward over the knees, the head kept down and turned to one side.
      c.poses = {at(0, [] {
                   std::vector<JointTurn> p = crouchPose(1.0f);
                   for (JointTurn& t : p)
                     if (t.joint == kSpine) t.x = 0.6f;
                   p.push_back({kHead, -0.15f, 0.4f, 0});
                   return p;
                 }(), 38.0f)};
      break;
    case kMelee:
      c.poses = {at(0, {}),
                 at(0.3f * n, {{kUpperArmR, 0.6f, 0, -0.6f}, {kForearmR, -1.5f, 0, 0}, {kChest, 0, -0.4f, 0}}),
                 at(0.45f * n, {{kUpperArmR, -1.5f, 0, -0.2f}, {kForearmR, -0.2f, 0, 0}, {kChest, 0.1f, 0.4f, 0}}),
                 at(last, {})};
      break;
    case kThrow:
      c.poses = {at(0, {}),
                 at(0.3f * n, {{kUpperArmR, 2.4f, 0, -0.2f}, {kForearmR, -1.2f, 0, 0}, {kChest, -0.1f, -0.3f, 0},
                               {kUpperArmL, -1.0f, 0, 0.2f}}),
                 at(0.5f * n, {{kUpperArmR, -2.2f, 0, -0.1f}, {kForearmR, -0.2f, 0, 0}, {kChest, 0.15f, 0.3f, 0}}),
                 at(0.7f * n, {{kUpperArmR, -1.0f, 0, 0}, {kSpine, 0.15f, 0, 0}}), at(last, {})};
      break;
    case kHurtFront:
    case kHurtBack:
    case kHurtLeft:
    case kHurtRight: {
      // Thrown away from the blow: back from the front, forward from behind,
      // aside from either side.
      std::vector<JointTurn> hit;
      if (a == kHurtFront) hit = {{kSpine, -0.35f, 0, 0}, {kHead, -0.3f, 0, 0}, {kUpperArmL, -0.6f, 0, 0.3f}, {kUpperArmR, -0.6f, 0, -0.3f}};
      if (a == kHurtBack) hit = {{kSpine, 0.4f, 0, 0}, {kHead, 0.3f, 0, 0}, {kUpperArmL, 0.5f, 0, 0.3f}, {kUpperArmR, 0.5f, 0, -0.3f}};
      if (a == kHurtLeft) hit = {{kSpine, 0, 0, 0.35f}, {kHead, 0, 0, 0.3f}, {kUpperArmL, 0, 0, 0.6f}};
      if (a == kHurtRight) hit = {{kSpine, 0, 0, -0.35f}, {kHead, 0, 0, -0.3f}, {kUpperArmR, 0, 0, -0.6f}};
      c.poses = {at(0, {}), at(0.25f * n, hit, 6.0f), at(last, {})};
      break;
    }
    case kDown:
    case kDie: {
      std::vector<JointTurn> lying = lyingPose();
      if (a == kDie) lying.push_back({kHead, 0.3f, 0.6f, 0});
      c.poses = {at(0, {}), at(0.35f * n, {{kSpine, -0.3f, 0, 0}, {kKneeL, 0.9f, 0, 0}, {kKneeR, 0.9f, 0, 0}}, 35.0f),
                 at(0.7f * n, lying, 83.0f), at(last, lying, 83.0f)};
      break;
    }
    case kGetUp:
      c.poses = {at(0, lyingPose(), 83.0f), at(0.35f * n, crouchPose(1.0f), 38.0f),
                 at(0.7f * n, crouchPose(0.4f), 12.0f), at(last, {})};
      break;
    case kClimb:
      c.loop = true;
      c.poses = {at(0, {{kUpperArmL, -2.6f, 0, 0}, {kForearmL, -0.3f, 0, 0}, {kUpperArmR, -2.0f, 0, 0},
                        {kForearmR, -0.8f, 0, 0}, {kThighL, -0.9f, 0, 0}, {kKneeL, 1.3f, 0, 0},
                        {kThighR, -0.3f, 0, 0}, {kKneeR, 0.5f, 0, 0}}),
                 at(0.5f * n, {{kUpperArmR, -2.6f, 0, 0}, {kForearmR, -0.3f, 0, 0}, {kUpperArmL, -2.0f, 0, 0},
                               {kForearmL, -0.8f, 0, 0}, {kThighR, -0.9f, 0, 0}, {kKneeR, 1.3f, 0, 0},
                               {kThighL, -0.3f, 0, 0}, {kKneeL, 0.5f, 0, 0}})};
      c.events = {{kLeftFootContact, frames / 2}, {kRightFootContact, frames - frames / 2}};
      break;
    case kJump:
      c.poses = {at(0, crouchPose(0.4f), 15.0f),
                 at(0.3f * n, {{kUpperArmL, -2.0f, 0, 0.2f}, {kUpperArmR, -2.0f, 0, -0.2f}, {kAnkleL, 0.3f, 0, 0},
                               {kAnkleR, 0.3f, 0, 0}}),
                 at(0.6f * n, {{kThighL, -1.0f, 0, 0}, {kKneeL, 1.4f, 0, 0}, {kThighR, -0.8f, 0, 0},
                               {kKneeR, 1.4f, 0, 0}, {kUpperArmL, -1.0f, 0, 0.3f}, {kUpperArmR, -1.0f, 0, -0.3f}}),
                 at(0.85f * n, crouchPose(0.35f), 12.0f), at(last, {})};
      c.travel[2] = 150.0f;
      break;
    case kPickUpLow:
    case kPickUpHigh: {
      const bool low = a == kPickUpLow;
      const std::vector<JointTurn> reach = low ? reachLowPose() : reachHighPose();
      const f32 drop = low ? kReachLowDrop : 0.0f;
      c.poses = {at(0, {}), at(0.45f * n, reach, drop), at(0.55f * n, reach, drop), at(last, {})};
      break;
    }
    case kCrouchRise:
    case kCrouchSink: {
      const bool rise = a == kCrouchRise;
      c.poses = {rise ? at(0, crouchPose(1.0f), 38.0f) : at(0, {}),
                 rise ? at(last, {}) : at(last, crouchPose(1.0f), 38.0f)};
      break;
    }
    case kWallStick: {
      const std::vector<JointTurn> flat = {{kSpine, -0.12f, 0, 0},           {kHead, -0.05f, 0.7f, 0},
                                           {kUpperArmR, -0.5f, 0, -0.25f},   {kForearmR, -1.6f, 0, 0},
                                           {kUpperArmL, 0.1f, 0, 0.05f},     {kForearmL, -0.1f, 0, 0},
                                           {kThighL, 0, 0, 0.08f},           {kThighR, 0, 0, -0.08f}};
      c.poses = {at(0, {}), at(0.4f * n, flat), at(last, flat)};
      break;
    }
    case kWeaponChange:
      c.poses = {at(0, {}),
                 at(0.33f * n, {{kUpperArmR, 0.7f, 0, -0.3f}, {kForearmR, -1.2f, 0, 0}, {kChest, 0, -0.35f, 0},
                                {kHead, 0, -0.3f, 0}}),
                 at(0.66f * n, {{kUpperArmR, -0.6f, 0, -0.15f}, {kForearmR, -0.9f, 0, 0}, {kChest, 0, -0.1f, 0}}),
                 at(last, {})};
      break;
    case kLie:
      c.poses = {at(0, lyingPose(), 83.0f), at(0.3f * n, [] {
                   std::vector<JointTurn> p = lyingPose();
                   p.push_back({kSpine, -0.08f, 0, 0});
                   return p;
                 }(), 80.0f), at(last, lyingPose(), 83.0f)};
      break;
    case kCatch: {
      // Both arms forward and a little in, the elbows nearly straight, the
      // body leaning into the reach; held a moment, then back to the stand.
      const std::vector<JointTurn> reach = {{kUpperArmL, -1.45f, 0, -0.1f}, {kUpperArmR, -1.45f, 0, 0.1f},
                                            {kForearmL, -0.25f, 0, 0},      {kForearmR, -0.25f, 0, 0},
                                            {kSpine, 0.25f, 0, 0},          {kHead, -0.2f, 0, 0},
                                            {kThighL, -0.35f, 0, 0},        {kKneeL, 0.3f, 0, 0}};
      c.poses = {at(0, {}), at(0.4f * n, reach, 8.0f), at(0.75f * n, reach, 8.0f), at(last, {})};
      break;
    }
    case kNeckLift:
    case kNeckHold:
    case kNeckBlow: {
      // Both upper arms raised ahead past the level, the forearms bent up a
      // little, the hands at the held one's neck; leaning back to lift.
      const std::vector<JointTurn> grip = {{kUpperArmL, -1.75f, 0, -0.2f}, {kUpperArmR, -1.75f, 0, 0.2f},
                                           {kForearmL, -0.35f, 0, 0},      {kForearmR, -0.35f, 0, 0},
                                           {kSpine, -0.15f, 0, 0},         {kHead, 0.1f, 0, 0},
                                           {kThighR, 0.2f, 0, 0},          {kKneeL, 0.15f, 0, 0}};
      const std::vector<JointTurn> twist = {{kUpperArmL, -1.2f, 0.5f, -0.5f}, {kUpperArmR, -1.0f, 0.5f, 0.3f},
                                            {kForearmL, -0.6f, 0, 0},         {kForearmR, -0.2f, 0, 0},
                                            {kSpine, 0.2f, 0.45f, 0},         {kChest, 0, 0.25f, 0},
                                            {kKneeL, 0.25f, 0, 0},            {kKneeR, 0.25f, 0, 0}};
      c.hipsAhead = -kHoldReach;
      if (a == kNeckLift) c.poses = {at(0, {}), at(0.6f * n, grip, 4.0f), at(last, grip, 4.0f)};
      if (a == kNeckHold) {
        std::vector<JointTurn> shake = grip;
        shake.push_back({kChest, 0.06f, 0.05f, 0});
        c.poses = {at(0, grip, 4.0f), at(0.25f * n, shake, 6.0f), at(0.5f * n, grip, 4.0f), at(0.75f * n, shake, 6.0f),
                   at(last, grip, 4.0f)};
      }
      if (a == kNeckBlow)
        c.poses = {at(0, grip, 4.0f), at(0.5f * n, twist, 10.0f), at(0.75f * n, twist, 10.0f), at(last, {})};
      break;
    }
    case kHeldByNeck: {
      // The hands at his own neck: the upper arms ahead and in, the
      // forearms folded back up; the hips raised, the legs hanging and
      // kicking by turns.
      const std::vector<JointTurn> clutch = {{kUpperArmL, -1.35f, 0, -0.3f}, {kUpperArmR, -1.35f, 0, 0.3f},
                                             {kForearmL, -2.3f, 0, 0},       {kForearmR, -2.3f, 0, 0},
                                             {kHead, -0.3f, 0, 0},           {kAnkleL, 0.5f, 0, 0},
                                             {kAnkleR, 0.5f, 0, 0}};
      const auto kick = [&](u8 thigh, u8 knee) {
        std::vector<JointTurn> p = clutch;
        p.push_back({thigh, -0.4f, 0, 0});
        p.push_back({knee, 0.6f, 0, 0});
        return p;
      };
      c.poses = {at(0, clutch, -20.0f), at(0.25f * n, kick(kThighL, kKneeL), -20.0f),
                 at(0.5f * n, kick(kThighR, kKneeR), -20.0f), at(0.75f * n, kick(kThighL, kKneeL), -20.0f),
                 at(last, clutch, -20.0f)};
      break;
    }
    case kActionNum:
      break;
  }
  const s32 event = actionFrame(a, frames);
  if (event >= 0) c.events = {{0, u32(event)}, {kActionFrame, 1}, {0, frames - u32(event) - 1}};
  return c;
}

namespace {

// A pose with the aim pitched: both upper arms turn with it about x, the
// chest leans a quarter of it and the head a half (joints the pose leaves
// at rest take the lean alone).
std::vector<JointTurn> pitched(std::vector<JointTurn> turns, f32 pitch) {
  const struct {
    u8 joint;
    f32 share;
  } kCarriers[] = {{kUpperArmR, 0.75f}, {kUpperArmL, 0.75f}, {kChest, 0.25f}, {kHead, 0.5f}};
  for (const auto& carrier : kCarriers) {
    bool named = false;
    for (JointTurn& t : turns)
      if (t.joint == carrier.joint) t.x += carrier.share * pitch, named = true;
    if (!named) turns.push_back({carrier.joint, carrier.share * pitch, 0, 0});
  }
  return turns;
}

}  // namespace

Clip legsOnly(Clip clip) {
  for (KeyPose& k : clip.poses) {
    std::vector<JointTurn> legs;
    for (const u8 j : {kThighL, kKneeL, kAnkleL, kThighR, kKneeR, kAnkleR}) {
      JointTurn t{j};
      for (const JointTurn& named : k.turns)
        if (named.joint == j) t = named;
      legs.push_back(t);
    }
    k.turns = legs;
    k.hipsDrop = 0;
  }
  clip.placeHips = false;
  clip.travel[0] = clip.travel[1] = clip.travel[2] = 0;
  clip.yaw = 0;
  return clip;
}

Clip mirroredClip(Clip clip) {
  for (KeyPose& k : clip.poses) k.turns = pose(mirrored(k.turns));
  clip.travel[0] = -clip.travel[0];
  clip.yaw = -clip.yaw;
  return clip;
}

Clip aimed(AimUse use, u32 frames, f32 pitch) {
  const f32 last = f32(frames - 1);
  Clip c;
  c.placeHips = true;
  switch (use) {
    case kAimRaise:
    case kAimLower:
      c.frames = frames;
      c.loop = false;
      c.poses = {at(0, use == kAimRaise ? std::vector<JointTurn>{} : aimPose()),
                 at(last, use == kAimRaise ? aimPose() : std::vector<JointTurn>{})};
      break;
    case kAimHold: c = action(kAim, frames); break;
    case kAimFire: c = action(kFire, frames); break;
    case kAimReload: c = action(kReload, frames); break;
  }
  for (KeyPose& k : c.poses) {
    // The lowering ends and the raise starts at the stand, unpitched.
    const bool standing = (use == kAimRaise && k.frame == 0) || (use == kAimLower && k.frame == last);
    if (!standing) k.turns = pitched(std::move(k.turns), pitch);
  }
  return c;
}

Clip doorAction(DoorUse use, u32 frames, f32 moment) {
  const f32 n = f32(frames), last = f32(frames - 1);
  Clip c;
  c.placeHips = true;
  c.frames = frames;
  c.loop = false;
  // Both hands ahead on the leaf at chest height, the elbows bent.
  const std::vector<JointTurn> hands = {{kUpperArmL, -1.35f, 0, -0.1f}, {kUpperArmR, -1.35f, 0, 0.1f},
                                        {kForearmL, -0.5f, 0, 0},       {kForearmR, -0.5f, 0, 0},
                                        {kSpine, 0.15f, 0, 0}};
  // Leaning into the leaf: the arms stretched, the left foot ahead.
  const std::vector<JointTurn> lean = {{kUpperArmL, -1.45f, 0, -0.1f}, {kUpperArmR, -1.45f, 0, 0.1f},
                                       {kForearmL, -0.1f, 0, 0},       {kForearmR, -0.1f, 0, 0},
                                       {kSpine, 0.3f, 0, 0},           {kThighL, -0.45f, 0, 0},
                                       {kKneeL, 0.35f, 0, 0},          {kThighR, 0.2f, 0, 0}};
  // The fist raised above the head, the body drawn back a little.
  const std::vector<JointTurn> raised = {{kUpperArmR, -2.6f, 0, 0.1f}, {kForearmR, -1.0f, 0, 0},
                                         {kSpine, -0.08f, 0, 0},       {kHead, -0.1f, 0, 0}};
  // The fist down on the leaf at chest height.
  const std::vector<JointTurn> struck = {{kUpperArmR, -1.3f, 0, 0.1f}, {kForearmR, -0.15f, 0, 0},
                                         {kSpine, 0.25f, 0, 0},        {kChest, 0, -0.2f, 0}};
  switch (use) {
    case kDoorPush: c.poses = {at(0, {}), at(0.6f * moment, hands), at(moment, lean), at(0.85f * n, lean), at(last, {})}; break;
    case kDoorKick: {
      // Standing on the left foot, the arms out for balance.
      const std::vector<JointTurn> drawn = {{kThighR, -1.3f, 0, 0}, {kKneeR, 1.7f, 0, 0}, {kSpine, -0.12f, 0, 0},
                                            {kUpperArmL, 0, 0, 0.55f}, {kUpperArmR, 0, 0, -0.55f}};
      const std::vector<JointTurn> out = {{kThighR, -1.45f, 0, 0}, {kKneeR, 0.1f, 0, 0}, {kAnkleR, 0.3f, 0, 0},
                                          {kSpine, -0.25f, 0, 0}, {kUpperArmL, 0, 0, 0.6f}, {kUpperArmR, 0, 0, -0.6f}};
      c.poses = {at(0, {}), at(moment - 9.0f, drawn), at(moment, out), at(moment + 8.0f, drawn), at(last, {})};
      break;
    }
    case kDoorRattle: {
      std::vector<JointTurn> pulled = hands;
      for (JointTurn& t : pulled)
        if (t.joint == kForearmL || t.joint == kForearmR) t.x = -0.8f;
      c.poses = {at(0, {}),           at(moment - 6.0f, hands), at(moment, lean),     at(moment + 5.0f, pulled),
                 at(moment + 10.0f, lean), at(0.85f * n, hands), at(last, {})};
      break;
    }
    case kDoorRaise: c.poses = {at(0, {}), at(last, raised)}; break;
    case kDoorBlow: c.poses = {at(0, raised), at(moment, struck), at(last, raised)}; break;
    case kDoorLastBlow: c.poses = {at(0, raised), at(moment, struck), at(last, {})}; break;
  }
  return c;
}

}  // namespace humanoidMotions
