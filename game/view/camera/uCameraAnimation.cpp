// The key-framed camera: channel building, evaluation and playing.
#include "game/view/camera/uCameraAnimation.h"

#include <algorithm>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "game/view/camera/cCameraMath.h"

// Plays a camera path made of key poses. Keys gathered by addKey become eight curves in one block
// through buildChannels, relocate gives that block its pointers, and evaluate reads a pose from
// it; update evaluates at Timer and writes the result to the aims. The order build, relocate,
// evaluate is required, and buildOwnChannels does the first two. setAnimation plays a block owned
// elsewhere, which must outlive its use here.
ZE_DTI_DEFINE(uCameraAnimation, uCameraBase, 0, 0)

namespace {
// The case numbers fix the channel order, and evaluate unpacks its values in that same order, so
// the two must change together.
f32 channelValue(const uCameraAnimation::Key& key, u32 channel) {
  switch (channel) {
    case 0: return key.mEye.x;
    case 1: return key.mEye.y;
    case 2: return key.mEye.z;
    case 3: return key.mTarget.x;
    case 4: return key.mTarget.y;
    case 5: return key.mTarget.z;
    case 6: return key.mRoll;
    default: return key.mFov;
  }
}
// A slope over equal times is flat rather than infinite.
f32 slope(f32 dv, f32 dt) { return dt != 0.0f ? dv / dt : 0.0f; }
f32 readF32(const u32* word) {
  f32 v;
  std::memcpy(&v, word, sizeof v);
  return v;
}
void writeF32(u32* word, f32 v) { std::memcpy(word, &v, sizeof v); }
}  // namespace

void uCameraAnimation::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  list->addMember(this, "Timer", ZeProperty::kF32, &Timer);
}

void uCameraAnimation::reset() {
  aimAtPose();
  mpAnimation = nullptr;
  Timer = 0.0f;
  mKeyNum = 0;
  mRefreshFlag = kRequestEnter;
  mInterFlag = kRequestEnter;
  mInterSec = 0.0f;
  mTracking = 0.0f;
  mbAdjust = false;
  mbFinal = false;
  mbInitial = true;
}

// Keys keep the order of the calls and are not sorted, so they must come in ascending time: the
// end time is read from the last key built and evaluate scans forward. Keys after the 15th are
// stored but get no place in the channels.
bool uCameraAnimation::addKey(const Key& key) {
  if (mKeyNum >= kKeyMax) return false;
  mKey[mKeyNum++] = key;
  return true;
}

void uCameraAnimation::buildOwnChannels() {
  buildChannels(mKeyNum, mKey, &mBlock);
  relocate(&mBlock);
  mpAnimation = &mBlock;
}

void uCameraAnimation::buildChannels(u32 keyNum, const Key* keys, ChannelBlock* block) {
  const u32 n = std::min(keyNum, kChannelKeyMax);
  *block = ChannelBlock();
  block->mChannelNum = kChannelNum;
  block->mEnd = n ? keys[n - 1].mTime : 0.0f;
  for (u32 c = 0; c < kChannelNum; ++c) {
    // A channel takes a fixed 61 words (1 count, room for 15 times and 45 triple values), so
    // channel 2 starts at word 122 however few keys there are.
    const u32 offset = c * ChannelBlock::kChannelWords;
    block->mOffset[c] = offset;
    u32* channel = block->mWords + offset;
    channel[0] = n;
    u32* times = channel + 1;
    // The triples follow the n times in use, not the room for 15: with 3 keys the times are words
    // 1 to 3 and the triples words 4 to 12.
    u32* triples = times + n;
    for (u32 j = 0; j < n; ++j) {
      const u32 prev = j ? j - 1 : 0;
      const u32 next = std::min(j + 1, n - 1);
      const f32 t = keys[j].mTime, tPrev = keys[prev].mTime, tNext = keys[next].mTime;
      const f32 v = channelValue(keys[j], c);
      const f32 vPrev = channelValue(keys[prev], c), vNext = channelValue(keys[next], c);
      const f32 forward = vNext - v;
      const f32 backward = v - vPrev;
      f32 in, out;
      if (j == 0) {
        in = out = forward;
      } else if (j == n - 1) {
        in = out = backward;
      } else if (t == tPrev) {
        in = 0.0f;
        out = forward;
      } else if (t == tNext) {
        in = backward;
        out = 0.0f;
      } else {
        // The tangents are scaled to the segment they serve, because evaluate runs u from 0 to 1
        // across it. With times 0, 1, 3 and values 0, 2, 6 the middle key gets m = 2, in = 2 and
        // out = 4.
        const f32 m = slope(vNext - vPrev, tNext - tPrev);
        in = m * (t - tPrev);
        out = m * (tNext - t);
      }
      f32 value = v;
      // A key's type governs the segment after it, so it touches this key's out-tangent here and
      // the next key's in-tangent below.
      if (keys[j].mType == kSlope) out = slope(forward, tNext - t);
      if (keys[j].mType == kStep) out = 0.0f;
      if (j > 0 && keys[prev].mType == kSlope) in = slope(backward, t - tPrev);
      if (j > 0 && keys[prev].mType == kStep) {
        // The channel holds what the previous key wrote up to this key.
        in = 0.0f;
        // Needs j to ascend, as the previous triple must already be written. Reading it instead of
        // the key lets a hold carry on: step keys of 5 and 8 followed by a key of 12 write 5, 5,
        // 5.
        value = readF32(triples + 3 * prev);
      }
      writeF32(times + j, t);
      writeF32(triples + 3 * j, value);
      writeF32(triples + 3 * j + 1, in);
      writeF32(triples + 3 * j + 2, out);
    }
  }
}

void uCameraAnimation::relocate(ChannelBlock* block) {
  if (block->mRelocated == 1) return;
  for (u32 c = 0; c < kChannelNum; ++c) block->mpChannel[c] = block->mWords + block->mOffset[c];
  block->mRelocated = 1;
}

// False has two meanings: without a relocated block `out` is left untouched, while past the end it
// still receives the end pose.
bool uCameraAnimation::evaluate(const ChannelBlock* block, f32 time, Pose* out) {
  if (!block || block->mRelocated != 1) return false;
  const f32 s = std::min(time, block->mEnd);
  f32 value[kChannelNum] = {};
  for (u32 c = 0; c < kChannelNum; ++c) {
    const u32* channel = block->mpChannel[c];
    const u32 n = std::min(channel[0], kChannelKeyMax);
    if (n == 0) continue;
    const u32* times = channel + 1;
    const u32* triples = times + n;
    u32 j = 0;
    while (j < n && !(readF32(times + j) >= s)) ++j;
    // No key at or after s, as with a NaN time, falls back to the first key.
    if (j == n) j = 0;
    const u32 i = j ? j - 1 : 0;
    const f32 ti = readF32(times + i), tj = readF32(times + j);
    // A time at or before the first key gives i == j; u = 1 then yields key j's value exactly,
    // with both tangent weights 0, and avoids dividing by zero.
    const f32 u = tj == ti ? 1.0f : (s - ti) / (tj - ti);
    const f32 u2 = u * u, u3 = u2 * u;
    const f32 h01 = 3.0f * u2 - 2.0f * u3;
    const f32 h00 = 1.0f - h01;
    const f32 h10 = u3 - 2.0f * u2 + u;
    const f32 h11 = u3 - u2;
    value[c] = h00 * readF32(triples + 3 * i) + h10 * readF32(triples + 3 * i + 2) + h01 * readF32(triples + 3 * j) +
               h11 * readF32(triples + 3 * j + 1);
  }
  out->mEye = {value[0], value[1], value[2]};
  out->mTarget = {value[3], value[4], value[5]};
  out->mRoll = value[6];
  out->mFov = value[7];
  return time <= block->mEnd;
}

void uCameraAnimation::update(f32 dt) {
  if (!mpAnimation) return;
  Pose pose;
  // mbFinal stays set until reset; the camera goes on holding the end pose.
  if (!evaluate(mpAnimation, Timer, &pose)) mbFinal = true;
  mCameraAim = pose.mEye;
  mTargetAim = pose.mTarget;
  mFovAim = pose.mFov > 0.0f ? pose.mFov : kDefaultFov;
  // The world up square to the view line, turned about it by the roll; a
  // vertical view keeps the last up.
  ZeVector3 view, up;
  if (cameramath::tryNormalize(pose.mTarget - pose.mEye, view) &&
      cameramath::perpendicularUp(view, cameramath::kWorldUp, up))
    mUpAim = cameramath::rotateAbout(up, view, pose.mRoll * cameramath::kDegToRad);
  // Advanced after the evaluation, so the first update shows time 0.
  Timer += dt;
  // The first update leaves the enter requests made by reset standing.
  if (mbInitial) {
    mbInitial = false;
    return;
  }
  // A cut to the path every frame after the first: the path shows exactly,
  // without the lag filter's trail.
  mInterFlag = kRequestLeave;
  mInterSec = 0.0f;
  mRefreshFlag = kRequestLeave;
}
