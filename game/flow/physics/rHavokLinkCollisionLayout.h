// Link-collision layouts ("hlc.xml"): one record per link body with its shape,
// mass, damping, friction and the joint it follows.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/rHavokLayout.h"

class rHavokLinkCollisionLayout : public rHavokLayoutOf<rHavokLinkCollisionLayout> {
  ZE_DTI_DECLARE(rHavokLinkCollisionLayout)
public:
  class LayoutInfo : public ZeObject {
    ZE_DTI_DECLARE(LayoutInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    // Member by member, vectors x, y and z only.
    void copyFrom(const LayoutInfo& other);

    u32 mShape = 4;
    ZeVector3 mSetPos, mSize, mSize2;
    f32 mRadius = 0;
    f32 mWeight = 1.0f;
    f32 mLDamp = 0.01f;
    f32 mADamp = 0.05f;
    f32 mFric = 0.5f;
    f32 mRest = 0.4f;
    u32 mSetFlag = 0;
    ZeVector3 mSetAng;
    s32 mJoint = -1;
  };

  const char* getExtension() override { return "hlc.xml"; }
  const char* getRootName() const override { return "rHavokLinkCollisionLayout"; }
  // Through the physics system's copy of a link entry.
  static void copyLayoutInfo(LayoutInfo* to, const LayoutInfo& from);

private:
  friend rHavokLayoutOf;
  Store<LayoutInfo> mStore;
};
