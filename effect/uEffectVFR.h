// Base of the effect units: a unit that plays one effect list, either free or
// bound to a joint of another unit, and that can be forced to update while
// it is not seen.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/prim/sPrim.h"

class cResource;
struct QuadParam;

class uEffectVFR : public cUnit {
  ZE_DTI_DECLARE(uEffectVFR)
public:
  uEffectVFR() = default;
  ~uEffectVFR() override;

  // Keeps one reference to the list (null drops the held one).
  void setEffectList(cResource* list);
  cResource* getEffectList() const { return mpEffectList; }
  // Binds the effect to joint `joint` of `parent` and sets its list. The
  // parent is held weakly: once it is deleted the effect stands free.
  void setupOnJoint(cResource* list, cUnit* parent, s32 joint);
  cUnit* getParent() const { return mParent.get(); }
  s32 getJoint() const { return mJoint; }
  // Set-up: the two generator selection masks (a list's generator runs only
  // when its own masks share a bit with each).
  void setup(u32 generatorMaskA, u32 generatorMaskB) {
    mGeneratorMask[0] = generatorMaskA;
    mGeneratorMask[1] = generatorMaskB;
  }
  // Placements: at a position along a direction; at a world matrix with an
  // offset; at a position with an offset and no parent; on a joint of a
  // parent with an offset and a direction. The relation value and the axis
  // type byte (the low byte of the control word) are kept for the update.
  void setupAtPos(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 relation, u8 axisType);
  void attachOnModel(cResource* list, const ZeMatrix& matrix, const ZeVector3& offset, u32 relation);
  void attachAtPos(cResource* list, const ZeVector3& position, const ZeVector3& offset, u32 relation);
  void setupOnJoint(cResource* list, cUnit* parent, s32 joint, const ZeVector3& offset, const ZeVector3& direction,
                    u32 relation, u8 axisType);
  // The buffer sizing value the particle update allocates by.
  void setBufferSize(u32 value) { mBufferSize = value; }
  // Emission stops; the living particles run out.
  void finish() { mbFinished = true; }
  bool isFinished() const { return mbFinished; }
  // The control word: axis type in bits 0-7, the control value's nibble in bits 12-15.
  void setControlNibble(u32 value) { mControl = (mControl & ~0xF000u) | ((value & 0xF) << 12); }

  u32 mGeneratorMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  ZeVector3 mScale{1.0f, 1.0f, 1.0f};
  f32 mDeltaTimeCoef = 1.0f;
  u32 mControl = 0;
  u32 mRelation = 0;
  u32 mBufferSize = 0;
  ZeVector3 mPlacePos{0, 0, 0};
  ZeVector3 mPlaceDir{0, 0, 1};
  ZeVector3 mPlaceOffset{0, 0, 0};
  ZeMatrix mPlaceMatrix;

  // On: the effect updates every frame even where no view sees it.
  void setForceUpdate(bool on) { mbForceUpdate = on; }
  bool isForceUpdate() const { return mbForceUpdate; }

  // Records one world-space quad (corners 0 and 1 along its first edge, 2
  // and 3 along the opposite one) as a four-vertex strip with the batch's
  // texture set; every vertex carries corner 0's colour, value, directions
  // and spare byte. A depth key of 0x8000 asks for corner 0's depth
  // (uEffectVFRVerts.cpp).
  static void writeVertsType2(sPrim::Context* batch, const QuadParam& c0, const QuadParam& c1, const QuadParam& c2,
                              const QuadParam& c3, u8 pattern, u32 word0, u32 word1, u16 vertexWord, s32 depthKey);

private:
  cResource* mpEffectList = nullptr;
  cUnitHandle mParent;
  s32 mJoint = -1;
  bool mbForceUpdate = false;
  bool mbFinished = false;
};
