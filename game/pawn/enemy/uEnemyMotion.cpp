// The enemy's motion helpers (one, two, three or six motions on layers 0-5),
// motion request records and the per-frame layer blending by layer mode.
#include <cmath>

#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/enemy/uEnemy.h"

namespace enemymotion {
constexpr u32 kAttrBlend4 = 1;
constexpr u32 kAttrExBit = 0x4;
constexpr f32 kBlend4Inter = 4.0f;
constexpr f32 kBlend4Speed = 4.0f;
constexpr u32 kRequestEntries = 4;

// Centre, left and right weights of a direction blend d (-1 ... 1).
struct DirSplit {
  f32 mCentre, mLeft, mRight;
};
// For d inside -1 ... 1 the weights sum to 1: -0.25 gives centre 0.75, left 0.25, right 0. Nothing
// is clamped, so a larger d makes the centre weight negative.
DirSplit splitDirection(f32 d) {
  const f32 a = std::fabs(d);
  return {1.0f - a, d <= 0.0f ? a : 0.0f, d > 0.0f ? a : 0.0f};
}
}  // namespace enemymotion

using namespace enemymotion;

// ---- Layer plumbing

void uEnemy::handJointExOn() {
  if (!mpJointEx) return;
  mpJointEx->mLayerFlagOn = mJointExOn;
  mpJointEx->applyLayerFlag();
}

void uEnemy::toggleJointEx() {
  if (!mpJointEx) return;
  mpJointEx->mLayerFlagOn = mpJointEx->mLayerFlagOn ? 0 : 1;
  mpJointEx->applyLayerFlag();
}

// Ends each helper once its motions are started: the old frame is taken from layer 0 afterwards,
// so it belongs to the new motion and not to the replaced one. With jointHelper false the joint
// helper's layer flag stays as it is.
void uEnemy::endMotionChange(bool jointHelper) {
  if (jointHelper) handJointExOn();
  mMotFrameOld = mMotion[0].mFrame;
}

// ---- Helpers

bool uEnemy::changeMotion(s32 list, s32 index, f32 inter, f32 start, f32 speed, s32 onlyIfNew) {
  const u32 no = packMotion(list, index);
  // This test comes before any change, so a refused call leaves the layers, the layer mode and the
  // old frame untouched. The caller gets false here as well as when the play call itself returns
  // false.
  if (onlyIfNew == 1 && isCurrentMotion(no)) return false;
  stopUpperLayers();
  const bool played = playMotion(no, inter, start, speed, kMotAttrPlay);
  // Mode 0 writes no weights. Without this reset, stepLayerBlend would go on blending by the mode
  // of an earlier multi-layer motion.
  mLayerMode = 0;
  endMotionChange(true);
  return played;
}

bool uEnemy::changeLayerMotion(s32 list, s32 index, f32 inter, f32 start, f32 speed, s32 onlyIfNew) {
  const u32 no = packMotion(list, index);
  if (onlyIfNew == 1 && isCurrentMotion(no)) return false;
  stopUpperLayers();
  const bool played = playLayerMotion(0, no, inter, start, speed, kMotAttrLayer);
  mLayerMode = 0;
  endMotionChange(true);
  return played;
}

bool uEnemy::playMotionBlend4(s32 list, s32 index) {
  stopUpperLayers();
  const bool played = playLayerMotion(0, packMotion(list, index), kBlend4Inter, 0.0f, kBlend4Speed, kAttrBlend4);
  mLayerMode = 0;
  endMotionChange(true);
  return played;
}

bool uEnemy::playMotionEx(s32 list, s32 index, f32 inter, f32 start, f32 speed, u32 attr, s32 onlyIfNew) {
  const u32 no = packMotion(list, index);
  if (onlyIfNew == 1 && isCurrentMotion(no)) return false;
  stopUpperLayers();
  // The extra bit is set whatever the caller passes in attr.
  const bool played = playLayerMotion(0, no, inter, start, speed, attr | kAttrExBit);
  mLayerMode = 0;
  endMotionChange(false);
  return played;
}

void uEnemy::playMotions2(const s32 (&pairs)[4], f32 inter, f32 start, f32 speed, u32 attr) {
  playMotions2Ex(pairs, inter, inter, start, start, speed, speed, attr, attr);
}

void uEnemy::playMotions2Attr(const s32 (&pairs)[4], f32 inter, f32 start, f32 speed, u32 attr0, u32 attr1) {
  playMotions2Ex(pairs, inter, inter, start, start, speed, speed, attr0, attr1);
}

void uEnemy::playMotions2Ex(const s32 (&pairs)[4], f32 inter0, f32 inter1, f32 start0, f32 start1, f32 speed0,
                            f32 speed1, u32 attr0, u32 attr1) {
  stopUpperLayers();
  playLayerMotion(0, packMotion(pairs[0], pairs[1]), inter0, start0, speed0, attr0);
  playLayerMotion(1, packMotion(pairs[2], pairs[3]), inter1, start1, speed1, attr1);
  // From now on stepLayerBlend weighs layers 0 and 1 by mBlendMix.
  mLayerMode = 1;
  endMotionChange(true);
}

// The pairs are (list, index) in layer order, so layer 2 takes pairs[4] and pairs[5]. Mode 2 reads
// the layers as centre, left and right, so the order of the pairs decides which motion is blended
// in on which side.
void uEnemy::changeMotions3(const s32 (&pairs)[6], f32 inter, f32 start, f32 speed, u32 attr) {
  stopUpperLayers();
  for (u32 layer = 0; layer < 3; ++layer)
    playLayerMotion(layer, packMotion(pairs[2 * layer], pairs[2 * layer + 1]), inter, start, speed, attr);
  mLayerMode = 2;
  endMotionChange(true);
}

void uEnemy::playMotions6(const s32 (&pairs)[12], f32 inter, f32 start, u32 ignored, u32 speed) {
  stopUpperLayers();
  for (u32 layer = 0; layer < 6; ++layer)
    playLayerMotion(layer, packMotion(pairs[2 * layer], pairs[2 * layer + 1]), inter, start, f32(speed), 0);
  // In mode 3 blendSixLayers replaces the speed given here on its next run, unless the blended
  // length is 0.
  mLayerMode = 3;
  endMotionChange(true);
}

// ---- Motion request records

s32 uEnemy::playMotionRequest(const MotionRequest* record, s32 onlyIfNew) {
  // Returns 0 for no record, -1 for a record without motions, otherwise the number of motions
  // listed, also when the motion is already current and nothing is started.
  if (!record) return 0;
  // The first -1 ends the list: {a, b, -1, c} counts 2 and c is not looked at.
  u32 n = 0;
  while (n < kRequestEntries && record->mMotion[n] != -1) ++n;
  if (n == 0) return -1;
  if (record->mFlags & kMotReqJointExToggle) toggleJointEx();
  // Read before the helpers below start a new motion on layer 0, so that the new one can carry on
  // from the running one's frame.
  const f32 start = (record->mFlags & kMotReqFromCurrent) ? mMotion[0].mFrame : record->mStart;
  // Only the first motion is compared; the others do not affect the test.
  if (onlyIfNew == 1 && isCurrentMotion(u32(record->mMotion[0]))) return s32(n);
  const u32 family = record->mFlags & kMotReqFamilyMask;
  if (family <= 1) {
    const u32 attr = family == 0 ? kMotAttrPlay : kMotAttrLayer;
    const s32* m = record->mMotion;
    // A packed number keeps the index in its low 8 bits and the list in the 4 bits above: 0x305 is
    // list 3, index 5.
    auto list = [](s32 no) { return (no >> 8) & 15; };
    auto index = [](s32 no) { return no & 255; };
    // The repeat test was already made above, hence the 0 for onlyIfNew.
    if (n == 1 && family == 0) changeMotion(list(m[0]), index(m[0]), record->mInterFrame, start, record->mSpeed, 0);
    if (n == 1 && family == 1)
      changeLayerMotion(list(m[0]), index(m[0]), record->mInterFrame, start, record->mSpeed, 0);
    if (n == 2) {
      const s32 pairs[4] = {list(m[0]), index(m[0]), list(m[1]), index(m[1])};
      playMotions2(pairs, record->mInterFrame, start, record->mSpeed, attr);
    }
    if (n == 3) {
      const s32 pairs[6] = {list(m[0]), index(m[0]), list(m[1]), index(m[1]), list(m[2]), index(m[2])};
      changeMotions3(pairs, record->mInterFrame, start, record->mSpeed, attr);
    }
  }
  mMotFrameOld = mMotion[0].mFrame;
  return s32(n);
}

// Looks the request up with the variation currently set in mMotVar as the third key; when nothing
// is found, the running motion goes on.
void uEnemy::playMotionVariation(s32 group, s32 entry, s32 onlyIfNew) {
  if (const MotionRequest* item = mMotVar.find(group, entry, mMotVar.getVariation()))
    playMotionRequest(item, onlyIfNew);
}

void uEnemy::playMotionVariationKey(s32 a, s32 b, s32 c, s32 onlyIfNew) {
  if (const MotionRequest* item = mMotVar.find(a, b, c)) playMotionRequest(item, onlyIfNew);
}

// ---- Layer blending

namespace enemymotion {
void blendOneLayer(uEnemy&) {}

void blendTwoLayers(uEnemy& e) {
  e.mMotion[0].mBlend = 1.0f - e.mBlendMix;
  e.mMotion[1].mBlend = e.mBlendMix;
}

void blendThreeLayers(uEnemy& e) {
  const DirSplit s = splitDirection(e.mBlendDir);
  e.mMotion[0].mBlend = s.mCentre;
  e.mMotion[1].mBlend = s.mLeft;
  e.mMotion[2].mBlend = s.mRight;
}

// Two rows of three; the speeds are matched so that all six cycles end together.
void blendSixLayers(uEnemy& e) {
  const DirSplit s = splitDirection(e.mBlendDir);
  const f32 r = e.mBlendRow;
  // The row weight r shares the three direction weights between layers 0-2 and 3-5, so the sum
  // stays 1. With r = 0.5 and a direction of -0.5 layers 0, 1, 3 and 4 get 0.25 each, layers 2 and
  // 5 get 0.
  const f32 w[6] = {(1 - r) * s.mCentre, (1 - r) * s.mLeft, (1 - r) * s.mRight,
                    r * s.mCentre,       r * s.mLeft,       r * s.mRight};
  for (u32 i = 0; i < 6; ++i) e.mMotion[i].mBlend = w[i];
  const f32 g = e.mMotion[0].mFrameMax;
  const f32 f = e.mMotion[3].mFrameMax;
  // The common length lies between the two rows' lengths, with layers 0 and 3 standing for their
  // whole row. For g = 30, f = 60 and r = 0.5 it is 45; the speeds become 30/45 and 60/45, and
  // both rows take 45 frames.
  const f32 length = (f - g) * r + g;
  // Avoids the division by zero; the weights are already set and the speeds keep their values.
  if (length == 0.0f) return;
  for (u32 i = 0; i < 3; ++i) e.mMotion[i].mSpeed = g / length;
  for (u32 i = 3; i < 6; ++i) e.mMotion[i].mSpeed = f / length;
}

using BlendHandler = void (*)(uEnemy&);
// Indexed by mLayerMode, so the order must match the modes 0 to 3 that the play helpers set.
constexpr BlendHandler kBlendHandlers[4] = {blendOneLayer, blendTwoLayers, blendThreeLayers, blendSixLayers};
}  // namespace enemymotion

void uEnemy::stepLayerBlend() {
  mMotFrameOld = mMotion[0].mFrame;
  // The rate is the share of the old value kept per call: from 0 towards 1 with rate 0.75 the
  // first call gives 0.25, the second 0.4375. Rate 0 jumps to the target, rate 1 holds the value.
  mBlendDir = (1.0f - mBlendDirRate) * mBlendDirTarget + mBlendDirRate * mBlendDir;
  mBlendMix = (1.0f - mBlendMixRate) * mBlendMixTarget + mBlendMixRate * mBlendMix;
  // A mode outside the table runs no handler.
  if (mLayerMode >= 0 && mLayerMode < 4) kBlendHandlers[mLayerMode](*this);
}
