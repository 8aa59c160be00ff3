// Motion layers of the model unit: motion numbers and lists, starting a motion
// on a layer, the per-frame update that binds restarted layers, has them
// evaluated (uModelMotionEval.cpp) and advances their frames, loops and event
// bits for the next frame.
#include <cmath>
#include <cstring>

#include "core/math/ZeEase.h"
#include "core/memory/ZeAllocator.h"
#include "render/model/uModel.h"
#include "render/model/uModelMotionMath.h"
#include "resource/rMotionList.h"

namespace modelMotion {
namespace {

// A joint-type byte of a track that leaves the joint's type alone.
constexpr u8 kKeepJointType = 2;

// The values are matched against a track's mKind in bindMotion, so their order is part of the data
// format: moving one sends tracks to the wrong cursors.
enum TrackKind : u8 { kJointRot, kJointTrans, kJointScale, kRootRot, kRootTrans };

const rMotionList::Motion* motionRecord(const uModel& model, u32 motionNo) {
  return static_cast<const rMotionList::Motion*>(model.findMotion(motionNo));
}

const rMotionList::Sequence* sequenceTable(const uModel::Motion& m, u32 k) {
  return static_cast<const rMotionList::Sequence*>(m.mpSequenceTable[k]);
}

// A loop frame outside [0, frame count) cannot be wrapped to: such a motion
// holds at its end like one without a loop.
bool hasLoop(s32 loopFrame, u32 frameNum) { return loopFrame >= 0 && u32(loopFrame) < frameNum; }

// The OR of the event bits of the runs overlapping [lo, hi); for an empty
// window the bits of the run holding lo, 0 beyond the last run. The runs'
// lengths are summed as integers, wide enough for any count in a file.
u32 sequenceWindow(const rMotionList::Sequence* table, f32 lo, f32 hi) {
  // The table is a list of pairs, event bits then run length in frames, so run i starts where the
  // lengths before it end. With runs A of 10 and B of 5 frames the ends are 10 and 15: window [8,
  // 12) gives A | B, window [10, 12) gives B alone.
  if (!table || table->mNum <= 0 || !table->mpEvent) return 0;
  u32 bits = 0;
  s64 sum = 0;
  for (s32 i = 0; i < table->mNum; ++i) {
    sum += s32(table->mpEvent[2 * i + 1]);
    const f32 end = static_cast<f32>(sum);
    if (end > lo) bits |= table->mpEvent[2 * i];
    if (end >= hi) break;
  }
  return bits;
}

void bindCursor(cMotion::TrackCursor* cursor, const cMotion::Track* track) {
  cMotion::initCursor(cursor, track);
}

void resetCursor(cMotion::TrackCursor* cursor) { cMotion::initCursor(cursor, nullptr); }

ZeAllocator* unitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

// The joint at `no` through the number map, or kNoJoint.
u8 jointIndex(const uModel& model, u32 no) {
  // Numbers wrap at 256, so a helper number past 255 in markHelpers still indexes inside the map.
  // An entry at or above the joint count is treated as unmapped.
  const u8 index = model.mpJointNoMap[no & 0xff];
  return index < model.mJointNum ? index : uModel::kNoJoint;
}

// The helper joints that a solver joint of `type` marks at numbers p + 1,
// p + 2, p + 3 (0 = not touched).
struct HelperRow {
  u8 type[3];
};

// The types whose row holds a 20 are exactly those isChainType accepts in the evaluation: such a
// joint sets the chain origin and its type 20 helper measures its direction from it. The two lists
// have to change together.
HelperRow helperRow(u8 type) {
  if ((type >= 3 && type <= 4) || (type >= 42 && type <= 47)) return {{2, 19, 2}};
  if ((type >= 7 && type <= 10) || type == 54) return {{2, 19, 0}};
  if (type == 5 || type == 6 || type == 17 || type == 18 || type == 21 || type == 22) return {{2, 20, 0}};
  if (type >= 11 && type <= 14) return {{2, 2, 19}};
  if (type == 15 || type == 16) return {{2, 2, 20}};
  return {{0, 0, 0}};
}

// Marks the helper joints of joint `index` (number p) after one of its
// tracks was bound: their types and the weight both cursors share.
void markHelpers(uModel& model, uModel::Motion& m, u8 index, u32 p) {
  uModel::Joint& joint = model.mJoint[index];
  const HelperRow row = helperRow(joint.mType);
  if (row.type[0] == 0) return;
  uModel::MotionJoint* mj = m.mpMotionJoint;
  // Types 42 to 47 take the shared weight from their rotation track, the others from their
  // translation track. bindMotion calls this after each track it binds to the joint, so the result
  // does not depend on the order of the tracks.
  const bool byRot = joint.mType >= 42 && joint.mType <= 47;
  const f32 w = byRot ? mj[index].mRotTrack.mWeight : mj[index].mTransTrack.mWeight;
  mj[index].mRotTrack.mWeight = w;
  mj[index].mTransTrack.mWeight = w;
  for (u32 k = 0; k < 3; ++k) {
    if (row.type[k] == 0) continue;
    const u8 h = jointIndex(model, p + k + 1);
    if (h == uModel::kNoJoint) continue;
    model.mJoint[h].mType = row.type[k];
    mj[h].mRotTrack.mWeight = w;
    mj[h].mTransTrack.mWeight = w;
  }
}

void sampleRoot(uModel::Motion& m, f32 frame, ZeVector3* trans, ZeQuaternion* quat) {
  cMotion::evalVectorTrack(trans, &m.mRootTransTrack, frame, m.mFrameMax, ZeVector3{});
  cMotion::evalQuatTrack(quat, &m.mRootRotTrack, frame, m.mFrameMax, mmotion::kIdentity);
}

// Clears what a previous bind of the layer left: root samples and
// references, loop transform, event tables and every cursor.
void clearBinding(uModel& model, uModel::Motion& m) {
  m.mRootTrans = {};
  m.mRootQuat = mmotion::kIdentity;
  resetCursor(&m.mRootRotTrack);
  resetCursor(&m.mRootTransTrack);
  // With the keep bit set, the next evaluation measures root movement from the reference the
  // previous motion left, so the unit's movement carries over the change of motion.
  if (!(m.mState & kStateKeepRoot)) {
    m.mPrevQuat = mmotion::kIdentity;
    m.mPrevTrans = {};
  }
  m.mBaseQuat = mmotion::kIdentity;
  m.mBaseTrans = {};
  m.mpSequenceTable[0] = m.mpSequenceTable[1] = nullptr;
  if (!m.mpMotionJoint) return;
  for (u32 j = 0; j < model.mJointNum; ++j) {
    resetCursor(&m.mpMotionJoint[j].mRotTrack);
    resetCursor(&m.mpMotionJoint[j].mTransTrack);
    resetCursor(&m.mpMotionJoint[j].mScaleTrack);
  }
}

// Copies every joint's pose into the layer's captured pose.
void capturePose(uModel& model, uModel::Motion& m) {
  // Needs the layer's joint array, which updateMotion checks. It has to run before bindMotion,
  // which can put a joint's translation back to its offset.
  for (u32 j = 0; j < model.mJointNum; ++j) {
    uModel::MotionJoint& mj = m.mpMotionJoint[j];
    mj.mInterQuat = model.mJoint[j].mQuat;
    mj.mInterTrans = model.mJoint[j].mTrans;
    mj.mInterScale = model.mJoint[j].mScale;
  }
}

void freeMotionJoints(uModel::Motion& m) {
  unitHeap()->free(m.mpMotionJoint);
  m.mpMotionJoint = nullptr;
}

// Wrap counts past this are all the same to a rotation held in floats.
constexpr f32 kWrapCountMax = 1099511627776.0f;  // 2^40

ZeQuaternion loopPower(const ZeQuaternion& q, f32 n) {
  // The cap also keeps the conversion to u64 in range; a count that is not a number fails the
  // comparison and takes the cap too.
  return n == 1.0f ? q : mmotion::power(q, u64(n < kWrapCountMax ? n : kWrapCountMax));
}

// The frame and root reference moved back over the loop by whole passes.
// The number of passes is computed, so a long step costs no more than a
// short one; a frame that rounding leaves outside the loop is put back in.
void wrapForward(uModel::Motion& m) {
  const f32 span = m.mFrameMax - m.mLoopFrame;
  // With loop frame 10 and 30 frames the span is 20: frame 75 gives floor(45 / 20) + 1 = 3 passes
  // and lands on 15, and frame 30 gives one pass and lands on 10. The caller has checked that the
  // span is positive.
  f32 n = std::floor((m.mFrame - m.mFrameMax) / span) + 1.0f;
  if (n < 1.0f) n = 1.0f;
  m.mFrame -= n * span;
  if (m.mFrame >= m.mFrameMax) {
    m.mFrame -= span;
    n += 1.0f;
  }
  if (!(m.mFrame >= m.mLoopFrame && m.mFrame < m.mFrameMax)) m.mFrame = m.mLoopFrame;
  // The next evaluation subtracts this reference from the newly sampled root, so it has to move
  // back with the frame. If a pass covers 100 units, a reference of 98 becomes -2, and a new
  // sample of 3 then yields a movement of 5 instead of -95.
  m.mPrevTrans -= m.mBaseTrans * n;
  m.mPrevQuat = mmotion::mul(loopPower(mmotion::inverse(m.mBaseQuat), n), m.mPrevQuat);
}

void wrapBackward(uModel::Motion& m) {
  const f32 span = m.mFrameMax - m.mLoopFrame;
  // With loop frame 0 and 20 frames, frame -45 gives ceil(45 / 20) = 3 passes and lands on 15. The
  // root reference moves forward by the same passes, the reverse of wrapForward.
  f32 n = std::ceil(-m.mFrame / span);
  if (n < 1.0f) n = 1.0f;
  m.mFrame += n * span;
  if (m.mFrame < 0.0f) {
    m.mFrame += span;
    n += 1.0f;
  }
  if (!(m.mFrame >= 0.0f && m.mFrame < m.mFrameMax)) m.mFrame = m.mLoopFrame;
  m.mPrevTrans += m.mBaseTrans * n;
  m.mPrevQuat = mmotion::mul(loopPower(m.mBaseQuat, n), m.mPrevQuat);
}

void advanceLayer(uModel::Motion& m, f32 dt) {
  const f32 step = m.mSpeed * dt;
  if (!(m.mAttr & kAttrFrozen)) m.mFrame += step;
  // An infinite or undefined frame would spread into the wrap arithmetic and the root reference,
  // so the layer restarts from its loop frame, which bindMotion leaves at 0 for a motion without a
  // loop.
  if (!std::isfinite(m.mFrame)) m.mFrame = m.mLoopFrame;
  // Requiring the loop frame to lie below the end keeps the span that the wrap functions divide by
  // above zero.
  const bool loops = !(m.mAttr & kAttrNoLoop) && m.mLoopFrame >= 0.0f && m.mLoopFrame < m.mFrameMax;
  auto setBit = [&m](u16 bit, bool on) { m.mState = on ? u16(m.mState | bit) : u16(m.mState & ~bit); };
  if (step >= 0.0f) {
    if (!loops) {
      const f32 end = m.mFrameMax - 1.0f;
      // The pass bit looks one step ahead while the reached bit describes the step just taken.
      // With 30 frames the end is 29: at frame 28.5 and step 1 the first is set and the second is
      // not. Both are taken before the frame is clamped or wrapped, since afterwards the crossing
      // can no longer be seen.
      setBit(uModel::Motion::kStatePassEnd, m.mFrame + step > end);
      setBit(uModel::Motion::kStateReachedEnd, m.mFrame > end);
      if (m.mFrame > end) m.mFrame = end;
    } else {
      setBit(uModel::Motion::kStatePassEnd, m.mFrame + step >= m.mFrameMax);
      setBit(uModel::Motion::kStateReachedEnd, m.mFrame >= m.mFrameMax);
      if (m.mFrame >= m.mFrameMax) wrapForward(m);
    }
  } else {
    setBit(uModel::Motion::kStatePassEnd, m.mFrame + step < 0.0f);
    if (!loops) {
      setBit(uModel::Motion::kStateReachedEnd, m.mFrame < 0.0f);
      if (m.mFrame < 0.0f) m.mFrame = 0.0f;
    } else {
      setBit(uModel::Motion::kStateReachedEnd, m.mFrame < 0.0f);
      if (m.mFrame < 0.0f) wrapBackward(m);
    }
  }
  // A single-frame motion has no step that must cross its end, for instance at speed 0, so the bit
  // is set outright.
  if (m.mFrameMax == 1.0f) m.mState |= uModel::Motion::kStatePassEnd;

  const f32 old = m.mSequenceEnd;
  m.mSequenceEnd = m.mFrame + step;
  f32 lo, hi;
  if (step >= 0.0f) {
    // The window starts at the end of the previous one if the frame has gone past it, so a
    // changing time step skips no events. If the last window ended at 12 and a step of 2 brings
    // the frame to 13, the window is [12, 15).
    lo = m.mFrame > old ? old : m.mFrame;
    hi = m.mFrame + step;
  } else {
    lo = m.mFrame + step;
    hi = m.mFrame > old ? m.mFrame : old;
  }
  // A frozen layer keeps its current and previous event bits as they were, though its end bits and
  // window end above are still updated.
  if (m.mAttr & kAttrFrozen) return;
  m.mPrevSequence[0] = m.mSequence[0];
  m.mPrevSequence[1] = m.mSequence[1];
  for (u32 k = 0; k < 2; ++k) {
    const rMotionList::Sequence* table = sequenceTable(m, k);
    u32 bits = sequenceWindow(table, lo, hi);
    // The part of the window past the end is looked up again from the loop frame: with 30 frames
    // and loop frame 10, window [29, 32) also reads [10, 12).
    if (loops && step >= 0.0f && hi > m.mFrameMax)
      bits |= sequenceWindow(table, m.mLoopFrame, hi - m.mFrameMax + m.mLoopFrame);
    if (loops && step < 0.0f && m.mLoopFrame > lo)
      bits |= sequenceWindow(table, m.mFrameMax - (m.mLoopFrame - lo), m.mFrameMax);
    m.mSequence[k] = bits;
  }
}

}  // namespace
}  // namespace modelMotion

const void* uModel::findMotion(u32 motionNo) const {
  if ((motionNo & 0xffff) == kNoMotion) return nullptr;
  // Bits 8 to 11 pick the list and the low byte the motion in it: 0x0312 is motion 0x12 of list 3.
  // Bits 12 to 15 have no effect here.
  const rMotionList* list = mpMotionList[(motionNo >> 8) & 15];
  if (!list) return nullptr;
  return list->getMotion(motionNo & 255);
}

void uModel::setMotionList(rMotionList* list, u32 slot) {
  if (slot >= kMotionListMax) return;  // no slot there: the list keeps its count
  // Taking the new reference before dropping the old one keeps the list alive when the same list
  // is set again.
  if (list) list->addRef();
  if (mpMotionList[slot]) mpMotionList[slot]->release();
  mpMotionList[slot] = list;
  // Cursors and event tables point into the old list's records, so each live layer has to be bound
  // again. The blend start bit is not set: the rebind captures no new pose and restarts no blend.
  for (u32 i = 0; i < mmotion::liveLayers(*this); ++i) mMotion[i].mState |= Motion::kStateBindPending;
}

void uModel::setMotionLayerNum(u32 n) {
  if (n > kLayerMax) n = kLayerMax;
  if (mJointNum == 0 || !mJoint) {
    mBlendNum = n;
    return;
  }
  // All layers give up their arrays, also those at or above the new count, whose pointers then
  // stay null.
  for (Motion& m : mMotion) mmotion::freeMotionJoints(m);
  mBlendNum = n;
  const u32 bytes = mJointNum * u32(sizeof(MotionJoint));
  for (u32 i = 0; i < n; ++i) {
    void* block = mmotion::unitHeap()->alloc(bytes, alignof(MotionJoint));
    // Zeroed cursors have no track, which the evaluation takes as nothing to sample. If the
    // allocation fails the pointer stays null, and binding and posing skip the layer's joints.
    if (block) std::memset(block, 0, bytes);
    mMotion[i].mpMotionJoint = static_cast<MotionJoint*>(block);
  }
}

bool uModel::setMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr) {
  if (layer >= mmotion::liveLayers(*this)) return false;
  Motion& m = mMotion[layer];
  m.mInterFrame = interFrame;
  // This test reads the outgoing motion number, so it has to come before the new one is stored.
  if (layer == 0 && m.mMotionNo == kNoMotion) {
    m.mInterCount = 0.0f;  // nothing to blend from on an empty base layer
    m.mInterRate = 0.0f;
  } else {
    m.mInterCount = interFrame;
    m.mInterRate = 1.0f;
  }
  m.mMotionNo = u16(motionNo);
  m.mSpeed = speed;
  m.mAttr = attr;
  // The whole state is replaced, which also drops kStateKeepRoot. To keep the root reference, that
  // bit has to be set after this call and before the next updateMotion, which clears it at its
  // end.
  m.mState = Motion::kStateBindPending | Motion::kStateInterStart;
  m.mBlend = 1.0f;
  m.mLoopFrame = 0.0f;

  const rMotionList::Motion* record = mmotion::motionRecord(*this, motionNo);
  // The layer still takes the unknown number and returns false; its length, frame and events are
  // zeroed so nothing of the previous motion remains in them.
  if (!record) {
    m.mAttr = u16(attr & ~mmotion::kAttrScaleTrack);
    m.mFrameMax = m.mFrame = m.mSequenceEnd = 0.0f;
    m.mpSequenceTable[0] = m.mpSequenceTable[1] = nullptr;
    m.mSequence[0] = m.mSequence[1] = m.mPrevSequence[0] = m.mPrevSequence[1] = 0;
    return false;
  }
  m.mFrameMax = static_cast<f32>(record->mFrameNum);
  if (!(frame >= 0.0f))
    frame = 0.0f;  // negative or not a number
  else if (frame >= m.mFrameMax)
    frame = m.mFrameMax - 1.0f;
  if (!mmotion::hasLoop(record->mLoopFrame, record->mFrameNum)) m.mAttr |= mmotion::kAttrNoLoop;
  m.mpSequenceTable[0] = &record->mSequence[0];
  m.mpSequenceTable[1] = &record->mSequence[1];
  // The outgoing motion's bits become the previous ones before the loop below replaces them.
  m.mPrevSequence[0] = m.mSequence[0];
  m.mPrevSequence[1] = m.mSequence[1];
  m.mFrame = frame;
  m.mSequenceEnd = frame + mDeltaTime * speed;
  for (u32 k = 0; k < 2; ++k)
    m.mSequence[k] = mmotion::sequenceWindow(mmotion::sequenceTable(m, k), frame, m.mSequenceEnd);
  return true;
}

void uModel::updateMotion() {
  if (!mpModel && mJointNum == 0) return;  // nothing bound
  const u32 live = mmotion::liveLayers(*this);
  for (u32 i = 0; i < live; ++i) {
    Motion& m = mMotion[i];
    if (!(m.mState & Motion::kStateBindPending)) continue;
    m.mState &= u16(~Motion::kStateBindPending);
    if (m.mpMotionJoint) {
      // Only a layer started by setMotion captures a pose; one that is merely rebound after a list
      // change keeps the pose its blend began with.
      if (m.mState & Motion::kStateInterStart) mmotion::capturePose(*this, m);
      if (mJointNum > 0) m.mpMotionJoint[0].mInterTrans.y += mWaistAdjust;
    }
    if (m.mMotionNo == kNoMotion) continue;
    // bindMotion sets just the cursors its record has tracks for, so without this the others would
    // go on playing the previous motion.
    mmotion::clearBinding(*this, m);
    bindMotion(i);
    onMotionBound(i);
  }
  // Evaluation comes before the advance, so the frame given to setMotion is itself shown once
  // before time moves on.
  evaluateMotion();
  advanceMotion();
  for (u32 i = 0; i < live; ++i)
    mMotion[i].mState &= u16(~(Motion::kStateInterStart | mmotion::kStateKeepRoot));
}

void uModel::bindMotion(u32 layer) {
  if (layer >= kLayerMax) return;
  Motion& m = mMotion[layer];
  const rMotionList::Motion* record = mmotion::motionRecord(*this, m.mMotionNo);
  if (!record) return;
  m.mFrameMax = static_cast<f32>(record->mFrameNum);
  m.mpSequenceTable[0] = &record->mSequence[0];
  m.mpSequenceTable[1] = &record->mSequence[1];
  if (mmotion::hasLoop(record->mLoopFrame, record->mFrameNum)) {
    m.mLoopFrame = static_cast<f32>(record->mLoopFrame);
  } else {
    m.mAttr |= mmotion::kAttrNoLoop;
    m.mLoopFrame = 0.0f;
  }

  for (u32 t = 0; t < record->mTrackNum; ++t) {
    const cMotion::Track& track = record->mpTrack[t];
    const u8 index = mmotion::jointIndex(*this, track.mJointNo);
    // Null when the model lacks the joint or the layer has no array. Joint tracks then bind no
    // cursor, while root tracks are bound regardless.
    MotionJoint* mj = index != kNoJoint && m.mpMotionJoint ? &m.mpMotionJoint[index] : nullptr;
    switch (track.mKind) {
      case mmotion::kJointRot:
        if (mj) mmotion::bindCursor(&mj->mRotTrack, &track);
        break;
      case mmotion::kJointTrans:
        if (mj) mmotion::bindCursor(&mj->mTransTrack, &track);
        break;
      case mmotion::kJointScale:
        if (mj) mmotion::bindCursor(&mj->mScaleTrack, &track);
        m.mAttr |= mmotion::kAttrScaleTrack;
        break;
      case mmotion::kRootRot:
        mmotion::bindCursor(&m.mRootRotTrack, &track);
        break;
      case mmotion::kRootTrans:
        mmotion::bindCursor(&m.mRootTransTrack, &track);
        break;
      default:
        break;
    }
    if (index == kNoJoint) continue;
    Joint& joint = mJoint[index];
    // A joint that changes type starts from its offset, as its old translation may have had
    // another meaning: for a type 20 joint the evaluation stores a direction there.
    if (track.mJointType != mmotion::kKeepJointType && track.mJointType != joint.mType) {
      joint.mType = track.mJointType;
      joint.mTrans = joint.mOffset;
    }
    // Has to follow the type change above, because the helper row is chosen by the joint's new
    // type.
    if (mj) mmotion::markHelpers(*this, m, index, track.mJointNo);
  }

  m.mBaseTrans = (m.mAttr & mmotion::kAttrNoLoopTrans) ? ZeVector3{} : record->mBaseTranslation;
  m.mBaseQuat = (m.mAttr & mmotion::kAttrNoLoopRot) ? mmotion::kIdentity : record->mBaseRotation;

  if (!(m.mState & mmotion::kStateKeepRoot)) {
    // The frame one step earlier: frame 10 at speed 1 and a time step of 1 gives 9, so the first
    // evaluation already moves the unit by one step. When that is not above 0 the reference is the
    // origin, and the first movement is the whole root offset.
    const f32 back = m.mFrame - m.mSpeed * mDeltaTime;
    if ((m.mAttr & mmotion::kAttrRootStepBack) && back > 0.0f) {
      mmotion::sampleRoot(m, back, &m.mPrevTrans, &m.mPrevQuat);
    } else if (m.mAttr & (mmotion::kAttrRootStepBack | mmotion::kAttrRootZero)) {
      m.mPrevTrans = {};
      m.mPrevQuat = mmotion::kIdentity;
    } else {
      mmotion::sampleRoot(m, m.mFrame, &m.mPrevTrans, &m.mPrevQuat);
      // Mirrors the last-frame rule of rootMotion: at frame 29.25 of 30 a quarter of the loop
      // transform is added. The two have to agree, or the first evaluation would see a jump
      // between reference and sample.
      if (m.mFrame + 1.0f >= m.mFrameMax) {
        const f32 g = m.mFrame - std::floor(m.mFrame);
        m.mPrevTrans += m.mBaseTrans * g;
        m.mPrevQuat = mmotion::mul(mmotion::slerpIdentity(m.mBaseQuat, g), m.mPrevQuat);
      }
    }
  }
  // rootMotion negates the x of its samples on a mirrored layer, so the values they are combined
  // with need the same sign. It comes last because the sampling above works unmirrored. Rotations
  // stay as they are, since rootMotion mirrors the rotation change itself.
  if (m.mAttr & mmotion::kAttrMirror) {
    m.mBaseTrans.x = -m.mBaseTrans.x;
    if (!(m.mState & mmotion::kStateKeepRoot)) m.mPrevTrans.x = -m.mPrevTrans.x;
  }
}

void uModel::advanceMotion() {
  const f32 dt = mDeltaTime;
  for (u32 i = 0; i < mmotion::liveLayers(*this); ++i) {
    Motion& m = mMotion[i];
    // The rate falls from the 1 set by setMotion to 0 along the layer's curve: 10 blend frames and
    // a time step of 1 first give the curve at 0.9. Clamping the count keeps the curve's input
    // from going negative.
    if (m.mInterCount > 0.0f) {
      m.mInterCount -= dt;
      if (m.mInterCount < 0.0f) m.mInterCount = 0.0f;
      m.mInterRate = m.mInterFrame == 0.0f ? 0.0f
                                           : ZeEase::evalEaseCurve(m.mInterCurve.c1, m.mInterCurve.c2,
                                                                   m.mInterCount / m.mInterFrame);
    } else {
      m.mInterRate = 0.0f;
    }
    if (m.mMotionNo == kNoMotion) {
      // An empty layer reports both end bits, so code waiting for its end does not wait forever.
      m.mState |= Motion::kStatePassEnd | Motion::kStateReachedEnd;
      continue;
    }
    mmotion::advanceLayer(m, dt);
  }
}

bool uModel::setMotionLayer0(u32 motionNo, f32 interFrame, f32 frame, f32 speed, u32 attr) {
  return setMotion(0, motionNo, interFrame, frame, speed, u16(attr));
}

// Both bounds are inclusive, and only the base layer is looked at.
bool uModel::isFrameInRange(f32 a, f32 b) const { return a <= mMotion[0].mFrame && mMotion[0].mFrame <= b; }

u32 uModel::isMotionStop() {
  const Motion& layer = mMotion[0];
  // The reached bit is renewed by every advance, so a looping motion reads as stopped just for the
  // update in which it wraps.
  return layer.mMotionNo == kNoMotion || (layer.mState & Motion::kStateReachedEnd) ? 1u : 0u;
}
