// Base of the effect units: a unit that plays one effect list, either free or
// bound to a joint of another unit, and that can be forced to update while
// it is not seen.
#pragma once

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
};
