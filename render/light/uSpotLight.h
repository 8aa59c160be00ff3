// The spot light: an apex, an axis and a cone with a soft edge, over a range
// with a linear fall-off. The axis comes from a fixed direction, a target
// point or Euler angles; position, direction and target can each ride on a
// joint of another unit. Shadow-map units read its world values directly.
#pragma once

#include "core/unit/uCoord.h"
#include "render/light/uLight.h"

class uSpotLight : public uLight {
  ZE_DTI_DECLARE(uSpotLight)
public:
  uSpotLight();
  void registerProperties(ZePropertyList* list) override;
  // Follows parent and target; computes mWorldPos and mWorldDir.
  void move() override;
  // Centre mWorldPos + mWorldDir x mEnd / 2, radius mEnd / 2: through the
  // apex and the far point of the axis.
  bool getPosition(ZeVector3* sphere) override;
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  // The box against the square pyramid around the cone; a box within the
  // first unit in front of the apex counts as missed.
  bool intersectsBox(const ZeAABB& box) override;
  // The sphere against the cone widened by the angle it is seen under.
  bool containsPoint(const ZeSphere& sphere) override;

  // The strength at a world point of a cone (apex, axis, range and full
  // angles in degrees): distance fall-off times the edge fall-off; false
  // beyond the range or outside the cone. The spot shadow light shares it.
  static bool coneStrength(const ZeVector3& apex, const ZeVector3& axis, f32 start, f32 end, f32 cone, f32 spread,
                           const ZeVector3& point, f32* strength, ZeVector3* towardsLight);
  // The world apex and axis of the fixed and target modes: `parent` (or
  // null) carries position and fixed axis, `target` (or null) the target point.
  static void placeCone(const ZeMatrix* parent, bool targetMode, uCoord* target, s32 targetNo, const ZeVector3& pos,
                        const ZeVector3& dir, const ZeVector3& targetPos, ZeVector3* worldPos, ZeVector3* worldDir);
  // The two volume tests of a cone, shared the same way.
  static bool coneTouchesSphere(const ZeVector3& apex, const ZeVector3& axis, f32 end, f32 cone,
                                const ZeSphere& sphere);
  static bool pyramidTouchesBox(const ZeVector3& apex, const ZeVector3& axis, f32 end, f32 cone,
                                const ZeAABB& box);

  uCoord* getParent() const { return mpParent.get(); }
  void setParent(uCoord* parent) { mpParent = parent; }
  uCoord* getTarget() const { return mpTarget.get(); }
  void setTarget(uCoord* target) { mpTarget = target; }

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mDir{0, 0, 1};        // the fixed mode's axis
  ZeVector3 mTargetPos{0, 0, 1};  // the target mode's point
  ZeVector3 mWorldPos{0, 0, 0};
  ZeVector3 mWorldDir{0, 0, 1};
  f32 mStart = 100.0f;
  f32 mEnd = 3000.0f;
  f32 mCone = 30.0f;    // full apex angle, degrees
  f32 mSpread = 10.0f;  // soft edge: the inner cone's full angle is mCone - mSpread
  bool mTargetMode = false;
  cUnitRef<uCoord> mpParent;
  cUnitRef<uCoord> mpTarget;
  s32 mParentNo = -1;
  s32 mTargetNo = -1;
  bool mRTMode = false;  // the axis from mRot; wins over the target mode
  // Not a property; (0, 0, 0) gives the axis (0, 0, 1) in any order.
  s32 mRotOrder = ZeMatrix::kOrderZXY;
  ZeVector3 mRot{0, 0, 0};  // radians
};
