// Vertex layouts ("hvl.xml"): one record per point, its position.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/rHavokLayout.h"

class rHavokVertexLayout : public rHavokLayoutOf<rHavokVertexLayout> {
  ZE_DTI_DECLARE(rHavokVertexLayout)
public:
  class LayoutInfo : public ZeObject {
    ZE_DTI_DECLARE(LayoutInfo)
  public:
    void registerProperties(ZePropertyList* list) override;

    ZeVector4 mSetPos;  // stored as "mInfo.mSetPos"
  };

  const char* getExtension() override { return "hvl.xml"; }
  const char* getRootName() const override { return "rHavokVertexLayout"; }
  // The whole vector, w included.
  static void copyLayoutInfo(LayoutInfo* to, const LayoutInfo& from) { to->mSetPos = from.mSetPos; }

private:
  friend rHavokLayoutOf;
  Store<LayoutInfo> mStore;
};
