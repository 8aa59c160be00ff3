// Motions made from key poses: each key pose turns some joints by angles
// about x, y and z at a frame; between keys every angle follows a smooth
// curve through its neighbours (around the loop for a looping motion), and
// every frame gets its own rotation key. Root travel runs evenly over the
// motion, and the sequence events mark frame runs (foot contacts, a shot, a
// hit). Output depends on the arguments alone.
#pragma once

#include <utility>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/MotionWriter.h"

namespace motionBuild {

// A joint's turn in a key pose, radians; applied about z, then x, then y.
struct JointTurn {
  u8 joint;  // the joint number (the joint map's key)
  f32 x = 0, y = 0, z = 0;
};
struct KeyPose {
  f32 frame;
  std::vector<JointTurn> turns;  // joints not named here are at rest in this pose
  f32 hipsDrop = 0;              // how far the hips sink below their rest height
};
struct Clip {
  u32 frames = 30;
  bool loop = true;
  std::vector<KeyPose> poses;  // in frame order
  f32 travel[3] = {0, 0, 0};   // root travel over the motion (per cycle when looping)
  f32 yaw = 0;                 // root turn about y over the motion, radians (per cycle when looping)
  // Event bits and their lengths in frames, one run after another from frame 0.
  std::vector<std::pair<u32, u32>> events;
  // The hips joint and its rest place above its parent (the root), which a
  // translation track moves when a pose drops the hips.
  u8 hipsJoint = 1;
  f32 hipsRest = 95.0f;
  // Place the hips in every frame even when no pose drops them, so that a
  // drop the last motion left is not kept by this one.
  bool placeHips = false;
  // The hips moved along the body's own z (ahead) all through the motion,
  // off the unit's place: one of two bodies that a hold puts on one place.
  f32 hipsAhead = 0;
};

// The angle of one joint's axis at a frame, as the curve through the key
// poses gives it (for tests and for poses built on others).
f32 angleAt(const Clip& clip, u8 joint, u32 axis, f32 frame);
// A turn by `angle` radians about axis 0 (x), 1 (y) or 2 (z).
ZeQuaternion axisAngle(u32 axis, f32 angle);
f32 dropAt(const Clip& clip, f32 frame);
motionWriter::Motion build(const Clip& clip);
// The clip with every key pose's frame run backwards (a walk played back).
Clip reversed(Clip clip);
// The motion with joint `from`'s tracks moved to joint `to` (a skeleton
// that numbers the same joint otherwise).
motionWriter::Motion renumbered(motionWriter::Motion motion, u8 from, u8 to);

}  // namespace motionBuild
