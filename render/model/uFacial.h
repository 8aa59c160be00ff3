// The facial animation unit: every move it poses another unit's face model
// from a pattern table (the base pose plus the weighted offsets of each
// pattern), turns its eye joints by the animation's eye tracks and rebuilds
// the model's world matrices, then advances its own frame. It draws nothing.
#pragma once

#include <vector>

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/model/uModel.h"

class cImageResource;
class cResource;
class rFacialAnimation;

class uFacial : public cUnit {
  ZE_DTI_DECLARE(uFacial)
public:
  // Track roles: the eyes' angles about x and y, then one weight per pattern.
  static constexpr u32 kEyeTracks = 4;
  static constexpr u32 kAnimationStateBit = 0x20;
  static constexpr f32 kWeightMin = 1e-9f;

  // The pattern table's bytes, read once when it is set: a u16 entry count
  // at byte 6 and 16-byte entries from byte 24 (value layout, component,
  // joint number, and at 12-15 the offset of the values in the table). A
  // table whose entries or values lie outside its bytes is refused.
  struct PatternEntry {
    u8 mLayout;     // 3 (rotations) or 1 (translations, scales): one value per pattern
    u8 mComponent;  // 0 rotation, 1 translation, 2 scale, others ignored
    u8 mJoint;      // joint number
    u32 mValues;    // offset of value 0 in the table
    u32 mValueNum;  // whole values between the offset and the table's end
  };
  enum Component : u8 { kRotation = 0, kTranslation = 1, kScale = 2 };
  static constexpr u32 kCountOffset = 6;
  static constexpr u32 kEntriesOffset = 24;
  static constexpr u32 kEntrySize = 16;
  static bool readPatternTable(const u8* data, u32 size, std::vector<PatternEntry>* out);
  // Bytes of one value of a component (quaternion 16, vector 12).
  static u32 valueSize(u8 component) { return component == kRotation ? 16 : 12; }

  uFacial();
  ~uFacial() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  // The animation's file name after its last backslash, or the class name.
  const char* getName() override;

  void setModel(uModel* model) { mpModel = model; }
  uModel* getModel() const;
  // The table is refused (the unit left without one, one diagnostic) when
  // its bytes do not hold what they claim.
  void setPattern(cImageResource* pattern);
  cImageResource* getPattern() const { return mpPattern; }
  // Without a pattern nothing happens. An animation of fewer than four
  // tracks or with a keyless track is refused (the unit left idle, one
  // diagnostic).
  void setAnimation(rFacialAnimation* animation);
  rFacialAnimation* getAnimation() const { return mpAnimation; }
  // Whole frames n, the fraction kept; the key indices follow.
  void setFrame(u32 n);
  u32 getFrame() { return u32(mFrame); }
  f32 getTrackValue(u32 track) const;
  u32 getKeyIndex(u32 track) const { return track < mKeyIndex.size() ? mKeyIndex[track] : 0; }
  u32 getWorkBytes() const { return u32(mWork.size() * sizeof(Work)); }

  s32 mEyeJointNumRight = -1;
  s32 mEyeJointNumLeft = -1;
  f32 mFrame = 0.0f;
  f32 mSpeed = 1.0f;
  u32 mFrameNum = 100;
  bool mLoop = true;
  bool mPause = false;

private:
  // The base pose as applied: rotation, translation (and a 0), scale (and a spare).
  struct alignas(16) Work {
    f32 mRot[4];
    f32 mTrans[4];
    f32 mScale[4];
  };
  void applyPatterns(uModel& model);
  void applyEyes(uModel& model);
  void resetJointToBase(uModel& model, u32 jointNo);
  void advanceFrame();
  void findKeys();
  void readValue(const PatternEntry& entry, u32 index, f32* out) const;
  void setBase(uModel::Joint& joint, const PatternEntry& entry, Work& work, bool motionOwns);
  ZeObject* getModelObject() { return getModel(); }
  void setModelObject(ZeObject* object) { setModel(object ? object->castTo<uModel>() : nullptr); }
  cResource* getPatternResource();
  void setPatternResource(cResource* resource);
  cResource* getAnimationResource();
  void setAnimationResource(cResource* resource);
  void frameNumUpdated() {}

  cUnitHandle mpModel;  // not reference-counted: the handle reads null once the model is deleted
  cImageResource* mpPattern = nullptr;
  rFacialAnimation* mpAnimation = nullptr;
  std::vector<PatternEntry> mEntries;
  std::vector<Work> mWork;
  std::vector<u32> mKeyIndex;
};
