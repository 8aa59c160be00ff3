// Vertex layouts ("hvl.xml"): one record per point, its position.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/rHavokLayout.h"

class rHavokVertexLayout : public rHavokLayout {
  ZE_DTI_DECLARE(rHavokVertexLayout)
public:
  class LayoutInfo : public ZeObject {
    ZE_DTI_DECLARE(LayoutInfo)
  public:
    void registerProperties(ZePropertyList* list) override;

    ZeVector4 mSetPos;  // stored as "mInfo.mSetPos"
  };

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "hvl.xml"; }
  const char* getRootName() const override { return "rHavokVertexLayout"; }
  void unload() override { mStore.clear(); }
  u32 getLayoutInfoNum() const override { return mStore.mCapacity; }
  LayoutInfo* getLayoutInfo(u32 i) { return mStore.at(i); }
  bool resizeLayoutInfo(u32 n) { return mStore.resize(n); }
  void setLayoutInfo(LayoutInfo* info, u32 i);

protected:
  void keepReplacedBlocks(bool keep) override { mStore.keepReplaced(keep); }

private:
  u32 getLayoutInfoCount() { return mStore.mCapacity; }
  Store<LayoutInfo> mStore;
};
