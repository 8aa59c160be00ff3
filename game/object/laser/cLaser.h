// The laser beam: the straight segments traced into it in the last hit pass,
// an effect strip along each and a mark at its far end, and one attack
// capsule per segment so that the beam hurts what stands in it. A laser
// piece holds one as its member "mLaser"; the emitter's beam is the root,
// and every mirror continues the beam in its own (the trace recurses into
// the mirror it ends on).
//
// The holder drives the three steps of a frame: its object step rebuilds the
// capsules from the segments (updateHits), its update refreshes the effects
// and empties the segment list (updateEffects), and the emitter's hit pass
// traces the segments anew (trace).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class uOmLaserSub;
class uOmLaserMirror;
class uObjModel;

class cLaser : public ZeObject {
  ZE_DTI_DECLARE(cLaser)
public:
  static constexpr u32 kSegmentMax = 16;
  static constexpr f32 kLength = 3100.0f;
  // Directions within about 0.57 degrees of a horizontal axis run along it.
  static constexpr f32 kAxisSnapDot = 0.99995f;
  static constexpr u16 kDepthMax = 128;
  // The stage query: every attribute but the see-through ones, one contact.
  static constexpr u32 kStageAttrMask = 0x80005400u;
  // Capsules: only for segments at least this long, set in at both ends.
  static constexpr f32 kCapsuleMinLength = 110.0f, kCapsuleInset = 50.0f, kCapsuleRadius = 30.0f;
  static constexpr u32 kAttackValue = 0xFFFF09FFu, kDamageValue = 32;
  static constexpr s32 kHitParam = 0x1E0019;
  // Stage 303's effects: the strip (100 long, scaled to the segment) and the mark.
  static constexpr u32 kEffectStage = 303, kEffectBeam = 11, kEffectMark = 12;
  static constexpr f32 kStripLength = 100.0f;

  struct Segment {
    ZeVector3 mStart{0, 0, 0};
    ZeVector3 mEnd{0, 0, 0};
    cUnitHandle mpEmitter;  // the emitting piece whose trace made it
    u8 mDepth = 0;          // reflections before it
  };

  explicit cLaser(uOmLaserSub* owner = nullptr);
  ~cLaser() override;
  cLaser(const cLaser&) = delete;
  cLaser& operator=(const cLaser&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void setOwner(uOmLaserSub* owner);
  uOmLaserSub* getOwner() const;

  // One straight segment from the origin along the direction (length kept),
  // recorded here; a segment that ends on the face of a mirror continues in
  // the mirror's own beam one reflection deeper.
  void trace(const ZeVector3& origin, const ZeVector3& direction, uOmLaserSub* emitter, u16 depth, bool reflective);
  // The holder's object step: the attack capsules of the recorded segments.
  virtual void updateHits();
  // The holder's update: effects follow the segments, then the list empties.
  virtual void updateEffects();
  // The draw bit of every live strip (beams) and mark (marks).
  void setEffectsDrawn(bool beams, bool marks);
  // Kills every live effect pair at once.
  void killEffects();

  u32 getSegmentNum() const { return mSegmentNum; }
  const Segment& getSegment(u32 n) const { return mSegment[n < kSegmentMax ? n : 0]; }
  // Effect handles of live pair n (0 when none spawned).
  s32 getBeamEffect(u32 n) const { return n < kSegmentMax ? mEffLaser[n] : 0; }
  s32 getMarkEffect(u32 n) const { return n < kSegmentMax ? mEffMark[n] : 0; }
  u32 getPreviousNum() const { return mPrevNum; }
  // How many times the owner's hit set was rebuilt for the capsules.
  u32 getRebuildCount() const { return mRebuildCount; }

private:
  // The holder is drawn: active, draw bit and visible bit.
  bool isOwnerDrawn() const;
  ZeObject* getEffLaserAt(u32 n);
  ZeObject* getEffMarkAt(u32 n);
  u32 getEffCount() { return mSegmentNum; }

  cUnitHandle mpOwner;
  u8 mSegmentNum = 0;
  u8 mPrevNum = 0;
  Segment mSegment[kSegmentMax];
  s32 mEffLaser[kSegmentMax] = {};
  s32 mEffMark[kSegmentMax] = {};
  bool mbDrawn = true;
  u32 mRebuildCount = 0;
};
