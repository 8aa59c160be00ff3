// A model drawn under a user clip plane. The plane passes through the
// model's world position plus an offset (neither turned nor scaled with the
// model) and follows the model's moves; the draw context's own clip state is
// saved and restored around the draw, so other units keep theirs.
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "render/model/uModel.h"

class uModelPlaneClip : public uModel {
  ZE_DTI_DECLARE(uModelPlaneClip)
public:
  uModelPlaneClip();
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  // Normalised (left as is below 2^-23); the distance waits for the next rebuild.
  void setPlaneNormal(const ZeVector3& normal);
  const ZeVector3* getPlaneNormal(ZeVector3*) { return &mPlane.n; }
  // Stores the offset and rebuilds the plane.
  void setPlaneOffset(const ZeVector3& offset);
  const ZeVector3* getPlaneOffset(ZeVector3*) { return &mPlaneOffset; }
  const ZePlane& getPlane() const { return mPlane; }

  bool mEnableClip = false;
  ZeVector3 mPlaneOffset{0, 0, 0};

private:
  void rebuildPlane();
  ZePlane mPlane{ZeVector3(0, 1, 0), 0.0f};
};
