// Effect instances as the actor model's emitters drive them: the joint they
// ride on, their offset from it and their direction, the unit that owns
// them, event mode, the loop frame count, and the two ways of ending (kill
// and finish). This form carries what the emitters read and write; the
// particle playback of an effect comes with the effect units.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/uCoord.h"

class ZeRandom;
class rEffectSetDataList;

class uEffectEdit : public uCoord {
  ZE_DTI_DECLARE(uEffectEdit)
public:
  static constexpr u32 kFlagEventMode = 0x1;  // "EventMode" bit of mEffectFlags
  static constexpr u32 kLoopFrameMax = 600;
  // Directions shorter than 2^-23 are left as they are, not normalised.
  static constexpr f32 kTinyLength = 1.1920929e-7f;
  // The effect random tables (EffectRandTable, 4,096 entries each); tests
  // install tables of known values here.
  static const u32* sRandomWord;
  static const f32* sRandomUnit;

  uEffectEdit() = default;
  ~uEffectEdit() override;
  void registerProperties(ZePropertyList* list) override;

  // Starts the instance for a list (one reference held), at `offset` from
  // the parent's joint `joint` (or at a world position without a parent).
  void start(rEffectSetDataList* list, const ZeVector3& offset, const ZeVector3& dir, uCoord* parent, u8 joint,
             s32 group, s32 material);
  // Emission stops and the living particles run out; the unit then ends.
  virtual void finish();
  bool isFinishing() const { return mbFinishing; }

  // On: the event-mode bit, and the effect draws from the system's event
  // random generator (events replay alike); off: from its global one.
  void setEventMode(bool on);
  bool getEventMode() const { return mEffectFlags & kFlagEventMode; }
  // 0 becomes 1, above 600 becomes 600; the loop counter restarts; nothing
  // when unchanged.
  void setLoopFrame(u32 n);
  u16 getLoopFrame() const { return mLoopFrame; }
  // The world position; "mOffsetVec" is it in the parent joint's frame.
  void setWorldPos(const ZeVector3& pos);
  // The world direction; with "mDirectionFlag" bit 0 also "mDirectionVec"
  // (in the parent joint's frame with bit 1 and a parent).
  void setWorldDir(const ZeVector3& dir);
  void setJntNo(u8 no) { mJntNo = no; }
  void setOffsetVec(const ZeVector3& v) { mOffsetVec = v; }
  void setDirectionVec(const ZeVector3& v) { mDirectionVec = v; }

  rEffectSetDataList* getSetDataList() const { return mpSetDataList; }

  u8 mJntNo = 0;
  ZeVector3 mOffsetVec{0, 0, 0};
  ZeVector3 mDirectionVec{0, 0, 1};
  u32 mDirectionFlag = 0;
  ZeVector3 mWorldPos{0, 0, 0};
  ZeVector3 mWorldDir{0, 0, 1};
  cUnitHandle mOwner;  // the unit that spawned the effect, when it lets go of it
  u32 mEffectFlags = 0;
  ZeRandom* mpRandom = nullptr;
  u16 mLoopFrame = 1;
  u16 mLoopCount = 0;
  s32 mGroupNo = -1;
  s32 mMaterialNo = -1;

private:
  // The parent's joint frame: its joint matrix for mJntNo, or null without a parent.
  const ZeMatrix* parentFrame();
  rEffectSetDataList* mpSetDataList = nullptr;
  bool mbFinishing = false;
};

// A generator: an effect instance that keeps generating for its own loop.
class uEffectGenerator : public uEffectEdit {
  ZE_DTI_DECLARE(uEffectGenerator)
public:
  // 0 becomes 1; the generation counter restarts; nothing when unchanged.
  void setGenLoopFrame(u32 n);
  u16 getGenLoopFrame() const { return mGenLoopFrame; }
  u16 mGenLoopFrame = 1;
  u16 mGenLoopCount = 0;
};
