// The facial animation unit: the pattern table's reader, the pose written
// into the face model's joints, the eye turns and the frame.
#include "render/model/uFacial.h"

#include <cmath>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "resource/cImageResource.h"
#include "resource/rFacialAnimation.h"

// Once a model, a pattern table and an animation are all set, move() drives the work: it writes
// base poses into the joints, adds weighted pattern offsets, turns the eyes, has the model rebuild
// its world matrices and only then steps the frame. The pattern has to be set before the
// animation, because setAnimation does nothing without one. Entries parsed from the table pair
// index by index with work records that hold the base each offset is measured from. One key index
// per track, kept in step with the current frame, serves the track lookups.
ZE_DTI_DEFINE(uFacial, cUnit, 0, 0)

namespace {

constexpr u32 kFacialModelAttr = 0x90;
constexpr u16 kFacialEventAttr = 10;
constexpr u8 kLayoutRotations = 3;
constexpr u8 kLayoutVectors = 1;

// Tells whether value n of an entry belongs to pattern n. For other layouts applyPatterns reads
// value 0, the base itself, so such an entry gains practically no offset.
bool onePerPattern(const uFacial::PatternEntry& e) {
  return e.mComponent == uFacial::kRotation ? e.mLayout == kLayoutRotations : e.mLayout == kLayoutVectors;
}

// q negated when it points away from `current`, then normalised (a zero
// quaternion stays zero).
void matchAndNormalise(f32* q, const ZeQuaternion& current) {
  if (q[0] * current.x + q[1] * current.y + q[2] * current.z + q[3] * current.w < 0.0f)
    for (u32 i = 0; i < 4; ++i) q[i] = -q[i];
  const f32 length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length > 0.0f)
    for (u32 i = 0; i < 4; ++i) q[i] /= length;
}

// The null check keeps a missing path from reaching the %s format.
void facialDiagnostic(const char* what, const char* path) {
  ZeMessageSink::report(ZeMessageSink::kOutputError, "uFacial: %s \"%s\" refused\n", what, path ? path : "");
}

}  // namespace

bool uFacial::readPatternTable(const u8* data, u32 size, std::vector<PatternEntry>* out) {
  out->clear();
  if (!data || size < kEntriesOffset) return false;
  u16 count = 0;
  std::memcpy(&count, data + kCountOffset, 2);
  // The entry array must fit as a whole before any record is read: a count of 2 needs 24 + 2 * 16
  // = 56 bytes.
  if (u64(kEntriesOffset) + u64(count) * kEntrySize > size) return false;
  out->reserve(count);
  for (u32 i = 0; i < count; ++i) {
    const u8* record = data + kEntriesOffset + i * kEntrySize;
    PatternEntry e{};
    e.mLayout = record[0];
    e.mComponent = record[1];
    e.mJoint = record[3];
    std::memcpy(&e.mValues, record + 12, 4);
    const u32 bytes = valueSize(e.mComponent);
    // The offset is compared first so that the unsigned subtraction cannot wrap. Passing both
    // tests leaves room for at least one value, which is why setBase and resetJointToBase may read
    // value 0 without a check.
    if (e.mValues > size || size - e.mValues < bytes) {
      out->clear();
      return false;
    }
    // A rounded-down count: in a table of 100 bytes, a rotation entry with offset 60 gets (100 -
    // 60) / 16 = 2 values.
    e.mValueNum = (size - e.mValues) / bytes;
    out->push_back(e);
  }
  return true;
}

uFacial::uFacial() { setTransMode(1); }

uFacial::~uFacial() {
  if (mpPattern) mpPattern->release();
  if (mpAnimation) mpAnimation->release();
}

void uFacial::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  list->addAccessor<&uFacial::getModelObject, &uFacial::setModelObject>(this, "mpModel", P::kClassRef,
                                                                        kFacialModelAttr);
  list->addCustomAccessor<&uFacial::getPatternResource, &uFacial::setPatternResource>(this, "mpPattern",
                                                                                     "resource");
  list->addCustomAccessor<&uFacial::getAnimationResource, &uFacial::setAnimationResource>(this, "mpAnimation",
                                                                                         "resource");
  // setAnimation overwrites both eye joint numbers and mFrameNum from the animation it accepts, so
  // values set here last only until the next one.
  list->addMember(this, "mEyeJointNumRight", P::kS32, &mEyeJointNumRight);
  list->addMember(this, "mEyeJointNumLeft", P::kS32, &mEyeJointNumLeft);
  list->addAccessor<&uFacial::getFrame, &uFacial::setFrame>(this, "mFrame", P::kU32);
  list->addMember(this, "mSpeed", P::kF32, &mSpeed);
  list->addMember(this, "mFrameNum", P::kU32, &mFrameNum);
  list->addEvent<&uFacial::frameNumUpdated>(this, "FrameNum Update Facial", kFacialEventAttr);
  list->addMember(this, "mLoop", P::kBool, &mLoop);
  list->addMember(this, "mPause", P::kBool, &mPause);
}

uModel* uFacial::getModel() const { return static_cast<uModel*>(mpModel.get()); }

cResource* uFacial::getPatternResource() { return mpPattern; }
void uFacial::setPatternResource(cResource* resource) {
  setPattern(resource ? resource->castTo<cImageResource>() : nullptr);
}
cResource* uFacial::getAnimationResource() { return mpAnimation; }
void uFacial::setAnimationResource(cResource* resource) {
  setAnimation(resource ? resource->castTo<rFacialAnimation>() : nullptr);
}

void uFacial::setPattern(cImageResource* pattern) {
  std::vector<PatternEntry> entries;
  if (pattern && !readPatternTable(pattern->getImage(), pattern->getFileSize(), &entries)) {
    facialDiagnostic("pattern table", pattern->getPath());
    pattern = nullptr;
  }
  if (pattern) {
    // The new table gains its reference before the old one loses its own, so setting the same
    // table again cannot free it in between.
    pattern->addRef();
    mEntries = std::move(entries);
    mWork.assign(mEntries.size(), Work{});
  }
  if (mpPattern) mpPattern->release();
  mpPattern = pattern;
  // mWork may keep its old size here; its records are reached only through indices into mEntries,
  // which is now empty.
  if (!pattern) mEntries.clear();
}

void uFacial::setAnimation(rFacialAnimation* animation) {
  if (!mpPattern) return;
  if (animation) {
    bool fit = animation->hasImage() && animation->getTrackNum() >= kEyeTracks;
    // Each track needs a key because findKeys and the track lookups work on all of them.
    for (u32 t = 0; fit && t < animation->getTrackNum(); ++t) fit = animation->getKeyNum(t) > 0;
    if (!fit) {
      facialDiagnostic("animation", animation->getPath());
      animation = nullptr;
    }
  }
  if (animation) {
    animation->addRef();
    animation->setState(kAnimationStateBit);
    mFrameNum = animation->getFrameNum();
    mEyeJointNumRight = s32(animation->getWord(0));
    mEyeJointNumLeft = s32(animation->getWord(1));
    // Sized to the track count, this vector also bounds the track loops in findKeys and
    // advanceFrame.
    mKeyIndex.assign(animation->getTrackNum(), 0);
  }
  if (mpAnimation) mpAnimation->release();
  mpAnimation = animation;
  // The frame is not reset by a new animation, so the indices are searched for at the current
  // frame, after mpAnimation points to the new data.
  if (animation) findKeys();
}

void uFacial::findKeys() {
  if (!mpAnimation) return;
  for (u32 t = 0; t < mKeyIndex.size(); ++t) mKeyIndex[t] = mpAnimation->findKey(t, mFrame);
}

void uFacial::setFrame(u32 n) {
  // With mFrame at 12.75, setFrame(3) gives 3.75. There is no range check here; move() deals with
  // a frame past the end.
  mFrame = (mFrame - std::floor(mFrame)) + f32(n);
  findKeys();
}

f32 uFacial::getTrackValue(u32 track) const {
  if (!mpAnimation || track >= mKeyIndex.size()) return 0.0f;
  const u32 keys = mpAnimation->getKeyNum(track);
  if (keys == 0) return 0.0f;
  const u32 k = mKeyIndex[track];
  // On the last key there is no successor to interpolate towards, so its value is held.
  if (k + 1 >= keys) return mpAnimation->getKey(track, keys - 1).mValue;
  return mpAnimation->evaluate(k, k + 1, track, mFrame);
}

const char* uFacial::getName() {
  if (!mpAnimation) return cUnit::getName();
  const char* path = mpAnimation->getPath();
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

void uFacial::readValue(const PatternEntry& entry, u32 index, f32* out) const {
  std::memcpy(out, mpPattern->getImage() + entry.mValues + index * valueSize(entry.mComponent),
              valueSize(entry.mComponent));
}

// Records the entry's base in work and, where allowed, poses the joint with it. With motionOwns
// the joint keeps its rotation and scale and receives only the offsets on top, while translation
// is overwritten either way. The recorded rotation is the matched, normalised one only when it was
// also written to the joint.
void uFacial::setBase(uModel::Joint& joint, const PatternEntry& entry, Work& work, bool motionOwns) {
  f32 base[4] = {0, 0, 0, 0};
  readValue(entry, 0, base);
  switch (entry.mComponent) {
    case kRotation:
      if (!motionOwns) {
        matchAndNormalise(base, joint.mQuat);
        joint.mQuat = ZeQuaternion{base[0], base[1], base[2], base[3]};
      }
      std::memcpy(work.mRot, base, sizeof work.mRot);
      break;
    case kTranslation:
      joint.mTrans = ZeVector3(base[0], base[1], base[2]);
      std::memcpy(work.mTrans, base, 3 * sizeof(f32));
      break;
    case kScale:
      if (!motionOwns) joint.mScale = ZeVector3(base[0], base[1], base[2]);
      std::memcpy(work.mScale, base, 3 * sizeof(f32));
      break;
    default:
      break;
  }
}

void uFacial::applyPatterns(uModel& model) {
  const u32 tracks = mpAnimation->getTrackNum();
  if (tracks <= kEyeTracks - 1) return;
  const bool motionOwns = model.mpMotionList[0] != nullptr;
  // All bases go in before any offset, since setBase assigns and would wipe out offsets already
  // added to the same joint component.
  for (u32 i = 0; i < mEntries.size(); ++i)
    if (uModel::Joint* joint = model.getJoint(mEntries[i].mJoint)) setBase(*joint, mEntries[i], mWork[i], motionOwns);
  for (u32 t = kEyeTracks; t < tracks; ++t) {
    const f32 w = getTrackValue(t);
    if (std::fabs(w) < kWeightMin) continue;
    // Value 0 is the base, so the first weight track, 4, maps to pattern 1.
    const u32 pattern = t - (kEyeTracks - 1);
    for (u32 i = 0; i < mEntries.size(); ++i) {
      const PatternEntry& e = mEntries[i];
      uModel::Joint* joint = model.getJoint(e.mJoint);
      // A joint without a parent keeps its base and takes no pattern offsets.
      if (!joint || joint->mParent == uModel::kNoJoint) continue;
      const u32 index = onePerPattern(e) ? pattern : 0;
      // Guards readValue, which does no bounds check, when the animation has more patterns than
      // the entry has values.
      if (index >= e.mValueNum) continue;
      f32 v[4] = {0, 0, 0, 0};
      readValue(e, index, v);
      const Work& work = mWork[i];
      if (e.mComponent == kRotation) {
        // The pattern's value is taken on the work rotation's side: a base
        // negated to match the joint would otherwise turn the offset into a
        // half turn.
        if (v[0] * work.mRot[0] + v[1] * work.mRot[1] + v[2] * work.mRot[2] + v[3] * work.mRot[3] < 0.0f)
          for (f32& x : v) x = -x;
        ZeQuaternion& q = joint->mQuat;
        // Each offset is taken from the recorded base, not from the joint's running value, so
        // several patterns simply add up. A base of 0, a pattern value of 0.2 and a weight of 0.5
        // add 0.1.
        q = ZeQuaternion{q.x + (v[0] - work.mRot[0]) * w, q.y + (v[1] - work.mRot[1]) * w,
                         q.z + (v[2] - work.mRot[2]) * w, q.w + (v[3] - work.mRot[3]) * w};
      } else if (e.mComponent == kTranslation || e.mComponent == kScale) {
        ZeVector3& c = e.mComponent == kTranslation ? joint->mTrans : joint->mScale;
        const f32* b = e.mComponent == kTranslation ? work.mTrans : work.mScale;
        c = ZeVector3(c.x + (v[0] - b[0]) * w, c.y + (v[1] - b[1]) * w, c.z + (v[2] - b[2]) * w);
      }
    }
  }
}

void uFacial::resetJointToBase(uModel& model, u32 jointNo) {
  uModel::Joint* joint = model.getJoint(s32(jointNo));
  if (!joint) return;
  // Goes through the whole table because a joint can have separate entries for rotation,
  // translation and scale. Unlike setBase, it writes them even when a motion is playing.
  for (const PatternEntry& e : mEntries) {
    if (e.mJoint != jointNo) continue;
    f32 base[4] = {0, 0, 0, 0};
    readValue(e, 0, base);
    if (e.mComponent == kRotation) {
      matchAndNormalise(base, joint->mQuat);
      joint->mQuat = ZeQuaternion{base[0], base[1], base[2], base[3]};
    } else if (e.mComponent == kTranslation) {
      joint->mTrans = ZeVector3(base[0], base[1], base[2]);
    } else if (e.mComponent == kScale) {
      joint->mScale = ZeVector3(base[0], base[1], base[2]);
    }
  }
}

void uFacial::applyEyes(uModel& model) {
  const s32 eyes[2] = {mEyeJointNumRight, mEyeJointNumLeft};
  for (u32 n = 0; n < 2; ++n) {
    // Masked to a byte like the table's joint numbers, so the default of -1 looks up joint 255; an
    // eye whose joint is not found is skipped.
    const u32 no = u32(eyes[n]) & 0xFF;
    uModel::Joint* joint = model.getJoint(s32(no));
    if (!joint) continue;
    // Drops the pattern offsets from this joint, so the eye turn starts from the base wherever the
    // table has one.
    resetJointToBase(model, no);
    const ZeVector3 trans = joint->mTrans;
    ZeMatrix m;
    joint->getLocalMat(&m);
    // Clears the translation row so that only the rest of the matrix is turned; the saved
    // translation is put back after setLocalMat.
    m[3] = {0, 0, 0, 1};
    // The right eye (n = 0) takes tracks 0 and 1, the left tracks 2 and 3.
    ZeMatrix::applyEulerRotation(m, ZeVector3(getTrackValue(2 * n), getTrackValue(2 * n + 1), 0),
                                 ZeVector3(0, 0, 0));
    joint->setLocalMat(m);
    joint->mTrans = trans;
  }
}

void uFacial::advanceFrame() {
  mFrame += mSpeed * mDeltaTime;
  const s32 whole = s32(std::floor(mFrame));
  for (u32 t = 0; t < mKeyIndex.size(); ++t) {
    const u32 k = mKeyIndex[t];
    // Moves at most one key forward per call, and only once the whole frame has passed the next
    // key's frame; setFrame searches anew instead.
    if (k + 1 < mpAnimation->getKeyNum(t) && whole > mpAnimation->getKey(t, k + 1).mFrame) mKeyIndex[t] = k + 1;
  }
}

void uFacial::move() {
  uModel* model = getModel();
  // A model in any other state is let go for good, and the unit idles until setModel is called
  // again.
  if (model && model->getState() != kStateInit && model->getState() != kStateActive) {
    mpModel.clear();
    model = nullptr;
  }
  if (!model || !mpPattern || !mpAnimation) return;
  applyPatterns(*model);
  applyEyes(*model);
  model->updateWorldMatrix();
  // Pausing stops only the frame; the pose is still applied every move.
  if (!mPause) advanceFrame();
  // A frame count of 0 counts as 1, which also keeps frames - 1 below from wrapping.
  const u32 frames = mFrameNum ? mFrameNum : 1;
  if (mFrame >= f32(frames)) {
    if (mLoop) {
      // Subtracting keeps the overshoot: 100.25 of 100 frames continues at 0.25, with the tracks
      // back on their first keys.
      mFrame -= f32(frames);
      for (u32& k : mKeyIndex) k = 0;
    } else {
      mFrame = f32(frames - 1);
    }
  }
}
