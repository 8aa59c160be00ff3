// Key-pose motions: smooth angle curves, one rotation key a frame.
#include "tools/model/MotionBuilder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace motionBuild {

namespace {

f32 turnOf(const KeyPose& pose, u8 joint, u32 axis) {
  for (const JointTurn& t : pose.turns)
    if (t.joint == joint) return axis == 0 ? t.x : axis == 1 ? t.y : t.z;
  return 0.0f;
}

ZeQuaternion product(const ZeQuaternion& a, const ZeQuaternion& b) {
  ZeQuaternion q;
  q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  q.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
  q.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
  return q;
}

// A value of the key poses (an angle, the hips' drop) at a frame, on the
// smooth curve through them.
template <class Value>
f32 curveAt(const Clip& clip, Value turnOf, f32 frame) {
  const std::vector<KeyPose>& keys = clip.poses;
  const s32 n = s32(keys.size());
  if (n == 0) return 0.0f;
  if (n == 1) return turnOf(keys[0]);
  const f32 length = f32(clip.frames);
  // The key at or before the frame (the last one, wrapped, before the first
  // key of a loop).
  s32 k = n - 1;
  for (s32 i = 0; i < n; ++i)
    if (keys[size_t(i)].frame <= frame) k = i;
  if (!clip.loop) {
    if (frame <= keys.front().frame) return turnOf(keys.front());
    if (frame >= keys.back().frame) return turnOf(keys.back());
  }
  // Neighbours k-1, k, k+1, k+2 with their frames, wrapped for a loop or
  // held at the ends.
  const auto at = [&](s32 i, f32* f) {
    s32 j = i;
    f32 shift = 0;
    if (clip.loop) {
      while (j < 0) j += n, shift -= length;
      while (j >= n) j -= n, shift += length;
    } else {
      j = std::clamp(j, 0, n - 1);
    }
    *f = keys[size_t(j)].frame + shift;
    return turnOf(keys[size_t(j)]);
  };
  f32 f0, f1, f2, f3;
  const f32 p0 = at(k - 1, &f0), p1 = at(k, &f1), p2 = at(k + 1, &f2), p3 = at(k + 2, &f3);
  if (clip.loop && frame < f1) frame += length;  // before the first key: the wrapped span
  const f32 span = f2 - f1;
  if (span <= 0) return p1;
  const f32 t = (frame - f1) / span;
  // Catmull-Rom with tangents scaled to the spans on either side.
  const f32 m1 = f2 - f0 > 0 ? (p2 - p0) / (f2 - f0) * span : 0.0f;
  const f32 m2 = f3 - f1 > 0 ? (p3 - p1) / (f3 - f1) * span : 0.0f;
  const f32 t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 + (t3 - t2) * m2;
}

}  // namespace

ZeQuaternion axisAngle(u32 axis, f32 angle) {
  ZeQuaternion q;
  const f32 s = std::sin(0.5f * angle);
  (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
  q.w = std::cos(0.5f * angle);
  return q;
}

f32 angleAt(const Clip& clip, u8 joint, u32 axis, f32 frame) {
  return curveAt(clip, [&](const KeyPose& p) { return turnOf(p, joint, axis); }, frame);
}

f32 dropAt(const Clip& clip, f32 frame) {
  return curveAt(clip, [](const KeyPose& p) { return p.hipsDrop; }, frame);
}

motionWriter::Motion build(const Clip& clip) {
  motionWriter::Motion m;
  m.frameNum = clip.frames;
  m.loopFrame = clip.loop ? 0 : -1;
  // The root: the model's own translation, even over the motion; a loop
  // carries its cycle's gain in the base translation.
  std::vector<ZeVector3> root;
  for (u32 f = 0; f < clip.frames; ++f) {
    const f32 s = f32(f) / f32(clip.frames);
    root.push_back({clip.travel[0] * s, clip.travel[1] * s, clip.travel[2] * s});
  }
  motionWriter::Track travel;
  travel.format = 1;
  travel.kind = 4;
  travel.keys = motionWriter::encodeVectors(root);
  m.tracks.push_back(travel);
  for (u32 a = 0; a < 3; ++a) m.baseTranslation[a] = clip.travel[a];
  // A turning motion turns the model itself the same way: evenly over the
  // motion, a loop carrying its cycle's turn in the base rotation.
  if (clip.yaw != 0) {
    std::vector<ZeQuaternion> turn;
    for (u32 f = 0; f < clip.frames; ++f) turn.push_back(axisAngle(1, clip.yaw * f32(f) / f32(clip.frames)));
    motionWriter::Track heading;
    heading.format = 3;
    heading.kind = 3;
    heading.keys = motionWriter::encodeQuatXyz(turn);
    // Inside the last frame the track blends towards its reference while the
    // engine adds the cycle's turn itself: a loop's reference is its start
    // again (no turn), or the unit jumps ahead by up to the whole cycle there.
    const ZeQuaternion& ref = clip.loop ? turn.front() : turn.back();
    heading.reference[0] = ref.x, heading.reference[1] = ref.y;
    heading.reference[2] = ref.z, heading.reference[3] = ref.w;
    m.tracks.push_back(std::move(heading));
    const ZeQuaternion cycle = axisAngle(1, clip.yaw);
    m.baseRotation[0] = cycle.x, m.baseRotation[1] = cycle.y, m.baseRotation[2] = cycle.z, m.baseRotation[3] = cycle.w;
  }

  std::set<u8> joints;
  for (const KeyPose& p : clip.poses)
    for (const JointTurn& t : p.turns) joints.insert(t.joint);
  for (const u8 joint : joints) {
    std::vector<ZeQuaternion> keys;
    for (u32 f = 0; f < clip.frames; ++f) {
      const f32 x = angleAt(clip, joint, 0, f32(f)), y = angleAt(clip, joint, 1, f32(f)),
                z = angleAt(clip, joint, 2, f32(f));
      keys.push_back(product(axisAngle(1, y), product(axisAngle(0, x), axisAngle(2, z))));
    }
    motionWriter::Track t;
    t.format = 3;
    t.kind = 0;
    t.jointNo = joint;
    t.keys = motionWriter::encodeQuatXyz(keys);
    // The reference is what the last frame blends towards: frame 0 again
    // for a loop, the last pose for a motion that ends.
    const ZeQuaternion& ref = clip.loop ? keys.front() : keys.back();
    t.reference[0] = ref.x, t.reference[1] = ref.y, t.reference[2] = ref.z, t.reference[3] = ref.w;
    m.tracks.push_back(std::move(t));
  }
  bool drops = false;
  for (const KeyPose& p : clip.poses) drops = drops || p.hipsDrop != 0;
  if (drops || clip.placeHips || clip.hipsAhead != 0) {
    std::vector<ZeVector3> place;
    for (u32 f = 0; f < clip.frames; ++f) place.push_back({0, clip.hipsRest - dropAt(clip, f32(f)), clip.hipsAhead});
    motionWriter::Track t;
    t.format = 1;
    t.kind = 1;
    t.jointNo = clip.hipsJoint;
    t.keys = motionWriter::encodeVectors(place);
    const ZeVector3& ref = clip.loop ? place.front() : place.back();
    t.reference[0] = ref.x, t.reference[1] = ref.y, t.reference[2] = ref.z;
    m.tracks.push_back(std::move(t));
  }
  m.sequence[0].pairs = clip.events;
  return m;
}

Clip reversed(Clip clip) {
  for (KeyPose& p : clip.poses) p.frame = std::fmod(f32(clip.frames) - p.frame, f32(clip.frames));
  std::sort(clip.poses.begin(), clip.poses.end(), [](const KeyPose& a, const KeyPose& b) { return a.frame < b.frame; });
  return clip;
}

motionWriter::Motion renumbered(motionWriter::Motion motion, u8 from, u8 to) {
  for (motionWriter::Track& t : motion.tracks)
    if (t.jointNo == from) t.jointNo = to;
  return motion;
}

}  // namespace motionBuild
